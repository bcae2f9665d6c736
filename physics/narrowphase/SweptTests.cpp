#include "narrowphase/SweptTests.h"

#include "foundation/Mat33.h"
#include "narrowphase/ClosestPoints.h"
#include "narrowphase/SolveQuartic.h"
#include "shapes/SegmentIntersections.h"

#include <cmath>

namespace ZO {

namespace {

// A path this nearly aligned with the circle's plane normal, and facing the circle's centre,
// gives no usable facing point.
constexpr float kFacingDirectionSquared = 9.999999e-16f;
// Below this squared length a path does not move.
constexpr float kStillPathSquared = 0.00001f;
// The coplanarity quadratic degenerates to a line below this leading coefficient, and that
// line to nothing below this slope.
constexpr float kNoQuadraticTerm = 0.00001f;
constexpr float kNoLinearTerm = 0.001f;
// Below this the two in-plane equations of crossing edges are dependent.
constexpr float kSingularDeterminant = 1e-8f;
// Edges this nearly parallel give no normal across them.
constexpr float kParallelEdgesCross = 0.00001f;
// Below this length the moving segment is parallel to the fixed one.
constexpr float kParallelSegmentsCross = 9.999999e-9f;

}  // namespace

bool SweptPointSphere(const Vec3& p0, const Vec3& p1, const Vec3& centre, float radius, SweptHit& hit) {
  float fraction;
  Vec3 point, normal;
  if (!IntersectSegmentWithSphere(p0, p1, centre, radius, fraction, point, normal)) return false;
  hit = {fraction, point, normal};
  return true;
}

bool SweptPointCylinder(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float radius, SweptHit& hit) {
  float fraction;
  Vec3 point, axisPoint, normal;
  if (!IntersectSegmentWithCylinderSide(p0, p1, q0, q1, radius, fraction, point, axisPoint, normal)) return false;
  hit = {fraction, axisPoint, normal};
  return true;
}

bool SweptSphereCircle(const Vec3& c0, const Vec3& c1, const Vec3& circleCentre, const Vec3& circleNormal,
                       float circleRadius, float sphereRadius, SweptHit& hit) {
  const Vec3 path = c1 - c0;
  // Cheap rejection first: the circle point that faces the path must come within the
  // sphere's radius of it.
  const Vec3 nearestOnPath = ClosestPointOnSegment(circleCentre, c0, c1);
  const Vec3 facing = Cross(Cross(path, circleCentre - nearestOnPath), circleNormal);
  const float facingLengthSquared = LengthSquared(facing);
  if (facingLengthSquared < kFacingDirectionSquared) return false;
  const Vec3 facingPoint = circleCentre + facing * (circleRadius / std::sqrt(facingLengthSquared));
  const float radiusSquared = sphereRadius * sphereRadius;
  if (LengthSquared(ClosestPointOnSegment(facingPoint, c0, c1) - facingPoint) > radiusSquared) return false;

  // In the circle's frame (z along its normal, origin at its centre) the centre is at
  // distance sphereRadius from the circle where it meets the torus around it.
  const Mat33 basis = BasisFromNormal(circleNormal);
  const Vec3 direction = InverseRotate(path, basis);
  const float directionSquared = LengthSquared(direction);
  if (directionSquared < kStillPathSquared) return false;
  const Vec3 startOffset = InverseRotate(c0 - circleCentre, basis);
  const float nearestFraction = Dot(startOffset, direction) / directionSquared;
  const Vec3 nearest = startOffset - direction * nearestFraction;  // the path line's point nearest the centre

  float roots[4];
  const int rootCount = LineMeetsTorus(nearest, direction, circleRadius, sphereRadius, roots);

  bool found = false;
  float bestTime = 0.0f;
  Vec3 bestPoint;
  for (int i = 0; i < rootCount; ++i) {
    const float time = roots[i] - nearestFraction;
    if (!(time >= 0.0f && time <= 1.0f)) continue;
    if (found && !(time < bestTime)) continue;
    const Vec3 point = nearest + direction * roots[i];
    // only touches from the side the normal points to, and from outside the circle's radius
    if (point.z < 0.0f || !(std::sqrt(point.x * point.x + point.y * point.y) > circleRadius)) continue;
    found = true;
    bestTime = time;
    bestPoint = point;
  }
  if (!found) return false;

  const Vec3 centreAtTouch = Rotate(bestPoint, basis) + circleCentre;
  const Vec3 radial = GetNormalised(Vec3(bestPoint.x, bestPoint.y, 0.0f));
  const Vec3 nearestCirclePoint = circleCentre + Rotate(radial, basis) * circleRadius;
  hit = {bestTime, centreAtTouch, GetNormalised(centreAtTouch - nearestCirclePoint)};
  return true;
}

int LineMeetsTorus(const Vec3& nearest, const Vec3& direction, float circleRadius, float tubeRadius, float roots[4]) {
  // With p(s) = nearest + direction·s (nearest ⊥ direction):
  // (|p|² − R² − r²)² + 4R²·(p_z² − r²) = 0, divided by |direction|⁴.
  const float directionSquared = LengthSquared(direction);
  const float tubeRadiusSquared = tubeRadius * tubeRadius;
  const float circleRadiusSquared = circleRadius * circleRadius;
  const float offsetTerm = LengthSquared(nearest) - circleRadiusSquared - tubeRadiusSquared;
  const float fourRSquared = 4.0f * circleRadiusSquared;
  const float inverseSquared = 1.0f / directionSquared;
  const float quadratic = (2.0f * offsetTerm + fourRSquared * direction.z * direction.z * inverseSquared) * inverseSquared;
  const float linear = 2.0f * fourRSquared * nearest.z * direction.z * inverseSquared * inverseSquared;
  const float constant = (offsetTerm * offsetTerm + fourRSquared * (nearest.z * nearest.z - tubeRadiusSquared)) *
                         inverseSquared * inverseSquared;
  return SolveQuartic(0.0f, quadratic, linear, constant, roots);
}

bool SweptEdgeEdge(const Vec3& a0, const Vec3& b0, const Vec3& a1, const Vec3& b1, const Vec3& q0, const Vec3& q1,
                   SweptHit& hit) {
  return SweptEdgeEdge(SweptEdge(a0, b0, a1, b1), q0, q1, hit);
}

bool SweptEdgeEdge(const SweptEdge& moving, const Vec3& q0, const Vec3& q1, SweptHit& hit) {
  const Vec3& a0 = moving.a0;
  const Vec3& a1 = moving.a1;
  const Vec3& offsetChange = moving.offsetChange;
  const Vec3& startEdge = moving.startEdge;
  const Vec3& edgeChange = moving.edgeChange;
  // The moving edge is p(t) + e(t)·u; it is coplanar with the fixed edge where the triple
  // product (p(t) − q0)·(e(t) × f) vanishes, a quadratic in t.
  const Vec3 fixedEdge = q1 - q0;
  const Vec3 startOffset = a0 - q0;
  const Vec3 startCross = Cross(startEdge, fixedEdge);
  const Vec3 changeCross = Cross(edgeChange, fixedEdge);
  const float quadratic = Dot(offsetChange, changeCross);
  const float linear = Dot(offsetChange, startCross) + Dot(startOffset, changeCross);
  const float constant = Dot(startOffset, startCross);

  float time;
  if (std::fabs(quadratic) < kNoQuadraticTerm) {
    if (std::fabs(linear) < kNoLinearTerm) return false;
    time = -constant / linear;
  } else {
    const float discriminant = linear * linear - 4.0f * quadratic * constant;
    if (discriminant < 0.0f) return false;
    const float root = std::sqrt(discriminant);
    const float first = (-linear - root) / (2.0f * quadratic);
    const float second = (-linear + root) / (2.0f * quadratic);
    const float smaller = std::fmin(first, second);
    const float larger = std::fmax(first, second);
    time = smaller >= 0.0f ? smaller : larger;
  }
  if (!(time >= 0.0f && time <= 1.0f)) return false;

  // Where the two edges cross in their common plane at that time: p + e·u = q0 + f·v, solved
  // in the two coordinates across the plane normal's largest component.
  const Vec3 origin = a0 + offsetChange * time;
  const Vec3 edge = startEdge + edgeChange * time;
  const int dropped = DominantAxis(Cross(edge, fixedEdge));
  const int i = (dropped + 1) % 3;
  const int j = (dropped + 2) % 3;
  const Vec3 gap = q0 - origin;
  const float determinant = edge[i] * -fixedEdge[j] - edge[j] * -fixedEdge[i];
  if (std::fabs(determinant) < kSingularDeterminant) return false;
  const float u = (gap[i] * -fixedEdge[j] - gap[j] * -fixedEdge[i]) / determinant;
  const float v = (edge[i] * gap[j] - edge[j] * gap[i]) / determinant;
  if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) return false;

  const Vec3 across = Cross(q0 - q1, startEdge);
  const float acrossLength = Length(across);
  if (acrossLength < kParallelEdgesCross) return false;
  Vec3 normal = across / acrossLength;
  // against the motion of the moving edge's point that touches (fraction u along it)
  const Vec3 retreat = (a0 + startEdge * u) - (a1 + moving.endEdge * u);
  if (Dot(normal, retreat) < 0.0f) normal = -normal;
  hit = {time, a0 + startEdge * u, normal};
  return true;
}

namespace {

LaneMask WithinStep(Float4 time) { return (time >= Float4::Broadcast(0.0f)) & (time <= Float4::Broadcast(1.0f)); }

// SweptEdgeEdge's coplanarity quadratic, term for term. Its time is one of the two roots (or the
// linear root when the quadratic term vanishes), so with neither root in [0, 1] it fails.
LaneMask CoplanarWithinStep(const Vec3Lanes& a0, const Vec3Lanes& offsetChange, const Vec3Lanes& startEdge,
                            const Vec3Lanes& edgeChange, const Vec3Lanes& q0, const Vec3Lanes& fixedEdge) {
  const Vec3Lanes startOffset = a0 - q0;
  const Vec3Lanes startCross = Cross(startEdge, fixedEdge);
  const Vec3Lanes changeCross = Cross(edgeChange, fixedEdge);
  const Float4 quadratic = Dot(offsetChange, changeCross);
  const Float4 linear = Dot(offsetChange, startCross) + Dot(startOffset, changeCross);
  const Float4 constant = Dot(startOffset, startCross);

  const LaneMask flat = Abs(quadratic) < Float4::Broadcast(kNoQuadraticTerm);
  const LaneMask sloped = ~(Abs(linear) < Float4::Broadcast(kNoLinearTerm));
  const LaneMask lineMayHit = sloped & WithinStep(-constant / linear);

  const Float4 discriminant = linear * linear - Float4::Broadcast(4.0f) * quadratic * constant;
  const Float4 root = Sqrt(discriminant);
  const Float4 twiceQuadratic = Float4::Broadcast(2.0f) * quadratic;
  const LaneMask real = ~(discriminant < Float4::Broadcast(0.0f));
  const LaneMask rootsMayHit =
      real & (WithinStep((-linear - root) / twiceQuadratic) | WithinStep((-linear + root) / twiceQuadratic));
  return ((flat & lineMayHit) | (~flat & rootsMayHit)) & kAllLanes;
}

}  // namespace

LaneMask SweptEdgeEdgeMayHit(const SweptEdgeLanes& moving, const Vec3& q0, const Vec3& q1) {
  return CoplanarWithinStep(moving.a0.Load(), moving.offsetChange.Load(), moving.startEdge.Load(),
                            moving.edgeChange.Load(), Vec3Lanes::Broadcast(q0), Vec3Lanes::Broadcast(q1 - q0));
}

namespace {

// The unit normal of the plane through the fixed segment parallel to the moving one, or,
// for parallel segments, the direction across the fixed segment towards the moving one's
// first end. Turned to face that end. False when neither exists.
bool PlaneTowardsMovingSegment(const Vec3& a, const Vec3& b, const Vec3& q0, const Vec3& q1, Vec3& normal) {
  const Vec3 fixedEdge = q0 - q1;
  Vec3 candidate = Cross(a - b, fixedEdge);
  if (Length(candidate) < kParallelSegmentsCross) {
    const Vec3 offset = a - q0;
    candidate = offset - fixedEdge * (Dot(offset, fixedEdge) / LengthSquared(fixedEdge));
  }
  const float length = Length(candidate);
  if (!(length > 0.0f)) return false;
  normal = candidate / length;
  if (Dot(normal, a - q0) < 0.0f) normal = -normal;
  return true;
}

}  // namespace

bool SweptSegmentSegment(const Vec3& a0, const Vec3& b0, const Vec3& a1, const Vec3& b1, const Vec3& q0,
                         const Vec3& q1, float radius, SweptHit& hit) {
  Vec3 startNormal, endNormal;
  if (!PlaneTowardsMovingSegment(a0, b0, q0, q1, startNormal)) return false;
  if (!PlaneTowardsMovingSegment(a1, b1, q0, q1, endNormal)) return false;
  if (Dot(endNormal, startNormal) < 0.0f) endNormal = -endNormal;
  // Approaching: offset the moving edge towards the fixed segment, the side that touches.
  if (Dot(a1 - q0, endNormal) < Dot(a0 - q0, startNormal)) {
    startNormal = -startNormal;
    endNormal = -endNormal;
  }
  return SweptEdgeEdge(a0 + startNormal * radius, b0 + startNormal * radius, a1 + endNormal * radius,
                       b1 + endNormal * radius, q0, q1, hit);
}

namespace {

// PlaneTowardsMovingSegment in lanes, for the lanes whose segments are not parallel (those it
// reports in `parallel`, with nothing worked out for them).
Vec3Lanes PlanesTowardsMovingSegment(const Vec3& a, const Vec3& b, const Vec3Lanes& q0, const Vec3Lanes& q1,
                                     LaneMask& parallel) {
  const Vec3Lanes fixedEdge = q0 - q1;
  const Vec3Lanes candidate = Cross(Vec3Lanes::Broadcast(a - b), fixedEdge);
  const Float4 length = Sqrt(Dot(candidate, candidate));
  parallel = length < Float4::Broadcast(kParallelSegmentsCross);
  const Vec3Lanes normal = candidate / length;
  return normal * NegatingIn(Dot(normal, Vec3Lanes::Broadcast(a) - q0) < Float4::Broadcast(0.0f));
}

}  // namespace

LaneMask SweptSegmentSegmentMayHit(const Vec3& a0, const Vec3& b0, const Vec3& a1, const Vec3& b1,
                                   const Vec3Lanes& q0, const Vec3Lanes& q1, float radius) {
  LaneMask startParallel = 0;
  LaneMask endParallel = 0;
  Vec3Lanes startNormal = PlanesTowardsMovingSegment(a0, b0, q0, q1, startParallel);
  Vec3Lanes endNormal = PlanesTowardsMovingSegment(a1, b1, q0, q1, endParallel);
  const Float4 zero = Float4::Broadcast(0.0f);
  endNormal = endNormal * NegatingIn(Dot(endNormal, startNormal) < zero);
  const Float4 flip =
      NegatingIn(Dot(Vec3Lanes::Broadcast(a1) - q0, endNormal) < Dot(Vec3Lanes::Broadcast(a0) - q0, startNormal));
  startNormal = startNormal * flip;
  endNormal = endNormal * flip;
  const Float4 r = Float4::Broadcast(radius);
  const Vec3Lanes offsetA0 = Vec3Lanes::Broadcast(a0) + startNormal * r;
  const Vec3Lanes offsetB0 = Vec3Lanes::Broadcast(b0) + startNormal * r;
  const Vec3Lanes offsetA1 = Vec3Lanes::Broadcast(a1) + endNormal * r;
  const Vec3Lanes offsetB1 = Vec3Lanes::Broadcast(b1) + endNormal * r;
  // as SweptEdge holds the offset edge
  const Vec3Lanes startEdge = offsetB0 - offsetA0;
  const Vec3Lanes endEdge = offsetB1 - offsetA1;
  const LaneMask coplanar =
      CoplanarWithinStep(offsetA0, offsetA1 - offsetA0, startEdge, endEdge - startEdge, q0, q1 - q0);
  return (coplanar | startParallel | endParallel) & kAllLanes;
}

}  // namespace ZO
