// The pair routines in which a line list is objectA.
#pragma once

#include "narrowphase/PairContext.h"

namespace ZO {

// objectB is convex: each segment, at its start pose, gives a line contact where it enters a
// face from outside. A callback result of 0 stops the routine.
int CollideLineListConvex(const Frame& frame0, const Frame& frame1, PairContext& context);

}  // namespace ZO
