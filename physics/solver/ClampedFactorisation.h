// ClampedFactorisation: the LDLᵀ factorisation of the rows of a dense symmetric matrix that the
// slow solver's pivoting holds at zero residual (its clamped set), kept in the order the rows
// joined. A row is added or removed one at a time; the factorisation of the others is updated,
// not recomputed, so that each pivot costs the square of the set's size, not its cube.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZO {

class ClampedFactorisation {
 public:
  ClampedFactorisation() = default;
  ~ClampedFactorisation() { Finalise(); }
  ClampedFactorisation(const ClampedFactorisation&) = delete;
  ClampedFactorisation& operator=(const ClampedFactorisation&) = delete;

  // Room for capacity rows; false when the memory cannot be had.
  bool Initialise(int32_t capacity);
  void Finalise();

  // Empties the factorisation of a matrix of `rows` rows (at most the capacity), which lie that
  // many floats apart.
  void Begin(const float* matrix, int32_t rows);
  int32_t GetCount() const { return count; }
  // The matrix row behind position `position` of the factorisation.
  int32_t RowAt(int32_t position) const { return order[position]; }
  // The position of a matrix row, or -1 when it is not in the factorisation.
  int32_t PositionOf(int32_t row) const;

  // Appends matrix row `row`. False, with the factorisation left as it was, when the row's
  // pivot would fall below kSmallestPivot: the row is then (nearly) a combination of the rows
  // already in, and holding it at zero as well would make the clamped set singular.
  bool Add(int32_t row);
  // Takes out the row at `position`; the others keep their order.
  void Remove(int32_t position);
  // Solves the clamped rows' matrix times x = rhs, both by position (rhs is overwritten by x).
  void Solve(float* rhs) const;

  // Pivots below this (in the units of the conditioned matrix, whose diagonal is near 1)
  // belong to rows that add no new direction.
  static constexpr float kSmallestPivot = 0.005f;

 private:
  // The factor's rows lie as far apart as the matrix has rows, so that a small problem's factor
  // stays in a few cache lines.
  float* LowerRow(int32_t position) { return lower + static_cast<size_t>(position) * stride; }
  const float* LowerRow(int32_t position) const { return lower + static_cast<size_t>(position) * stride; }

  const float* matrix = nullptr;
  int32_t stride = 0;
  int32_t capacity = 0;
  int32_t count = 0;
  float* lower = nullptr;     // unit lower triangle, by position, stride floats a row
  float* diagonal = nullptr;  // D
  float* scratch = nullptr;   // the column of a removed row while the rest is updated
  int32_t* order = nullptr;   // matrix row of each position
};

}  // namespace ZO
