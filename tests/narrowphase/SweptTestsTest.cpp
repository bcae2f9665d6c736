// Swept tests against closed-form touch times, and their rejections.
#include "narrowphase/SweptTests.h"

#include "shapes/SegmentIntersections.h"

#include "support/MathPrinters.h"
#include "support/PointClouds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <random>
#include <vector>

namespace ZO {
namespace {

// Distance of a point from the circle of radius R about k in the plane of unit normal m.
float DistanceToCircle(const Vec3& x, const Vec3& k, const Vec3& m, float R) {
  const Vec3 v = x - k;
  const float height = Dot(v, m);
  const float radial = Length(v - m * height);
  return std::sqrt((radial - R) * (radial - R) + height * height);
}

TEST(SweptTestsTest, PointIntoSphereTouchesWhereTheRadiusIsReached) {
  struct Case {
    Vec3 p0, p1;
    float time;
    Vec3 point;
  };
  for (auto [p0, p1, time, point] : {
           Case{{-5, 0, 0}, {5, 0, 0}, 0.4f, {-1, 0, 0}},
           Case{{-5, 0.6f, 0}, {5, 0.6f, 0}, 0.42f, {-0.8f, 0.6f, 0}},
           Case{{0, 0, 3}, {0, 0, -1}, 0.5f, {0, 0, 1}},
           Case{{-5, 1, 0}, {5, 1, 0}, 0.5f, {0, 1, 0}},  // grazing: the closest point touches
       }) {
    SweptHit hit;
    ASSERT_TRUE(SweptPointSphere(p0, p1, Vec3(), 1.0f, hit)) << p0;
    EXPECT_NEAR(hit.time, time, 1e-5f) << p0;
    EXPECT_TRUE(VecNear(hit.point, point, 1e-5f));
    EXPECT_TRUE(VecNear(hit.normal, GetNormalised(point), 1e-5f));
  }
}

TEST(SweptTestsTest, PointIntoSphereRejections) {
  struct Case {
    Vec3 p0, p1;
    const char* why;
  };
  for (auto [p0, p1, why] : {
           Case{{0, 0, 0}, {5, 0, 0}, "starts inside"},
           Case{{-5, 0, 0}, {-2, 0, 0}, "stops short"},
           Case{{-5, 1.01f, 0}, {5, 1.01f, 0}, "passes by"},
           Case{{3, 0, 0}, {3, 0, 0}, "does not move"},
           Case{{2, 0, 0}, {5, 0, 0}, "moves away"},
       }) {
    SweptHit hit{7.0f, Vec3(7, 7, 7), Vec3()};
    EXPECT_FALSE(SweptPointSphere(p0, p1, Vec3(), 1.0f, hit)) << why;
    EXPECT_EQ(hit.time, 7.0f) << why;
  }
}

TEST(SweptTestsTest, PointIntoCylinderSideTouchesAtTheRadius) {
  const Vec3 q0(0, -1, 0), q1(0, 1, 0);
  SweptHit hit;
  ASSERT_TRUE(SweptPointCylinder(Vec3(-3, 0.2f, 0), Vec3(3, 0.2f, 0), q0, q1, 0.5f, hit));
  EXPECT_NEAR(hit.time, 2.5f / 6.0f, 1e-5f);
  EXPECT_TRUE(VecNear(hit.point, Vec3(0, 0.2f, 0), 1e-5f));  // the axis point level with the touch
  EXPECT_TRUE(VecNear(hit.normal, Vec3(-1, 0, 0), 1e-5f));

  // An oblique path: the touch lies at the radius, and just before it the path is outside.
  const Vec3 p0(2, -0.5f, 1.5f), p1(-1, 0.7f, -0.5f);
  ASSERT_TRUE(SweptPointCylinder(p0, p1, q0, q1, 0.5f, hit));
  const Vec3 touch = p0 + (p1 - p0) * hit.time;
  EXPECT_NEAR(Length(Vec3(touch.x, 0, touch.z)), 0.5f, 1e-4f);
  EXPECT_NEAR(hit.point.y, touch.y, 1e-4f);
  const Vec3 before = p0 + (p1 - p0) * (hit.time - 0.01f);
  EXPECT_GT(Length(Vec3(before.x, 0, before.z)), 0.5f);
  EXPECT_NEAR(Length(hit.normal), 1.0f, 1e-5f);
}

TEST(SweptTestsTest, PointIntoCylinderSideRejections) {
  const Vec3 q0(0, -1, 0), q1(0, 1, 0);
  struct Case {
    Vec3 p0, p1;
    const char* why;
  };
  for (auto [p0, p1, why] : {
           Case{{0.2f, 3, 0}, {0.2f, -3, 0}, "parallel to the axis"},
           Case{{-3, 1.5f, 0}, {3, 1.5f, 0}, "above the end of the axis"},
           Case{{0.1f, 0, 0}, {3, 0, 0}, "starts inside"},
           Case{{-3, 0, 0.6f}, {3, 0, 0.6f}, "passes by"},
       }) {
    SweptHit hit;
    EXPECT_FALSE(SweptPointCylinder(p0, p1, q0, q1, 0.5f, hit)) << why;
  }
}

TEST(SweptTestsTest, SphereFallingOnARimTouchesItAtTheSphereRadius) {
  // centre falling straight down 0.3 outside a unit circle: touches when 0.3² + y² = 0.5²
  const Vec3 k(0, 0, 0), m(0, 1, 0);
  SweptHit hit;
  ASSERT_TRUE(SweptSphereCircle(Vec3(1.3f, 2, 0), Vec3(1.3f, -2, 0), k, m, 1.0f, 0.5f, hit));
  EXPECT_NEAR(hit.time, 0.4f, 1e-4f);
  EXPECT_TRUE(VecNear(hit.point, Vec3(1.3f, 0.4f, 0), 1e-4f));
  EXPECT_TRUE(VecNear(hit.normal, Vec3(0.6f, 0.8f, 0), 1e-4f));

  // inside the circle's radius the rim is not what the sphere meets first
  EXPECT_FALSE(SweptSphereCircle(Vec3(0.8f, 2, 0), Vec3(0.8f, -2, 0), k, m, 1.0f, 0.5f, hit));
  // a path that stays clear of the rim
  EXPECT_FALSE(SweptSphereCircle(Vec3(1.6f, 2, 0), Vec3(1.6f, -2, 0), k, m, 1.0f, 0.5f, hit));
}

TEST(SweptTestsTest, SphereAgainstATiltedRimTouchesAtItsFirstContact) {
  std::mt19937 generator(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  int hits = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const Vec3 m = PointClouds::OnSphere(generator, 1, 1.0f)[0];
    const Vec3 k(unit(generator), unit(generator), unit(generator));
    const float R = 1.0f + 0.5f * unit(generator), r = 0.4f + 0.2f * unit(generator);
    // start above the circle's plane, outside its radius, and come down across the rim
    const Mat33 basis = BasisFromNormal(m);
    const Vec3 radial = basis.row[0] * std::cos(unit(generator) * 3.0f) + basis.row[1] * std::sin(unit(generator) * 3.0f);
    const Vec3 c0 = k + GetNormalised(radial) * (R + 0.6f * unit(generator)) + m * 2.0f;
    const Vec3 c1 = k + GetNormalised(radial) * (R + 0.6f * unit(generator)) - m * 1.0f;
    SweptHit hit;
    if (!SweptSphereCircle(c0, c1, k, m, R, r, hit)) continue;
    ++hits;
    const Vec3 centre = c0 + (c1 - c0) * hit.time;
    EXPECT_TRUE(VecNear(hit.point, centre, 2e-4f)) << "trial " << trial;
    EXPECT_NEAR(DistanceToCircle(centre, k, m, R), r, 2e-4f) << "trial " << trial;
    EXPECT_NEAR(Length(hit.normal), 1.0f, 1e-5f);
    // the normal points from the circle to the centre
    EXPECT_NEAR(DistanceToCircle(centre - hit.normal * r, k, m, R), 0.0f, 5e-4f) << "trial " << trial;
    // and it is the first touch: earlier along the path the sphere was clear of the rim
    for (float t = 0.0f; t < hit.time - 0.002f; t += 0.01f) {
      EXPECT_GT(DistanceToCircle(c0 + (c1 - c0) * t, k, m, R), r - 1e-4f) << "trial " << trial << " t " << t;
    }
  }
  EXPECT_GT(hits, 40);
}

TEST(SweptTestsTest, EdgeFallingAcrossAnEdgeMeetsItHalfWay) {
  // an edge along x falls from y = 1 to y = −1 across a fixed edge along z through the origin
  const Vec3 a0(-1, 1, 0), b0(1, 1, 0), a1(-1, -1, 0), b1(1, -1, 0);
  const Vec3 q0(0, 0, -1), q1(0, 0, 1);
  SweptHit hit;
  ASSERT_TRUE(SweptEdgeEdge(a0, b0, a1, b1, q0, q1, hit));
  EXPECT_NEAR(hit.time, 0.5f, 1e-5f);
  EXPECT_TRUE(VecNear(hit.point, Vec3(0, 1, 0), 1e-5f));  // the meeting point of the edge in its start pose
  EXPECT_TRUE(VecNear(hit.normal, Vec3(0, 1, 0), 1e-5f));  // against the fall

  // turning while it falls: the far end comes down first, the crossing is where both meet
  const Vec3 a1Turned(-1, -0.2f, 0), b1Turned(1, -1.8f, 0);
  ASSERT_TRUE(SweptEdgeEdge(a0, b0, a1Turned, b1Turned, q0, q1, hit));
  const Vec3 middleAtTouch = (a0 + (a1Turned - a0) * hit.time + b0 + (b1Turned - b0) * hit.time) * 0.5f;
  EXPECT_NEAR(middleAtTouch.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.time, 0.5f, 1e-4f);  // the middle falls at the same rate

  // Tipping as it comes: its near end dips onto the fixed edge while its far end rises. The
  // normal is against the motion of the point that touches, so it still points up, the way the
  // edge came from, however the rest of the edge moves.
  const Vec3 near0(-0.2f, 0.1f, 0), far0(1.8f, 0.1f, 0), near1(-0.2f, -0.1f, 0), far1(1.8f, 0.7f, 0);
  ASSERT_TRUE(SweptEdgeEdge(near0, far0, near1, far1, q0, q1, hit));
  EXPECT_NEAR(hit.time, 0.1f / 0.12f, 1e-4f);  // the point over the fixed edge sinks 0.12 in the step
  EXPECT_TRUE(VecNear(hit.point, Vec3(0, 0.1f, 0), 1e-5f));
  EXPECT_TRUE(VecNear(hit.normal, Vec3(0, 1, 0), 1e-5f)) << hit.normal;

  struct Case {
    Vec3 q0, q1;
    const char* why;
  };
  for (auto [fixed0, fixed1, why] : {
           Case{{2, 0, -1}, {2, 0, 1}, "beyond the moving edge's end"},
           Case{{0, 0, 1}, {0, 0, 3}, "beyond the fixed edge's end"},
           Case{{-1, 0, 0}, {1, 0, 0}, "parallel edges"},
           Case{{0, -2, -1}, {0, -2, 1}, "below where the edge stops"},
       }) {
    EXPECT_FALSE(SweptEdgeEdge(a0, b0, a1, b1, fixed0, fixed1, hit)) << why;
  }
}

TEST(SweptTestsTest, CapsuleAxisFallingOnASegmentTouchesAtItsRadius) {
  const Vec3 a0(-1, 2, 0), b0(1, 2, 0), a1(-1, -2, 0), b1(1, -2, 0);
  SweptHit hit;
  ASSERT_TRUE(SweptSegmentSegment(a0, b0, a1, b1, Vec3(0, 0, -1), Vec3(0, 0, 1), 0.5f, hit));
  EXPECT_NEAR(hit.time, 1.5f / 4.0f, 1e-5f);
  EXPECT_TRUE(VecNear(hit.point, Vec3(0, 1.5f, 0), 1e-5f));  // on the capsule's surface, start pose
  EXPECT_TRUE(VecNear(hit.normal, Vec3(0, 1, 0), 1e-5f));    // from the fixed segment to the moving one

  // moving away never touches
  EXPECT_FALSE(SweptSegmentSegment(a1, b1, a0 + Vec3(0, 4, 0), b0 + Vec3(0, 4, 0), Vec3(0, -3, -1),
                                   Vec3(0, -3, 1), 0.5f, hit));
}

// The four-lane first stage may leave out only edges whose test fails: for every moving edge
// that hits a fixed edge its lane must be kept, whichever lane it sits in. The random edges fall
// across fixed edges near them, so most cross and many hit; the table adds the degenerate
// motions where the coplanarity quadratic loses its square or its slope.
TEST(SweptTestsTest, FourEdgesAtOnceKeepEveryEdgeThatHits) {
  std::mt19937 generator(2027);
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  const auto randomPoint = [&] { return Vec3(coordinate(generator), coordinate(generator), coordinate(generator)); };
  struct Motion {
    Vec3 a0, b0, a1, b1;
  };
  std::vector<Motion> motions;
  for (int i = 0; i < 4000; ++i) {
    const Vec3 a0 = randomPoint() + Vec3(0, 1, 0);
    const Vec3 b0 = randomPoint() + Vec3(0, 1, 0);
    const Vec3 fall = Vec3(0, -2, 0) + randomPoint() * 0.5f;
    const Vec3 turn = randomPoint() * 0.3f;
    motions.push_back({a0, b0, a0 + fall + turn, b0 + fall - turn});
  }
  // sliding without turning (no square term), and edges parallel to the fixed one all along
  motions.push_back({{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}});
  motions.push_back({{-1, 1, 0.2f}, {1, 1, 0.2f}, {-0.5f, -1, 0.2f}, {1.5f, -1, 0.2f}});
  motions.push_back({{0, 1, -1}, {0, 1, 1}, {0, -1, -1}, {0, -1, 1}});
  motions.push_back({{-1, 1, 0}, {1, 1, 0}, {-1, 1, 0}, {1, 1, 0}});  // still

  int hits = 0;
  int missesLeftOut = 0;
  for (int fixed = 0; fixed < 40; ++fixed) {
    const Vec3 q0 = fixed < 2 ? Vec3(0, 0, -1) : randomPoint() * 0.5f + Vec3(0, 0, -1);
    const Vec3 q1 = fixed < 2 ? Vec3(0, 0, 1) : randomPoint() * 0.5f + Vec3(0, 0, 1);
    for (size_t first = 0; first < motions.size(); first += 4) {
      SweptEdgeLanes lanes;
      SweptEdge edges[4];
      for (int lane = 0; lane < 4; ++lane) {
        const Motion& m = motions[std::min(first + lane, motions.size() - 1)];
        edges[lane] = SweptEdge(m.a0, m.b0, m.a1, m.b1);
        lanes.Set(lane, edges[lane]);
      }
      const LaneMask kept = SweptEdgeEdgeMayHit(lanes, q0, q1);
      for (int lane = 0; lane < 4; ++lane) {
        SweptHit hit;
        const bool hitsThere = SweptEdgeEdge(edges[lane], q0, q1, hit);
        const bool isKept = (kept & (LaneMask{1} << lane)) != 0;
        hits += hitsThere ? 1 : 0;
        missesLeftOut += !isKept ? 1 : 0;
        EXPECT_TRUE(!hitsThere || isKept) << "an edge that hits was left out: motion " << first + lane << ", fixed edge "
                                      << fixed;
      }
    }
  }
  EXPECT_GT(hits, 1000);          // the cases do exercise hits...
  EXPECT_GT(missesLeftOut, 1000);  // ...and the stage does leave edges out

  // an edge that stops short of the fixed one is never coplanar with it within the step
  SweptEdgeLanes lanes;
  for (int lane = 0; lane < 4; ++lane) lanes.Set(lane, SweptEdge({-1, 2, 0}, {1, 2, 0}, {-1, 1, 0}, {1, 1, 0}));
  EXPECT_EQ(SweptEdgeEdgeMayHit(lanes, Vec3(0, 0, -1), Vec3(0, 0, 1)), 0u);
}

// The same for a capsule's axis swept against four fixed segments at once: every segment it
// touches keeps its lane. The axes fall past segments near them, turning as they go; the table
// adds axes parallel to the segments (whose lanes are always kept) and still axes.
TEST(SweptTestsTest, FourSegmentsAtOnceKeepEverySegmentACapsuleAxisTouches) {
  std::mt19937 generator(2028);
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  const auto randomPoint = [&] { return Vec3(coordinate(generator), coordinate(generator), coordinate(generator)); };
  struct Segment {
    Vec3 q0, q1;
  };
  std::vector<Segment> fixed;
  for (int i = 0; i < 400; ++i) fixed.push_back({randomPoint() * 0.5f + Vec3(0, 0, -1), randomPoint() * 0.5f + Vec3(0, 0, 1)});
  fixed.push_back({{-1, 0, 0}, {1, 0, 0}});    // parallel to the first axis below
  fixed.push_back({{-1, -2, 0}, {1, -2, 0}});  // parallel and out of reach

  int touches = 0;
  int leftOut = 0;
  for (int motion = 0; motion < 120; ++motion) {
    Vec3 a0 = randomPoint() + Vec3(0, 1, 0);
    Vec3 b0 = randomPoint() + Vec3(0, 1, 0);
    Vec3 a1 = a0 + Vec3(0, -2, 0) + randomPoint() * 0.4f;
    Vec3 b1 = b0 + Vec3(0, -2, 0) + randomPoint() * 0.4f;
    if (motion == 0) a0 = Vec3(-1, 1, 0), b0 = Vec3(1, 1, 0), a1 = Vec3(-1, -1, 0), b1 = Vec3(1, -1, 0);
    if (motion == 1) a1 = a0, b1 = b0;  // still
    const float radius = 0.05f + 0.3f * (1.0f + coordinate(generator));
    for (size_t first = 0; first < fixed.size(); first += 4) {
      Vec3LaneStore starts;
      Vec3LaneStore ends;
      for (int lane = 0; lane < 4; ++lane) {
        const Segment& q = fixed[std::min(first + lane, fixed.size() - 1)];
        starts.Set(lane, q.q0);
        ends.Set(lane, q.q1);
      }
      const LaneMask kept = SweptSegmentSegmentMayHit(a0, b0, a1, b1, starts.Load(), ends.Load(), radius);
      for (int lane = 0; lane < 4; ++lane) {
        const Segment& q = fixed[std::min(first + lane, fixed.size() - 1)];
        SweptHit hit;
        const bool touchesThere = SweptSegmentSegment(a0, b0, a1, b1, q.q0, q.q1, radius, hit);
        const bool isKept = (kept & (LaneMask{1} << lane)) != 0;
        touches += touchesThere ? 1 : 0;
        leftOut += !isKept ? 1 : 0;
        EXPECT_TRUE(!touchesThere || isKept) << "a touching segment was left out: motion " << motion << ", segment "
                                             << first + lane;
      }
    }
  }
  EXPECT_GT(touches, 1000);  // the cases do exercise touches...
  EXPECT_GT(leftOut, 1000);  // ...and the stage does leave segments out
}

// Four points' paths against four cylinders at once answer exactly what the point-into-cylinder
// test answers one at a time, lane by lane: paths crossing the side, passing beyond the axis
// ends, starting inside, running along the axis, and axes of no length.
TEST(SweptTestsTest, FourPathsIntoCylindersAtOnceEnterExactlyWhenOneAtATimeTheyDo) {
  std::mt19937 generator(2030);
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  const auto randomPoint = [&] { return Vec3(coordinate(generator), coordinate(generator), coordinate(generator)); };
  int entries = 0;
  int misses = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    Vec3 p0[4], p1[4], q0[4], q1[4];
    float radius[4];
    Vec3LaneStore starts, ends, axisStarts, axisEnds;
    for (int lane = 0; lane < 4; ++lane) {
      q0[lane] = randomPoint();
      q1[lane] = randomPoint();
      p0[lane] = randomPoint() * 2.0f;
      p1[lane] = randomPoint() * 2.0f;
      radius[lane] = 0.05f + 0.5f * (1.0f + coordinate(generator));
      if (lane == 1 && trial % 5 == 0) p1[lane] = p0[lane] + (q1[lane] - q0[lane]);  // along the axis
      if (lane == 2 && trial % 11 == 0) q1[lane] = q0[lane];                         // an axis of no length
      starts.Set(lane, p0[lane]);
      ends.Set(lane, p1[lane]);
      axisStarts.Set(lane, q0[lane]);
      axisEnds.Set(lane, q1[lane]);
    }
    const LaneMask found = SegmentsEnterCylinderSides(starts.Load(), ends.Load(), axisStarts.Load(), axisEnds.Load(),
                                                      Float4::Load(radius));
    for (int lane = 0; lane < 4; ++lane) {
      SweptHit hit;
      const bool expected = SweptPointCylinder(p0[lane], p1[lane], q0[lane], q1[lane], radius[lane], hit);
      EXPECT_EQ((found & (LaneMask{1} << lane)) != 0, expected) << "trial " << trial << " lane " << lane;
      (expected ? entries : misses) += 1;
    }
  }
  EXPECT_GT(entries, 500);  // both answers are exercised
  EXPECT_GT(misses, 500);
}

}  // namespace
}  // namespace ZO
