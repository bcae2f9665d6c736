// The world's table of materials: index resolution, growth, removal and the default entry.
#include "foundation/Memory.h"
#include "support/WorldFixture.h"
#include "world/SurfaceAttributeTable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ZO {
namespace {

// An attribute whose every field tells which one it is.
SurfaceAttribute Numbered(int32_t n) {
  // Numbered(4) gives 0.4, -0.04, 6, 7 and 1004. User values start at 1000, so no numbered entry
  // with n >= 0 can pass for the default, whose user value is 0.
  SurfaceAttribute attribute;
  attribute.collisionFriction = 0.1f * static_cast<float>(n);
  attribute.restitution = -0.01f * static_cast<float>(n);
  attribute.tireFriction = 2.0f + static_cast<float>(n);
  attribute.tireFrictionFallOff = 3.0f + static_cast<float>(n);
  attribute.userData = 1000 + n;
  return attribute;
}

::testing::AssertionResult IsNumbered(const SurfaceAttribute* attribute, int32_t n) {
  // Exact float comparison works because the same expressions produce both sides and the table
  // should only copy. The negative restitution would also show up any clamping.
  const SurfaceAttribute expected = Numbered(n);
  if (attribute->collisionFriction == expected.collisionFriction && attribute->restitution == expected.restitution &&
      attribute->tireFriction == expected.tireFriction &&
      attribute->tireFrictionFallOff == expected.tireFrictionFallOff && attribute->userData == expected.userData) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the entry holds user value " << attribute->userData << ", not " << 1000 + n;
}

::testing::AssertionResult HasDefaults(const SurfaceAttribute* attribute) {
  // The defaults are written out as literals instead of being read from a fresh SurfaceAttribute,
  // so changing them in the type fails here.
  if (attribute->collisionFriction == 1.0f && attribute->restitution == 0.5f && attribute->tireFriction == 1.0f &&
      attribute->tireFrictionFallOff == 1.0f && attribute->userData == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "not at the defaults (user value " << attribute->userData << ")";
}

class SurfaceAttributeTableTest : public WorldFixture {
 protected:
  void AddNumbered(int32_t count) {
    // Entry n lands at index n only if the table was empty before. A failed ASSERT_EQ leaves this
    // helper but not the test that called it.
    for (int32_t n = 0; n < count; ++n) ASSERT_EQ(physics->AddSurfaceAttribute(Numbered(n)), n);
  }
};

TEST_F(SurfaceAttributeTableTest, EveryIndexOutsideTheTableNamesTheDefaultAttribute) {
  SurfaceAttribute* fallback = physics->GetDefaultSurfaceAttribute();
  EXPECT_EQ(physics->GetNumSurfaceAttributes(), 0);
  // On an empty table even index 0 is out of range. The pointers are compared, so an equal copy of
  // the default would not do.
  EXPECT_EQ(physics->GetSurfaceAttribute(0), fallback);
  AddNumbered(3);
  // With three entries, 3 is the first index past the end. The two extremes catch a range check
  // that overflows or forgets the sign.
  for (int32_t index : {-1, 3, 4, INT32_MIN, INT32_MAX}) EXPECT_EQ(physics->GetSurfaceAttribute(index), fallback) << index;
  for (int32_t index : {0, 1, 2}) EXPECT_TRUE(IsNumbered(physics->GetSurfaceAttribute(index), index)) << index;
  // A contact's unsigned attribute number above 2^31 is negative as an index.
  EXPECT_EQ(physics->GetSurfaceAttribute(static_cast<int32_t>(0x80000001u)), fallback);
}

TEST_F(SurfaceAttributeTableTest, GrowingKeepsEveryEntryItsIndexAndLeavesTheDefaultInPlace) {
  // Held across the growth below to show that a host's pointer to the default outlives a
  // reallocation of the entries.
  SurfaceAttribute* fallback = physics->GetDefaultSurfaceAttribute();
  AddNumbered(8);
  EXPECT_EQ(physics->surfaceAttributes.GetCapacity(), 8);
  ASSERT_EQ(physics->AddSurfaceAttribute(Numbered(8)), 8);
  EXPECT_EQ(physics->surfaceAttributes.GetCapacity(), 16) << "a full table doubles once";
  EXPECT_EQ(physics->GetNumSurfaceAttributes(), 9);
  for (int32_t index = 0; index < 9; ++index) EXPECT_TRUE(IsNumbered(physics->GetSurfaceAttribute(index), index)) << index;
  EXPECT_EQ(physics->GetDefaultSurfaceAttribute(), fallback);
  // The block now has room for 16, but lookups are bounded by the count of 9, so the unused slot 9
  // is not handed out.
  EXPECT_EQ(physics->GetSurfaceAttribute(9), fallback);
}

// The host may add a copy of an entry it just looked up; when that add grows the table, the
// block the source lives in is freed on the way (the sanitizer build catches a read of it).
TEST_F(SurfaceAttributeTableTest, AnEntryCanBeAddedAgainWhileTheTableGrows) {
  // Eight entries fill the block exactly, which forces the next add to reallocate while its
  // argument still points into the old block.
  AddNumbered(8);
  const SurfaceAttribute* source = physics->GetSurfaceAttribute(5);
  ASSERT_EQ(physics->AddSurfaceAttribute(*source), 8);
  EXPECT_EQ(physics->surfaceAttributes.GetCapacity(), 16);
  // Index 8 must carry the values of entry 5, user value 1005. From here on `source` dangles and
  // must not be read.
  EXPECT_TRUE(IsNumbered(physics->GetSurfaceAttribute(8), 5));
}

TEST_F(SurfaceAttributeTableTest, AddingADefaultEntryReturnsItsIndex) {
  AddNumbered(2);
  EXPECT_EQ(physics->AddSurfaceAttribute2(), 2);
  EXPECT_TRUE(HasDefaults(physics->GetSurfaceAttribute(2)));
}

TEST_F(SurfaceAttributeTableTest, RemovingMovesTheLaterEntriesDownAndOtherIndicesChangeNothing) {
  AddNumbered(3);
  // 3 equals the count, so it is the nearest index that must be ignored.
  for (int32_t index : {5, 3, -1, INT32_MIN}) {
    physics->RemoveSurfaceAttribute(index);
    EXPECT_EQ(physics->GetNumSurfaceAttributes(), 3) << index;
  }
  // Order is kept: entries 1 and 2 slide to indices 0 and 1, so an index held for a later entry
  // names a different one afterwards.
  physics->RemoveSurfaceAttribute(0);
  ASSERT_EQ(physics->GetNumSurfaceAttributes(), 2);
  EXPECT_TRUE(IsNumbered(physics->GetSurfaceAttribute(0), 1));
  EXPECT_TRUE(IsNumbered(physics->GetSurfaceAttribute(1), 2));
  EXPECT_EQ(physics->GetSurfaceAttribute(2), physics->GetDefaultSurfaceAttribute());
  // Removing from the end first keeps index 0 valid for the second call; in the other order, index
  // 1 would already be out of range.
  physics->RemoveSurfaceAttribute(1);
  physics->RemoveSurfaceAttribute(0);
  EXPECT_EQ(physics->GetNumSurfaceAttributes(), 0);
  EXPECT_EQ(physics->AddSurfaceAttribute(Numbered(7)), 0) << "a table emptied by removals fills from index 0 again";
}

TEST_F(SurfaceAttributeTableTest, TheDefaultTakesACopyAndNullRestoresTheDefaults) {
  SurfaceAttribute source = Numbered(4);
  physics->SetDefaultSurfaceAttribute(&source);
  source.userData = 0;
  EXPECT_TRUE(IsNumbered(physics->GetDefaultSurfaceAttribute(), 4)) << "the world keeps its own copy";
  EXPECT_TRUE(IsNumbered(physics->GetSurfaceAttribute(0), 4)) << "an out-of-range index reads the new default";
  physics->SetDefaultSurfaceAttribute(nullptr);
  EXPECT_TRUE(HasDefaults(physics->GetDefaultSurfaceAttribute()));
}

// A table that cannot grow refuses the entry with an index that names the default, rather
// than handing back the index of the last entry it already had.
TEST_F(SurfaceAttributeTableTest, AnAddThatCannotGrowTheTableReturnsAnIndexOutsideIt) {
  AddNumbered(8);
  // Zero makes the very next allocation fail, which is the one the ninth entry needs; -1 turns the
  // failure off again.
  SetAllocationFailureAfter(0);
  const int32_t index = physics->AddSurfaceAttribute(Numbered(8));
  SetAllocationFailureAfter(-1);
  EXPECT_EQ(index, SurfaceAttributeTable::kNoIndex);
  EXPECT_EQ(physics->GetSurfaceAttribute(index), physics->GetDefaultSurfaceAttribute());
  EXPECT_EQ(physics->GetNumSurfaceAttributes(), 8);
  // A failed growth must leave the old block and its eight entries untouched.
  for (int32_t n = 0; n < 8; ++n) EXPECT_TRUE(IsNumbered(physics->GetSurfaceAttribute(n), n)) << n;
  EXPECT_EQ(physics->AddSurfaceAttribute(Numbered(8)), 8) << "the next add with memory grows the table";
}

// Works on a bare table without a world, so the test makes the Initialise and Finalise calls
// itself.
TEST(SurfaceAttributeTableLifetimeTest, FinalisingEmptiesTheTableAndResetsTheDefault) {
  SurfaceAttributeTable table;
  ASSERT_TRUE(table.Initialise());
  table.Add(Numbered(1));
  const SurfaceAttribute changed = Numbered(2);
  table.SetDefault(&changed);
  table.Finalise();
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_TRUE(HasDefaults(table.GetDefault()));
  // A finalised table can be set up again, and starts at the initial capacity. The closing
  // Finalise pairs with this call.
  ASSERT_TRUE(table.Initialise());
  EXPECT_EQ(table.GetCapacity(), SurfaceAttributeTable::kInitialCapacity);
  table.Finalise();
}

}  // namespace
}  // namespace ZO
