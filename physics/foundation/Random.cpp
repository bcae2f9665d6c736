#include "foundation/Random.h"

#include "foundation/ProcessState.h"

namespace ZO {

namespace {

// 64 fixed words mixed into the two counters; any fixed table serves, these were drawn once
// from a 64-bit mixing function and frozen so that every build produces the same sequence.
constexpr uint32_t kRandomTable[64] = {
    0x6640D982u, 0xAF66F876u, 0x117BE5E3u, 0x044210E8u, 0x81DFA90Au, 0x79FE4E4Bu, 0x42496054u, 0x48F87D3Fu,
    0xECC21868u, 0xC8BBCEFCu, 0x213F0041u, 0xCF55A71Bu, 0xD266895Eu, 0x47AC20D3u, 0xD8E139FFu, 0x6DD57448u,
    0x9BD14399u, 0x651E737Fu, 0x4FC6B82Bu, 0x07EC7785u, 0xAB58E540u, 0xE127E14Cu, 0xC130FC6Fu, 0xA7C3DABBu,
    0x9F1DC15Eu, 0x14465162u, 0x972844F0u, 0x82554C95u, 0x176EE59Bu, 0xC025520Fu, 0x0FCD9BFDu, 0x0AA07F88u,
    0xA3B4281Fu, 0x891DA9F4u, 0xD767AEFAu, 0xCF63FC81u, 0x503305E0u, 0xAD14C435u, 0x273B7BADu, 0xE903AB05u,
    0x6C462BAAu, 0xB3332E35u, 0x184CFEEFu, 0x1E54B2DBu, 0x406A40E3u, 0x3EEEC8C2u, 0x314CD6D7u, 0x92FC0429u,
    0xDCE335A5u, 0x330A1BBDu, 0x8D866A49u, 0x8F0C068Cu, 0x4E5DBF2Eu, 0x4F78C81Cu, 0x011D0DF1u, 0xEEC40A2Du,
    0xB4D4A88Au, 0x8D399425u, 0x8203DD9Cu, 0x8EAC123Du, 0x286565A1u, 0x0829A31Cu, 0xE11A9A8Au, 0x027CCE25u,
};

// The two counters step by different odd amounts, so the pair of table slots they pick
// drifts through all combinations instead of repeating after 64 draws.
constexpr uint32_t kFastStep = 203693491u;
constexpr uint32_t kSlowStep = 30031u;

}  // namespace

// The counters live in the process state, which starts both at 0 and puts them back there
// whenever a world is created.
uint32_t NextRandom() {
  uint32_t& counterA = processState.simulation.randomCounterA;
  uint32_t& counterB = processState.simulation.randomCounterB;
  const uint32_t result = kRandomTable[counterB % 64u] + kRandomTable[counterA % 64u] + counterB + counterA;
  counterA += kFastStep;
  counterB += kSlowStep;
  return result;
}

void SeedRandom(uint32_t seed) {
  processState.simulation.randomCounterA = seed;
  processState.simulation.randomCounterB = seed;
}

}  // namespace ZO
