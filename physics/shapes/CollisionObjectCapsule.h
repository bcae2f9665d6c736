// CollisionObjectCapsule: a segment swept by a ball, made inside a combo.
#pragma once

#include "shapes/CollisionObjectSimple.h"

namespace ZO {

class CollisionObjectCapsule : public CollisionObjectSimple {
 public:
  CollisionObjectCapsule() : CollisionObjectSimple(kCollisionObjectTypeCapsule), radius(0.0f), pointA(), pointB() {}

  // The ball's radius and the segment it sweeps, which runs from pointA to pointB.
  float radius;
  Vec3 pointA;
  Vec3 pointB;

  static CollisionObjectCapsule* CreateNew();
  // Stored as given, without validation (a zero radius or coincident points included).
  void Initialise(const Vec3& pointAIn, const Vec3& pointBIn, float radiusIn);

  // Rings at both ends of the side, four side lines and two half circles over each cap;
  // the surface as rings of triangles.
  void Render(const Frame& frame) override;
  // The box of the two points, grown by the radius on every axis.
  AABB& CalculateBoundingBox(AABB& box) const override;
  // The solid cylinder on the axis plus one ball for the caps; the caps add nothing to the
  // moment across the axis. A capsule of zero length is a ball.
  Vec3* CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const override;
  // The nearest of the ball at pointA (its half facing away from pointB), the ball at pointB
  // and the side, each taken only when nearer than the record's depth.
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& record) override;

  // Files: pointA, pointB, then the radius, under the capsule's tag.
  void Serialise(StreamBase& stream, uint32_t* version) override;
  const char* GetFileTag() const override;
};

}  // namespace ZO
