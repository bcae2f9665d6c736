// The engine behind the exported functions, for code of our own that drives it directly (the
// tests render the null output through it). Not exported.
#pragma once

#include "engine/SoundEngine.h"

namespace ZO {

// The running engine; null while none runs.
SoundEngine* GetRunningSoundEngine();

}  // namespace ZO
