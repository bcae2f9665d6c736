#include "joints/JointFrames.h"

#include "joints/JointRowBuilder.h"

#include <cmath>

namespace ZO {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kPi;
// Below this squared length of B's axis 2 across A's plane the first and third angles share one
// axis (the tilt is a quarter turn), and the second is taken as 0.
constexpr float kGimbalLockSquared = 0.0001f;
// At or below this squared length the axis of the first angle is undefined: it gets no rows.
constexpr float kFirstAxisDegenerateSquared = 1e-7f;

// The angle moved by whole turns into [reference - π, reference + π).
float NearTurn(float angle, float reference) {
  return angle - kTwoPi * std::floor((angle - (reference - kPi)) / kTwoPi);
}

float DistanceSquared(const JointAngles& a, const JointAngles& b) {
  float sum = 0.0f;
  for (int axis = 0; axis < 3; ++axis) sum += (a[axis] - b[axis]) * (a[axis] - b[axis]);
  return sum;
}

// Where each angle's rows sit and which way they push: a turn of the angle by one radian moves
// the row position, lever from the joint point along `arm`, by lever along `normal` (the
// direction in which A must move to raise the angle).
struct AngleAxis {
  Vec3 arm;
  Vec3 normal;
  bool defined;
};

AngleAxis AxisOf(int axis, const JointFrames& frames) {
  const Mat33& a = frames.frameA;
  const Mat33& b = frames.frameB;
  switch (axis) {
    case 2:  // the turn about B's axis 2 rises as B turns about it against A
      return {b.row[0], -b.row[1], true};
    case 0: {  // the tilt rises as B turns about A's axis 1 × B's axis 2
      const Vec3 across = Cross(a.row[1], b.row[2]);
      const float lengthSquared = LengthSquared(across);
      if (!(lengthSquared > kFirstAxisDegenerateSquared)) return {Vec3(), Vec3(), false};
      const Vec3 turnAxis = across * (1.0f / std::sqrt(lengthSquared));
      return {b.row[2], Cross(b.row[2], turnAxis), true};
    }
    default:  // the hinge angle rises as A turns about its axis 1 against B
      return {a.row[2], a.row[0], true};
  }
}

}  // namespace

JointFrames MeasureJointFrames(const JointRowBuilder& builder) {
  JointFrames frames;
  frames.frameA = Multiply(builder.joint.orientationA, builder.a.frame.rotation);
  frames.frameB = Multiply(builder.joint.orientationB, builder.b.frame.rotation);
  frames.relative = MultiplyByTranspose(frames.frameB, frames.frameA);
  return frames;
}

JointTilt TiltOf(const Mat33& relative) {
  const Vec3& axis1 = relative.row[1];
  const float across = std::sqrt(axis1.x * axis1.x + axis1.z * axis1.z);
  return {across, std::atan2(across, axis1.y)};
}

Vec3 UntiltedAxis2(const Mat33& relative, const JointTilt& tilt, float untilted) {
  if (!(tilt.across > untilted)) return relative.row[2];
  const Vec3 turnAxis = GetNormalised(Cross(Vec3(0.0f, 1.0f, 0.0f), relative.row[1]));
  return Rotate(relative.row[2], FromAxisAngle(turnAxis, -tilt.angle));
}

JointAngles EulerAnglesOf(const Mat33& q) {
  const float q10 = q.row[1].x, q11 = q.row[1].y, q12 = q.row[1].z;
  const float q20 = q.row[2].x, q21 = q.row[2].y, q22 = q.row[2].z;
  const float c2 = q20 * q20 + q22 * q22;
  JointAngles angles;
  if (c2 > kGimbalLockSquared) {
    angles[1] = -std::atan2(q20, q22);
    angles[0] = -std::atan2(q21, std::sqrt(c2));
    angles[2] = -std::atan2(q22 * q10 - q20 * q12, q11 * c2 - (q20 * q10 + q22 * q12) * q21);
  } else {
    angles[1] = 0.0f;
    angles[0] = -std::atan2(q21, 0.0f);
    angles[2] = -std::atan2(q10, q12);
  }
  return angles;
}

JointAngles ContinueAngles(const JointAngles& angles, JointAngles& previous) {
  JointAngles first;
  JointAngles second;
  const float other[3] = {kPi - angles[0], angles[1] + kPi, angles[2] + kPi};
  for (int axis = 0; axis < 3; ++axis) {
    first[axis] = NearTurn(angles[axis], previous[axis]);
    second[axis] = NearTurn(other[axis], previous[axis]);
  }
  previous = DistanceSquared(second, previous) < DistanceSquared(first, previous) ? second : first;
  return previous;
}

void BuildAngleRows(JointRowBuilder& builder, const JointFrames& frames, const JointAngles& angles,
                    uint32_t limitKind, const Vec3& jointPoint) {
  const float depthPerRadian = kJointAngleDepthScale * builder.lever;
  for (int axis : {2, 0, 1}) {
    const float minimum = builder.joint.minAngles[axis];
    const float maximum = builder.joint.maxAngles[axis];
    if (maximum == kJointFreeAngle) continue;
    const AngleAxis geometry = AxisOf(axis, frames);
    if (!geometry.defined) continue;
    const Vec3 position = jointPoint + geometry.arm * builder.lever;
    if (maximum > minimum) {
      // Inside the range both rows have negative depths.
      builder.Alone(limitKind, position, geometry.normal, (minimum - angles[axis]) * depthPerRadian);
      builder.Alone(limitKind, position, -geometry.normal, (angles[axis] - maximum) * depthPerRadian);
    } else {
      builder.Chain(kJointRowKindPoint, position, geometry.normal, (minimum - angles[axis]) * depthPerRadian);
    }
  }
}

}  // namespace ZO
