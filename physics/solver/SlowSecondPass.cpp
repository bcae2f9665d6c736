// The second pass of a slow-solved group: after the second dense solve, the group is swept level
// by level from the ground up with impulse kernels that push the upper levels off the lower ones.
#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "solver/ContactKernels.h"
#include "solver/SlowContactKernels.h"
#include "solver/SlowSolver.h"

namespace ZO {

namespace {

constexpr int32_t kSweepsPerLevel = 2;
// A joint's point rows are solved in four rounds whose turning response falls from 0.665 to
// 0.17, so that the anchors close mostly by moving the bodies rather than spinning them.
constexpr int32_t kJointRounds = 4;
constexpr float kJointTurnStart = 1.33f;
constexpr float kJointTurnFall = 0.33f;
constexpr float kJointTurnShare = 0.5f;
// A joint's limit rows and a holding contact are each pushed at half strength per visit.
constexpr float kLimitRowScale = 0.5f;
constexpr float kHoldingContactScale = 0.5f;

void SolveEntry(Collision& head, float dt) {
  if ((head.flags & kCollisionSolveFourTimes) != 0) {
    for (int32_t round = 0; round < kJointRounds; ++round) {
      const float turning = (kJointTurnStart - kJointTurnFall * static_cast<float>(round)) * kJointTurnShare;
      for (Collision* c = &head; c != nullptr; c = c->next) {
        ApplyRelaxedContactImpulse(ContactVelocityError(dt, *c), 1.0f, 0.0f, *c, turning);
      }
    }
  } else if ((head.flags & kCollisionSoftContact) != 0) {
    ApplyRelaxedContactImpulse(ContactVelocityError(dt, head), kLimitRowScale, 0.0f, head);
  } else if ((head.flags & kCollisionUnlimitedFriction) != 0) {
    ApplyRigidContactImpulse(ContactVelocityError(dt, head), kHoldingContactScale, head);
  }
}

}  // namespace

void SlowSecondPass(DynamicObject* const* bodies, int32_t bodyCount, Collision* const* contactSets, int32_t entryCount,
                    float dt) {
  int32_t nextBody = 0;
  int32_t levelStart = 0;
  for (int32_t i = 0; i < entryCount; ++i) {
    if (contactSets[i] != nullptr) continue;
    for (int32_t sweep = 0; sweep < kSweepsPerLevel; ++sweep) {
      for (int32_t e = levelStart; e < i; ++e) SolveEntry(*contactSets[e], dt);
    }
    // The level is done: the levels above are pushed off it without moving it.
    for (; nextBody < bodyCount && bodies[nextBody] != nullptr; ++nextBody) bodies[nextBody]->SetFlag(kBodyFrozen, true);
    ++nextBody;
    levelStart = i + 1;
  }
  // Nothing after this pass may find a body still frozen: the fast solver's sweeps of a later
  // pass would give it no impulse.
  for (int32_t i = 0; i < bodyCount; ++i) {
    if (bodies[i] != nullptr) bodies[i]->SetFlag(kBodyFrozen, false);
  }
}

}  // namespace ZO
