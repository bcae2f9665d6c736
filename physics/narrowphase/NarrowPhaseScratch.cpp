/*
 * Defines the one process-wide scratch record that its header declares.
 */
#include "narrowphase/NarrowPhaseScratch.h"

namespace ZO {

NarrowPhaseScratch narrowPhaseScratch;

}  // namespace ZO
