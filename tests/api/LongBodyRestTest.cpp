// Long, thin bodies lying on what holds them: a log, a pipe, a plank or a rod rests on its side
// at its own thickness, however long it is, on a box floor and on a mesh alike.
#include "SimulationHost.h"

#include <cmath>
#include <string>

namespace sim {
namespace {

using LongBodyRestTest = SimulationHost;

enum class Kind { kCylinder, kCapsule, kBox };

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::kCylinder:
      return "cylinder";
    case Kind::kCapsule:
      return "capsule";
    case Kind::kBox:
      return "box";
  }
  return "";
}

struct LongBody {
  Kind kind;
  float halfThickness;  // radius, or half side of the square section
  float halfLength;
};

// A contact is left alone until it is 2 % of the body's size deep, and for a long body that size
// is four half thicknesses: it rests within this share of its half thickness of touching, sunk
// by that much, or held that far above by a contact found on the way down.
constexpr float kSlop = 0.08f;

// Dropped lying from a fifth of its thickness above the floor, turned about the vertical so that
// on the mesh it lies across the polygons' edges, it must come to lie on its side: its axis at
// its half thickness above the floor, within twice the slop (it settles into the slop from
// either side).
TEST_F(LongBodyRestTest, ALongBodyLyingOnTheFloorRestsOnItsSideHoweverLongItIs) {
  const LongBody bodies[] = {
      {Kind::kCylinder, 0.5f, 1.0f},   {Kind::kCylinder, 0.5f, 10.0f},  {Kind::kCylinder, 0.5f, 100.0f},
      {Kind::kCylinder, 0.5f, 1000.0f}, {Kind::kCapsule, 0.5f, 100.0f},  {Kind::kBox, 0.5f, 100.0f},
      {Kind::kCylinder, 0.01f, 5.0f},  {Kind::kCapsule, 0.01f, 5.0f},   {Kind::kBox, 0.01f, 5.0f},
  };
  for (bool mesh : {false, true}) {
    for (const LongBody& b : bodies) {
      SCOPED_TRACE(std::string(mesh ? "mesh, " : "box floor, ") + Name(b.kind) + " of half thickness " +
                   std::to_string(b.halfThickness) + " and half length " + std::to_string(b.halfLength));
      Restart();
      const ZoAABB world = {V(0, 0, 0), V(1e4f, 1e4f, 1e4f)};  // room for a body two kilometres long
      ZoPhysics_SetWorldDimensions(physics, &world);
      const float floorHalf = 2.0f * b.halfLength + 10.0f;
      if (mesh) {
        AddHeightGrid(8, floorHalf / 4.0f, [](float, float) { return 0.0f; });
      } else {
        AddStaticBox(Placed(V(0, -1, 0)), V(floorHalf, 1, floorHalf));
      }
      const ZoVec3 at = V(0.1f, 1.2f * b.halfThickness, 0.3f);
      const float yaw = 0.4f;
      const ZoVec3 axis = V(std::cos(yaw), 0, std::sin(yaw));
      ZoDynamicObject* body = nullptr;
      if (b.kind == Kind::kBox) {
        body = AddBox(at, V(b.halfLength, b.halfThickness, b.halfThickness));
        const ZoFrame frame = Turned(at, V(0, 1, 0), -yaw);
        ZoDynamicObject_SetFrame(body, &frame);
      } else {
        body = AddCapsule(at, axis, b.halfLength, b.halfThickness, b.kind == Kind::kCylinder);
      }
      Run(120);
      ASSERT_TRUE(Finite(*ZoDynamicObject_GetPosition(body)));
      EXPECT_NEAR(Height(body), b.halfThickness, 2.0f * kSlop * b.halfThickness) << "it should lie on its side";
    }
  }
}

// A plank two millimetres thick lands on one end, tips over and slaps down flat, spinning about
// its length, and may land deep in the floor. It must not be put to rest while the floor is still
// pushing it out: it comes to rest lying on the floor, sunk by no more than the slop, which for a
// body this thin is that of a point (2 % of the half-diagonal of the 1 cm a side its box grows by).
TEST_F(LongBodyRestTest, AThinPlankThatLandsTumblingComesToRestOnTheFloorNotInIt) {
  constexpr float kHalfThickness = 0.001f;
  const float slop = 0.02f * std::sqrt(3.0f) * 0.01f;
  struct Landing {
    float halfLength;
    float angle;  // of the turn it is dropped with, about the axis
    ZoVec3 axis;
  };
  for (const Landing& l : {Landing{1.0f, 2.8908f, V(0.6217f, 0.7323f, 0.2779f)},
                           Landing{10.0f, 2.2303f, V(0.6122f, 0.0543f, -0.7888f)},
                           Landing{10.0f, 2.6694f, V(-0.3548f, 0.8564f, 0.3750f)}}) {
    SCOPED_TRACE(testing::Message() << "half length " << l.halfLength << ", turned " << l.angle);
    Restart();
    AddStaticBox(Placed(V(0, -0.25f, 0)), V(4.0f * l.halfLength, 0.25f, 4.0f * l.halfLength));
    const ZoVec3 at = V(0, 0.3f + l.halfLength + kHalfThickness, 0);
    ZoDynamicObject* plank = AddBox(at, V(kHalfThickness, l.halfLength + kHalfThickness, kHalfThickness));
    const ZoFrame frame = Turned(at, l.axis, l.angle);
    ZoDynamicObject_SetFrame(plank, &frame);
    Run(400);  // the longest lands last, three seconds in, and is pushed out of the floor for another
    EXPECT_EQ(ZoDynamicObject_IsInMovingList(plank), 0) << "it should have come to rest";
    EXPECT_GT(Height(plank), kHalfThickness - 1.1f * slop) << "it was left sunk into the floor";
  }
}

}  // namespace
}  // namespace sim
