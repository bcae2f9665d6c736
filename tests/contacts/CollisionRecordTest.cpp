// The engine-side operations of the contact record that hosts do not reach: the side swap
// the world uses when it stores a pair the other way round, and the narrow phase's contact
// initialiser.
#include "contacts/Collision.h"
#include "support/CollisionSamples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace ZO {
namespace {

// Both records get the same fill, so the one left alone serves as the reference for the swapped
// one. Bits 0x1000 and 0x80000 become 0x2000 and 0x100000, which turns 0x81048 into 0x102048; 0x40
// and 0x8 belong to no side and stay.
TEST(CollisionRecordTest, SwappingTradesTheSidesAndTurnsTheNormal) {
  Collision original, swapped;
  FillEveryCollisionField(0x81000 | 0x40 | 0x8, original);
  FillEveryCollisionField(0x81000 | 0x40 | 0x8, swapped);
  swapped.SwapSides();
  EXPECT_EQ(swapped.flags, 0x102000u | 0x40 | 0x8);
  EXPECT_EQ(swapped.objectA, original.objectB);
  EXPECT_EQ(swapped.objectB, original.objectA);
  EXPECT_EQ(swapped.collisionObjectA, original.collisionObjectB);
  EXPECT_EQ(swapped.collisionObjectB, original.collisionObjectA);
  EXPECT_EQ(swapped.attributeA, 32u);
  EXPECT_EQ(swapped.attributeB, 31u);
  EXPECT_EQ(swapped.normal, -original.normal);
  // The pad does not survive the turn of the normal: it comes out as zero whatever the fill put
  // there.
  EXPECT_EQ(swapped.normal.w, 0.0f);
  // Solver values are cleared rather than traded, so none computed before a swap can be used after
  // it.
  for (float value : swapped.effectiveMass) EXPECT_EQ(value, 0.0f);
  // what describes the contact itself, not its sides, stays
  EXPECT_EQ(swapped.position, original.position);
  EXPECT_EQ(swapped.position.w, 9.0f);
  // Unlike the attributes, the two ids keep their places: 21 stays under A and 22 under B.
  EXPECT_EQ(swapped.collisionIdA, 21u);
  EXPECT_EQ(swapped.collisionIdB, 22u);
  EXPECT_EQ(swapped.next, original.next);
  EXPECT_EQ(swapped.restitution, original.restitution);
  EXPECT_EQ(swapped.bias, original.bias);
  EXPECT_EQ(swapped.impulse, original.impulse);
  EXPECT_EQ(swapped.frictionCoefficient, original.frictionCoefficient);
  EXPECT_EQ(swapped.time, original.time);
  EXPECT_EQ(swapped.intersectingDepth, original.intersectingDepth);
}

// A joint row keeps its joint where a contact keeps shape A and has no shapes; turned round (as
// the group builder turns a row whose A takes no impulse), it still names its joint.
TEST(CollisionRecordTest, AJointRowSwappedStillNamesItsJoint) {
  for (uint32_t rowFlags : {0x200019u, 0x300028u}) {
    Collision record;
    FillEveryCollisionField(rowFlags | 0x1000, record);
    // Set after the fill, which would otherwise overwrite it.
    record.joint = FakePointer<PhysicsJoint>(0x600);
    record.collisionObjectB = nullptr;
    record.SwapSides();
    EXPECT_EQ(record.GetJoint(), FakePointer<PhysicsJoint>(0x600)) << std::hex << rowFlags;
    // The joint pointer must not come back as a shape through either accessor, whichever way round
    // the row is.
    EXPECT_EQ(record.GetCollisionObjectA(), nullptr);
    EXPECT_EQ(record.GetCollisionObjectB(), nullptr);
    // The bodies do trade places, as in a contact; 0x200 is the fill's body B.
    EXPECT_EQ(record.objectA, FakePointer<DynamicObject>(0x200));
    EXPECT_EQ(record.flags & 0x3000, 0x2000u);
  }
}

// The pairs are 0x1000 with 0x2000 and 0x80000 with 0x100000. A pair with both or neither bit set
// looks the same after the swap. The last case sets every bit except one of each pair, so a swap
// that disturbed any unrelated bit would fail it.
TEST(CollisionRecordTest, EachPerSideFlagPairSwapsOnItsOwn) {
  struct FlagCase {
    uint32_t before;
    uint32_t after;
  };
  for (auto [before, after] : {FlagCase{0x0, 0x0},
                               {0x1000, 0x2000},
                               {0x2000, 0x1000},
                               {0x3000, 0x3000},
                               {0x80000, 0x100000},
                               {0x100000, 0x80000},
                               {0x180000, 0x180000},
                               {0x2000 | 0x100000, 0x1000 | 0x80000},
                               {0xFFFFFFFF & ~0x2000u & ~0x80000u, 0xFFFFFFFF & ~0x1000u & ~0x100000u}}) {
    Collision record;
    FillEveryCollisionField(before, record);
    record.SwapSides();
    EXPECT_EQ(record.flags, after) << std::hex << before;
  }
}

TEST(CollisionRecordTest, SwappingTwiceRestoresAllButTheSolverCacheAndTheNormalPad) {
  Collision twice, expected;
  FillEveryCollisionField(0x81000 | 0x40, twice);
  FillEveryCollisionField(0x81000 | 0x40, expected);
  twice.SwapSides();
  twice.SwapSides();
  for (float& value : expected.effectiveMass) value = 0.0f;
  expected.normal.w = 0.0f;
  // Comparing bytes covers the whole record, pads included. It also tells -0.0f from 0.0f, which
  // EXPECT_EQ does not, so the cleared values must be positive zeros.
  EXPECT_EQ(std::memcmp(static_cast<const void*>(&twice), static_cast<const void*>(&expected), sizeof(Collision)), 0);
}

TEST(CollisionRecordTest, ANarrowPhaseContactCarriesNoSolverDataShapeBOrChain) {
  Collision record;
  // Filled with stale values first, so that a field the initialiser forgets to reset shows up
  // below.
  FillEveryCollisionField(0xFFFF, record);
  Vec3 position(4, 5, 6);
  position.w = 1.5f;
  Vec3 normal(1, 0, 0);
  normal.w = 2.5f;
  record.InitialiseContact(SOLID_CONTACT, 0.25f, 0.125f, position, normal);
  // The flags are replaced, not merged: nothing of the earlier 0xFFFF may remain.
  EXPECT_EQ(record.flags, SOLID_CONTACT);
  EXPECT_EQ(record.time, 0.25f);
  EXPECT_EQ(record.intersectingDepth, 0.125f);
  EXPECT_EQ(record.position, position);
  EXPECT_EQ(record.position.w, 1.5f);
  // Here the pads are carried over from the arguments, whereas a side swap zeroes the normal's.
  EXPECT_EQ(record.normal.w, 2.5f);
  EXPECT_EQ(record.collisionObjectA, nullptr);
  EXPECT_EQ(record.collisionObjectB, nullptr);
  EXPECT_EQ(record.attributeA, 0u);
  EXPECT_EQ(record.attributeB, 0u);
  EXPECT_EQ(record.next, nullptr);
  EXPECT_EQ(record.bias, 0.0f);
  EXPECT_EQ(record.impulse, 0.0f);
  for (float value : record.effectiveMass) EXPECT_EQ(value, 0.0f);
  EXPECT_FALSE(record.IsJointRow());
}

}  // namespace
}  // namespace ZO
