// SolverRoutines: the per-contact routines of the solvers, in one table the world holds and
// fills when it is initialised, for the slow solver to reach the contact kernels it shares
// with the fast one. The fast solver's sweeps call the kernels directly: they run for every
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

// Fills the table with the contact kernels; the slow solver's two row routines stay empty
// until it exists.
void InstallSolverRoutines(SolverRoutines& routines);

}  // namespace ZO
