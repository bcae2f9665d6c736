// A moving body that strikes a resting one hands it a share of its push and wakes it: the
// struck body then takes the momentum a collision gives it, as if it had never slept.
#include "SimulationHost.h"

namespace sim {
namespace {

using MovementPropagationTest = SimulationHost;

// A box asleep on a frictionless floor is struck square on by a box of ratio × its mass thrown
// along it. Neither restitutes, so the two leave the impact together at the common speed
// v·m/(m + M), momentum conserved. Slept through, the blow would leave the target where it
// was and stop the thrown box dead against it as against a wall. Both with the pushes that wake
// bodies counted and without.
TEST_F(MovementPropagationTest, AThrownBoxKnocksASleepingOneIntoMotion) {
  constexpr float kThrow = 6.0f;  // m/s
  for (int propagation : {1, 0}) {
    for (float ratio : {1.0f, 0.25f}) {
      SCOPED_TRACE(testing::Message() << "propagation " << propagation << ", thrown mass ratio " << ratio);
      Restart();
      ZoPhysics_SetMovementPropagationEnabled(physics, propagation);
      AddFloor(0.0f, 0.0f, 0.0f);
      ZoDynamicObject* target = AddBox(V(0, 0.5f, 0));
      ZoDynamicObject_SetRestitution(target, 0.0f);
      ZoDynamicObject_SetAllDampingDisabled(target, 1);
      Run(30);
      ZoDynamicObject_SetToResting(target);
      ASSERT_EQ(ZoDynamicObject_IsInMovingList(target), 0);

      // Its near face 0.2 m short of the target's: it crosses the gap in two steps.
      ZoDynamicObject* thrown = AddBox(V(-1.2f, 0.5f, 0));
      ZoDynamicObject_SetRestitution(thrown, 0.0f);
      ZoDynamicObject_SetAllDampingDisabled(thrown, 1);
      const float mass = ZoDynamicObject_GetMass(target);
      ZoDynamicObject_SetMass(thrown, ratio * mass);
      const ZoVec3 velocity = V(kThrow, 0, 0);
      ZoDynamicObject_SetLinearVelocity(thrown, &velocity);

      Run(10);
      EXPECT_EQ(ZoDynamicObject_IsInMovingList(target), 1) << "the struck box did not wake";
      const float targetSpeed = ZoDynamicObject_GetLinearVelocity(target)->x;
      const float thrownSpeed = ZoDynamicObject_GetLinearVelocity(thrown)->x;
      // Single-precision impulses over a few sweeps: a percent of the momentum.
      EXPECT_NEAR(targetSpeed * mass + thrownSpeed * ratio * mass, kThrow * ratio * mass, 0.01f * kThrow * ratio * mass)
          << "momentum was not conserved: the target took no part in the impact";
      const float common = kThrow * ratio / (1.0f + ratio);
      EXPECT_NEAR(targetSpeed, common, 0.05f * common) << "the struck box did not take the blow's momentum";
      EXPECT_NEAR(thrownSpeed, common, 0.05f * common) << "the thrown box bounced off as off a wall";
    }
  }
}

}  // namespace
}  // namespace sim
