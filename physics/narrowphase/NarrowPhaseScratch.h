// NarrowPhaseScratch: the working storage the pair routines share, in one process-wide record.
// Only one pair is tested at a time, and each routine writes what it reads before reading it
// (the polygon routines empty their lists when they start), so nothing in it carries from one
// pair, step or world to the next; it is shared only so that no routine needs buffers of its
// own. The rest of the engine's process-wide state is in foundation/ProcessState.h.
#pragma once

#include "foundation/Vec3.h"
#include "narrowphase/PolygonContactFilter.h"
#include "narrowphase/SweptTests.h"
#include "shapes/CollisionObjectConvex.h"

#include <cstdint>

namespace ZO {

// The vertex buffers of the pair under test, shared by the routines with a hull side: a
// hull's vertices in the other shape's space at the start and at the end of the step, and the
// other hull's in its space. Hulls never have more vertices than they hold.
struct HullVertexBuffers {
  Vec3 aInB0[kConvexMaxVertices];
  Vec3 aInB1[kConvexMaxVertices];
  Vec3 bInA0[kConvexMaxVertices];
  Vec3 bInA1[kConvexMaxVertices];
};

// Hull edge crossings of a mesh edge that wait for the polygon on the edge's other side, and
// mesh vertices already reported inside the hull, are kept up to this many each.
constexpr int32_t kPendingCapacity = 32;

// One half of a hull edge's crossing of a mesh edge, as one of the two polygons sharing the
// edge sees it.
struct PendingCrossing {
  Vec3 position;
  Vec3 normal;
  Vec3 polygonNormal;
  Vec3 edgeNormal;  // of the crossed polygon edge, into that polygon
  int32_t hullEdge;
  float depth;
  float edgeDepth;  // how far the hull edge reaches behind the polygon's plane
};

// A hull's edges worked out once for all the polygons of a pair up to this many; a convex
// polyhedron of kConvexMaxVertices vertices has at most three per vertex less six.
constexpr int32_t kPreparedHullEdges = 3 * kConvexMaxVertices - 6;

// Four prepared hull edges side by side, for testing them against a polygon edge at once: the
// normal of each one's triangle with the hull's centre, that triangle's edge normals pointing
// into it, the edge's ends and its sweep over the step.
struct HullEdgeLanes {
  Vec3LaneStore triangleNormal;
  Vec3LaneStore acrossCentreToE0;
  Vec3LaneStore acrossHullEdge;
  Vec3LaneStore acrossE1ToCentre;
  Vec3LaneStore e0;
  Vec3LaneStore e1;
  SweptEdgeLanes swept;
};
constexpr int32_t kPreparedHullEdgeGroups = (kPreparedHullEdges + 3) / 4;
static_assert(kConvexMaxVertices % 4 == 0, "the vertices' lanes fill whole groups of four");

// What a hull's test against the polygons of a mesh keeps while it goes from polygon to polygon.
struct HullPolygonScratch {
  PendingCrossing pendingCrossings[kPendingCapacity];
  int32_t pendingCount = 0;
  Vec3 cornersInside[kPendingCapacity];
  int32_t cornersInsideCount = 0;
  float hullVertexHeights[kConvexMaxVertices];  // above the polygon under test
  // The hull's vertices at the start and at the end of the step, four at a time.
  Vec3LaneStore startLanes[kConvexMaxVertices / 4];
  Vec3LaneStore endLanes[kConvexMaxVertices / 4];
  // Per hull edge: the normal of its triangle with the hull's centre, and its sweep over the
  // step.
  Vec3 edgeTriangleNormals[kPreparedHullEdges];
  SweptEdge sweptEdges[kPreparedHullEdges];
  HullEdgeLanes edgeLanes[kPreparedHullEdgeGroups];  // the same, four at a time
};

struct NarrowPhaseScratch {
  // ConvexCollisions.cpp (hull against hull) and PolygonCollisions.cpp (hull against polygons).
  HullVertexBuffers hullVertices;
  // PolygonCollisions.cpp (hull against polygons).
  HullPolygonScratch hullPolygon;
  // The curved shapes' polygon routines (PolygonCollisions.cpp), through PolygonFaceSink.
  PolygonContactFilter polygonContactFilter;
};

extern NarrowPhaseScratch narrowPhaseScratch;

}  // namespace ZO
