// Collision: the contact and constraint-row record shared by the narrow phase, joints,
// callbacks, line tests and solvers. A plain record that the world copies whole.
#pragma once

#include "foundation/Vec3.h"

#include <cstddef>
#include <cstdint>

namespace ZO {

class CollisionObject;
class DynamicObject;
class PhysicsJoint;

// Flag bits. The solvers, the world and the host all read and write them, so their
// values are part of the host interface and never change.
constexpr uint32_t kCollisionTwoSided = 0x1;            // impulses of both signs (point rows of joints)
constexpr uint32_t kCollisionDisabled = 0x2;            // ignored by the solvers and not carried over; only hosts set it
constexpr uint32_t kCollisionUnlimitedFriction = 0x4;   // friction without the Coulomb limit; cleared on carry-over
constexpr uint32_t kCollisionNoFriction = 0x8;          // every joint row
constexpr uint32_t kCollisionSolveFourTimes = 0x10;     // joint row solved four times per sweep
constexpr uint32_t kCollisionSoftContact = 0x20;        // one-sided soft row
constexpr uint32_t kCollisionJointRowMask = 0x30;       // either bit: collision object A holds a joint
constexpr uint32_t kCollisionOccurred = 0x40;
constexpr uint32_t kCollisionRestingSlow = 0x80;        // resting contact between slow bodies
constexpr uint32_t kCollisionSticking = 0x100;          // the last friction impulse stayed inside the cone
constexpr uint32_t kCollisionSolverWorkingBits = 0x600; // cleared on carry-over
constexpr uint32_t kCollisionBodyAImmovable = 0x1000;
constexpr uint32_t kCollisionBodyBImmovable = 0x2000;   // with kCollisionBodyAImmovable the record is never stored
constexpr uint32_t kCollisionFromLineTest = 0x4000;     // set with kCollisionOccurred by mesh line tests
constexpr uint32_t kCollisionRotationOnly = 0x8000;
constexpr uint32_t kCollisionBodyBNeverUpper = 0x10000; // host-set: relaxation never takes body B as the upper body
constexpr uint32_t kCollisionPositionalBias = 0x40000;  // the bias is a positional correction
constexpr uint32_t kCollisionSideANoImpulse = 0x80000;  // after group building; shares its bit with the kind
constexpr uint32_t kCollisionSideBNoImpulse = 0x100000; // after group building; shares its bit with the kind

// The kind field, as records are produced (group building later reuses its low two bits
// as the no-impulse side bits above).
constexpr uint32_t kCollisionKindMask = 0x700000;
constexpr uint32_t SOLID_CONTACT = 0x100000;  // between two solid shapes
constexpr uint32_t LINE_CONTACT = 0x600000;   // where a line-list segment enters a solid
constexpr uint32_t kJointRowKindPoint = 0x200000;
constexpr uint32_t kJointRowKindSoft = 0x300000;
constexpr uint32_t kJointRowKindRotationLimit = 0x400000;
constexpr uint32_t kJointRowKindRotationLocked = 0x500000;

// Whether a kind (flags & kCollisionKindMask) is one of the rows joints produce.
constexpr bool IsJointRowKind(uint32_t kind) {
  return kind == kJointRowKindPoint || kind == kJointRowKindSoft || kind == kJointRowKindRotationLimit ||
         kind == kJointRowKindRotationLocked;
}

struct alignas(16) Collision {
  Vec3 position;
  Vec3 normal;  // unit, from body B's surface towards body A
  float effectiveMass[8];  // solver cache: a vector and a scalar for side A, the same for side B
  uint32_t flags;
  DynamicObject* objectA;
  DynamicObject* objectB;
  Collision* next;  // next record of the same contact set
  float restitution;
  float bias;
  float impulse;
  float frictionCoefficient;
  float time;               // fraction of the step (or of a line's length)
  float intersectingDepth;  // penetration depth, or distance along a line
  uint32_t collisionIdA;
  uint32_t collisionIdB;
  union {
    CollisionObject* collisionObjectA;
    PhysicsJoint* joint;  // when flags & kCollisionJointRowMask
  };
  CollisionObject* collisionObjectB;
  uint32_t attributeA;
  uint32_t attributeB;

  bool IsJointRow() const { return (flags & kCollisionJointRowMask) != 0; }
  bool CollisionOccurred() const { return (flags & kCollisionOccurred) != 0; }
  // A joint row keeps its joint where a contact keeps shape A, and has no shapes.
  CollisionObject* GetCollisionObjectA() const { return IsJointRow() ? nullptr : collisionObjectA; }
  CollisionObject* GetCollisionObjectB() const { return IsJointRow() ? nullptr : collisionObjectB; }
  PhysicsJoint* GetJoint() const { return IsJointRow() ? joint : nullptr; }

  // Everything 0 or null except the friction coefficient (1); the collision ids are kept.
  void Clear() {
    SetContact(0, 0.0f, 0.0f, Vec3(), Vec3());
    ClearSolverData();
    objectA = nullptr;
    objectB = nullptr;
    next = nullptr;
    restitution = 0.0f;
    frictionCoefficient = 1.0f;
    collisionObjectA = nullptr;
    collisionObjectB = nullptr;
    attributeA = 0;
    attributeB = 0;
  }

  // A fresh contact: flags exactly kCollisionOccurred; the collision objects and ids are kept.
  void Initialise(DynamicObject* objectAIn, DynamicObject* objectBIn, float timeIn, float depth,
                  const Vec3& positionIn, const Vec3& normalIn) {
    SetContact(kCollisionOccurred, timeIn, depth, positionIn, normalIn);
    ClearSolverData();
    objectA = objectAIn;
    objectB = objectBIn;
    attributeA = 0;
    attributeB = 0;
    next = nullptr;
    restitution = 0.0f;
    frictionCoefficient = 1.0f;
  }

  // How the narrow phase fills a cleared record for one contact: those fields, the 4th
  // floats of position and normal included; the solver data, collision object B, both
  // attributes and the chain link become 0, so contacts leave the narrow phase one by one.
  void InitialiseContact(uint32_t flagsIn, float timeIn, float depth, const Vec3& positionIn, const Vec3& normalIn,
                         CollisionObject* collisionObjectAIn = nullptr) {
    SetContact(flagsIn, timeIn, depth, positionIn, normalIn);
    ClearSolverData();
    collisionObjectA = collisionObjectAIn;
    collisionObjectB = nullptr;
    attributeA = 0;
    attributeB = 0;
    next = nullptr;
  }

  // The solvers' cached effective masses, worked out for the bodies' state of one step.
  void ClearEffectiveMass() {
    for (float& value : effectiveMass) value = 0.0f;
  }

  // Describes the same contact from the other body's side: bodies, shapes, attributes and
  // the per-side flag bits trade places and the normal turns round. A joint row has no shapes
  // and keeps its joint where it is, so that it still names its joint. The solver's cached
  // effective masses belong to the old sides and are dropped.
  void SwapSides() {
    DynamicObject* const body = objectA;
    objectA = objectB;
    objectB = body;
    if (!IsJointRow()) {
      CollisionObject* const shape = collisionObjectA;
      collisionObjectA = collisionObjectB;
      collisionObjectB = shape;
    }
    const uint32_t attribute = attributeA;
    attributeA = attributeB;
    attributeB = attribute;
    normal = -normal;
    flags = SwapFlagPair(SwapFlagPair(flags, kCollisionBodyAImmovable, kCollisionBodyBImmovable),
                         kCollisionSideANoImpulse, kCollisionSideBNoImpulse);
    ClearEffectiveMass();
  }

 private:
  void SetContact(uint32_t flagsIn, float timeIn, float depth, const Vec3& positionIn, const Vec3& normalIn) {
    flags = flagsIn;
    time = timeIn;
    intersectingDepth = depth;
    position = positionIn;
    normal = normalIn;
  }
  void ClearSolverData() {
    ClearEffectiveMass();
    bias = 0.0f;
    impulse = 0.0f;
  }
  static uint32_t SwapFlagPair(uint32_t value, uint32_t first, uint32_t second) {
    const uint32_t kept = value & ~(first | second);
    return kept | ((value & first) != 0 ? second : 0) | ((value & second) != 0 ? first : 0);
  }
};

// The host reaches these fields through the ZoCollision_ functions and the world copies the
// record whole, so its layout is fixed.
static_assert(sizeof(Collision) == 160 && alignof(Collision) == 16);
static_assert(offsetof(Collision, normal) == 16 && offsetof(Collision, flags) == 64);
static_assert(offsetof(Collision, objectA) == 72 && offsetof(Collision, next) == 88);
static_assert(offsetof(Collision, restitution) == 96 && offsetof(Collision, time) == 112);
static_assert(offsetof(Collision, intersectingDepth) == 116 && offsetof(Collision, collisionIdA) == 120);
static_assert(offsetof(Collision, collisionObjectA) == 128 && offsetof(Collision, collisionObjectB) == 136);
static_assert(offsetof(Collision, attributeA) == 144 && offsetof(Collision, attributeB) == 148);

}  // namespace ZO
