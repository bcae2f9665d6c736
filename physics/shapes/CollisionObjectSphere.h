// CollisionObjectSphere: a solid ball, made inside a combo.
#pragma once

#include "shapes/CollisionObjectSimple.h"

namespace ZO {

class CollisionObjectSphere : public CollisionObjectSimple {
 public:
  CollisionObjectSphere() : CollisionObjectSimple(kCollisionObjectTypeSphere), radius(0.0f), centre() {}

  static CollisionObjectSphere* CreateNew();
  // Stored as given, without validation (a zero radius included).
  void Initialise(const Vec3& centreIn, float radiusIn);

  void Serialise(StreamBase& stream, uint32_t* version) override;
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& record) override;
  const char* GetFileTag() const override;
  AABB& CalculateBoundingBox(AABB& box) const override;
  Vec3* CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const override;

  float radius;
  Vec3 centre;
};

}  // namespace ZO
