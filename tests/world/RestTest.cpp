// Lone bodies come to rest once they have been still for 0.6 s of rest time, which the
// body's multiplier speeds up or (at 0) stops altogether.
#include "support/MathPrinters.h"
#include "world/WorldFixture.h"

namespace ZO {
namespace {

using RestTest = WorldFixture;

constexpr float kStep = 1.0f / 60.0f;

// Steps until the body leaves the moving list, or -1 if it is still moving after limit.
int StepsUntilRest(Physics& physics, DynamicObject* body, int limit) {
  for (int step = 1; step <= limit; ++step) {
    physics.Update(kStep);
    if (!body->IsInMovingList()) return step;
  }
  return -1;
}

TEST_F(RestTest, AStillBodyRestsAfterSixTenthsOfASecondScaledByItsMultiplier) {
  for (float multiplier : {1.0f, 2.0f, 0.5f, 4.0f}) {
    DynamicObject* body = AddSphere(Vec3(0, 0, 0), true);
    body->SetGravityMult(0.0f);  // floating, so perfectly still
    body->SetRestTimeMultiplier(multiplier);
    const int steps = StepsUntilRest(*physics, body, 600);
    ASSERT_GT(steps, 0) << "multiplier " << multiplier;
    // The timer passes 0.6 in the step after 0.6 / multiplier seconds; the body leaves in
    // the pre-step of the update after that.
    const float seconds = steps * kStep;
    EXPECT_GE(seconds, 0.6f / multiplier) << "multiplier " << multiplier;
    EXPECT_LE(seconds, 0.6f / multiplier + 2.5f * kStep) << "multiplier " << multiplier;
    EXPECT_TRUE(body->HasFlag(kBodyRestCandidate));
    EXPECT_EQ(body->push, 0.0f);
    physics->RemoveDynamicObject(body);
  }
}

TEST_F(RestTest, ABodyWithRestMultiplierZeroNeverRests) {
  DynamicObject* body = AddSphere(Vec3(0, 0, 0), true);
  body->SetGravityMult(0.0f);
  body->SetRestTimeMultiplier(0.0f);
  EXPECT_EQ(StepsUntilRest(*physics, body, 600), -1);
  EXPECT_EQ(body->restTimer, 0.0f);
}

TEST_F(RestTest, ABodyThatKeepsMovingNeverRestsAndOneThatStopsDoes) {
  DynamicObject* body = AddSphere(Vec3(-400, 0, 0), true);
  body->SetGravityMult(0.0f);
  body->SetLinearVelocity(Vec3(1, 0, 0));  // slow, but far above the still thresholds
  EXPECT_EQ(StepsUntilRest(*physics, body, 300), -1);
  EXPECT_EQ(body->restTimer, 0.0f);

  body->SetLinearVelocity(Vec3());
  // The smoothed step still remembers the motion for a while, but the velocity test
  // alone finds the body still at once.
  const int steps = StepsUntilRest(*physics, body, 300);
  EXPECT_GT(steps, 0);
  EXPECT_LE(steps * kStep, 0.6f + 2.5f * kStep);
}

TEST_F(RestTest, FallingUnderGravityIsNotStillness) {
  DynamicObject* body = AddSphere(Vec3(0, 500, 0), true);
  EXPECT_EQ(StepsUntilRest(*physics, body, 300), -1);
}

TEST_F(RestTest, ARestingBodyWokenAgainStartsItsRestTimeAfresh) {
  DynamicObject* body = AddSphere(Vec3(0, 0, 0), true);
  body->SetGravityMult(0.0f);
  const int first = StepsUntilRest(*physics, body, 600);
  ASSERT_GT(first, 0);
  body->SetToMoving(true);
  EXPECT_TRUE(body->IsInMovingList());
  EXPECT_EQ(body->restTimer, 0.0f);
  EXPECT_FALSE(body->HasFlag(kBodyResting));
  EXPECT_EQ(StepsUntilRest(*physics, body, 600), first);
}

}  // namespace
}  // namespace ZO
