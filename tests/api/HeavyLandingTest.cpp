// A heavy body landing on a light one that rests on the ground: the light body must pass the
// blow on to the ground rather than be driven into it.
#include "SimulationHost.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

using HeavyLandingTest = SimulationHost;

// A box 100 or 200 times as heavy as a box resting on the floor falls onto it from a metre up.
// The solver works one contact at a time, so the blow reaches the floor's contacts through the
// light box's few iterations later; unless each level is pushed off the ones below with those
// held still, the heavy box drives the light one into the floor and its weight keeps it there.
// The floor may give no more than the resting allowance plus a centimetre under such a landing,
// and the light box ends no deeper.
TEST_F(HeavyLandingTest, AHeavyBoxLandingOnALightOneDoesNotDriveItIntoTheFloor) {
  const float allowance = RestingAllowance(std::sqrt(3.0f) * 0.5f);  // a unit box's half-diagonal
  for (float ratio : {100.0f, 200.0f}) {
    SCOPED_TRACE(testing::Message() << "mass ratio " << ratio);
    Restart();
    AddFloor();
    ZoDynamicObject* light = AddBox(V(0, 0.5f, 0));
    Run(120);  // at rest on the floor
    ZoDynamicObject* heavy = AddBox(V(0, 2.5f, 0));
    ZoDynamicObject_SetMass(heavy, ratio * ZoDynamicObject_GetMass(light));
    float lowest = Height(light);
    for (int step = 0; step < 300; ++step) {
      Run(1);
      lowest = std::min(lowest, Height(light));
    }
    EXPECT_GT(lowest, 0.5f - allowance - 0.01f) << "the landing drove the light box into the floor";
    EXPECT_GT(Height(light), 0.5f - allowance - 0.01f) << "the light box stayed driven in";
    EXPECT_GT(Height(heavy), Height(light) + 1.0f - 2.0f * allowance) << "the heavy box sank into the light one";
  }
}

}  // namespace
}  // namespace sim
