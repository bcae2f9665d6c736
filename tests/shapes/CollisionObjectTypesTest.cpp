// What every collision object says about its class: type id, file tag and whether it can be
// written to a file. The ids and tags are stored in files, so they must never change.
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectComplex.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// The index of a virtual operation in its class's table. On this platform's C++ ABI a
// pointer to a virtual member holds one plus the operation's byte offset in the table, and
// the virtual destructor takes the first two entries (complete and deleting).
template <class Method>
int64_t TableIndex(Method method) {
  static_assert(sizeof(Method) == 2 * sizeof(uintptr_t));
  uintptr_t words[2];
  std::memcpy(words, &method, sizeof(words));
  return (static_cast<int64_t>(words[0]) - 1) / static_cast<int64_t>(sizeof(void*));
}

// The operations keep their slots: destructor, Serialise, Serialisable, Render, GetAABB,
// TestLineForCollision, GetFileTag, then the family's own (slot s is table entry s + 1).
TEST(CollisionObjectTypesTest, VirtualOperationsKeepTheirSlotOrder) {
  const int64_t simpleShapeEntries[] = {
      TableIndex(&CollisionObject::Serialise),           TableIndex(&CollisionObject::Serialisable),
      TableIndex(&CollisionObject::Render),              TableIndex(&CollisionObject::GetAABB),
      TableIndex(&CollisionObject::TestLineForCollision), TableIndex(&CollisionObject::GetFileTag),
      TableIndex(&CollisionObjectSimple::CalculateBoundingBox), TableIndex(&CollisionObjectSimple::CalculateMass),
  };
  for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(simpleShapeEntries[slot - 1], slot + 1) << "slot " << slot;
  EXPECT_EQ(TableIndex(&CollisionObjectComplex::CachePolygonsInAABB), 8);
  // the shapes add no operations of their own before or between these
  EXPECT_EQ(TableIndex(&CollisionObjectConvex::CalculateMass), 9);
  EXPECT_EQ(TableIndex(&CollisionObjectLineList::CalculateMass), 9);
  EXPECT_EQ(TableIndex(&CollisionObjectCombo::GetFileTag), 7);
}

}  // namespace
}  // namespace ZO
