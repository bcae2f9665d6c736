#include "solver/SolverRoutines.h"

namespace ZO {

void InstallSolverRoutines(SolverRoutines& routines) { routines = SolverRoutines(); }

}  // namespace ZO
