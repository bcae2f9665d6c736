// Physics: the rules that bring bodies to rest: stopping a body, the push accumulator that
// lets moving bodies wake resting ones, the smoothed step, the lone-body rest test and the
// headroom rule that puts bodies to rest when the collision store runs full.
#include "bodies/DynamicObject.h"
#include "contacts/CollisionGroup.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace ZO {

namespace {

// A body must stay still this long (seconds, scaled by its rest-time multiplier) to rest.
constexpr float kRestTime = 0.6f;
// 1 / 9.81²: the still thresholds are set for Earth gravity and scale with |gravity|.
constexpr float kInverseEarthGravitySquared = 0.010391110554337502f;
// Lone-body still thresholds, as fractions of the gravity-scaled reference.
constexpr float kLoneStillSpeedSquared = 0.005f;
constexpr float kLoneStillTurnRateSquared = 0.002f;
constexpr float kLoneStillStepSquared = 0.001f;
// Push a body's motion carries: (speed + turn rate) × mass × this.
constexpr float kPushPerMomentum = 50.0f;
// Rate (per second) of the smoothed step's low-pass filter.
constexpr float kSmoothedStepRate = 3.0f;
// Group members: still and quiet thresholds as fractions of the size- and gravity-scaled
// reference; a member held by three or more supporting contacts counts as still sooner.
constexpr float kGroupStillSpeedSquared = 0.005f;
constexpr float kGroupStillTurnRateSquared = 0.002f;
constexpr float kGroupStillStepSquared = 5e-6f;
constexpr float kGroupQuietSpeedSquared = 0.001f;
constexpr float kGroupQuietTurnRateSquared = 0.0004f;
constexpr float kGroupQuietStepSquared = 1.25e-6f;
// The group reference is this many steps' worth of the lone-body one.
constexpr float kSettledReferenceSteps = 60.0f;
constexpr int32_t kFirmSupportCount = 3;
constexpr float kFirmSupportThresholdScale = 3.0f;
constexpr float kFirmSupportRestRate = 5.0f;
// A quiet member whose push is below this fraction of its mass is put to rest at once.
constexpr float kQuietPushPerMass = 0.5f;
// The collision store keeps this many records free for the contacts of the bodies that
// still move.
constexpr int32_t kCollisionStoreHeadroom = 64;
// Share of a body's push that a body it touches receives.
constexpr float kPushTransferShare = 0.05f;
// A body woken by a push barely above its mass starts this far (as a fraction of the rest
// time) towards resting again, so that a faint nudge does not keep it awake for long.
constexpr float kWokenRestHeadStart = 0.75f;

}  // namespace

void Physics::StopBody(DynamicObject* body, bool resetLineCollisions) {
  if (resetLineCollisions) body->SyncLineCollisions();
  body->linearVelocity = Vec3();
  body->angularVelocity = Vec3();
  body->SetNextFrame(body->frame);
  body->CalculateWorldAABB();
}

void Physics::PutAtRestInStep(DynamicObject* body, bool resetLineCollisions) {
  StopBody(body, resetLineCollisions);
  body->push = 0.0f;
  LeaveMovingList(body);
}

void Physics::UpdatePush(DynamicObject* body, float decay) {
  const float target =
      (Length(body->linearVelocity) + Length(body->angularVelocity)) * body->mass * kPushPerMomentum;
  if (body->push < target) {
    body->push = target;
  } else {
    body->push += (target - body->push) * decay;
  }
}

void Physics::TransferPush(DynamicObject* first, DynamicObject* second) {
  if ((flags & Gathering) == 0) return;
  SharePush(first, second, true);
}

void Physics::SharePush(DynamicObject* first, DynamicObject* second, bool wake) {
  const float firstPush = first->push;
  const float secondPush = second->push;
  for (auto [receiver, giverPush] : {std::pair{second, firstPush}, std::pair{first, secondPush}}) {
    if (receiver->IsInfiniteMass() || receiver->IsMovementDisabled()) continue;
    receiver->push = std::max(receiver->push, kPushTransferShare * giverPush);
    if (!wake) continue;
    if (receiver->movingNode != nullptr || receiver->HasFlag(kBodyOnWorkList)) continue;
    if (receiver->lastUpdate == static_cast<int32_t>(updateCount)) continue;  // handled in this update
    receiver->workListLink = wokenList;
    wokenList = receiver;
    receiver->SetFlag(kBodyOnWorkList, true);
    receiver->lastUpdate = static_cast<int32_t>(updateCount);
  }
}

bool Physics::WakePushedBody(DynamicObject* body, float dt) {
  if (body->movingNode != nullptr) return true;
  if (!IsMovementPropagationEnabled()) {
    AddToMovingList(body, false);
    return body->movingNode != nullptr;
  }
  // Waking fills the store with the woken body's contacts: a store half full keeps the
  // resting bodies resting.
  const bool storeHasRoom =
      static_cast<int64_t>(StoredCollisionCount()) * 200 < static_cast<int64_t>(context->maxNumCollisions) * 100;
  if (!(body->push > body->mass) || !storeHasRoom) return false;
  AddToMovingList(body, false);
  if (body->movingNode == nullptr) {
    body->push = 0.0f;
    return false;
  }
  const float headStart = kWokenRestHeadStart - (body->push - body->mass) * body->inverseMass;
  if (headStart > 0.0f) body->restTimer = headStart * kRestTime;
  // The bodies that were already moving advanced in the pre-step; this one catches up.
  if (!body->IsUpdateDisabled()) body->Update(dt);
  return true;
}

Physics::RestStep Physics::RestStepFor(float dt) const {
  // Every body of an update has the same step, so the exponentials are worked out once.
  RestStep rest;
  rest.dt = dt;
  rest.smoothing = 1.0f - std::exp(-kSmoothedStepRate * dt);
  rest.settledReference =
      kSettledReferenceSteps * dt * gravityMagnitude * gravityMagnitude * kInverseEarthGravitySquared;
  rest.damping = std::exp(-kSmoothedStepRate * dt);
  return rest;
}

namespace {

// Low-pass filter of the body's linear displacement per step, so that a body jittering in
// place counts as still even when its velocity never settles.
void UpdateSmoothedStep(DynamicObject& body, float dt, float smoothing) {
  body.smoothedStep += (body.linearVelocity * dt - body.smoothedStep) * smoothing;
}

}  // namespace

void Physics::DetectLoneBodyRest(DynamicObject* body, const RestStep& rest) const {
  const float dt = rest.dt;
  UpdateSmoothedStep(*body, dt, rest.smoothing);
  const float multiplier = body->restTimeMultiplier;
  const float reference = multiplier * multiplier * gravityMagnitude * kInverseEarthGravitySquared;
  const bool slow = LengthSquared(body->linearVelocity) < kLoneStillSpeedSquared * reference &&
                    LengthSquared(body->angularVelocity) < kLoneStillTurnRateSquared * multiplier * multiplier;
  const bool stepsSmall = LengthSquared(body->smoothedStep) < kLoneStillStepSquared * dt * dt * reference;
  if (slow || stepsSmall) {
    body->restTimer += multiplier * dt;
  } else {
    body->restTimer = 0.0f;
  }
  body->SetFlag(kBodyRestCandidate, false);
  // It leaves the moving list at the next gathering pass or pre-step.
  if (body->restTimer > kRestTime) body->SetFlag(kBodyResting, true);
}

bool Physics::SettleGroupMember(DynamicObject* body, const RestStep& rest) {
  const float dt = rest.dt;
  UpdateSmoothedStep(*body, dt, rest.smoothing);
  const float multiplier = body->restTimeMultiplier;
  const bool firmlySupported = body->supportCount >= kFirmSupportCount;
  const float scale = multiplier * multiplier * (firmlySupported ? kFirmSupportThresholdScale : 1.0f);
  const float reference = scale * body->contactRadius * body->contactRadius * rest.settledReference;
  const float speedSquared = LengthSquared(body->linearVelocity);
  const float turnRateSquared = LengthSquared(body->angularVelocity);
  const float stepSquared = LengthSquared(body->smoothedStep);

  const bool still = (speedSquared < kGroupStillSpeedSquared * reference &&
                      turnRateSquared < kGroupStillTurnRateSquared * scale) ||
                     stepSquared < kGroupStillStepSquared * reference;
  if (still) {
    body->restTimer += multiplier * dt * (firmlySupported ? kFirmSupportRestRate : 1.0f);
  } else {
    body->restTimer = 0.0f;
  }
  body->SetFlag(kBodyRestCandidate, false);
  if (body->restTimer <= kRestTime) return false;

  const bool quiet = (speedSquared < kGroupQuietSpeedSquared * reference &&
                      turnRateSquared < kGroupQuietTurnRateSquared * scale) ||
                     stepSquared < kGroupQuietStepSquared * reference;
  if (quiet) {
    body->linearVelocity = Vec3();
    body->angularVelocity = Vec3();
    body->SetFlag(kBodyRestCandidate, true);
    if (IsMovementPropagationEnabled() && body->push < kQuietPushPerMass * body->mass) body->SetToResting();
  } else if (!body->IsAllDampingDisabled()) {
    body->linearVelocity *= rest.damping;
    body->angularVelocity *= rest.damping;
  }
  return true;
}

void Physics::DetectGroupRest(CollisionGroup& group, const RestStep& rest) {
  const bool allCandidates = collisionStore->CountSupports(group, gravity);
  bool allSettled = true;
  for (CollisionGroupMember* member = group.members; member != nullptr; member = member->link.next) {
    allSettled = SettleGroupMember(member->body, rest) && allSettled;
  }
  // A group leaves the moving list together, or not at all: one member resting alone would
  // drop the support the others lean on.
  if (!allSettled || !allCandidates) return;
  for (CollisionGroupMember* member = group.members; member != nullptr; member = member->link.next) {
    member->body->SetFlag(kBodyResting, true);
  }
}

int32_t Physics::StoredCollisionCount() const {
  return collisionStore != nullptr ? collisionStore->GetNumCollisions() : 0;
}

void Physics::MakeCollisionStoreHeadroom() {
  if (!IsMovementPropagationEnabled()) return;
  const int32_t fullEnough = context->maxNumCollisions - kCollisionStoreHeadroom;
  for (int32_t round = 0; round < context->maxNumMovingObjects && StoredCollisionCount() > fullEnough; ++round) {
    // Among the touching bodies not yet leaving, a quiet one the solvers pushed hardest;
    // failing that, the one that moves least.
    DynamicObject* chosen = nullptr;
    for (const MovingListNode* node = movingList.head; node != nullptr; node = node->link.next) {
      DynamicObject* body = node->body;
      if (!body->HasFlag(kBodyRestCandidate) || body->HasFlag(kBodyResting) || !CollisionManager::HasCollisions(*body)) continue;
      if (chosen == nullptr || body->accumulatedImpulse > chosen->accumulatedImpulse) chosen = body;
    }
    if (chosen == nullptr) {
      float smallestStep = 0.0f;
      for (const MovingListNode* node = movingList.head; node != nullptr; node = node->link.next) {
        DynamicObject* body = node->body;
        if (body->HasFlag(kBodyResting) || !CollisionManager::HasCollisions(*body)) continue;
        const float step = LengthSquared(body->smoothedStep);
        if (chosen == nullptr || step < smallestStep) {
          chosen = body;
          smallestStep = step;
        }
      }
    }
    if (chosen == nullptr) return;
    chosen->SetFlag(kBodyRestCandidate | kBodyResting, true);
    collisionStore->FreeQuietPairCollisions(*chosen);
  }
}

}  // namespace ZO
