/*
 * Points the table's entries at the contact kernels and the slow solver's row routines.
 */
#include "solver/SolverRoutines.h"

#include "solver/ContactKernels.h"
#include "solver/SlowContactKernels.h"

namespace ZO {

void InstallSolverRoutines(SolverRoutines& routines) {
  // Clears every entry to null first, so nothing from an earlier fill survives.
  routines = SolverRoutines();
  routines.applyContactImpulse = ApplyContactImpulse;
  routines.applyRelaxedContactImpulse = ApplyRelaxedContactImpulse;
  routines.slowFrictionImpulse = SlowFrictionImpulse;
  routines.applyRigidContactImpulse = ApplyRigidContactImpulse;
  routines.contactVelocityError = ContactVelocityError;
}

}  // namespace ZO
