// Impulses, forces and torques: how they change the momenta of a body, and which bodies
// ignore them.
#include "support/BodyTestSupport.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

// A moving box with a non-diagonal world tensor: long along one axis and turned about a
// tilted one, with its centre of mass off the frame origin.
class MovingBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    body->InitialiseAsABox({{0.5f, 0, 0}, {2.0f, 0.5f, 0.25f}});
    body->SetFrame({FromAxisAngle(GetNormalised({1, 2, -1}), 0.8f), {3, -1, 2}});
    body->SetLinearVelocity({1, 0, -2});
    body->SetAngularVelocity({0.5f, 0.1f, 0});
    MarkMoving(*body, node);
  }

  Vec3 LinearMomentum() const { return *body->GetLinearVelocity() * body->GetMass(); }
  Vec3 AngularMomentum() const { return Rotate(*body->GetAngularVelocity(), *body->GetWorldSpaceInertia()); }
  // tolerance relative to the size of the momenta involved
  float Tolerance(const Vec3& v) const { return 1e-4f * (1.0f + Length(v)); }

  BodyHandle body;
  MovingListNode node;
};

TEST_F(MovingBoxTest, AnImpulseChangesTheMomentaByJAndRCrossJ) {
  const Vec3 impulse(3, -7, 2);
  const Vec3 point(4, 0, 3);
  const Vec3 linearBefore = LinearMomentum(), angularBefore = AngularMomentum();
  const Vec3 arm = point - *body->GetCenterOfMass();

  body->ApplyImpulse(impulse, point);

  EXPECT_TRUE(VecNear(LinearMomentum() - linearBefore, impulse, Tolerance(impulse)));
  const Vec3 moment = Cross(arm, impulse);
  EXPECT_TRUE(VecNear(AngularMomentum() - angularBefore, moment, Tolerance(moment)));
}

TEST_F(MovingBoxTest, AnImpulseThroughTheCentreOfMassDoesNotTurnTheBody) {
  const Vec3 omega = *body->GetAngularVelocity();
  body->ApplyImpulse({5, 5, 5}, *body->GetCenterOfMass());
  EXPECT_TRUE(VecNear(*body->GetAngularVelocity(), omega, 1e-6f));
}

TEST_F(MovingBoxTest, TheAngularImpulseScaleScalesOnlyTheTurningPartOfAPointImpulse) {
  const Vec3 impulse(0, 0, 4);
  const Vec3 point(3, 2, 2);
  const Vec3 moment = Cross(point - *body->GetCenterOfMass(), impulse);
  const Vec3 angularBefore = AngularMomentum(), linearBefore = LinearMomentum();
  body->ApplyImpulse(impulse, point, 0.25f);
  EXPECT_TRUE(VecNear(LinearMomentum() - linearBefore, impulse, Tolerance(impulse)));
  EXPECT_TRUE(VecNear(AngularMomentum() - angularBefore, moment * 0.25f, Tolerance(moment)));
}

TEST_F(MovingBoxTest, LinearAndAngularImpulsesChangeOnlyTheirOwnMomentum) {
  const Vec3 linearBefore = LinearMomentum(), angularBefore = AngularMomentum();
  body->ApplyLinearImpulse({0, 10, 0});
  EXPECT_TRUE(VecNear(LinearMomentum() - linearBefore, {0, 10, 0}, Tolerance({0, 10, 0})));
  EXPECT_TRUE(VecNear(AngularMomentum(), angularBefore, 1e-5f));

  const Vec3 linearMid = LinearMomentum();
  body->ApplyAngularImpulse({1, -2, 3});
  EXPECT_TRUE(VecNear(AngularMomentum() - angularBefore, {1, -2, 3}, Tolerance({1, -2, 3})));
  EXPECT_TRUE(VecNear(LinearMomentum(), linearMid, 1e-5f));
}

TEST_F(MovingBoxTest, BodiesThatDoNotTakeImpulsesIgnoreAllThree) {
  struct Case {
    const char* name;
    void (*prepare)(DynamicObject&);
  };
  const Case cases[] = {
      {"not in the moving list", [](DynamicObject& b) { b.flags &= ~kBodyInMovingList; }},
      {"movement disabled", [](DynamicObject& b) { b.flags |= kBodyMovementDisabled; }},
      {"infinite mass", [](DynamicObject& b) { b.SetInfiniteMass(true); }},
  };
  for (const Case& c : cases) {
    const uint32_t flags = body->flags;
    c.prepare(*body);
    const Vec3 linear = *body->GetLinearVelocity(), angular = *body->GetAngularVelocity();
    body->ApplyImpulse({1, 2, 3}, {10, 0, 0});
    body->ApplyLinearImpulse({1, 2, 3});
    body->ApplyAngularImpulse({1, 2, 3});
    EXPECT_EQ(*body->GetLinearVelocity(), linear) << c.name;
    EXPECT_EQ(*body->GetAngularVelocity(), angular) << c.name;
    body->flags = flags;
  }
}

TEST_F(MovingBoxTest, AForceAtAPointChangesTheMomentaByItsImpulseOverTheStep) {
  const Vec3 force(0, 20, 0), point(5, -1, 2);
  const float dt = 0.05f;
  const Vec3 moment = Cross(point - *body->GetCenterOfMass(), force);
  body->AccumulateForceAndTorque(force, point);
  body->AccumulateLinearForce({2, 0, 0});
  EXPECT_TRUE(VecNear(body->force, {2, 20, 0}, 1e-6f));
  EXPECT_TRUE(VecNear(body->torque, moment, 1e-5f));

  const Vec3 linearBefore = LinearMomentum(), angularBefore = AngularMomentum();
  body->ApplyForceAndTorqueToVelocities(dt);
  EXPECT_TRUE(VecNear(LinearMomentum() - linearBefore, Vec3(2, 20, 0) * dt, 1e-4f));
  EXPECT_TRUE(VecNear(AngularMomentum() - angularBefore, moment * dt, Tolerance(moment)));
  // the accumulators are kept until cleared
  EXPECT_TRUE(VecNear(body->force, {2, 20, 0}, 1e-6f));
  body->ClearForceAndTorque();
  EXPECT_EQ(body->force, Vec3());
  EXPECT_EQ(body->torque, Vec3());
}

TEST_F(MovingBoxTest, ForcesDoNothingToABodyOutsideTheMovingList) {
  body->movingNode = nullptr;
  const Vec3 linear = *body->GetLinearVelocity();
  body->AccumulateLinearForce({0, 100, 0});
  body->ApplyForceAndTorqueToVelocities(0.1f);
  EXPECT_EQ(*body->GetLinearVelocity(), linear);
}

// Solid spheres from 0.1 mm to 10 km across at the default density: I = 2/5 m r^2 runs from
// about 1e-19 to 1e21, and an impulse J at the equator turns the body at |r x J| / I.
TEST(DynamicObjectImpulseSizeTest, BodiesOfEverySizeTurnFinitelyUnderAnImpulse) {
  for (float radius : {1e-4f, 1e-3f, 1.5e-3f, 1e-2f, 1.0f, 1e2f, 1e3f, 1e4f}) {
    SCOPED_TRACE(radius);
    BodyHandle body;
    body->InitialiseAsASphere({0, 0, 0}, radius);
    body->SetFrame({FromAxisAngle(GetNormalised({1, 2, -1}), 0.8f), {0, 0, 0}});
    MovingListNode node;
    MarkMoving(*body, node);
    const float inertia = 0.4f * body->GetMass() * radius * radius;
    for (const Mat33* inverse : {body->GetInverseInertia(), body->GetWorldSpaceInverseInertia()})
      EXPECT_TRUE(MatNear(*inverse * inertia, Mat33::Identity(), 1e-4f)) << *inverse;

    // an impulse that would give the centre 1 m/s, at the top of the sphere
    body->ApplyImpulse({body->GetMass(), 0, 0}, {0, radius, 0});
    const Vec3 spin = *body->GetAngularVelocity();
    EXPECT_TRUE(std::isfinite(spin.x) && std::isfinite(spin.y) && std::isfinite(spin.z)) << spin;
    EXPECT_NEAR(spin.z, -2.5f / radius, 1e-4f * 2.5f / radius);  // r m / (2/5 m r^2)
    EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), {1, 0, 0}, 1e-5f));
  }
}

TEST(DynamicObjectForceTest, AccumulatedGravityIsTheBodysWeight) {
  GravityContext world({0, -10, 0});
  BodyHandle body;
  body->InitialiseAsASphere({0, 0, 0}, 1.0f);
  body->SetGravityMult(0.5f);
  body->AccumulateGravity();  // no world: nothing
  EXPECT_EQ(body->force, Vec3());
  world.Attach(*body);
  body->AccumulateGravity();
  EXPECT_TRUE(VecNear(body->force, {0, -5.0f * body->GetMass(), 0}, 1e-3f));

  // applied over a step, the weight gives the same velocity change as the integrator's
  // own gravity
  MovingListNode node;
  MarkMoving(*body, node);
  body->ApplyForceAndTorqueToVelocities(0.1f);
  EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), {0, -0.5f, 0}, 1e-6f));
}

}  // namespace
}  // namespace ZO
