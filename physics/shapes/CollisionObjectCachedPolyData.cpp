/*
 * Hands out room for polygons one after another from a fixed byte buffer. The caller fills in each
 * header and its corners, and iteration then relies on the corner count written there. Empty
 * starts the buffer over for the next use.
 */
#include "shapes/CollisionObjectCachedPolyData.h"

#include "foundation/Memory.h"

namespace ZO {

namespace {
constexpr int32_t kNoGrowth = 0;

int64_t PolygonBytes(int32_t cornerCount) {
  return static_cast<int64_t>(sizeof(CachedPolygon)) + static_cast<int64_t>(sizeof(CachedPolygonCorner)) * cornerCount;
}
}  // namespace

CollisionObjectCachedPolyData::~CollisionObjectCachedPolyData() { sourceObject = nullptr; }

CollisionObjectCachedPolyData* CollisionObjectCachedPolyData::CreateNew() {
  return CreateAligned<CollisionObjectCachedPolyData>();
}

CollisionObjectCachedPolyData* CollisionObjectCachedPolyData::CreateInitialised() {
  CollisionObjectCachedPolyData* cache = CreateNew();
  if (cache != nullptr && !cache->Initialise()) {
    // Drops the creator's reference, which frees the half-made container.
    cache->Release();
    cache = nullptr;
  }
  return cache;
}

bool CollisionObjectCachedPolyData::Initialise() {
  sourceObject = nullptr;
  refusedPolygons = false;
  return buffer.Initialise(0, kCachedPolyDataBytes, kNoGrowth);
}

CachedPolygon* CollisionObjectCachedPolyData::AddPolygon(int32_t cornerCount) {
  // An exact fit is accepted: with 8064 of 8192 bytes used, a triangle's 128 bytes still go in.
  if (cornerCount < 0 || PolygonBytes(cornerCount) > static_cast<int64_t>(buffer.capacity) - buffer.count) {
    refusedPolygons = true;
    return nullptr;
  }
  // The buffer never grows, so polygons handed out earlier stay where they are.
  CachedPolygon* polygon = reinterpret_cast<CachedPolygon*>(buffer.data + buffer.count);
  buffer.count += static_cast<int32_t>(PolygonBytes(cornerCount));
  return polygon;
}

void CollisionObjectCachedPolyData::Empty() {
  buffer.Reset();
  refusedPolygons = false;
}

const CachedPolygon* CollisionObjectCachedPolyData::FirstPolygon() const {
  return buffer.count > 0 ? reinterpret_cast<const CachedPolygon*>(buffer.data) : nullptr;
}

const CachedPolygon* CollisionObjectCachedPolyData::NextPolygon(const CachedPolygon* polygon) const {
  // The header must be filled in before this is called, since its vertexCount sets the distance to
  // the next polygon.
  const uint8_t* next = reinterpret_cast<const uint8_t*>(polygon) + PolygonBytes(polygon->vertexCount);
  return next < buffer.data + buffer.count ? reinterpret_cast<const CachedPolygon*>(next) : nullptr;
}

}  // namespace ZO
