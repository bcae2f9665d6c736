// Driving a body toward a frame: velocities that reach a target in one step, turning to a
// rotation, and extrapolation from two known states.
#include "support/BodyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZO {
namespace {

constexpr float kPi = 3.14159265f;

// A box with its centre of mass off the frame origin, so that steering has to account for
// the offset when it turns the body.
void MakeOffsetBox(DynamicObject& body) {
  body.InitialiseAsABox({{0.5f, 0.25f, 0}, {1.0f, 0.5f, 0.25f}});
  body.SetAllDampingDisabled(true);
  body.SetFrame({FromAxisAngle(GetNormalised({0, 1, 1}), 0.3f), {1, 2, 3}});
}

TEST(DynamicObjectSteeringTest, VelocitiesToMoveToAFrameLandOnItAfterOneIntegration) {
  const float dt = 0.05f;
  const Frame targets[] = {
      {FromAxisAngle(GetNormalised({1, 0, 2}), 0.9f), {1.5f, 1.8f, 3.2f}},
      {FromAxisAngle(GetNormalised({0, 1, 1}), 0.3f), {1, 2, 4}},  // a pure translation
      {FromAxisAngle(GetNormalised({-1, 3, 0}), 1.2f), {1, 2, 3}},
  };
  for (const Frame& target : targets) {
    BodyHandle body;
    MakeOffsetBox(*body);
    body->SetVelocitiesToMoveToFrame(target, dt);
    EXPECT_EQ(*body->GetNextFrame(), target);
    body->ApplyVelocityToNextFrame(dt);
    EXPECT_TRUE(FrameNear(*body->GetNextFrame(), target, 1e-4f)) << target;
    body->ApplyNextFrame();
    EXPECT_TRUE(FrameNear(*body->GetFrame(), target, 1e-4f)) << target;
  }
}

TEST(DynamicObjectSteeringTest, AQuarterTurnInHalfASecondIsPiRadiansPerSecond) {
  BodyHandle body;
  body->InitialiseAsASphere({0, 0, 0}, 1.0f);
  body->SetVelocitiesToMoveToFrame({FromAxisAngle({0, 0, 1}, kPi / 2), {}}, 0.5f);
  EXPECT_TRUE(VecNear(*body->GetAngularVelocity(), {0, 0, kPi}, 1e-4f));
  EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), {0, 0, 0}, 1e-6f));
}

TEST(DynamicObjectSteeringTest, ANonPositiveStepChangesNothing) {
  for (float dt : {0.0f, -0.1f}) {
    BodyHandle body;
    MakeOffsetBox(*body);
    const Frame next = *body->GetNextFrame();
    body->SetLinearVelocity({1, 2, 3});
    body->SetVelocitiesToMoveToFrame({Mat33::Identity(), {9, 9, 9}}, dt);
    EXPECT_EQ(*body->GetNextFrame(), next);
    EXPECT_EQ(*body->GetLinearVelocity(), Vec3(1, 2, 3));
  }
}

TEST(DynamicObjectSteeringTest, AngularVelocityToMoveToARotationTurnsTheBodyThereInOneStep) {
  BodyHandle body;
  MakeOffsetBox(*body);
  const Mat33 target = FromAxisAngle(GetNormalised({2, -1, 1}), 1.0f);
  const float dt = 0.1f;
  body->SetAngularVelocityToMoveToRot(target, dt);
  body->ApplyVelocityToNextFrame(dt);
  EXPECT_TRUE(MatNear(body->GetNextFrame()->rotation, target, 1e-4f));
  // it turned about its centre of mass, which therefore stayed put
  EXPECT_TRUE(VecNear(*body->GetNextCenterOfMass(), *body->GetCenterOfMass(), 1e-6f));
}

TEST(DynamicObjectSteeringTest, ExtrapolatingABodyAlreadyAtTheNewerStateGivesZeroVelocities) {
  BodyHandle body;
  MakeOffsetBox(*body);
  const Frame here = *body->GetFrame();
  body->Extrapolate(here, here, Vec3(), Vec3(), 0.02f, 0.0f);
  EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), {}, 1e-4f));
  EXPECT_TRUE(VecNear(*body->GetAngularVelocity(), {}, 1e-4f));
  EXPECT_TRUE(FrameNear(*body->GetNextFrame(), here, 1e-5f));
}

TEST(DynamicObjectSteeringTest, ExtrapolationOfSteadyMotionSteersToWhereItWillBe) {
  // Two states of a body moving at constant velocity and turning at a constant rate; asked
  // for one step past the newer state, the body is steered to the state after it.
  const float dt = 0.02f;
  const Vec3 velocity(3, 0, -1);
  const Vec3 axis = GetNormalised({0, 1, 1});
  const float turnPerStep = 0.05f;
  BodyHandle body;
  MakeOffsetBox(*body);
  const Frame older = *body->GetFrame();
  Frame newer{Multiply(older.rotation, FromAxisAngle(axis, turnPerStep)), {}};
  // place the newer frame so that its centre of mass moved by velocity·dt
  const Vec3 olderCentre = TransformPoint(*body->GetCenterOffset(), older);
  newer.position = olderCentre + velocity * dt - Rotate(*body->GetCenterOffset(), newer.rotation);
  body->SetFrame(newer);

  body->Extrapolate(older, newer, velocity, velocity, dt, dt);

  EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), velocity, 1e-3f));
  EXPECT_TRUE(VecNear(*body->GetNextCenterOfMass(), olderCentre + velocity * (2 * dt), 1e-5f));
  EXPECT_TRUE(MatNear(body->GetNextFrame()->rotation, Multiply(older.rotation, FromAxisAngle(axis, 2 * turnPerStep)), 1e-4f));
}

TEST(DynamicObjectSteeringTest, ABodyTooFarAwayToSteerIsTeleportedToThePrediction) {
  const float dt = 0.02f;
  BodyHandle body;
  body->InitialiseAsASphere({0, 0, 0.5f}, 1.0f);
  const Frame newer{FromAxisAngle({1, 0, 0}, 0.5f), {1000, 0, 0}};
  body->SetAngularVelocity({1, 1, 1});
  body->Extrapolate(newer, newer, Vec3(), {2, 0, 0}, dt, 0.0f);
  // at t = 0 the curve's prediction is the newer state itself
  EXPECT_TRUE(VecNear(*body->GetCenterOfMass(), TransformPoint({0, 0, 0.5f}, newer), 1e-3f));
  EXPECT_TRUE(MatNear(body->GetFrame()->rotation, newer.rotation, 0.0f));
  EXPECT_EQ(*body->GetNextFrame(), *body->GetFrame());  // a teleport: all frames agree
  EXPECT_EQ(*body->GetPreviousFrame(), *body->GetFrame());
  EXPECT_EQ(*body->GetLinearVelocity(), Vec3(2, 0, 0));
  EXPECT_EQ(*body->GetAngularVelocity(), Vec3());
}

TEST(DynamicObjectSteeringTest, ExtrapolationTurnsAtMostOneRadianMoreThanTheStatesDo) {
  // The states do not turn at all, but the body is turned 2.5 rad away from them: the
  // correction is capped at 1 rad for the step, in the right direction.
  const float dt = 0.1f;
  BodyHandle body;
  body->InitialiseAsASphere({0, 0, 0}, 1.0f);
  body->SetAllDampingDisabled(true);
  body->SetFrame({FromAxisAngle({0, 0, 1}, 2.5f), {}});
  const Frame state = Frame::Identity();
  body->Extrapolate(state, state, Vec3(), Vec3(), dt, 0.0f);
  EXPECT_TRUE(VecNear(*body->GetAngularVelocity(), {0, 0, -1.0f / dt}, 1e-3f));
}

}  // namespace
}  // namespace ZO
