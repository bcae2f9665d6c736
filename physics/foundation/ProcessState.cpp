#include "foundation/ProcessState.h"

namespace ZO {

// Constant-initialised, so that it is set before any code of any translation unit runs.
constinit ProcessState processState;

void ResetSimulationState() { processState.simulation = SimulationState(); }

}  // namespace ZO
