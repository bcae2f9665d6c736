// Swept tests: the first touch of a moving point, edge or segment with a fixed sphere,
// cylinder side, circle or edge over one step. Each returns false when there is no touch
// within the step (or the motion is degenerate) and then leaves `hit` alone.
#pragma once

#include "foundation/Float4.h"
#include "foundation/Vec3.h"

namespace ZO {

struct SweptHit {
  float time;   // fraction of the path (or step) at the touch, in [0, 1]
  Vec3 point;   // as each test states
  Vec3 normal;  // unit
};

// A point moving from p0 to p1 entering the ball about `centre`: point is the moving point at
// the touch, normal points from the centre to it. A path that starts inside never enters.
bool SweptPointSphere(const Vec3& p0, const Vec3& p1, const Vec3& centre, float radius, SweptHit& hit);

// A point moving from p0 to p1 entering the side of the cylinder of `radius` about the axis
// q0–q1 (its end caps are not part of it): point is the axis point level with the touch,
// normal the radial direction out to the moving point. Paths parallel to the axis, and
// entries beyond the axis ends, fail.
bool SweptPointCylinder(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float radius, SweptHit& hit);

// A ball of `sphereRadius` whose centre moves from c0 to c1 against the circle of
// `circleRadius` about `circleCentre` in the plane of unit normal `circleNormal`, coming from
// the side the normal points to and from outside the circle's radius: point is the ball's
// centre at the touch, normal points from the nearest circle point to it.
bool SweptSphereCircle(const Vec3& c0, const Vec3& c1, const Vec3& circleCentre, const Vec3& circleNormal,
                       float circleRadius, float sphereRadius, SweptHit& hit);

// Where the line nearest + direction·s meets the torus about a circle: in the circle's frame
// (origin at its centre, z along its normal), with `nearest` the line's point nearest the
// centre (so nearest · direction = 0), the real s at which the line lies tubeRadius from the
// circle of circleRadius. Returns how many (0 to 4); direction must not be zero.
int LineMeetsTorus(const Vec3& nearest, const Vec3& direction, float circleRadius, float tubeRadius, float roots[4]);

// An edge moving linearly from a0–b0 to a1–b1 crossing the fixed edge q0–q1: point is the
// point of the moving edge, in its start pose, that meets the fixed edge; the normal is
// across both edges and points against the motion (from the fixed edge towards the side the
// moving edge comes from).
bool SweptEdgeEdge(const Vec3& a0, const Vec3& b0, const Vec3& a1, const Vec3& b1, const Vec3& q0, const Vec3& q1,
                   SweptHit& hit);

// A moving edge worked out once for sweeping it against many fixed edges: the same test, to
// the bit, as SweptEdgeEdge with its a0, b0, a1 and b1.
struct SweptEdge {
  SweptEdge() = default;
  SweptEdge(const Vec3& a0In, const Vec3& b0, const Vec3& a1In, const Vec3& b1)
      : a0(a0In), a1(a1In), offsetChange(a1In - a0In), startEdge(b0 - a0In), endEdge(b1 - a1In),
        edgeChange(endEdge - startEdge) {}

  Vec3 a0;
  Vec3 a1;
  Vec3 offsetChange;  // a1 - a0
  Vec3 startEdge;     // b0 - a0
  Vec3 endEdge;       // b1 - a1
  Vec3 edgeChange;    // (b1 - a1) - (b0 - a0)
};
bool SweptEdgeEdge(const SweptEdge& moving, const Vec3& q0, const Vec3& q1, SweptHit& hit);

// Four moving edges side by side, each as its SweptEdge holds it.
struct SweptEdgeLanes {
  Vec3LaneStore a0;
  Vec3LaneStore offsetChange;
  Vec3LaneStore startEdge;
  Vec3LaneStore edgeChange;

  void Set(int lane, const SweptEdge& edge) {
    a0.Set(lane, edge.a0);
    offsetChange.Set(lane, edge.offsetChange);
    startEdge.Set(lane, edge.startEdge);
    edgeChange.Set(lane, edge.edgeChange);
  }
};
// The lanes whose SweptEdgeEdge against the fixed edge q0–q1 may hit. The test's first stage,
// the time at which the two edges are coplanar, is worked out for the four edges at once to
// the bits the test itself gets; a lane left out has no such time within the step, so its
// test surely fails, and only the lanes kept need the test itself.
LaneMask SweptEdgeEdgeMayHit(const SweptEdgeLanes& moving, const Vec3& q0, const Vec3& q1);

// A capsule axis of `radius` moving from a0–b0 to a1–b1 against the fixed segment q0–q1:
// the moving edge is offset by the radius towards the fixed one and swept as an edge, so
// point lies on the capsule's surface in its start pose and the normal points from the
// fixed segment towards the moving one.
bool SweptSegmentSegment(const Vec3& a0, const Vec3& b0, const Vec3& a1, const Vec3& b1, const Vec3& q0,
                         const Vec3& q1, float radius, SweptHit& hit);

// The lanes whose SweptSegmentSegment of the one moving segment against four fixed segments
// (q0[lane]–q1[lane]) may hit: the offset of the moving edge and the coplanarity stage of its
// sweep are worked out lane by lane to the test's own bits, and a lane left out surely fails.
// Lanes whose fixed segment is parallel to the moving one are always kept.
LaneMask SweptSegmentSegmentMayHit(const Vec3& a0, const Vec3& b0, const Vec3& a1, const Vec3& b1,
                                   const Vec3Lanes& q0, const Vec3Lanes& q1, float radius);

}  // namespace ZO
