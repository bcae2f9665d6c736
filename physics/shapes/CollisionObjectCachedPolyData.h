// CollisionObjectCachedPolyData: the scratch container of polygons copied out of a mesh. When
// a body comes near a static mesh, the mesh copies the polygons overlapping the body's box
// in here (CachePolygonsInAABB), and the narrow phase tests the body's shapes against the
// copies, which carry everything those tests need in one block. The world owns one and
// reuses it for every mesh pair.
#pragma once

#include "foundation/Array.h"
#include "shapes/CollisionObject.h"

#include <cstddef>
#include <cstdint>

namespace ZO {

// The header of a cached polygon; its corners follow it directly.
struct alignas(16) CachedPolygon {
  Vec3 normal;           // unit, fourth float 0
  uint32_t attribute;    // the mesh polygon's attribute word
  int32_t vertexCount;   // corners that follow
  int32_t polygonIndex;  // the mesh polygon's index
  int32_t unused;
};
static_assert(sizeof(CachedPolygon) == 32);
static_assert(offsetof(CachedPolygon, attribute) == 16 && offsetof(CachedPolygon, polygonIndex) == 24);

// One corner of a cached polygon.
struct alignas(16) CachedPolygonCorner {
  Vec3 position;    // the mesh vertex, all four floats
  Vec3 edgeNormal;  // unit, in the plane, normal to the edge to the next corner, pointing into the polygon
};
static_assert(sizeof(CachedPolygonCorner) == 32);

// Bytes of polygons the container holds: 64 triangles or 51 quadrilaterals.
constexpr int32_t kCachedPolyDataBytes = 8192;

class CollisionObjectCachedPolyData : public CollisionObject {
 public:
  CollisionObjectCachedPolyData() : CollisionObject(kCollisionObjectTypeCachedPolyData), sourceObject(nullptr) {}
  ~CollisionObjectCachedPolyData() override;

  static CollisionObjectCachedPolyData* CreateNew();
  // A new container, already initialised; null when memory ran out. What the world makes.
  static CollisionObjectCachedPolyData* CreateInitialised();

  // An empty buffer of kCachedPolyDataBytes that never grows; sourceObject null. False when
  // the buffer cannot be had (the container then holds nothing).
  bool Initialise();
  // Room for a polygon of cornerCount corners at the end of the buffer, for the caller to
  // fill; null (and nothing changed, but the refusal noted) when it does not fit.
  CachedPolygon* AddPolygon(int32_t cornerCount);
  // Back to no polygons, for the next pair; the buffer is kept.
  void Empty();
  // True when a polygon was refused since the last Empty or Initialise: what the container
  // holds is then not everything that was asked for.
  bool RefusedPolygons() const { return refusedPolygons; }

  int32_t GetBytesInUse() const { return buffer.count; }
  // The polygons in the order they were added: null when there is none / after the last.
  const CachedPolygon* FirstPolygon() const;
  const CachedPolygon* NextPolygon(const CachedPolygon* polygon) const;
  static CachedPolygonCorner* GetCorners(CachedPolygon* polygon) { return reinterpret_cast<CachedPolygonCorner*>(polygon + 1); }
  static const CachedPolygonCorner* GetCorners(const CachedPolygon* polygon) {
    return reinterpret_cast<const CachedPolygonCorner*>(polygon + 1);
  }

  // A scratch container has no file and is never hit by a line.
  void Serialise(StreamBase&, uint32_t*) override {}
  bool Serialisable() const override { return false; }
  const AABB* GetAABB() const override { return &aabb; }
  bool TestLineForCollision(const Vec3&, const Vec3&, float, Collision&) override { return false; }
  const char* GetFileTag() const override { return nullptr; }

  Array<uint8_t> buffer;           // the polygons back to back, 32 (corners + 1) bytes each
  CollisionObject* sourceObject;   // the object the polygons came from, set by the narrow phase
  bool refusedPolygons = false;
};

}  // namespace ZO
