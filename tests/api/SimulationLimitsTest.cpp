// Tight limits: a world whose pools are far too small for its scene degrades as documented
// (contacts dropped, pairs not made, bodies left at rest) and never faults or produces NaN.
#include "SimulationHost.h"

#include <cmath>
#include <vector>

namespace sim {
namespace {

using SimulationLimitsTest = SimulationHost;

struct Limits {
  int collisions;
  int pairs;
  int moving;
};

TEST_F(SimulationLimitsTest, PoolsFarTooSmallDegradeWithoutFaultOrNaN) {
  for (Limits limits : {Limits{64, 8, 1}, Limits{64, 8, 1024}, Limits{64, 8192, 1024}, Limits{4096, 8, 1024},
                        Limits{4096, 8192, 3}, Limits{0, 0, 0}}) {
    Restart();
    ZoPhysics_SetMaxNumMovingObjects(physics, limits.moving);
    ZoPhysics_SetMaxNumObjectPairs(physics, limits.pairs);
    ZoPhysics_SetMaxNumCollisions(physics, limits.collisions);
    AddFloor();
    std::vector<ZoDynamicObject*> bodies;
    for (int i = 0; i < 40; ++i) {
      const ZoVec3 at = V(static_cast<float>(i % 4) - 1.5f, 0.5f + static_cast<float>(i / 16) * 1.02f,
                          static_cast<float>((i / 4) % 4) - 1.5f);
      bodies.push_back(i % 2 == 0 ? AddSphere(at) : AddBox(at));
    }
    for (int step = 0; step < 180; ++step) {
      Run(1);
      int moving = 0;
      for (ZoDynamicObject* body : bodies) moving += ZoDynamicObject_IsInMovingList(body);
      ASSERT_LE(moving, std::max(limits.moving, 0)) << "more bodies move than the list holds";
    }
    for (ZoDynamicObject* body : bodies) {
      ASSERT_TRUE(Finite(*ZoDynamicObject_GetPosition(body))) << limits.collisions << "/" << limits.pairs;
      ASSERT_TRUE(Finite(*ZoDynamicObject_GetLinearVelocity(body))) << limits.collisions << "/" << limits.pairs;
    }
  }
}

// Limits are counts the world can fill: N balls on the floor need one pair and one contact each,
// and a world sized to exactly N of both holds every one of them up. (Without movement
// propagation, which would put bodies to rest to keep room in so small a store.)
TEST_F(SimulationLimitsTest, AWorldSizedToExactlyNPairsAndNContactsHoldsNBallsOnTheFloor) {
  for (int n : {1, 2, 5}) {
    SCOPED_TRACE(testing::Message() << n << " balls");
    Restart();
    ZoPhysics_SetMovementPropagationEnabled(physics, 0);
    ZoPhysics_SetMaxNumObjectPairs(physics, n);
    ZoPhysics_SetMaxNumCollisions(physics, n);
    AddFloor();
    std::vector<ZoDynamicObject*> balls;
    for (int i = 0; i < n; ++i) balls.push_back(AddSphere(V(2.0f * static_cast<float>(i), 0.6f, 0)));
    Run(60);
    for (ZoDynamicObject* ball : balls) {
      EXPECT_NEAR(Height(ball), 0.5f, RestingAllowance(std::sqrt(3.0f) * 0.5f)) << "a ball is not resting on the floor";
    }
  }
}

// A store of 64 Collisions keeps all 64 free for the bodies still moving: with movement
// propagation on, a body is put to rest as soon as it stores one, and the one moving body left
// to the list is the newest.
TEST_F(SimulationLimitsTest, AStoreOfSixtyFourPutsEveryTouchingBodyToRestAndTheNextStillMoves) {
  ZoPhysics_SetMovementPropagationEnabled(physics, 1);
  ZoPhysics_SetMaxNumMovingObjects(physics, 1);
  ZoPhysics_SetMaxNumObjectPairs(physics, 8);
  ZoPhysics_SetMaxNumCollisions(physics, 64);
  AddFloor();
  ZoDynamicObject* first = AddBox(V(-2, 0.5f, 0));
  Run(2);
  EXPECT_EQ(ZoDynamicObject_IsInMovingList(first), 0) << "touching the floor, it went to rest at once";
  EXPECT_NEAR(Height(first), 0.5f, 0.02f);
  ZoDynamicObject* second = AddSphere(V(2, 3, 0));
  EXPECT_EQ(ZoDynamicObject_IsInMovingList(second), 1) << "the list has room again";
  Run(60);
  EXPECT_NEAR(Height(second), 0.5f, 0.05f) << "the second falls and stops on the floor";
  EXPECT_NEAR(Height(first), 0.5f, 0.02f) << "the resting body stays where it was";
}

// A limit too large for memory, set before the world is first set up, leaves the structure it
// sizes at its default: a ball dropped on the floor falls and comes to rest on it, as in a
// world with no limits set.
TEST_F(SimulationLimitsTest, ALimitTooLargeForMemoryBeforeTheFirstSetUpLeavesTheDefault) {
  struct TooLarge {
    const char* limit;
    void (*set)(ZoPhysics* physics);
  };
  const TooLarge cases[] = {
      {"moving bodies", [](ZoPhysics* p) { ZoPhysics_SetMaxNumMovingObjects(p, 1 << 30); }},
      {"contacts", [](ZoPhysics* p) { ZoPhysics_SetMaxNumCollisions(p, 1 << 30); }},
      {"both", [](ZoPhysics* p) {
         ZoPhysics_SetMaxNumMovingObjects(p, 1 << 30);
         ZoPhysics_SetMaxNumCollisions(p, 1 << 30);
       }},
  };
  for (const TooLarge& c : cases) {
    SCOPED_TRACE(c.limit);
    Restart();
    c.set(physics);
    AddFloor();
    ZoDynamicObject* ball = AddSphere(V(0, 3, 0));
    Run(6);
    // a tenth of a second of free fall, g t^2 / 2, which steps of dt overshoot by up to g dt t / 2
    const float t = 6 * kStep;
    EXPECT_NEAR(Height(ball), 3.0f - 0.5f * kGravity * t * t, 0.5f * kGravity * kStep * t + 1e-4f) << "the ball falls";
    Run(120);
    const float ballRadius = std::sqrt(3.0f) * 0.5f;  // the half-diagonal of its box
    EXPECT_NEAR(Height(ball), 0.5f, RestingAllowance(ballRadius)) << "and lands on the floor";
  }
}

}  // namespace
}  // namespace sim
