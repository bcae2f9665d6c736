#include "narrowphase/ConvexCollisions.h"

#include "narrowphase/ClosestPoints.h"
#include "narrowphase/NarrowPhaseScratch.h"
#include "narrowphase/SweptTests.h"
#include "shapes/CollisionObjectConvex.h"

namespace ZO {

namespace {

// Edge crossings shallower than this below the reference face, or whose two closest points
// are closer than this, have no usable normal.
constexpr float kEdgeContactMinimumDepth = 0.00001f;
constexpr float kEdgeContactMinimumGap = 0.00001f;
// A crossing point may lie this far (plus a hundredth of the gap between the two edges) in
// front of a face of the other shape and still count as inside it: the slack that a crossing
// exactly on a face's plane needs against rounding.
constexpr float kEdgeCrossingSlack = 0.00001f;
constexpr float kEdgeCrossingGapSlack = 0.01f;
// The face whose normal is the most nearly opposite starts from a dot product no pair of
// unit normals reaches.
constexpr float kNoOpposingDot = 2.0f;

// The pair's hull vertices, in the narrow phase's scratch.
Vec3* const aInB0 = narrowPhaseScratch.hullVertices.aInB0;
Vec3* const aInB1 = narrowPhaseScratch.hullVertices.aInB1;
Vec3* const bInA0 = narrowPhaseScratch.hullVertices.bInA0;
Vec3* const bInA1 = narrowPhaseScratch.hullVertices.bInA1;

bool InFrontOfFace(const ConvexHull& hull, int32_t face, const Vec3& point) {
  const ConvexFace& record = hull.GetFace(face);
  return Dot(record.normal, point) > record.planeDistance;
}

bool AllInFrontOfFace(const ConvexHull& hull, int32_t face, const Vec3* points, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    if (!InFrontOfFace(hull, face, points[k])) return false;
  }
  return true;
}

// The face of the hull whose normal is the most nearly opposite to `direction`.
int32_t MostOpposedFace(const ConvexHull& hull, const Vec3& direction) {
  float lowest = kNoOpposingDot;
  int32_t best = kNoFace;
  const int32_t faceCount = hull.GetFaceCount();
  for (int32_t f = 0; f < faceCount; ++f) {
    const float dot = Dot(hull.GetFace(f).normal, direction);
    if (dot < lowest) {
      lowest = dot;
      best = f;
    }
  }
  return best;
}

// Whether the point lies inside the hull, or at most `slack` in front of any of its faces.
bool ContainsWithin(const ConvexHull& hull, const Vec3& point, float slack) {
  const int32_t faceCount = hull.GetFaceCount();
  for (int32_t f = 0; f < faceCount; ++f) {
    const ConvexFace& record = hull.GetFace(f);
    if (Dot(record.normal, point) - record.planeDistance > slack) return false;
  }
  return true;
}

}  // namespace

bool UsableHull(const ConvexHull* hull) {
  return hull != nullptr && hull->GetFaceCount() > 0 && hull->GetVertexCount() > 0 &&
         hull->GetVertexCount() <= kConvexMaxVertices;
}

void TransformVertices(const ConvexHull& hull, const Frame& frame, Vec3* out) {
  const int32_t count = hull.GetVertexCount();
  const Vec3* vertices = hull.vertices.data;
  for (int32_t i = 0; i < count; ++i) out[i] = TransformPoint(vertices[i], frame);
}

void FindSeparatingFace(const ConvexHull& hull, const Vec3* points, int32_t count, float& best, int32_t& face,
                        int32_t& point) {
  const int32_t faceCount = hull.GetFaceCount();
  for (int32_t f = 0; f < faceCount; ++f) {
    const ConvexFace& record = hull.GetFace(f);
    // A face whose lowest point so far already falls to the best cannot beat it: the rest of
    // its points are skipped, which leaves the result as it would be.
    float lowest = Dot(record.normal, points[0]) - record.planeDistance;
    int32_t lowestPoint = 0;
    for (int32_t k = 1; k < count && lowest > best; ++k) {
      const float height = Dot(record.normal, points[k]) - record.planeDistance;
      if (height < lowest) {
        lowest = height;
        lowestPoint = k;
      }
    }
    if (lowest > best) {
      best = lowest;
      face = f;
      point = lowestPoint;
    }
  }
}

bool SeparatingFace(const ConvexHull& hull, const Vec3* points, int32_t count, FaceOutline& face) {
  float separation = kNoSeparation;
  int32_t index = kNoFace;
  int32_t unusedPoint = 0;
  FindSeparatingFace(hull, points, count, separation, index, unusedPoint);
  if (index == kNoFace) return false;
  face = FaceOutline::OfHull(hull, index);
  return true;
}

void CollideVerticesWithFace(const ConvexHull& hull, int32_t face, int32_t count, const Vec3* starts, const Vec3* ends,
                             const PairContext& context, const Frame& frame, float sign) {
  const ConvexFace& record = hull.GetFace(face);
  const Vec3 normal = Rotate(record.normal * sign, frame);
  for (int32_t k = 0; k < count; ++k) {
    const float startHeight = Dot(record.normal, starts[k]) - record.planeDistance;
    if (startHeight <= 0.0f) {
      if (hull.FaceContains(face, starts[k])) {
        ReportSolidContact(context, 0.0f, -startHeight, TransformPoint(starts[k], frame), normal);
      }
      continue;
    }
    if (context.moving == 0) continue;
    const float endHeight = Dot(record.normal, ends[k]) - record.planeDistance;
    if (endHeight > 0.0f) continue;
    const float time = startHeight / (startHeight - endHeight);
    if (!hull.FaceContains(face, starts[k] + (ends[k] - starts[k]) * time)) continue;
    // The contact is where the vertex is at the start, the pose from which the solver takes its
    // lever arms. Where it crosses the plane, a fast hull's push would act as far beside the
    // vertex as the hull travels before the touch, and mostly turn it instead of stopping it.
    ReportSolidContact(context, time, 0.0f, TransformPoint(starts[k], frame), normal);
  }
}

int CollideConvexConvex(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const ConvexHull* hullA = static_cast<const CollisionObjectConvex*>(context.objectA)->hull;
  const ConvexHull* hullB = static_cast<const CollisionObjectConvex*>(context.objectB)->hull;
  // an empty hull (never built, or too large to use) has nothing to collide with
  if (!UsableHull(hullA) || !UsableHull(hullB)) return 0;
  const ConvexHull& a = *hullA;
  const ConvexHull& b = *hullB;
  const int32_t countA = a.GetVertexCount();
  const int32_t countB = b.GetVertexCount();
  const Frame inverse0 = Inverse(frame0);

  TransformVertices(a, frame0, aInB0);
  TransformVertices(b, inverse0, bInA0);

  const bool moving = context.moving != 0;
  const Frame inverse1 = Inverse(frame1);
  // A face of either hull that separates the other's vertices at the start, and still
  // separates them at the end, rules out any touch during the step: each vertex runs straight
  // from its start to its end. Without a turn the vertex deepest at the start is the deepest at
  // the end; a hull that turns may bring any other vertex through first, so a moving pair
  // that the deepest one leaves apart checks them all.
  float separationB = kNoSeparation;
  int32_t faceB = kNoFace;
  int32_t deepestA = 0;
  FindSeparatingFace(b, aInB0, countA, separationB, faceB, deepestA);
  if (separationB > 0.0f && InFrontOfFace(b, faceB, TransformPoint(a.vertices[deepestA], frame1))) {
    if (!moving) return 0;
    TransformVertices(a, frame1, aInB1);
    if (AllInFrontOfFace(b, faceB, aInB1, countA)) return 0;
  }
  float separationA = kNoSeparation;
  int32_t faceA = kNoFace;
  int32_t deepestB = 0;
  FindSeparatingFace(a, bInA0, countB, separationA, faceA, deepestB);
  if (separationA > 0.0f && InFrontOfFace(a, faceA, InverseTransformPoint(b.vertices[deepestB], frame1))) {
    if (!moving) return 0;
    TransformVertices(b, inverse1, bInA1);
    if (AllInFrontOfFace(a, faceA, bInA1, countB)) return 0;
  }

  // The better separating face, and the other hull's face most nearly facing it.
  if (separationA <= separationB) {
    faceA = MostOpposedFace(a, InverseRotate(b.GetFace(faceB).normal, frame0));
  } else {
    faceB = MostOpposedFace(b, Rotate(a.GetFace(faceA).normal, frame0));
  }

  if (moving) {
    TransformVertices(a, frame1, aInB1);
    TransformVertices(b, inverse1, bInA1);
  }
  // Ends are read only for vertices in front of the face of a moving pair.
  const Vec3* aEnds = moving ? aInB1 : aInB0;
  const Vec3* bEnds = moving ? bInA1 : bInA0;
  CollideVerticesWithFace(b, faceB, countA, aInB0, aEnds, context, Frame::Identity(), 1.0f);
  CollideVerticesWithFace(a, faceA, countB, bInA0, bEnds, context, frame0, -1.0f);

  // Crossings of the two faces' edges: A's edges in B's space against B's own.
  const ConvexFace& referenceB = b.GetFace(faceB);
  const ConvexFaceCorner* cornersA = a.GetCorners(faceA);
  const ConvexFaceCorner* cornersB = b.GetCorners(faceB);
  const int32_t edgesA = a.GetFace(faceA).vertexCount;
  const int32_t edgesB = referenceB.vertexCount;
  int result = 0;
  for (int32_t i = 0; i < edgesA; ++i) {
    const int32_t startA = cornersA[i].vertexIndex;
    const int32_t endA = cornersA[i + 1 == edgesA ? 0 : i + 1].vertexIndex;
    for (int32_t k = 0; k < edgesB; ++k) {
      const Vec3& startB = b.vertices[cornersB[k].vertexIndex];
      const Vec3& endB = b.vertices[cornersB[k + 1 == edgesB ? 0 : k + 1].vertexIndex];
      Vec3 onB, onA;
      if (ClosestPointsOfSegments(startB, endB, aInB0[startA], aInB0[endA], onB, onA)) {
        const float height = Dot(referenceB.normal, onA) - referenceB.planeDistance;
        const Vec3 gap = onB - onA;
        const float gapLength = Length(gap);
        // The closest points of two faces' edges can lie outside both shapes, A's edge under
        // the plane of B's face but beyond B's other faces: such a pair touches nowhere. At a
        // real crossing each point lies inside the other shape.
        const float slack = kEdgeCrossingSlack + kEdgeCrossingGapSlack * gapLength;
        const bool crossing = height < -kEdgeContactMinimumDepth && gapLength > kEdgeContactMinimumGap &&
                              ContainsWithin(b, onA, slack) &&
                              ContainsWithin(a, InverseTransformPoint(onB, frame0), slack);
        if (crossing) {
          result = ReportSolidContact(context, 0.0f, -height, onA, gap / gapLength);
          if (AsksToStop(result)) return result;
          continue;
        }
      }
      if (!moving) continue;
      SweptHit hit;
      if (!SweptEdgeEdge(aInB0[startA], aInB0[endA], aInB1[startA], aInB1[endA], startB, endB, hit)) continue;
      // the swept normal already points back the way A came, which may be round the edge of
      // B's face from behind it
      result = ReportSolidContact(context, hit.time, 0.0f, hit.point, hit.normal);
      if (AsksToStop(result)) return result;
    }
  }
  return result;
}

}  // namespace ZO
