// SlowSolver: friction in the first pass. The dense problem has no friction rows of its own;
// once its normal impulses are applied, each contact set gets one Coulomb-limited friction
// impulse from the normal impulse its first row took, and the contacts that hold (their friction
// stays inside the cone) get two-sided rows, stored as extra Collisions, that fix the tangential
// motion of the holding patch in the second pass: two directions at a pair's first holding
// contact, the twist about the line to its second.
#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "contacts/CollisionGroup.h"
#include "contacts/ContactSet.h"
#include "solver/ContactKernels.h"
#include "solver/SlowContactKernels.h"
#include "solver/SlowSolver.h"

namespace ZO {

namespace {

// What a rigid friction row keeps of its contact's flags: which sides take no impulse, and the
// host's choice about the upper body.
constexpr uint32_t kKeptContactFlags = kCollisionSideANoImpulse | kCollisionSideBNoImpulse | kCollisionBodyBNeverUpper;
// Two-sided, and skipped by the fast solver's kernels (which also makes the store drop it at the
// next step).
constexpr uint32_t kFrictionRowFlags = kCollisionTwoSided | kCollisionDisabled;
// Two holding contacts closer than this across the normal give no twist direction.
constexpr float kSmallestTwistLever = 1e-6f;

// A pair's holding contacts: the first two get rows, the third only the mark, the rest nothing.
constexpr int32_t kMarkedHoldingContacts = 3;

}  // namespace

void SlowSolver::AddRigidFrictionRows(CollisionGroup& group, float dt, const FrictionRowStore& store) {
  int32_t setIndex = 0;
  for (ObjectPair* pair = group.pairs; pair != nullptr; pair = pair->link.next) {
    int32_t holding = 0;
    const Collision* previous = nullptr;
    // Added rows go to the head of the pair's list, ahead of this walk.
    for (Collision* c = FirstCollision(*pair); c != nullptr; c = NextContactSet(c), ++setIndex) {
      if ((c->flags & (kCollisionDisabled | kCollisionNoFriction)) != 0) continue;
      const RowSet& set = sets[setIndex];
      if (set.count == 0) continue;
      const DynamicObject* a = c->objectA;
      const DynamicObject* b = set.bodyB >= 0 ? c->objectB : nullptr;
      float applied = 0.0f;
      const bool holds = ApplySlowFriction(StepNormalImpulse(setIndex), *c, applied, false);
      StepFriction(*c) += applied;
      if (!holds) continue;
      if (a->IsRigidFrictionDisabled() || (b != nullptr && b->IsRigidFrictionDisabled())) continue;
      if (holding < kMarkedHoldingContacts) {
        Collision row = *c;
        row.flags = (c->flags & kKeptContactFlags) | kFrictionRowFlags;
        row.next = nullptr;
        row.bias = 0.0f;
        row.time = 0.0f;
        row.intersectingDepth = 0.0f;
        row.ClearEffectiveMass();
        auto add = [&](const Vec3& normal) {
          row.normal = normal;
          if (store.store == nullptr) return;
          Collision* stored = store.store(store.owner, *pair, row);
          if (stored != nullptr) PrepareContact(dt, *stored);
        };
        if (holding == 0) {
          c->flags |= kCollisionUnlimitedFriction;
          const Mat33 basis = BasisFromNormal(c->normal);
          add(basis.row[0]);
          add(basis.row[1]);
        } else if (holding == 1) {
          const Vec3 across = Cross(c->normal, c->position - previous->position);
          const float length = Length(across);
          if (length > kSmallestTwistLever) {
            c->flags |= kCollisionUnlimitedFriction;
            add(across * (1.0f / length));
          }
        } else {
          c->flags |= kCollisionUnlimitedFriction;
        }
      }
      ++holding;
      previous = c;
    }
  }
}

float SlowSolver::StepNormalImpulse(int32_t setIndex) const {
  // The first row's impulse over the step so far (its Collision keeps it as a physical impulse),
  // in the units of the heavier body.
  const RowSet& set = sets[setIndex];
  const DynamicObject* a = bodies[set.bodyA];
  const int32_t heavier = set.bodyB >= 0 && a->mass < bodies[set.bodyB]->mass ? set.bodyB : set.bodyA;
  return rows[set.firstRow].collision->impulse * massScale * factors[heavier];
}

void SlowSolver::SweepFriction(CollisionGroup& group, int32_t sweeps, bool holdingOnly) {
  for (int32_t sweep = 0; sweep < sweeps; ++sweep) {
    int32_t setIndex = 0;
    for (ObjectPair* pair = group.pairs; pair != nullptr; pair = pair->link.next) {
      for (Collision* c = FirstCollision(*pair); c != nullptr; c = NextContactSet(c)) {
        // The rows added in the first pass sit at the head of their pair, outside the numbering.
        if (IsRigidFrictionRow(*c) && (sets[setIndex].first != c)) continue;
        const int32_t index = setIndex++;
        if ((c->flags & (kCollisionDisabled | kCollisionNoFriction)) != 0 || sets[index].count == 0) continue;
        if (holdingOnly && (c->flags & kCollisionUnlimitedFriction) == 0) continue;
        // What is left of the cone once the friction the contact has had in this step is counted.
        const float mu = c->frictionCoefficient;
        const float budget = mu > 0.0f ? StepNormalImpulse(index) - StepFriction(*c) / mu : 0.0f;
        float applied = 0.0f;
        ApplySlowFriction(budget, *c, applied, true);
        StepFriction(*c) += applied;
      }
    }
  }
}

}  // namespace ZO
