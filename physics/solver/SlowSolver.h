// SlowSolver: the exact solver for small groups. It builds the group's contact and joint rows
// into one linear complementarity problem, solves it and applies the impulses. Its capacities
// (rows and bodies) are fixed when it is made, so that solving allocates nothing; a group that
// does not fit, or whose solve fails, goes to the fast solver.
#pragma once

#include <cstdint>

namespace ZO {

class CollisionGroup;

class SlowSolver {
 public:
  // A solver for groups of at most maxNumCollisions Collisions and maxNumObjects bodies; null
  // when the memory cannot be had.
  static SlowSolver* Create(int32_t maxNumCollisions, int32_t maxNumObjects);
  static void Destroy(SlowSolver* solver);

  int32_t GetMaxNumCollisions() const { return maxNumCollisions; }
  int32_t GetMaxNumObjects() const { return maxNumObjects; }

  // Solves the group for this pass; false when the group is marked for the fast solver, does
  // not fit, or its solve failed, so that the fast solver takes it in the same pass.
  bool Solve(CollisionGroup& group, int32_t pass, float dt);

  SlowSolver() = default;
  SlowSolver(const SlowSolver&) = delete;
  SlowSolver& operator=(const SlowSolver&) = delete;

 private:

  int32_t maxNumCollisions = 0;
  int32_t maxNumObjects = 0;
};

}  // namespace ZO
