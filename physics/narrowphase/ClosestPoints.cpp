#include "narrowphase/ClosestPoints.h"

#include <algorithm>
#include <cmath>

namespace ZO {

namespace {

// Below this the two closest-approach heights (or axis projections) of a segment are taken
// as equal: the lines are parallel, or the segment has no length.
constexpr float kParallelSpan = 0.0001f;
// A segment shorter than kParallelSpan has no direction.
constexpr float kNoDirectionSquared = kParallelSpan * kParallelSpan;

float Clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

// Fraction along a–b of the foot of p: projections of p − a and p − b on the direction.
// Not a number for a segment of no length.
float FootFraction(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 direction = b - a;
  const float fromA = Dot(p - a, direction);
  const float fromB = Dot(p - b, direction);
  return fromA / (fromA - fromB);
}

// The two segments as directions, and the heights of the first one's ends above the plane
// through the second line and the common perpendicular of the two lines: the first line's
// closest point is where those heights pass zero.
struct SegmentPair {
  Vec3 first;
  Vec3 second;
  float startHeight;
  float endHeight;

  SegmentPair(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1) : first(a1 - a0), second(b1 - b0) {
    const Vec3 planeNormal = Cross(Cross(first, second), second);
    startHeight = Dot(a0 - b0, planeNormal);
    endHeight = Dot(a1 - b0, planeNormal);
  }
  // The heights differ by |first × second|²: the lines are parallel when that is small next to
  // the segments' own lengths (short segments are not parallel just for being short), and at
  // most kParallelSpan, so that long segments keep their closest points. A segment too short
  // to have a direction is taken as parallel, and so as a point.
  bool Parallel() const {
    const float firstSquared = LengthSquared(first);
    const float secondSquared = LengthSquared(second);
    if (firstSquared < kNoDirectionSquared || secondSquared < kNoDirectionSquared) return true;
    return std::fabs(endHeight - startHeight) < kParallelSpan * std::min(1.0f, firstSquared * secondSquared);
  }
  float FirstFraction() const { return startHeight / (startHeight - endHeight); }
};

// Fraction along the second segment of the foot of p, or `degenerate` for a second segment
// too short to have a direction.
float SecondFraction(const Vec3& p, const Vec3& b0, const Vec3& b1, const Vec3& second, float degenerate) {
  const float fromStart = Dot(b0 - p, second);
  const float fromEnd = Dot(b1 - p, second);
  if (std::fabs(fromEnd - fromStart) < kNoDirectionSquared) return degenerate;  // its squared length
  return fromStart / (fromStart - fromEnd);
}

}  // namespace

Vec3 ClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const float fraction = FootFraction(p, a, b);
  if (fraction >= 1.0f) return b;
  if (!(fraction >= 0.0f)) return a;
  return a + (b - a) * fraction;
}

bool ProjectPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b, Vec3& projection) {
  const float fraction = FootFraction(p, a, b);
  if (!(fraction >= 0.0f && fraction <= 1.0f)) return false;
  projection = a + (b - a) * fraction;
  return true;
}

LaneMask SegmentsComeWithin(const Vec3& a0, const Vec3& a1, const Vec3Lanes& b0, const Vec3Lanes& b1,
                            float reachSquared) {
  // SegmentPair
  const Vec3 firstScalar = a1 - a0;
  const Vec3Lanes first = Vec3Lanes::Broadcast(firstScalar);
  const Vec3Lanes second = b1 - b0;
  const Vec3Lanes planeNormal = Cross(Cross(first, second), second);
  const Float4 startHeight = Dot(Vec3Lanes::Broadcast(a0) - b0, planeNormal);
  const Float4 endHeight = Dot(Vec3Lanes::Broadcast(a1) - b0, planeNormal);
  // Parallel(), its smaller of 1 and the product of the squared lengths taken lane by lane
  const float firstSquared = LengthSquared(firstScalar);
  if (firstSquared < kNoDirectionSquared) return 0;
  const Float4 secondSquared = Dot(second, second);
  const Float4 lengthsSquared = Float4::Broadcast(firstSquared) * secondSquared;
  const LaneMask shortPair = lengthsSquared < Float4::Broadcast(1.0f);
  const Float4 heightChange = Abs(endHeight - startHeight);
  const LaneMask parallel = (secondSquared < Float4::Broadcast(kNoDirectionSquared)) |
                            (shortPair & (heightChange < Float4::Broadcast(kParallelSpan) * lengthsSquared)) |
                            (~shortPair & (heightChange < Float4::Broadcast(kParallelSpan)));
  const Float4 zero = Float4::Broadcast(0.0f);
  const Float4 one = Float4::Broadcast(1.0f);
  const Float4 u = startHeight / (startHeight - endHeight);
  const Vec3Lanes p = Vec3Lanes::Broadcast(a0) + first * u;
  // SecondFraction
  const Float4 fromStart = Dot(b0 - p, second);
  const Float4 fromEnd = Dot(b1 - p, second);
  const LaneMask noDirection = Abs(fromEnd - fromStart) < Float4::Broadcast(kNoDirectionSquared);
  const Float4 w = fromStart / (fromStart - fromEnd);
  const Vec3Lanes gap = p - (b0 + second * w);
  const LaneMask within = (Dot(gap, gap) < Float4::Broadcast(reachSquared));
  return ~parallel & (u >= zero) & (u <= one) & ~noDirection & (w >= zero) & (w <= one) & within & kAllLanes;
}

bool ClosestPointsOfSegments(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1, Vec3& onFirst,
                             Vec3& onSecond) {
  const SegmentPair pair(a0, a1, b0, b1);
  if (pair.Parallel()) return false;
  const float u = pair.FirstFraction();
  if (!(u >= 0.0f && u <= 1.0f)) return false;
  const Vec3 p = a0 + pair.first * u;
  const float w = SecondFraction(p, b0, b1, pair.second, -1.0f);
  if (!(w >= 0.0f && w <= 1.0f)) return false;
  onFirst = p;
  onSecond = b0 + pair.second * w;
  return true;
}

void ClosestPointsOfSegmentsClamped(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1, Vec3& onFirst,
                                    Vec3& onSecond) {
  const SegmentPair pair(a0, a1, b0, b1);
  const Vec3& first = pair.first;
  const Vec3& second = pair.second;
  if (!pair.Parallel()) {
    const Vec3 p = a0 + first * Clamp01(pair.FirstFraction());
    const float w = SecondFraction(p, b0, b1, second, 0.0f);
    const float clampedW = Clamp01(w);
    onSecond = b0 + second * clampedW;
    if (clampedW == w) {
      onFirst = p;
      return;
    }
    // The second segment's end is nearest: the first segment's point follows it.
    onFirst = a0 + first * Clamp01(SecondFraction(onSecond, a0, a1, first, 0.0f));
    return;
  }

  const float secondLength = Length(second);
  if (secondLength < kParallelSpan) {
    onSecond = (b0 + b1) * 0.5f;
    onFirst = LengthSquared(a1 - onSecond) < LengthSquared(a0 - onSecond) ? a1 : a0;
    return;
  }
  // Parallel: compare the two segments as intervals along the second one's direction.
  const Vec3 direction = second / secondLength;
  const float startAlong = Dot(a0 - b0, direction);
  const float endAlong = Dot(a1 - b0, direction);
  const float firstLow = std::min(startAlong, endAlong);
  const float firstHigh = std::max(startAlong, endAlong);
  // Where along the second segment the points are taken.
  float along;
  if (firstHigh < 0.0f) {
    along = firstHigh;  // the first segment lies wholly before b0
    onSecond = b0;
  } else if (firstLow > secondLength) {
    along = firstLow;  // wholly beyond b1
    onSecond = b1;
  } else {
    along = (std::max(firstLow, 0.0f) + std::min(firstHigh, secondLength)) * 0.5f;
    onSecond = b0 + direction * along;
  }
  // The first segment's point at that position along the direction (its start when it has
  // no length of its own).
  const float span = endAlong - startAlong;
  const float u = std::fabs(span) < kParallelSpan ? 0.0f : (along - startAlong) / span;
  onFirst = a0 + first * Clamp01(u);
}

}  // namespace ZO
