// The real roots of monic quartics built from known roots.
#include "narrowphase/SolveQuartic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace ZO {
namespace {

// Coefficients a, b, c, d of (x − r0)(x − r1)(x² + p·x + q).
struct Quartic {
  double a, b, c, d;
};
Quartic FromRootsAndQuadratic(double r0, double r1, double p, double q) {
  const double s = -(r0 + r1), t = r0 * r1;  // x² + s·x + t
  return {s + p, t + s * p + q, s * q + t * p, t * q};
}

std::vector<float> Solve(const Quartic& quartic) {
  float roots[4];
  const int count = SolveQuartic(static_cast<float>(quartic.a), static_cast<float>(quartic.b),
                                 static_cast<float>(quartic.c), static_cast<float>(quartic.d), roots);
  std::vector<float> sorted(roots, roots + count);
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

TEST(SolveQuarticTest, FourDistinctRootsAreAllFound) {
  const std::vector<float> roots = Solve(FromRootsAndQuadratic(1, 2, -7, 12));  // (x−1)(x−2)(x−3)(x−4)
  ASSERT_EQ(roots.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(roots[i], static_cast<float>(i + 1), 1e-5f);
}

TEST(SolveQuarticTest, QuarticsWithoutRealRootsGiveNone) {
  EXPECT_TRUE(Solve({0, 0, 0, 1}).empty());                           // x⁴ + 1
  // (x² + 1)(x² − 2x + 5)
  EXPECT_TRUE(Solve({-2, 6, -2, 5}).empty());
}

TEST(SolveQuarticTest, TwoRealRootsBesideAComplexPair) {
  const std::vector<float> roots = Solve(FromRootsAndQuadratic(-0.5, 3, 2, 10));  // x² + 2x + 10 has none
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_NEAR(roots[0], -0.5f, 1e-5f);
  EXPECT_NEAR(roots[1], 3.0f, 1e-5f);
}

TEST(SolveQuarticTest, BiquadraticsAndDoubleRoots) {
  // (x² − 1)(x² − 4): no odd terms
  std::vector<float> roots = Solve({0, -5, 0, 4});
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_NEAR(roots[0], -2.0f, 1e-5f);
  EXPECT_NEAR(roots[3], 2.0f, 1e-5f);
  // (x − 1)²(x + 2)²: a touching root is a root
  roots = Solve(FromRootsAndQuadratic(1, 1, 4, 4));
  ASSERT_GE(roots.size(), 2u);
  for (float root : roots) EXPECT_TRUE(std::fabs(root - 1.0f) < 1e-3f || std::fabs(root + 2.0f) < 1e-3f) << root;
  EXPECT_TRUE(std::any_of(roots.begin(), roots.end(), [](float r) { return std::fabs(r - 1.0f) < 1e-3f; }));
  EXPECT_TRUE(std::any_of(roots.begin(), roots.end(), [](float r) { return std::fabs(r + 2.0f) < 1e-3f; }));
}

TEST(SolveQuarticTest, RandomRootsAreRecoveredAtEveryScale) {
  std::mt19937 generator(42);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-3, 3);
  int checked = 0;
  for (int trial = 0; trial < 500; ++trial) {
    const double scale = std::pow(10.0, exponent(generator));
    const double r0 = unit(generator) * scale, r1 = unit(generator) * scale;
    std::vector<double> expected = {r0, r1};
    double p, q;
    if (trial % 2 == 0) {
      // a complex pair beside the two real roots
      p = unit(generator) * scale * 2.0;
      q = p * p * 0.25 + (std::fabs(unit(generator)) + 0.1) * scale * scale;
    } else {
      const double r2 = unit(generator) * scale, r3 = unit(generator) * scale;
      p = -(r2 + r3);
      q = r2 * r3;
      expected.push_back(r2);
      expected.push_back(r3);
    }
    std::sort(expected.begin(), expected.end());
    // roots closer than this against the scale merge in single precision
    bool separated = true;
    for (size_t i = 1; i < expected.size(); ++i) separated &= expected[i] - expected[i - 1] > 0.05 * scale;
    if (!separated) continue;
    ++checked;

    const std::vector<float> roots = Solve(FromRootsAndQuadratic(r0, r1, p, q));
    ASSERT_EQ(roots.size(), expected.size()) << "trial " << trial;
    for (size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], expected[i], 1e-3 * scale) << "trial " << trial;
  }
  EXPECT_GT(checked, 200);  // the separation filter leaves most trials in
}

TEST(SolveQuarticTest, HugeCoefficientsDoNotOverflow) {
  // roots ±1e6 and ±2e6: the coefficients reach 4e24, beyond the square root of the largest float
  const std::vector<float> roots = Solve({0, -5e12, 0, 4e24});
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_NEAR(roots[0], -2e6f, 2.0f);
  EXPECT_NEAR(roots[1], -1e6f, 1.0f);
  EXPECT_NEAR(roots[2], 1e6f, 1.0f);
  EXPECT_NEAR(roots[3], 2e6f, 2.0f);
}

}  // namespace
}  // namespace ZO
