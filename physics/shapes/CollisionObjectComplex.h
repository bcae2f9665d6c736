// CollisionObjectComplex: polygon meshes, which hand the polygons overlapping a box to the
// narrow phase instead of being tested as one solid.
#pragma once

#include "shapes/CollisionObject.h"

namespace ZO {

class CollisionObjectCachedPolyData;

class CollisionObjectComplex : public CollisionObject {
 public:
  explicit CollisionObjectComplex(int32_t typeIn) : CollisionObject(typeIn) {}

  // Appends to `cache` every polygon whose tree box overlaps `box` (given in the mesh's
  // local space). The last argument is part of the operation's shape but carries nothing
  // a mesh needs.
  virtual void CachePolygonsInAABB(CollisionObjectCachedPolyData& cache, const AABB& box, void* unused) = 0;
};

}  // namespace ZO
