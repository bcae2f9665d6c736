// SolverRoutines: the per-contact routines of the solvers, in one table the world holds and
// fills when it is initialised: the contact kernels both solvers share and the slow solver's
// two row routines. The solvers themselves call the kernels directly: they run for every
// contact many times a step, and a call through the table could not be inlined.
#pragma once

namespace ZO {

struct Collision;

struct SolverRoutines {
  void (*applyContactImpulse)(float error, Collision& collision) = nullptr;
  void (*applyRelaxedContactImpulse)(float error, float normalScale, float frictionScale, Collision& collision,
                                     float angularScale) = nullptr;
  bool (*slowFrictionImpulse)(float normalImpulse, Collision& collision) = nullptr;
  void (*applyRigidContactImpulse)(float error, float normalScale, Collision& collision) = nullptr;
  float (*contactVelocityError)(float timeStep, Collision& collision, float biasScale) = nullptr;
};

// Fills the table with the contact kernels and the slow solver's two row routines.
void InstallSolverRoutines(SolverRoutines& routines);

}  // namespace ZO
