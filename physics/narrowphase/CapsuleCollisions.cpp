#include "narrowphase/CapsuleCollisions.h"

#include "foundation/Mat33.h"
#include "narrowphase/ClosestPoints.h"
#include "narrowphase/ConvexCollisions.h"
#include "narrowphase/CylinderCollisions.h"
#include "narrowphase/RoundFaceContacts.h"
#include "narrowphase/SphereCollisions.h"
#include "narrowphase/SweptTests.h"
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"

#include <cmath>

namespace ZO {

namespace {

// Axes whose closest points are nearer than this (squared) have no direction between them.
constexpr float kCoincidentSquared = 0.0001f;
// Axes whose |cosine| falls short of 1 by no more than this are parallel: they have no single
// closest pair of points.
constexpr float kParallelAxesCosineGap = 0.0001f;
constexpr float kNoCross = 9.999999e-9f;
// A capsule axis this nearly across the cylinder's axis never crosses its end planes.
constexpr float kAcrossTheAxis = 0.0001f;
// End points nearer the cylinder's axis than this (squared) have no radial direction.
constexpr float kOnTheAxisSquared = 0.0001f;
constexpr float kShortNormal = 0.0001f;
// Below this a shape has no axis to speak of.
constexpr float kNoAxisLength = 1e-12f;
// An axis shorter than this (squared) is not clipped against the rims: a ball of its radius
// about either end covers what it could add.
constexpr float kShortestRimClipSquared = 1e-10f;

const CollisionObjectCapsule& CapsuleA(const PairContext& context) {
  return *static_cast<const CollisionObjectCapsule*>(context.objectA);
}

// A point where the capsule's axis crosses the surface of the cylinder grown by the capsule's
// radius, or an end of the axis inside it: its outward normal and how deep it lies.
struct AxisTouch {
  Vec3 point;
  Vec3 normal;
  float depth;
};

// The capsule's axis, from start (distance 0) to end (distance `length`) along `unit`, clipped
// against the cylinder (axis from base to top along `cylinderUnit`) grown by `radius`.
class AxisClipping {
 public:
  AxisClipping(const Vec3& startIn, const Vec3& endIn, float radiusIn, const CollisionObjectCylinder& cylinder,
               const Vec3& cylinderUnitIn, float cylinderLengthIn)
      : start(startIn),
        end(endIn),
        unit(GetNormalised(endIn - startIn)),
        length(Length(endIn - startIn)),
        radius(radiusIn),
        base(cylinder.pointA),
        top(cylinder.pointB),
        cylinderUnit(cylinderUnitIn),
        cylinderLength(cylinderLengthIn),
        cylinderRadius(cylinder.radius),
        reach(cylinder.radius + radiusIn) {
    Reset();
  }

  // Clips, and gives the contacts it makes: false (and none) when the axis misses.
  bool Clip() {
    if (!ClipSide() || !ClipEndSlabs()) {
      Reset();
      return false;
    }
    ClipRim(base, -1.0f);
    ClipRim(top, 1.0f);
    EndInside(start, true);
    EndInside(end, false);
    return true;
  }
  bool HasEntry() const { return low != 0.0f || entry.depth > 0.0f; }
  bool HasExit() const { return high != length || exit.depth > 0.0f; }

  AxisTouch entry;
  AxisTouch exit;

 private:
  void Reset() {
    low = 0.0f;
    high = length;
    entry = {start, Vec3(), 0.0f};
    exit = {end, Vec3(), 0.0f};
  }
  Vec3 At(float distance) const { return start + unit * distance; }
  bool BetweenEndPlanes(const Vec3& p) const {
    return Dot(p - base, cylinderUnit) > 0.0f && Dot(p - top, cylinderUnit) < 0.0f;
  }
  float DistanceFromAxisSquared(const Vec3& p) const {
    const Vec3 offset = p - base;
    return LengthSquared(offset - cylinderUnit * Dot(offset, cylinderUnit));
  }
  Vec3 SideNormal(const Vec3& p) const { return GetNormalised(p - ClosestPointOnSegment(p, base, top)); }

  // The curved side grown by the radius: where the axis line comes within reach of the
  // cylinder's axis line.
  bool ClipSide() {
    const float cosine = Dot(unit, cylinderUnit);
    if (!(1.0f - std::fabs(cosine) > kParallelAxesCosineGap)) return true;
    // closest points of the two lines
    const Vec3 offset = start - base;
    const float alongOwn = Dot(unit, offset);
    const float alongCylinder = Dot(cylinderUnit, offset);
    const float denominator = 1.0f - cosine * cosine;
    const float nearest = (cosine * alongCylinder - alongOwn) / denominator;
    const float nearestOnCylinder = (alongCylinder - cosine * alongOwn) / denominator;
    const float gapSquared = LengthSquared(At(nearest) - (base + cylinderUnit * nearestOnCylinder));
    if (gapSquared > reach * reach) return false;
    const float across = Length(Cross(unit, cylinderUnit));
    if (!(across > kNoCross)) return true;
    const float half = std::sqrt(reach * reach - gapSquared) / across;
    const float in = nearest - half;
    const float out = nearest + half;
    if (in > length || out < 0.0f) return false;
    if (in > 0.0f && BetweenEndPlanes(At(in))) {
      low = in;
      entry = {At(in), SideNormal(At(in)), 0.0f};
    }
    if (out < length && BetweenEndPlanes(At(out))) {
      high = out;
      exit = {At(out), SideNormal(At(out)), 0.0f};
    }
    return true;
  }

  // The slab between the end planes, each moved out by the radius.
  bool ClipEndSlabs() {
    const float cosine = Dot(unit, cylinderUnit);
    const float baseHeight = Dot(base - start, cylinderUnit);
    float in, out;
    Vec3 inNormal, outNormal;
    if (cosine > kAcrossTheAxis) {
      in = (baseHeight - radius) / cosine;
      out = (baseHeight + cylinderLength + radius) / cosine;
      inNormal = -cylinderUnit;
      outNormal = cylinderUnit;
    } else if (cosine < -kAcrossTheAxis) {
      in = (baseHeight + cylinderLength + radius) / cosine;
      out = (baseHeight - radius) / cosine;
      inNormal = cylinderUnit;
      outNormal = -cylinderUnit;
    } else {
      return true;
    }
    if (in > high || out < low) return false;
    const float radiusSquared = cylinderRadius * cylinderRadius;
    if (low < in && DistanceFromAxisSquared(At(in)) < radiusSquared) {
      low = in;
      entry = {At(in), inNormal, 0.0f};
    }
    if (out < high && DistanceFromAxisSquared(At(out)) < radiusSquared) {
      high = out;
      exit = {At(out), outNormal, 0.0f};
    }
    return true;
  }

  // The rounded rim about `centre`, on the outer side `side` (along the cylinder's axis).
  void ClipRim(const Vec3& centre, float side) {
    const Mat33 basis = BasisFromNormal(cylinderUnit);
    const Vec3 direction = InverseRotate(end - start, basis);
    const float directionSquared = LengthSquared(direction);
    if (!(directionSquared > kShortestRimClipSquared)) return;  // the quartic's scale would overflow
    const Vec3 startOffset = InverseRotate(start - centre, basis);
    const Vec3 nearest = startOffset - direction * (Dot(startOffset, direction) / directionSquared);
    float roots[4];
    const int rootCount = LineMeetsTorus(nearest, direction, cylinderRadius, radius, roots);
    for (int i = 0; i < rootCount; ++i) {
      const Vec3 p = nearest + direction * roots[i];
      if (p.z * side < 0.0f || !(std::sqrt(p.x * p.x + p.y * p.y) > cylinderRadius)) continue;
      const Vec3 point = Rotate(p, basis) + centre;
      const Vec3 rimPoint = centre + Rotate(GetNormalised(Vec3(p.x, p.y, 0.0f)), basis) * cylinderRadius;
      const Vec3 normal = GetNormalised(point - rimPoint);
      const float distance = Dot(point - start, unit);
      const float heading = Dot(normal, unit);
      if (heading > 0.0f && low <= distance && distance < high) {
        high = distance;
        exit = {point, normal, 0.0f};
      } else if (heading < 0.0f && low < distance && distance <= high) {
        low = distance;
        entry = {point, normal, 0.0f};
      }
    }
  }

  // An end of the axis inside the grown cylinder: its own depth and way out.
  void EndInside(const Vec3& p, bool isStart) {
    const float height = Dot(p - base, cylinderUnit) + radius;  // above the lowered base plane
    const float slab = cylinderLength + 2.0f * radius;
    if (!(height > 0.0f && height < slab)) return;
    const Vec3 foot = base + cylinderUnit * (height - radius);
    const Vec3 offAxis = p - foot;
    const float distanceSquared = LengthSquared(offAxis);
    if (!(distanceSquared > kOnTheAxisSquared && distanceSquared < reach * reach)) return;
    const float distance = std::sqrt(distanceSquared);
    const Vec3 radial = offAxis / distance;
    float depth;
    Vec3 normal;
    if (distance <= cylinderRadius) {
      // out through the nearest of the side, the base and the top (ties: in that order)
      depth = reach - distance;
      normal = radial;
      if (height < depth) {
        depth = height;
        normal = -cylinderUnit;
      }
      if (slab - height < depth) {
        depth = slab - height;
        normal = cylinderUnit;
      }
    } else if (height >= radius && height <= radius + cylinderLength) {
      depth = reach - distance;
      normal = radial;
    } else {
      const Vec3& rimCentre = height > radius + cylinderLength ? top : base;
      const Vec3 fromRim = p - (rimCentre + radial * cylinderRadius);
      const float rimDistance = Length(fromRim);
      if (!(radius - rimDistance > 0.0f)) return;
      depth = radius - rimDistance;
      normal = rimDistance > kShortNormal ? fromRim / rimDistance : radial;
    }
    if (isStart) {
      low = 0.0f;
      entry = {p, normal, depth};
    } else {
      exit = {p, normal, depth};
    }
  }

  const Vec3 start, end, unit;
  const float length;
  const float radius;
  const Vec3 base, top, cylinderUnit;
  const float cylinderLength;
  const float cylinderRadius;
  const float reach;
  float low = 0.0f;
  float high = 0.0f;
};

// How deep a point lies inside the capsule about the segment a–b (0 outside).
float DepthInside(const Vec3& point, const Vec3& a, const Vec3& b, float radius) {
  return std::fmax(0.0f, radius - Length(point - ClosestPointOnSegment(point, a, b)));
}

}  // namespace

int CollideCapsuleCapsule(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const CollisionObjectCapsule& a = CapsuleA(context);
  const auto& b = *static_cast<const CollisionObjectCapsule*>(context.objectB);
  const float reach = a.radius + b.radius;
  const Vec3 a0 = TransformPoint(a.pointA, frame0);
  const Vec3 b0 = TransformPoint(a.pointB, frame0);
  Vec3 onA, onB;
  ClosestPointsOfSegmentsClamped(a0, b0, b.pointA, b.pointB, onA, onB);
  const Vec3 offset = onA - onB;
  const float distanceSquared = LengthSquared(offset);
  if (distanceSquared < reach * reach && distanceSquared > kCoincidentSquared) {
    const float distance = std::sqrt(distanceSquared);
    const Vec3 normal = offset / distance;
    const float depth = reach - distance;
    return ReportSolidContact(context, 0.0f, depth, MiddleOfOverlap(onB, normal, b.radius, depth), normal);
  }
  if (context.moving == 0) return 0;
  SweptHit hit;
  if (!SweptSegmentSegment(a0, b0, TransformPoint(a.pointA, frame1), TransformPoint(a.pointB, frame1), b.pointA,
                           b.pointB, reach, hit)) {
    return 0;
  }
  // the grown axis's touch point, brought back onto A's surface at the start pose
  return ReportSolidContact(context, hit.time, 0.0f, hit.point + hit.normal * b.radius, hit.normal);
}

int CollideCapsuleCylinder(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const CollisionObjectCapsule& capsule = CapsuleA(context);
  const auto& cylinder = *static_cast<const CollisionObjectCylinder*>(context.objectB);
  const float cylinderLength = Length(cylinder.pointB - cylinder.pointA);
  if (!(cylinderLength > kNoAxisLength)) return 0;  // a cylinder without an axis has no side or caps
  const Vec3 cylinderUnit = (cylinder.pointB - cylinder.pointA) / cylinderLength;
  const float r = capsule.radius;
  const bool moving = context.moving != 0;
  const Vec3 a0 = TransformPoint(capsule.pointA, frame0);
  const Vec3 b0 = TransformPoint(capsule.pointB, frame0);
  const Vec3 a1 = moving ? TransformPoint(capsule.pointA, frame1) : a0;
  const Vec3 b1 = moving ? TransformPoint(capsule.pointB, frame1) : b0;
  // A capsule whose ends coincide is the ball about them.
  if (!(Length(b0 - a0) > kNoAxisLength)) return BallAgainstCylinder(a0, a1, r, cylinder, context);

  AxisClipping clipping(a0, b0, r, cylinder, cylinderUnit, cylinderLength);
  int result = 0;
  bool reported = false;
  if (clipping.Clip()) {
    for (const AxisTouch* touch : {clipping.HasEntry() ? &clipping.entry : nullptr,
                                   clipping.HasExit() ? &clipping.exit : nullptr}) {
      if (touch == nullptr) continue;
      // each on the cylinder's surface: a crossing lies the radius out, an end its depth less
      const Vec3 position = touch->point + touch->normal * (touch->depth - r);
      // The capsule reaches past that surface point by at least as much as the point lies
      // inside it: where the axis only crosses into the grown cylinder that is the depth, and
      // without it nothing would push a capsule lying across the cylinder back out.
      const float depth = std::fmax(touch->depth, DepthInside(position, a0, b0, r));
      result = ReportSolidContact(context, 0.0f, depth, position, touch->normal);
      reported = true;
    }
  }
  if (reported || !moving) return result;

  // Swept: each end ball, then the axis grown to the cylinder's side, then the cylinder's rims
  // followed as the capsule sees them.
  SweepBallAgainstCylinder(a0, a1, r, cylinder, context, result);
  SweepBallAgainstCylinder(b0, b1, r, cylinder, context, result);
  SweptHit hit;
  if (SweptSegmentSegment(a0, b0, a1, b1, cylinder.pointA, cylinder.pointB, cylinder.radius + r, hit)) {
    result = ReportSolidContact(context, hit.time, 0.0f, hit.point + hit.normal * cylinder.radius, hit.normal);
  }
  const CylinderSide capsuleAxis{a0, b0, GetNormalised(b0 - a0), r};
  SweptRimAgainstCylinder(cylinder.pointB, PathEndSeenFromStart(cylinder.pointB, frame0, frame1), capsuleAxis,
                          cylinderUnit, cylinder.radius, -1.0f, false, context);
  SweptRimAgainstCylinder(cylinder.pointA, PathEndSeenFromStart(cylinder.pointA, frame0, frame1), capsuleAxis,
                          -cylinderUnit, cylinder.radius, -1.0f, false, context);
  return result;
}

int CollideCapsuleConvex(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const ConvexHull* hull = static_cast<const CollisionObjectConvex*>(context.objectB)->hull;
  if (!UsableHull(hull)) return 0;
  const CapsulePasses capsule(CapsuleA(context), frame0, frame1, context.moving != 0, true);
  const Vec3 ends[2] = {capsule.segment.start0, capsule.segment.end0};
  FaceOutline face;
  if (!SeparatingFace(*hull, ends, 2, face)) return 0;
  ReportingFaceSink sink(context);
  CapsuleAgainstFace(face, capsule, sink);
  return sink.result;
}

int CollideCapsuleLineList(const Frame& frame0, const Frame& frame1, PairContext& context) {
  static_cast<void>(frame1);  // segments only ever meet the capsule at its start pose
  const CollisionObjectCapsule& capsule = CapsuleA(context);
  const auto& lines = *static_cast<const CollisionObjectLineList*>(context.objectB);
  const Vec3 a0 = TransformPoint(capsule.pointA, frame0);
  const Vec3 b0 = TransformPoint(capsule.pointB, frame0);
  const float r = capsule.radius;
  int result = 0;
  for (int32_t j = 0; j < lines.GetNumLines(); ++j) {
    const Vec3& start = lines.lines[j].start;
    const Vec3& end = lines.lines[j].end;
    SweptHit hit;
    Vec3 point;
    // each end ball only on its half facing away from the other end
    if (SweptPointSphere(start, end, a0, r, hit) && Dot(b0 - a0, hit.normal) < 0.0f) {
      point = hit.point;
    } else if (SweptPointSphere(start, end, b0, r, hit) && Dot(a0 - b0, hit.normal) < 0.0f) {
      point = hit.point;
    } else if (SweptPointCylinder(start, end, a0, b0, r, hit)) {
      point = hit.point + hit.normal * r;
    } else {
      continue;
    }
    result = ReportLineContact(context, hit.time, point, hit.normal, static_cast<uint32_t>(j));
    if (AsksToStop(result)) return result;
  }
  return result;
}

}  // namespace ZO
