// A joint's rows in the world: they reach the host's callbacks as joint rows naming their joint,
// the host may refuse them, a joint that is not set up or whose second body is not in the world
// makes none, a body the joint marks solid is left alone, and two bodies whose joint turns
// collision off never touch.
#include "JointHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sim {
namespace {

// What the callbacks saw in the last updates.
struct Seen {
  int jointRows = 0;
  int contactsBetween = 0;  // contacts (not rows) between the two bodies watched
  ZoPhysicsJoint* joint = nullptr;
  ZoDynamicObject* first = nullptr;
  ZoDynamicObject* second = nullptr;
  bool refuseRows = false;
};
Seen seen;

void Watch(ZoCollision* c) {
  if (ZoCollision_GetJoint(c) != nullptr) {
    ++seen.jointRows;
    seen.joint = ZoCollision_GetJoint(c);
    return;
  }
  ZoDynamicObject* a = ZoCollision_GetObjectA(c);
  ZoDynamicObject* b = ZoCollision_GetObjectB(c);
  if ((a == seen.first && b == seen.second) || (a == seen.second && b == seen.first)) ++seen.contactsBetween;
}

unsigned char WatchBeforeStoring(ZoCollision* c) {
  Watch(c);
  return seen.refuseRows && ZoCollision_GetJoint(c) != nullptr ? 0 : 1;
}

class JointCallbackTest : public JointHost {
 protected:
  void SetUp() override {
    JointHost::SetUp();
    seen = Seen();
    ZoPhysics_SetPreProcessCollisionCallBack(physics, WatchBeforeStoring);
  }
  // A ball 1 m below the origin with a joint to other (null: the world), not yet set up.
  ZoDynamicObject* HangBall(ZoDynamicObject* other = nullptr) {
    ball = AddSphere(V(0, -1, 0), 0.2f);
    joint = ZoDynamicObject_AddJoint(ball, other);
    return ball;
  }
  // The joint as a socket at the origin.
  void SetUpSocket() {
    const ZoVec3 pivot = V(0, 0, 0);
    const ZoVec3 up = V(0, 1, 0);
    ZoPhysicsJoint_InitialiseBallAndSocket(joint, &pivot, &up, kFreeAngle);
  }
  // How far the ball fell in the updates run since `from`.
  float Fallen(float from) const { return from - ZoDynamicObject_GetPosition(ball)->y; }

  ZoDynamicObject* ball = nullptr;
  ZoPhysicsJoint* joint = nullptr;
};

TEST_F(JointCallbackTest, TheRowsReachTheHostNamingTheirJointAndHoldTheBall) {
  HangBall();
  SetUpSocket();
  Step(30);
  EXPECT_GT(seen.jointRows, 0);
  EXPECT_EQ(seen.joint, joint);
  EXPECT_LT(Fallen(-1.0f), 0.01f);
}

// Each of these leaves the ball falling freely as if it had no joint: half g t² in half a second.
TEST_F(JointCallbackTest, AJointThatIsNotSetUpRefusedOrTiedOutsideTheWorldHoldsNothing) {
  enum Case { kNeverSetUp, kRefusedByTheHost, kSecondBodyNotInTheWorld, kJoinedToItself };
  for (Case c : {kNeverSetUp, kRefusedByTheHost, kSecondBodyNotInTheWorld, kJoinedToItself}) {
    SCOPED_TRACE(c);
    Restart();
    seen = Seen();
    ZoPhysics_SetPreProcessCollisionCallBack(physics, WatchBeforeStoring);
    ZoDynamicObject* outside = nullptr;
    if (c == kSecondBodyNotInTheWorld) {
      outside = ZoDynamicObject_CreateNew();
      const ZoAABB box = {V(0, 0, 0), V(0.5f, 0.5f, 0.5f)};
      ZoDynamicObject_InitialiseAsABox(outside, &box);
    }
    if (c == kJoinedToItself) {
      ball = AddSphere(V(0, -1, 0), 0.2f);
      joint = ZoDynamicObject_AddJoint(ball, ball);
    } else {
      HangBall(outside);
    }
    if (c != kNeverSetUp) SetUpSocket();
    EXPECT_EQ(ZoPhysicsJoint_IsBroken(joint), c == kNeverSetUp ? 1 : 0);
    seen.refuseRows = c == kRefusedByTheHost;
    Step(30);
    EXPECT_NEAR(Fallen(-1.0f), 0.5f * kGravity * 0.25f, 0.1f);
    EXPECT_EQ(seen.jointRows > 0, c == kRefusedByTheHost) << "only the refused rows were offered";
    if (outside != nullptr) {
      ZoDynamicObject_RemoveAllJoints(ball);
      ZoDynamicObject_Release(outside);
    }
  }
}

TEST_F(JointCallbackTest, ABodyTheJointMarksSolidIsLeftAlone) {
  for (bool solidA : {true, false}) {
    SCOPED_TRACE(solidA ? "A solid" : "B solid");
    Restart();
    const ZoVec3 none = V(0, 0, 0);
    ZoPhysics_SetGravity(physics, &none);
    ZoDynamicObject* a = AddBox(V(0, 0, 0), V(0.3f, 0.3f, 0.3f));
    ZoDynamicObject* b = AddBox(V(1, 0, 0), V(0.3f, 0.3f, 0.3f));
    ZoPhysicsJoint* link = ZoDynamicObject_AddJoint(a, b);
    const ZoVec3 middle = V(0.5f, 0, 0);
    const ZoVec3 along = V(1, 0, 0);
    ZoPhysicsJoint_InitialiseBallAndSocket(link, &middle, &along, kFreeAngle);
    if (solidA) {
      ZoPhysicsJoint_SetObjectASolid(link, 1);
    } else {
      ZoPhysicsJoint_SetObjectBSolid(link, 1);
    }
    ZoDynamicObject* solid = solidA ? a : b;
    ZoDynamicObject* pulled = solidA ? b : a;
    const ZoVec3 away = V(solidA ? 2.0f : -2.0f, 1.0f, 0);
    ZoDynamicObject_SetLinearVelocity(pulled, &away);
    const ZoVec3 start = *ZoDynamicObject_GetPosition(solid);
    Step(30);
    EXPECT_LT(Length(Sub(*ZoDynamicObject_GetPosition(solid), start)), 1e-5f) << "the joint never moves it";
    EXPECT_LT(Gap(link), 0.05f) << "the other swings about it on the joint";
  }
}

// Two small boxes overlapping by half their width, hinged where they overlap, the first pinned to
// the world at its centre; the second spins about the hinge's axis and across it, and the hinge
// stops the spin across it at once. A pair whose motion changed that much in the update's first
// solve is tested again in its second pass, and must still find no contact.
TEST_F(JointCallbackTest, BodiesWhoseJointTurnsCollisionOffNeverTouchEvenWhenTestedAgain) {
  const ZoVec3 none = V(0, 0, 0);
  for (bool collide : {true, false}) {
    SCOPED_TRACE(collide ? "collision on" : "collision off");
    Restart();
    ZoPhysics_SetGravity(physics, &none);
    seen = Seen();
    ZoPhysics_SetPreProcessCollisionCallBack(physics, WatchBeforeStoring);
    seen.first = AddBox(V(0, 0, 0), V(0.05f, 0.05f, 0.05f));
    seen.second = AddBox(V(0.05f, 0, 0), V(0.05f, 0.05f, 0.05f));
    ZoPhysicsJoint* link = ZoDynamicObject_AddJoint(seen.first, seen.second);
    const ZoVec3 point = V(0.025f, 0, 0);
    const ZoVec3 axis = V(0, 1, 0);
    ZoPhysicsJoint_InitialiseHinge(link, &point, &axis, -kFreeAngle, kFreeAngle);
    ZoPhysicsJoint_SetCollisionDisabledBetweenObjects(link, collide ? 0 : 1);
    // The pin places the pair on the first solve's levels, which solve only what touches
    // something that holds still.
    ZoPhysicsJoint* pin = ZoDynamicObject_AddJoint(seen.first, nullptr);
    ZoPhysicsJoint_InitialiseBallAndSocket(pin, &none, &axis, kFreeAngle);
    const ZoVec3 spin = V(60, 10, 0);
    ZoDynamicObject_SetAngularVelocity(seen.second, &spin);
    Step(30);
    if (collide) {
      EXPECT_GT(seen.contactsBetween, 0) << "overlapping bodies do touch unless the joint says no";
    } else {
      EXPECT_EQ(seen.contactsBetween, 0);
      EXPECT_GT(seen.jointRows, 0);
    }
  }
}

}  // namespace
}  // namespace sim
