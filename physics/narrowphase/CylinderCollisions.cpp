#include "narrowphase/CylinderCollisions.h"

#include "narrowphase/ClosestPoints.h"
#include "narrowphase/ConvexCollisions.h"
#include "narrowphase/CylinderFaceContacts.h"
#include "narrowphase/RoundFaceContacts.h"
#include "narrowphase/SweptTests.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/SegmentIntersections.h"

#include <cfloat>
#include <cmath>

namespace ZO {

namespace {

// Caps whose axes agree this closely (|cosine|) face each other flat.
constexpr float kFacingCapsMinCosine = 0.988f;
// A cap sunk into the other further than this fraction of the other's length is not resting
// on it: the general tests take over.
constexpr float kCapSinkFraction = 0.25f;
// Caps whose inward normals agree by more than this face the same way: no edge between them.
constexpr float kCapsFacingTheSameWay = 0.1f;
// Below these, lengths and differences have no usable direction or ratio.
constexpr float kConcentric = 0.0001f;
constexpr float kNoCrossing = 1e-9f;
constexpr float kNoSpan = 0.0001f;
constexpr float kNoLength = 9.999999e-9f;
constexpr float kShortestRimOffset = 0.00001f;
constexpr float kPlaneCrossingMargin = 0.0001f;
// End faces are preferred only for rims facing them within this (cosine).
constexpr float kFacingEndFace = 0.1f;
// Below this the cylinder has no axis: it has no contacts.
constexpr float kNoAxisLength = 1e-12f;
// A concentric cap's contacts go on two diameters: the first along an axis chosen by the
// cap's normal, unless the normal lies within this (cosine) of x.
constexpr float kDiameterChoice = 0.707f;

constexpr float kLargest = FLT_MAX;

struct CylinderAxis {
  Vec3 start, end, unit;
  float length;
};

bool AxisOf(const Vec3& start, const Vec3& end, CylinderAxis& axis) {
  const float length = Length(end - start);
  if (!(length > kNoAxisLength)) return false;
  axis = {start, end, (end - start) / length, length};
  return true;
}

// The interval of the line origin + direction·τ (unit direction) inside the circle of
// `radius` about `centre` (a point of the line's plane or not: the distance to the line counts).
bool LineInCircle(const Vec3& origin, const Vec3& direction, const Vec3& centre, float radius, float& low,
                  float& high) {
  const float middle = Dot(centre - origin, direction);
  const float distanceSquared = LengthSquared(centre - origin) - middle * middle;
  if (distanceSquared > radius * radius) return false;
  const float half = std::sqrt(radius * radius - distanceSquared);
  low = middle - half;
  high = middle + half;
  return true;
}

// X, reached from `from` along unit `direction`, pulled back to where that line leaves the
// infinite cylinder about the axis through axisPoint along unitAxis, if it lies beyond.
Vec3 ClipToCylinderSurface(const Vec3& from, const Vec3& direction, const Vec3& x, const Vec3& axisPoint,
                           const Vec3& unitAxis, float radius) {
  if (1.0f - std::fabs(Dot(direction, unitAxis)) < kNoSpan) return x;
  const Vec3 along = x - from;
  const Vec3 towardsAxisPlane = Cross(Cross(along, unitAxis), unitAxis);
  const float startHeight = Dot(from - axisPoint, towardsAxisPlane);
  const float endHeight = Dot(x - axisPoint, towardsAxisPlane);
  if (std::fabs(endHeight - startHeight) < kNoSpan) return x;
  const Vec3 nearest = from + along * (startHeight / (startHeight - endHeight));
  const Vec3 offAxis = nearest - axisPoint - unitAxis * Dot(nearest - axisPoint, unitAxis);
  const float distanceSquared = LengthSquared(offAxis);
  if (distanceSquared > radius * radius) return x;
  const float across = Length(Cross(direction, unitAxis));
  if (across < kNoSpan) return x;
  const Vec3 leaving = nearest + direction * (std::sqrt(radius * radius - distanceSquared) / across);
  return Dot(leaving - x, direction) <= 0.0f ? leaving : x;
}

// One side of a cap-cap edge: from the middle of the shared chord along `across` (in disk
// `own`, turned towards the other cylinder) to where it leaves the disk, then back to the
// other cylinder's curved surface; its depth past the other cap's plane.
bool ChordSide(const Vec3& middle, Vec3 across, const CapDisk& own, const CapDisk& other, Vec3& point, float& depth) {
  if (Dot(across, other.inward) < 0.0f) across = -across;
  float low, high;
  if (!LineInCircle(middle, across, own.centre, own.radius, low, high)) return false;
  point = ClipToCylinderSurface(middle, across, middle + across * high, other.centre, other.inward, other.radius);
  depth = Dot(other.inward, point - other.centre);
  return true;
}

}  // namespace

int CapDiskContacts(const CapDisk& first, const CapDisk& second, const PairContext& context) {
  const Vec3& m1 = first.inward;
  const Vec3& c1 = first.centre;
  const float r1 = first.radius;
  const float r2 = second.radius;
  // the second cap's centre moved onto the first cap's plane
  const Vec3 foot = second.centre + m1 * Dot(c1 - second.centre, m1);
  const Vec3 offset = foot - c1;
  const float distance = Length(offset);
  Vec3 points[4];
  if (distance < kConcentric) {
    const Vec3 tangent = GetNormalised(std::fabs(m1.x) >= kDiameterChoice ? Vec3(-m1.z, 0.0f, m1.x)
                                                                             : Vec3(0.0f, m1.z, -m1.y));
    const Vec3 other = Cross(tangent, m1);
    // on the rim of the smaller cap
    const Vec3& origin = r2 <= r1 ? foot : c1;
    const float radius = r2 <= r1 ? r2 : r1;
    points[0] = origin + tangent * radius;
    points[1] = origin - tangent * radius;
    points[2] = origin + other * radius;
    points[3] = origin - other * radius;
  } else {
    const Vec3 u = offset / distance;
    const Vec3 v = Cross(u, m1);
    const float x = ((r2 * r2 - r1 * r1) - distance * distance) / (2.0f * distance);
    if (-distance < x && x < 0.0f) {
      // the two rims cross between the centres
      const float halfChordSquared = r1 * r1 - x * x;
      if (halfChordSquared < 0.0f) return 0;
      const float halfChord = std::sqrt(halfChordSquared);
      points[0] = c1 - u * x + v * halfChord;
      points[1] = c1 - u * x - v * halfChord;
    } else {
      points[0] = r2 <= r1 ? foot + v * r2 : c1 + v * r1;
      points[1] = r2 <= r1 ? foot - v * r2 : c1 - v * r1;
    }
    // the ends of the overlapping lens along the offset
    points[2] = r2 - distance <= r1 ? foot - u * r2 : c1 - u * r1;
    points[3] = distance + r2 <= r1 ? foot + u * r2 : c1 + u * r1;
  }
  int result = 0;
  for (const Vec3& point : points) {
    const float depth = Dot(point - second.centre, second.inward);
    if (!(depth > 0.0f)) continue;
    result = ReportSolidContact(context, 0.0f, depth, point, m1);
    if (AsksToStop(result)) return result;
  }
  return result;
}

bool CapCapEdgeContact(const CapDisk& first, const CapDisk& second, PairTouch& touch) {
  const Vec3& m1 = first.inward;
  const Vec3& m2 = second.inward;
  if (Dot(m1, m2) > kCapsFacingTheSameWay) return false;
  const Vec3 crossing = Cross(m1, m2);
  const float crossingLength = Length(crossing);
  if (crossingLength < kNoCrossing) return false;
  const Vec3 direction = crossing / crossingLength;
  // the line where the two cap planes meet
  const Vec3 linePoint =
      first.centre - Cross(m1, direction) * (Dot(m2, second.centre - first.centre) / crossingLength);
  float low1, high1, low2, high2;
  if (!LineInCircle(linePoint, direction, first.centre, first.radius, low1, high1) ||
      !LineInCircle(linePoint, direction, second.centre, second.radius, low2, high2) ||
      !(low2 < high1 && low1 < high2)) {
    return false;
  }
  const Vec3 middle = linePoint + direction * ((std::fmax(low1, low2) + std::fmin(high1, high2)) * 0.5f);

  Vec3 point1, point2;
  float depth1 = kLargest;
  float depth2 = kLargest;
  if (!ChordSide(middle, Cross(direction, m1), first, second, point1, depth1)) depth1 = kLargest;
  if (!ChordSide(middle, Cross(direction, m2), second, first, point2, depth2)) depth2 = kLargest;
  if (depth1 <= depth2) {
    if (depth1 == kLargest) return false;
    touch = {depth1, point1, -m2};
  } else {
    touch = {depth2, point2, m1};
  }
  return true;
}

bool RimSideContact(const CapDisk& cap, const CylinderSide& side, PairTouch& touch) {
  const Vec3& m = cap.inward;
  const Vec3& q = side.unitAxis;
  // the rim point facing the other axis
  Vec3 towards = side.axisEnd - cap.centre;
  towards -= q * Dot(towards, q);
  towards -= m * Dot(towards, m);
  const float towardsLength = Length(towards);
  towards = towardsLength < kNoSpan ? Vec3() : towards / towardsLength;
  const Vec3 rimPoint = cap.centre + towards * cap.radius;

  // the point of the cap's diameter through it nearest the other axis line, and its foot
  const Vec3 radius = rimPoint - cap.centre;
  const Vec3 axis = side.axisEnd - side.axisStart;
  const Vec3 planeNormal = Cross(Cross(radius, axis), axis);
  const float centreHeight = Dot(cap.centre - side.axisStart, planeNormal);
  const float rimHeight = Dot(rimPoint - side.axisStart, planeNormal);
  if (std::fabs(rimHeight - centreHeight) < kNoSpan) return false;
  const float across = std::fmin(1.0f, std::fmax(-1.0f, centreHeight / (centreHeight - rimHeight)));
  const Vec3 point = cap.centre + radius * across;
  const float fromStart = Dot(side.axisStart - point, axis);
  const float fromEnd = Dot(side.axisEnd - point, axis);
  if (std::fabs(fromEnd - fromStart) < kNoSpan) return false;
  const float alongAxis = fromStart / (fromStart - fromEnd);
  if (!(alongAxis >= 0.0f && alongAxis <= 1.0f)) return false;
  const Vec3 foot = side.axisStart + axis * alongAxis;

  const Vec3 offAxis = point - foot;
  const float distance = Length(offAxis);
  if (!(distance >= kShortestRimOffset && distance <= side.radius)) return false;
  Vec3 normal = offAxis / distance;
  float depth;
  if (Dot(cap.centre - side.axisEnd, normal) >= 0.0f) {
    depth = side.radius - distance;
  } else {
    depth = side.radius + distance;
    normal = -normal;
  }
  if (Dot(normal, m) < 0.0f || !(depth > 0.0f)) return false;

  // Nearer out through an end face of the other cylinder, on the side the cap faces?
  const float facing = Dot(q, m);
  const float aboveStart = Dot(q, point - side.axisStart);
  const float belowEnd = Dot(q, side.axisEnd - point);
  const float pastCentre = Dot(q, point - cap.centre);
  // A point level with the cap's centre along the other axis (every point of a cap parallel
  // to the other's end faces) counts for either end.
  if (facing < kFacingEndFace && depth > aboveStart && pastCentre >= 0.0f) {
    touch = {aboveStart, point, -q};
  } else if (facing > -kFacingEndFace && depth > belowEnd && pastCentre <= 0.0f) {
    touch = {belowEnd, point, q};
  } else {
    touch = {depth, point, normal};
  }
  return true;
}

void SweptRimAgainstCylinder(const Vec3& rimStart, const Vec3& rimEnd, const CylinderSide& side, const Vec3& outward,
                             float rimRadius, float sign, bool endDisks, const PairContext& context) {
  const Vec3 path = rimEnd - rimStart;
  const Vec3 axis = side.axisEnd - side.axisStart;
  Vec3 onPath, onAxis;
  ClosestPointsOfSegmentsClamped(rimStart, rimEnd, side.axisStart, side.axisEnd, onPath, onAxis);
  Vec3 fromAxis = onPath - onAxis;
  float distance = Length(fromAxis);
  bool pathCrossesAxis = false;
  Vec3 sweptStart = rimStart;
  Vec3 sweptEnd = rimEnd;
  bool useRimCentre = false;
  if (distance < kConcentric) {
    // the path runs through the axis: the direction across both, or across the axis and the rim
    fromAxis = Cross(axis, path);
    if (Length(fromAxis) < kNoLength) fromAxis = Cross(axis, outward);
    if (Length(fromAxis) < kNoLength) useRimCentre = true;
    pathCrossesAxis = true;
  }
  if (!useRimCentre) {
    const Vec3 sideways = Cross(fromAxis, outward);
    const Vec3 inward = Cross(sideways, outward);  // in the rim's plane, towards the axis
    const float fromAxisLength = Length(fromAxis);
    const float sidewaysLength = Length(sideways);
    const float inwardLength = Length(inward);
    if (fromAxisLength < kNoSpan || sidewaysLength < kNoLength || inwardLength < kNoLength) return;
    if (pathCrossesAxis) distance = 0.0f;
    const Vec3 fromAxisUnit = fromAxis / fromAxisLength;
    Vec3 sidewaysUnit = sideways / sidewaysLength;
    const Vec3 inwardUnit = inward / inwardLength;
    if (Dot(sidewaysUnit, path) < 0.0f) sidewaysUnit = -sidewaysUnit;  // along the motion
    // The rim point that comes nearest the axis: straight towards it, or, where the rim
    // passes over the axis, the point of the rim level with it along the motion.
    const float cosine = -Dot(inwardUnit, fromAxisUnit);
    float inwards = rimRadius;
    float along = 0.0f;
    if (distance < cosine * rimRadius) {
      inwards = distance / cosine;
      along = std::sqrt(std::fmax(0.0f, rimRadius * rimRadius - inwards * inwards));
    }
    const Vec3 offset = inwardUnit * inwards + sidewaysUnit * along;
    sweptStart = rimStart + offset;
    sweptEnd = rimEnd + offset;
  }

  const Vec3& q = side.unitAxis;
  if (endDisks) {
    const float startHeight = Dot(q, sweptStart);
    const float endHeight = Dot(q, sweptEnd);
    const struct {
      const Vec3& centre;
      float outward;
    } disks[2] = {{side.axisEnd, 1.0f}, {side.axisStart, -1.0f}};
    for (const auto& disk : disks) {
      const float diskHeight = Dot(q, disk.centre);
      const float above = (startHeight - diskHeight) * disk.outward;
      const float aboveAtEnd = (endHeight - diskHeight) * disk.outward;
      if (!(above > kPlaneCrossingMargin && aboveAtEnd < -kPlaneCrossingMargin)) continue;
      const float time = above / (above - aboveAtEnd);
      const Vec3 point = sweptStart + (sweptEnd - sweptStart) * time;
      if (LengthSquared(point - disk.centre) < side.radius * side.radius) {
        ReportSolidContact(context, time, 0.0f, point, q * (sign * disk.outward));
        return;
      }
    }
  }
  SweptHit hit;
  if (SweptPointCylinder(sweptStart, sweptEnd, side.axisStart, side.axisEnd, side.radius, hit)) {
    ReportSolidContact(context, hit.time, 0.0f, hit.point + hit.normal * side.radius, hit.normal * sign);
  }
}

int CollideCylinderCylinder(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const auto& a = *static_cast<const CollisionObjectCylinder*>(context.objectA);
  const auto& b = *static_cast<const CollisionObjectCylinder*>(context.objectB);
  CylinderAxis axisA, axisB;
  if (!AxisOf(TransformPoint(a.pointA, frame0), TransformPoint(a.pointB, frame0), axisA) ||
      !AxisOf(b.pointA, b.pointB, axisB)) {
    return 0;
  }
  const Vec3& ca = axisA.start;
  const Vec3& cb = axisA.end;
  const Vec3& qa = axisB.start;
  const Vec3& qb = axisB.end;
  const Vec3& aUnit = axisA.unit;
  const Vec3& bUnit = axisB.unit;
  const CapDisk capAStart{ca, aUnit, a.radius};
  const CapDisk capAEnd{cb, -aUnit, a.radius};
  const CapDisk capBStart{qa, bUnit, b.radius};
  const CapDisk capBEnd{qb, -bUnit, b.radius};

  // Nearly parallel axes: a cap resting on a facing cap.
  const float axesDot = Dot(aUnit, bUnit);
  if (std::fabs(axesDot) > kFacingCapsMinCosine) {
    struct Facing {
      const CapDisk& capA;
      const CapDisk& capB;
    };
    const Facing pairs[2] = {axesDot > 0.0f ? Facing{capAStart, capBEnd} : Facing{capAStart, capBStart},
                             axesDot > 0.0f ? Facing{capAEnd, capBStart} : Facing{capAEnd, capBEnd}};
    float values[2] = {kLargest, kLargest};
    bool parallel = true;
    for (int k = 0; k < 2 && parallel; ++k) {
      const CapDisk& pa = pairs[k].capA;
      const CapDisk& pb = pairs[k].capB;
      // how far each cap centre lies outside the other cap's plane (negative: sunk past it)
      const float outsideB = -Dot(pb.inward, pa.centre - pb.centre);
      const float outsideA = -Dot(pa.inward, pb.centre - pa.centre);
      if (outsideB > 0.0f && outsideA > 0.0f) {
        parallel = false;
        break;
      }
      float sinkA = kLargest;
      float sinkB = kLargest;
      if (-axisB.length * kCapSinkFraction < outsideB && outsideB <= 0.0f &&
          LengthSquared(pa.centre + pb.inward * outsideB - pb.centre) <= pb.radius * pb.radius) {
        sinkA = outsideB;
      }
      if (-axisA.length * kCapSinkFraction < outsideA && outsideA <= 0.0f &&
          LengthSquared(pb.centre + pa.inward * outsideA - pa.centre) <= pa.radius * pa.radius) {
        sinkB = outsideA;
      }
      values[k] = std::fmin(sinkA, sinkB);
    }
    if (parallel && (values[0] <= 0.0f || values[1] <= 0.0f)) {
      // the shallower of two resting pairs (on a tie the second)
      int taken;
      if (values[0] <= 0.0f && values[1] <= 0.0f) {
        taken = values[1] < values[0] ? 0 : 1;
      } else {
        taken = values[0] <= 0.0f ? 0 : 1;
      }
      return CapDiskContacts(pairs[taken].capA, pairs[taken].capB, context);
    }
  }

  bool touched = false;
  int result = 0;
  auto report = [&](const PairTouch& touch) {
    touched = true;
    result = ReportSolidContact(context, 0.0f, touch.depth, touch.position, touch.normal);
    return AsksToStop(result);
  };
  // Caps whose planes cross.
  const struct {
    const CapDisk& capA;
    const CapDisk& capB;
  } capPairs[4] = {{capAStart, capBStart}, {capAEnd, capBEnd}, {capAStart, capBEnd}, {capAEnd, capBStart}};
  for (const auto& pair : capPairs) {
    PairTouch touch;
    if (CapCapEdgeContact(pair.capA, pair.capB, touch) && touch.depth > 0.0f && report(touch)) return result;
  }
  // Rims against the other's side.
  const CylinderSide sideA{ca, cb, aUnit, a.radius};
  const CylinderSide sideB{qa, qb, bUnit, b.radius};
  for (const CapDisk* cap : {&capAEnd, &capAStart}) {
    PairTouch touch;
    if (RimSideContact(*cap, sideB, touch) && report(touch)) return result;
  }
  for (const CapDisk* cap : {&capBEnd, &capBStart}) {
    PairTouch touch;
    if (!RimSideContact(*cap, sideA, touch)) continue;
    touch.normal = -touch.normal;
    if (report(touch)) return result;
  }
  // Side against side.
  if (!touched) {
    Vec3 onB, onA;
    if (ClosestPointsOfSegments(qa, qb, ca, cb, onB, onA)) {
      const float distance = Length(onA - onB);
      const float depth = a.radius + b.radius - distance;
      if (distance > kConcentric && depth > 0.0f) {
        const Vec3 normal = (onA - onB) / distance;
        if (report(PairTouch{depth, onA - normal * b.radius, normal})) return result;
      }
    }
  }
  if (context.moving == 0 || touched) return result;

  // Swept: A's rims against B, B's rims against A (followed as A sees them), the two sides.
  const Vec3 caEnd = TransformPoint(a.pointA, frame1);
  const Vec3 cbEnd = TransformPoint(a.pointB, frame1);
  SweptRimAgainstCylinder(cb, cbEnd, sideB, aUnit, a.radius, 1.0f, true, context);
  SweptRimAgainstCylinder(ca, caEnd, sideB, -aUnit, a.radius, 1.0f, true, context);
  SweptRimAgainstCylinder(qb, PathEndSeenFromStart(qb, frame0, frame1), sideA, bUnit, b.radius, -1.0f, true, context);
  SweptRimAgainstCylinder(qa, PathEndSeenFromStart(qa, frame0, frame1), sideA, -bUnit, b.radius, -1.0f, true,
                          context);
  SweptHit hit;
  if (SweptSegmentSegment(ca, cb, caEnd, cbEnd, qa, qb, a.radius + b.radius, hit)) {
    // the touch point of the grown axis, brought back onto A's side at the start pose
    result = ReportSolidContact(context, hit.time, 0.0f, hit.point + hit.normal * b.radius, hit.normal);
  }
  return result;
}

int CollideCylinderConvex(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const auto& cylinder = *static_cast<const CollisionObjectCylinder*>(context.objectA);
  const ConvexHull* hull = static_cast<const CollisionObjectConvex*>(context.objectB)->hull;
  if (!UsableHull(hull)) return 0;
  const CylinderPass pass = CylinderPass::Of(cylinder, frame0, frame1, context, false);
  const Vec3 caps[2] = {pass.capA0, pass.capB0};
  FaceOutline face;
  if (!SeparatingFace(*hull, caps, 2, face)) return 0;
  ReportingFaceSink sink(context);
  CylinderAgainstFace(face, pass, sink);
  return sink.result;
}

int CollideCylinderLineList(const Frame& frame0, const Frame& frame1, PairContext& context) {
  static_cast<void>(frame1);  // segments only ever meet the cylinder at its start pose
  const auto& cylinder = *static_cast<const CollisionObjectCylinder*>(context.objectA);
  const auto& lines = *static_cast<const CollisionObjectLineList*>(context.objectB);
  const Vec3 capA = TransformPoint(cylinder.pointA, frame0);
  const Vec3 capB = TransformPoint(cylinder.pointB, frame0);
  const float length = Length(capB - capA);
  if (!(length > kNoAxisLength)) return 0;
  const Vec3 unitAxis = (capB - capA) / length;
  const float radius = cylinder.radius;
  int result = 0;
  for (int32_t j = 0; j < lines.GetNumLines(); ++j) {
    const Vec3& start = lines.lines[j].start;
    const Vec3& end = lines.lines[j].end;
    float fraction;
    Vec3 point;
    Vec3 normal;
    SweptHit hit;
    if (IntersectSegmentWithDisk(start, end, capB, unitAxis, radius, fraction, point)) {
      normal = unitAxis;
    } else if (IntersectSegmentWithDisk(start, end, capA, -unitAxis, radius, fraction, point)) {
      normal = -unitAxis;
    } else if (SweptPointCylinder(start, end, capA, capB, radius, hit)) {
      fraction = hit.time;
      point = hit.point + hit.normal * radius;
      normal = hit.normal;
    } else {
      continue;
    }
    result = ReportLineContact(context, fraction, point, normal, static_cast<uint32_t>(j));
    if (AsksToStop(result)) return result;
  }
  return result;
}

}  // namespace ZO
