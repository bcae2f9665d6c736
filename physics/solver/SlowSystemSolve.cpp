// SlowSolver: solving the system of one group. The forest is factorised once; the auxiliary
// rows' dense matrix is their mutual response with the primary rows kept satisfied, built one
// column per forest solve; the pivoting solves it; and the primary multipliers follow from one
// last forest solve under the auxiliary impulses. Both stay as they are for a second solve of
// new errors.
#include "solver/SlowSolver.h"

#include "contacts/Collision.h"

#include <cmath>

namespace ZO {

namespace {

constexpr int32_t kBodySize = JointForest::kBodySize;

// The dot product of two vectors of `count` floats (a multiple of kProductLanes), summed in
// kProductLanes running sums, each in index order, then folded in halves, always alike: the same bits from
// every compiler, and sums that a vector unit keeps side by side in several registers, so that
// no one chain of additions sets the pace.
float LaneDot(const float* a, const float* b, int32_t count) {
  float lane[kProductLanes] = {};
  for (int32_t i = 0; i < count; i += kProductLanes) {
    for (int32_t k = 0; k < kProductLanes; ++k) lane[k] += a[i + k] * b[i + k];
  }
  static_assert(kProductLanes == 16, "the lanes are folded in four halvings");
  for (int32_t k = 0; k < 8; ++k) lane[k] += lane[k + 8];
  for (int32_t k = 0; k < 4; ++k) lane[k] += lane[k + 4];
  for (int32_t k = 0; k < 2; ++k) lane[k] += lane[k + 2];
  return lane[0] + lane[1];
}

}  // namespace

float SlowSolver::RowDot(const Row& row, const float* bodyVector) {
  float sum = 0.0f;
  for (int side = 0; side < 2; ++side) {
    if (row.body[side] < 0) continue;
    const float* body = bodyVector + kBodySize * row.body[side];
    for (int32_t k = 0; k < kBodySize; ++k) sum += row.block[side][k] * body[k];
  }
  return sum;
}

void SlowSolver::AddRowTranspose(const Row& row, float scale, float* bodyVector) {
  for (int side = 0; side < 2; ++side) {
    if (row.body[side] < 0) continue;
    float* body = bodyVector + kBodySize * row.body[side];
    for (int32_t k = 0; k < kBodySize; ++k) body[k] += scale * row.block[side][k];
  }
}

void SlowSolver::SolvePrimary(float* vector, bool withErrors) const {
  const int32_t bodyPart = kBodySize * bodyCount;
  const int32_t size = forest.GetVectorSize();
  for (int32_t i = bodyPart; i < size; ++i) vector[i] = withErrors ? -primaryErrors[i] : 0.0f;
  forest.Solve(vector);
}

bool SlowSolver::SolveSlowSystem() {
  BuildDenseProblem();
  return SolveDenseProblem();
}

void SlowSolver::BuildDenseProblem() {
  const int32_t count = lcp.GetRowCount();
  if (!forest.HasSetNodes()) {
    // Without a forest the matrix is the rows' products with each other: symmetric.
    const int32_t bodyPart = kBodySize * bodyCount;
    float* response = scratch;
    for (int32_t d = 0; d < count; ++d) {
      for (int32_t i = 0; i < bodyPart; ++i) response[i] = 0.0f;
      AddRowTranspose(rows[auxiliaryRows[d]], 1.0f, response);
      for (int32_t r = d; r < count; ++r) lcp.Matrix(d, r) = lcp.Matrix(r, d) = RowDot(rows[auxiliaryRows[r]], response);
    }
    return;
  }
  forest.Factorise();
  // Entry (r, d) is the response of row r to a unit impulse of row d with the primary rows
  // held: Jr·K⁻¹·Jdᵀ through the forest's system K, (L⁻¹Jrᵀ)ᵀ·D⁻¹·(L⁻¹Jdᵀ) in its factors. Each
  // row's L⁻¹Jᵀ lives on its bodies' paths to their roots, where the forward half works; the
  // products are then taken over whole vectors, zero off the paths, in lanes.
  const int32_t size = forest.GetVectorSize();
  const int32_t stride = ProductStride(size);
  float* work = scratch;
  for (int32_t i = 0; i < size; ++i) work[i] = 0.0f;
  for (int32_t d = 0; d < count; ++d) {
    const Row& row = rows[auxiliaryRows[d]];
    AddRowTranspose(row, 1.0f, work);
    const int32_t length = forest.ForwardFromBodies(work, row.body[0], row.body[1], pathNodes);
    float* forward = forwardRows + static_cast<size_t>(d) * stride;
    float* weighted = weightedRows + static_cast<size_t>(d) * stride;
    for (int32_t i = 0; i < stride; ++i) forward[i] = weighted[i] = 0.0f;
    for (int32_t i = 0; i < length; ++i) {
      const int32_t node = pathNodes[i];
      const int32_t offset = forest.SetOffset(node);
      const int32_t n = forest.NodeSize(node);
      forest.ApplyInverse(node, work, weighted);
      for (int32_t k = 0; k < n; ++k) {
        forward[offset + k] = work[offset + k];
        work[offset + k] = 0.0f;
      }
    }
  }
  for (int32_t d = 0; d < count; ++d) {
    const float* weighted = weightedRows + static_cast<size_t>(d) * stride;
    for (int32_t r = 0; r <= d; ++r) {
      lcp.Matrix(r, d) = lcp.Matrix(d, r) = LaneDot(forwardRows + static_cast<size_t>(r) * stride, weighted, stride);
    }
  }
}

bool SlowSolver::SolveDenseProblem() {
  const bool hasForest = forest.HasSetNodes();
  const int32_t bodyPart = kBodySize * bodyCount;
  const int32_t count = lcp.GetRowCount();
  for (int32_t r = 0; r < count; ++r) lcp.Flags(r) &= ~kSlowRowSingular;
  if (hasForest) {
    // The velocity change that removes the primary rows' errors by itself.
    float* primaryChange = solution;
    for (int32_t i = 0; i < bodyPart; ++i) primaryChange[i] = 0.0f;
    SolvePrimary(primaryChange, true);
    for (int32_t r = 0; r < count; ++r) lcp.RightHandSide(r) += RowDot(rows[auxiliaryRows[r]], primaryChange);
  }
  // A one-sided row solved earlier in the step may give back what it took then, down to none at
  // all: the problem is posed on its impulse over the whole step, g = f + the earlier impulse,
  // with the earlier impulse's response taken out of the right-hand side.
  bool shifted = false;
  for (int32_t r = 0; r < count; ++r) {
    const Collision& c = *rows[auxiliaryRows[r]].collision;
    const float earlier = (lcp.Flags(r) & kSlowRowTwoSided) == 0 && c.impulse > 0.0f ? c.impulse * massScale : 0.0f;
    earlierImpulses[r] = earlier;
    shifted = shifted || earlier != 0.0f;
  }
  if (shifted) {
    for (int32_t r = 0; r < count; ++r) {
      float response = 0.0f;
      for (int32_t q = 0; q < count; ++q) response += lcp.Matrix(r, q) * earlierImpulses[q];
      lcp.RightHandSide(r) -= response;
    }
  }
  if (!lcp.Solve()) return false;

  for (int32_t r = 0; r < count; ++r) multipliers[auxiliaryRows[r]] = lcp.Multiplier(r) - earlierImpulses[r];
  if (hasForest) {
    float* impulses = scratch;
    for (int32_t i = 0; i < bodyPart; ++i) impulses[i] = 0.0f;
    for (int32_t r = 0; r < count; ++r) AddRowTranspose(rows[auxiliaryRows[r]], multipliers[auxiliaryRows[r]], impulses);
    SolvePrimary(impulses, true);
    for (int32_t r = 0; r < rowCount; ++r) {
      if (IsPrimary(rows[r])) multipliers[r] = -impulses[rows[r].index];
    }
  }
  // A solve fed a non-finite velocity gives nothing the bodies could take.
  for (int32_t r = 0; r < rowCount; ++r) {
    if (!std::isfinite(multipliers[r])) return false;
  }
  return true;
}

}  // namespace ZO
