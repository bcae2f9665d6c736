// Small numeric helpers the space divisions share: rounding into cell or key coordinates and
// the segment-against-box test of their segment queries, with the box a line query gives each
// body.
#pragma once

#include "foundation/AABB.h"

#include <cmath>
#include <cstdint>

namespace ZO {

// value rounded to the nearest integer (ties to even) and clamped to [lowest, highest].
// NaN lands on lowest, so a broken box still gets a cell instead of an out-of-range index.
template <class Real>
inline int64_t RoundToRange(Real value, int64_t lowest, int64_t highest) {
  const Real rounded = std::nearbyint(value);
  if (!(rounded > static_cast<Real>(lowest))) return lowest;
  if (rounded >= static_cast<Real>(highest)) return highest;
  const int64_t result = static_cast<int64_t>(rounded);
  return result > highest ? highest : result;
}

inline int32_t RoundToRange32(float value, int32_t lowest, int32_t highest) {
  return static_cast<int32_t>(RoundToRange<float>(value, lowest, highest));
}

// The same, rounded down and up.
inline int32_t FloorToRange(float value, int32_t lowest, int32_t highest) {
  return static_cast<int32_t>(RoundToRange<float>(std::floor(value), lowest, highest));
}
inline int32_t CeilToRange(float value, int32_t lowest, int32_t highest) {
  return static_cast<int32_t>(RoundToRange<float>(std::ceil(value), lowest, highest));
}

// Index of the highest set bit; 0 for 0, so that a zero width still gets the smallest size.
inline int HighestSetBit(uint32_t value) {
  int bit = 0;
  while (value > 1u) {
    value >>= 1;
    ++bit;
  }
  return bit;
}

// Whether the segment from start to end crosses the box [lower, upper] (bounds may be
// infinite). On an axis along which the end points differ by no more than
// parallelTolerance, the segment's extent on that axis is compared with the box's instead of
// solving for the crossing.
template <class Real>
inline bool SegmentCrossesBounds(const Real start[3], const Real end[3], const Real lower[3], const Real upper[3],
                                 Real parallelTolerance) {
  Real enter = 0;
  Real leave = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const Real from = start[axis];
    const Real delta = end[axis] - from;
    if (std::fabs(delta) <= parallelTolerance) {
      const Real low = delta < 0 ? from + delta : from;
      const Real high = delta < 0 ? from : from + delta;
      if (high < lower[axis] || low > upper[axis]) return false;
      continue;
    }
    Real t0 = (lower[axis] - from) / delta;
    Real t1 = (upper[axis] - from) / delta;
    if (t0 > t1) {
      const Real swap = t0;
      t0 = t1;
      t1 = swap;
    }
    if (t0 > enter) enter = t0;
    if (t1 < leave) leave = t1;
    if (!(enter <= leave)) return false;
  }
  return true;
}

// A line query tests a body's world box before the shape's own test, grown by this fraction of
// its size and at least kLineQueryBoxSlackMinimum metres: the box test and the shape's test
// round differently, and a hit on the box's very face must not be lost.
constexpr float kLineQueryBoxSlackFraction = 1e-4f;
constexpr float kLineQueryBoxSlackMinimum = 1e-5f;

// The bounds of that grown box: what the line query tests (SegmentCrossesBounds with no
// parallel tolerance), and what a broad phase that keeps bounds of its bodies' boxes builds
// them from, so that the two meet the very same values.
inline void LineQueryBounds(const AABB& box, float lower[3], float upper[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    const float slack = box.extent[axis] * kLineQueryBoxSlackFraction + kLineQueryBoxSlackMinimum;
    lower[axis] = box.centre[axis] - box.extent[axis] - slack;
    upper[axis] = box.centre[axis] + box.extent[axis] + slack;
  }
}

}  // namespace ZO
