// The rows of the vector constraint: a direction of A kept within a cone about a direction of B
// (of the world without B) by rows that only turn the bodies. There are no anchors.
#include "joints/ConeRows.h"
#include "joints/JointRowBuilder.h"

namespace ZO {

void BuildVectorConstraintRows(JointRowBuilder& builder) {
  const PhysicsJoint& joint = builder.joint;
  if (joint.maxAngle == kJointFreeAngle) return;
  const Vec3 directionA = Rotate(joint.dirOnA, builder.a.frame.rotation);
  const Vec3 directionB = Rotate(joint.dirOnB, builder.b.frame.rotation);
  // The two directions were set up alike (not against each other, as a socket's are): the cone
  // is about directionB itself.
  const uint32_t kind = joint.maxAngle == 0.0f ? kJointRowKindRotationLocked : kJointRowKindRotationLimit;
  BuildConeRows(builder, directionA, -directionB, builder.pointA, joint.maxAngle, kind);
}

}  // namespace ZO
