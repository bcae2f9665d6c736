#include "foundation/AABB.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

Frame MakeFrame(const Vec3& axis, float angle, const Vec3& position) {
  return {FromAxisAngle(GetNormalised(axis), angle), position};
}

TEST(FrameTest, TransformPointIsRotationThenTranslation) {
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
      EXPECT_TRUE(FrameNear(Compose(RelativeTo(a, b), b), a, 1e-4f));
      // composing transforms with a and then with b
      EXPECT_TRUE(VecNear(TransformPoint(p, Compose(a, b)), TransformPoint(TransformPoint(p, a), b), 1e-4f));
    }
  for (const Frame& f : frames) {
    EXPECT_TRUE(FrameNear(Compose(f, Inverse(f)), Frame::Identity(), 1e-5f));
    EXPECT_TRUE(FrameNear(Compose(Inverse(f), f), Frame::Identity(), 1e-5f));
  }
}

TEST(AABBTest, TouchingBoxesDoNotOverlapAndSurfacePointsAreOutside) {
  const AABB a{{0, 0, 0}, {1, 1, 1}};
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
  box.Merge({{-3, 2, 3}, {0.5f, 2, 0}});
  EXPECT_TRUE(VecNear(box.Min(), {-3.5f, 0, 2}, 1e-6f));
  EXPECT_TRUE(VecNear(box.Max(), {2, 4, 4}, 1e-6f));
  box.ExpandToInclude({0, 0, 10});
  EXPECT_TRUE(VecNear(box.Max(), {2, 4, 10}, 1e-6f));
  EXPECT_TRUE(VecNear(box.Min(), {-3.5f, 0, 2}, 1e-6f));
}

TEST(AABBTest, TransformByAQuarterTurnSwapsExtents) {
  const AABB box{{1, 0, 0}, {3, 1, 2}};
  const AABB moved = Transform(box, MakeFrame({0, 0, 1}, 3.14159265f / 2, {0, 0, 5}));
  EXPECT_TRUE(VecNear(moved.extent, {1, 3, 2}, 1e-5f));
  EXPECT_TRUE(VecNear(moved.centre, {0, 1, 5}, 1e-5f));
}

TEST(AABBTest, TransformedBoxHoldsEveryTransformedCorner) {
  const AABB box{{0.5f, -1, 2}, {1, 2, 0.5f}};
  const Frame f = MakeFrame({1, 1, -2}, 0.9f, {3, 4, 5});
  AABB moved = Transform(box, f);
  moved.extent += Vec3(1e-4f, 1e-4f, 1e-4f);
  for (int corner = 0; corner < 8; ++corner) {
    Vec3 scaled;
    scaled = box.centre + Vec3((corner & 1 ? 1 : -1) * box.extent.x, (corner & 2 ? 1 : -1) * box.extent.y,
                               (corner & 4 ? 1 : -1) * box.extent.z);
    EXPECT_TRUE(ContainsPoint(moved, TransformPoint(scaled, f))) << corner;
  }
}

}  // namespace
}  // namespace ZO
