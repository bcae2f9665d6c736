#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "foundation/Random.h"

namespace ZO {
namespace {

std::vector<uint32_t> Draw(int count) {
  std::vector<uint32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(NextRandom());
  return values;
}

TEST(RandomTest, ReseedingReplaysTheSameSequence) {
  for (uint32_t seed : {0u, 1u, 0xDEADBEEFu}) {
    SeedRandom(seed);
    const std::vector<uint32_t> first = Draw(200);
    Draw(37);  // other users drawing in between must not matter once reseeded
    SeedRandom(seed);
    EXPECT_EQ(Draw(200), first) << "seed " << seed;
  }
}

TEST(RandomTest, DifferentSeedsGiveDifferentSequences) {
  SeedRandom(0);
  const std::vector<uint32_t> fromZero = Draw(16);
  SeedRandom(1);
  EXPECT_NE(Draw(16), fromZero);
}

// Hull building maps the values into [0, 1) as jitter; a sequence that repeated early or
// crowded one part of the range would push every point the same way.
TEST(RandomTest, ValuesSpreadOverTheWholeRangeWithoutShortRepeats) {
  SeedRandom(0);
  constexpr int kDraws = 4096;
  const std::vector<uint32_t> values = Draw(kDraws);
  EXPECT_EQ(std::set<uint32_t>(values.begin(), values.end()).size(), static_cast<size_t>(kDraws));
  int perQuarter[4] = {};
  double sum = 0.0;
  for (uint32_t value : values) {
    ++perQuarter[value >> 30];
    sum += static_cast<double>(value) / 4294967296.0;
  }
  for (int count : perQuarter) EXPECT_NEAR(count, kDraws / 4, kDraws / 16);  // within 25% of even
  EXPECT_NEAR(sum / kDraws, 0.5, 0.03);
}

}  // namespace
}  // namespace ZO
