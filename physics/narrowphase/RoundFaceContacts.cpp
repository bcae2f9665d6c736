#include "narrowphase/RoundFaceContacts.h"

#include "narrowphase/ClosestPoints.h"
#include "narrowphase/SweptTests.h"
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/SegmentIntersections.h"

#include <cmath>

namespace ZO {

namespace {

// Four edges of a face from edge `first` on, side by side; lanes past the last edge repeat it.
struct FaceEdgeLanes {
  FaceEdgeLanes(const FaceOutline& faceIn, int32_t firstIn) : face(faceIn), first(firstIn) {
    for (int lane = 0; lane < 4; ++lane) {
      starts.Set(lane, face.Corner(Edge(lane)));
      ends.Set(lane, face.Corner(face.Next(Edge(lane))));
    }
  }
  int32_t Edge(int lane) const { return first + lane < face.cornerCount ? first + lane : face.cornerCount - 1; }

  const FaceOutline& face;
  int32_t first;
  Vec3LaneStore starts;
  Vec3LaneStore ends;
};

// A normal from a feature to the centre shorter than this falls back to the face normal.
constexpr float kShortNormal = 0.0001f;
// Edges that the path's touch point lies inside are swept with this much extra radius, so
// that a path grazing the face next to an edge still marks the edge.
constexpr float kInsideEdgeSweepMargin = 0.001f;
// Closest points of the segment and an edge nearer than this (squared) have no direction
// between them: the face normal stands in.
constexpr float kShortSegmentNormalSquared = 1e-6f;
// An edge contact whose normal lies this close to the face normal is a contact on the face.
constexpr float kNearlyTheFaceNormal = 0.95f;

// The point of a ball's surface that faces along −normal, taken at the start pose, where the
// solver, working on the start of the step, pushes the ball.
Vec3 BallSurfacePoint(const Vec3& centre, const Vec3& normal, float radius) { return centre - normal * radius; }

// Whether a corner counts for this ball: any corner for a lone ball, and for a capsule's end
// only one on the end's outer half (`outward` is the end's centre less the other end's).
bool InOuterHalf(const BallPass& ball, const Vec3& direction) {
  return ball.otherEnd == nullptr || Dot(ball.start - *ball.otherEnd, direction) >= 0.0f;
}

// Where a contact that stands for the face lies, for the capsule's axis point axisPoint: at a
// start-pose contact, the face's plane under that point, as deep as the capsule dips below the
// plane there; at a swept one, the capsule's lowest point there. A point of the face ahead of a
// rolling capsule, or an edge running alongside it, touches the capsule's surface where that
// surface moves down towards the face as it turns; the dip below the axis is where it presses
// on the face and does not move along the normal while rolling.
void UnderAxis(const FaceOutline& face, const Vec3& axisPoint, float radius, float time, Vec3& position,
               float& depth) {
  if (time == 0.0f) {
    const float height = face.Height(axisPoint);
    position = axisPoint - face.normal * height;
    depth = radius - height;
  } else {
    position = axisPoint - face.normal * radius;
  }
}

}  // namespace

void BallAgainstFace(const FaceOutline& face, const BallPass& ball, FaceContactSink& sink, bool* cornersMarked) {
  const int32_t cornerCount = face.cornerCount;
  if (cornerCount > kMaxFaceCorners) return;
  const Vec3& n = face.normal;
  const Vec3& c0 = ball.start;
  const float r = ball.radius;
  const float separation = face.Height(c0);

  // Edge i runs from corner i to corner i + 1. Only the face's own corners are cleared: a
  // whole-array clear costs more than the rest of a typical face's test.
  bool edgeMarked[kMaxFaceCorners];
  bool cornerMarked[kMaxFaceCorners];
  for (int32_t i = 0; i < cornerCount; ++i) {
    edgeMarked[i] = false;
    cornerMarked[i] = false;
  }
  bool anyMarked = false;
  bool inside = false;
  auto besideMarkedEdge = [&](int32_t i) { return edgeMarked[face.Previous(i)] || edgeMarked[i]; };

  if (separation >= -r && separation <= r) {
    // the squared radius of the circle in which the ball cuts the face plane
    const float circleSquared = r * r - separation * separation;
    inside = true;
    bool allEdgesVisited = true;
    for (int32_t i = 0; i < cornerCount; ++i) {
      const Vec3& start = face.Corner(i);
      const Vec3& end = face.Corner(face.Next(i));
      const float outside = face.Outside(i, c0);  // > 0 when the centre is beyond the edge
      if (outside * std::fabs(outside) > circleSquared) {
        // the circle does not reach this edge's line: the ball misses the face
        inside = false;
        allEdgesVisited = false;
        break;
      }
      if (outside < 0.0f && !ball.markEdgesUnderneath) continue;
      const Vec3 edge = start - end;
      const bool withinSpan = Dot(edge, c0 - end) >= 0.0f && Dot(edge, start - c0) >= 0.0f;
      if (outside < 0.0f) {
        if (withinSpan) {
          sink.CoveredEdge(i, ball.family);
          edgeMarked[i] = true;
          anyMarked = true;
        }
        continue;
      }
      inside = false;
      if (!withinSpan) continue;
      const Vec3 nearest = c0 - n * separation + face.EdgeNormal(i) * outside;
      const Vec3 toCentre = c0 - nearest;
      const float distance = Length(toCentre);
      sink.EdgeContact(0.0f, r - distance, i, nearest, distance > kShortNormal ? toCentre / distance : n, ball.family);
      edgeMarked[i] = true;
      anyMarked = true;
    }
    if (allEdgesVisited) {
      for (int32_t i = 0; i < cornerCount; ++i) {
        const Vec3& corner = face.Corner(i);
        const Vec3 toCentre = c0 - corner;
        const float distanceSquared = LengthSquared(toCentre);
        if (distanceSquared > r * r || !InOuterHalf(ball, corner - c0)) continue;
        cornerMarked[i] = true;
        anyMarked = true;
        if (inside || besideMarkedEdge(i)) {
          sink.CoveredCorner(i, kCornerCovered);
          continue;
        }
        const float distance = std::sqrt(distanceSquared);
        sink.CornerContact(0.0f, r - distance, i, false, corner, distance > kShortNormal ? toCentre / distance : n);
      }
    }
    if (inside) sink.FaceContact(0.0f, r - separation, c0 - n * separation, n);
  }
  if (cornersMarked != nullptr) {
    for (int32_t i = 0; i < cornerCount; ++i) cornersMarked[i] = cornersMarked[i] || cornerMarked[i];
  }

  if (!ball.moving) return;
  const Vec3& c1 = ball.end;
  // heights of the ball's lowest point above the face plane at the start and the end
  const float startHeight = separation - r;
  const float endHeight = face.Height(c1) - r;
  const bool crossesThePlane = endHeight < 0.0f && startHeight > 0.0f;
  if (ball.sweepOnlyAcrossThePlane ? !crossesThePlane : startHeight == endHeight) return;
  const float planeTime = startHeight / (startHeight - endHeight);
  const Vec3 centreAtPlane = c0 + (c1 - c0) * planeTime;
  bool faceSweepAllowed = !inside && !anyMarked;

  // Which edges the centre's path enters the cylinder of, worked out four edges at once
  // beforehand; only those are swept one by one.
  float outsides[kMaxFaceCorners];
  float radii[kMaxFaceCorners];
  LaneMask entersCylinder[kMaxFaceCorners / 4];
  for (int32_t i = 0; i < cornerCount; ++i) {
    outsides[i] = face.Outside(i, centreAtPlane);
    radii[i] = outsides[i] < 0.0f ? r + kInsideEdgeSweepMargin : r;
  }
  const Vec3Lanes pathStart = Vec3Lanes::Broadcast(c0);
  const Vec3Lanes pathEnd = Vec3Lanes::Broadcast(c1);
  for (int32_t first = 0; first < cornerCount; first += 4) {
    const FaceEdgeLanes edges(face, first);
    float laneRadii[4];
    for (int lane = 0; lane < 4; ++lane) laneRadii[lane] = radii[edges.Edge(lane)];
    entersCylinder[first / 4] =
        SegmentsEnterCylinderSides(pathStart, pathEnd, edges.starts.Load(), edges.ends.Load(), Float4::Load(laneRadii));
  }
  for (int32_t i = 0; i < cornerCount; ++i) {
    const float outside = outsides[i];
    const float radius = radii[i];
    const bool enters = (entersCylinder[i / 4] & (LaneMask{1} << (i % 4))) != 0;
    SweptHit hit;
    if (!edgeMarked[i] && enters && SweptPointCylinder(c0, c1, face.Corner(i), face.Corner(face.Next(i)), radius, hit)) {
      edgeMarked[i] = true;
      if (outside >= 0.0f) {
        sink.EdgeContact(hit.time, 0.0f, i, BallSurfacePoint(c0, hit.normal, r), hit.normal, ball.family);
        faceSweepAllowed = false;
      } else {
        sink.CoveredEdge(i, ball.family);
      }
    } else if (outside > 0.0f) {
      faceSweepAllowed = false;
    }
  }
  if (crossesThePlane && faceSweepAllowed) {
    sink.FaceContact(planeTime, 0.0f, BallSurfacePoint(c0, n, r), n);
    inside = true;
  }
  for (int32_t i = 0; i < cornerCount; ++i) {
    if (cornerMarked[i]) continue;
    SweptHit hit;
    if (!SweptPointSphere(c0, c1, face.Corner(i), r, hit) || !InOuterHalf(ball, -hit.normal)) continue;
    if (inside || besideMarkedEdge(i)) {
      sink.CoveredCorner(i, kCornerCovered);
      continue;
    }
    sink.CornerContact(hit.time, 0.0f, i, false, BallSurfacePoint(c0, hit.normal, r), hit.normal);
  }
}

void CapsuleSegmentAgainstFace(const FaceOutline& face, const CapsuleSegmentPass& capsule, const bool* cornersMarked,
                               FaceContactSink& sink) {
  const int32_t cornerCount = face.cornerCount;
  if (cornerCount > kMaxFaceCorners) return;
  const Vec3& n = face.normal;
  const Vec3& a0 = capsule.start0;
  const Vec3& b0 = capsule.end0;
  const float r = capsule.radius;

  // The segment through the face: the capsule reaches its radius beyond the face there.
  const float heightA = face.Height(a0);
  const float heightB = face.Height(b0);
  if ((heightA < 0.0f && heightB > 0.0f) || (heightA > 0.0f && heightB < 0.0f)) {
    const Vec3 crossing = a0 + (b0 - a0) * (heightA / (heightA - heightB));
    if (face.Contains(crossing)) sink.FaceContact(0.0f, r, crossing, n);
  }

  // The segment against each edge, at the start pose or swept. Which edges come within the
  // radius at the start pose, and the swept tests' first stages, are worked out for four edges
  // at once beforehand; the edges they rule out are not tried one by one.
  const float reachSquared = r * r;
  LaneMask reaches[kMaxFaceCorners / 4];
  LaneMask maySweep[kMaxFaceCorners / 4] = {};
  for (int32_t first = 0; first < cornerCount; first += 4) {
    const FaceEdgeLanes edges(face, first);
    const Vec3Lanes starts = edges.starts.Load();
    const Vec3Lanes ends = edges.ends.Load();
    reaches[first / 4] = SegmentsComeWithin(a0, b0, starts, ends, reachSquared);
    if (capsule.moving) maySweep[first / 4] = SweptSegmentSegmentMayHit(a0, b0, capsule.start1, capsule.end1, starts, ends, r);
  }
  for (int32_t i = 0; i < cornerCount; ++i) {
    const LaneMask bit = LaneMask{1} << (i % 4);
    const Vec3& start = face.Corner(i);
    const Vec3& end = face.Corner(face.Next(i));
    Vec3 onSegment, onEdge;
    float time = 0.0f;
    float depth = 0.0f;
    Vec3 position, normal;
    bool found = false;
    if ((reaches[i / 4] & bit) != 0 && ClosestPointsOfSegments(a0, b0, start, end, onSegment, onEdge) &&
        LengthSquared(onSegment - onEdge) < reachSquared) {
      const Vec3 gap = onSegment - onEdge;
      const float gapSquared = LengthSquared(gap);
      const float distance = std::sqrt(gapSquared);
      normal = gapSquared > kShortSegmentNormalSquared ? gap / distance : n;
      depth = r - distance;
      position = onEdge;
      found = true;
    } else if ((maySweep[i / 4] & bit) != 0) {
      SweptHit hit;
      if (SweptSegmentSegment(a0, b0, capsule.start1, capsule.end1, start, end, r, hit)) {
        time = hit.time;
        position = hit.point;
        normal = hit.normal;
        found = true;
      }
    }
    if (!found) continue;
    // A swept normal already points back the way the capsule came, which may be round the
    // face's edge from behind it.
    if (capsule.turnEdgeNormalsToFront && time == 0.0f && Dot(normal, n) < 0.0f) normal = -normal;
    if (Dot(face.EdgeNormal(i), normal) >= 0.0f) {
      // Not across the edge, over the face: the face's own normal serves where it is close.
      sink.CoveredEdge(i, kFamilyBody);
      if (Dot(normal, n) > kNearlyTheFaceNormal) {
        if (capsule.faceContactsUnderAxis) {
          const Vec3 axisPoint = time == 0.0f ? onSegment : position + normal * r;
          UnderAxis(face, axisPoint, r, time, position, depth);
        }
        sink.FaceContact(time, depth, position, n);
      }
    } else {
      sink.EdgeContact(time, depth, i, position, normal, kFamilyBody);
    }
  }

  // The corners the end balls did not take, against the segment.
  for (int32_t i = 0; i < cornerCount; ++i) {
    if (cornersMarked[i]) continue;
    const Vec3& corner = face.Corner(i);
    Vec3 foot;
    float time = 0.0f;
    float depth = 0.0f;
    Vec3 position, normal, axisPoint;
    if (ProjectPointOnSegment(corner, a0, b0, foot) && LengthSquared(foot - corner) < r * r) {
      const Vec3 towardsAxis = foot - corner;
      const float distance = Length(towardsAxis);
      depth = r - distance;
      position = corner;
      // a corner on the axis itself has no direction to leave by but the face's
      normal = distance > kShortNormal ? towardsAxis / distance : n;
      axisPoint = foot;
    } else if (capsule.moving) {
      SweptHit hit;
      const Vec3 pathEnd = PathEndSeenFromStart(corner, *capsule.frame0, *capsule.frame1);
      if (!SweptPointCylinder(corner, pathEnd, a0, b0, r, hit)) continue;
      time = hit.time;
      position = hit.point + hit.normal * r;
      normal = -hit.normal;
      axisPoint = hit.point;
    } else {
      continue;
    }
    // the polygon contact filter gives such a corner contact the face's normal
    if (capsule.faceContactsUnderAxis && face.NormalWithinCorner(i, normal)) {
      UnderAxis(face, axisPoint, r, time, position, depth);
    }
    sink.CornerContact(time, depth, i, true, position, normal);
  }
}

CapsulePasses::CapsulePasses(const CollisionObjectCapsule& capsule, const Frame& frame0, const Frame& frame1,
                             bool moving, bool hullFace) {
  segment.start0 = TransformPoint(capsule.pointA, frame0);
  segment.end0 = TransformPoint(capsule.pointB, frame0);
  if (moving) {
    segment.start1 = TransformPoint(capsule.pointA, frame1);
    segment.end1 = TransformPoint(capsule.pointB, frame1);
  }
  segment.radius = capsule.radius;
  segment.moving = moving;
  segment.frame0 = &frame0;
  segment.frame1 = &frame1;
  segment.turnEdgeNormalsToFront = hullFace;
  segment.faceContactsUnderAxis = !hullFace;
  endA.start = segment.start0;
  endA.end = segment.start1;
  endA.radius = capsule.radius;
  endA.moving = moving;
  endA.family = kFamilyEndA;
  endA.sweepOnlyAcrossThePlane = !hullFace;
  endB = endA;
  endB.start = segment.end0;
  endB.end = segment.end1;
  endB.family = kFamilyEndB;
  // each end ball's corners lie on its side, away from the other end
  endA.otherEnd = &segment.end0;
  endB.otherEnd = &segment.start0;
}

void CapsuleAgainstFace(const FaceOutline& face, const CapsulePasses& capsule, FaceContactSink& sink) {
  if (face.cornerCount > kMaxFaceCorners) return;  // as each of the three tests does
  bool cornersMarked[kMaxFaceCorners];
  for (int32_t i = 0; i < face.cornerCount; ++i) cornersMarked[i] = false;
  BallAgainstFace(face, capsule.endA, sink, cornersMarked);
  BallAgainstFace(face, capsule.endB, sink, cornersMarked);
  CapsuleSegmentAgainstFace(face, capsule.segment, cornersMarked, sink);
}

}  // namespace ZO
