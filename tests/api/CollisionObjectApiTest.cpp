// The collision-object families as a host sees them through the shared library: boolean
// results, boxes returned by value, and the family-wide functions that serve several
// families through one operation.
#include "api/ZoPhysics.h"
#include "contacts/Collision.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exercises the flat C functions for combos and line lists, checking results against values worked
// out by hand. A fixture gives each test a fresh combo and a two-line list and releases both
// afterwards. Tests pass the same object through functions named for different families and expect
// identical answers. Others give the combo a child or a built-in shape, then query its mass, line
// hits and child count.
ZoVec3 V(float x, float y, float z) { return ZoVec3{x, y, z, 0.0f}; }

class CollisionObjectApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    combo = ZoCollisionObjectCombo_CreateNew();
    lines = ZoCollisionObjectLineList_CreateNew();
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(lines, nullptr);
    // Consecutive pairs form the lines, so these four points make two. They span x -1 to 2, y -3
    // to 4 and z 0 to 1, which gives the box test its centre 0.5 and half extents 1.5, 3.5 and
    // 0.5.
    const ZoVec3 points[] = {V(0, 0, 0), V(2, 4, 0), V(-1, 0, 1), V(-1, -3, 1)};
    ZoCollisionObjectLineList_Initialise(lines, points, 2);
  }
  void TearDown() override {
    ZoCollisionObjectLineList_Release(lines);
    ZoCollisionObjectCombo_Release(combo);
  }
  ZoCollisionObjectCombo* combo = nullptr;
  ZoCollisionObjectLineList* lines = nullptr;
};

TEST_F(CollisionObjectApiTest, LineListsTakeTwoPointsPerLineAndReturnTheirBoxByValue) {
  EXPECT_EQ(ZoCollisionObjectLineList_GetNumLines(lines), 2);
  const ZoAABB box = ZoCollisionObjectLineList_CalculateBoundingBox(lines);
  EXPECT_FLOAT_EQ(box.centre.x, 0.5f);
  EXPECT_FLOAT_EQ(box.centre.y, 0.5f);
  EXPECT_FLOAT_EQ(box.halfExtent.x, 1.5f);
  EXPECT_FLOAT_EQ(box.halfExtent.y, 3.5f);
  EXPECT_FLOAT_EQ(box.halfExtent.z, 0.5f);
  const ZoAABB same = ZoCollisionObjectSimple_CalculateBoundingBox(lines);
  // A bytewise comparison is stricter than comparing fields: every byte of the two returned boxes
  // must match, including any the float checks above do not look at.
  EXPECT_EQ(std::memcmp(&box, &same, sizeof(box)), 0);
  ZoCollisionObjectLineList_Finalise(lines);
  EXPECT_EQ(ZoCollisionObjectLineList_GetNumLines(lines), 0);
}

TEST_F(CollisionObjectApiTest, FamilyWideFunctionsAgreeOnOneObject) {
  const ZoVec3 centre = V(1, 2, 3);
  ZoCollisionObjectCombo_InitialiseAsASphere(combo, &centre, 0.5f);
  // the common box getter
  EXPECT_EQ(ZoCollisionObjectSimple_GetAABB(combo), ZoCollisionObjectCombo_GetAABB(combo));
  // The box is slightly larger than the shape: radius 0.5 gives a half extent of 0.51, a margin of
  // 0.01.
  EXPECT_FLOAT_EQ(ZoCollisionObjectCombo_GetAABB(combo)->halfExtent.x, 0.51f);

  // the common mass calculation, on a line list
  float massSimple = 1, massLines = 1;
  // The masses start at 1 so that the zeros expected below prove they were written. The inertias
  // start uninitialised, so their bytewise match relies on both calls filling the whole matrix.
  ZoVec3 centreSimple = V(1, 1, 1), centreLines = V(1, 1, 1);
  ZoMat33 inertiaSimple, inertiaLines;
  EXPECT_EQ(ZoCollisionObjectSimple_CalculateMass(lines, 2.0f, &massSimple, &centreSimple, &inertiaSimple), &centreSimple);
  EXPECT_EQ(ZoCollisionObjectLineList_CalculateMass(lines, 2.0f, &massLines, &centreLines, &inertiaLines), &centreLines);
  EXPECT_EQ(massSimple, 0.0f);
  EXPECT_EQ(massLines, 0.0f);
  EXPECT_EQ(std::memcmp(&inertiaSimple, &inertiaLines, sizeof(ZoMat33)), 0);

  // the common line test: a line list is never hit, whichever family's name is used
  alignas(16) unsigned char record[256];
  std::memset(record, 0x5A, sizeof(record));
  // This line really does cross the first segment, which passes through (0.5, 1, 0), so the zero
  // results come from the family's rule and not from a miss.
  const ZoVec3 start = V(0, 1, 0), direction = V(1, 0, 0);
  EXPECT_EQ(ZoCollisionObjectLineList_TestLineForCollision(lines, &start, &direction, 5.0f,
                                                           reinterpret_cast<ZoCollision*>(record)), 0);
  EXPECT_EQ(ZoCollisionObjectCombo_TestLineForCollision(lines, &start, &direction, 5.0f,
                                                        reinterpret_cast<ZoCollision*>(record)), 0);
  // Any byte that lost the fill pattern would show that a call without a hit had still written to
  // the caller's record.
  for (unsigned char byte : record) ASSERT_EQ(byte, 0x5A);

  EXPECT_EQ(ZoCollisionObjectCombo_Serialisable(combo), 1);
  EXPECT_EQ(ZoCollisionObjectLineList_Serialisable(lines), 1);
  EXPECT_EQ(ZoCollisionObjectCombo_Serialisable(lines), 1);
  EXPECT_EQ(ZoCollisionObjectSimple_GetZoCollisionObject(lines), lines);
  EXPECT_EQ(ZoCollisionObjectCombo_GetZoCollisionObject(combo), combo);
  const ZoFrame identity = {{{V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)}}, V(0, 0, 0)};
  ZoCollisionObjectCombo_Render(combo, &identity);
  ZoCollisionObjectLineList_Render(lines, &identity);
}

TEST_F(CollisionObjectApiTest, ComboChildrenThroughTheFlatFunctions) {
  ZoCollisionObjectCombo_Initialise(combo);
  EXPECT_EQ(ZoCollisionObjectCombo_AddCollisionObject(combo, lines), 1);
  EXPECT_EQ(ZoCollisionObjectCombo_GetMaxNumLineCollisions(combo), 2);
  EXPECT_EQ(ZoCollisionObjectCombo_GetNumCollisionObjects(combo), 1);
  EXPECT_EQ(ZoCollisionObjectCombo_GetCollisionObject(combo, 0), lines);
  // An index one past the end and a negative one both give null.
  EXPECT_EQ(ZoCollisionObjectCombo_GetCollisionObject(combo, 1), nullptr);
  EXPECT_EQ(ZoCollisionObjectCombo_GetCollisionObject(combo, -1), nullptr);
  ZoCollisionObjectCombo_RemoveCollisionObject2(combo, 0);
  EXPECT_EQ(ZoCollisionObjectCombo_GetNumCollisionObjects(combo), 0);
  // Removal took the child out of the combo without dropping this reference. TearDown still
  // releases the one from creation, so both releases are needed.
  ZoCollisionObjectSimple_Release(lines);  // the reference the combo left with it

  const ZoVec3 a = V(0, 0, 0), b = V(0, 2, 0);
  ZoCollisionObjectCombo_InitialiseAsACylinder(combo, &a, &b, 1.0f);
  float mass = 0;
  ZoVec3 centre;
  ZoMat33 inertia;
  EXPECT_EQ(ZoCollisionObjectCombo_CalculateMass(combo, 1.0f, &mass, &centre, &inertia), &centre);
  // Density 1 times the volume of radius 1 and height 2. The rounded 3.14159 matters: full pi
  // would differ by about 11 float steps, while EXPECT_FLOAT_EQ allows 4.
  EXPECT_FLOAT_EQ(mass, 2.0f * 3.14159f);
  EXPECT_FLOAT_EQ(centre.y, 1.0f);
  // Row 1 is the cylinder's own axis, where a solid cylinder has half its mass times the radius
  // squared; the radius here is 1.
  EXPECT_FLOAT_EQ(inertia.row[1].y, 0.5f * mass);

  ZoCollisionObjectCombo_Finalise(combo);
  EXPECT_EQ(ZoCollisionObjectCombo_GetNumCollisionObjects(combo), 0);
}

// A hit is reported as exactly 1, whether the child goes by distance (sphere) or by the
// fraction of the length (convex box), and the record names the child that was hit.
TEST_F(CollisionObjectApiTest, LineTestThroughTheComboReturnsOneOnAHit) {
  // The line runs a quarter unit off centre, so it meets the unit sphere at x of about -0.97,
  // roughly 4.03 from the start.
  const ZoVec3 start = V(-5, 0.25f, 0), direction = V(1, 0, 0);
  const ZoVec3 centre = V(0, 0, 0);
  for (bool sphere : {true, false}) {
    SCOPED_TRACE(sphere ? "sphere" : "box");
    if (sphere) {
      ZoCollisionObjectCombo_InitialiseAsASphere(combo, &centre, 1.0f);
    } else {
      ZoCollisionObjectCombo_InitialiseAsABox(combo, 2, 2, 2);
    }
    ZO::Collision record;
    record.Clear();
    record.time = 1.0f;
    // The record also carries the nearest hit so far into the call, so it starts with a huge depth
    // that any real hit beats. Reusing it unchanged is what makes the repeated call below return
    // 0.
    record.intersectingDepth = 1e30f;
    ZoCollision* host = reinterpret_cast<ZoCollision*>(&record);
    EXPECT_EQ(ZoCollisionObjectCombo_TestLineForCollision(combo, &start, &direction, 10.0f, host), 1);
    EXPECT_EQ(reinterpret_cast<ZoCollisionObject*>(record.collisionObjectA), ZoCollisionObjectCombo_GetCollisionObject(combo, 0));
    EXPECT_LT(record.intersectingDepth, 5.0f);
    // the same line again finds nothing strictly nearer
    EXPECT_EQ(ZoCollisionObjectCombo_TestLineForCollision(combo, &start, &direction, 10.0f, host), 0);
  }
}

TEST_F(CollisionObjectApiTest, PointListResultIsOneForAHullAndZeroForTheFallbackBox) {
  const ZoVec3 corners[] = {V(-1, -1, -1), V(1, -1, -1), V(-1, 1, -1), V(1, 1, -1),
                            V(-1, -1, 1),  V(1, -1, 1),  V(-1, 1, 1),  V(1, 1, 1)};
  EXPECT_EQ(ZoCollisionObjectCombo_InitialiseFromPointList(combo, corners, 8), 1);
  EXPECT_EQ(ZoCollisionObjectCombo_GetNumCollisionObjects(combo), 1);
  // A single point spans no volume, so the result is 0, yet the combo still ends up with a usable
  // child. The count stays at 1 because the new shape replaces the earlier hull instead of joining
  // it.
  EXPECT_EQ(ZoCollisionObjectCombo_InitialiseFromPointList(combo, corners, 1), 0);
  EXPECT_EQ(ZoCollisionObjectCombo_GetNumCollisionObjects(combo), 1);
}

}  // namespace
