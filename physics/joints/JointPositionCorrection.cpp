#include "joints/JointPositionCorrection.h"

#include "bodies/DynamicObject.h"
#include "contacts/CollisionGroup.h"
#include "joints/PhysicsJoint.h"

#include <algorithm>
#include <cmath>

namespace ZO {

namespace {

// Anchors closer than this share of the smaller body size are left to the rows.
constexpr float kCorrectionAllowanceRadii = 0.15f;
// Rounds of correction, each a share this much larger of the separation beyond the allowance;
// the first (share 0) moves nothing.
constexpr int32_t kCorrectionRounds = 5;
constexpr float kCorrectionShareStep = 0.25f;

bool Moves(const DynamicObject& body) {
  return body.movingNode != nullptr && !body.IsInfiniteMass() && !body.IsMovementDisabled();
}

// Whether the joint holds anchors that correction may pull together: set up, of a kind with
// anchors (a slider's point only lies on a track, the rotation and vector constraints have
// none), and between bodies of one world.
bool HasAnchorsToCorrect(const PhysicsJoint& joint) {
  if (joint.IsBroken()) return false;
  if (joint.type == kJointSlider || joint.type == kJointRotationConstraint || joint.type == kJointVectorConstraint) {
    return false;
  }
  const DynamicObject* a = joint.objectA;
  const DynamicObject* b = joint.objectB;
  if (b == nullptr) return true;
  return b != a && b->context == a->context;
}

void Shift(DynamicObject& body, const Vec3& shift) {
  body.SetFrameDirect({body.frame.rotation, body.frame.position + shift});
}

// The order being built, in the caller's table.
class JointOrder {
 public:
  JointOrder(CollisionGroup& groupIn, JointOrderTable& tableIn) : group(groupIn), table(tableIn) {}

  void Place(PhysicsJoint& joint, bool forwardMovesB) {
    joint.SetFlag(kJointPlaced, true);
    joint.SetFlag(kJointForwardMovesB, forwardMovesB);
    if (count < table.capacity) table.joints[count++] = &joint;
  }

  // From each listed joint on, the unplaced joints of its bodies in this group join the order,
  // each set to move its body on the far side of the body it shares with the joint it was
  // reached from.
  void SpreadFrom(int32_t first) {
    for (int32_t i = first; i < count; ++i) {
      const PhysicsJoint& reached = *table.joints[i];
      for (DynamicObject* shared : {reached.objectA, reached.objectB}) {
        if (shared == nullptr || shared->group != &group) continue;
        for (PhysicsJoint* joint = shared->joints.head; joint != nullptr; joint = joint->next) {
          if (IsUnplaced(*joint)) Place(*joint, true);
        }
        for (JointReference* reference = shared->jointRefs.head; reference != nullptr; reference = reference->next) {
          if (IsUnplaced(*reference->joint)) Place(*reference->joint, false);
        }
      }
    }
  }

  bool IsUnplaced(const PhysicsJoint& joint) const { return !joint.HasFlag(kJointPlaced) && HasAnchorsToCorrect(joint); }
  int32_t Count() const { return count; }
  PhysicsJoint& operator[](int32_t i) const { return *table.joints[i]; }

 private:
  CollisionGroup& group;
  JointOrderTable& table;
  int32_t count = 0;
};

// A joint starts the order when one of its bodies holds still: a fixed, quiet or absent B, a
// fixed or quiet A, or a body the joint marks solid. Its forward correction moves the other.
bool IsSeed(const PhysicsJoint& joint) {
  const DynamicObject& a = *joint.objectA;
  const DynamicObject* b = joint.objectB;
  if (b == nullptr || b->IsMovementDisabled() || b->IsInfiniteMass() || b->movingNode == nullptr) return true;
  if (a.IsInfiniteMass() || a.movingNode == nullptr) return true;
  return joint.IsObjectASolid() || joint.IsObjectBSolid();
}

}  // namespace

void CorrectJointPosition(PhysicsJoint& joint, bool forward, float fraction) {
  if (!HasAnchorsToCorrect(joint)) return;
  DynamicObject& a = *joint.objectA;
  DynamicObject* b = joint.objectB;
  const Vec3 pointA = TransformPoint(joint.posOnA, a.frame);
  const Vec3 pointB = b != nullptr ? TransformPoint(joint.posOnB, b->frame) : joint.posOnB;
  const Vec3 separation = pointA - pointB;
  const float radius = b != nullptr ? std::min(a.boundingRadius, b->boundingRadius) : a.boundingRadius;
  const float allowance = kCorrectionAllowanceRadii * radius;
  const float distanceSquared = LengthSquared(separation);
  if (distanceSquared <= allowance * allowance) return;
  const Vec3 correction = (separation - separation * (allowance / std::sqrt(distanceSquared))) * fraction;
  if (joint.HasFlag(kJointForwardMovesB) != forward) {
    if (Moves(a) && !joint.IsObjectASolid()) Shift(a, -correction);
  } else if (b != nullptr && Moves(*b) && !joint.IsObjectBSolid()) {
    Shift(*b, correction);
  }
}

void OrderAndCorrectJoints(CollisionGroup& group, JointOrderTable& table) {
  JointOrder order(group, table);
  // Seeds: the joints to bodies that hold still, and those that reach in from outside the group.
  for (CollisionGroupMember* member = group.members; member != nullptr; member = member->link.next) {
    DynamicObject& body = *member->body;
    for (PhysicsJoint* joint = body.joints.head; joint != nullptr; joint = joint->next) {
      if (!HasAnchorsToCorrect(*joint)) continue;
      joint->SetFlag(kJointPlaced, false);
      if (IsSeed(*joint)) order.Place(*joint, joint->objectA->IsInfiniteMass() || joint->IsObjectASolid());
    }
    for (JointReference* reference = body.jointRefs.head; reference != nullptr; reference = reference->next) {
      PhysicsJoint& joint = *reference->joint;
      if (!HasAnchorsToCorrect(joint) || joint.objectA->group == &group) continue;
      order.Place(joint, false);
    }
  }
  order.SpreadFrom(0);
  // Chains that touch nothing still: each starts where its first joint is found.
  for (CollisionGroupMember* member = group.members; member != nullptr; member = member->link.next) {
    for (PhysicsJoint* joint = member->body->joints.head; joint != nullptr; joint = joint->next) {
      if (!order.IsUnplaced(*joint)) continue;
      const int32_t start = order.Count();
      order.Place(*joint, false);
      order.SpreadFrom(start);
    }
  }
  const int32_t count = order.Count();
  for (int32_t round = 1; round < kCorrectionRounds; ++round) {
    const float fraction = kCorrectionShareStep * static_cast<float>(round);
    for (int32_t i = count - 1; i >= 0; --i) CorrectJointPosition(order[i], false, fraction);
    for (int32_t i = 0; i < count; ++i) CorrectJointPosition(order[i], true, fraction);
  }
}

}  // namespace ZO
