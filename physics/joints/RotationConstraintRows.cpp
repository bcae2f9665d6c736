// The rows of the rotation constraint: the relative orientation alone, each angle held within
// its range or held fixed by rows that only turn the bodies. There are no anchors.
#include "joints/JointFrames.h"
#include "joints/JointRowBuilder.h"

namespace ZO {

void BuildRotationConstraintRows(JointRowBuilder& builder) {
  PhysicsJoint& joint = builder.joint;
  // The rows turn each body about its centre of mass, so they sit a lever from a point of the
  // bodies: B's origin, or A's for a constraint to the world (whose origin may lie anywhere,
  // and would turn the lever into a different axis).
  const Vec3 jointPoint = builder.hasB ? TransformPoint(joint.posOnB, builder.b.frame) : builder.pointA;
  const JointFrames frames = MeasureJointFrames(builder);
  const JointAngles angles = ContinueAngles(EulerAnglesOf(frames.relative), joint.previousAngles);
  BuildAngleRows(builder, frames, angles, kJointRowKindRotationLimit, jointPoint);
  builder.Finish(kJointRowKindRotationLocked);
}

}  // namespace ZO
