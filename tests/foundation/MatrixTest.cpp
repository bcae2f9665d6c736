#include "foundation/Mat33.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZO {
namespace {

constexpr float kPi = 3.14159265f;

TEST(MatrixTest, RowsAreTheImagesOfTheLocalAxes) {
  const Mat33 m = Mat33::FromRows({1, 2, 3}, {4, 5, 6}, {7, 8, 10});
  EXPECT_EQ(Rotate({1, 0, 0}, m), Vec3(1, 2, 3));
  EXPECT_EQ(Rotate({0, 0, 1}, m), Vec3(7, 8, 10));
  EXPECT_EQ(Rotate({1, 1, 0}, m), Vec3(5, 7, 9));
  EXPECT_EQ(InverseRotate({1, 0, 0}, m), Vec3(1, 4, 7));  // the first column
}

TEST(MatrixTest, MultiplyAppliesTheLeftMatrixFirst) {
  const Mat33 a = FromAxisAngle({0, 0, 1}, 0.7f);
  const Mat33 b = FromAxisAngle({1, 0, 0}, -1.1f);
  const Vec3 v(0.3f, -2, 1.5f);
  EXPECT_TRUE(VecNear(Rotate(v, Multiply(a, b)), Rotate(Rotate(v, a), b), 1e-5f));
  EXPECT_TRUE(MatNear(MultiplyByTranspose(a, b), Multiply(a, Transpose(b)), 1e-6f));
}

TEST(MatrixTest, FromAxisAngleTurnsByTheRightHandRule) {
  // a quarter turn about z takes x to y, and about x takes y to z
  EXPECT_TRUE(VecNear(Rotate({1, 0, 0}, FromAxisAngle({0, 0, 1}, kPi / 2)), {0, 1, 0}, 1e-6f));
  EXPECT_TRUE(VecNear(Rotate({0, 1, 0}, FromAxisAngle({1, 0, 0}, kPi / 2)), {0, 0, 1}, 1e-6f));
  EXPECT_TRUE(VecNear(Rotate({0, 0, 1}, FromAxisAngle({0, 1, 0}, kPi / 2)), {1, 0, 0}, 1e-6f));
}

TEST(MatrixTest, InverseUndoesAGeneralMatrix) {
  const Mat33 m = Mat33::FromRows({2, -1, 0.5f}, {0.3f, 4, 1}, {-1, 0.2f, 3});
  EXPECT_TRUE(MatNear(Multiply(m, Inverse(m)), Mat33::Identity(), 1e-5f));
  EXPECT_TRUE(MatNear(Multiply(Inverse(m), m), Mat33::Identity(), 1e-5f));
  const Mat33 inertia = Mat33::Diagonal(2, 4, 8);
  EXPECT_TRUE(MatNear(Inverse(inertia), Mat33::Diagonal(0.5f, 0.25f, 0.125f), 1e-7f));
}

// The determinant of a tensor of normal entries can under- or overflow where the inverse
// itself is an ordinary float: entries near 1e-13 cube to below the smallest float, entries
// near 1e13 to above the largest.
TEST(MatrixTest, InverseOfTinyAndHugeTensorsIsFiniteAndExact) {
  const Mat33 shape = Mat33::FromRows({2, -1, 0.5f}, {-1, 4, 1}, {0.5f, 1, 3});
  for (float scale : {1e-37f, 1e-30f, 1e-20f, 1e-13f, 1.0f, 1e13f, 1e20f, 1e30f, 1e37f}) {
    const Mat33 inverse = Inverse(shape * scale);
    // scaled back, the inverse must be the unit-sized one to rounding
    EXPECT_TRUE(MatNear(inverse * scale, Inverse(shape), 1e-6f)) << "entries of size " << scale;
  }
  // a diagonal spread over sixty orders of magnitude inverts entry by entry
  const Mat33 spread = Mat33::Diagonal(1e-30f, 1.0f, 1e30f);
  const Mat33 inverse = Inverse(spread);
  EXPECT_FLOAT_EQ(inverse.row[0].x, 1e30f);
  EXPECT_FLOAT_EQ(inverse.row[1].y, 1.0f);
  EXPECT_FLOAT_EQ(inverse.row[2].z, 1e-30f);
  EXPECT_EQ(inverse.row[0].y, 0.0f);
  EXPECT_EQ(inverse.row[2].x, 0.0f);

  // a full tensor D A D whose axes differ by 24 orders of magnitude: its inverse is
  // D^-1 A^-1 D^-1, entry by entry A^-1[i][j] / (d[i] d[j])
  const float d[3] = {1e-12f, 1e-12f, 1e12f};
  const Mat33 inner = Mat33::FromRows({2, 0.3f, -0.4f}, {0.3f, 1.5f, 0.2f}, {-0.4f, 0.2f, 1});
  Mat33 tensor;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) tensor.row[i][j] = inner.row[i][j] * d[i] * d[j];
  const Mat33 tensorInverse = Inverse(tensor);
  const Mat33 innerInverse = Inverse(inner);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(tensorInverse.row[i][j] * d[i] * d[j], innerInverse.row[i][j], 1e-5f) << "entry " << i << ", " << j;
}

TEST(MatrixTest, OrthonormaliseKeepsRowZeroAndRebuildsTheRest) {
  Mat33 m = Mat33::FromRows({2, 0, 0}, {1, 3, 0}, {5, 5, 5});
  Orthonormalise(m);
  EXPECT_TRUE(MatNear(m, Mat33::Identity(), 1e-6f));
  Mat33 drifted = FromAxisAngle(GetNormalised(Vec3(1, 2, 3)), 0.9f);
  drifted.row[1] += Vec3(0.01f, -0.02f, 0.005f);
  Orthonormalise(drifted);
  EXPECT_TRUE(MatNear(MultiplyByTranspose(drifted, drifted), Mat33::Identity(), 1e-6f));
}

TEST(MatrixTest, ToAxisAngleOfIdentityHasAngleZeroAndTheUpAxis) {
  Vec3 axis;
  float angle = -1;
  ToAxisAngle(Mat33::Identity(), axis, angle);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis, Vec3(0, 1, 0));
}

TEST(MatrixTest, ToAxisAngleOfAHalfTurnTakesTheDiagonalBranchAndWraps) {
  Vec3 axis;
  float angle = 0;
  ToAxisAngle(Mat33::Diagonal(1, -1, -1), axis, angle);
  EXPECT_TRUE(VecNear(axis, {1, 0, 0}, 1e-6f));
  EXPECT_NEAR(angle, -3.14159f, 1e-4f);  // 2·acos(0) exceeds the wrap constant
}

TEST(MatrixTest, ToAxisAngleRoundTripsFromAxisAngle) {
  struct Case {
    Vec3 axis;
    float angle;
  };
  const Case cases[] = {{{0, 0, 1}, 0.5f}, {GetNormalised(Vec3(1, 2, 3)), 1.9f}, {GetNormalised(Vec3(-1, 0.5f, 0.2f)), 0.01f},
                        {{1, 0, 0}, 1.0f}};
  for (const auto& [axis, angle] : cases) {
    Vec3 outAxis;
    float outAngle;
    ToAxisAngle(FromAxisAngle(axis, angle), outAxis, outAngle);
    EXPECT_NEAR(outAngle, angle, 2e-3f) << axis;
    EXPECT_TRUE(VecNear(outAxis, axis, 2e-3f));
  }
  // beyond a half turn the diagonal branch answers with the same rotation the other way round
  Vec3 outAxis;
  float outAngle;
  const Mat33 big = FromAxisAngle({0, 0, 1}, 3.0f);
  ToAxisAngle(big, outAxis, outAngle);
  EXPECT_TRUE(MatNear(FromAxisAngle(outAxis, outAngle), big, 1e-4f));
}

// Rotations with a trace of at most 0 take the diagonal branch, which picks the largest
// diagonal element; each case makes a different axis component the largest.
TEST(MatrixTest, ToAxisAngleDiagonalBranchRecoversTheRotationForEveryLeadingAxis) {
  struct Case {
    Vec3 axis;
    float angle;
    int leadingAxis;
  };
  const Case cases[] = {
      {GetNormalised(Vec3(3, 1, -0.5f)), 2.4f, 0},
      {GetNormalised(Vec3(-0.4f, 2, 1)), 2.8f, 1},
      {GetNormalised(Vec3(0.3f, -0.6f, -2)), 2.2f, 2},
      {{0, 1, 0}, 3.14159265f, 1},  // a half turn: the angle lands on the wrap constant
      {{0, 0, 1}, 3.14159265f, 2},
  };
  for (const auto& [axis, angle, leadingAxis] : cases) {
    const Mat33 m = FromAxisAngle(axis, angle);
    ASSERT_LE(m.row[0].x + m.row[1].y + m.row[2].z, 0.0f) << axis;
    int largestDiagonal = 0;
    for (int i = 1; i < 3; ++i)
      if (m.row[i][i] > m.row[largestDiagonal][largestDiagonal]) largestDiagonal = i;
    ASSERT_EQ(largestDiagonal, leadingAxis) << axis;
    Vec3 outAxis;
    float outAngle;
    ToAxisAngle(m, outAxis, outAngle);
    EXPECT_NEAR(Length(outAxis), 1.0f, 1e-5f) << axis;
    EXPECT_GT(outAngle, -3.1416f) << axis;  // within (-pi, pi] up to the wrap constants
    EXPECT_LE(outAngle, 3.14159f) << axis;
    // the same turn, either as (axis, angle) or the other way round as (±axis, angle - 2pi)
    EXPECT_TRUE(MatNear(FromAxisAngle(outAxis, outAngle), m, 1e-4f)) << axis;
  }
}

// Turns of 120 degrees or more take the diagonal branch; about an axis that is almost a
// coordinate axis, the two small axis components come from sums of nearly cancelling entries,
// so only a tight comparison shows whether they come out right.
TEST(MatrixTest, ToAxisAngleRoundTripsLargeTurnsAboutAxesNearACoordinateAxis) {
  constexpr float kTilt = 1e-4f;
  constexpr float kWrap = 6.28318f;  // what a wrapped angle has subtracted: 5.3e-6 short of a full turn
  const Vec3 axes[] = {GetNormalised(Vec3(1, kTilt, 0)),  GetNormalised(Vec3(1, -kTilt, 2 * kTilt)),
                       GetNormalised(Vec3(-kTilt, 1, 0)), GetNormalised(Vec3(kTilt, -1, 3 * kTilt)),
                       GetNormalised(Vec3(0, kTilt, 1)),  GetNormalised(Vec3(-2 * kTilt, kTilt, -1)),
                       GetNormalised(Vec3(1, 1e-7f, 0)),  GetNormalised(Vec3(1e-7f, 0, 1))};
  for (const Vec3& axis : axes) {
    for (float angle : {2.0944f, 2.3f, 2.7f, 3.0f, 3.14f, -2.0944f, -2.5f, -3.1f}) {
      const Mat33 m = FromAxisAngle(axis, angle);
      Vec3 outAxis;
      float outAngle;
      ToAxisAngle(m, outAxis, outAngle);
      EXPECT_NEAR(Length(outAxis), 1.0f, 1e-6f) << axis << " by " << angle;
      // the same rotation vector, or the same turn taken the other way round the circle
      const Vec3 rotation = outAxis * outAngle;
      const float otherWay = angle > 0 ? angle - kWrap : angle + kWrap;
      EXPECT_TRUE(VecNear(rotation, axis * angle, 1e-5f) || VecNear(rotation, axis * otherWay, 1e-5f))
          << axis << " by " << angle << " gave " << outAxis << " by " << outAngle;
      EXPECT_TRUE(MatNear(FromAxisAngle(outAxis, outAngle), m, 1e-5f)) << axis << " by " << angle;
    }
  }
}

TEST(MatrixTest, ToAxisAngleWrapsAnglesBeyondTheWrapConstant) {
  // 2·acos(w) just past 3.14159 is taken the other way round: 6.28318 is subtracted
  Vec3 axis;
  float angle;
  ToAxisAngle(FromAxisAngle({0, 0, 1}, 3.1416f), axis, angle);
  EXPECT_LT(angle, 0.0f);
  EXPECT_NEAR(angle, 3.1416f - 6.28318f, 1e-3f);
  // just below it the angle is kept
  ToAxisAngle(FromAxisAngle({0, 0, 1}, 3.1f), axis, angle);
  EXPECT_NEAR(angle, 3.1f, 1e-3f);
  EXPECT_TRUE(VecNear(axis, {0, 0, 1}, 1e-4f));
}

TEST(MatrixTest, InPlaceMultiplyEqualsMultiplyEvenWithItself) {
  const Mat33 a = FromAxisAngle(GetNormalised(Vec3(1, -2, 0.5f)), 0.8f);
  const Mat33 b = Mat33::FromRows({2, -1, 0.5f}, {0.3f, 4, 1}, {-1, 0.2f, 3});
  Mat33 product = a;
  product *= b;
  EXPECT_EQ(product, Multiply(a, b));
  Mat33 square = b;
  square *= square;
  EXPECT_EQ(square, Multiply(b, b));
}

TEST(MatrixTest, FromEulerAnglesTurnsAboutZThenXThenMinusY) {
  const float a0 = 0.4f, a1 = -0.7f, a2 = 1.2f;
  const Mat33 expected = Multiply(Multiply(FromAxisAngle({0, 0, 1}, a2), FromAxisAngle({1, 0, 0}, a0)),
                                  FromAxisAngle({0, 1, 0}, -a1));
  EXPECT_TRUE(MatNear(FromEulerAngles(a0, a1, a2), expected, 1e-5f));
}

TEST(MatrixTest, BasisFromNormalIsOrthonormalWithTheNormalLast) {
  for (const Vec3& raw : {Vec3(0, 1, 0), Vec3(0, 0, -1), Vec3(1, 1, 1), Vec3(0.2f, -0.9f, 0.1f), Vec3(1, 1, 0)}) {
    const Vec3 n = GetNormalised(raw);
    const Mat33 basis = BasisFromNormal(n);
    EXPECT_EQ(basis.row[2], n);
    EXPECT_TRUE(MatNear(MultiplyByTranspose(basis, basis), Mat33::Identity(), 1e-6f)) << n;
    EXPECT_TRUE(VecNear(Cross(basis.row[0], basis.row[1]), n, 1e-6f)) << "right-handed for " << n;
  }
}

// The tangent rows are fixed, not just any orthonormal pair: row 0 is across the normal and
// the coordinate axis of its middle-sized component, row 1 = n × row 0.
TEST(MatrixTest, BasisFromNormalBuildsItsTangentsFromTheMiddleAxis) {
  struct Case {
    Vec3 n, row0, row1;
  };
  const float r = 1.0f / std::sqrt(10.0f);
  const Vec3 n312 = GetNormalised(Vec3(3, 1, 2));  // middle axis z
  const Case cases[] = {
      {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},  // ties: the middle axis is y
      {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  // middle axis z
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},   // middle axis z
      {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},  // middle axis y
      {n312, {r, -3 * r, 0}, Cross(n312, Vec3(r, -3 * r, 0))},
  };
  for (const auto& [n, row0, row1] : cases) {
    const Mat33 basis = BasisFromNormal(n);
    EXPECT_TRUE(VecNear(basis.row[0], row0, 1e-6f)) << n;
    EXPECT_TRUE(VecNear(basis.row[1], row1, 1e-6f)) << n;
    EXPECT_EQ(basis.row[2], n);
  }
}

}  // namespace
}  // namespace ZO
