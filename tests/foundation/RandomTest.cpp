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

// The generator is two counters stepping by 203693491 and 30031, each picking a word of a
// fixed 64-word table: value = T[b mod 64] + T[a mod 64] + b + a. Whatever the table holds,
// the first value after seeding with s gives 2·T[s mod 64] + 2s, which fixes every table
// word modulo 2^31; every later value must then follow from the two steps.
TEST(RandomTest, ValuesFollowTheTwoCountersOverTheTable) {
  constexpr uint32_t kMask = 0x7FFFFFFFu;
  uint32_t table[64];
  for (uint32_t s = 0; s < 64; ++s) {
    SeedRandom(s);
    table[s] = ((NextRandom() - 2u * s) >> 1) & kMask;
  }
  for (uint32_t seed : {0u, 5u, 1000003u, 0xFFFFFFF0u}) {
    SeedRandom(seed);
    uint32_t a = seed, b = seed;
    for (int k = 0; k < 300; ++k) {
      const uint32_t expected = table[b % 64u] + table[a % 64u] + b + a;
      EXPECT_EQ(NextRandom() & kMask, expected & kMask) << "seed " << seed << " draw " << k;
      a += 203693491u;
      b += 30031u;
    }
  }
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
