// A breakable joint breaks once a row of it needed more impulse in an update than its break force,
// and not before: a ball hanging still from a socket needs m g dt per update from the row that
// holds it up. A broken joint stays with its bodies and does nothing until it is mended or set
// up again.
#include "JointHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sim {
namespace {

class JointBreakingTest : public JointHost {
 protected:
  // A ball of radius 0.2 hanging still 1 m below a socket at the origin, breakable.
  void HangBall(ZoDynamicObject* from = nullptr, ZoVec3 pivot = V(0, 0, 0)) {
    ball = AddSphere(Add(pivot, V(0, -1, 0)), 0.2f);
    joint = ZoDynamicObject_AddJoint(ball, from);
    const ZoVec3 up = V(0, 1, 0);
    ZoPhysicsJoint_InitialiseBallAndSocket(joint, &pivot, &up, kFreeAngle);
    ZoPhysicsJoint_SetBreakable(joint, 1);
  }
  float WeightImpulse() const { return ZoDynamicObject_GetMass(ball) * kGravity * kStep; }
  // How many of the ball's stored rows belong to a joint.
  int JointRows() {
    int rows = 0;
    for (ZoCollision* c = ZoDynamicObject_InitializeCollisionIterator(ball); c != nullptr; c = ZoDynamicObject_GetNextCollision()) {
      if (ZoCollision_GetJoint(c) != nullptr) ++rows;
    }
    return rows;
  }

  ZoDynamicObject* ball = nullptr;
  ZoPhysicsJoint* joint = nullptr;
};

TEST_F(JointBreakingTest, AJointBreaksWhenItsLoadFirstNeedsMoreThanItsBreakForce) {
  HangBall();
  ZoPhysicsJoint_SetBreakForce(joint, 1.5f * WeightImpulse());
  // The ball's weight grows by 5 % an update from 1.0; the joint must hold up to 1.5 times it.
  float load = 1.0f;
  while (!ZoPhysicsJoint_IsBroken(joint) && load < 3.0f) {
    ZoDynamicObject_SetGravityMult(ball, load);
    Step();
    load += 0.05f;
  }
  const float brokeAt = load - 0.05f;
  EXPECT_TRUE(ZoPhysicsJoint_IsBroken(joint));
  // The row's impulse is the weight's within the few per cent the rows' position bias adds.
  EXPECT_GT(brokeAt, 1.4f) << "broken well below its break force";
  EXPECT_LT(brokeAt, 1.6f) << "held well beyond its break force";
}

TEST_F(JointBreakingTest, ABrokenJointLetsItsBodyFallStaysWithItAndRevivesWhenMendedOrSetUpAgain) {
  HangBall();
  ZoPhysicsJoint_SetBreakForce(joint, 0.5f * WeightImpulse());
  Step();
  ASSERT_TRUE(ZoPhysicsJoint_IsBroken(joint));
  EXPECT_EQ(ZoPhysicsJoint_GetObjectA(joint), ball) << "a broken joint stays with its body";
  // From the next update on it builds no rows: the ball falls freely, gaining g dt each update.
  Step();
  EXPECT_EQ(JointRows(), 0);
  const float before = ZoDynamicObject_GetLinearVelocity(ball)->y;
  Step(10);
  EXPECT_NEAR(ZoDynamicObject_GetLinearVelocity(ball)->y - before, -10 * kGravity * kStep, 1e-3f);

  // Mended, it catches the ball again; set up again, likewise.
  for (bool mend : {true, false}) {
    SCOPED_TRACE(mend ? "mended" : "set up again");
    ZoPhysicsJoint_SetBreakable(joint, 0);
    if (mend) {
      ZoPhysicsJoint_SetBroken(joint, 0);
    } else {
      ZoPhysicsJoint_SetBroken(joint, 1);
      const ZoVec3 pivot = V(0, 0, 0);
      const ZoVec3 up = V(0, 1, 0);
      ZoPhysicsJoint_InitialiseBallAndSocket(joint, &pivot, &up, kFreeAngle);
    }
    EXPECT_FALSE(ZoPhysicsJoint_IsBroken(joint));
    Step(5);
    EXPECT_GT(JointRows(), 0);
    Step(115);
    EXPECT_LT(Gap(joint), 0.05f) << "pulled back to its anchor";
    // Knocked away and broken again for the next round; a joint set up again acts once its
    // bodies move, so the ball, at rest by now, is woken.
    const ZoVec3 away = V(0, -3, 0);
    ZoDynamicObject_SetPosition(ball, &away);
    ZoDynamicObject_SetToMoving(ball, 0);
    ZoPhysicsJoint_SetBroken(joint, 1);
    Step();
  }
}

// The rows of a joint whose A the joint marks solid are stored with A and B swapped (the side that
// takes no impulse is always B); they still name their joint, for the host and for breaking.
TEST_F(JointBreakingTest, AJointWhoseFirstBodyIsSolidStillBreaksAndIsNamedByItsRows) {
  ZoDynamicObject* beam = AddBox(V(0, 0.5f, 0), V(0.5f, 0.2f, 0.2f));
  ZoDynamicObject_SetGravityMult(beam, 0.0f);
  ZoDynamicObject_SetRestTimeMultiplier(beam, 0.0f);
  ball = AddSphere(V(0, -1, 0), 0.2f);
  joint = ZoDynamicObject_AddJoint(beam, ball);
  const ZoVec3 pivot = V(0, 0, 0);
  const ZoVec3 down = V(0, -1, 0);
  ZoPhysicsJoint_InitialiseBallAndSocket(joint, &pivot, &down, kFreeAngle);
  ZoPhysicsJoint_SetObjectASolid(joint, 1);
  ZoPhysicsJoint_SetBreakable(joint, 1);
  ZoPhysicsJoint_SetBreakForce(joint, 2.0f * WeightImpulse());
  static ZoPhysicsJoint* named;
  named = nullptr;
  ZoPhysics_SetPostProcessCollisionCallBack(physics, [](ZoCollision* c) {
    if (ZoCollision_GetJoint(c) != nullptr) named = ZoCollision_GetJoint(c);
  });
  Step(30);
  EXPECT_EQ(named, joint);
  EXPECT_FALSE(ZoPhysicsJoint_IsBroken(joint));
  EXPECT_NEAR(ZoDynamicObject_GetPosition(beam)->y, 0.5f, 1e-4f) << "the solid beam is not pulled down";
  EXPECT_LT(Gap(joint), 0.02f) << "the ball hangs from it";
  ZoDynamicObject_SetGravityMult(ball, 3.0f);
  Step(2);
  EXPECT_TRUE(ZoPhysicsJoint_IsBroken(joint));
}

}  // namespace
}  // namespace sim
