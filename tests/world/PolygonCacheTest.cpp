// The world's polygon cache: made with the world, empty and of the fixed size, and released
// with it.
#include "shapes/CollisionObjectCachedPolyData.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

using PolygonCacheTest = WorldFixture;

TEST_F(PolygonCacheTest, TheWorldHoldsAnEmptyCacheOfTheFixedSize) {
  CollisionObjectCachedPolyData* cache = physics->polygonCache;
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->GetType(), kCollisionObjectTypeCachedPolyData);
  EXPECT_EQ(cache->GetRefCount(), 1) << "the world's own reference";
  EXPECT_EQ(cache->GetBytesInUse(), 0);
  EXPECT_EQ(cache->buffer.capacity, kCachedPolyDataBytes);
  EXPECT_EQ(cache->sourceObject, nullptr);
  // a second world gets a cache of its own (the sanitizer build sees the first one freed)
  Physics::DestroyInstance();
  Physics::CreateInstance();
  physics = Physics::GetInstance();
  ASSERT_NE(physics->polygonCache, nullptr);
  EXPECT_EQ(physics->polygonCache->GetBytesInUse(), 0);
}

}  // namespace
}  // namespace ZO
