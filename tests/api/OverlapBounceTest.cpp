// Bodies that are already overlapping when they meet, as after a host places one inside
// another or a contact found a step late: they must still bounce with their restitution.
#include "SimulationHost.h"

namespace sim {
namespace {

using OverlapBounceTest = SimulationHost;

// Two bodies overlapping by a little more than the depth the solver tolerates before it
// pushes apart (2 % of the body's half-diagonal), approaching each other at kApproach. They
// part at e × kApproach, e the restitution of both sides; only a slow push-out of a few
// centimetres per second is added, the depth barely exceeding what is tolerated. Two equal
// bodies keep their momentum (zero). Two balls in the air, and a ball and the floor.
TEST_F(OverlapBounceTest, OverlappingBodiesApproachingEachOtherPartAtTheirRestitutionTimesTheSpeed) {
  constexpr float kApproach = 4.0f;  // m/s
  constexpr float kOverlap = 0.02f;  // m; tolerated: 0.02 × 0.87
  for (bool onTheFloor : {false, true}) {
    for (float e : {0.0f, 0.5f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << (onTheFloor ? "a ball on the floor" : "two balls") << ", restitution " << e);
      Restart();
      ZoDynamicObject* first = nullptr;   // moves along axis, towards the second
      ZoDynamicObject* second = nullptr;  // null: the floor
      ZoVec3 axis = V(1, 0, 0);
      float approach = kApproach;
      if (onTheFloor) {
        AddFloor(0.0f, e);
        first = AddSphere(V(0, 0.5f - kOverlap, 0), 0.5f, e);
        axis = V(0, -1, 0);
        approach += kGravity * kStep;  // the step's gravity, added before the contact is solved
      } else {
        // High in the air: gravity pulls both alike and does not change how they part.
        const float half = 0.5f - 0.5f * kOverlap;
        first = AddSphere(V(-half, 10, 0), 0.5f, e);
        second = AddSphere(V(half, 10, 0), 0.5f, e);
      }
      const float share = second != nullptr ? 0.5f : 1.0f;  // of the approach each body makes
      auto set = [&](ZoDynamicObject* body, float speed) {
        // Measured is the contact alone: none of the damping the solver gives bodies that take
        // large impulses in stacks.
        ZoDynamicObject_SetAllDampingDisabled(body, 1);
        const ZoVec3 velocity = V(speed * axis.x, speed * axis.y, 0);
        ZoDynamicObject_SetLinearVelocity(body, &velocity);
      };
      set(first, share * kApproach);
      if (second != nullptr) set(second, -share * kApproach);
      Run(1);
      auto along = [&](ZoDynamicObject* body) {
        if (body == nullptr) return 0.0f;
        const ZoVec3& v = *ZoDynamicObject_GetLinearVelocity(body);
        return v.x * axis.x + v.y * axis.y;
      };
      const float parting = along(second) - along(first);
      // The push-out adds a few centimetres per second; the solver's single precision a percent.
      EXPECT_NEAR(parting, e * approach, 0.05f + 0.01f * approach);
      if (second != nullptr) {
        EXPECT_NEAR(along(first) + along(second), 0.0f, 0.01f * kApproach) << "momentum was not kept";
      }
    }
  }
}

}  // namespace
}  // namespace sim
