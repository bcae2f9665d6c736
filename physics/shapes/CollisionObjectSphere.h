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

  // The centre, then the radius.
  void Serialise(StreamBase& stream, uint32_t* version) override;
  // Where the segment enters the ball; a segment that starts inside it does not hit.
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& record) override;
  const char* GetFileTag() const override;
  // Three great circles as lines; the surface as rings of triangles.
  void Render(const Frame& frame) override;
  AABB& CalculateBoundingBox(AABB& box) const override;
  // The solid ball: 4/3 pi r^3 density, and 2/5 m r^2 about every axis.
  Vec3* CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const override;

  float radius;
  Vec3 centre;
};

}  // namespace ZO
