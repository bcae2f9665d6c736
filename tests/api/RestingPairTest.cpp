// A moving body meeting a sleeping one: the pair test takes the body with the larger ID first
// and treats the sleeping body as if it were starting to fall, and neither may change what
// happens. The same scene with the two made in the other order plays out alike.
#include "SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sim {
namespace {

using RestingPairTest = SimulationHost;

// A ball of restitution e dropped from h onto a box asleep in mid-air, far too heavy for the
// ball's push to wake. The ball bounces to about e²·h (the two restitutions meet in the mean, e)
// and comes to rest on the box, and its heights step by step are the same whichever of the two
// was made first.
TEST_F(RestingPairTest, ABallLandingOnASleepingBoxDoesTheSameWhicheverWasMadeFirst) {
  constexpr float kRadius = 0.5f;
  constexpr float kDrop = 1.5f;
  constexpr float kRestitution = 0.6f;
  constexpr int kSteps = 180;
  std::vector<float> heights[2];
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order == 0 ? "box made first" : "ball made first");
    Restart();
    ZoDynamicObject* box = nullptr;
    ZoDynamicObject* ball = nullptr;
    for (int made = 0; made < 2; ++made) {
      if ((made == 0) == (order == 0)) {
        box = AddBox(V(0, 0, 0), V(1, 0.5f, 1));
        ZoDynamicObject_SetMass(box, 1e5f);
        ZoDynamicObject_SetRestitution(box, kRestitution);
        ZoDynamicObject_SetToResting(box);
      } else {
        ball = AddSphere(V(0, 0.5f + kRadius + kDrop, 0), kRadius, kRestitution);
        // Measured is the contact alone: no sleep, and none of the damping a solver adds to
        // bodies that take large impulses in stacks.
        ZoDynamicObject_SetRestTimeMultiplier(ball, 0.0f);
        ZoDynamicObject_SetAllDampingDisabled(ball, 1);
      }
    }
    float rebound = -1.0f;
    float previousSpeed = 0.0f;
    for (int step = 0; step < kSteps; ++step) {
      Run(1);
      heights[order].push_back(Height(ball));
      if (rebound < 0.0f && previousSpeed > 0.0f && SpeedY(ball) <= 0.0f) rebound = Height(ball) - 0.5f - kRadius;
      previousSpeed = SpeedY(ball);
    }
    EXPECT_EQ(ZoDynamicObject_IsInMovingList(box), 0) << "the box woke";
    EXPECT_EQ(ZoDynamicObject_GetPosition(box)->y, 0.0f) << "the sleeping box moved";
    // Semi-implicit steps and the step-sized position error of a swept contact allow a few
    // percent of the drop.
    EXPECT_NEAR(rebound, kRestitution * kRestitution * kDrop, 0.05f * kDrop);
    EXPECT_NEAR(heights[order].back(), 0.5f + kRadius, RestingAllowance(std::sqrt(3.0f) * 0.5f))
        << "the ball did not come to rest on the box";
  }
  // The two orders differ only in the rounding of the contact worked out from the other side.
  float apart = 0.0f;
  for (int step = 0; step < kSteps; ++step) apart = std::max(apart, std::fabs(heights[0][step] - heights[1][step]));
  EXPECT_LT(apart, 1e-3f) << "the order of creation changed the ball's path";
}

}  // namespace
}  // namespace sim
