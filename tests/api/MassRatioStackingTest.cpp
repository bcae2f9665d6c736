// Columns whose boxes grow heavier towards the top: the hardest stacks for a solver that
// pushes one contact at a time, since each light box must carry all the weight above it.
#include "SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sim {
namespace {

using MassRatioStackingTest = SimulationHost;

// Every box is ratio times as heavy as the one below it. Standing means each contact sinks no
// deeper than the resting allowance: the top box ends no lower than its start less one
// allowance per contact, and the column neither rises nor leans. Contacts solved in the wrong
// order (the top ones first) let the light boxes give way under the heavy ones long before
// the column is still enough to sleep.
TEST_F(MassRatioStackingTest, ColumnsOfBoxesEachHeavierThanTheOneBelowStandForTenSeconds) {
  constexpr int kBoxes = 5;
  const float boundingRadius = std::sqrt(3.0f) * 0.5f;  // the half-diagonal of a unit box
  for (float ratio : {2.0f, 4.0f}) {
    SCOPED_TRACE(testing::Message() << "mass ratio " << ratio);
    Restart();
    AddFloor();
    std::vector<ZoDynamicObject*> boxes;
    float mass = 1.0f;
    for (int i = 0; i < kBoxes; ++i) {
      ZoDynamicObject* box = AddBox(V(0, 0.5f + static_cast<float>(i), 0));
      ZoDynamicObject_SetMass(box, mass);
      boxes.push_back(box);
      mass *= ratio;
    }
    ZoDynamicObject* top = boxes.back();
    const float start = Height(top);
    const float sinking = static_cast<float>(kBoxes) * RestingAllowance(boundingRadius);
    float lowest = start;
    float highest = start;
    for (int step = 0; step < 600; ++step) {
      Run(1);
      lowest = std::min(lowest, Height(top));
      highest = std::max(highest, Height(top));
    }
    EXPECT_GT(lowest, start - sinking) << "the column sank or fell";
    EXPECT_LT(highest, start + RestingAllowance(boundingRadius)) << "the column rose";
    for (ZoDynamicObject* box : boxes) {
      EXPECT_NEAR(ZoDynamicObject_GetPosition(box)->x, 0.0f, 0.02f) << "the column leans";
      EXPECT_NEAR(ZoDynamicObject_GetPosition(box)->z, 0.0f, 0.02f) << "the column leans";
    }
  }
}

}  // namespace
}  // namespace sim
