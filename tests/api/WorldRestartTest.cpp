// A new world behaves exactly like the first one of the process: a host that restarts a level,
// replays a recording or runs one test after another gets the same motion, bit for bit, from
// the same scene, whatever the worlds before it did.
#include "SimulationHost.h"

#include <cstring>
#include <vector>

namespace sim {
namespace {

// Long enough for the column to lean and the dropped bodies to land, roll and settle.
constexpr int kSteps = 300;

// How a host makes its worlds: the plain default world, or one with its own settings.
enum class Creation { kDefault, kWithSettings };

class WorldRestartTest : public SimulationHost {
 protected:
  void NewWorld(Creation creation) {
    ZoPhysics_DestroyInstance();
    if (creation == Creation::kDefault) {
      ZoPhysics_CreateInstance();
    } else {
      const ZoAABB dimensions = {V(0, 10, 0), V(60, 30, 60)};
      const ZoVec3 gravity = V(0.0f, -9.81f, 0.0f);
      ZoPhysics_CreateInstance2(&dimensions, &gravity, 0x080, 0.5f, 1 << 20);
    }
    physics = ZoPhysics_GetInstance();
  }

  // The scene: a column of twelve boxes, which leans a little differently for every sequence of
  // the solver's random jitter, and beside it a sphere, a capsule, a cylinder and a hull dropped
  // onto a bumpy patch of mesh and onto each other. The hull's shape is built once, before the
  // first world, as a game loads its shapes once: building a hull restarts the random sequence,
  // so a hull built in every world would hide what the worlds before left behind.
  // Returns every body's frame after every step.
  std::vector<ZoFrame> RunScene(ZoCollisionObjectCombo* hullShape) {
    AddFloor();
    AddHeightGrid(6, 1.0f, [](float x, float z) { return 0.15f * std::sin(2.0f * x) * std::cos(1.5f * z); });
    std::vector<ZoDynamicObject*> bodies;
    for (int i = 0; i < 12; ++i) bodies.push_back(AddBox(V(5.0f, 0.5f + static_cast<float>(i), 0)));
    bodies.push_back(AddSphere(V(0.3f, 1.5f, 0.2f), 0.4f, 0.3f));
    bodies.push_back(AddCapsule(V(-0.4f, 2.5f, -0.3f), V(1, 0, 0), 0.5f, 0.25f));
    bodies.push_back(AddCylinder(V(0.5f, 3.5f, -0.5f), V(0, 0, 1), 0.4f, 0.3f));
    ZoDynamicObject* hull = ZoDynamicObject_CreateNew();
    ZoDynamicObject_Initialise(hull, hullShape);
    bodies.push_back(Register(hull, V(0.0f, 4.5f, 0.1f)));

    std::vector<ZoFrame> frames;
    frames.reserve(static_cast<size_t>(kSteps) * bodies.size());
    for (int step = 0; step < kSteps; ++step) {
      ZoPhysics_Update(physics, kStep);
      for (ZoDynamicObject* body : bodies) frames.push_back(*ZoDynamicObject_GetFrame(body));
    }
    return frames;
  }
};

// The first step, counted from 1, at which two runs of the scene put some body elsewhere (in
// any bit of its frame), or 0 when they agree throughout.
int FirstDifferingStep(const std::vector<ZoFrame>& a, const std::vector<ZoFrame>& b) {
  const size_t perStep = a.size() / kSteps;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(ZoFrame)) != 0) return static_cast<int>(i / perStep) + 1;
  }
  return 0;
}

TEST_F(WorldRestartTest, EachNewWorldRepeatsTheFirstBitForBit) {
  std::vector<ZoVec3> corners;
  for (int i = 0; i < 8; ++i) {
    const float top = (i & 4) != 0 ? 0.6f : 1.0f;
    corners.push_back(V((i & 1 ? 0.4f : -0.4f) * top, i & 4 ? 0.4f : -0.4f, (i & 2 ? 0.4f : -0.4f) * top));
  }
  ZoCollisionObjectCombo* hullShape = ZoCollisionObjectCombo_CreateNew();
  ASSERT_EQ(ZoCollisionObjectCombo_InitialiseFromPointList(hullShape, corners.data(), 8), 1);

  for (Creation creation : {Creation::kDefault, Creation::kWithSettings}) {
    NewWorld(creation);
    const std::vector<ZoFrame> first = RunScene(hullShape);
    for (int world = 2; world <= 3; ++world) {
      NewWorld(creation);
      EXPECT_EQ(FirstDifferingStep(RunScene(hullShape), first), 0)
          << "world " << world << (creation == Creation::kDefault ? " (CreateInstance)" : " (CreateInstance2)");
    }
  }
  ZoCollisionObjectCombo_Release(hullShape);
}

// An iteration over a body's contacts left unfinished when its world goes points into that
// world's freed contact store: the next world's first step of it finds nothing.
TEST_F(WorldRestartTest, AnUnfinishedCollisionIterationEndsWithItsWorld) {
  AddFloor();
  ZoDynamicObject* box = AddBox(V(0, 0.5f, 0));
  Run(10);
  ASSERT_NE(ZoDynamicObject_InitializeCollisionIterator(box), nullptr);
  NewWorld(Creation::kDefault);
  EXPECT_EQ(ZoDynamicObject_GetNextCollision(), nullptr);
}

}  // namespace
}  // namespace sim
