// Closest points between points and segments and between two segments. Pure functions in
// single precision; the ones that can fail return false and then leave their outputs alone.
#pragma once

#include "foundation/Float4.h"
#include "foundation/Vec3.h"

namespace ZO {

// The point of the segment a–b nearest p. A segment of no length gives a.
Vec3 ClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b);

// The foot of p on the line through a and b, only if it falls between a and b.
bool ProjectPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b, Vec3& projection);

// The closest points of the lines through the two segments, onFirst on a0–a1 and onSecond
// on b0–b1, only if both lie within their segments. (Nearly) parallel or degenerate
// segments fail.
bool ClosestPointsOfSegments(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1, Vec3& onFirst,
                             Vec3& onSecond);

// The lanes in which ClosestPointsOfSegments(a0, a1, b0[lane], b1[lane]) succeeds with its two
// points less than the root of reachSquared apart: the function's steps for four second
// segments at once, each lane to the bits the function itself gets.
LaneMask SegmentsComeWithin(const Vec3& a0, const Vec3& a1, const Vec3Lanes& b0, const Vec3Lanes& b1,
                            float reachSquared);

// The closest points of the two segments themselves, always found. Parallel segments that
// overlap along their direction give the points at the middle of the overlap.
void ClosestPointsOfSegmentsClamped(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1, Vec3& onFirst,
                                    Vec3& onSecond);

}  // namespace ZO
