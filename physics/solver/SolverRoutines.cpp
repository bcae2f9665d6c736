/*
 * Points a routine table's slots at the contact kernels.
 */
#include "solver/SolverRoutines.h"

#include "solver/ContactKernels.h"

namespace ZO {

void InstallSolverRoutines(SolverRoutines& routines) {
  // Resets every slot first, so those not set below end up null.
  routines = SolverRoutines();
  routines.applyContactImpulse = ApplyContactImpulse;
  routines.applyRelaxedContactImpulse = ApplyRelaxedContactImpulse;
  routines.contactVelocityError = ContactVelocityError;
}

}  // namespace ZO
