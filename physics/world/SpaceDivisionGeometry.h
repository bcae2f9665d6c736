// Small numeric helpers the space divisions share: rounding into cell or key coordinates, the
// segment-against-box test of their segment queries (also for one segment against many boxes),
// and the box a line query gives each body.
#pragma once

#include "foundation/AABB.h"

#include <bit>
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

// SegmentCrossesBounds with no parallel tolerance, for one segment against many boxes: the
// segment's start and its change are worked out once, and the three axes' slab times are
// computed side by side in the lanes of one vector. Each lane does what the scalar test does
// on its axis, in the same order, so the answer is the scalar test's for every input (NaN and
// infinities included). For a segment whose start and change are finite, bounds that hold a
// finite box and have no NaN in them are crossed whenever the box is: each time only moves
// outwards as the bounds do.
class SegmentSlabs {
 public:
  SegmentSlabs(const float start[3], const float end[3]) {
    for (int axis = 0; axis < 3; ++axis) {
      from[axis] = start[axis];
      delta[axis] = end[axis] - start[axis];
      finite = finite && std::isfinite(from[axis]) && std::isfinite(delta[axis]);
      // along an axis the segment does not change on, only its extent there is compared
      parallel[axis] = std::fabs(delta[axis]) <= 0.0f ? -1 : 0;
      inert[axis] = parallel[axis];
    }
    from[3] = 0.0f;
    delta[3] = 1.0f;
    parallel[3] = 0;
    inert[3] = -1;  // the spare lane takes no part
  }

  // Whether the segment's start and change are finite numbers.
  bool IsFinite() const { return finite; }

  bool Crosses(const float lower[3], const float upper[3]) const {
    const Float4 low = {lower[0], lower[1], lower[2], 0.0f};
    const Float4 high = {upper[0], upper[1], upper[2], 0.0f};
    const Float4 t0 = (low - from) / delta;
    const Float4 t1 = (high - from) / delta;
    const Int4 swap = t0 > t1;
    const Float4 near = Select(swap, t1, t0);
    const Float4 far = Select(swap, t0, t1);
    // a NaN time leaves the entry and the exit alone, as the scalar comparisons do
    const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const Float4 one = {1.0f, 1.0f, 1.0f, 1.0f};
    const Float4 enter = Select((near > zero) & ~inert, near, zero);
    const Float4 leave = Select((far < one) & ~inert, far, one);
    const Int4 outside = parallel & ((from < low) | (from > high));
    if ((outside[0] | outside[1] | outside[2]) != 0) return false;
    float latestEnter = enter[0] > enter[1] ? enter[0] : enter[1];
    if (enter[2] > latestEnter) latestEnter = enter[2];
    float earliestLeave = leave[0] < leave[1] ? leave[0] : leave[1];
    if (leave[2] < earliestLeave) earliestLeave = leave[2];
    return latestEnter <= earliestLeave;
  }

 private:
  using Float4 = float __attribute__((vector_size(16)));
  using Int4 = int32_t __attribute__((vector_size(16)));
  static Float4 Select(Int4 mask, Float4 whereSet, Float4 elsewhere) {
    return std::bit_cast<Float4>((mask & std::bit_cast<Int4>(whereSet)) | (~mask & std::bit_cast<Int4>(elsewhere)));
  }

  Float4 from;
  Float4 delta;
  Int4 parallel;
  Int4 inert;
  bool finite = true;
};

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
