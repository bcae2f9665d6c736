#include "solver/FastSolver.h"

#include "world/CollisionGroup.h"

namespace ZO {

void FastSolver::Solve(CollisionGroup& group, int32_t pass, float dt) {
  static_cast<void>(pass);
  static_cast<void>(dt);
  group.fast = 1;
  // The contact levels are built and swept here once the contact kernels exist.
}

void FastSolver::GroupPostSolve(float dt, bool secondPass, CollisionGroup& group) {
  static_cast<void>(dt);
  static_cast<void>(secondPass);
  static_cast<void>(group);
}

}  // namespace ZO
