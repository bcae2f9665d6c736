// FastSolver: the iterative solver that takes every group the slow solver does not. It sweeps
// the group's contact sets level by level from the ground up, propagates shocks upwards in
// the first pass and relaxes by height in the second. It keeps no state between groups: its
// tables live on the stack of the group being solved.
#pragma once

#include <cstdint>

namespace ZO {

class CollisionGroup;

class FastSolver {
 public:
  // Solves the group for this pass and marks it as fast-solved.
  static void Solve(CollisionGroup& group, int32_t pass, float dt);
  // After either solver: moves the group's bodies on to their corrected next frames (and, on
  // the second pass, damps fast-solved groups).
  static void GroupPostSolve(float dt, bool secondPass, CollisionGroup& group);
};

}  // namespace ZO
