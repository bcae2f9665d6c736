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

  // pointA, pointB, then the radius.
  void Serialise(StreamBase& stream, uint32_t* version) override;
  // The nearest of the end disk at pointB, the end disk at pointA (a hit on the rim counts
  // for neither) and the side, each taken only when nearer than the record's depth.
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& record) override;
  const char* GetFileTag() const override;
  // Both rims and four side lines; the end disks and the side as triangles.
  void Render(const Frame& frame) override;
  // The box of the two points, grown on each axis by as far as the rim reaches along it; a
  // cylinder of zero length is bounded as the ball of its radius.
  AABB& CalculateBoundingBox(AABB& box) const override;
  // The solid cylinder. One of zero length or radius has no volume: mass 0, zero inertia.
  Vec3* CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const override;

  float radius;
  Vec3 pointA;  // the axis runs from pointA to pointB
  Vec3 pointB;
};

}  // namespace ZO
