/*
 * Collides a ball with a sphere, a capsule, a cylinder, a convex hull or a list of segments. The
 * ball's centre is carried into objectB's space by frame0 and frame1, so objectB stands still and
 * only the centre moves. A start-pose overlap is reported at time 0 with its depth and ends the
 * sphere, capsule and cylinder tests; their sweeps follow only when it finds nothing, and report
 * the time of touch with depth 0. Those sweeps mostly shrink the ball to a point and grow the
 * other shape by its radius. The hull test hands both stages to BallAgainstFace.
 */
#include "narrowphase/SphereCollisions.h"

#include "narrowphase/ClosestPoints.h"
#include "narrowphase/ConvexCollisions.h"
#include "narrowphase/RoundFaceContacts.h"
#include "narrowphase/SweptTests.h"
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"

#include <cmath>

namespace ZO {

namespace {

// Centres (or a centre and an axis) closer than this have no direction between them, so
// they give no start-pose contact.
constexpr float kCoincidentSquared = 0.0001f;
// Compared with a plain distance, whereas kCoincidentSquared is compared with a squared one and so
// stands for a distance of 0.01.
constexpr float kOnAxisDistance = 0.0001f;
// Below this the cylinder has no axis to speak of.
constexpr float kNoAxisLength = 1e-12f;
// An end-plane crossing must begin and end at least this far off the plane.
constexpr float kPlaneCrossingMargin = 0.0001f;

// The cast is unchecked: objectA must really be a sphere.
const CollisionObjectSphere& SphereA(const PairContext& context) {
  return *static_cast<const CollisionObjectSphere*>(context.objectA);
}

// The point of a ball's surface that faces along −normal: with the ball's centre at the
// touch it is the touch point.
Vec3 BallSurfacePoint(const Vec3& centre, const Vec3& normal, float radius) { return centre - normal * radius; }

// The position is passed separately because hit.point differs by test: SweptPointCylinder leaves a
// point on the axis there, SweptSphereCircle the ball's centre.
int ReportSwept(const PairContext& context, const SweptHit& hit, const Vec3& position) {
  return ReportSolidContact(context, hit.time, 0.0f, position, hit.normal);
}

}  // namespace

int CollideSphereSphere(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const CollisionObjectSphere& a = SphereA(context);
  const CollisionObjectSphere& b = *static_cast<const CollisionObjectSphere*>(context.objectB);
  const float reach = a.radius + b.radius;
  const Vec3 c0 = TransformPoint(a.centre, frame0);
  const Vec3 offset = c0 - b.centre;
  const float distanceSquared = LengthSquared(offset);
  // With radii 1 and 2 and centres 2.5 apart, reach is 3 and the depth 0.5. The lower bound also
  // keeps the division below away from zero.
  if (distanceSquared < reach * reach && distanceSquared > kCoincidentSquared) {
    const float distance = std::sqrt(distanceSquared);
    const Vec3 normal = offset / distance;
    const float depth = reach - distance;
    return ReportSolidContact(context, 0.0f, depth, MiddleOfOverlap(b.centre, normal, b.radius, depth), normal);
  }
  if (context.moving == 0) return 0;
  SweptHit hit;
  if (!SweptPointSphere(c0, TransformPoint(a.centre, frame1), b.centre, reach, hit)) return 0;
  return ReportSwept(context, hit, BallSurfacePoint(hit.point, hit.normal, a.radius));
}

int CollideSphereCapsule(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const CollisionObjectSphere& sphere = SphereA(context);
  const CollisionObjectCapsule& capsule = *static_cast<const CollisionObjectCapsule*>(context.objectB);
  const float reach = sphere.radius + capsule.radius;
  const Vec3 c0 = TransformPoint(sphere.centre, frame0);
  const Vec3 axisPoint = ClosestPointOnSegment(c0, capsule.pointA, capsule.pointB);
  const Vec3 offset = c0 - axisPoint;
  const float distanceSquared = LengthSquared(offset);
  if (distanceSquared < reach * reach && distanceSquared > kCoincidentSquared) {
    const float distance = std::sqrt(distanceSquared);
    const Vec3 normal = offset / distance;
    const float depth = reach - distance;
    return ReportSolidContact(context, 0.0f, depth, MiddleOfOverlap(axisPoint, normal, capsule.radius, depth),
                              normal);
  }
  if (context.moving == 0) return 0;
  const Vec3 c1 = TransformPoint(sphere.centre, frame1);
  const Vec3 axis = capsule.pointB - capsule.pointA;
  // The axis runs from A to B, so a normal with a negative dot product leaves A's cap outwards.
  // For a capsule from x = 0 to x = 4, a hit on A's sphere at x = 0.5 has a positive product and
  // is dropped: that point lies within the side's span, which the last test covers.
  SweptHit hit;
  // each cap only on its half facing away from the other end
  if (SweptPointSphere(c0, c1, capsule.pointA, reach, hit) && Dot(hit.normal, axis) < 0.0f) {
    return ReportSwept(context, hit, BallSurfacePoint(hit.point, hit.normal, sphere.radius));
  }
  if (SweptPointSphere(c0, c1, capsule.pointB, reach, hit) && Dot(hit.normal, axis) > 0.0f) {
    return ReportSwept(context, hit, BallSurfacePoint(hit.point, hit.normal, sphere.radius));
  }
  if (SweptPointCylinder(c0, c1, capsule.pointA, capsule.pointB, reach, hit)) {
    // hit.point is on the capsule's axis here, so the touch point lies outwards from it by the
    // capsule's own radius, not back from the ball's centre.
    return ReportSwept(context, hit, hit.point + hit.normal * capsule.radius);
  }
  return 0;
}

int BallAgainstCylinder(const Vec3& c0, const Vec3& c1, float r, const CollisionObjectCylinder& cylinder,
                        const PairContext& context) {
  const float R = cylinder.radius;
  const Vec3& endA = cylinder.pointA;
  const Vec3& endB = cylinder.pointB;
  const Vec3 axis = endB - endA;
  const float length = Length(axis);
  // Written as a negation so that a NaN length is turned away too.
  if (!(length > kNoAxisLength)) return 0;  // a cylinder without an axis has no side or caps
  const Vec3 unitAxis = axis / length;
  const float reach = R + r;

  // The centre against the axis: its foot, the radial offset from it and the height above A.
  const Vec3 foot = endA + axis * (Dot(c0 - endA, axis) / (length * length));
  const Vec3 radial = c0 - foot;
  const float radialDistance = Length(radial);
  // Negative below A and greater than length beyond B.
  const float height = Dot(c0 - endA, unitAxis);

  if (radialDistance * radialDistance < reach * reach) {
    // Which feature the centre is nearest: an end when it is axially closer to that end than
    // it is to the axis, otherwise the side.
    bool side = true;
    // With length 10, height 9.5 and radial distance 1, the centre is 0.5 from end B and so
    // belongs to that end.
    if ((height < length * 0.5f && height < radialDistance) || length - height < radialDistance) {
      const bool atA = height < length * 0.5f && height < radialDistance;
      const Vec3& end = atA ? endA : endB;
      const Vec3 outward = atA ? -unitAxis : unitAxis;
      const float inside = atA ? height : length - height;  // depth of the centre behind the end plane
      if (inside <= -r) {
        side = false;  // wholly beyond the end plane
      } else if (radialDistance < R) {
        // Inside is negative once the centre has passed the end plane: for r = 1 and a centre 0.25
        // outside, the depth is 0.75. Moving c0 by inside along outward puts the contact on the
        // end plane.
        return ReportSolidContact(context, 0.0f, r + inside, c0 + outward * inside, outward);
      } else if (inside < 0.0f) {
        // Past both the end plane and the side, only the rim can touch. The side is ruled out even
        // if the rim is missed: with R = 2, r = 1, radial distance 2.8 and inside -0.8, the centre
        // is within reach of the axis but about 1.13 from the rim, so there is no start contact.
        side = false;
        const Vec3 rim = end + radial * (R / radialDistance);
        const Vec3 fromRim = c0 - rim;
        const float rimDistanceSquared = LengthSquared(fromRim);
        if (rimDistanceSquared < r * r) {
          const float rimDistance = std::sqrt(rimDistanceSquared);
          return ReportSolidContact(context, 0.0f, r - rimDistance, rim, fromRim / rimDistance);
        }
      }
    }
    // A centre on the axis has no radial direction to be pushed along, so it goes on to the sweep.
    if (side && radialDistance > kOnAxisDistance) {
      const Vec3 normal = radial / radialDistance;
      return ReportSolidContact(context, 0.0f, reach - radialDistance, foot + normal * R, normal);
    }
  }

  int result = 0;
  // The returned flag can be ignored, since result stays 0 when the sweep finds nothing.
  if (context.moving != 0) SweepBallAgainstCylinder(c0, c1, r, cylinder, context, result);
  return result;
}

// The first test that hits ends the search, and result is written only when true is returned. The
// axis length is not checked here; BallAgainstCylinder does that before calling.
bool SweepBallAgainstCylinder(const Vec3& c0, const Vec3& c1, float r, const CollisionObjectCylinder& cylinder,
                              const PairContext& context, int& result) {
  const float R = cylinder.radius;
  const Vec3& endA = cylinder.pointA;
  const Vec3& endB = cylinder.pointB;
  const Vec3 unitAxis = GetNormalised(endB - endA);
  const Vec3 path = c1 - c0;
  struct End {
    const Vec3& centre;
    Vec3 outward;
  };
  const End ends[2] = {{endB, unitAxis}, {endA, -unitAxis}};
  for (const End& end : ends) {
    // the ball's lowest point crossing the end plane inside the disk
    const float startHeight = Dot(c0 - end.centre, end.outward) - r;
    const float endHeight = Dot(c1 - end.centre, end.outward) - r;
    // The ball must start outside the plane and end behind it. The two margins also keep the
    // divisor below above zero; heights of 3 and -1 give a time of 0.75.
    if (!(startHeight > kPlaneCrossingMargin && endHeight < -kPlaneCrossingMargin)) continue;
    const float time = startHeight / (startHeight - endHeight);
    const Vec3 point = c0 + path * time - end.outward * r;
    if (LengthSquared(point - end.centre) < R * R) {
      result = ReportSolidContact(context, time, 0.0f, point, end.outward);
      return true;
    }
  }
  SweptHit hit;
  if (SweptPointCylinder(c0, c1, endA, endB, R + r, hit)) {
    result = ReportSwept(context, hit, hit.point + hit.normal * R);
    return true;
  }
  for (const End& end : ends) {
    // A rim can be met from its end's side only while the path runs against that end's outward
    // direction.
    if (!(Dot(path, end.outward) < 0.0f)) continue;
    if (SweptSphereCircle(c0, c1, end.centre, end.outward, R, r, hit)) {
      result = ReportSwept(context, hit, BallSurfacePoint(hit.point, hit.normal, r));
      return true;
    }
  }
  return false;
}

int CollideSphereCylinder(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const CollisionObjectSphere& sphere = SphereA(context);
  const Vec3 c0 = TransformPoint(sphere.centre, frame0);
  // When the pair is still, c0 merely fills the argument; the sweep that would read it is skipped.
  const Vec3 c1 = context.moving != 0 ? TransformPoint(sphere.centre, frame1) : c0;
  return BallAgainstCylinder(c0, c1, sphere.radius, *static_cast<const CollisionObjectCylinder*>(context.objectB),
                             context);
}

int CollideSphereConvex(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const CollisionObjectSphere& sphere = SphereA(context);
  const ConvexHull* hullPointer = static_cast<const CollisionObjectConvex*>(context.objectB)->hull;
  if (hullPointer == nullptr) return 0;
  const ConvexHull& hull = *hullPointer;
  BallPass ball;
  ball.start = TransformPoint(sphere.centre, frame0);
  ball.radius = sphere.radius;
  ball.moving = context.moving != 0;
  if (ball.moving) ball.end = TransformPoint(sphere.centre, frame1);
  ball.family = kFamilyBall;
  ball.markEdgesUnderneath = false;
  ball.sweepOnlyAcrossThePlane = false;

  FaceOutline face;
  // The start centre alone chooses the face, and the sweep uses that same face.
  if (!SeparatingFace(hull, &ball.start, 1, face)) return 0;  // a hull left empty
  ReportingFaceSink sink(context);
  // No marks are asked for, because no capsule segment follows that would need to skip corners
  // already taken.
  BallAgainstFace(face, ball, sink, nullptr);
  return sink.result;
}

int CollideSphereLineList(const Frame& frame0, const Frame& frame1, PairContext& context) {
  static_cast<void>(frame1);  // segments only ever meet the sphere at its start pose
  const CollisionObjectSphere& sphere = SphereA(context);
  const CollisionObjectLineList& lines = *static_cast<const CollisionObjectLineList*>(context.objectB);
  const Vec3 c0 = TransformPoint(sphere.centre, frame0);
  int result = 0;
  for (int32_t j = 0; j < lines.GetNumLines(); ++j) {
    const LineSegment& segment = lines.lines[j];
    SweptHit hit;
    // The roles are swapped: the segment is the path of a point and the sphere stands still. The
    // time reported is therefore a fraction along the segment, not a moment of the step.
    if (!SweptPointSphere(segment.start, segment.end, c0, sphere.radius, hit)) continue;
    result = ReportLineContact(context, hit.time, hit.point, hit.normal, static_cast<uint32_t>(j));
    if (AsksToStop(result)) return result;
  }
  // The result of the last segment that hit, or 0 when none did.
  return result;
}

}  // namespace ZO
