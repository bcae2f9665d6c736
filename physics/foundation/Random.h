// The engine's one pseudo-random generator, shared process-wide by the fast solver's contact
// ordering, the group ordering and hull building. It is cheap and fully deterministic: the
// same seed replays the same sequence, which keeps hull building reproducible.
#pragma once

#include <cstdint>

namespace ZO {

// The next 32-bit value of the sequence.
uint32_t NextRandom();
// Restarts the sequence; two seeds with the same value give the same values afterwards.
void SeedRandom(uint32_t seed);

}  // namespace ZO
