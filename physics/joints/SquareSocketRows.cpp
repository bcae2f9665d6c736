// The rows of the square socket: the anchors held together, B's axis 1 kept inside a four-sided
// pyramid about A's (edges at the first and third angle limits), and the twist about it within
// a range.
#include "joints/JointFrames.h"
#include "joints/JointRowBuilder.h"

#include <cmath>

namespace ZO {

namespace {

// Above this tilt the tilt is undone before the twist is measured; below, it hardly changes it.
constexpr float kUntiltedAcross = 0.01f;

}  // namespace

void BuildSquareSocketRows(JointRowBuilder& builder) {
  const PhysicsJoint& joint = builder.joint;
  builder.ChainPointRows(TransformPoint(joint.posOnB, builder.b.frame));
  const JointFrames frames = MeasureJointFrames(builder);
  const Mat33& q = frames.relative;
  const Mat33& frameB = frames.frameB;
  const JointAngles& low = joint.minAngles;
  const JointAngles& high = joint.maxAngles;

  // The pyramid's edges in A's joint frame, and its faces' normals, pointing inwards. Its rows are
  // built whatever the present tilt: inside the pyramid their depths are negative, and the soft
  // rows only slow how fast a face is approached.
  const Vec3 edges[4] = {{0.0f, std::cos(low[0]), std::sin(low[0])},
                         {0.0f, std::cos(high[0]), std::sin(high[0])},
                         {std::sin(low[2]), std::cos(low[2]), 0.0f},
                         {std::sin(high[2]), std::cos(high[2]), 0.0f}};
  const Vec3 faces[4] = {GetNormalised(Cross(edges[1], edges[3])), GetNormalised(Cross(edges[3], edges[0])),
                         GetNormalised(Cross(edges[0], edges[2])), GetNormalised(Cross(edges[2], edges[1]))};
  const Vec3 axisB = q.row[1];
  const Vec3 tip = builder.pointA + frameB.row[1] * builder.lever;
  for (const Vec3& face : faces) {
    const float beyond = -Dot(axisB, face);
    const Vec3 inwards = Rotate(GetNormalised(Cross(axisB, Cross(face, axisB))), frames.frameA);
    builder.Alone(kJointRowKindSoft, tip, -inwards, beyond * builder.lever);
  }

  // The twist: B's axis 2 with the tilt undone, against A's axis 2 (0 without twist). Nearly
  // untilted, B's axis 2 is taken as it is, so that the twist is held in the rest pose too.
  const Vec3 twisted = UntiltedAxis2(q, TiltOf(q), kUntiltedAcross);
  const float twist = std::atan2(-twisted.x, twisted.z);
  const Vec3 twistTip = builder.pointA + frameB.row[2] * builder.lever;
  if (twist > high[1]) {
    builder.Alone(kJointRowKindSoft, twistTip, -frameB.row[0], (twist - high[1]) * builder.lever);
  } else if (twist < low[1]) {
    builder.Alone(kJointRowKindSoft, twistTip, frameB.row[0], (low[1] - twist) * builder.lever);
  }
  builder.Finish(kJointRowKindPoint);
}

}  // namespace ZO
