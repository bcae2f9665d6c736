/*
 * Checks rigid frames (a rotation and a position) and axis-aligned boxes held as centre and half
 * extent. Points are rotated first and then moved, and Compose(a, b) applies a before b; the round
 * trips and the box transforms rest on that order. Results that pass through rotations are mostly
 * compared within a tolerance, while pads and deliberate rounding effects are compared exactly.
 */
#include "foundation/AABB.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

// Normalises the axis, so callers may pass one of any length except zero; the angle is in radians.
Frame MakeFrame(const Vec3& axis, float angle, const Vec3& position) {
  return {FromAxisAngle(GetNormalised(axis), angle), position};
}

TEST(FrameTest, TransformPointIsRotationThenTranslation) {
  // The quarter turn takes (1, 0, 0) to (0, 1, 0), and the move then gives (10, 1, 0). Moving
  // first would end at (0, 11, 0) instead.
  const Frame f = MakeFrame({0, 0, 1}, 3.14159265f / 2, {10, 0, 0});
  EXPECT_TRUE(VecNear(TransformPoint({1, 0, 0}, f), {10, 1, 0}, 1e-6f));
  EXPECT_TRUE(VecNear(InverseTransformPoint({10, 1, 0}, f), {1, 0, 0}, 1e-6f));
}

TEST(FrameTest, ComposeRelativeToAndInverseRoundTrip) {
  const Frame frames[] = {MakeFrame({1, 2, 3}, 0.8f, {1, -2, 3}), MakeFrame({-1, 0, 0.3f}, 2.5f, {-40, 7, 0.5f}),
                          Frame::Identity()};
  const Vec3 p(0.5f, -1.5f, 2);
  for (const Frame& a : frames)
    for (const Frame& b : frames) {
      // RelativeTo(a, b) is a as seen from b, so composing it with b must lead back to a.
      EXPECT_TRUE(FrameNear(Compose(RelativeTo(a, b), b), a, 1e-4f));
      // composing transforms with a and then with b
      EXPECT_TRUE(VecNear(TransformPoint(p, Compose(a, b)), TransformPoint(TransformPoint(p, a), b), 1e-4f));
    }
  for (const Frame& f : frames) {
    EXPECT_TRUE(FrameNear(Compose(f, Inverse(f)), Frame::Identity(), 1e-5f));
    EXPECT_TRUE(FrameNear(Compose(Inverse(f), f), Frame::Identity(), 1e-5f));
  }
}

// Hosts hand in vectors whose fourth float is whatever their memory held: whole new
// matrices, frames and boxes must still come out with zero pads, and changes in place must
// leave the pads they found.
TEST(FrameTest, NewValuesHaveZeroPadsAndInPlaceChangesKeepThem) {
  constexpr float kDirty = 7.0f;
  Vec3 axis = GetNormalised(Vec3(1, 2, -1));
  axis.w = kDirty;
  Mat33 dirty = FromAxisAngle(axis, 0.6f);
  // FromAxisAngle returns zero pads even for this axis, so the rows have to be dirtied afterwards.
  for (Vec3& row : dirty.row) row.w = kDirty;
  Frame frame{dirty, {1, 2, 3}};
  frame.position.w = kDirty;
  AABB box{{1, 1, 1}, {2, 1, 0.5f}};
  box.centre.w = box.extent.w = kDirty;

  auto expectZeroPads = [](const Mat33& m, const char* what) {
    for (const Vec3& row : m.row) EXPECT_EQ(row.w, 0.0f) << what;
  };
  expectZeroPads(FromAxisAngle(axis, 0.6f), "FromAxisAngle");
  expectZeroPads(FromEulerAngles(0.1f, 0.2f, 0.3f), "FromEulerAngles");
  expectZeroPads(Multiply(dirty, dirty), "Multiply");
  expectZeroPads(MultiplyByTranspose(dirty, dirty), "MultiplyByTranspose");
  expectZeroPads(Transpose(dirty), "Transpose");
  expectZeroPads(Inverse(dirty), "Inverse");
  expectZeroPads(BasisFromNormal(axis), "BasisFromNormal");
  expectZeroPads(Mat33::FromRows(dirty.row[0], dirty.row[1], dirty.row[2]), "FromRows");
  for (const Frame& f : {Compose(frame, frame), RelativeTo(frame, frame), Inverse(frame)}) {
    expectZeroPads(f.rotation, "frame operation");
    EXPECT_EQ(f.position.w, 0.0f);
  }
  for (const Vec3& v : {Rotate(axis, dirty), InverseRotate(axis, dirty), TransformPoint(axis, frame),
                        InverseTransformPoint(axis, frame)})
    EXPECT_EQ(v.w, 0.0f) << v;
  const AABB moved = Transform(box, frame);
  EXPECT_EQ(moved.centre.w, 0.0f);
  EXPECT_EQ(moved.extent.w, 0.0f);

  Vec3 p = axis;
  RotateInPlace(p, dirty);
  // Vectors compare equal here although their pads differ (7 against 0), so equality says nothing
  // about w and the pad needs its own check.
  EXPECT_EQ(p, Rotate(axis, dirty));
  EXPECT_EQ(p.w, kDirty);
  p = axis;
  TransformPointInPlace(p, frame);
  EXPECT_EQ(p, TransformPoint(axis, frame));
  EXPECT_EQ(p.w, kDirty);
  p.Normalise();
  EXPECT_EQ(p.w, kDirty);
  Mat33 product = dirty;
  product *= dirty;
  for (const Vec3& row : product.row) EXPECT_EQ(row.w, kDirty);
  box.Merge({{5, 0, 0}, {1, 1, 1}});
  box.ExpandToInclude({0, 9, 0});
  EXPECT_EQ(box.centre.w, kDirty);
  EXPECT_EQ(box.extent.w, kDirty);
}

TEST(AABBTest, TouchingBoxesDoNotOverlapAndSurfacePointsAreOutside) {
  const AABB a{{0, 0, 0}, {1, 1, 1}};
  // The centres are 2 apart and the half extents add up to 2; overlap needs a distance strictly
  // below that sum, which 1.99 meets.
  EXPECT_FALSE(Overlaps(a, {{2, 0, 0}, {1, 1, 1}}));
  EXPECT_TRUE(Overlaps(a, {{1.99f, 0, 0}, {1, 1, 1}}));
  EXPECT_FALSE(Overlaps(a, {{1.5f, 0, 2.5f}, {1, 1, 1}}));  // apart on one axis is enough
  EXPECT_FALSE(ContainsPoint(a, {1, 0, 0}));
  EXPECT_TRUE(ContainsPoint(a, {0.99f, -0.99f, 0}));
}

TEST(AABBTest, MergeAndExpandGiveTheSmallestEnclosingBox) {
  AABB box{{1, 2, 3}, {1, 1, 1}};
  const AABB same = box;
  box.Merge(same);
  EXPECT_EQ(box, same);
  // Along x the boxes span 0 to 2 and -3.5 to -2.5, so the union runs from -3.5 to 2 and includes
  // the gap between them.
  box.Merge({{-3, 2, 3}, {0.5f, 2, 0}});
  EXPECT_TRUE(VecNear(box.Min(), {-3.5f, 0, 2}, 1e-6f));
  EXPECT_TRUE(VecNear(box.Max(), {2, 4, 4}, 1e-6f));
  box.ExpandToInclude({0, 0, 10});
  EXPECT_TRUE(VecNear(box.Max(), {2, 4, 10}, 1e-6f));
  EXPECT_TRUE(VecNear(box.Min(), {-3.5f, 0, 2}, 1e-6f));
}

// The bounds are formed as (a + b ∓ |a - b|)·0.5 in single precision, not by comparison:
// next to a far bound a small one is absorbed by the rounding of the sums.
TEST(AABBTest, MergeRoundsItsBranchFreeMinimumAndMaximum) {
  AABB box{{1, 1, 1}, {0, 0, 0}};
  // Floats near 1e8 are 8 apart, so both 1e8 + 1 and 1e8 - 1 round to 1e8. The minimum becomes
  // (1e8 - 1e8)·0.5 = 0 although neither input has x = 0. Code that needs exact bounds cannot
  // count on them at such distances.
  box.ExpandToInclude({1e8f, 1, 1});
  EXPECT_EQ(box.Min().x, 0.0f);  // (1e8 + 1 - (1e8 - 1))·0.5 with each sum rounded
  EXPECT_EQ(box.Max().x, 1e8f);
  EXPECT_EQ(box.Min().y, 1.0f);
  AABB far{{-1e8f, 0, 0}, {0, 0, 0}};
  far.Merge({{1, 0, 0}, {0, 0, 0}});
  EXPECT_EQ(far.Max().x, 0.0f);
  EXPECT_EQ(far.Min().x, -1e8f);
}

TEST(AABBTest, TransformByAQuarterTurnSwapsExtents) {
  const AABB box{{1, 0, 0}, {3, 1, 2}};
  // The old y half extent 1 becomes the x one and the old x half extent 3 becomes the y one. The
  // centre turns to (0, 1, 0) before it moves up by 5.
  const AABB moved = Transform(box, MakeFrame({0, 0, 1}, 3.14159265f / 2, {0, 0, 5}));
  EXPECT_TRUE(VecNear(moved.extent, {1, 3, 2}, 1e-5f));
  EXPECT_TRUE(VecNear(moved.centre, {0, 1, 5}, 1e-5f));
}

TEST(AABBTest, TransformedBoxHoldsEveryTransformedCorner) {
  const AABB box{{0.5f, -1, 2}, {1, 2, 0.5f}};
  const Frame f = MakeFrame({1, 1, -2}, 0.9f, {3, 4, 5});
  AABB moved = Transform(box, f);
  // A tight box has transformed corners on its surface, which ContainsPoint counts as outside, so
  // the box is widened slightly before the test.
  moved.extent += Vec3(1e-4f, 1e-4f, 1e-4f);
  for (int corner = 0; corner < 8; ++corner) {
    Vec3 scaled;
    // The three low bits of corner pick the signs: 5 is binary 101, which gives +x, -y, +z.
    scaled = box.centre + Vec3((corner & 1 ? 1 : -1) * box.extent.x, (corner & 2 ? 1 : -1) * box.extent.y,
                               (corner & 4 ? 1 : -1) * box.extent.z);
    EXPECT_TRUE(ContainsPoint(moved, TransformPoint(scaled, f))) << corner;
  }
}

}  // namespace
}  // namespace ZO
