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

// Flag bits the shapes write.
constexpr uint32_t kCollisionOccurred = 0x40;
constexpr uint32_t kCollisionFromLineTest = 0x4000;  // set with kCollisionOccurred by mesh line tests
constexpr uint32_t kCollisionJointRowMask = 0x30;     // either bit: collision object A holds a joint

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

  // Everything 0 or null except the friction coefficient (1); the collision ids are kept.
  void Clear() {
    position = Vec3();
    normal = Vec3();
    for (float& value : effectiveMass) value = 0.0f;
    flags = 0;
    objectA = nullptr;
    objectB = nullptr;
    next = nullptr;
    restitution = 0.0f;
    bias = 0.0f;
    impulse = 0.0f;
    frictionCoefficient = 1.0f;
    time = 0.0f;
    intersectingDepth = 0.0f;
    collisionObjectA = nullptr;
    collisionObjectB = nullptr;
    attributeA = 0;
    attributeB = 0;
  }

  // A fresh contact: flags exactly kCollisionOccurred; the collision objects and ids are kept.
  void Initialise(DynamicObject* objectAIn, DynamicObject* objectBIn, float timeIn, float depth,
                  const Vec3& positionIn, const Vec3& normalIn) {
    objectA = objectAIn;
    objectB = objectBIn;
    time = timeIn;
    intersectingDepth = depth;
    position = positionIn;
    normal = normalIn;
    flags = kCollisionOccurred;
    attributeA = 0;
    attributeB = 0;
    next = nullptr;
    impulse = 0.0f;
    restitution = 0.0f;
    bias = 0.0f;
    for (float& value : effectiveMass) value = 0.0f;
    frictionCoefficient = 1.0f;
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
