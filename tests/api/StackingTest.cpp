// Stacks and piles as a host sees them: they stand, settle and sleep, and nothing sinks,
// escapes or turns into NaN.
#include "SimulationHost.h"

#include <cmath>
#include <vector>

namespace sim {
namespace {

using StackingTest = SimulationHost;

TEST_F(StackingTest, AColumnOfFiveBoxesStandsForTenSeconds) {
  AddFloor();
  std::vector<ZoDynamicObject*> boxes;
  for (int i = 0; i < 5; ++i) boxes.push_back(AddBox(V(0, 0.5f + static_cast<float>(i), 0)));
  const float start = Height(boxes.back());
  for (int second = 0; second < 10; ++second) {
    Run(60);
    EXPECT_NEAR(Height(boxes.back()), start, 0.02f * start) << "after " << second + 1 << " s";
  }
  for (ZoDynamicObject* box : boxes) {
    EXPECT_NEAR(ZoDynamicObject_GetPosition(box)->x, 0.0f, 0.02f) << "the column leans";
    EXPECT_NEAR(ZoDynamicObject_GetPosition(box)->z, 0.0f, 0.02f) << "the column leans";
  }
}

TEST_F(StackingTest, AFifteenBoxPyramidStandsForTenSeconds) {
  AddFloor();
  // Rows of 5, 4, 3, 2 and 1 boxes, each box resting on two below it.
  std::vector<ZoDynamicObject*> boxes;
  for (int row = 0; row < 5; ++row) {
    for (int i = 0; i < 5 - row; ++i) {
      const float x = static_cast<float>(i) * 1.0f - 0.5f * static_cast<float>(4 - row);
      boxes.push_back(AddBox(V(x, 0.5f + static_cast<float>(row), 0)));
    }
  }
  ASSERT_EQ(boxes.size(), 15u);
  ZoDynamicObject* top = boxes.back();
  const float start = Height(top);
  for (int second = 0; second < 10; ++second) {
    Run(60);
    EXPECT_NEAR(Height(top), start, 0.02f * start) << "after " << second + 1 << " s";
  }
  EXPECT_NEAR(ZoDynamicObject_GetPosition(top)->x, 0.0f, 0.05f);
}

// 1 000 bodies (spheres, boxes and hulls in turn) in a block above a walled box: they fall in,
// settle and go to sleep.
TEST_F(StackingTest, AThousandBodiesPouredIntoAWalledBoxSettleAndMostRest) {
  ZoPhysics_SetMaxNumMovingObjects(physics, 1024);
  ZoPhysics_SetMaxNumObjectPairs(physics, 16384);
  ZoPhysics_SetMaxNumCollisions(physics, 32768);
  AddFloor();
  constexpr float kInside = 8.0f;  // half the inner width
  for (int side = -1; side <= 1; side += 2) {
    AddStaticBox(Placed(V(static_cast<float>(side) * (kInside + 0.5f), 5, 0)), V(0.5f, 5, kInside + 1));
    AddStaticBox(Placed(V(0, 5, static_cast<float>(side) * (kInside + 0.5f))), V(kInside + 1, 5, 0.5f));
  }
  std::vector<ZoDynamicObject*> bodies;
  for (int i = 0; i < 1000; ++i) {
    const int x = i % 10;
    const int z = (i / 10) % 10;
    const int y = i / 100;
    // A little off the grid, from a fixed hash, so that the pile does not stack in columns.
    const float jitter = 0.1f * static_cast<float>((i * 7919) % 11 - 5) / 5.0f;
    const ZoVec3 at = V(1.5f * static_cast<float>(x) - 6.75f + jitter, 3.0f + 1.5f * static_cast<float>(y),
                        1.5f * static_cast<float>(z) - 6.75f - jitter);
    if (i % 3 == 0) {
      bodies.push_back(AddSphere(at, 0.5f));
    } else if (i % 3 == 1) {
      bodies.push_back(AddBox(at));
    } else {
      bodies.push_back(AddHull(at, 0.5f));
    }
  }
  Run(20 * 60);
  int resting = 0;
  for (ZoDynamicObject* body : bodies) {
    const ZoVec3 p = *ZoDynamicObject_GetPosition(body);
    ASSERT_TRUE(Finite(p)) << "a body's position is not a number";
    EXPECT_GT(p.y, 0.2f) << "a body sank into the floor";
    EXPECT_LT(std::fabs(p.x), kInside) << "a body left the box";
    EXPECT_LT(std::fabs(p.z), kInside) << "a body left the box";
    if (ZoDynamicObject_IsInMovingList(body) == 0) ++resting;
  }
  EXPECT_GE(resting, 900) << "most bodies should be asleep after 20 s";
}

}  // namespace
}  // namespace sim
