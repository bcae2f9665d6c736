/*
 * Starts a joint as a broken ball and socket without bodies, inactive until a set-up form clears
 * its flags, and keeps its handle registered from construction to destruction. Flag changes that
 * affect rows or pairing pass through SetFlagMarkingPairs, which marks the pairs of whichever
 * bodies are present.
 */
#include "joints/PhysicsJoint.h"

#include "bodies/DynamicObject.h"
#include "foundation/HandleRegistry.h"

namespace ZO {

namespace {

// lastUpdate of a joint whose rows were never built.
constexpr int32_t kNeverBuilt = -1;

}  // namespace

PhysicsJoint::PhysicsJoint()
    : posOnA(),
      posOnB(),
      dirOnA(),
      dirOnB(),
      orientationA(Mat33::Identity()),
      orientationB(Mat33::Identity()),
      type(kJointBallAndSocket),
      jointFlags(kJointBroken),  // inactive until set up
      objectA(nullptr),
      objectB(nullptr),
      maxAngle(0.0f),
      breakForce(0.0f),
      lastUpdate(kNeverBuilt),
      userData(0),
      next(nullptr) {
  ZO_REGISTER_HANDLE(this, kPhysicsJoint);
}

PhysicsJoint::~PhysicsJoint() { ZO_UNREGISTER_HANDLE(this); }

void PhysicsJoint::MarkPairsChanged() {
  if (objectA != nullptr) objectA->MarkPairsChanged();
  if (objectB != nullptr) objectB->MarkPairsChanged();
}

void PhysicsJoint::SetFlagMarkingPairs(uint16_t bit, bool on) {
  // The pairs are marked even when the bit already had this value.
  SetFlag(bit, on);
  MarkPairsChanged();
}

}  // namespace ZO
