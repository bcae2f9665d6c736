/*
 * Keeps L·D·Lᵀ equal to the part of a symmetric matrix picked out by the rows added so far,
 * indexed by position, with `order` mapping positions back to matrix rows. Initialise must come
 * first, then Begin for each matrix, then Add, Remove and Solve as needed. Add reads the caller's
 * matrix, which is not copied and must stay valid and unchanged meanwhile; Remove and Solve work
 * from the factor alone.
 */
#include "solver/ClampedFactorisation.h"

#include "foundation/Assert.h"
#include "foundation/Memory.h"

namespace ZO {

bool ClampedFactorisation::Initialise(int32_t rows) {
  Finalise();
  if (rows <= 0) return true;
  // Widened before squaring: 50000 rows already need more elements than an int32_t can count.
  const size_t count2 = static_cast<size_t>(rows);
  lower = static_cast<float*>(AllocateAligned(SaturatingArraySize(count2 * count2, sizeof(float))));
  diagonal = static_cast<float*>(AllocateAligned(SaturatingArraySize(count2, sizeof(float))));
  scratch = static_cast<float*>(AllocateAligned(SaturatingArraySize(count2, sizeof(float))));
  order = static_cast<int32_t*>(AllocateAligned(SaturatingArraySize(count2, sizeof(int32_t))));
  if (lower == nullptr || diagonal == nullptr || scratch == nullptr || order == nullptr) {
    Finalise();
    return false;
  }
  capacity = rows;
  return true;
}

void ClampedFactorisation::Finalise() {
  FreeAligned(lower);
  FreeAligned(diagonal);
  FreeAligned(scratch);
  FreeAligned(order);
  lower = diagonal = scratch = nullptr;
  order = nullptr;
  capacity = count = 0;
}

void ClampedFactorisation::Begin(const float* matrixIn, int32_t rows) {
  ZO_ASSERT(rows >= 0 && rows <= capacity);
  matrix = matrixIn;
  stride = rows;
  count = 0;
}

int32_t ClampedFactorisation::PositionOf(int32_t row) const {
  for (int32_t position = 0; position < count; ++position) {
    if (order[position] == row) return position;
  }
  return -1;
}

// Solves for the new row of L from left to right, each entry using those before it. For the matrix
// (1, 0.5; 0.5, 1), adding row 1 after row 0 gives the entry 0.5 and the pivot 1 - 0.25 = 0.75.
bool ClampedFactorisation::Add(int32_t row) {
  ZO_ASSERT(count < stride);
  const float* matrixRow = matrix + static_cast<size_t>(row) * stride;
  float* newRow = LowerRow(count);
  for (int32_t m = 0; m < count; ++m) {
    const float* rowM = LowerRow(m);
    float sum = matrixRow[order[m]];
    for (int32_t l = 0; l < m; ++l) sum -= newRow[l] * rowM[l] * diagonal[l];
    newRow[m] = sum / diagonal[m];
  }
  float pivot = matrixRow[row];
  for (int32_t l = 0; l < count; ++l) pivot -= newRow[l] * newRow[l] * diagonal[l];
  // The new row was written past the last position, so a refusal leaves nothing changed.
  if (!(pivot >= kSmallestPivot)) return false;
  diagonal[count] = pivot;
  order[count] = row;
  ++count;
  return true;
}

void ClampedFactorisation::Remove(int32_t position) {
  ZO_ASSERT(position >= 0 && position < count);
  // The rows after the removed one lose its column, which goes to the update below: without the
  // row, the trailing block of L·D·Lᵀ is its old factorisation plus D_q times that column times
  // its transpose, a rank-one update that keeps every later pivot at least as large.
  const int32_t last = count - 1;
  float alpha = diagonal[position];
  float* column = scratch;
  // Ascending order matters: each row moves up one place, and its old place is overwritten only
  // afterwards.
  for (int32_t r = position; r < last; ++r) {
    const float* oldRow = LowerRow(r + 1);
    float* newRow = LowerRow(r);
    column[r] = oldRow[position];
    for (int32_t c = 0; c < position; ++c) newRow[c] = oldRow[c];
    for (int32_t c = position; c < r; ++c) newRow[c] = oldRow[c + 1];
    diagonal[r] = diagonal[r + 1];
    order[r] = order[r + 1];
  }
  for (int32_t j = position; j < last; ++j) {
    const float p = column[j];
    const float oldPivot = diagonal[j];
    const float newPivot = oldPivot + alpha * p * p;
    // beta needs alpha from before this step, so it is taken before alpha is updated.
    const float beta = p * alpha / newPivot;
    alpha = oldPivot * alpha / newPivot;
    diagonal[j] = newPivot;
    for (int32_t r = j + 1; r < last; ++r) {
      float* rowR = LowerRow(r);
      // The column is reduced with the old entry of L, and that entry is then corrected with the
      // reduced column, so these two lines cannot be swapped.
      column[r] -= p * rowR[j];
      rowR[j] += beta * column[r];
    }
  }
  count = last;
}

// Solves with L downwards, divides by D, then solves with Lᵀ upwards. Only the first `count`
// entries of rhs are touched.
void ClampedFactorisation::Solve(float* rhs) const {
  for (int32_t m = 0; m < count; ++m) {
    const float* rowM = LowerRow(m);
    float sum = rhs[m];
    for (int32_t l = 0; l < m; ++l) sum -= rowM[l] * rhs[l];
    rhs[m] = sum;
  }
  for (int32_t m = 0; m < count; ++m) rhs[m] /= diagonal[m];
  for (int32_t m = count - 1; m >= 0; --m) {
    float sum = rhs[m];
    for (int32_t l = m + 1; l < count; ++l) sum -= LowerRow(l)[m] * rhs[l];
    rhs[m] = sum;
  }
}

}  // namespace ZO
