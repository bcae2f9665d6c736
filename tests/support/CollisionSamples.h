// Contact records for tests that compare them field by field or byte by byte.
#pragma once

#include "contacts/Collision.h"

#include <cstdint>
#include <cstring>

namespace ZO {

// Stand-ins for engine objects: a record stores these pointers without looking at them.
template <class T>
T* FakePointer(uintptr_t value) {
  return reinterpret_cast<T*>(value);
}

// A record with a value of its own in every field, the pads of position and normal among them,
// filled in place with its padding zeroed, so that whole records can be compared byte for byte.
inline void FillEveryCollisionField(uint32_t flags, Collision& record) {
  std::memset(static_cast<void*>(&record), 0, sizeof(record));
  record.Clear();
  record.position = Vec3(1, 2, 3);
  record.position.w = 9.0f;
  record.normal = Vec3(0, 0.6f, 0.8f);
  record.normal.w = 7.0f;
  for (int i = 0; i < 8; ++i) record.effectiveMass[i] = 1.0f + static_cast<float>(i);
  record.flags = flags;
  record.objectA = FakePointer<DynamicObject>(0x100);
  record.objectB = FakePointer<DynamicObject>(0x200);
  record.next = FakePointer<Collision>(0x300);
  record.restitution = 0.3f;
  record.bias = 0.4f;
  record.impulse = 0.5f;
  record.frictionCoefficient = 0.6f;
  record.time = 0.7f;
  record.intersectingDepth = 0.8f;
  record.collisionIdA = 21;
  record.collisionIdB = 22;
  record.collisionObjectA = FakePointer<CollisionObject>(0x400);
  record.collisionObjectB = FakePointer<CollisionObject>(0x500);
  record.attributeA = 31;
  record.attributeB = 32;
}

}  // namespace ZO
