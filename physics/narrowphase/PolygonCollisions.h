// The routines of a simple shape (objectA, a child of a combo) against the polygons of a mesh
// that the world's polygon cache (objectB) holds for the pair. Every contact names the mesh,
// carries the polygon's attribute on the mesh's side, and is reported whatever the callback
// returns. The curved shapes hold their edge and corner contacts back for the polygon contact
// filter, so that they do not catch on edges inside a smooth surface; a hull pairs up the two
// halves of an edge crossing instead.
#pragma once

#include "narrowphase/PairContext.h"

namespace ZO {

int CollideSphereWithPolygons(const Frame& frame0, const Frame& frame1, PairContext& context);
int CollideCapsuleWithPolygons(const Frame& frame0, const Frame& frame1, PairContext& context);
// Each segment at the start pose gives a line contact for every polygon it enters from the
// front.
int CollideLineListWithPolygons(const Frame& frame0, const Frame& frame1, PairContext& context);
int CollideCylinderWithPolygons(const Frame& frame0, const Frame& frame1, PairContext& context);
// Hull vertices under a polygon, and hull edges crossing a mesh edge where two polygons of the
// cache share the crossing (a crossing of the mesh's outer border gives nothing).
int CollideConvexWithPolygons(const Frame& frame0, const Frame& frame1, PairContext& context);

}  // namespace ZO
