// The contact record as a host sees it: a block it can hold itself, read and written only
// through the ZoCollision_ functions.
#include "api/ZoPhysics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// The fourth component defaults to 0. Tests pass it explicitly where they check that the record
// carries w along with x, y and z.
ZoVec3 V(float x, float y, float z, float w = 0.0f) { return ZoVec3{x, y, z, w}; }

// Compares exactly, w included. That suits values that were stored and read back without
// arithmetic; results that were computed, as in the line test below, need EXPECT_NEAR.
void ExpectVec3(const ZoVec3* actual, const ZoVec3& expected) {
  EXPECT_EQ(actual->x, expected.x);
  EXPECT_EQ(actual->y, expected.y);
  EXPECT_EQ(actual->z, expected.z);
  EXPECT_EQ(actual->w, expected.w);
}

// Objects for records to name. The record stores the pointers without looking at them, but a
// checked build lets only live objects of the right kind in; these live for the whole run.
ZoDynamicObject* SomeBody(int which) {
  // Created on the first call and kept in a local static, so the same index gives the same pointer
  // in every test and results can be compared by address. The index must be 0 to 3; it is not
  // checked.
  static ZoDynamicObject* const bodies[] = {ZoDynamicObject_CreateNew(), ZoDynamicObject_CreateNew(),
                                            ZoDynamicObject_CreateNew(), ZoDynamicObject_CreateNew()};
  return bodies[which];
}
ZoCollisionObject* SomeShape(int which) {
  // Index 2 is a line list and index 3 a mesh, so the joint test below names other kinds of shape
  // than the combos that FillEveryField uses.
  static ZoCollisionObject* const shapes[] = {ZoCollisionObjectCombo_CreateNew(), ZoCollisionObjectCombo_CreateNew(),
                                              ZoCollisionObjectLineList_CreateNew(), ZoCollisionObjectAABBMesh_CreateNew()};
  return shapes[which];
}

// Every field set to a value of its own through the setters.
void FillEveryField(ZoCollision* record) {
  // The w values 4 and 5 are not zero, so a setter that copied only x, y and z would be noticed.
  const ZoVec3 position = V(1, 2, 3, 4), normal = V(0, 1, 0, 5);
  ZoCollision_SetPosition(record, &position);
  ZoCollision_SetNormal(record, &normal);
  ZoCollision_SetObjectA(record, SomeBody(0));
  ZoCollision_SetObjectB(record, SomeBody(1));
  ZoCollision_SetCollisionObjectA(record, SomeShape(0));
  ZoCollision_SetCollisionObjectB(record, SomeShape(1));
  // All bits but 0x10 and 0x20, which is 0xFFFFFFCF. Either of those two marks the record as a
  // joint's row, and the shape getters would then return null instead of the shapes set just
  // above.
  ZoCollision_SetFlags(record, 0xFFFFFFFFu & ~0x30u);
  ZoCollision_SetRestitution(record, 0.25f);
  ZoCollision_SetImpulse(record, 7.5f);
  ZoCollision_SetFrictionCoefficient(record, 0.5f);
  ZoCollision_SetTime(record, 0.75f);
  ZoCollision_SetIntersectingDepth(record, 0.125f);
  ZoCollision_SetCollisionIdA(record, 11);
  // Too large for a signed int, as attribute B below is negative: ids must come back unsigned and
  // attributes signed.
  ZoCollision_SetCollisionIdB(record, 0xFFFFFFF0u);
  ZoCollision_SetAttributeA(record, 13);
  ZoCollision_SetAttributeB(record, -14);
}

TEST(CollisionApiTest, AHostCanHoldRecordsOfItsOwn) {
  // An array of records on the stack: each one aligned as the engine needs it.
  ZoCollision records[3];
  // Hosts reserve this block themselves, so its size and alignment are part of the interface: a
  // change here breaks every host that was built against the old layout.
  EXPECT_EQ(sizeof(ZoCollision), 160u);
  EXPECT_EQ(alignof(ZoCollision), 16u);
  // 160 is a multiple of 16, so with the first record on a 16-byte boundary the next ones, 160 and
  // 320 bytes further on, lie on one too.
  for (ZoCollision& record : records) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&record) % 16, 0u);
    ZoCollision_Clear(&record);
    // the getters point into the host's own block
    const auto* begin = reinterpret_cast<const unsigned char*>(&record);
    const auto* position = reinterpret_cast<const unsigned char*>(ZoCollision_GetPosition(&record));
    const auto* flags = reinterpret_cast<const unsigned char*>(ZoCollision_Flags(&record));
    EXPECT_TRUE(position >= begin && position < begin + sizeof(ZoCollision));
    EXPECT_TRUE(flags >= begin && flags < begin + sizeof(ZoCollision));
  }
}

// All fields are written first and read only afterwards. If two setters shared any bytes, the
// later one would have spoilt the earlier one's value, and the values differ enough from field to
// field to show it.
TEST(CollisionApiTest, EachSetterReachesOnlyItsOwnField) {
  ZoCollision record;
  ZoCollision_Clear(&record);
  FillEveryField(&record);
  ExpectVec3(ZoCollision_GetPosition(&record), V(1, 2, 3, 4));
  ExpectVec3(ZoCollision_GetNormal(&record), V(0, 1, 0, 5));
  EXPECT_EQ(ZoCollision_GetObjectA(&record), SomeBody(0));
  EXPECT_EQ(ZoCollision_GetObjectB(&record), SomeBody(1));
  EXPECT_EQ(ZoCollision_GetCollisionObjectA(&record), SomeShape(0));
  EXPECT_EQ(ZoCollision_GetCollisionObjectB(&record), SomeShape(1));
  EXPECT_EQ(ZoCollision_GetFlags(&record), 0xFFFFFFFFu & ~0x30u);
  EXPECT_EQ(ZoCollision_GetRestitution(&record), 0.25f);
  EXPECT_EQ(ZoCollision_GetImpulse(&record), 7.5f);
  EXPECT_EQ(ZoCollision_GetFrictionCoefficient(&record), 0.5f);
  EXPECT_EQ(ZoCollision_GetTime(&record), 0.75f);
  EXPECT_EQ(ZoCollision_GetIntersectingDepth(&record), 0.125f);
  EXPECT_EQ(ZoCollision_GetCollisionIdA(&record), 11u);
  EXPECT_EQ(ZoCollision_GetCollisionIdB(&record), 0xFFFFFFF0u);
  EXPECT_EQ(ZoCollision_GetAttributeA(&record), 13);
  EXPECT_EQ(ZoCollision_GetAttributeB(&record), -14);
  // FillEveryField does not set this link, so it must still be null from Clear; anything else
  // means that a neighbouring setter wrote too far.
  EXPECT_EQ(ZoCollision_GetNext(&record), nullptr);
  // restitution is stored as given, outside [0, 1] too
  ZoCollision_SetRestitution(&record, -3.0f);
  EXPECT_EQ(ZoCollision_GetRestitution(&record), -3.0f);
}

TEST(CollisionApiTest, ClearResetsEverythingButTheIds) {
  ZoCollision record;
  // Fills the block with junk first, so that a field the setters do not reach, such as the next
  // link, is not zero by luck when Clear is tested.
  std::memset(&record, 0xA5, sizeof(record));
  FillEveryField(&record);
  ZoCollision_Clear(&record);
  ExpectVec3(ZoCollision_GetPosition(&record), V(0, 0, 0, 0));
  ExpectVec3(ZoCollision_GetNormal(&record), V(0, 0, 0, 0));
  EXPECT_EQ(ZoCollision_GetObjectA(&record), nullptr);
  EXPECT_EQ(ZoCollision_GetObjectB(&record), nullptr);
  EXPECT_EQ(ZoCollision_GetCollisionObjectA(&record), nullptr);
  EXPECT_EQ(ZoCollision_GetCollisionObjectB(&record), nullptr);
  EXPECT_EQ(ZoCollision_GetFlags(&record), 0u);
  EXPECT_EQ(ZoCollision_CollisionOccurred(&record), 0);
  EXPECT_EQ(ZoCollision_GetRestitution(&record), 0.0f);
  EXPECT_EQ(ZoCollision_GetImpulse(&record), 0.0f);
  // Friction is the exception among the numbers: it is reset to 1, not to 0.
  EXPECT_EQ(ZoCollision_GetFrictionCoefficient(&record), 1.0f);
  EXPECT_EQ(ZoCollision_GetTime(&record), 0.0f);
  EXPECT_EQ(ZoCollision_GetIntersectingDepth(&record), 0.0f);
  EXPECT_EQ(ZoCollision_GetAttributeA(&record), 0);
  EXPECT_EQ(ZoCollision_GetAttributeB(&record), 0);
  EXPECT_EQ(ZoCollision_GetNext(&record), nullptr);
  // Clear leaves both ids as FillEveryField set them. A host that reuses a record for something
  // else has to set them itself.
  EXPECT_EQ(ZoCollision_GetCollisionIdA(&record), 11u);
  EXPECT_EQ(ZoCollision_GetCollisionIdB(&record), 0xFFFFFFF0u);
}

TEST(CollisionApiTest, InitialiseMakesAFreshContactAndKeepsShapesAndIds) {
  ZoCollision record;
  std::memset(&record, 0xA5, sizeof(record));
  // Gives every settable field an old value, so the checks below can tell what Initialise resets
  // from what it leaves alone.
  FillEveryField(&record);
  // Host vectors need only be 4-byte aligned: pass them from odd places in a float array.
  alignas(16) float storage[12] = {0, 5, 6, 7, 8, 0, 0.6f, 0.8f, 0, 9, 0, 0};
  // Both vectors start 4 bytes past a 16-byte boundary: storage + 1 is at byte 4 and storage + 5
  // at byte 20. The position reads 5, 6, 7, 8 and the normal 0, 0.6, 0.8, 0; the 9 behind it must
  // not turn up anywhere.
  const auto* position = reinterpret_cast<const ZoVec3*>(storage + 1);
  const auto* normal = reinterpret_cast<const ZoVec3*>(storage + 5);
  ZoCollision_Initialise(&record, SomeBody(2), SomeBody(3), 0.5f, 0.01f, position, normal);
  ExpectVec3(ZoCollision_GetPosition(&record), V(5, 6, 7, 8));
  ExpectVec3(ZoCollision_GetNormal(&record), V(0, 0.6f, 0.8f, 0));
  EXPECT_EQ(ZoCollision_GetObjectA(&record), SomeBody(2));
  EXPECT_EQ(ZoCollision_GetObjectB(&record), SomeBody(3));
  EXPECT_EQ(ZoCollision_GetTime(&record), 0.5f);
  EXPECT_EQ(ZoCollision_GetIntersectingDepth(&record), 0.01f);
  // Only the occurred bit is left. The old word 0xFFFFFFCF had that bit as well, so this shows
  // that the word is replaced and not merely added to.
  EXPECT_EQ(ZoCollision_GetFlags(&record), 0x40u);
  EXPECT_EQ(ZoCollision_CollisionOccurred(&record), 1);
  EXPECT_EQ(ZoCollision_GetAttributeA(&record), 0);
  EXPECT_EQ(ZoCollision_GetAttributeB(&record), 0);
  EXPECT_EQ(ZoCollision_GetImpulse(&record), 0.0f);
  EXPECT_EQ(ZoCollision_GetRestitution(&record), 0.0f);
  EXPECT_EQ(ZoCollision_GetFrictionCoefficient(&record), 1.0f);
  EXPECT_EQ(ZoCollision_GetNext(&record), nullptr);
  // These are still the shapes from before the call. Whoever initialises a reused record must set
  // the shapes and ids for the new contact, or the old ones stay in it.
  EXPECT_EQ(ZoCollision_GetCollisionObjectA(&record), SomeShape(0));
  EXPECT_EQ(ZoCollision_GetCollisionObjectB(&record), SomeShape(1));
  EXPECT_EQ(ZoCollision_GetCollisionIdA(&record), 11u);
  EXPECT_EQ(ZoCollision_GetCollisionIdB(&record), 0xFFFFFFF0u);
}

TEST(CollisionApiTest, AJointRowHoldsItsJointInPlaceOfTheShapes) {
  ZoCollision record;
  ZoCollision_Clear(&record);
  ZoCollision_SetCollisionObjectA(&record, SomeShape(2));
  ZoCollision_SetCollisionObjectB(&record, SomeShape(3));
  // Only an address to compare with; it is never used as a joint. It equals shape A's pointer
  // because the joint is read from the place that holds shape A.
  const auto joint = reinterpret_cast<ZoPhysicsJoint*>(SomeShape(2));
  // Either bit alone is enough to make a joint's row, as are both together, and the occurred bit
  // beside them changes nothing.
  for (unsigned int flags : {0x10u, 0x20u, 0x30u, 0x40u | 0x10u}) {
    ZoCollision_SetFlags(&record, flags);
    EXPECT_EQ(ZoCollision_GetJoint(&record), joint) << flags;
    EXPECT_EQ(ZoCollision_GetJoint2(&record), joint) << flags;
    EXPECT_EQ(ZoCollision_GetCollisionObjectA(&record), nullptr) << flags;
    EXPECT_EQ(ZoCollision_GetCollisionObjectA2(&record), nullptr) << flags;
    EXPECT_EQ(ZoCollision_GetCollisionObjectB(&record), nullptr) << flags;
    EXPECT_EQ(ZoCollision_GetCollisionObjectB2(&record), nullptr) << flags;
  }
  // With both joint bits clear the same stored pointers read as shapes again. Shape B comes back
  // too, so the flags only decide what the getters show and do not erase what is stored.
  // 0xFFFFFFCF sets every other bit, to show that none of them counts.
  for (unsigned int flags : {0x0u, 0x40u, 0xFFFFFFCFu}) {
    ZoCollision_SetFlags(&record, flags);
    EXPECT_EQ(ZoCollision_GetJoint(&record), nullptr) << flags;
    EXPECT_EQ(ZoCollision_GetJoint2(&record), nullptr) << flags;
    EXPECT_EQ(ZoCollision_GetCollisionObjectA(&record), SomeShape(2)) << flags;
    EXPECT_EQ(ZoCollision_GetCollisionObjectA2(&record), SomeShape(2)) << flags;
    EXPECT_EQ(ZoCollision_GetCollisionObjectB(&record), SomeShape(3)) << flags;
    EXPECT_EQ(ZoCollision_GetCollisionObjectB2(&record), SomeShape(3)) << flags;
  }
}

TEST(CollisionApiTest, TheFlagWordCanBeEditedInPlace) {
  ZoCollision record;
  ZoCollision_Clear(&record);
  // The pointer leads to the word itself and not to a copy: edits through it show up in the
  // getters, and a later SetFlags shows up through it.
  unsigned int* flags = ZoCollision_Flags(&record);
  *flags |= 0x40u | 0x2u;
  EXPECT_EQ(ZoCollision_GetFlags(&record), 0x42u);
  EXPECT_EQ(ZoCollision_CollisionOccurred(&record), 1);
  *flags &= ~0x40u;
  // Bit 0x2 is still set here, so this shows that the answer depends on 0x40 and not on the word
  // being non-zero.
  EXPECT_EQ(ZoCollision_CollisionOccurred(&record), 0);
  // Replaces the whole word: the 0x2 left over from the edits above is gone afterwards.
  ZoCollision_SetFlags(&record, 0x100u);
  EXPECT_EQ(*flags, 0x100u);
}

TEST(CollisionApiTest, AHostRecordCollectsTheNearestHitOfALineTest) {
  ZoCollisionObjectCombo* combo = ZoCollisionObjectCombo_CreateNew();
  ASSERT_NE(combo, nullptr);
  const ZoVec3 centre = V(4, 0, 0);
  ZoCollisionObjectCombo_InitialiseAsASphere(combo, &centre, 1.0f);

  // The host sets the limits: a hit only counts if nearer than the whole line.
  ZoCollision record;
  ZoCollision_Clear(&record);
  const ZoVec3 start = V(0, 0, 0), direction = V(1, 0, 0);
  // The line test reads these two as limits as well as writing them. Clear leaves both at 0, and
  // no hit could be nearer than that, so they must be set after Clear and before the test.
  ZoCollision_SetIntersectingDepth(&record, 10.0f);
  ZoCollision_SetTime(&record, 1.0f);
  ASSERT_EQ(ZoCollisionObjectCombo_TestLineForCollision(combo, &start, &direction, 10.0f, &record), 1);
  EXPECT_EQ(ZoCollision_CollisionOccurred(&record), 1);
  // The sphere of radius 1 around x = 4 is first met at x = 3. The depth is that distance, 3, and
  // the time its share of the line, 3 / 10 = 0.3. The normal points back towards the start, so its
  // x is -1.
  EXPECT_NEAR(ZoCollision_GetIntersectingDepth(&record), 3.0f, 1e-5f);
  EXPECT_NEAR(ZoCollision_GetTime(&record), 0.3f, 1e-6f);
  EXPECT_NEAR(ZoCollision_GetPosition(&record)->x, 3.0f, 1e-5f);
  EXPECT_NEAR(ZoCollision_GetNormal(&record)->x, -1.0f, 1e-6f);
  // The record names the single shape inside the combo that was hit, not the combo.
  EXPECT_EQ(ZoCollision_GetCollisionObjectA(&record), ZoCollisionObjectCombo_GetCollisionObject(combo, 0));

  // a line that stops short of the sphere leaves a fresh record untouched
  ZoCollision miss;
  ZoCollision_Clear(&miss);
  // The line ends at x = 2, one metre before the sphere's surface at x = 3, so the limit set here
  // must still be there afterwards.
  ZoCollision_SetIntersectingDepth(&miss, 2.0f);
  EXPECT_EQ(ZoCollisionObjectCombo_TestLineForCollision(combo, &start, &direction, 2.0f, &miss), 0);
  EXPECT_EQ(ZoCollision_CollisionOccurred(&miss), 0);
  EXPECT_EQ(ZoCollision_GetIntersectingDepth(&miss), 2.0f);
  ZoCollisionObjectCombo_Release(combo);
}

}  // namespace
