// Static geometry: the immovable body inside the handle, what the handle reports, and the
// kinematic next frame.
#include "bodies/StaticObject.h"
#include "contacts/Collision.h"
#include "shapes/CollisionObjectCombo.h"
#include "support/BodyTestSupport.h"
#include "support/StaticObjectFixture.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

TEST_F(StaticObjectTest, ANewHandleHasNoBodyAndAnswersSafely) {
  EXPECT_EQ(object->GetRefCount(), 1);
  EXPECT_FALSE(object->IsRegistered());
  EXPECT_EQ(object->GetDynamicObject(), nullptr);
  EXPECT_EQ(object->GetCollisionObject(), nullptr);
  EXPECT_EQ(object->GetFrame(), nullptr);
  EXPECT_EQ(object->GetUserData(), 0u);
  Collision record;
  record.Clear();
  EXPECT_FALSE(object->TestLineForCollision({0, 10, 0}, {0, -1, 0}, 20.0f, record));
  object->SetNextFrame(Frame::Identity());  // nothing to move
}

TEST_F(StaticObjectTest, InitialiseBuildsAnImmovableBodyOnTheShape) {
  object->Initialise(shape);
  DynamicObject* body = object->GetDynamicObject();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetCollisionObject(), shape);
  EXPECT_EQ(shape->GetRefCount(), 2);
  EXPECT_EQ(body->GetMass(), 1e9f);
  EXPECT_EQ(*body->GetInertia(), Mat33::Identity());
  EXPECT_TRUE(body->IsInfiniteMass());
  EXPECT_TRUE(body->IsMovementDisabled());
  // an immovable body ignores impulses even if it is simulated
  MovingListNode node;
  MarkMoving(*body, node);
  body->ApplyImpulse({0, 1e12f, 0}, {1, 0, 0});
  EXPECT_EQ(*body->GetLinearVelocity(), Vec3());
  body->movingNode = nullptr;

  // a second Initialise replaces the body by a new one
  const int32_t firstId = body->GetID();
  object->Initialise(shape);
  EXPECT_NE(object->GetDynamicObject()->GetID(), firstId);
  EXPECT_EQ(shape->GetRefCount(), 2);
  object->Finalise();
  EXPECT_EQ(object->GetDynamicObject(), nullptr);
  EXPECT_EQ(shape->GetRefCount(), 1);
}

TEST_F(StaticObjectTest, ItsOwnFrameAsNextFrameKeepsItImmovableAndStill) {
  object->Initialise(shape);
  const Frame placed{FromAxisAngle({0, 1, 0}, 0.25f), {3, 0, -2}};
  object->SetFrame(placed);
  DynamicObject* body = object->GetDynamicObject();
  object->SetNextFrame(placed);
  EXPECT_TRUE(body->IsMovementDisabled());
  EXPECT_FALSE(body->IsInMovingList());
  EXPECT_EQ(*object->GetNextFrame(), placed);
  EXPECT_EQ(*body->GetLinearVelocity(), Vec3());

  // another frame starts a kinematic move: movable (by frames, never by impulses), with
  // velocities to be derived from the frames; outside a world it is not simulated, so its
  // frames stay
  const Frame raised{placed.rotation, placed.position + Vec3(0, 1, 0)};
  object->SetNextFrame(raised);
  EXPECT_FALSE(body->IsMovementDisabled());
  EXPECT_TRUE(body->IsInfiniteMass());
  EXPECT_TRUE(body->IsFindVelocityFromNextFrame());
  EXPECT_EQ(*object->GetNextFrame(), placed);

  // handed its own frame again, it is immovable once more
  object->SetNextFrame(placed);
  EXPECT_TRUE(body->IsMovementDisabled());
}

TEST_F(StaticObjectTest, AMovedStaticBodyCarriesTheVelocityOfItsMotion) {
  // What an update does with a static object given a frame one unit higher: its internal
  // body derives a velocity of 1/dt upwards from the frames and ends at the new frame.
  object->Initialise(shape);
  DynamicObject* body = object->GetDynamicObject();
  GravityContext world({0, -9.81f, 0});
  world.Attach(*body);
  body->SetFindVelocityFromNextFrame(true);
  const Frame raised{Mat33::Identity(), {0, 1, 0}};
  body->SetNextFrame(raised);
  const float dt = 0.02f;
  body->Update(dt);
  EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), {0, 1.0f / dt, 0}, 1e-3f));
  EXPECT_TRUE(VecNear(*body->GetAngularVelocity(), {}, 1e-6f));
  body->ApplyNextFrame();
  EXPECT_EQ(*object->GetFrame(), raised);
  body->context = nullptr;
}

}  // namespace
}  // namespace ZO
