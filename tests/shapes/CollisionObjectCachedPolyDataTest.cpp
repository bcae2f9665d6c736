// The polygon cache: its fixed buffer, what a full buffer refuses, and that it can never be
// written to a file.
#include "contacts/Collision.h"
#include "shapes/CollisionObjectCachedPolyData.h"
#include "support/ShapeHandle.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ZO {
namespace {

using CachePtr = Counted<CollisionObjectCachedPolyData>;

// Walks the buffer in the order the polygons were added: NextPolygon steps from one to the one
// behind it and gives null past the last, which is how a loop over the cache ends.
TEST(CachedPolyDataTest, PolygonsAreLaidBackToBackFromTheStartOfTheBuffer) {
  CachePtr cache(CollisionObjectCachedPolyData::CreateInitialised());
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->GetType(), kCollisionObjectTypeCachedPolyData);
  EXPECT_EQ(cache->sourceObject, nullptr);
  EXPECT_EQ(cache->buffer.capacity, kCachedPolyDataBytes);
  CachedPolygon* triangle = cache->AddPolygon(3);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(triangle), cache->buffer.data);
  // The count is already 128 before vertexCount is written, so the room reserved follows the
  // argument of AddPolygon. One more corner costs 32 bytes more, hence 160 for the quad.
  EXPECT_EQ(cache->GetBytesInUse(), 128);
  triangle->vertexCount = 3;
  CachedPolygon* quad = cache->AddPolygon(4);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(quad), cache->buffer.data + 128);
  quad->vertexCount = 4;
  EXPECT_EQ(cache->GetBytesInUse(), 128 + 160);
  EXPECT_EQ(cache->FirstPolygon(), triangle);
  EXPECT_EQ(cache->NextPolygon(triangle), quad);
  EXPECT_EQ(cache->NextPolygon(quad), nullptr);
}

TEST(CachedPolyDataTest, AFullBufferRefusesThePolygonAndChangesNothing) {
  struct FillCase {
    int32_t corners;
    int32_t fit;
  };
  // 64 triangles of 128 bytes come to 8192. 51 quads of 160 take 8160, and a 52nd would end at
  // 8320. At 32 bytes per extra corner, 31 corners need 1024, so eight of them reach 8192 again.
  for (auto [corners, fit] : {FillCase{3, 64}, {4, 51}, {31, 8}}) {
    CachePtr cache(CollisionObjectCachedPolyData::CreateInitialised());
    for (int32_t i = 0; i < fit; ++i) {
      CachedPolygon* polygon = cache->AddPolygon(corners);
      ASSERT_NE(polygon, nullptr) << corners << " corners, polygon " << i;
      polygon->vertexCount = corners;
    }
    const int32_t used = cache->GetBytesInUse();
    // Using up the room is not yet a refusal; the flag goes up with the first polygon turned away.
    EXPECT_FALSE(cache->RefusedPolygons());
    EXPECT_EQ(cache->AddPolygon(corners), nullptr) << corners << " corners";
    EXPECT_EQ(cache->GetBytesInUse(), used);
    EXPECT_TRUE(cache->RefusedPolygons());
    EXPECT_EQ(cache->buffer.capacity, kCachedPolyDataBytes) << "the buffer never grows";
    // emptied, it takes polygons from the start again
    cache->Empty();
    EXPECT_EQ(reinterpret_cast<uint8_t*>(cache->AddPolygon(corners)), cache->buffer.data);
  }
}

TEST(CachedPolyDataTest, HasNoFileAndIsNeverHitByALine) {
  CachePtr cache(CollisionObjectCachedPolyData::CreateInitialised());
  EXPECT_FALSE(cache->Serialisable());
  EXPECT_EQ(cache->GetFileTag(), nullptr);
  EXPECT_FALSE(cache->SaveToFile("/tmp/zo-cache-never-written"));
  EXPECT_FALSE(cache->InitialiseFromFile("/tmp/zo-cache-never-written"));
  Collision record;
  record.Clear();
  // With a depth limit this large, the false result below cannot come from the limit.
  record.time = 1.0f;
  record.intersectingDepth = 1e30f;
  EXPECT_FALSE(cache->TestLineForCollision(Vec3(0, 1, 0), Vec3(0, -1, 0), 2.0f, record));
  EXPECT_EQ(record.flags, 0u);
}

}  // namespace
}  // namespace ZO
