// The pair routines in which a sphere is objectA. Each tests the start pose for overlap and,
// when nothing is found there and the pair is moving, sweeps the sphere's centre over the
// step and reports the first touch with its time.
#pragma once

#include "narrowphase/PairContext.h"

namespace ZO {

class CollisionObjectCylinder;

int CollideSphereSphere(const Frame& frame0, const Frame& frame1, PairContext& context);
int CollideSphereCapsule(const Frame& frame0, const Frame& frame1, PairContext& context);
int CollideSphereCylinder(const Frame& frame0, const Frame& frame1, PairContext& context);
// Several contacts can come from one call: the chosen face's edges and corners each give
// their own.
int CollideSphereConvex(const Frame& frame0, const Frame& frame1, PairContext& context);
// objectB is a line list: each segment that enters the sphere at its start pose gives a line
// contact. A callback result of 0 stops the remaining segments.
int CollideSphereLineList(const Frame& frame0, const Frame& frame1, PairContext& context);

// A ball of `radius` whose centre runs from c0 to c1 (read only when moving) against the
// cylinder, all in the cylinder's space: the start pose and, when nothing is found there and
// the pair moves, the sweep. Returns the last callback result (or 0).
int BallAgainstCylinder(const Vec3& c0, const Vec3& c1, float radius, const CollisionObjectCylinder& cylinder,
                        const PairContext& context);
// Only the sweep: the first of the end disks, the side and the rims that the ball touches.
// True when it reported a touch (result: the callback's).
bool SweepBallAgainstCylinder(const Vec3& c0, const Vec3& c1, float radius, const CollisionObjectCylinder& cylinder,
                              const PairContext& context, int& result);

}  // namespace ZO
