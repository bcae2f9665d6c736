// SolverRoutines: the per-contact routines every solver pass calls through. The world holds
// one table, filled when it is initialised; the fast and the slow solver both reach the
// contact kernels through it.
#pragma once

namespace ZO {

struct Collision;

struct SolverRoutines {
  void (*applyContactImpulse)(float error, Collision& collision) = nullptr;
  void (*applyRelaxedContactImpulse)(float error, float normalScale, float frictionScale, Collision& collision) = nullptr;
  bool (*slowFrictionImpulse)(float normalImpulse, Collision& collision) = nullptr;
  void (*applyRigidContactImpulse)(float error, float normalScale, Collision& collision) = nullptr;
  float (*contactVelocityError)(float timeStep, Collision& collision) = nullptr;
};

// Fills the table with the solvers' contact kernels. Until the kernels exist every slot stays
// empty, and no group reaches a solver.
void InstallSolverRoutines(SolverRoutines& routines);

}  // namespace ZO
