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

}  // namespace
}  // namespace ZO
