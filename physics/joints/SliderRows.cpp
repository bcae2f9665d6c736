// The rows of the slider: a point of A held on a track whose two ends are fixed on B, and kept
// between them. The point may turn freely about the track.
#include "foundation/Mat33.h"
#include "joints/JointRowBuilder.h"

namespace ZO {

namespace {

// At or below this squared distance across the track the point lies on its line, and the two
// directions across it are taken from the track's direction alone.
constexpr float kOnTrackSquared = 0.0001f;

// How far along the track a point lies: 0 at its first end, 1 at its second.
float FractionAlong(const Vec3& point, const Vec3& end0, const Vec3& end1) {
  const Vec3 track = end1 - end0;
  return Dot(point - end0, track) / LengthSquared(track);
}

}  // namespace

void BuildSliderRows(JointRowBuilder& builder) {
  const PhysicsJoint& joint = builder.joint;
  const Frame& frameB = builder.b.frame;
  const Vec3 end0 = TransformPoint(joint.posOnB, frameB);
  const Vec3 end1 = TransformPoint(joint.dirOnA, frameB);
  const Vec3& point = builder.pointA;
  const Vec3 track = end1 - end0;
  const float trackLengthSquared = LengthSquared(track);
  if (!(trackLengthSquared > 0.0f)) {
    // A track without length holds the point at its one end.
    builder.ChainPointRows(end0);
    builder.Finish(kJointRowKindPoint);
    return;
  }
  const float trackLength = std::sqrt(trackLengthSquared);
  const Vec3 along = track * (1.0f / trackLength);
  const float distance = Dot(point - end0, along);
  const float fraction = distance / trackLength;

  // Held on the track's line across both directions that leave it.
  const Vec3 offset = end0 + along * distance - point;  // from the point to the line
  const Vec3 acrossOffset = Cross(offset, along);
  Vec3 across0, across1;
  if (LengthSquared(acrossOffset) <= kOnTrackSquared) {
    const Mat33 basis = BasisFromNormal(along);
    across0 = basis.row[0];
    across1 = basis.row[1];
  } else {
    across0 = GetNormalised(acrossOffset);
    across1 = Cross(along, across0);  // along the offset
  }
  builder.Chain(kJointRowKindPoint, point, across0, Dot(offset, across0));
  builder.Chain(kJointRowKindPoint, point, across1, Dot(offset, across1));

  // The ends: a point beyond one is pushed back by how far it went (in metres); a point that
  // will reach one within the step is stopped there, at the fraction of the step it takes.
  if (fraction < 0.0f) {
    builder.Alone(kJointRowKindSoft, point, along, -fraction * trackLength);
  } else if (fraction > 1.0f) {
    builder.Alone(kJointRowKindSoft, point, -along, (fraction - 1.0f) * trackLength);
  } else {
    const Frame& nextB = builder.b.nextFrame;
    const float next = FractionAlong(TransformPoint(joint.posOnA, builder.a.nextFrame), TransformPoint(joint.posOnB, nextB),
                                     TransformPoint(joint.dirOnA, nextB));
    if (next < 0.0f) {
      builder.Alone(kJointRowKindSoft, point, along, 0.0f, fraction / (fraction - next));
    } else if (next > 1.0f) {
      builder.Alone(kJointRowKindSoft, point, -along, 0.0f, (1.0f - fraction) / (next - fraction));
    }
  }
  builder.Finish(kJointRowKindPoint);
}

}  // namespace ZO
