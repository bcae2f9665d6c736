// Lone bodies come to rest once they have been still for 0.6 s of rest time, which the
// body's multiplier speeds up or (at 0) stops altogether.
#include "support/MathPrinters.h"
#include "support/WorldFixture.h"

#include <cmath>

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

// The still thresholds of a lone body, from the rule that defines them: with the reference
// T = r² |g| / 9.81² (r the rest-time multiplier), a body is still while |v|² < 0.005 T and
// |ω|² < 0.002 r², or while its smoothed step d, which follows v dt, has |d|² < 0.001 dt² T.
// A body drifting at a steady speed (no gravity of its own, no damping) rests when it is
// inside the thresholds and never when it is outside them. Each case sits 20 % or more from
// its threshold, and other gravities and multipliers show how the thresholds scale.
TEST_F(RestTest, ADriftingBodyRestsOnlyInsideTheStillThresholds) {
  enum Threshold { kSpeedLimit, kTurnRateLimit, kStepLimit };
  struct DriftCase {
    float gravity;     // |g|, m/s², along -y
    float multiplier;  // r
    Threshold probed;  // which threshold the case sits next to
    float fraction;    // of that threshold
    bool rests;
  };
  const DriftCase cases[] = {
      // |v| against the speed threshold, which grows with sqrt(|g|) and with r
      {9.81f, 1.0f, kSpeedLimit, 0.8f, true},   {9.81f, 1.0f, kSpeedLimit, 1.2f, false},
      {39.24f, 1.0f, kSpeedLimit, 0.8f, true},  {39.24f, 1.0f, kSpeedLimit, 1.2f, false},
      {2.4525f, 1.0f, kSpeedLimit, 0.8f, true}, {2.4525f, 1.0f, kSpeedLimit, 1.2f, false},
      {9.81f, 2.0f, kSpeedLimit, 0.8f, true},   {9.81f, 2.0f, kSpeedLimit, 1.2f, false},
      // |ω| against the turn-rate threshold (gravity plays no part), while drifting at 0.9 of
      // the speed threshold, too fast for the step test
      {9.81f, 1.0f, kTurnRateLimit, 0.8f, true},  {9.81f, 1.0f, kTurnRateLimit, 1.2f, false},
      {39.24f, 1.0f, kTurnRateLimit, 0.8f, true}, {39.24f, 1.0f, kTurnRateLimit, 1.2f, false},
      // |v| against the step threshold while turning at 1 rad/s, far above the turn-rate one
      {9.81f, 1.0f, kStepLimit, 0.8f, true},  {9.81f, 1.0f, kStepLimit, 1.5f, false},
      {39.24f, 1.0f, kStepLimit, 0.8f, true}, {39.24f, 1.0f, kStepLimit, 1.5f, false},
  };
  for (const DriftCase& c : cases) {
    const Vec3 gravity(0.0f, -c.gravity, 0.0f);
    physics->SetGravity(&gravity);
    const float r = c.multiplier;
    const float reference = r * r * c.gravity / (9.81f * 9.81f);
    const float stillSpeed = std::sqrt(0.005f * reference);
    const float stillTurnRate = std::sqrt(0.002f) * r;
    const float stillStepSpeed = std::sqrt(0.001f * reference);  // |d| / dt once d has caught up
    float speed = 0.0f;
    float turnRate = 0.0f;
    switch (c.probed) {
      case kSpeedLimit: speed = c.fraction * stillSpeed; break;
      case kTurnRateLimit:
        speed = 0.9f * stillSpeed;
        turnRate = c.fraction * stillTurnRate;
        break;
      case kStepLimit:
        speed = c.fraction * stillStepSpeed;
        turnRate = 1.0f;
        break;
    }
    DynamicObject* body = AddSphere(Vec3(0, 0, 0), true);
    body->SetGravityMult(0.0f);
    body->SetAllDampingDisabled(true);
    body->SetRestTimeMultiplier(r);
    body->SetLinearVelocity(Vec3(0.6f, 0.0f, 0.8f) * speed);
    body->SetAngularVelocity(Vec3(0.0f, 1.0f, 0.0f) * turnRate);
    const int steps = StepsUntilRest(*physics, body, 180);  // three seconds
    const char* names[] = {"speed", "turn rate", "step"};
    if (c.rests) {
      EXPECT_GT(steps, 0) << names[c.probed] << " at " << c.fraction << ", |g| " << c.gravity << ", r " << r;
      EXPECT_LE(steps * kStep, 0.6f / r + 2.5f * kStep) << names[c.probed] << " at " << c.fraction << ", |g| " << c.gravity;
    } else {
      EXPECT_EQ(steps, -1) << names[c.probed] << " at " << c.fraction << ", |g| " << c.gravity << ", r " << r;
    }
    physics->RemoveDynamicObject(body);
  }
}

// Movement propagation: a contact found while gathering hands each movable body a
// twentieth of the other's push, and lists a resting receiver once per update for waking.
TEST_F(RestTest, AContactHandsATwentiethOfThePushToTheBodyTouched) {
  // Apart, so that the update finds no contact of its own: the contacts are handed in below.
  DynamicObject* mover = AddSphere(Vec3(0, 0, 0), true);
  DynamicObject* sleeper = AddSphere(Vec3(3, 0, 0), false);
  DynamicObject* wall = AddSphere(Vec3(-3, 0, 0), false);
  wall->SetMovementDisabled(true);
  physics->Update(kStep);  // stamps the moving body with this update
  mover->push = 400.0f;
  sleeper->push = 3.0f;

  physics->TransferPush(mover, sleeper);  // outside gathering: nothing
  EXPECT_EQ(sleeper->push, 3.0f);
  EXPECT_EQ(physics->wokenList, nullptr);

  physics->flags |= Physics::Gathering;
  physics->TransferPush(mover, sleeper);
  physics->TransferPush(sleeper, mover);  // the same contact seen from the other side
  physics->TransferPush(mover, wall);
  physics->flags &= ~static_cast<uint32_t>(Physics::Gathering);
  EXPECT_FLOAT_EQ(sleeper->push, 20.0f);
  EXPECT_EQ(mover->push, 400.0f) << "a twentieth of the smaller push does not raise the larger";
  EXPECT_EQ(wall->push, 0.0f) << "a body that cannot move takes no push";
  EXPECT_EQ(physics->wokenList, sleeper) << "listed once; the moving body and the wall not at all";
  EXPECT_EQ(sleeper->workListLink, nullptr);
  EXPECT_TRUE(sleeper->HasFlag(kBodyOnWorkList));
  sleeper->SetFlag(kBodyOnWorkList, false);  // as gathering does when it takes it off
  physics->wokenList = nullptr;
}

// A pushed body wakes only when the push beats its mass; the harder the push, the less of a
// head start towards resting again it gets, and it catches up with the step at once.
TEST_F(RestTest, APushedBodyWakesWhenThePushBeatsItsMass) {
  struct WakeCase {
    float pushPerMass;
    bool propagation;
    bool wakes;
    float restTimer;  // (0.75 - (push - mass) / mass) × 0.6, when positive
  };
  const WakeCase cases[] = {
      {0.5f, true, false, 0.0f}, {1.0f, true, false, 0.0f}, {1.25f, true, true, 0.3f},
      {1.5f, true, true, 0.15f}, {2.0f, true, true, 0.0f},  {0.0f, false, true, 0.0f},
  };
  for (const WakeCase& c : cases) {
    physics->SetMovementPropagationEnabled(c.propagation);
    DynamicObject* body = AddSphere(Vec3(0, 0, 0), false);
    body->push = c.pushPerMass * body->GetMass();
    EXPECT_EQ(physics->WakePushedBody(body, kStep), c.wakes) << "push " << c.pushPerMass << " of the mass";
    EXPECT_EQ(body->IsInMovingList(), c.wakes);
    if (c.wakes) {
      EXPECT_NEAR(body->restTimer, c.restTimer, 1e-6f) << "push " << c.pushPerMass << " of the mass";
      // a body woken by a push is advanced by the step it joined late: one step of gravity
      const Vec3 velocity = c.propagation ? *physics->GetGravity() * kStep : Vec3();
      EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), velocity, 1e-6f)) << "push " << c.pushPerMass << " of the mass";
    }
    physics->RemoveDynamicObject(body);
  }
}

TEST_F(RestTest, APushedBodyThatFindsTheMovingListFullLosesItsPush) {
  physics->SetMaxNumMovingObjects(1);
  AddSphere(Vec3(0, 0, 0), true);
  DynamicObject* body = AddSphere(Vec3(3, 0, 0), false);
  body->push = 2.0f * body->GetMass();
  EXPECT_FALSE(physics->WakePushedBody(body, kStep));
  EXPECT_FALSE(body->IsInMovingList());
  EXPECT_EQ(body->push, 0.0f);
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
