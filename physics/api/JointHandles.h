// The joint handle: the host's ZoPhysicsJoint pointer is the engine's PhysicsJoint. Angle limits
// cross as three floats that need only a float's alignment.
#pragma once

#include "api/ApiSupport.h"
#include "api/ZoPhysics.h"
#include "joints/PhysicsJoint.h"

#include <cstring>

namespace ZO {

inline PhysicsJoint* ToJoint(ZoPhysicsJoint* joint) { return reinterpret_cast<PhysicsJoint*>(joint); }
inline ZoPhysicsJoint* ToHost(PhysicsJoint* joint) { return reinterpret_cast<ZoPhysicsJoint*>(joint); }

inline JointAngles LoadAngles(const float* angles) {
  JointAngles copy;
  std::memcpy(copy.value, angles, sizeof copy.value);
  return copy;
}

}  // namespace ZO
