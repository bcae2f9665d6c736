// The joints' side of the body-to-joint hooks (bodies/BodyJointHooks.h).
#include "bodies/BodyJointHooks.h"

#include "bodies/DynamicObject.h"
#include "joints/JointLists.h"
#include "joints/PhysicsJoint.h"

namespace ZO {
namespace BodyJoints {

void RemoveAll(DynamicObject& body) { RemoveAllJoints(body); }

// ContinueAngles picks the turn nearest previousAngles, so resetting it drops the whole turns
// counted so far. Both lists are walked because a joint sits in A's joints but only in B's
// jointRefs.
void ForgetAngles(DynamicObject& body) {
  for (PhysicsJoint* joint = body.joints.head; joint != nullptr; joint = joint->next) {
    joint->previousAngles = JointAngles();
  }
  for (JointReference* reference = body.jointRefs.head; reference != nullptr; reference = reference->next) {
    reference->joint->previousAngles = JointAngles();
  }
}

void StampJointedBodies(DynamicObject& body, uint32_t stamp) {
  for (PhysicsJoint* joint = body.joints.head; joint != nullptr; joint = joint->next) {
    // A null objectB is the fixed world, which has nothing to stamp.
    if (joint->objectB != nullptr && joint->IsCollisionDisabledBetweenObjects()) joint->objectB->stamp = stamp;
  }
  for (JointReference* reference = body.jointRefs.head; reference != nullptr; reference = reference->next) {
    PhysicsJoint* joint = reference->joint;
    // objectA needs no null test: RemoveJoint unlinks the reference before it clears objectA.
    if (joint->IsCollisionDisabledBetweenObjects()) joint->objectA->stamp = stamp;
  }
}

}  // namespace BodyJoints
}  // namespace ZO
