#include "solver/SlowSolver.h"

#include "contacts/CollisionGroup.h"
#include "foundation/Memory.h"

namespace ZO {

SlowSolver* SlowSolver::Create(int32_t maxNumCollisions, int32_t maxNumObjects) {
  SlowSolver* solver = CreateAligned<SlowSolver>();
  if (solver == nullptr) return nullptr;
  solver->maxNumCollisions = maxNumCollisions;
  solver->maxNumObjects = maxNumObjects;
  return solver;
}

void SlowSolver::Destroy(SlowSolver* solver) { DestroyAligned(solver); }

bool SlowSolver::Solve(CollisionGroup& group, int32_t pass, float dt) {
  static_cast<void>(pass);
  static_cast<void>(dt);
  // A group at both limits still fits; one more of either does not.
  if (group.IsFast() || group.numCollisions > maxNumCollisions || group.numMembers > maxNumObjects) return false;
  // The system is built and solved here once the slow solver's stages exist; until then
  // every group goes to the fast solver.
  return false;
}

}  // namespace ZO
