// Line lists: the lines they hold, their box, and that they have neither mass nor a
// surface a line test could hit.
#include "shapes/CollisionObjectLineList.h"
#include "support/ShapeReference.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ZO {
namespace {

using namespace ShapeReference;

// Each test gets a fresh, empty list. The fixture keeps a raw pointer and owns the one reference
// from CreateNew, which TearDown gives back.
class LineListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lines = CollisionObjectLineList::CreateNew();
    ASSERT_NE(lines, nullptr);
  }
  void TearDown() override { lines->Release(); }
  CollisionObjectLineList* lines = nullptr;
};

TEST_F(LineListTest, InitialiseReplacesTheLinesByACopy) {
  EXPECT_EQ(lines->GetType(), kCollisionObjectTypeLineList);
  EXPECT_EQ(lines->GetNumLines(), 0);
  LineSegment three[] = {{Vec3(0, 0, 0), Vec3(1, 0, 0)}, {Vec3(0, 1, 0), Vec3(1, 1, 0)}, {Vec3(0, 2, 0), Vec3(1, 2, 0)}};
  three[1].end.w = 5.0f;  // every float of a point is kept
  ASSERT_TRUE(lines->Initialise(three, 3));
  EXPECT_EQ(lines->GetNumLines(), 3);
  // The array is sized to the lines given, with no room to spare.
  EXPECT_EQ(lines->lines.capacity, 3);
  three[0].start = Vec3(9, 9, 9);  // the list holds its own copy
  EXPECT_EQ(lines->lines[0].start, Vec3(0, 0, 0));
  EXPECT_EQ(lines->lines[1].end.w, 5.0f);

  const LineSegment one[] = {{Vec3(4, 4, 4), Vec3(5, 5, 5)}};
  // A second Initialise needs no Finalise in between, and the shorter list leaves nothing of the
  // three old lines behind.
  ASSERT_TRUE(lines->Initialise(one, 1));
  EXPECT_EQ(lines->GetNumLines(), 1);
  EXPECT_EQ(lines->lines[0].end, Vec3(5, 5, 5));

  // Empties the list without ending the object, which can be asked for its box or filled again
  // afterwards.
  lines->Finalise();
  EXPECT_EQ(lines->GetNumLines(), 0);
}

TEST_F(LineListTest, BoxHoldsEveryEndPoint) {
  const LineSegment single[] = {{Vec3(0, 0, 0), Vec3(2, 4, 0)}};
  lines->Initialise(single, 1);
  AABB box;
  // The result is written to the argument and returned as a reference to it, so calls can be
  // nested in an expression.
  EXPECT_EQ(&lines->CalculateBoundingBox(box), &box);
  // The extent is half the size: a line from 0 to 2 and 0 to 4 gives 1 and 2. These values are
  // exact in a float, hence the tolerance of zero.
  EXPECT_TRUE(VecNear(box.centre, Vec3(1, 2, 0), 0.0f));
  EXPECT_TRUE(VecNear(box.extent, Vec3(1, 2, 0), 0.0f));

  // The third line has no length but still counts as a point, and it alone supplies the largest x
  // and z.
  LineSegment several[] = {{Vec3(1, -3, 2), Vec3(-4, 0.5f, 2)}, {Vec3(0, 0, -6), Vec3(2, 7, 1)}, {Vec3(3, 3, 3), Vec3(3, 3, 3)}};
  several[0].start.w = 8.0f;  // the first start point's fourth float does not reach the box
  lines->Initialise(several, 3);
  lines->CalculateBoundingBox(box);
  EXPECT_TRUE(VecNear(box.Min(), Vec3(-4, -3, -6), 1e-6f)) << box;
  EXPECT_TRUE(VecNear(box.Max(), Vec3(3, 7, 3), 1e-6f)) << box;
  EXPECT_EQ(box.centre.w, 0.0f);
  EXPECT_EQ(box.extent.w, 0.0f);
  // Initialise has already stored the same box, so callers of GetAABB need not have it computed
  // first.
  EXPECT_EQ(*lines->GetAABB(), box);

  lines->Finalise();
  // With no lines there is no first point to start from, and the result is the default box and not
  // the previous one.
  lines->CalculateBoundingBox(box);
  EXPECT_EQ(box, AABB());
}

TEST_F(LineListTest, HasNoMassAtAnyDensity) {
  const LineSegment single[] = {{Vec3(0, 0, 0), Vec3(2, 4, 0)}};
  lines->Initialise(single, 1);
  for (float density : {0.0f, 1.0f, 1000.0f}) {
    // The outputs start with values other than zero, so the test fails if the call leaves one of
    // them unwritten.
    float mass = 3.0f;
    Vec3 centre(1, 2, 3);
    Mat33 inertia = Mat33::Identity();
    EXPECT_EQ(lines->CalculateMass(density, mass, centre, inertia), &centre);
    EXPECT_EQ(mass, 0.0f);
    EXPECT_EQ(centre, Vec3(0, 0, 0));
    EXPECT_EQ(inertia, Mat33::Zero());
  }
}

TEST_F(LineListTest, LineTestsNeverHitIt) {
  // a line crossing one of the list's own lines
  const LineSegment single[] = {{Vec3(-1, 0, 0), Vec3(1, 0, 0)}};
  lines->Initialise(single, 1);
  // The record is filled with a pattern and compared byte by byte, so a miss must not touch any
  // field, not even to clear it.
  const Collision before = PatternedRecord(1e30f);
  Collision record = before;
  EXPECT_FALSE(lines->TestLineForCollision(Vec3(0, -1, 0), Vec3(0, 1, 0), 2.0f, record));
  EXPECT_TRUE(SameBytes(record, before));
}

}  // namespace
}  // namespace ZO
