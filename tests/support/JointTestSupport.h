// What the joint tests share: bodies placed by a frame in no world, the fixed world's stand-in
// (an immovable body at the origin, as the world's own body is), frames turned about an axis,
// and the angles and points a joint's rows are checked against.
#pragma once

#include "bodies/DynamicObject.h"
#include "foundation/Mat33.h"
#include "joints/PhysicsJoint.h"
#include "support/BodyTestSupport.h"

#include <cmath>

namespace ZO {

constexpr float kPi = 3.14159265358979f;

// A box body of the given half extent placed by frame, in no world.
inline BodyHandle PlacedBox(const Frame& frame, const Vec3& halfExtent = Vec3(0.5f, 0.5f, 0.5f)) {
  BodyHandle body;
  body->InitialiseAsABox(AABB{Vec3(), halfExtent});
  body->SetFrame(frame);
  return body;
}

// The world's own body as joints see it: immovable, without a shape, at the origin.
inline BodyHandle WorldBodyStandIn() {
  BodyHandle body;
  body->Initialise2(nullptr);
  return body;
}

inline Frame TurnedFrame(const Vec3& axis, float angle, const Vec3& position = Vec3()) {
  return {FromAxisAngle(GetNormalised(axis), angle), position};
}

inline JointAngles Angles(float a0, float a1, float a2) { return JointAngles(a0, a1, a2); }

// Upper limits that leave every axis free.
inline JointAngles FreeAngles() { return Angles(kJointFreeAngle, kJointFreeAngle, kJointFreeAngle); }

}  // namespace ZO
