// The checks a convex shape read from a file must pass before it is used: its tables must be
// walkable without leaving them, and its geometry and topology must be those of the convex
// polyhedron the narrow phase takes it to be.
#pragma once

#include "shapes/CollisionObjectConvex.h"

namespace ZO {

// Whether line tests and collisions can walk the tables without leaving them: no more faces or
// edges than a convex polyhedron of its vertices has, every offset and index inside the table
// it names, every number finite and every vertex within the range files may hold. Every count
// is checked before any arithmetic is done with it.
bool HullTablesAreConsistent(const ConvexHull& hull);

// Whether a hull whose tables are consistent (it must have passed the check above) agrees with
// itself: faces that close up (each
// edge walked once each way, by faces that name each other), an edge list and vertex
// neighbour lists that are those of the faces, normals, planes and edge normals that are what
// the corners give, no vertex outside a face's plane, and the centre the vertices give.
bool HullAgreesWithItself(const ConvexHull& hull);

}  // namespace ZO
