// Surface materials as a host uses them: free-standing records and the world's table, through
// the shared library's exports.
#include "ZoPhysics.h"

#include <gtest/gtest.h>

namespace {

// Owns one record for the length of a test. The destructor frees it even when a failed ASSERT
// returns early, and copying is deleted because two handles on one record would release it twice.
struct RecordHandle {
  RecordHandle() : record(ZoSurfaceAttribute_CreateNew()) {}
  explicit RecordHandle(const ZoSurfaceAttribute* source) : record(ZoSurfaceAttribute_CreateNew2(source)) {}
  ~RecordHandle() { ZoSurfaceAttribute_Release(record); }
  RecordHandle(const RecordHandle&) = delete;
  RecordHandle& operator=(const RecordHandle&) = delete;
  ZoSurfaceAttribute* record;
};

// Exact comparison works here because 1.0 and 0.5 have exact float forms. Fresh, cleared and
// argument-free table entries are all held to these same five values.
void ExpectDefaults(ZoSurfaceAttribute* attribute) {
  EXPECT_EQ(ZoSurfaceAttribute_GetCollisionFriction(attribute), 1.0f);
  EXPECT_EQ(ZoSurfaceAttribute_GetRestitution(attribute), 0.5f);
  EXPECT_EQ(ZoSurfaceAttribute_GetTireFriction(attribute), 1.0f);
  EXPECT_EQ(ZoSurfaceAttribute_GetTireFrictionFallOff(attribute), 1.0f);
  EXPECT_EQ(ZoSurfaceAttribute_GetUserData(attribute), 0);
}

TEST(SurfaceAttributeApiTest, ARecordStartsAtTheDefaultsAndClearRestoresThem) {
  RecordHandle ice;
  ASSERT_NE(ice.record, nullptr);
  ExpectDefaults(ice.record);
  // Each value differs from its default and from the other four, so a setter that wrote a
  // neighbouring field would show in the getters below, and Clear has every field to restore.
  ZoSurfaceAttribute_SetCollisionFriction(ice.record, 0.05f);
  ZoSurfaceAttribute_SetRestitution(ice.record, 0.1f);
  ZoSurfaceAttribute_SetTireFriction(ice.record, 0.2f);
  ZoSurfaceAttribute_SetTireFrictionFallOff(ice.record, 0.3f);
  ZoSurfaceAttribute_SetUserData(ice.record, -7);
  EXPECT_EQ(ZoSurfaceAttribute_GetCollisionFriction(ice.record), 0.05f);
  EXPECT_EQ(ZoSurfaceAttribute_GetRestitution(ice.record), 0.1f);
  EXPECT_EQ(ZoSurfaceAttribute_GetTireFriction(ice.record), 0.2f);
  EXPECT_EQ(ZoSurfaceAttribute_GetTireFrictionFallOff(ice.record), 0.3f);
  EXPECT_EQ(ZoSurfaceAttribute_GetUserData(ice.record), -7);
  ZoSurfaceAttribute_Clear(ice.record);
  ExpectDefaults(ice.record);
}

TEST(SurfaceAttributeApiTest, RestitutionHasAnUpperBoundOfOneAndNoLowerBound) {
  struct RestitutionCase {
    float set;
    float stored;
  };
  RecordHandle record;
  // The cases sit on both sides of the bound: 1.5 is stored as 1.0, while 1.0 and 0.999 pass
  // unchanged. Negative values are kept as given, down to -40.
  for (const RestitutionCase& c : {RestitutionCase{1.5f, 1.0f}, {1.0f, 1.0f}, {0.999f, 0.999f}, {-0.5f, -0.5f}, {-40.0f, -40.0f}}) {
    ZoSurfaceAttribute_SetRestitution(record.record, c.set);
    EXPECT_EQ(ZoSurfaceAttribute_GetRestitution(record.record), c.stored) << c.set;
  }
}

TEST(SurfaceAttributeApiTest, ACopyIsIndependentOfItsSourceAndNullIsReleasedQuietly) {
  RecordHandle rubber;
  ZoSurfaceAttribute_SetCollisionFriction(rubber.record, 1.8f);
  ZoSurfaceAttribute_SetUserData(rubber.record, 42);
  RecordHandle copy(rubber.record);
  ASSERT_NE(copy.record, nullptr);
  // Changing the source after the copy is what proves independence: the copy still reads 42
  // although the source now holds 0.
  ZoSurfaceAttribute_SetUserData(rubber.record, 0);
  EXPECT_EQ(ZoSurfaceAttribute_GetCollisionFriction(copy.record), 1.8f);
  EXPECT_EQ(ZoSurfaceAttribute_GetUserData(copy.record), 42);
  ZoSurfaceAttribute_Release(nullptr);
}

TEST(SurfaceAttributeApiTest, TheWorldsTableHoldsCopiesAndResolvesEveryOtherIndexToTheDefault) {
  ZoPhysics_CreateInstance();
  ZoPhysics* physics = ZoPhysics_GetInstance();
  ASSERT_NE(physics, nullptr);
  ZoSurfaceAttribute* fallback = ZoPhysics_GetDefaultSurfaceAttribute(physics);
  EXPECT_EQ(ZoPhysics_GetNumSurfaceAttributes(physics), 0);
  EXPECT_EQ(ZoPhysics_GetSurfaceAttribute(physics, 0), fallback);

  RecordHandle mud;
  ZoSurfaceAttribute_SetCollisionFriction(mud.record, 3.0f);
  EXPECT_EQ(ZoPhysics_AddSurfaceAttribute(physics, mud.record), 0);
  EXPECT_EQ(ZoPhysics_AddSurfaceAttribute2(physics), 1);
  // Changed only after the add, so entry 0 still reading 3.0 shows that the table copied the
  // record. The 0.0 set here is used again below, as the new default.
  ZoSurfaceAttribute_SetCollisionFriction(mud.record, 0.0f);
  ZoSurfaceAttribute* entry = ZoPhysics_GetSurfaceAttribute(physics, 0);
  EXPECT_NE(entry, mud.record);
  EXPECT_EQ(ZoSurfaceAttribute_GetCollisionFriction(entry), 3.0f) << "the table keeps its own copy";
  ExpectDefaults(ZoPhysics_GetSurfaceAttribute(physics, 1));
  // With two entries, 2 is the first index past the end and -3 stands for the negative ones; both
  // give the same pointer as the default.
  EXPECT_EQ(ZoPhysics_GetSurfaceAttribute(physics, 2), fallback);
  EXPECT_EQ(ZoPhysics_GetSurfaceAttribute(physics, -3), fallback);

  ZoPhysics_RemoveSurfaceAttribute(physics, 0);
  EXPECT_EQ(ZoPhysics_GetNumSurfaceAttributes(physics), 1);

  ZoPhysics_SetDefaultSurfaceAttribute(physics, mud.record);
  // The pointer fetched at the start still serves: setting the default overwrites that record in
  // place, and null puts the initial values back into it.
  EXPECT_EQ(ZoSurfaceAttribute_GetCollisionFriction(fallback), 0.0f);
  ZoPhysics_SetDefaultSurfaceAttribute(physics, nullptr);
  ExpectDefaults(fallback);
  ZoPhysics_DestroyInstance();
}

}  // namespace
