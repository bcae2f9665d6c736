// The pair routines in which a capsule is objectA. Each tests the start pose first and, when
// the pair moves and the start pose gave nothing, sweeps to the end pose.
#pragma once

#include "narrowphase/PairContext.h"

namespace ZO {

int CollideCapsuleCapsule(const Frame& frame0, const Frame& frame1, PairContext& context);
// The capsule's axis clipped against the cylinder grown by the capsule's radius: contacts
// where it enters and leaves, and where an end of it lies inside.
int CollideCapsuleCylinder(const Frame& frame0, const Frame& frame1, PairContext& context);
// The hull face that best separates the capsule's end points: both end balls and the segment
// against it; every contact is reported at once.
int CollideCapsuleConvex(const Frame& frame0, const Frame& frame1, PairContext& context);
// objectB is a line list: each segment entering the capsule at its start pose gives a line
// contact. A callback result of 0 stops the remaining segments.
int CollideCapsuleLineList(const Frame& frame0, const Frame& frame1, PairContext& context);

}  // namespace ZO
