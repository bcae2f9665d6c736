// The rows of the ball and socket: the anchors held together, and, unless its cone is the
// largest float, A's centre direction kept within the cone about B's.
#include "joints/ConeRows.h"
#include "joints/JointRowBuilder.h"

namespace ZO {

void BuildBallAndSocketRows(JointRowBuilder& builder) {
  const PhysicsJoint& joint = builder.joint;
  const Vec3 pointB = TransformPoint(joint.posOnB, builder.b.frame);
  builder.ChainPointRows(pointB);
  if (joint.maxAngle != kJointFreeAngle) {
    // The two directions were set up pointing against each other.
    const Vec3 directionA = Rotate(joint.dirOnA, builder.a.frame.rotation);
    const Vec3 directionB = Rotate(joint.dirOnB, builder.b.frame.rotation);
    BuildConeRows(builder, directionA, directionB, (builder.pointA + pointB) * 0.5f, joint.maxAngle, kJointRowKindSoft);
  }
  builder.Finish(kJointRowKindPoint);
}

}  // namespace ZO
