// The rows of the Euler constraint (and so of the hinge): the anchors held together, and each
// of the three relative angles held within its range, held fixed, or left free.
#include "joints/JointFrames.h"
#include "joints/JointRowBuilder.h"

namespace ZO {

void BuildEulerConstraintRows(JointRowBuilder& builder) {
  PhysicsJoint& joint = builder.joint;
  // Without B, posOnB is a world point already (the world's own body sits at the origin).
  const Vec3 pointB = TransformPoint(joint.posOnB, builder.b.frame);
  builder.ChainPointRows(pointB);
  const JointFrames frames = MeasureJointFrames(builder);
  const JointAngles angles = ContinueAngles(EulerAnglesOf(frames.relative), joint.previousAngles);
  BuildAngleRows(builder, frames, angles, kJointRowKindSoft, pointB);
  builder.Finish(kJointRowKindPoint);
}

}  // namespace ZO
