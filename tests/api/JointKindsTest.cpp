// Each kind of joint holds what it names, in a world with gravity: a hinge turns its body about
// its axis only and within its limits, a slider keeps its point on its track and between its
// ends, the sockets keep their bend within their limits, and the rotation and vector constraints
// keep an orientation and a direction whatever the body's travel.
#include "JointHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace sim {
namespace {

// Allowances for what the rows let through while they work: an anchor may drift by a few
// hundredths of a body's size before the rows (and, beyond 0.15 R, position correction) pull
// it back, and a limit row pushes back only once its limit is passed, by up to what the body
// turns in a step: at the 6 rad/s these tests reach, 0.1 rad.
constexpr float kAnchorDrift = 0.03f;  // metres, for bodies of about 1 m
constexpr float kLimitOverrun = 0.1f;  // radians

class JointKindsTest : public JointHost {
 protected:
  // A door of 1 x 2 x 0.1 m, its hinge edge along the world's y axis at x = 0.
  ZoDynamicObject* AddDoor() { return AddBox(V(0.5f, 1.0f, 0.0f), V(0.5f, 1.0f, 0.05f)); }
  ZoPhysicsJoint* HingeDoor(ZoDynamicObject* door, float low, float high) {
    ZoPhysicsJoint* hinge = ZoDynamicObject_AddJoint(door, nullptr);
    const ZoVec3 point = V(0, 1, 0);
    const ZoVec3 axis = V(0, 1, 0);
    ZoPhysicsJoint_InitialiseHinge(hinge, &point, &axis, low, high);
    return hinge;
  }
  // The door's turn about its hinge, from its starting pose (its x axis in the x-z plane).
  static float DoorAngle(ZoDynamicObject* door) {
    const ZoVec3 across = Axis(door, 0);
    return std::atan2(-across.z, across.x);
  }
};

TEST_F(JointKindsTest, AHingedDoorTurnsAboutItsAxisOnlyUnderAPushOffItsAxis) {
  ZoDynamicObject* door = AddDoor();
  ZoPhysicsJoint* hinge = HingeDoor(door, -kFreeAngle, kFreeAngle);
  // A shove at the far top corner, partly along the hinge axis and partly towards it.
  const ZoVec3 push = V(-2.0f, 3.0f, -6.0f);
  const ZoVec3 corner = V(1.0f, 2.0f, 0.0f);
  ZoDynamicObject_ApplyImpulse(door, &push, &corner);
  float turned = 0.0f;
  for (int step = 0; step < 180; ++step) {
    Step();
    // The hinge edge stays on the axis and the door's own axis along it.
    for (float height : {-1.0f, 1.0f}) {
      const ZoVec3 edge = ToWorld(V(-0.5f, height, 0), *ZoDynamicObject_GetFrame(door));
      EXPECT_LT(std::hypot(edge.x, edge.z), kAnchorDrift) << "step " << step;
      EXPECT_NEAR(edge.y, 1.0f + height, kAnchorDrift) << "step " << step;
    }
    EXPECT_LT(AngleBetween(Axis(door, 1), V(0, 1, 0)), kLimitOverrun) << "step " << step;
    turned = std::fmax(turned, std::fabs(DoorAngle(door)));
  }
  EXPECT_GT(turned, 1.0f) << "the push should swing the door";
  EXPECT_LT(Gap(hinge), kAnchorDrift);
}

TEST_F(JointKindsTest, AHingeHoldsItsLimitsAgainstAHardPush) {
  for (float direction : {1.0f, -1.0f}) {
    SCOPED_TRACE(direction);
    Restart();
    ZoDynamicObject* door = AddDoor();
    HingeDoor(door, -0.4f, 0.7f);
    const ZoVec3 push = V(0.0f, 0.0f, -8.0f * direction);
    const ZoVec3 corner = V(1.0f, 1.0f, 0.0f);
    ZoDynamicObject_ApplyImpulse(door, &push, &corner);
    float widest = 0.0f;
    for (int step = 0; step < 120; ++step) {
      Step();
      widest = direction > 0 ? std::fmax(widest, DoorAngle(door)) : std::fmin(widest, DoorAngle(door));
    }
    // The door's angle here is the hinge's with its sign: A turning about +y raises it.
    const float limit = direction > 0 ? 0.7f : -0.4f;
    EXPECT_NEAR(widest, limit, kLimitOverrun) << "it reaches its stop and goes no further";
  }
}

TEST_F(JointKindsTest, ASliderKeepsItsPointOnItsTrackAndStopsAtItsEnds) {
  // A box whose centre slides on a 2 m track along x fixed in the world, pushed along and across.
  ZoDynamicObject* carriage = AddBox(V(0, 2, 0), V(0.3f, 0.3f, 0.3f));
  ZoPhysicsJoint* slider = ZoDynamicObject_AddJoint(carriage, nullptr);
  const ZoVec3 point = V(0, 2, 0);
  const ZoVec3 end0 = V(-1, 2, 0);
  const ZoVec3 end1 = V(1, 2, 0);
  ZoPhysicsJoint_InitialiseSlider(slider, &point, &end0, &end1);
  for (float speed : {4.0f, -4.0f}) {
    const ZoVec3 shove = V(speed, 1.0f, -1.5f);
    ZoDynamicObject_SetLinearVelocity(carriage, &shove);
    float farthest = 0.0f;
    for (int step = 0; step < 90; ++step) {
      Step();
      const ZoVec3 at = AnchorA(slider);
      EXPECT_LT(std::hypot(at.y - 2.0f, at.z), kAnchorDrift) << "off the track at step " << step;
      farthest = std::fmax(farthest, std::fabs(at.x));
    }
    EXPECT_NEAR(farthest, 1.0f, kAnchorDrift) << "it reaches the end and stops there";
    EXPECT_NEAR(std::fabs(AnchorA(slider).x), 1.0f, kAnchorDrift) << "and stays there";
  }
}

// A long box hung by a socket at its top end and kicked round: its bend from straight down stays
// within the socket's limit.
struct SocketCase {
  const char* name;
  std::function<void(ZoPhysicsJoint*, const ZoVec3& point)> setUp;
  // The most the bend may reach: the limit as the kind measures it.
  float limit;
  // How the bend is measured from the body's axis 1 (which points along the box, upwards).
  std::function<float(ZoDynamicObject*)> bend;
};

TEST_F(JointKindsTest, EachSocketHoldsItsBendWithinItsLimit) {
  const ZoMat33 axes = Identity();
  const auto tilt = [](ZoDynamicObject* body) { return AngleBetween(Axis(body, 1), V(0, 1, 0)); };
  // The pyramid's edges lean 0.4 about x and 0.6 about z; its faces lie between them, so the
  // lean stays within the larger.
  const SocketCase cases[] = {
      {"ball and socket with a cone",
       [](ZoPhysicsJoint* j, const ZoVec3& p) {
         const ZoVec3 up = V(0, 1, 0);
         ZoPhysicsJoint_InitialiseBallAndSocket(j, &p, &up, 0.5f);
       },
       0.5f, tilt},
      {"limited socket",
       [axes](ZoPhysicsJoint* j, const ZoVec3& p) { ZoPhysicsJoint_InitialiseLimitedBallAndSocket(j, &p, &axes, 3.0f, 0.5f); },
       0.5f, tilt},
      {"square socket",
       [axes](ZoPhysicsJoint* j, const ZoVec3& p) { ZoPhysicsJoint_InitialiseSquareSocket(j, &p, &axes, -0.4f, 0.4f, -1, 1, -0.6f, 0.6f); },
       0.6f, tilt},
  };
  for (const SocketCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ZoDynamicObject* rod = AddBox(V(0, 1, 0), V(0.1f, 0.5f, 0.1f));
    ZoPhysicsJoint* socket = ZoDynamicObject_AddJoint(rod, nullptr);
    c.setUp(socket, V(0, 1.5f, 0));
    const ZoVec3 kick = V(3.0f, 0.0f, 2.0f);
    ZoDynamicObject_SetLinearVelocity(rod, &kick);
    float widest = 0.0f;
    for (int step = 0; step < 240; ++step) {
      Step();
      widest = std::fmax(widest, c.bend(rod));
      EXPECT_LT(Gap(socket), kAnchorDrift);
    }
    EXPECT_GT(widest, 0.8f * c.limit) << "the kick should bend it to its limit";
    EXPECT_LT(widest, c.limit + kLimitOverrun);
  }
}

TEST_F(JointKindsTest, ALimitedSocketHoldsItsTwistWithinItsRange) {
  // Twist range [0, 2.0]: a quarter turn (π/2) without twist, so up to 0.43 one way.
  ZoDynamicObject* rod = AddBox(V(0, 1, 0), V(0.1f, 0.5f, 0.1f));
  ZoPhysicsJoint* socket = ZoDynamicObject_AddJoint(rod, nullptr);
  const ZoVec3 point = V(0, 1.5f, 0);
  const ZoMat33 axes = Identity();
  ZoPhysicsJoint_InitialiseLimitedBallAndSocket(socket, &point, &axes, 2.0f, 0.3f);
  const ZoVec3 spin = V(0, 6.0f, 0);  // about the rod: twist only
  ZoDynamicObject_SetAngularVelocity(rod, &spin);
  float widest = 0.0f;
  for (int step = 0; step < 120; ++step) {
    Step();
    const ZoVec3 across = Axis(rod, 0);
    widest = std::fmax(widest, std::atan2(-across.z, across.x));
  }
  EXPECT_NEAR(widest, 2.0f - 0.5f * 3.14159265f, kLimitOverrun);
}

TEST_F(JointKindsTest, ARotationConstraintHoldsItsOrientationWhateverTheBodysTravel) {
  // Locked about x and z, free within ±0.5 about y, to the world: thrown across the world and
  // spun, the body keeps its axis 1 up and turns about it no further than 0.5. It starts far
  // from the world's origin, which is no point of the constraint.
  ZoDynamicObject* body = AddBox(V(40, 5, -30), V(0.4f, 0.2f, 0.6f));
  const ZoMat33 axes = Identity();
  const float low[3] = {0, -0.5f, 0};
  const float high[3] = {0, 0.5f, 0};
  ZoDynamicObject_AddRotationConstraint(body, nullptr, &axes, low, high);
  const ZoVec3 throwing = V(6.0f, 4.0f, -3.0f);
  const ZoVec3 spin = V(3.0f, 4.0f, -2.0f);
  ZoDynamicObject_SetLinearVelocity(body, &throwing);
  ZoDynamicObject_SetAngularVelocity(body, &spin);
  const ZoVec3 launched = *ZoDynamicObject_GetPosition(body);
  float widestTurn = 0.0f;
  for (int step = 0; step < 60; ++step) {
    Step();
    EXPECT_LT(AngleBetween(Axis(body, 1), V(0, 1, 0)), kLimitOverrun) << "step " << step;
    const ZoVec3 across = Axis(body, 0);
    widestTurn = std::fmax(widestTurn, std::fabs(std::atan2(-across.z, across.x)));
  }
  EXPECT_LT(widestTurn, 0.5f + kLimitOverrun);
  EXPECT_GT(widestTurn, 0.4f) << "the spin should turn it to its limit";
  // Nothing holds its position: it flies as a thrown body does, x = v t.
  EXPECT_NEAR(ZoDynamicObject_GetPosition(body)->x - launched.x, 6.0f, 0.1f);
}

TEST_F(JointKindsTest, AVectorConstraintHoldsItsDirectionAndLetsTheBodyTurnAboutIt) {
  for (float cone : {0.0f, 0.3f}) {
    SCOPED_TRACE(cone);
    Restart();
    ZoDynamicObject* body = AddBox(V(0, 5, 0), V(0.2f, 0.6f, 0.3f));
    const ZoVec3 up = V(0, 1, 0);
    ZoDynamicObject_AddVectorConstraint(body, nullptr, &up, &up, cone);
    // Thrown sideways, tipped and spun about its own axis.
    const ZoVec3 throwing = V(5.0f, 3.0f, 2.0f);
    const ZoVec3 spin = V(2.0f, 5.0f, 1.5f);
    ZoDynamicObject_SetLinearVelocity(body, &throwing);
    ZoDynamicObject_SetAngularVelocity(body, &spin);
    float widestLean = 0.0f;
    float turnedAbout = 0.0f;
    const ZoVec3 startAcross = Axis(body, 0);
    for (int step = 0; step < 60; ++step) {
      Step();
      widestLean = std::fmax(widestLean, AngleBetween(Axis(body, 1), up));
      turnedAbout = std::fmax(turnedAbout, AngleBetween(Axis(body, 0), startAcross));
    }
    EXPECT_LT(widestLean, cone + kLimitOverrun);
    EXPECT_GT(turnedAbout, 1.0f) << "turning about the held direction is free";
  }
}

}  // namespace
}  // namespace sim
