// SlowLcp: the linear complementarity problem of the slow solver's auxiliary rows (contacts,
// joints to fixed bodies, joints that close a loop, rigid friction rows), solved by incremental
// pivoting on the dense matrix. With a = A·f + b, a one-sided row ends with f ≥ 0, a ≥ 0 and
// f·a = 0, a two-sided row with a = 0 and f of either sign, each within the tolerances below.
// Rows are brought in one at a time in index order, each while the earlier ones keep their
// conditions; a row that adds no new direction to the rows held at zero is marked singular and
// keeps its multiplier, and a loose two-sided row already within 0.5 of its target when it is
// driven is set aside with none. A few sweeps of projected Gauss-Seidel then take up the small
// violations the pivoting tolerates. The matrix is the rows' mutual response in mass-normalised
// units, so its diagonal is near 1 and the tolerances are plain numbers (velocities, in m/s).
#pragma once

#include "solver/ClampedFactorisation.h"

#include <cstddef>
#include <cstdint>

namespace ZO {

// Row flag bits.
constexpr uint32_t kSlowRowTwoSided = 0x1;  // impulses of both signs
constexpr uint32_t kSlowRowSingular = 0x2;  // set while solving: out of the pivoting
// A two-sided row that holds only large misses: set aside when it comes to be driven within
// 0.5 of its target (the rigid friction rows, which hold what a contact's own friction failed to).
constexpr uint32_t kSlowRowLoose = 0x4;

class SlowLcp {
 public:
  SlowLcp() = default;
  ~SlowLcp() { Finalise(); }
  SlowLcp(const SlowLcp&) = delete;
  SlowLcp& operator=(const SlowLcp&) = delete;

  // Room for problems of up to capacity rows; false when the memory cannot be had.
  bool Initialise(int32_t capacity);
  void Finalise();
  int32_t GetCapacity() const { return capacity; }

  // Starts a problem of `rows` rows (at most the capacity): every matrix entry, right-hand
  // side and row flag is then to be written before Solve.
  void Begin(int32_t rows);
  int32_t GetRowCount() const { return rowCount; }
  float& Matrix(int32_t row, int32_t column) { return matrix[static_cast<size_t>(row) * rowCount + column]; }
  float Matrix(int32_t row, int32_t column) const { return matrix[static_cast<size_t>(row) * rowCount + column]; }
  float& RightHandSide(int32_t row) { return rhs[row]; }
  uint32_t& Flags(int32_t row) { return flags[row]; }
  uint32_t Flags(int32_t row) const { return flags[row]; }

  // Solves from zero multipliers. False when a row held at zero is found violated, or a row is
  // not settled within its round limit (2·d + 2 rounds for row d); the multipliers are then of
  // no use.
  bool Solve();
  float Multiplier(int32_t row) const { return multiplier[row]; }

 private:
  struct Step {
    float size;
    int32_t row;  // the row that blocks the step, the driven row itself, or -1 for no step
  };
  bool DriveRow(int32_t d);
  bool ClampedSetHolds() const;
  void Polish(int32_t sweeps);
  void FindDirection(int32_t d);
  Step MaxStep(int32_t d);
  // The shortest step in the direction of sign, no longer than `step`, at which a clamped
  // one-sided row's multiplier reaches zero, and that row; `step` itself when there is none.
  Step FirstClampedToLetGo(float sign, Step step) const;
  bool IsTwoSided(int32_t row) const { return (flags[row] & kSlowRowTwoSided) != 0; }
  void AppendFree(int32_t row) { freeRows[freeCount++] = row; }
  int32_t FreePosition(int32_t row) const;
  void RemoveFree(int32_t position);

  int32_t capacity = 0;
  int32_t rowCount = 0;
  float* matrix = nullptr;      // A, rowCount floats a row
  float* rhs = nullptr;         // b
  float* residual = nullptr;    // a
  float* residualStep = nullptr;    // Δa
  float* multiplier = nullptr;      // f
  float* multiplierStep = nullptr;  // Δf
  uint32_t* flags = nullptr;
  int32_t* nonzero = nullptr;  // the rows with Δf ≠ 0
  int32_t nonzeroCount = 0;
  int32_t* freeRows = nullptr;  // rows whose multiplier no longer changes
  int32_t freeCount = 0;
  float* column = nullptr;  // the clamped part of the driven row's column, then its direction
  ClampedFactorisation clamped;
};

}  // namespace ZO
