// The rows of the limited ball and socket: the anchors held together, the tilt of B's axis 1
// from A's kept within one limit, and the twist about B's axis 1 within a range. The twist is
// the direction of B's axis 2 with the tilt undone, measured from A's axis 0 (a quarter turn,
// π/2, with no twist at all).
#include "joints/JointFrames.h"
#include "joints/JointRowBuilder.h"

#include <cmath>

namespace ZO {

namespace {

// Below this the tilt has no direction of its own: the limit is held about both axes across.
constexpr float kUntiltedAcross = 0.001f;

}  // namespace

void BuildLimitedBallAndSocketRows(JointRowBuilder& builder) {
  const PhysicsJoint& joint = builder.joint;
  builder.ChainPointRows(TransformPoint(joint.posOnB, builder.b.frame));
  const JointFrames frames = MeasureJointFrames(builder);
  const Mat33& q = frames.relative;
  const Mat33& frameB = frames.frameB;
  const JointTilt tilt = TiltOf(q);
  const float depthPerRadian = kJointAngleDepthScale * builder.lever;

  const float maxTilt = joint.maxAngles[0];
  if (maxTilt != kJointFreeAngle) {
    const Vec3 tip = builder.pointA + frameB.row[1] * builder.lever;
    if (tilt.across > kUntiltedAcross) {
      // The way B's axis tip moves as the tilt grows.
      const Vec3 opening = Cross(q.row[1], Vec3(-q.row[1].z, 0.0f, q.row[1].x));
      builder.Alone(kJointRowKindSoft, tip, GetNormalised(Rotate(opening, frames.frameA)),
                    (tilt.angle - maxTilt) * depthPerRadian);
    } else {
      for (const Vec3& normal : {frameB.row[0], -frameB.row[0], frameB.row[2], -frameB.row[2]}) {
        builder.Alone(kJointRowKindSoft, tip, normal, -maxTilt * depthPerRadian);
      }
    }
  }

  const Vec3 twisted = UntiltedAxis2(q, tilt, kUntiltedAcross);
  const float twist = std::atan2(twisted.z, twisted.x);
  const Vec3 tip = builder.pointA + frameB.row[2] * builder.lever;
  if (joint.maxAngles[1] != kJointFreeAngle) {
    builder.Alone(kJointRowKindSoft, tip, frameB.row[0], (joint.maxAngles[1] - twist) * builder.lever);
  }
  if (joint.minAngles[1] != kJointFreeAngle) {
    builder.Alone(kJointRowKindSoft, tip, -frameB.row[0], (twist - joint.minAngles[1]) * builder.lever);
  }
  builder.Finish(kJointRowKindPoint);
}

}  // namespace ZO
