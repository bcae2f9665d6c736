// The contacts between quiet bodies are kept from one step to the next instead of being found
// again: each step still starts them afresh, and a body the host moves leaves them behind.
#include "SimulationHost.h"

#include <cmath>
#include <utility>

namespace sim {
namespace {

// What the callbacks saw of the contacts between two bodies in the last update.
struct ContactLog {
  ZoDynamicObject* one = nullptr;
  ZoDynamicObject* other = nullptr;
  int found = 0;        // contacts that passed the pre-process callback: found afresh
  float impulse = 0.0f;  // summed over the contact sets the post-process callback saw
  bool Between(ZoCollision* c) const {
    ZoDynamicObject* a = ZoCollision_GetObjectA(c);
    ZoDynamicObject* b = ZoCollision_GetObjectB(c);
    return (a == one && b == other) || (a == other && b == one);
  }
};
ContactLog* floorLog = nullptr;
ContactLog* middleLog = nullptr;

unsigned char CountFound(ZoCollision* c) {
  for (ContactLog* log : {floorLog, middleLog}) {
    if (log->Between(c)) ++log->found;
  }
  return 1;
}

void SumImpulses(ZoCollision* c) {
  for (ContactLog* log : {floorLog, middleLog}) {
    if (log->Between(c)) log->impulse += ZoCollision_GetImpulse(c);
  }
}

// A column of three boxes on the floor whose two lower boxes fall quiet while the top one never
// sleeps (its rest time multiplier is 0): the column stays awake, and the contacts of the quiet
// boxes, under the bottom box and between the two lower ones, are carried from step to step.
// Without movement propagation, which would put the quiet boxes to rest on their own.
class CarriedContactTest : public SimulationHost {
 protected:
  void SetUp() override {
    SimulationHost::SetUp();
    ZoPhysics_SetMovementPropagationEnabled(physics, 0);
    ground = ZoStaticObject_GetDynamicObject(AddFloor());
    bottom = AddBox(V(0, 0.5f, 0));
    middle = AddBox(V(0, 1.5f, 0));
    top = AddBox(V(0, 2.5f, 0));
    ZoDynamicObject_SetRestTimeMultiplier(top, 0.0f);
    floorContacts = {ground, bottom};
    middleContacts = {bottom, middle};
    floorLog = &floorContacts;
    middleLog = &middleContacts;
    ZoPhysics_SetPreProcessCollisionCallBack(physics, CountFound);
    ZoPhysics_SetPostProcessCollisionCallBack(physics, SumImpulses);
    Run(60);  // settled and quiet
  }
  void TearDown() override {
    floorLog = nullptr;
    middleLog = nullptr;
    SimulationHost::TearDown();
  }
  // One update, with the logs cleared before it.
  void Step() {
    for (ContactLog* log : {&floorContacts, &middleContacts}) {
      log->found = 0;
      log->impulse = 0.0f;
    }
    Run(1);
  }

  ZoDynamicObject* ground = nullptr;
  ZoDynamicObject* bottom = nullptr;
  ZoDynamicObject* middle = nullptr;
  ZoDynamicObject* top = nullptr;
  ContactLog floorContacts;
  ContactLog middleContacts;
};

// In every step the floor holds up the whole column and the bottom box the two above it: the
// impulses of their contacts in a step are about the weight they carry times the step, however
// long the contacts have been carried. (The solver's sweeps spend a little more or less than the
// weight: half to twice it is far inside what a kept impulse, growing by the weight every step,
// leaves after four seconds.)
TEST_F(CarriedContactTest, AQuietColumnKeptAwakeCarriesItsWeightAnewInEveryStep) {
  const float mass = ZoDynamicObject_GetMass(bottom);
  for (int step = 0; step < 240; ++step) {
    Step();
    ASSERT_EQ(ZoDynamicObject_IsInMovingList(bottom), 1) << "the column fell asleep";
    ASSERT_EQ(floorContacts.found + middleContacts.found, 0) << "the contacts were found afresh, not carried";
    for (const auto& [log, boxes] : {std::pair{&floorContacts, 3.0f}, std::pair{&middleContacts, 2.0f}}) {
      const float weightPerStep = boxes * mass * kGravity * kStep;
      EXPECT_GT(log->impulse, 0.5f * weightPerStep) << boxes << " boxes' contacts, step " << step;
      EXPECT_LT(log->impulse, 2.0f * weightPerStep) << boxes << " boxes' contacts, step " << step;
    }
  }
}

// The host lifts the bottom box out of the column, three metres aside and two up. Its contacts
// with the floor and the box above were found where it stood: it keeps none of them and falls
// freely from rest, as the step's integrator has it: after n steps it has dropped
// g·dt²·n(n + 1)/2.
TEST_F(CarriedContactTest, ABoxTheHostLiftsOutOfAQuietColumnKeepsNoContactAndFallsFreely) {
  const ZoVec3 lifted = V(3, 2.5f, 0);
  ZoDynamicObject_SetPosition(bottom, &lifted);
  for (int n = 1; n <= 20; ++n) {
    Step();
    EXPECT_EQ(ZoDynamicObject_InitializeCollisionIterator(bottom), nullptr) << "a contact stayed with it, step " << n;
    const float drop = kGravity * kStep * kStep * static_cast<float>(n * (n + 1)) / 2.0f;
    // single-precision steps of a few metres: a few micrometres each
    EXPECT_NEAR(Height(bottom), lifted.y - drop, 1e-4f) << "step " << n;
  }
}

}  // namespace
}  // namespace sim
