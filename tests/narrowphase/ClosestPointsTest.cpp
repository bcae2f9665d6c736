// Closest points between points and segments and between two segments, checked against
// dense sampling of the segments.
#include "narrowphase/ClosestPoints.h"

#include "support/MathPrinters.h"
#include "support/PointClouds.h"

#include <gtest/gtest.h>

#include <random>

namespace ZO {
namespace {

// The smallest distance between two segments, by sampling one and projecting on the other
// (exact projection on a segment is elementary and independent of the code under test).
float SampledSegmentDistance(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1) {
  auto pointToSegment = [](const Vec3& p, const Vec3& s0, const Vec3& s1) {
    const Vec3 d = s1 - s0;
    const float squared = LengthSquared(d);
    const float t = squared > 0.0f ? std::clamp(Dot(p - s0, d) / squared, 0.0f, 1.0f) : 0.0f;
    return Length(p - (s0 + d * t));
  };
  float best = 3.4e38f;
  constexpr int kSamples = 4000;
  for (int i = 0; i <= kSamples; ++i) {
    const float t = static_cast<float>(i) / kSamples;
    best = std::min(best, pointToSegment(a0 + (a1 - a0) * t, b0, b1));
    best = std::min(best, pointToSegment(b0 + (b1 - b0) * t, a0, a1));
  }
  return best;
}

float DistanceToLine(const Vec3& p, const Vec3& a, const Vec3& b) {
  return Length(Cross(p - a, GetNormalised(b - a)));
}

TEST(ClosestPointsTest, PointOnSegmentClampsToTheEnds) {
  struct Case {
    Vec3 p;
    Vec3 expected;
  };
  const Vec3 a(0, 0, 0), b(2, 0, 0);
  for (auto [p, expected] : {Case{{1, 3, 0}, {1, 0, 0}}, {{-5, 1, 1}, a}, {{7, -1, 0}, b}, {{2, 4, 4}, b}}) {
    EXPECT_TRUE(VecNear(ClosestPointOnSegment(p, a, b), expected, 1e-6f)) << p;
  }
  // a segment of no length is its start
  EXPECT_EQ(ClosestPointOnSegment(Vec3(3, 3, 3), a, a), a);
}

TEST(ClosestPointsTest, ProjectionSucceedsOnlyBetweenTheEnds) {
  const Vec3 a(0, 1, 0), b(0, 1, 4);
  Vec3 projection(9, 9, 9);
  ASSERT_TRUE(ProjectPointOnSegment(Vec3(5, 0, 3), a, b, projection));
  EXPECT_TRUE(VecNear(projection, Vec3(0, 1, 3), 1e-6f));
  ASSERT_TRUE(ProjectPointOnSegment(Vec3(5, 0, 4), a, b, projection));  // the end itself counts
  EXPECT_TRUE(VecNear(projection, b, 1e-6f));
  projection = Vec3(9, 9, 9);
  EXPECT_FALSE(ProjectPointOnSegment(Vec3(5, 0, 4.1f), a, b, projection));
  EXPECT_FALSE(ProjectPointOnSegment(Vec3(5, 0, -0.1f), a, b, projection));
  EXPECT_EQ(projection, Vec3(9, 9, 9));  // outputs untouched on failure
}

TEST(ClosestPointsTest, CrossingSegmentsMeetAtTheCrossing) {
  Vec3 p, q;
  ASSERT_TRUE(ClosestPointsOfSegments(Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(0.25f, -1, 0), Vec3(0.25f, 1, 0), p, q));
  EXPECT_TRUE(VecNear(p, Vec3(0.25f, 0, 0), 1e-6f));
  EXPECT_TRUE(VecNear(q, Vec3(0.25f, 0, 0), 1e-6f));
  // skew: one above the other
  ASSERT_TRUE(ClosestPointsOfSegments(Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(0, -1, 2), Vec3(0, 1, 2), p, q));
  EXPECT_TRUE(VecNear(p, Vec3(0, 0, 0), 1e-6f));
  EXPECT_TRUE(VecNear(q, Vec3(0, 0, 2), 1e-6f));
}

TEST(ClosestPointsTest, ShortOrParallelSegmentsFailUnclampedButNotClamped) {
  // the second segment stops short of the first line: no unclamped pair...
  const Vec3 a0(-1, 0, 0), a1(1, 0, 0), b0(0.5f, 1, 1), b1(0.5f, 3, 1);
  Vec3 p(7, 7, 7), q(7, 7, 7);
  EXPECT_FALSE(ClosestPointsOfSegments(a0, a1, b0, b1, p, q));
  EXPECT_EQ(p, Vec3(7, 7, 7));
  // ...while the clamped form gives the end point and its projection
  ClosestPointsOfSegmentsClamped(a0, a1, b0, b1, p, q);
  EXPECT_TRUE(VecNear(q, b0, 1e-6f));
  EXPECT_TRUE(VecNear(p, Vec3(0.5f, 0, 0), 1e-6f));
  // parallel lines have no unique closest pair
  EXPECT_FALSE(ClosestPointsOfSegments(a0, a1, Vec3(-1, 1, 0), Vec3(1, 1, 0), p, q));
}

TEST(ClosestPointsTest, ParallelSegmentsMeetInTheMiddleOfTheirOverlap) {
  struct Case {
    Vec3 b0, b1;
    Vec3 expectedOnFirst, expectedOnSecond;
  };
  const Vec3 a0(0, 0, 0), a1(4, 0, 0);
  for (auto [b0, b1, onFirst, onSecond] : {
           Case{{2, 1, 0}, {6, 1, 0}, {3, 0, 0}, {3, 1, 0}},       // overlap [2, 4]
           Case{{6, 1, 0}, {-2, 1, 0}, {2, 0, 0}, {2, 1, 0}},      // reversed, the first inside the second
           Case{{5, 0, 2}, {7, 0, 2}, {4, 0, 0}, {5, 0, 2}},       // wholly beyond: facing ends
           Case{{-3, 2, 0}, {-1, 2, 0}, {0, 0, 0}, {-1, 2, 0}},    // wholly before
           Case{{1, 3, 0}, {1, 3, 0}, {0, 0, 0}, {1, 3, 0}},       // a point: nearer end of the first
           Case{{3.5f, 3, 0}, {3.5f, 3, 0}, {4, 0, 0}, {3.5f, 3, 0}},
       }) {
    Vec3 p, q;
    ClosestPointsOfSegmentsClamped(a0, a1, b0, b1, p, q);
    EXPECT_TRUE(VecNear(p, onFirst, 1e-5f)) << b0 << " " << b1;
    EXPECT_TRUE(VecNear(q, onSecond, 1e-5f)) << b0 << " " << b1;
  }
}

TEST(ClosestPointsTest, ClampedPointsAreTheNearestPairOfRandomSegments) {
  std::mt19937 generator(1234);
  std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
  auto point = [&] { return PointClouds::OnSphere(generator, 1, 1.0f)[0] * coordinate(generator); };
  for (int trial = 0; trial < 150; ++trial) {
    const Vec3 a0 = point(), a1 = point(), b0 = point(), b1 = point();
    Vec3 p, q;
    ClosestPointsOfSegmentsClamped(a0, a1, b0, b1, p, q);
    // both points lie on their segments...
    EXPECT_LT(DistanceToLine(p, a0, a1), 1e-4f);
    EXPECT_LT(DistanceToLine(q, b0, b1), 1e-4f);
    EXPECT_LE(Dot(p - a0, a1 - a0), LengthSquared(a1 - a0) * (1 + 1e-5f) + 1e-6f);
    EXPECT_GE(Dot(p - a0, a1 - a0), -1e-6f);
    // ...and no other pair is nearer (to sampling accuracy)
    const float sampled = SampledSegmentDistance(a0, a1, b0, b1);
    EXPECT_NEAR(Length(p - q), sampled, 2e-3f) << "trial " << trial;

    // the unclamped form, when it succeeds, agrees with the clamped one
    Vec3 p2, q2;
    if (ClosestPointsOfSegments(a0, a1, b0, b1, p2, q2)) {
      EXPECT_TRUE(VecNear(p2, p, 1e-3f)) << "trial " << trial;
      EXPECT_TRUE(VecNear(q2, q, 1e-3f)) << "trial " << trial;
    }
  }
}

TEST(ClosestPointsTest, ShortSegmentsAreNotParallelForBeingShort) {
  // at every scale, two segments crossing at an angle get their true closest points
  std::mt19937 generator(77);
  for (float scale : {0.003f, 0.05f, 1.0f, 20.0f}) {
    for (int trial = 0; trial < 300; ++trial) {
      auto point = [&] { return PointClouds::OnSphere(generator, 1, scale)[0]; };
      const Vec3 a0 = point(), a1 = point(), b0 = point(), b1 = point();
      const float sine = Length(Cross(GetNormalised(a1 - a0), GetNormalised(b1 - b0)));
      if (sine < 0.05f) continue;  // nearly parallel segments meet in the middle of their overlap
      Vec3 p, q;
      ClosestPointsOfSegmentsClamped(a0, a1, b0, b1, p, q);
      EXPECT_NEAR(Length(p - q), SampledSegmentDistance(a0, a1, b0, b1), 2e-3f * scale) << scale << " trial " << trial;
    }
  }
  // a pair of crossing segments 1 cm long: each one's middle
  Vec3 p, q;
  ASSERT_TRUE(ClosestPointsOfSegments(Vec3(-0.005f, 0, 0), Vec3(0.005f, 0, 0), Vec3(0, 0.002f, -0.005f),
                                      Vec3(0, 0.002f, 0.005f), p, q));
  EXPECT_TRUE(VecNear(p, Vec3(0, 0, 0), 1e-6f));
  EXPECT_TRUE(VecNear(q, Vec3(0, 0.002f, 0), 1e-6f));
}

// Four second segments at once answer exactly what the one-at-a-time test answers, lane by
// lane: long and short segments (the parallel test changes scale below unit lengths), segments
// that cross or pass near the first, parallel ones, and second segments of no length.
TEST(ClosestPointsTest, FourSegmentsAtOnceComeWithinReachExactlyWhenOneAtATimeTheyDo) {
  std::mt19937 generator(2029);
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  const auto randomPoint = [&](float scale) {
    return Vec3(coordinate(generator), coordinate(generator), coordinate(generator)) * scale;
  };
  int within = 0;
  int beyond = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const float scale = trial % 3 == 0 ? 0.05f : (trial % 3 == 1 ? 1.0f : 20.0f);
    const Vec3 a0 = randomPoint(scale);
    const Vec3 a1 = trial % 50 == 0 ? a0 : randomPoint(scale);
    Vec3 b0[4];
    Vec3 b1[4];
    Vec3LaneStore starts;
    Vec3LaneStore ends;
    for (int lane = 0; lane < 4; ++lane) {
      b0[lane] = randomPoint(scale);
      b1[lane] = randomPoint(scale);
      if (lane == 1) b1[lane] = b0[lane] + (a1 - a0) * 0.7f;  // parallel to the first
      if (lane == 2 && trial % 7 == 0) b1[lane] = b0[lane];  // of no length
      starts.Set(lane, b0[lane]);
      ends.Set(lane, b1[lane]);
    }
    const float reachSquared = scale * scale * 0.3f;
    const LaneMask found = SegmentsComeWithin(a0, a1, starts.Load(), ends.Load(), reachSquared);
    for (int lane = 0; lane < 4; ++lane) {
      Vec3 p, q;
      const bool expected = ClosestPointsOfSegments(a0, a1, b0[lane], b1[lane], p, q) && LengthSquared(p - q) < reachSquared;
      EXPECT_EQ((found & (LaneMask{1} << lane)) != 0, expected) << "trial " << trial << " lane " << lane;
      (expected ? within : beyond) += 1;
    }
  }
  EXPECT_GT(within, 500);  // both answers are exercised
  EXPECT_GT(beyond, 500);
}

}  // namespace
}  // namespace ZO
