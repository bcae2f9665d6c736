// CollisionObjectSimple: the single convex primitives and line lists, which compute their
// own bounds and mass and so can be children of a combo.
#pragma once

#include "shapes/CollisionObject.h"

namespace ZO {

class CollisionObjectSimple : public CollisionObject {
 public:
  explicit CollisionObjectSimple(int32_t typeIn) : CollisionObject(typeIn) {}

  // The object's own `aabb` field. Each shape refreshes it (RefreshAABB) whenever it is
  // initialised, so it always matches CalculateBoundingBox of the current geometry.
  const AABB* GetAABB() const override { return &aabb; }

  // Fills `box` with the shape's local-space bounding box from its current data and
  // returns it; the object's own `aabb` is not touched.
  virtual AABB& CalculateBoundingBox(AABB& box) const = 0;
  // mass = volume * density; centre of mass in local space; inertia of the solid about
  // its centre of mass in local axes (full symmetric tensor). Returns &centreOfMass.
  virtual Vec3* CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const = 0;

 protected:
  // Stores the current bounding box in `aabb`, for the shape's initialise functions.
  void RefreshAABB() { CalculateBoundingBox(aabb); }
};

}  // namespace ZO
