/*
 * Defines process-wide state that is ready before any dynamic initialiser runs.
 */
#include "world/WorldProcessState.h"

namespace ZO {

constinit WorldProcessState worldProcessState;

}  // namespace ZO
