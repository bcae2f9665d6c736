// The segment-against-box tests the broad phase and the line queries share. The vector form
// must give the scalar test's answer for every input, since a broad phase that keeps bounds of
// its bodies' boxes relies on the two agreeing to never leave out a body the line query's own
// box test would let through.
#include "world/SpaceDivisionGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace ZO {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Values that make the slab arithmetic go odd ways: signed zeros, infinities, NaN, the
// smallest and largest floats, and values that round against each other.
const float kAwkward[] = {0.0f,  -0.0f, 1.0f,    -1.0f, 0.5f,     1e-30f,   -1e-30f,  1e-45f,   3.4e38f,
                          -3.4e38f, kInfinity, -kInfinity, kNaN, 1.0000001f, 0.9999999f, 1000.0f, 1000.0001f, -7.25f};

struct Draw {
  std::mt19937 random{2024u};

  float Value() {
    const float pick = std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
    if (pick < 0.3f) return kAwkward[std::uniform_int_distribution<size_t>(0, std::size(kAwkward) - 1)(random)];
    if (pick < 0.6f) return std::uniform_real_distribution<float>(-4.0f, 4.0f)(random);
    return std::uniform_real_distribution<float>(-2000.0f, 2000.0f)(random);
  }
  bool Chance(float probability) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random) < probability; }
};

TEST(SegmentSlabsTest, AnswerAsTheScalarSlabTestForEveryInput) {
  Draw draw;
  int crossed = 0;
  constexpr int kCases = 400000;
  for (int i = 0; i < kCases; ++i) {
    float start[3], end[3], lower[3], upper[3];
    for (int axis = 0; axis < 3; ++axis) {
      start[axis] = draw.Value();
      // many segments keep still along an axis, some by a change of minus zero
      end[axis] = draw.Chance(0.25f) ? start[axis] : draw.Value();
      if (draw.Chance(0.05f)) end[axis] = start[axis] - 0.0f;
      // most boxes are drawn around a point of the segment, so that both answers come up
      const float around = draw.Chance(0.7f) ? start[axis] + (end[axis] - start[axis]) * 0.5f : draw.Value();
      lower[axis] = draw.Chance(0.85f) ? around - std::fabs(draw.Value()) : draw.Value();
      upper[axis] = draw.Chance(0.85f) ? around + std::fabs(draw.Value()) : draw.Value();
    }
    const bool scalar = SegmentCrossesBounds<float>(start, end, lower, upper, 0.0f);
    const SegmentSlabs slabs(start, end);
    ASSERT_EQ(slabs.Crosses(lower, upper), scalar)
        << "segment (" << start[0] << ", " << start[1] << ", " << start[2] << ") to (" << end[0] << ", " << end[1]
        << ", " << end[2] << "), box (" << lower[0] << ", " << lower[1] << ", " << lower[2] << ") to (" << upper[0]
        << ", " << upper[1] << ", " << upper[2] << ")";
    crossed += scalar ? 1 : 0;
  }
  // The draw means something only if both answers come up often.
  EXPECT_GT(crossed, kCases / 10);
  EXPECT_LT(crossed, kCases - kCases / 10);
}

// Widening a box never turns the answer from crossed to missed, for the boxes a broad phase
// keeps bounds of (finite and in order: it widens its bounds without limit on an axis where a
// box is not), bounds with no NaN, and segments whose start and change are finite (it offers
// everything to any other segment). So the bounds around many boxes let through every such
// segment that crosses one of them.
TEST(SegmentSlabsTest, BoundsAroundACrossedBoxAreCrossedToo) {
  Draw draw;
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    float start[3], end[3], lower[3], upper[3], wideLower[3], wideUpper[3];
    for (int axis = 0; axis < 3; ++axis) {
      do {
        start[axis] = draw.Value();
        end[axis] = draw.Chance(0.2f) ? start[axis] : draw.Value();
      } while (!std::isfinite(start[axis]) || !std::isfinite(end[axis] - start[axis]));
      do {
        const float around = draw.Chance(0.7f) ? start[axis] + (end[axis] - start[axis]) * 0.5f : draw.Value();
        lower[axis] = around - std::fabs(draw.Value());
        upper[axis] = around + std::fabs(draw.Value());
      } while (!std::isfinite(lower[axis]) || !std::isfinite(upper[axis]));
      const float below = std::fabs(draw.Value());
      const float above = std::fabs(draw.Value());
      wideLower[axis] = draw.Chance(0.4f) || std::isnan(below) ? lower[axis] : lower[axis] - below;
      wideUpper[axis] = draw.Chance(0.4f) || std::isnan(above) ? upper[axis] : upper[axis] + above;
    }
    if (!SegmentCrossesBounds<float>(start, end, lower, upper, 0.0f)) continue;
    ++checked;
    const SegmentSlabs slabs(start, end);
    ASSERT_TRUE(slabs.IsFinite());
    ASSERT_TRUE(slabs.Crosses(wideLower, wideUpper))
        << "segment (" << start[0] << ", " << start[1] << ", " << start[2] << ") to (" << end[0] << ", " << end[1]
        << ", " << end[2] << "), box (" << lower[0] << ", " << lower[1] << ", " << lower[2] << ") to (" << upper[0]
        << ", " << upper[1] << ", " << upper[2] << "), bounds (" << wideLower[0] << ", " << wideLower[1] << ", "
        << wideLower[2] << ") to (" << wideUpper[0] << ", " << wideUpper[1] << ", " << wideUpper[2] << ")";
  }
  EXPECT_GT(checked, 40000);
}

}  // namespace
}  // namespace ZO
