// Segment tests shared by the curved primitives' line tests, and the rule by which a
// primitive takes a hit into a line-test record.
#pragma once

#include "foundation/Float4.h"
#include "foundation/Vec3.h"

namespace ZO {

class CollisionObject;
struct Collision;

// Where the segment from `start` to `end` enters the ball (centre, radius): the hit point
// and the outward normal there. A segment that starts inside, misses, or is too short to
// have a direction has no hit.
bool IntersectSegmentWithSphere(const Vec3& start, const Vec3& end, const Vec3& centre, float radius, Vec3& hit,
                                Vec3& normal);
// The same, also giving the entry's fraction along the segment (0 at start, 1 at end).
bool IntersectSegmentWithSphere(const Vec3& start, const Vec3& end, const Vec3& centre, float radius,
                                float& fraction, Vec3& hit, Vec3& normal);

// Where the segment enters the side of the cylinder of `radius` about the axis from
// `axisStart` to `axisEnd`: only between the two axis ends, with the radial outward
// normal. A segment (nearly) parallel to the axis has no side hit.
bool IntersectSegmentWithCylinderSide(const Vec3& start, const Vec3& end, const Vec3& axisStart, const Vec3& axisEnd,
                                      float radius, Vec3& hit, Vec3& normal);
// The same, also giving the entry's fraction along the segment and the axis point level
// with the entry.
bool IntersectSegmentWithCylinderSide(const Vec3& start, const Vec3& end, const Vec3& axisStart, const Vec3& axisEnd,
                                      float radius, float& fraction, Vec3& hit, Vec3& axisPoint, Vec3& normal);
// The lanes in which the same test, of four segments against four cylinders, finds an entry:
// its steps for all four at once, each lane to the bits the test itself gets.
LaneMask SegmentsEnterCylinderSides(const Vec3Lanes& start, const Vec3Lanes& end, const Vec3Lanes& axisStart,
                                    const Vec3Lanes& axisEnd, Float4 radius);

// Where the segment crosses the plane of the disk (centre, radius) from the side `outward`
// points to, to the other (both ends strictly off the plane), inside the disk: the
// crossing's fraction along the segment and the point. `outward` need not be unit.
bool IntersectSegmentWithDisk(const Vec3& start, const Vec3& end, const Vec3& centre, const Vec3& outward,
                              float radius, float& fraction, Vec3& hit);

// Takes a hit of a line test into the record if it lies strictly nearer along the line
// than the record's intersecting depth: the record is initialised afresh (no bodies), with
// time = distance / length, depth = distance, and `shape` as collision object A.
bool AcceptNearerLineHit(const Vec3& start, const Vec3& direction, float length, const Vec3& hit,
                         const Vec3& normal, CollisionObject* shape, Collision& record);

}  // namespace ZO
