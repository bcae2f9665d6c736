// What every collision object says about its class: type id, file tag and whether it can be
// written to a file. The ids and tags are stored in files, so they must never change.
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ZO {
namespace {

TEST(CollisionObjectTypesTest, EachClassHasItsIdTagAndIsSerialisable) {
  struct Case {
    CollisionObject* object;
    int32_t type;
    const char* tag;
    bool simple;
  };
  const Case cases[] = {
      {CollisionObjectConvex::CreateNew(), 0, "ZOColObjConvex", true},
      {CollisionObjectLineList::CreateNew(), 1, "ZOColObjLines", true},
      {CollisionObjectCapsule::CreateNew(), 2, "ZOColObjCapsule", true},
      {CollisionObjectSphere::CreateNew(), 3, "ZOColObjSphere", true},
      {CollisionObjectCylinder::CreateNew(), 4, "ZOColObjCylinder", true},
      {CollisionObjectCombo::CreateNew(), 7, "ZOColObjCombo", false},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.object, nullptr);
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(c.object->GetType(), c.type);
    EXPECT_EQ(c.object->GetRefCount(), 1);
    ASSERT_NE(c.object->GetFileTag(), nullptr);
    EXPECT_STREQ(c.object->GetFileTag(), c.tag);
    EXPECT_TRUE(c.object->Serialisable());
    EXPECT_EQ(IsSimpleCollisionObjectType(c.object->GetType()), c.simple);
    // a new shape's box is all zero, fourth floats included
    const AABB zero;
    EXPECT_EQ(std::memcmp(c.object->GetAABB(), &zero, sizeof(AABB)), 0);
    c.object->Release();
  }
  EXPECT_FALSE(IsSimpleCollisionObjectType(kCollisionObjectTypeAABBMesh));
  EXPECT_FALSE(IsSimpleCollisionObjectType(kCollisionObjectTypeCachedPolyData));
  EXPECT_FALSE(IsSimpleCollisionObjectType(-1));
}

}  // namespace
}  // namespace ZO
