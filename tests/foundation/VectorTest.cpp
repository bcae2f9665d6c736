/*
 * Checks vector arithmetic, normalisation, the ranking of axes by magnitude, and the scalar clamp
 * and min/max helpers, mostly by running tables of inputs against expected results. Comparisons
 * are exact where the operation fixes the result and use a tolerance where rounding enters. Vector
 * equality ignores the pad, so the tests that care about it read w directly.
 */
#include "foundation/Vec3.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

TEST(VectorTest, NewVectorsWriteZeroIntoThePad) {
  Vec3 a(1, 2, 3);
  a.w = 7.0f;
  Vec3 b(4, 5, 6);
  b.w = 9.0f;
  // The operands carry 7 and 9 in their pads, so a sum that kept the fourth lane would show 16
  // here.
  for (const Vec3& v : {a + b, a - b, a * 2.0f, a / 2.0f, -a, Cross(a, b), GetNormalised(a)}) EXPECT_EQ(v.w, 0.0f) << v;
  a += b;  // in place keeps the pad
  EXPECT_EQ(a.w, 7.0f);
}

// Squaring overflows beyond about 1.8e19 and underflows below about 1e-19; the direction
// must survive both.
TEST(VectorTest, NormalisingAtAnyLengthKeepsTheDirectionOfHugeAndTinyVectors) {
  struct NormaliseCase {
    Vec3 v;
    Vec3 unit;
  };
  // Naming the type on the first entry lets the loop deduce the element type of the whole list.
  // 3e37 squared is 9e74, far above the largest float, and 3e-30 squared is 9e-60, which becomes
  // 0.
  for (const auto& [v, unit] : {NormaliseCase{{3e37f, 4e37f, 0}, {0.6f, 0.8f, 0}}, {{0, -3.4e38f, 0}, {0, -1, 0}},
                                 {{3e-30f, 0, -4e-30f}, {0.6f, 0, -0.8f}}, {{1, 2, 2}, {1.0f / 3, 2.0f / 3, 2.0f / 3}}}) {
    const Vec3 result = GetNormalisedAtAnyLength(v);
    EXPECT_TRUE(VecNear(result, unit, 1e-6f)) << v;
    EXPECT_EQ(result.w, 0.0f);
  }
}

TEST(VectorTest, EqualityIsExactAndIgnoresThePad) {
  Vec3 a(1, 2, 3), b(1, 2, 3);
  b.w = 5;
  EXPECT_EQ(a, b);
  // The nearest float above 3 must already count as different.
  EXPECT_NE(a, Vec3(1, 2, std::nextafter(3.0f, 4.0f)));
}

TEST(VectorTest, CrossFollowsTheRightHandRule) {
  EXPECT_EQ(Cross({1, 0, 0}, {0, 1, 0}), Vec3(0, 0, 1));
  EXPECT_EQ(Cross({0, 1, 0}, {0, 0, 1}), Vec3(1, 0, 0));
  const Vec3 a(1, -2, 3), b(-4, 5, 0.5f);
  EXPECT_NEAR(Dot(Cross(a, b), a), 0.0f, 1e-5f);
  EXPECT_NEAR(Dot(Cross(a, b), b), 0.0f, 1e-5f);
}

TEST(VectorTest, DivisionMultipliesByTheReciprocal) {
  const Vec3 v(3, 6, 9);
  // A rounded reciprocal can give another last bit than a true division, so the expected values
  // are built the same way to allow an exact comparison.
  const float inverse = 1.0f / 3.0f;
  EXPECT_EQ(v / 3.0f, Vec3(3 * inverse, 6 * inverse, 9 * inverse));
}

struct DominantAxisCase {
  Vec3 v;
  int axis;
};
TEST(VectorTest, DominantAxisPrefersTheLaterAxisOnTies) {
  // Magnitudes decide, not signed values: -5 beats 4. The zero vector is a three-way tie and gives
  // axis 2.
  for (auto [v, axis] : {DominantAxisCase{{1, 1, 0}, 1}, {{1, 0, 1}, 2}, {{2, 1, 1}, 0}, {{0, 1, 1}, 2},
                         {{1, 1, 1}, 2}, {{-3, 2, 1}, 0}, {{0, -5, 4}, 1}, {{0, 0, 0}, 2}})
    EXPECT_EQ(DominantAxis(v), axis) << v;
}

struct SortCase {
  Vec3 v;
  AxisOrder order;
};
TEST(VectorTest, SortAxesByMagnitudeOrdersDecreasingWithLaterAxisFirstOnTies) {
  // The first six rows cover the six strict orders. In the tie {2, 2, 1}, axis 1 goes before axis
  // 0, giving {1, 0, 2}.
  const SortCase cases[] = {
      {{3, 2, 1}, {0, 1, 2}}, {{3, 1, 2}, {0, 2, 1}}, {{2, 3, 1}, {1, 0, 2}}, {{1, 3, 2}, {1, 2, 0}},
      {{2, 1, 3}, {2, 0, 1}}, {{1, 2, 3}, {2, 1, 0}}, {{-3, 2, -1}, {0, 1, 2}},
      // ties
      {{1, 1, 1}, {2, 1, 0}}, {{2, 2, 1}, {1, 0, 2}}, {{2, 1, 2}, {2, 0, 1}}, {{1, 2, 2}, {2, 1, 0}},
      {{2, 1, 1}, {0, 2, 1}}, {{0, 0, 0}, {2, 1, 0}},
  };
  for (const auto& [v, expected] : cases) {
    const AxisOrder order = SortAxesByMagnitude(v);
    EXPECT_EQ(order.first, expected.first) << v;
    EXPECT_EQ(order.middle, expected.middle) << v;
    EXPECT_EQ(order.last, expected.last) << v;
    EXPECT_EQ(order.first + order.middle + order.last, 3) << v;  // a permutation
  }
}

TEST(VectorTest, ClampMagnitudeClampsBothSidesAndLeavesTheMiddle) {
  struct Case {
    float value, limit, expected;
  };
  for (auto [value, limit, expected] : {Case{5, 2, 2}, {-5, 2, -2}, {1.5f, 2, 1.5f}, {-2, 2, -2}, {2, 2, 2}}) {
    // The value is changed in place, within [-limit, limit]; the loop binds copies so that it can
    // be.
    ClampMagnitude(value, limit);
    EXPECT_EQ(value, expected);
  }
}

TEST(VectorTest, BranchFreeMinMaxMatchOrdinaryMinMax) {
  const float values[] = {-3.5f, -1, 0, 0.25f, 1, 7.75f};
  for (float a : values)
    for (float b : values) {
      EXPECT_EQ(MinBranchFree(a, b), std::min(a, b));
      EXPECT_EQ(MaxBranchFree(a, b), std::max(a, b));
    }
}

}  // namespace
}  // namespace ZO
