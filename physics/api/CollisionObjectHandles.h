// The collision-object handles: the host's ZoCollisionObject pointer is the engine's
// CollisionObject (every family shares the one handle type), and ZoCollision is Collision.
#pragma once

#include "api/ApiSupport.h"
#include "api/ZoPhysics.h"
#include "contacts/Collision.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectLineList.h"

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
inline Collision* ToCollisionRecord(ZoCollision* record) { return reinterpret_cast<Collision*>(record); }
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
