// SlowSolver: solving the system of one group. The forest is factorised once; the auxiliary
// rows' dense matrix is their mutual response with the primary rows kept satisfied, built one
// column per forest solve; the pivoting solves it; and the primary multipliers follow from one
// last forest solve under the auxiliary impulses.
#include "solver/SlowSolver.h"

#include "contacts/Collision.h"

#include <cmath>

namespace ZO {

namespace {

constexpr int32_t kBodySize = JointForest::kBodySize;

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
  const bool hasForest = forest.HasSetNodes();
  const int32_t bodyPart = kBodySize * bodyCount;
  if (hasForest) forest.Factorise();

  // The velocity change that removes the primary rows' errors by itself.
  float* primaryChange = solution;
  for (int32_t i = 0; i < bodyPart; ++i) primaryChange[i] = 0.0f;
  if (hasForest) SolvePrimary(primaryChange, true);

  const int32_t count = lcp.GetRowCount();
  float* response = scratch;
  for (int32_t d = 0; d < count; ++d) {
    for (int32_t i = 0; i < bodyPart; ++i) response[i] = 0.0f;
    AddRowTranspose(rows[auxiliaryRows[d]], 1.0f, response);
    if (hasForest) SolvePrimary(response, false);
    if (hasForest) {
      for (int32_t r = 0; r < count; ++r) lcp.Matrix(r, d) = RowDot(rows[auxiliaryRows[r]], response);
    } else {
      // Without a forest the matrix is the rows' products with each other: symmetric.
      for (int32_t r = d; r < count; ++r) lcp.Matrix(d, r) = lcp.Matrix(r, d) = RowDot(rows[auxiliaryRows[r]], response);
    }
  }
  if (hasForest) {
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
