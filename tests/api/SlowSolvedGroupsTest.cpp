// Small groups, which the slow solver takes, as a host sees them: bounces and head-on meetings
// that keep to the textbook, stacks that stand still at their resting depth, and contacts the
// host disables. Each is measured with the default limits; where the difference is the point,
// also with the slow solver turned off (limits of 0), which leaves every group to the fast one.
#include "SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sim {
namespace {

class SlowSolvedGroupsTest : public SimulationHost {
 protected:
  void TurnOffTheSlowSolver() {
    ZoPhysics_SetSlowSolverMaxNumCollisions(physics, 0);
    ZoPhysics_SetSlowSolverMaxNumObjects(physics, 0);
  }
  // The height (of its bottom above the floor) a ball of restitution e dropped from dropHeight
  // onto a floor of the same restitution reaches after its first bounce. The ball is kept awake
  // but otherwise left as a game leaves it: damping on.
  float FirstRebound(float dropHeight, float e) {
    Restart();
    if (!slow) TurnOffTheSlowSolver();
    AddFloor(0.0f, e);
    const float radius = 0.5f;
    ZoDynamicObject* ball = AddSphere(V(0, dropHeight + radius, 0), radius, e);
    ZoDynamicObject_SetRestTimeMultiplier(ball, 0.0f);
    bool rising = false;
    for (int step = 0; step < 300; ++step) {
      Run(1);
      const float speed = SpeedY(ball);
      if (speed > 0.0f) rising = true;
      if (rising && speed <= 0.0f) return Height(ball) - radius;
    }
    return -1.0f;
  }
  bool slow = true;
};

TEST_F(SlowSolvedGroupsTest, ABallDroppedOnTheFloorReboundsToTheSquareOfItsRestitutionWithDampingOn) {
  for (float e : {0.5f, 0.8f, 1.0f}) {
    // Drop heights a little apart, so that the impact falls at many fractions of a step.
    for (int offset = 0; offset < 4; ++offset) {
      const float drop = 2.0f + 0.031f * static_cast<float>(offset);
      // Semi-implicit steps and the step-sized position error of a swept contact allow a few
      // percent of the drop.
      EXPECT_NEAR(FirstRebound(drop, e), e * e * drop, 0.05f * drop) << "e " << e << ", drop " << drop;
    }
  }
}

TEST_F(SlowSolvedGroupsTest, ABounceLosesNoMoreWithTheSlowSolverThanWithTheFastOneAlone) {
  // The fast solver damps a body that takes much more impulse than its weight while hardly
  // moving; a bounce is not that, and a slow-solved group is never damped.
  const float e = 0.8f;
  slow = true;
  const float withSlow = FirstRebound(2.0f, e);
  slow = false;
  const float fastAlone = FirstRebound(2.0f, e);
  EXPECT_GE(withSlow, fastAlone - 0.01f * 2.0f);
  EXPECT_NEAR(withSlow, e * e * 2.0f, 0.05f * 2.0f);
}

TEST_F(SlowSolvedGroupsTest, TwoBallsMeetingHeadOnKeepTheirMomentumAndPartAtTheTextbookVelocities) {
  // Balls of masses 1 and 3 meeting at 4 and -2 m/s with no gravity: with restitution e they
  // part at v1' = (m1 v1 + m2 v2 + m2 e (v2 - v1)) / (m1 + m2), v2' = (... + m1 e (v1 - v2)) / ...
  const float m1 = 1.0f, m2 = 3.0f, u1 = 4.0f, u2 = -2.0f;
  for (float e : {0.0f, 0.5f, 1.0f}) {
    Restart();
    const ZoVec3 none = V(0, 0, 0);
    ZoPhysics_SetGravity(physics, &none);
    ZoDynamicObject* one = AddSphere(V(-2.0f, 0, 0), 0.5f, e);
    ZoDynamicObject* two = AddSphere(V(2.0f, 0, 0), 0.5f, e);
    ZoDynamicObject_SetMass(one, m1);
    ZoDynamicObject_SetMass(two, m2);
    for (ZoDynamicObject* body : {one, two}) ZoDynamicObject_SetRestTimeMultiplier(body, 0.0f);
    const ZoVec3 v1 = V(u1, 0, 0), v2 = V(u2, 0, 0);
    ZoDynamicObject_SetLinearVelocity(one, &v1);
    ZoDynamicObject_SetLinearVelocity(two, &v2);
    Run(60);  // they meet after half a second
    const float w1 = ZoDynamicObject_GetLinearVelocity(one)->x;
    const float w2 = ZoDynamicObject_GetLinearVelocity(two)->x;
    const float expected1 = (m1 * u1 + m2 * u2 + m2 * e * (u2 - u1)) / (m1 + m2);
    const float expected2 = (m1 * u1 + m2 * u2 + m1 * e * (u1 - u2)) / (m1 + m2);
    // Single precision, one impact: a thousandth of the speeds.
    EXPECT_NEAR(m1 * w1 + m2 * w2, m1 * u1 + m2 * u2, 1e-3f * (m1 + m2) * 4.0f) << "momentum, e " << e;
    EXPECT_NEAR(w1, expected1, 5e-3f) << "e " << e;
    EXPECT_NEAR(w2, expected2, 5e-3f) << "e " << e;
    EXPECT_LE(w1, w2 + 1e-4f) << "they must not pass through each other, e " << e;
  }
}

// Boxes of half size 0.5 sink into what holds them by at most 2 % of their half-diagonal (the
// slop) plus a millimetre; each box in a stack adds its own.
const float kAllowance = RestingAllowance(std::sqrt(3.0f) * 0.5f);

// Positions over a watched stretch: the most any box moved from where it was at its start.
struct Watch {
  std::vector<ZoDynamicObject*> boxes;
  std::vector<ZoVec3> start;
  float mostMoved = 0.0f;
  void Begin() {
    start.clear();
    for (ZoDynamicObject* box : boxes) start.push_back(*ZoDynamicObject_GetPosition(box));
  }
  void Look() {
    for (size_t i = 0; i < boxes.size(); ++i) {
      const ZoVec3 p = *ZoDynamicObject_GetPosition(boxes[i]);
      mostMoved = std::max(mostMoved, std::hypot(std::hypot(p.x - start[i].x, p.y - start[i].y), p.z - start[i].z));
    }
  }
  // Two seconds to settle, then four watched.
  void SettleAndWatch(ZoPhysics* physics) {
    for (int step = 0; step < 120; ++step) ZoPhysics_Update(physics, kStep);
    Begin();
    for (int step = 0; step < 240; ++step) {
      ZoPhysics_Update(physics, kStep);
      Look();
    }
  }
};

TEST_F(SlowSolvedGroupsTest, AColumnOfThreeBoxesStandsStillAtItsRestingDepths) {
  AddFloor();
  Watch watch;
  // Each dropped a few centimetres onto the one below, kept awake so that the solver keeps
  // working on it.
  for (int level = 0; level < 3; ++level) {
    ZoDynamicObject* box = AddBox(V(0, 0.55f + 1.05f * static_cast<float>(level), 0));
    ZoDynamicObject_SetRestTimeMultiplier(box, 0.0f);
    watch.boxes.push_back(box);
  }
  watch.SettleAndWatch(physics);
  // Still to a few hundredths of a millimetre over four seconds: no creep, no jitter.
  EXPECT_LT(watch.mostMoved, 5e-5f);
  for (int level = 0; level < 3; ++level) {
    // Box k (from 0) rests on k + 1 contacts' allowances; each lands within its own.
    const float top = 0.5f + static_cast<float>(level);
    const float height = Height(watch.boxes[level]);
    EXPECT_LE(height, top + 1e-4f) << "level " << level;
    EXPECT_GT(height, top - static_cast<float>(level + 1) * kAllowance) << "level " << level;
  }
}

TEST_F(SlowSolvedGroupsTest, ASmallPyramidStandsStillWithItsTopBoxAtTheHeightItWasBuiltTo) {
  AddFloor();
  Watch watch;
  // Three, two and one boxes, each row on the gaps of the one below, a millimetre apart.
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 3 - row; ++i) {
      const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(2 - row)) * 1.001f;
      ZoDynamicObject* box = AddBox(V(x, 0.55f + 1.05f * static_cast<float>(row), 0));
      ZoDynamicObject_SetRestTimeMultiplier(box, 0.0f);
      watch.boxes.push_back(box);
    }
  }
  watch.SettleAndWatch(physics);
  // A contact sliding slower than a thousandth of the smaller body's radius per second is taken
  // to stick and gets no friction, so a box resting on two may drift at up to that speed (0.87
  // mm/s), 3.5 mm over the four seconds; no faster.
  EXPECT_LT(watch.mostMoved, 4.0f * 1e-3f * std::sqrt(3.0f) * 0.5f);
  const float top = Height(watch.boxes.back());
  EXPECT_LE(top, 2.5f + 1e-4f);
  EXPECT_GT(top, 2.5f - 3.0f * kAllowance);
}

// Every contact is disabled by the host (flag 0x2): the solvers ignore it.
unsigned char DisableEveryContact(ZoCollision* collision) {
  ZoCollision_SetFlags(collision, ZoCollision_GetFlags(collision) | 0x2u);
  return 1;
}

TEST_F(SlowSolvedGroupsTest, AContactTheHostDisablesHoldsNothingUp) {
  AddFloor();
  ZoPhysics_SetPreProcessCollisionCallBack(physics, DisableEveryContact);
  ZoDynamicObject* box = AddBox(V(0, 0.6f, 0));
  Run(60);
  EXPECT_LT(Height(box), -1.0f) << "the box should have fallen through the floor";
}

}  // namespace
}  // namespace sim
