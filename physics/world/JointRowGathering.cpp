#include "world/JointRowGathering.h"

#include "bodies/DynamicObject.h"
#include "contacts/ContactSet.h"
#include "foundation/ProcessState.h"
#include "joints/JointRows.h"
#include "joints/PhysicsJoint.h"
#include "world/CollisionGathering.h"
#include "world/Physics.h"

#include <algorithm>

namespace ZO {

namespace {

bool Owns(const DynamicObject& body, const PhysicsJoint* joint) {
  for (const PhysicsJoint* owned = body.joints.head; owned != nullptr; owned = owned->next) {
    if (owned == joint) return true;
  }
  return false;
}

// The host's callback removed a joint while a row of it was on its way into the store, so the
// row went in after the joint had disowned its rows. The rows of the pair whose joint neither
// body owns any more are disowned now: disabled, and naming no joint.
void DisownRowsOfRemovedJoints(ObjectPair& pair) {
  for (Collision* set = FirstCollision(pair); set != nullptr; set = NextContactSet(set)) {
    for (Collision* row = set; row != nullptr; row = row->next) {
      const PhysicsJoint* joint = row->GetJoint();
      if (joint == nullptr || Owns(*pair.bodyA, joint) || Owns(*pair.bodyB, joint)) continue;
      row->joint = nullptr;
      row->flags |= kCollisionDisabled;
    }
  }
}

// Builds and stores the joint's rows. False when the host's callback removed a joint meanwhile,
// so that the walk over the joint lists, which may have lost its place, starts again.
bool GatherRowsOfJoint(Physics& world, PhysicsJoint& joint) {
  joint.lastUpdate = static_cast<int32_t>(world.updateCount);
  if (joint.IsBroken()) return true;
  DynamicObject& a = *joint.objectA;
  DynamicObject* b = joint.objectB != nullptr ? joint.objectB : world.worldObject;
  // Both bodies must be in this world (a body in none has no pairs to hold rows), and a joint
  // of a body to itself ties nothing.
  if (b == nullptr || b == &a || !world.IsRegisteredHere(&a)) return true;
  if (joint.objectB != nullptr && !world.IsRegisteredHere(b)) return true;
  ObjectPair* pair = a.FindPair(*b, true);
  if (pair == nullptr) return true;  // the pair pool is empty: no rows in this update
  processState.simulation.pairReferenceRadius = std::min(a.boundingRadius, b->boundingRadius);
  JointRowSet rows;
  BuildJointRows(joint, *b, rows);
  const uint32_t removals = processState.counters.jointRemovals;
  for (int32_t i = 0; i < rows.numSets; ++i) {
    CollisionGathering::ReceiveJointRows(world, *pair, a, *b, *rows.sets[i]);
    if (processState.counters.jointRemovals != removals) {
      DisownRowsOfRemovedJoints(*pair);
      return false;
    }
  }
  return true;
}

}  // namespace

void JointRowGathering::GatherRowsOf(Physics& world, DynamicObject& body) {
  const int32_t update = static_cast<int32_t>(world.updateCount);
  // Joints already handled this update carry the update's stamp, so a walk started again after
  // a removal passes them by.
  for (bool complete = false; !complete;) {
    complete = true;
    // A joint that reports a removal may itself be gone, and its link with it: break at once.
    for (PhysicsJoint* joint = body.joints.head; joint != nullptr; joint = joint->next) {
      if (joint->lastUpdate != update && !GatherRowsOfJoint(world, *joint)) {
        complete = false;
        break;
      }
    }
    if (!complete) continue;
    for (JointReference* reference = body.jointRefs.head; reference != nullptr; reference = reference->next) {
      if (reference->joint->lastUpdate != update && !GatherRowsOfJoint(world, *reference->joint)) {
        complete = false;
        break;
      }
    }
  }
}

}  // namespace ZO
