#include "joints/JointLists.h"

#include "bodies/DynamicObject.h"
#include "contacts/ContactSet.h"
#include "foundation/Memory.h"
#include "foundation/ProcessState.h"

namespace ZO {

namespace {

// Both of a body's joint lists are singly linked through `next`, with a head and a tail.
template <class List, class Node>
void Append(List& list, Node* node) {
  node->next = nullptr;
  (list.tail != nullptr ? list.tail->next : list.head) = node;
  list.tail = node;
}

void UnlinkJoint(DynamicObject& owner, PhysicsJoint* joint) {
  PhysicsJoint* previous = nullptr;
  for (PhysicsJoint* j = owner.joints.head; j != nullptr; previous = j, j = j->next) {
    if (j != joint) continue;
    (previous != nullptr ? previous->next : owner.joints.head) = j->next;
    if (owner.joints.tail == j) owner.joints.tail = previous;
    joint->next = nullptr;
    return;
  }
}

// The lists are short: the node naming the joint is found by walking them.
void RemoveReference(DynamicObject& body, const PhysicsJoint* joint) {
  JointReference* previous = nullptr;
  for (JointReference* node = body.jointRefs.head; node != nullptr; previous = node, node = node->next) {
    if (node->joint != joint) continue;
    (previous != nullptr ? previous->next : body.jointRefs.head) = node->next;
    if (body.jointRefs.tail == node) body.jointRefs.tail = previous;
    DestroyAligned(node);
    return;
  }
}

// A joint's rows live in the pairs of its body A (with B, or with the world's own body). The
// rows of the step in progress outlive the joint until the pair is tested again or freed, so
// they are disabled for the solvers and the store, and name no joint: nothing reads the freed
// record through them, not even a callback still walking the pair.
void DisownRows(DynamicObject& owner, const PhysicsJoint* joint) {
  for (ObjectPair* pair = owner.pairList; pair != nullptr; pair = pair->NextFor(&owner)) {
    for (Collision* set = FirstCollision(*pair); set != nullptr; set = NextContactSet(set)) {
      for (Collision* row = set; row != nullptr; row = row->next) {
        if (row->GetJoint() != joint) continue;
        row->joint = nullptr;
        row->flags |= kCollisionDisabled;
      }
    }
  }
}

}  // namespace

PhysicsJoint* AddJoint(DynamicObject& a, DynamicObject* b) {
  PhysicsJoint* joint = CreateAligned<PhysicsJoint>();
  if (joint == nullptr) return nullptr;
  JointReference* reference = nullptr;
  if (b != nullptr) {
    reference = CreateAligned<JointReference>();
    if (reference == nullptr) {
      DestroyAligned(joint);
      return nullptr;
    }
    reference->joint = joint;
  }
  joint->objectA = &a;
  joint->objectB = b;
  Append(a.joints, joint);
  if (reference != nullptr) Append(b->jointRefs, reference);
  a.MarkPairsChanged();
  return joint;
}

PhysicsJoint* AddJoint2(DynamicObject& a, DynamicObject* b, const Vec3& posOnA, const Vec3& posOnB,
                        const Mat33& orientation, const JointAngles& minimum, const JointAngles& maximum) {
  PhysicsJoint* joint = AddJoint(a, b);
  if (joint != nullptr) joint->Reset(posOnA, posOnB, orientation, minimum, maximum);
  return joint;
}

PhysicsJoint* AddJointTypeHinge(DynamicObject& a, DynamicObject* b, const Vec3& posOnA, const Vec3& posOnB,
                                const Vec3& d1, const Vec3& d2, float minAngle, float maxAngle) {
  PhysicsJoint* joint = AddJoint(a, b);
  if (joint != nullptr) joint->ResetAsTypeHinge(posOnA, posOnB, d1, d2, minAngle, maxAngle);
  return joint;
}

PhysicsJoint* AddJointTypeSocket(DynamicObject& a, DynamicObject* b, const Vec3& posOnA, const Vec3& posOnB,
                                 const Vec3& dirOnA, const Vec3& dirOnB, float maxAngle) {
  PhysicsJoint* joint = AddJoint(a, b);
  if (joint != nullptr) joint->ResetAsTypeSocket(posOnA, posOnB, dirOnA, dirOnB, maxAngle);
  return joint;
}

PhysicsJoint* AddJointTypeLimitedSocket(DynamicObject& a, DynamicObject* b, const Vec3& posOnA, const Vec3& posOnB,
                                        const Mat33& orientation, float twistLimit, float tiltLimit) {
  PhysicsJoint* joint = AddJoint(a, b);
  if (joint != nullptr) joint->ResetAsTypeLimitedSocket(posOnA, posOnB, orientation, twistLimit, tiltLimit);
  return joint;
}

PhysicsJoint* AddJointTypeSquareSocket(DynamicObject& a, DynamicObject* b, const Vec3& posOnA, const Vec3& posOnB,
                                       const Mat33& orientation, float min0, float max0, float min1, float max1,
                                       float min2, float max2) {
  PhysicsJoint* joint = AddJoint(a, b);
  if (joint != nullptr) joint->ResetAsTypeSquareSocket(posOnA, posOnB, orientation, min0, max0, min1, max1, min2, max2);
  return joint;
}

PhysicsJoint* AddJointTypeSlider(DynamicObject& a, DynamicObject* b, const Vec3& posOnA, const Vec3& trackEnd0,
                                 const Vec3& trackEnd1) {
  PhysicsJoint* joint = AddJoint(a, b);
  if (joint != nullptr) joint->ResetAsTypeSlider(posOnA, trackEnd0, trackEnd1);
  return joint;
}

PhysicsJoint* AddRotationConstraint(DynamicObject& a, const Mat33& orientation, const JointAngles& minimum,
                                    const JointAngles& maximum) {
  PhysicsJoint* joint = AddJoint(a, nullptr);
  if (joint != nullptr) joint->ResetAsTypeRotationConstraint(orientation, minimum, maximum);
  return joint;
}

PhysicsJoint* AddVectorConstraint(DynamicObject& a, const Vec3& dirOnA, const Vec3& dirOnB, float maxAngle) {
  PhysicsJoint* joint = AddJoint(a, nullptr);
  if (joint != nullptr) joint->ResetAsTypeVectorConstraint(dirOnA, dirOnB, maxAngle);
  return joint;
}

void RemoveJoint(DynamicObject& a, PhysicsJoint* joint) {
  if (joint == nullptr || joint->objectA != &a) return;
  DynamicObject* b = joint->objectB;
  if (b != nullptr) {
    RemoveReference(*b, joint);
    b->MarkPairsChanged();
  }
  UnlinkJoint(a, joint);
  DisownRows(a, joint);
  joint->objectA = nullptr;
  joint->objectB = nullptr;
  joint->posOnA = Vec3();
  joint->posOnB = Vec3();
  DestroyAligned(joint);
  a.MarkPairsChanged();
  // Whoever walks joint lists across a host callback sees that it must look again.
  ++processState.counters.jointRemovals;
}

void RemoveJointsToObject(DynamicObject& a, DynamicObject* other) {
  for (PhysicsJoint* joint = a.joints.head; joint != nullptr;) {
    PhysicsJoint* const next = joint->next;
    if (joint->objectB == other) RemoveJoint(a, joint);
    joint = next;
  }
  if (other == nullptr) return;
  for (PhysicsJoint* joint = other->joints.head; joint != nullptr;) {
    PhysicsJoint* const next = joint->next;
    if (joint->objectB == &a) RemoveJoint(*other, joint);
    joint = next;
  }
}

void RemoveAllJoints(DynamicObject& a) {
  while (a.joints.head != nullptr) RemoveJoint(a, a.joints.head);
  while (JointReference* reference = a.jointRefs.head) {
    PhysicsJoint* joint = reference->joint;
    if (joint->objectA != nullptr) {
      RemoveJoint(*joint->objectA, joint);  // takes the node out of this list
    } else {
      RemoveReference(a, joint);  // never happens: an owned joint always has its owner
    }
  }
  a.MarkPairsChanged();
}

}  // namespace ZO
