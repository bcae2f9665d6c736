// The collision-object handles: the host's ZoCollisionObject pointer is the engine's
// CollisionObject (every family shares the one handle type), and ZoCollision is Collision.
#pragma once

#include "api/ApiSupport.h"
#include "api/ZoPhysics.h"
#include "contacts/Collision.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectLineList.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ZO {

inline CollisionObject* ToCollisionObject(ZoCollisionObject* object) { return reinterpret_cast<CollisionObject*>(object); }
inline ZoCollisionObject* ToHost(CollisionObject* object) { return reinterpret_cast<ZoCollisionObject*>(object); }
// The caller promises the object is a simple shape (a line list is one; a combo is not).
inline CollisionObjectSimple* ToSimple(ZoCollisionObject* object) {
  return static_cast<CollisionObjectSimple*>(ToCollisionObject(object));
}
inline CollisionObjectCombo* ToCombo(ZoCollisionObject* object) {
  return static_cast<CollisionObjectCombo*>(ToCollisionObject(object));
}
inline CollisionObjectLineList* ToLineList(ZoCollisionObject* object) {
  return static_cast<CollisionObjectLineList*>(ToCollisionObject(object));
}

// A collision record the host hands in, as the engine works on it. The engine's records are
// 16-byte aligned and its code moves them with aligned instructions, but a host in a language
// without 16-byte alignment places its own records at any 4-byte boundary. Such a record is
// copied into an aligned one when this object is made and written back when it ends (at the end
// of the full expression, so after the call it is made for); an aligned record, as every one the
// engine hands out, is used where it is.
class HostRecord {
 public:
  explicit HostRecord(ZoCollision* record)
      : host(record), inPlace(reinterpret_cast<uintptr_t>(record) % alignof(Collision) == 0) {
    if (!inPlace) std::memcpy(static_cast<void*>(&copy), record, sizeof(Collision));
  }
  ~HostRecord() {
    if (!inPlace) std::memcpy(static_cast<void*>(host), static_cast<const void*>(&copy), sizeof(Collision));
  }
  HostRecord(const HostRecord&) = delete;
  HostRecord& operator=(const HostRecord&) = delete;

  Collision& operator*() { return inPlace ? *reinterpret_cast<Collision*>(host) : copy; }
  Collision* operator->() { return &**this; }

 private:
  ZoCollision* host;
  bool inPlace;
  Collision copy;
};

// Where a field of the host's record lies, in the host's own block: a pointer with the
// alignment the host gave the record.
template <class Field>
Field* HostRecordField(ZoCollision* record, size_t offset) {
  return reinterpret_cast<Field*>(reinterpret_cast<unsigned char*>(record) + offset);
}
// The mass functions write into host memory that may be only 4-byte aligned: the shape fills
// aligned copies, which are stored byte-wise; the host's centre pointer is handed back.
template <class Shape>
ZoVec3* CalculateMassIntoHost(const Shape& shape, float density, float* mass, ZoVec3* centreOfMass, ZoMat33* inertia) {
  Vec3 centre;
  Mat33 tensor;
  shape.CalculateMass(density, *mass, centre, tensor);
  StoreToHost(centreOfMass, centre);
  StoreToHost(inertia, tensor);
  return centreOfMass;
}

// Boxes cross by value where an operation computes a new one.
inline ZoAABB ToHostValue(const AABB& box) {
  ZoAABB value;
  std::memcpy(&value, &box, sizeof(value));
  return value;
}

}  // namespace ZO
