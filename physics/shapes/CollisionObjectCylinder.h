// CollisionObjectCylinder: a flat-ended solid cylinder around a segment, made inside a combo.
#pragma once

#include "shapes/CollisionObjectSimple.h"

namespace ZO {

class CollisionObjectCylinder : public CollisionObjectSimple {
 public:
  CollisionObjectCylinder() : CollisionObjectSimple(kCollisionObjectTypeCylinder), radius(0.0f), pointA(), pointB() {}

  static CollisionObjectCylinder* CreateNew();
  // Stored as given, without validation (a zero radius or coincident points included).
  void Initialise(const Vec3& pointAIn, const Vec3& pointBIn, float radiusIn);

  void Serialise(StreamBase& stream, uint32_t* version) override;
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& record) override;
  const char* GetFileTag() const override;
  AABB& CalculateBoundingBox(AABB& box) const override;
  Vec3* CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const override;

  float radius;
  Vec3 pointA;  // the axis runs from pointA to pointB
  Vec3 pointB;
};

}  // namespace ZO
