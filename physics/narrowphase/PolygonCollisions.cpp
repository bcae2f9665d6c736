#include "narrowphase/PolygonCollisions.h"

#include "narrowphase/ConvexCollisions.h"
#include "narrowphase/CylinderFaceContacts.h"
#include "narrowphase/NarrowPhaseScratch.h"
#include "narrowphase/PolygonContactFilter.h"
#include "narrowphase/RoundFaceContacts.h"
#include "narrowphase/SweptTests.h"
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"

#include <cmath>

namespace ZO {

namespace {

const CollisionObjectCachedPolyData& Cache(const PairContext& context) {
  return *static_cast<const CollisionObjectCachedPolyData*>(context.objectB);
}

// Calls visit(face, attribute) for every polygon in the cache, in order.
template <typename Visit>
void ForEachPolygon(const PairContext& context, Visit&& visit) {
  const CollisionObjectCachedPolyData& cache = Cache(context);
  for (const CachedPolygon* polygon = cache.FirstPolygon(); polygon != nullptr; polygon = cache.NextPolygon(polygon)) {
    visit(FaceOutline::OfPolygon(*polygon), polygon->attribute);
  }
}

// A curved shape's test of every polygon in the cache, test(face, sink), its edge and corner
// contacts held back by the filter until the last polygon has been seen.
template <typename Test>
void ForEachPolygonFiltered(const PairContext& context, Test&& test) {
  PolygonContactFilter& filter = narrowPhaseScratch.polygonContactFilter;
  filter.Reset();
  ForEachPolygon(context, [&](const FaceOutline& face, uint32_t attribute) {
    PolygonFaceSink sink(context, face, attribute, filter);
    test(face, sink);
  });
  filter.Flush(context);
}

// The crossings a hull edge makes in two polygons are one crossing of their shared edge when
// the points lie this close (squared) and the normals differ by no more than this (squared).
constexpr float kSameCrossingSquared = 1e-8f;
constexpr float kSameCrossingNormalSquared = 0.01f;
// A crossing must lie this far on either side of the hull edge's triangle to count.
constexpr float kCrossingMargin = 0.0001f;
// Below this the mesh edge and the hull edge are parallel: no normal across them.
constexpr float kParallelEdgesCross = 0.0001f;
constexpr int32_t kUsedUp = -1;

// The crossings waiting for their other half, the mesh vertices found inside the hull and the
// hull's vertices' heights above the polygon under test, in the narrow phase's scratch.
PendingCrossing* const pendingCrossings = narrowPhaseScratch.hullPolygon.pendingCrossings;
int32_t& pendingCount = narrowPhaseScratch.hullPolygon.pendingCount;
Vec3* const cornersInside = narrowPhaseScratch.hullPolygon.cornersInside;
int32_t& cornersInsideCount = narrowPhaseScratch.hullPolygon.cornersInsideCount;
float* const hullVertexHeights = narrowPhaseScratch.hullPolygon.hullVertexHeights;
Vec3* const edgeTriangleNormals = narrowPhaseScratch.hullPolygon.edgeTriangleNormals;
SweptEdge* const sweptEdges = narrowPhaseScratch.hullPolygon.sweptEdges;
HullEdgeLanes* const edgeLanes = narrowPhaseScratch.hullPolygon.edgeLanes;
Vec3LaneStore* const startLanes = narrowPhaseScratch.hullPolygon.startLanes;
Vec3LaneStore* const endLanes = narrowPhaseScratch.hullPolygon.endLanes;

// A new half of a crossing: reported merged with its partner from another polygon, or kept
// until the partner comes.
void AddCrossing(const PairContext& context, const PendingCrossing& crossing, float time, uint32_t attribute) {
  for (int32_t i = 0; i < pendingCount; ++i) {
    PendingCrossing& stored = pendingCrossings[i];
    if (stored.hullEdge != crossing.hullEdge ||
        LengthSquared(stored.position - crossing.position) > kSameCrossingSquared ||
        LengthSquared(stored.normal - crossing.normal) > kSameCrossingNormalSquared) {
      continue;
    }
    Vec3 normal = crossing.normal;
    if (Dot(normal, crossing.polygonNormal) < 0.0f && Dot(normal, stored.polygonNormal) < 0.0f) normal = -normal;
    float depth = crossing.depth;
    // A normal that points into either polygon across the shared edge is that polygon's, and
    // the contact is as deep as the hull edge reaches behind it: a hull edge piercing the mesh
    // through an inner edge rests on the surface as the hull's corners there do.
    if (Dot(crossing.edgeNormal, normal) > 0.0f) {
      normal = crossing.polygonNormal;
      depth = crossing.edgeDepth;
    } else if (Dot(stored.edgeNormal, normal) > 0.0f) {
      normal = stored.polygonNormal;
      depth = stored.edgeDepth;
    }
    ReportPolygonSolidContact(context, time, depth, crossing.position, normal, attribute);
    stored.hullEdge = kUsedUp;
    return;
  }
  if (pendingCount < kPendingCapacity) pendingCrossings[pendingCount++] = crossing;
}

// Two corners of the cache closer than this (squared) are one mesh vertex.
constexpr float kSameCornerSquared = 1e-12f;

// A corner of the polygon inside the hull (a peak of the mesh poking into one of its faces,
// which neither a hull vertex nor an edge crossing meets): a contact along the polygon's normal,
// as deep as the hull reaches behind the corner that way (the mesh lies behind its polygons,
// so the hull leaves it towards their front), reported once for all the polygons that share
// the corner.
void CornerInsideHull(const PairContext& context, const ConvexHull& hull, const Frame& frame0, const FaceOutline& face,
                      int32_t corner, uint32_t attribute) {
  const Vec3& point = face.Corner(corner);
  for (int32_t i = 0; i < cornersInsideCount; ++i) {
    if (LengthSquared(cornersInside[i] - point) < kSameCornerSquared) return;
  }
  const Vec3 local = InverseTransformPoint(point, frame0);
  const Vec3 towardsBack = -InverseRotate(face.normal, frame0);
  float depth = 0.0f;
  bool found = false;
  for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
    const ConvexFace& hullFace = hull.GetFace(f);
    const float behind = hullFace.planeDistance - Dot(hullFace.normal, local);
    if (!(behind > 0.0f)) return;  // outside the hull, or on its surface
    // the way from the corner towards the polygon's back leaves the hull through the nearest
    // face it runs out of
    const float outwards = Dot(hullFace.normal, towardsBack);
    if (outwards > 0.0f && (!found || behind < depth * outwards)) {
      depth = behind / outwards;
      found = true;
    }
  }
  if (!found) return;
  if (cornersInsideCount < kPendingCapacity) cornersInside[cornersInsideCount++] = point;
  ReportPolygonSolidContact(context, 0.0f, depth, point, face.normal, attribute);
}

// The normal of the triangle (centre, e0, e1) of a hull edge, and how far a point lies along it
// from the centre: the sides of a polygon edge's two ends.
Vec3 HullEdgeTriangleNormal(const Vec3& centre, const Vec3& e0, const Vec3& e1) {
  return Cross(e0 - centre, e1 - centre);
}
float TriangleSide(const Vec3& triangleNormal, const Vec3& centre, const Vec3& point) {
  return Dot(triangleNormal, point - centre);
}

// Where the polygon edge start–end, whose ends lie at startSide and endSide of the triangle
// (centre, e0, e1) of a hull edge, crosses that triangle, with a normal across both edges
// pointing away from the hull's centre and the depth of the crossing behind the hull edge along
// it.
bool EdgeCrossesTriangle(const Vec3& centre, const Vec3& e0, const Vec3& e1, const Vec3& triangleNormal,
                         const Vec3& start, const Vec3& end, float startSide, float endSide, Vec3& crossing,
                         Vec3& normal, float& depth) {
  if (!((startSide > kCrossingMargin && endSide < -kCrossingMargin) ||
        (startSide < -kCrossingMargin && endSide > kCrossingMargin))) {
    return false;
  }
  const Vec3 point = start + (end - start) * (startSide / (startSide - endSide));
  // the triangle's edge normals, pointing into it
  const Vec3 acrossCentreToE0 = Cross(triangleNormal, e0 - centre);
  const Vec3 acrossHullEdge = Cross(triangleNormal, e1 - e0);
  const Vec3 acrossE1ToCentre = Cross(triangleNormal, centre - e1);
  if (!(Dot(acrossCentreToE0, point - centre) >= 0.0f && Dot(acrossHullEdge, point - e0) >= 0.0f &&
        Dot(acrossE1ToCentre, point - e1) >= 0.0f)) {
    return false;
  }
  const Vec3 across = Cross(end - start, e0 - e1);
  const float acrossLength = Length(across);
  if (acrossLength <= kParallelEdgesCross) return false;
  normal = across / acrossLength;
  if (Dot(normal, point - centre) < 0.0f) normal = -normal;
  // distance from the hull edge within the triangle, projected on the normal
  depth = std::fabs(Dot(acrossHullEdge, normal) * Dot(acrossHullEdge, point - e0)) / LengthSquared(acrossHullEdge);
  crossing = point;
  return true;
}

// The lanes in which EdgeCrossesTriangle may find the polygon edge start–end crossing a hull
// edge's triangle: its tests of the edge's ends against the triangle's plane and of the crossing
// point against the triangle's sides, for four prepared hull edges at once and to the bits the
// routine itself gets. The lanes left out surely cross nothing.
LaneMask EdgeMayCrossTriangles(const HullEdgeLanes& edges, const Vec3Lanes& centre, const Vec3& start, const Vec3& end,
                               Float4 startSide, Float4 endSide) {
  const Float4 above = Float4::Broadcast(kCrossingMargin);
  const Float4 below = Float4::Broadcast(-kCrossingMargin);
  const LaneMask straddles = ((startSide > above) & (endSide < below)) | ((startSide < below) & (endSide > above));
  if (straddles == 0) return 0;
  const Vec3Lanes point =
      Vec3Lanes::Broadcast(start) + Vec3Lanes::Broadcast(end - start) * (startSide / (startSide - endSide));
  const Float4 zero = Float4::Broadcast(0.0f);
  return straddles & (Dot(edges.acrossCentreToE0.Load(), point - centre) >= zero) &
         (Dot(edges.acrossHullEdge.Load(), point - edges.e0.Load()) >= zero) &
         (Dot(edges.acrossE1ToCentre.Load(), point - edges.e1.Load()) >= zero);
}

// Polygons with up to this many corners have their edges tested against four prepared hull
// edges at a time; the lane marks of one polygon's edges fit on the stack.
constexpr int32_t kLaneCorners = 32;

}  // namespace

int CollideSphereWithPolygons(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const auto& sphere = *static_cast<const CollisionObjectSphere*>(context.objectA);
  BallPass ball;
  ball.start = TransformPoint(sphere.centre, frame0);
  ball.moving = context.moving != 0;
  if (ball.moving) ball.end = TransformPoint(sphere.centre, frame1);
  ball.radius = sphere.radius;
  ball.family = kFamilyBall;
  ForEachPolygonFiltered(context, [&](const FaceOutline& face, FaceContactSink& sink) {
    BallAgainstFace(face, ball, sink, nullptr);
  });
  return 0;
}

int CollideCapsuleWithPolygons(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const CapsulePasses capsule(*static_cast<const CollisionObjectCapsule*>(context.objectA), frame0, frame1,
                              context.moving != 0, false);
  ForEachPolygonFiltered(context, [&](const FaceOutline& face, FaceContactSink& sink) {
    CapsuleAgainstFace(face, capsule, sink);
  });
  return 0;
}

int CollideLineListWithPolygons(const Frame& frame0, const Frame& frame1, PairContext& context) {
  static_cast<void>(frame1);  // segments only ever meet the mesh at the start pose
  const auto& lines = *static_cast<const CollisionObjectLineList*>(context.objectA);
  const int32_t lineCount = lines.GetNumLines();
  ForEachPolygon(context, [&](const FaceOutline& face, uint32_t attribute) {
    for (int32_t j = 0; j < lineCount; ++j) {
      const Vec3 start = TransformPoint(lines.lines[j].start, frame0);
      const Vec3 end = TransformPoint(lines.lines[j].end, frame0);
      const float startHeight = face.Height(start);
      const float endHeight = face.Height(end);
      // only through the front
      if (!(endHeight < 0.0f && startHeight >= 0.0f)) continue;
      const float fraction = startHeight / (startHeight - endHeight);
      const Vec3 entry = start + (end - start) * fraction;
      if (!face.Contains(entry)) continue;
      ReportPolygonLineContact(context, fraction, entry, -face.normal, static_cast<uint32_t>(j), attribute);
    }
  });
  return 0;
}

int CollideCylinderWithPolygons(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const CylinderPass cylinder =
      CylinderPass::Of(*static_cast<const CollisionObjectCylinder*>(context.objectA), frame0, frame1, context, true);
  ForEachPolygonFiltered(context, [&](const FaceOutline& face, FaceContactSink& sink) {
    CylinderAgainstFace(face, cylinder, sink);
  });
  return 0;
}

int CollideConvexWithPolygons(const Frame& frame0, const Frame& frame1, PairContext& context) {
  const ConvexHull* hullPointer = static_cast<const CollisionObjectConvex*>(context.objectA)->hull;
  if (!UsableHull(hullPointer)) return 0;
  const ConvexHull& hull = *hullPointer;
  const bool moving = context.moving != 0;
  const int32_t vertexCount = hull.GetVertexCount();
  Vec3* const starts = narrowPhaseScratch.hullVertices.aInB0;
  Vec3* const ends = narrowPhaseScratch.hullVertices.aInB1;
  TransformVertices(hull, frame0, starts);
  if (moving) TransformVertices(hull, frame1, ends);
  const Vec3 centre = TransformPoint(hull.centre, frame0);
  for (int32_t k = 0; k < vertexCount; ++k) {
    startLanes[k / 4].Set(k % 4, starts[k]);
    if (moving) endLanes[k / 4].Set(k % 4, ends[k]);
  }
  pendingCount = 0;
  cornersInsideCount = 0;
  // What each hull edge brings to every polygon, worked out for the pair when a polygon first
  // needs it (most hulls have no more edges than the scratch holds).
  const int32_t edgeCount = hull.GetEdgeCount();
  const bool prepared = edgeCount <= kPreparedHullEdges;
  bool edgesReady = false;
  const auto prepareEdges = [&] {
    for (int32_t h = 0; h < edgeCount; ++h) {
      const ConvexEdge& hullEdge = hull.edges[h];
      const Vec3& e0 = starts[hullEdge.vertexA];
      const Vec3& e1 = starts[hullEdge.vertexB];
      const Vec3 triangleNormal = HullEdgeTriangleNormal(centre, e0, e1);
      edgeTriangleNormals[h] = triangleNormal;
      HullEdgeLanes& lanes = edgeLanes[h / 4];
      const int lane = h % 4;
      lanes.triangleNormal.Set(lane, triangleNormal);
      lanes.acrossCentreToE0.Set(lane, Cross(triangleNormal, e0 - centre));
      lanes.acrossHullEdge.Set(lane, Cross(triangleNormal, e1 - e0));
      lanes.acrossE1ToCentre.Set(lane, Cross(triangleNormal, centre - e1));
      lanes.e0.Set(lane, e0);
      lanes.e1.Set(lane, e1);
      if (moving) {
        sweptEdges[h] = SweptEdge(e1, e0, ends[hullEdge.vertexB], ends[hullEdge.vertexA]);
        lanes.swept.Set(lane, sweptEdges[h]);
      }
    }
    edgesReady = true;
  };
  const Vec3Lanes centreLanes = Vec3Lanes::Broadcast(centre);

  ForEachPolygon(context, [&](const FaceOutline& face, uint32_t attribute) {
    const Vec3& n = face.normal;
    const float centreHeight = face.Height(centre);
    bool anyInFront = false;
    bool anyBehind = false;
    float* const startHeights = hullVertexHeights;
    // The vertices' heights above the plane, Height's formula four vertices at a time.
    const Vec3Lanes normalLanes = Vec3Lanes::Broadcast(n);
    const Float4 planeDistance = Float4::Broadcast(face.planeDistance);
    const Float4 zero = Float4::Broadcast(0.0f);
    // Vertices under the polygon: where the way in from the centre enters its back side...
    for (int32_t first = 0; first < vertexCount; first += 4) {
      const LaneMask inUse = vertexCount - first >= 4 ? kAllLanes : (LaneMask{1} << (vertexCount - first)) - 1;
      const Float4 heights = Dot(normalLanes, startLanes[first / 4].Load()) - planeDistance;
      heights.Store(startHeights + first);
      anyInFront = anyInFront || ((heights > zero) & inUse) != 0;
      const LaneMask under = (heights < zero) & inUse;
      anyBehind = anyBehind || under != 0;
      if (under == 0 || !(centreHeight >= 0.0f)) continue;
      for (int32_t k = first; k < first + 4; ++k) {
        if ((under & (LaneMask{1} << (k - first))) == 0) continue;
        const float height = startHeights[k];
        const Vec3 through = centre + (starts[k] - centre) * (centreHeight / (centreHeight - height));
        if (face.Contains(through)) ReportPolygonSolidContact(context, 0.0f, -height, starts[k], n, attribute);
      }
    }
    // ...or, moving, where a vertex passes through it during the step.
    if (moving) {
      for (int32_t first = 0; first < vertexCount; first += 4) {
        const LaneMask inUse = vertexCount - first >= 4 ? kAllLanes : (LaneMask{1} << (vertexCount - first)) - 1;
        const Float4 endHeights = Dot(normalLanes, endLanes[first / 4].Load()) - planeDistance;
        anyInFront = anyInFront || ((endHeights > zero) & inUse) != 0;
        const LaneMask endsUnder = (endHeights < zero) & inUse;
        anyBehind = anyBehind || endsUnder != 0;
        const LaneMask passes = endsUnder & (Float4::Load(startHeights + first) >= zero);
        if (passes == 0) continue;
        float endValues[4];
        endHeights.Store(endValues);
        for (int32_t k = first; k < first + 4; ++k) {
          if ((passes & (LaneMask{1} << (k - first))) == 0) continue;
          const float startHeight = startHeights[k];
          const float time = startHeight / (startHeight - endValues[k - first]);
          if (face.Contains(starts[k] + (ends[k] - starts[k]) * time)) {
            ReportPolygonSolidContact(context, time, 0.0f, starts[k], n, attribute);
          }
        }
      }
    }
    if (!(anyInFront && anyBehind)) return;  // the hull stays on one side of the plane
    for (int32_t i = 0; i < face.cornerCount; ++i) CornerInsideHull(context, hull, frame0, face, i, attribute);

    // Hull edge h against the polygon's edge i, whose ends lie at these sides of the edge's
    // triangle; what the lanes show cannot cross or hit is not tried.
    const auto testEdgePair = [&](int32_t h, int32_t i, const Vec3& triangleNormal, float sideOfStart, float endSide,
                                  bool mayCross, bool maySweep) {
      const ConvexEdge& hullEdge = hull.edges[h];
      const Vec3& e0 = starts[hullEdge.vertexA];
      const Vec3& e1 = starts[hullEdge.vertexB];
      const Vec3& start = face.Corner(i);
      const Vec3& end = face.Corner(face.Next(i));
      Vec3 position;
      Vec3 normal;
      float depth = 0.0f;
      if (mayCross && EdgeCrossesTriangle(centre, e0, e1, triangleNormal, start, end, sideOfStart, endSide, position,
                                          normal, depth)) {
        const float edgeDepth = std::fmax(0.0f, -std::fmin(face.Height(e0), face.Height(e1)));
        AddCrossing(context, {position, normal, n, face.EdgeNormal(i), h, depth, edgeDepth}, 0.0f, attribute);
        return;
      }
      if (!moving || !maySweep) return;
      SweptHit hit;
      const bool swept = prepared ? SweptEdgeEdge(sweptEdges[h], start, end, hit)
                                  : SweptEdgeEdge(e1, e0, ends[hullEdge.vertexB], ends[hullEdge.vertexA], start, end, hit);
      if (!swept) return;
      AddCrossing(context, {hit.point, hit.normal, n, face.EdgeNormal(i), h, 0.0f, 0.0f}, hit.time, attribute);
    };

    // Hull edges against the polygon's edges, in the order of the hull's edges and then of the
    // polygon's. Each corner's side of a hull edge's triangle is worked out once and serves the
    // two polygon edges that meet there.
    if (prepared && !edgesReady) prepareEdges();
    const int32_t cornerCount = face.cornerCount;
    if (!prepared || cornerCount > kLaneCorners) {
      for (int32_t h = 0; h < edgeCount; ++h) {
        const ConvexEdge& hullEdge = hull.edges[h];
        const Vec3 triangleNormal = prepared ? edgeTriangleNormals[h]
                                             : HullEdgeTriangleNormal(centre, starts[hullEdge.vertexA], starts[hullEdge.vertexB]);
        const float firstSide = TriangleSide(triangleNormal, centre, face.Corner(0));
        float startSide = firstSide;
        for (int32_t i = 0; i < cornerCount; ++i) {
          const int32_t next = face.Next(i);
          const float endSide = next == 0 ? firstSide : TriangleSide(triangleNormal, centre, face.Corner(next));
          testEdgePair(h, i, triangleNormal, startSide, endSide, true, true);
          startSide = endSide;
        }
      }
      return;
    }
    // Four hull edges at a time: the lanes mark the pairs that may cross or hit, and only those
    // are tested one by one.
    Vec3 cornerOffsets[kLaneCorners];
    for (int32_t j = 0; j < cornerCount; ++j) cornerOffsets[j] = face.Corner(j) - centre;
    for (int32_t firstEdge = 0; firstEdge < edgeCount; firstEdge += 4) {
      const HullEdgeLanes& lanes = edgeLanes[firstEdge / 4];
      const LaneMask inUse = edgeCount - firstEdge >= 4 ? kAllLanes : (LaneMask{1} << (edgeCount - firstEdge)) - 1;
      const Vec3Lanes triangleNormal = lanes.triangleNormal.Load();
      Float4 sides[kLaneCorners];
      for (int32_t j = 0; j < cornerCount; ++j) sides[j] = Dot(triangleNormal, Vec3Lanes::Broadcast(cornerOffsets[j]));
      LaneMask mayCross[kLaneCorners];
      LaneMask maySweep[kLaneCorners];
      LaneMask mayAny = 0;
      for (int32_t i = 0; i < cornerCount; ++i) {
        const Vec3& start = face.Corner(i);
        const Vec3& end = face.Corner(face.Next(i));
        mayCross[i] = EdgeMayCrossTriangles(lanes, centreLanes, start, end, sides[i], sides[face.Next(i)]) & inUse;
        maySweep[i] = moving ? SweptEdgeEdgeMayHit(lanes.swept, start, end) & inUse : 0;
        mayAny |= mayCross[i] | maySweep[i];
      }
      if (mayAny == 0) continue;
      float sideValues[kLaneCorners][4];
      for (int32_t j = 0; j < cornerCount; ++j) sides[j].Store(sideValues[j]);
      for (int lane = 0; lane < 4; ++lane) {
        const LaneMask bit = LaneMask{1} << lane;
        if ((mayAny & bit) == 0) continue;
        const int32_t h = firstEdge + lane;
        for (int32_t i = 0; i < cornerCount; ++i) {
          if (((mayCross[i] | maySweep[i]) & bit) == 0) continue;
          testEdgePair(h, i, edgeTriangleNormals[h], sideValues[i][lane], sideValues[face.Next(i)][lane],
                       (mayCross[i] & bit) != 0, (maySweep[i] & bit) != 0);
        }
      }
    }
  });
  pendingCount = 0;  // halves without a partner cross the mesh's border: no contact
  return 0;
}

}  // namespace ZO
