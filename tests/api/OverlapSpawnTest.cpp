// Bodies spawned overlapping, as games do on respawns, explosions and level loads: they push
// apart at a bounded speed and stay inside the walled box they were spawned in.
#include "SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {
namespace {

using OverlapSpawnTest = SimulationHost;

TEST_F(OverlapSpawnTest, AStackOfOverlappingBoxesFallingFreelyFallsAtTheRateOfGravity) {
  // Nothing outside acts on the stack but gravity: whatever its boxes do to each other, their
  // mean velocity after t seconds is -g t. Tolerance: a thousandth of it.
  for (float overlap : {0.02f, 0.05f, 0.2f}) {
    SCOPED_TRACE("overlap " + std::to_string(overlap));
    Restart();
    std::vector<ZoDynamicObject*> boxes;
    for (int i = 0; i < 5; ++i) {
      boxes.push_back(AddBox(V(0.1f * static_cast<float>(i), 50.0f + static_cast<float>(i) * (1.0f - overlap), 0)));
    }
    Run(60);
    float meanSpeed = 0.0f;
    for (ZoDynamicObject* box : boxes) meanSpeed += SpeedY(box) / static_cast<float>(boxes.size());
    EXPECT_NEAR(meanSpeed, -kGravity * 60 * kStep, 1e-3f * kGravity * 60 * kStep);
  }
}

}  // namespace
}  // namespace sim
