#include "solver/SlowSolver.h"

#include "contacts/CollisionGroup.h"
#include "foundation/Memory.h"
#include "solver/FastSolver.h"

#include <cmath>

namespace ZO {

namespace {

// Friction impulses per contact and pass: one sweep converges poorly when a body rests on
// several contacts, each of which stops only its own sliding.
constexpr int32_t kFrictionSweeps = 4;
// When no joint row misses its target by more than this (m/s) after the second pass, the rows
// are not solved again.
constexpr float kJointRowTolerance = 0.01f;

template <class T>
bool AllocateArray(T*& array, size_t count) {
  array = static_cast<T*>(AllocateAligned(SaturatingArraySize(count > 0 ? count : 1, sizeof(T))));
  return array != nullptr;
}

}  // namespace

SlowSolver* SlowSolver::Create(int32_t maxNumCollisions, int32_t maxNumObjects) {
  SlowSolver* solver = CreateAligned<SlowSolver>();
  if (solver == nullptr) return nullptr;
  // Negative limits take no group, as limits of 0 do.
  solver->maxRows = maxNumCollisions > 0 ? maxNumCollisions : 0;
  solver->maxBodies = maxNumObjects > 0 ? maxNumObjects : 0;
  if (!solver->Allocate()) {
    DestroyAligned(solver);
    return nullptr;
  }
  return solver;
}

void SlowSolver::Destroy(SlowSolver* solver) { DestroyAligned(solver); }

SlowSolver::~SlowSolver() { Free(); }

bool SlowSolver::Allocate() {
  const size_t rowCapacity = static_cast<size_t>(maxRows);
  const size_t vectorSize = static_cast<size_t>(JointForest::kBodySize) * static_cast<size_t>(maxBodies) + rowCapacity;
  const size_t rowStride = static_cast<size_t>(ProductStride(static_cast<int32_t>(vectorSize)));
  bool complete = AllocateArray(bodies, maxBodies) && AllocateArray(table, maxBodies) &&
                  AllocateArray(factors, maxBodies) && AllocateArray(sets, maxRows) && AllocateArray(rows, maxRows) &&
                  AllocateArray(multipliers, maxRows) && AllocateArray(primaryErrors, vectorSize) &&
                  AllocateArray(auxiliaryRows, maxRows) && AllocateArray(earlierImpulses, maxRows) && AllocateArray(savedImpulses, maxBodies) &&
                  AllocateArray(savedRowImpulses, maxRows) && AllocateArray(edges, maxBodies) &&
                  AllocateArray(attachedStart, maxBodies + 1) && AllocateArray(attached, 2 * maxRows) &&
                  AllocateArray(stackBodies, maxBodies) && AllocateArray(stackCursors, maxBodies) &&
                  AllocateArray(scratch, vectorSize) && AllocateArray(solution, vectorSize) &&
                  AllocateArray(forwardRows, SaturatingArraySize(rowStride, rowCapacity)) &&
                  AllocateArray(weightedRows, SaturatingArraySize(rowStride, rowCapacity)) &&
                  AllocateArray(pathNodes, static_cast<size_t>(maxBodies) + rowCapacity);
  complete = complete && forest.Initialise(maxBodies, maxRows) && lcp.Initialise(maxRows);
  return complete;
}

void SlowSolver::Free() {
  FreeAligned(bodies);
  FreeAligned(table);
  FreeAligned(factors);
  FreeAligned(sets);
  FreeAligned(rows);
  FreeAligned(multipliers);
  FreeAligned(primaryErrors);
  FreeAligned(auxiliaryRows);
  FreeAligned(earlierImpulses);
  FreeAligned(savedImpulses);
  FreeAligned(savedRowImpulses);
  FreeAligned(edges);
  FreeAligned(attachedStart);
  FreeAligned(attached);
  FreeAligned(stackBodies);
  FreeAligned(stackCursors);
  FreeAligned(scratch);
  FreeAligned(solution);
  FreeAligned(forwardRows);
  FreeAligned(weightedRows);
  FreeAligned(pathNodes);
  forest.Finalise();
  lcp.Finalise();
}

bool SlowSolver::Takes(const CollisionGroup& group) const {
  return !group.IsFast() && group.numCollisions <= maxRows && group.numMembers <= maxBodies;
}

bool SlowSolver::Solve(CollisionGroup& group, int32_t pass, float dt, FastSolverTables& tables,
                       const FrictionRowStore& store) {
  if (!Takes(group) || !BuildSlowSystem(group)) return false;
  SetSlowRowErrors(dt);
  if (!SolveSlowSystem() || !ApplySlowSolution(group)) return false;
  if (pass == 0) {
    AddRigidFrictionRows(group, dt, store);
    SweepFriction(group, kFrictionSweeps - 1, false);
  } else {
    SweepFriction(group, kFrictionSweeps, true);
    const FastSolver::Levels levels = FastSolver::BuildContactLevels(group, tables);
    SlowSecondPass(tables.bodies, levels.numBodies, tables.contactSets, levels.numContactSets, dt);
    if (group.jointRows != 0 && !SolveAgain(dt, group)) return false;
  }
  if (!TurnsWithinLimit()) {
    GiveBack(pass == 0);
    return false;
  }
  return true;
}

bool SlowSolver::SolveAgain(float dt, CollisionGroup& group) {
  // The friction and the level sweep move the bodies without regard to the joints, a limb's
  // friction against the floor turning it about the joints it hangs from; a second solve of
  // the same rows puts every joint row back to its target. What it cannot make is given back
  // with the first solve's work (the state kept before that).
  if (!(WorstJointRowMiss(dt) > kJointRowTolerance)) return true;
  stateKept = true;
  SetSlowRowErrors(dt);
  if (!SolveDenseProblem()) {
    stateKept = false;
    GiveBack(false);
    return false;
  }
  return ApplySlowSolution(group);  // which gives it all back when its test fails
}

float SlowSolver::WorstJointRowMiss(float dt) const {
  float worst = 0.0f;
  for (int32_t r = 0; r < rowCount; ++r) {
    const Collision& c = *rows[r].collision;
    if ((c.flags & (kCollisionJointRowMask | kCollisionRotationOnly)) == 0) continue;  // not a joint's row
    const float error = SlowRowError(dt, c);
    worst = std::fmax(worst, (c.flags & kCollisionTwoSided) != 0 ? std::fabs(error) : -error);
  }
  return worst;
}

}  // namespace ZO
