#include "solver/SlowLcp.h"

#include "foundation/Assert.h"
#include "foundation/Memory.h"

#include <cfloat>
#include <cmath>

namespace ZO {

namespace {

// A one-sided row approaching slower than this (m/s) needs no push: it stays free.
constexpr float kFreeResidual = -0.01f;
// A row held at zero is violated when it approaches faster than this or pulls harder than this
// (one-sided), or moves off zero by more than this (two-sided): the solve has gone wrong.
constexpr float kViolatedResidual = -0.1f;
constexpr float kViolatedMultiplier = -2.0f;
constexpr float kViolatedTwoSidedResidual = 1.0f;
// A driven row whose residual barely responds to its own multiplier, once the clamped rows
// have made their room, adds no direction of its own.
constexpr float kDegenerateResponse = 0.005f;
// The least response that makes a one-sided row worth driving.
constexpr float kOneSidedResponse = 0.001f;
// A loose two-sided row is driven only with a residual beyond this (m/s); any two-sided row only
// with a response above this.
constexpr float kTwoSidedResidual = 0.5f;
// A two-sided row already being driven is there once its residual is within this (m/s).
constexpr float kTwoSidedSettled = 0.001f;
constexpr float kTwoSidedResponse = 0.05f;
// A clamped row blocks the step only when its multiplier moves by more than this share of
// itself.
constexpr float kClampedChangeShare = 0.001f;
// Sweeps of projected Gauss-Seidel after the pivoting. The pivoting leaves a row that needed no
// push approaching at up to 0.01, on whichever rows it happened to hold; for a body standing on
// many contacts of one face (more rows than the face's three directions) that is an uneven
// support, which tips the body a little every step until it sinks in on one side. The sweeps
// take up that approach, and the rounding of nearly dependent rows, so that what the bodies get
// is the complementary solution itself.
constexpr int32_t kPolishSweeps = 8;
// A sweep leaves alone a row it would move by less than this (m/s): what the pivoting already
// solved needs no sweep.
constexpr float kPolishNegligible = 1e-6f;

}  // namespace

bool SlowLcp::Initialise(int32_t rows) {
  Finalise();
  if (rows <= 0) return true;
  const size_t n = static_cast<size_t>(rows);
  matrix = static_cast<float*>(AllocateAligned(SaturatingArraySize(n * n, sizeof(float))));
  float** vectors[] = {&rhs, &residual, &residualStep, &multiplier, &multiplierStep, &column};
  bool complete = matrix != nullptr;
  for (float** vector : vectors) {
    *vector = static_cast<float*>(AllocateAligned(SaturatingArraySize(n, sizeof(float))));
    complete = complete && *vector != nullptr;
  }
  flags = static_cast<uint32_t*>(AllocateAligned(SaturatingArraySize(n, sizeof(uint32_t))));
  nonzero = static_cast<int32_t*>(AllocateAligned(SaturatingArraySize(n, sizeof(int32_t))));
  freeRows = static_cast<int32_t*>(AllocateAligned(SaturatingArraySize(n, sizeof(int32_t))));
  complete = complete && flags != nullptr && nonzero != nullptr && freeRows != nullptr && clamped.Initialise(rows);
  if (!complete) {
    Finalise();
    return false;
  }
  capacity = rows;
  return true;
}

void SlowLcp::Finalise() {
  for (float* vector : {matrix, rhs, residual, residualStep, multiplier, multiplierStep, column}) FreeAligned(vector);
  FreeAligned(flags);
  FreeAligned(nonzero);
  FreeAligned(freeRows);
  matrix = rhs = residual = residualStep = multiplier = multiplierStep = column = nullptr;
  flags = nullptr;
  nonzero = freeRows = nullptr;
  clamped.Finalise();
  capacity = rowCount = 0;
}

void SlowLcp::Begin(int32_t rows) {
  ZO_ASSERT(rows >= 0 && rows <= capacity);
  rowCount = rows;
}

bool SlowLcp::Solve() {
  for (int32_t i = 0; i < rowCount; ++i) {
    multiplier[i] = 0.0f;
    multiplierStep[i] = 0.0f;
    residual[i] = 0.0f;
    residualStep[i] = 0.0f;
  }
  nonzeroCount = 0;
  freeCount = 0;
  clamped.Begin(matrix, rowCount);
  for (int32_t d = 0; d < rowCount; ++d) {
    if (!DriveRow(d)) return false;
  }
  Polish(kPolishSweeps);
  return true;
}

void SlowLcp::Polish(int32_t sweeps) {
  // The residuals afresh: the pivoting does not follow those of the rows it set aside.
  for (int32_t i = 0; i < rowCount; ++i) {
    float a = rhs[i];
    const float* row = matrix + static_cast<size_t>(i) * rowCount;
    for (int32_t k = 0; k < rowCount; ++k) a += row[k] * multiplier[k];
    residual[i] = a;
  }
  for (int32_t sweep = 0; sweep < sweeps; ++sweep) {
    bool changed = false;
    for (int32_t i = 0; i < rowCount; ++i) {
      const bool twoSided = IsTwoSided(i);
      // A two-sided row set aside as close enough keeps its multiplier 0.
      if (twoSided && (flags[i] & kSlowRowSingular) != 0 && multiplier[i] == 0.0f) continue;
      const float diagonal = Matrix(i, i);
      if (!(diagonal > kDegenerateResponse)) continue;
      float f = multiplier[i] - residual[i] / diagonal;
      if (!twoSided && f < 0.0f) f = 0.0f;
      const float change = f - multiplier[i];
      if (!(std::fabs(change) * diagonal > kPolishNegligible)) continue;
      changed = true;
      multiplier[i] = f;
      for (int32_t k = 0; k < rowCount; ++k) residual[k] += Matrix(k, i) * change;
    }
    if (!changed) break;  // every row meets its condition
  }
}

bool SlowLcp::ClampedSetHolds() const {
  for (int32_t position = 0; position < clamped.GetCount(); ++position) {
    const int32_t i = clamped.RowAt(position);
    if (IsTwoSided(i)) {
      if (std::fabs(residual[i]) > kViolatedTwoSidedResidual) return false;
    } else if (residual[i] < kViolatedResidual || multiplier[i] < kViolatedMultiplier) {
      return false;
    }
  }
  return true;
}

bool SlowLcp::DriveRow(int32_t d) {
  const float* rowD = matrix + static_cast<size_t>(d) * rowCount;
  float a = rhs[d];
  for (int32_t k = 0; k <= d; ++k) a += rowD[k] * multiplier[k];
  residual[d] = a;
  if (!ClampedSetHolds()) return false;

  // Each round either settles d or moves one earlier row between the sets; a row that would
  // need more rounds than this is cycling.
  const int32_t rounds = 2 * d + 2;
  for (int32_t round = 0; round < rounds; ++round) {
    if (!IsTwoSided(d) && residual[d] > kFreeResidual) {
      AppendFree(d);
      return true;
    }
    FindDirection(d);
    const Step step = MaxStep(d);
    if (step.row < 0) {
      AppendFree(d);
      return true;
    }
    // The residuals move only where the direction was worked out: a clamped two-sided row stays
    // at zero by construction, and a singular row's residual is no longer followed.
    for (int32_t i = 0; i <= d; ++i) {
      multiplier[i] += step.size * multiplierStep[i];
      if (i == d || (flags[i] & (kSlowRowTwoSided | kSlowRowSingular)) == 0) residual[i] += step.size * residualStep[i];
    }
    const int32_t j = step.row;
    const int32_t clampedPosition = clamped.PositionOf(j);
    if (clampedPosition >= 0) {
      clamped.Remove(clampedPosition);
      AppendFree(j);
    } else if (j != d) {
      if (!clamped.Add(j)) {
        flags[j] |= kSlowRowSingular;
      } else {
        RemoveFree(FreePosition(j));
      }
    } else {
      if (!clamped.Add(d)) {
        flags[d] |= kSlowRowSingular;
        AppendFree(d);
      }
      return true;
    }
  }
  return false;
}

void SlowLcp::FindDirection(int32_t d) {
  for (int32_t n = 0; n < nonzeroCount; ++n) multiplierStep[nonzero[n]] = 0.0f;
  nonzeroCount = 0;
  // The clamped rows move so that their residuals stay at zero while f_d grows by one.
  const int32_t count = clamped.GetCount();
  for (int32_t position = 0; position < count; ++position) {
    column[position] = -matrix[static_cast<size_t>(clamped.RowAt(position)) * rowCount + d];
  }
  clamped.Solve(column);
  for (int32_t position = 0; position < count; ++position) {
    const int32_t row = clamped.RowAt(position);
    multiplierStep[row] = column[position];
    nonzero[nonzeroCount++] = row;
  }
  multiplierStep[d] = 1.0f;
  nonzero[nonzeroCount++] = d;

  // Only the rows the step can change the conditions of: d, and the earlier one-sided rows
  // still in the pivoting. The two-sided clamped rows stay at zero by construction.
  for (int32_t i = 0; i <= d; ++i) {
    if (i != d && (flags[i] & (kSlowRowTwoSided | kSlowRowSingular)) != 0) continue;
    const float* rowI = matrix + static_cast<size_t>(i) * rowCount;
    float change = 0.0f;
    for (int32_t n = 0; n < nonzeroCount; ++n) change += rowI[nonzero[n]] * multiplierStep[nonzero[n]];
    residualStep[i] = change;
  }
}

SlowLcp::Step SlowLcp::MaxStep(int32_t d) {
  const float response = residualStep[d];
  const float a = residual[d];
  const bool twoSided = IsTwoSided(d);
  if (!(response >= kDegenerateResponse)) {
    // A row that depends on the clamped rows yet still misses its target (contacts of one face
    // found at different times of the step ask for different speeds) takes impulse over from
    // them, a move that changes no velocity, until one of them is let go; only then, or when
    // none can be let go, is it out of the pivoting.
    if (twoSided ? std::fabs(a) > kTwoSidedSettled : a < kFreeResidual) {
      const float sign = a < 0.0f ? 1.0f : -1.0f;
      const Step handover = FirstClampedToLetGo(sign, {sign * FLT_MAX, -1});
      if (handover.row >= 0) return handover;
    }
    flags[d] |= kSlowRowSingular;
    return {0.0f, -1};
  }
  if (!twoSided) {
    if (!(a < kFreeResidual && response > kOneSidedResponse)) return {0.0f, -1};
  } else if (multiplier[d] == 0.0f && !((std::fabs(a) > kTwoSidedResidual || (flags[d] & kSlowRowLoose) == 0) &&
                                        response > kTwoSidedResponse)) {
    // close enough already when it comes to be driven: it keeps multiplier 0
    flags[d] |= kSlowRowSingular;
    return {0.0f, -1};
  } else if (!(std::fabs(a) > kTwoSidedSettled)) {
    return {0.0f, d};  // driven part of the way, blocked, and there now: it joins the clamped rows
  }
  Step step{-a / response, d};
  const float sign = step.size >= 0.0f ? 1.0f : -1.0f;
  const Step letGo = FirstClampedToLetGo(sign, step);
  bool fromClamped = letGo.row != d;
  step = letGo;
  // A free one-sided row blocks where its residual reaches zero, if the step would otherwise
  // leave it approaching faster than a free row may.
  for (int32_t n = 0; n < freeCount; ++n) {
    const int32_t i = freeRows[n];
    if ((flags[i] & (kSlowRowTwoSided | kSlowRowSingular)) != 0) continue;
    const float da = residualStep[i];
    if (!(da * sign < 0.0f) || !(residual[i] + step.size * da < kFreeResidual)) continue;
    float t = -residual[i] / da;
    if (sign * t < 0.0f) t = 0.0f;  // at zero already
    step = {t, i};
    fromClamped = false;
  }
  if (fromClamped && multiplier[step.row] < 0.0f && !IsTwoSided(step.row)) flags[step.row] |= kSlowRowSingular;
  return step;
}

SlowLcp::Step SlowLcp::FirstClampedToLetGo(float sign, Step step) const {
  // A clamped one-sided row blocks where its multiplier would cross zero; a two-sided one never
  // does, as its multiplier may take either sign.
  for (int32_t position = 0; position < clamped.GetCount(); ++position) {
    const int32_t i = clamped.RowAt(position);
    if ((flags[i] & (kSlowRowTwoSided | kSlowRowSingular)) != 0) continue;
    const float f = multiplier[i];
    const float df = multiplierStep[i];
    if (df * sign < 0.0f && std::fabs(kClampedChangeShare * f) < std::fabs(df)) {
      const float t = -f / df;
      if (sign * t < sign * step.size) step = {t, i};
    }
  }
  return step;
}

int32_t SlowLcp::FreePosition(int32_t row) const {
  for (int32_t n = 0; n < freeCount; ++n) {
    if (freeRows[n] == row) return n;
  }
  return -1;
}

void SlowLcp::RemoveFree(int32_t position) {
  ZO_ASSERT(position >= 0 && position < freeCount);
  for (int32_t n = position + 1; n < freeCount; ++n) freeRows[n - 1] = freeRows[n];
  --freeCount;
}

}  // namespace ZO
