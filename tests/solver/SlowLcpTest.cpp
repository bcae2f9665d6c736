// The slow solver's pivoting on its own, on random small problems checked against an
// enumeration of every active set, and on the rows it is meant to set aside.
#include "solver/ClampedFactorisation.h"
#include "solver/SlowLcp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace ZO {
namespace {

// A problem as the solver gets it: A = J·Jᵀ (+ shift·I), b, and which rows are two-sided.
struct Problem {
  int rows = 0;
  std::vector<double> matrix;  // row after row
  std::vector<double> rhs;
  std::vector<bool> twoSided;
  double At(int r, int c) const { return matrix[static_cast<size_t>(r) * rows + c]; }
};

// Rows of `width` random entries, so that A has rank min(rows, width) before the shift; the
// entries are scaled so that A's diagonal is near 1, as the conditioned masses make it.
Problem RandomProblem(std::mt19937& random, int rows, int width, double shift, double twoSidedShare) {
  std::uniform_real_distribution<double> entry(-1.0, 1.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> jacobian(static_cast<size_t>(rows) * width);
  for (double& value : jacobian) value = entry(random) * std::sqrt(3.0 / width);
  Problem problem;
  problem.rows = rows;
  problem.matrix.resize(static_cast<size_t>(rows) * rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < rows; ++c) {
      double sum = r == c ? shift : 0.0;
      for (int k = 0; k < width; ++k) sum += jacobian[r * width + k] * jacobian[c * width + k];
      problem.matrix[static_cast<size_t>(r) * rows + c] = sum;
    }
    problem.rhs.push_back(3.0 * entry(random));
    problem.twoSided.push_back(unit(random) < twoSidedShare);
  }
  return problem;
}

// A right-hand side for which a solution is known to exist: b = a0 − A·f0 for multipliers f0 ≥ 0
// and residuals a0 ≥ 0 that are never both non-zero in a row. (A semidefinite problem with an
// arbitrary b may have none: two rows pressing the same way from opposite sides.)
void MakeSolvable(std::mt19937& random, Problem& problem) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> f(problem.rows, 0.0);
  std::vector<double> a(problem.rows, 0.0);
  for (int r = 0; r < problem.rows; ++r) (unit(random) < 0.5 ? f[r] : a[r]) = 2.0 * unit(random);
  for (int r = 0; r < problem.rows; ++r) {
    double b = a[r];
    for (int c = 0; c < problem.rows; ++c) b -= problem.At(r, c) * f[c];
    problem.rhs[r] = b;
  }
}

struct Solution {
  bool solved = false;
  std::vector<double> multipliers;
  std::vector<double> residuals;  // a = A·f + b, worked out afresh in double
  std::vector<uint32_t> flags;
};

Solution Residuals(const Problem& problem, std::vector<double> multipliers) {
  Solution solution;
  solution.multipliers = std::move(multipliers);
  for (int r = 0; r < problem.rows; ++r) {
    double a = problem.rhs[r];
    for (int c = 0; c < problem.rows; ++c) a += problem.At(r, c) * solution.multipliers[c];
    solution.residuals.push_back(a);
  }
  return solution;
}

Solution SolveWithLcp(const Problem& problem) {
  SlowLcp lcp;
  EXPECT_TRUE(lcp.Initialise(problem.rows));
  lcp.Begin(problem.rows);
  for (int r = 0; r < problem.rows; ++r) {
    lcp.RightHandSide(r) = static_cast<float>(problem.rhs[r]);
    lcp.Flags(r) = problem.twoSided[r] ? kSlowRowTwoSided : 0u;
    for (int c = 0; c < problem.rows; ++c) lcp.Matrix(r, c) = static_cast<float>(problem.At(r, c));
  }
  const bool solved = lcp.Solve();
  std::vector<double> multipliers;
  for (int r = 0; r < problem.rows; ++r) multipliers.push_back(lcp.Multiplier(r));
  Solution solution = Residuals(problem, multipliers);
  solution.solved = solved;
  for (int r = 0; r < problem.rows; ++r) solution.flags.push_back(lcp.Flags(r));
  return solution;
}

// Solves the rows of `active` at zero residual with every other multiplier 0 (Gaussian
// elimination with partial pivoting); false when they are (nearly) dependent.
bool SolveActive(const Problem& problem, const std::vector<int>& active, std::vector<double>& multipliers) {
  const int n = static_cast<int>(active.size());
  std::vector<double> m(static_cast<size_t>(n) * (n + 1));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) m[i * (n + 1) + j] = problem.At(active[i], active[j]);
    m[i * (n + 1) + n] = -problem.rhs[active[i]];
  }
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r) {
      if (std::fabs(m[r * (n + 1) + col]) > std::fabs(m[pivot * (n + 1) + col])) pivot = r;
    }
    if (std::fabs(m[pivot * (n + 1) + col]) < 1e-9) return false;
    for (int k = 0; k <= n; ++k) std::swap(m[col * (n + 1) + k], m[pivot * (n + 1) + k]);
    for (int r = 0; r < n; ++r) {
      if (r == col) continue;
      const double factor = m[r * (n + 1) + col] / m[col * (n + 1) + col];
      for (int k = col; k <= n; ++k) m[r * (n + 1) + k] -= factor * m[col * (n + 1) + k];
    }
  }
  multipliers.assign(problem.rows, 0.0);
  for (int i = 0; i < n; ++i) multipliers[active[i]] = m[i * (n + 1) + n] / m[i * (n + 1) + i];
  return true;
}

// The exact solution by trying every set of one-sided rows held at zero (the two-sided rows
// always are): the one whose multipliers are non-negative and whose other rows do not approach.
// A positive definite A has exactly one.
bool Enumerate(const Problem& problem, Solution& exact) {
  std::vector<int> oneSided;
  for (int r = 0; r < problem.rows; ++r) {
    if (!problem.twoSided[r]) oneSided.push_back(r);
  }
  const int count = static_cast<int>(oneSided.size());
  for (uint32_t mask = 0; mask < (1u << count); ++mask) {
    std::vector<int> active;
    for (int r = 0; r < problem.rows; ++r) {
      if (problem.twoSided[r]) active.push_back(r);
    }
    for (int i = 0; i < count; ++i) {
      if ((mask >> i) & 1u) active.push_back(oneSided[i]);
    }
    std::vector<double> multipliers;
    if (!SolveActive(problem, active, multipliers)) continue;
    const Solution candidate = Residuals(problem, multipliers);
    bool complementary = true;
    for (int i = 0; i < count && complementary; ++i) {
      const int r = oneSided[i];
      complementary = ((mask >> i) & 1u) != 0 ? candidate.multipliers[r] >= -1e-9 : candidate.residuals[r] >= -1e-9;
    }
    if (complementary) {
      exact = candidate;
      return true;
    }
  }
  return false;
}

// The problem with every two-sided row the solver set aside (singular, no impulse) turned into
// a row that takes no part: free, with no coupling to the others, its residual unchanged.
bool SetAside(const Problem& problem, const Solution& solution, int r) {
  return problem.twoSided[r] && (solution.flags[r] & kSlowRowSingular) != 0 && solution.multipliers[r] == 0.0;
}

Problem WithoutSetAside(const Problem& problem, const Solution& solution) {
  Problem kept = problem;
  for (int r = 0; r < problem.rows; ++r) {
    if (!SetAside(problem, solution, r)) continue;
    for (int c = 0; c < problem.rows; ++c) {
      if (c == r) continue;
      kept.matrix[static_cast<size_t>(r) * problem.rows + c] = 0.0;
      kept.matrix[static_cast<size_t>(c) * problem.rows + r] = 0.0;
    }
    // one-sided and far from approaching: never held, never pushed
    kept.twoSided[r] = false;
    kept.rhs[r] = 1e6;
  }
  return kept;
}

// The pivoting lets a one-sided row approach at up to 0.01 (it needs no push). On top of that
// the single-precision factorisation of matrices with diagonals near 1 leaves about 1e-4 where
// the rows are independent; rows that are nearly dependent (pivots down to 0.005, a condition
// of a few hundred) drift by up to about 0.02 over many pivots.
constexpr double kFreeTolerance = 0.01;
constexpr double kRounding = 1e-3;
constexpr double kDependentRounding = 0.02;

// Whether each row meets its conditions: a one-sided row pushes (f > 0) only where it is held at
// zero and never approaches faster than the tolerance; a two-sided row is held at zero unless
// the solver set it aside as singular with no impulse.
::testing::AssertionResult Complementary(const Problem& problem, const Solution& solution,
                                         double rounding = kRounding) {
  for (int r = 0; r < problem.rows; ++r) {
    const double f = solution.multipliers[r];
    const double a = solution.residuals[r];
    const bool singular = (solution.flags[r] & kSlowRowSingular) != 0;
    if (problem.twoSided[r]) {
      if (!(std::fabs(a) <= rounding || (singular && f == 0.0))) {
        return ::testing::AssertionFailure() << "two-sided row " << r << ": f " << f << ", a " << a << ", flags " << solution.flags[r];
      }
      continue;
    }
    // A row that needed no push when it was driven may later be held where it was, still
    // approaching by less than the tolerance.
    if (!(f >= -rounding && a >= -kFreeTolerance - rounding && (f <= rounding || a <= rounding))) {
      return ::testing::AssertionFailure() << "one-sided row " << r << ": f " << f << ", a " << a << ", flags " << solution.flags[r];
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(SlowLcpTest, PositiveDefiniteProblemsEndComplementaryAtTheEnumeratedSolution) {
  std::mt19937 random(17);
  for (int trial = 0; trial < 400; ++trial) {
    const int rows = 1 + trial % 12;
    // Every problem of a positive definite matrix has its solution, with two-sided rows too.
    const double twoSidedShare = trial % 3 == 0 ? 0.3 : 0.0;
    Problem problem = RandomProblem(random, rows, rows + 4, 0.3, twoSidedShare);
    const Solution solution = SolveWithLcp(problem);
    ASSERT_TRUE(solution.solved) << "trial " << trial;
    EXPECT_TRUE(Complementary(problem, solution)) << "trial " << trial;
    for (int r = 0; r < rows; ++r) EXPECT_FALSE(SetAside(problem, solution, r)) << "trial " << trial << ", row " << r;
    // A two-sided row found within 0.5 of its target when it came to be driven is set aside with
    // no impulse; the rest must be the exact solution of the problem without it.
    const Problem kept = WithoutSetAside(problem, solution);
    Solution exact;
    ASSERT_TRUE(Enumerate(kept, exact)) << "trial " << trial;
    // The smallest eigenvalue is at least the shift (0.3), so a residual tolerance of 0.01 moves
    // the multipliers by at most a few hundredths.
    for (int r = 0; r < rows; ++r) {
      if (SetAside(problem, solution, r)) continue;
      EXPECT_NEAR(solution.residuals[r], exact.residuals[r], 0.05) << "trial " << trial << ", row " << r;
      EXPECT_NEAR(solution.multipliers[r], exact.multipliers[r], 0.1) << "trial " << trial << ", row " << r;
    }
  }
}

TEST(SlowLcpTest, OnlyALooseTwoSidedRowIsSetAsideWhenItStartsNearItsTarget) {
  // One two-sided row of response 0.8 beside a one-sided row that needs no push.
  struct Case {
    double rhs;
    bool loose;
    bool setAside;
  };
  const Case cases[] = {
      {0.3, false, false}, {-0.3, false, false}, {0.0005, false, false}, {0.3, true, true},
      {-0.45, true, true}, {0.8, true, false},   {-2.0, true, false},
  };
  for (const Case& c : cases) {
    Problem problem;
    problem.rows = 2;
    problem.matrix = {0.8, 0.2, 0.2, 1.0};
    problem.rhs = {c.rhs, 1.0};
    problem.twoSided = {true, false};
    SlowLcp lcp;
    ASSERT_TRUE(lcp.Initialise(2));
    lcp.Begin(2);
    for (int r = 0; r < 2; ++r) {
      lcp.RightHandSide(r) = static_cast<float>(problem.rhs[r]);
      for (int col = 0; col < 2; ++col) lcp.Matrix(r, col) = static_cast<float>(problem.At(r, col));
    }
    lcp.Flags(0) = kSlowRowTwoSided | (c.loose ? kSlowRowLoose : 0u);
    lcp.Flags(1) = 0u;
    ASSERT_TRUE(lcp.Solve()) << "rhs " << c.rhs;
    const Solution solution = Residuals(problem, {lcp.Multiplier(0), lcp.Multiplier(1)});
    if (c.setAside) {
      EXPECT_EQ(solution.multipliers[0], 0.0) << "rhs " << c.rhs;
      EXPECT_NE(lcp.Flags(0) & kSlowRowSingular, 0u) << "rhs " << c.rhs;
    } else {
      EXPECT_NEAR(solution.residuals[0], 0.0, kRounding) << "rhs " << c.rhs << (c.loose ? ", loose" : "");
      EXPECT_NEAR(solution.multipliers[0], -c.rhs / 0.8, kRounding) << "rhs " << c.rhs;
    }
    // the one-sided row is left alone: it separates at 1 less the two-sided row's pull
    EXPECT_EQ(solution.multipliers[1], 0.0) << "rhs " << c.rhs;
  }
}

TEST(SlowLcpTest, SemidefiniteProblemsOfUpToTwentyRowsEndComplementary) {
  // Contacts of one face and joints that share a body give matrices of lower rank than their row
  // count: here twenty rows of rank 3 to 12.
  std::mt19937 random(29);
  for (int trial = 0; trial < 300; ++trial) {
    const int rows = 4 + trial % 17;
    const int rank = 3 + trial % 10;
    Problem problem = RandomProblem(random, rows, std::min(rank, rows), 0.0, 0.0);
    MakeSolvable(random, problem);
    const Solution solution = SolveWithLcp(problem);
    ASSERT_TRUE(solution.solved) << "trial " << trial;
    EXPECT_TRUE(Complementary(problem, solution, kDependentRounding))
        << "trial " << trial << ", " << rows << " rows of rank " << rank;
    if (rows <= 12) {
      // The residuals of a semidefinite problem are unique even where its multipliers are not.
      // Its rows may be nearly parallel: one left approaching by up to 0.01 moves the rows
      // nearly parallel to it about as much again each, and the rounding of nearly dependent
      // rows comes on top, so the residuals are compared to 0.1.
      Solution exact;
      ASSERT_TRUE(Enumerate(problem, exact)) << "trial " << trial;
      for (int r = 0; r < rows; ++r) {
        EXPECT_NEAR(solution.residuals[r], exact.residuals[r], 0.1) << "trial " << trial << ", row " << r;
      }
    }
  }
}

}  // namespace
}  // namespace ZO
