/*
 * Closed-form tests of a segment against a ball, the side of a cylinder and a disk, plus the rule
 * that keeps the nearest hit of a line test. Each scalar test finds the fraction along the segment
 * where the surface is first entered from outside, and writes its outputs only once every
 * rejection has been passed, so a miss leaves them untouched. The shorter overloads forward to the
 * full ones and drop the extra results. The four-lane cylinder test follows the scalar one step
 * for step, with masks in place of early returns, so a change to either has to be made in both.
 */
#include "shapes/SegmentIntersections.h"

#include "contacts/Collision.h"

#include <cmath>

namespace ZO {

namespace {
// Below this squared length (in squared length units) a segment has no usable direction.
constexpr float kDegenerateSegmentLengthSquared = 0.0001f;
// Below this squared distance moved across the axis over the whole segment, the segment
// counts as parallel to the axis and cannot enter the side.
constexpr float kParallelToAxisDenominator = 0.0001f;
}  // namespace

bool IntersectSegmentWithSphere(const Vec3& start, const Vec3& end, const Vec3& centre, float radius, Vec3& hit,
                                Vec3& normal) {
  float fraction;
  return IntersectSegmentWithSphere(start, end, centre, radius, fraction, hit, normal);
}

// Finds the point of the infinite line closest to the centre, then steps back from it by half the
// chord the ball cuts out of the line.
bool IntersectSegmentWithSphere(const Vec3& start, const Vec3& end, const Vec3& centre, float radius,
                                float& fraction, Vec3& hit, Vec3& normal) {
  const Vec3 segment = end - start;
  const float alongToCentreFromStart = Dot(centre - start, segment);
  const float alongToCentreFromEnd = Dot(centre - end, segment);
  const float denominator = alongToCentreFromStart - alongToCentreFromEnd;  // |segment|^2
  if (std::fabs(denominator) < kDegenerateSegmentLengthSquared) return false;

  // Left unclamped, because a segment can enter the ball although the closest point lies past its
  // end. From x = 0 to x = 4 with the centre at x = 5 and radius 2, this is 20 / 16 = 1.25, and
  // the entry is 1.25 - 2 / 4 = 0.75, at x = 3.
  const float closestFraction = alongToCentreFromStart / denominator;
  const Vec3 closest = start + segment * closestFraction;
  const float radiusSquared = radius * radius;
  const float closestDistanceSquared = LengthSquared(closest - centre);
  // A line that just touches the ball passes this test; its half chord is zero, so the entry is
  // the closest point itself.
  if (radiusSquared < closestDistanceSquared) return false;

  const float entry = closestFraction - std::sqrt(radiusSquared - closestDistanceSquared) / Length(segment);
  // The entry point must lie on the segment; a start inside the ball puts it behind the start.
  if (!(entry >= 0.0f && entry <= 1.0f)) return false;

  fraction = entry;
  hit = start + segment * entry;
  normal = GetNormalised(hit - centre);
  return true;
}

bool IntersectSegmentWithCylinderSide(const Vec3& start, const Vec3& end, const Vec3& axisStart, const Vec3& axisEnd,
                                      float radius, Vec3& hit, Vec3& normal) {
  float fraction;
  Vec3 axisPoint;
  return IntersectSegmentWithCylinderSide(start, end, axisStart, axisEnd, radius, fraction, hit, axisPoint, normal);
}

LaneMask SegmentsEnterCylinderSides(const Vec3Lanes& start, const Vec3Lanes& end, const Vec3Lanes& axisStart,
                                    const Vec3Lanes& axisEnd, Float4 radius) {
  const Float4 zero = Float4::Broadcast(0.0f);
  const Float4 one = Float4::Broadcast(1.0f);
  const Vec3Lanes axis = axisEnd - axisStart;
  const Float4 axisLengthSquared = Dot(axis, axis);
  // A lane with a zero-length axis divides by zero here and carries meaningless values onwards;
  // the first term of the returned mask drops it.
  const Vec3Lanes unitAxis = axis / Sqrt(axisLengthSquared);
  const Vec3Lanes segment = end - start;
  const Vec3Lanes offset = start - axisStart;
  const Vec3Lanes segmentAcross = segment - unitAxis * Dot(segment, unitAxis);
  const Vec3Lanes offsetAcross = offset - unitAxis * Dot(offset, unitAxis);
  const Float4 quadratic = Dot(segmentAcross, segmentAcross);
  const Float4 linear = Dot(offsetAcross, segmentAcross);
  const Float4 constant = Dot(offsetAcross, offsetAcross) - radius * radius;
  const Float4 discriminant = linear * linear - quadratic * constant;
  const Float4 entry = (-linear - Sqrt(discriminant)) / quadratic;
  const Vec3Lanes point = start + segment * entry;
  const Float4 axisFraction = Dot(point - axisStart, axis) / axisLengthSquared;
  // The terms mirror the scalar rejections, including their negated forms, so that a NaN is judged
  // the same way in both versions.
  return (axisLengthSquared > zero) & ~(quadratic < Float4::Broadcast(kParallelToAxisDenominator)) &
         ~(discriminant < zero) & (entry >= zero) & (entry <= one) & (axisFraction >= zero) & (axisFraction <= one) &
         kAllLanes;
}

bool IntersectSegmentWithCylinderSide(const Vec3& start, const Vec3& end, const Vec3& axisStart, const Vec3& axisEnd,
                                      float radius, float& fraction, Vec3& hit, Vec3& axisPoint, Vec3& normal) {
  const Vec3 axis = axisEnd - axisStart;
  const float axisLengthSquared = LengthSquared(axis);
  if (!(axisLengthSquared > 0.0f)) return false;
  const Vec3 unitAxis = axis / std::sqrt(axisLengthSquared);

  // Work in the plane across the axis: the segment enters the side where its projection
  // first reaches the radius.
  const Vec3 segment = end - start;
  // Removing the part along the unit axis from both vectors leaves a line against a circle of the
  // given radius around the origin.
  const Vec3 offset = start - axisStart;
  const Vec3 segmentAcross = segment - unitAxis * Dot(segment, unitAxis);
  const Vec3 offsetAcross = offset - unitAxis * Dot(offset, unitAxis);
  const float quadratic = LengthSquared(segmentAcross);
  if (quadratic < kParallelToAxisDenominator) return false;
  const float linear = Dot(offsetAcross, segmentAcross);
  const float constant = LengthSquared(offsetAcross) - radius * radius;
  // The equation is quadratic·t² + 2·linear·t + constant = 0; with the 2 kept outside linear, the
  // usual factors 4 and 2 cancel. For radius 1, an axis along z and a segment from x = -3 to x =
  // 1, the terms are 16, -12 and 8, the discriminant is 16 and the entry is (12 - 4) / 16 = 0.5,
  // at x = -1.
  const float discriminant = linear * linear - quadratic * constant;
  if (discriminant < 0.0f) return false;

  const float entry = (-linear - std::sqrt(discriminant)) / quadratic;
  // A start within the radius makes constant negative, which puts the smaller root before the
  // start, so it is rejected here.
  if (!(entry >= 0.0f && entry <= 1.0f)) return false;
  const Vec3 point = start + segment * entry;
  const float axisFraction = Dot(point - axisStart, axis) / axisLengthSquared;
  if (!(axisFraction >= 0.0f && axisFraction <= 1.0f)) return false;

  fraction = entry;
  hit = point;
  axisPoint = axisStart + axis * axisFraction;
  normal = GetNormalised(point - axisPoint);
  return true;
}

bool IntersectSegmentWithDisk(const Vec3& start, const Vec3& end, const Vec3& centre, const Vec3& outward,
                              float radius, float& fraction, Vec3& hit) {
  const float startSide = Dot(start - centre, outward);
  const float endSide = Dot(end - centre, outward);
  if (!(startSide > 0.0f && endSide < 0.0f)) return false;
  // The side test above makes the divisor strictly positive, and any length of `outward` cancels
  // in the ratio. Sides of 3 and -1 give 3 / 4 = 0.75.
  const float crossing = startSide / (startSide - endSide);
  const Vec3 point = start + (end - start) * crossing;
  // The rim itself belongs to the side, not to the disk.
  if (!(LengthSquared(point - centre) < radius * radius)) return false;
  fraction = crossing;
  hit = point;
  return true;
}

// The record's depth doubles as the nearest distance so far, so it must hold the search limit
// before the first hit is offered. `direction` has to be unit for the dot product to be a
// distance. Of two equally distant hits the earlier one stays.
bool AcceptNearerLineHit(const Vec3& start, const Vec3& direction, float length, const Vec3& hit,
                         const Vec3& normal, CollisionObject* shape, Collision& record) {
  const float distance = Dot(hit - start, direction);
  if (!(distance < record.intersectingDepth)) return false;
  record.Initialise(nullptr, nullptr, distance / length, distance, hit, normal);
  record.collisionObjectA = shape;
  return true;
}

}  // namespace ZO
