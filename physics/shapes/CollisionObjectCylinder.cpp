/*
 * Keeps a flat-ended solid cylinder as two axis points and a radius, and derives everything else
 * from those three values. Initialise and Serialise both go through a short-lived RoundShapeFields
 * built over the members and then refresh the stored box, since the box is computed from the new
 * values. The line test, bounding box and mass work out the axis afresh on each call, so nothing
 * derived but the box can go stale. Bounds and mass each have their own path for an axis without
 * length.
 */
#include "shapes/CollisionObjectCylinder.h"

#include "foundation/DebugDraw.h"
#include "foundation/Memory.h"
#include "shapes/AxialInertia.h"
#include "shapes/CollisionObjectFileTags.h"
#include "shapes/RoundShapeDrawing.h"
#include "shapes/RoundShapeFields.h"
#include "shapes/SegmentIntersections.h"

#include <cmath>

namespace ZO {

CollisionObjectCylinder* CollisionObjectCylinder::CreateNew() { return CreateAligned<CollisionObjectCylinder>(); }

void CollisionObjectCylinder::Initialise(const Vec3& pointAIn, const Vec3& pointBIn, float radiusIn) {
  const Vec3* values[] = {&pointAIn, &pointBIn};
  // The array lists the points in the order the members are given to RoundShapeFields, pointA then
  // pointB; swapping one without the other would turn the axis round.
  RoundShapeFields(pointA, pointB, radius).Store(values, radiusIn);
  RefreshAABB();
}

void CollisionObjectCylinder::Serialise(StreamBase& stream, uint32_t* version) {
  static_cast<void>(version);
  if (RoundShapeFields(pointA, pointB, radius).Serialise(stream)) RefreshAABB();
}

bool CollisionObjectCylinder::TestLineForCollision(const Vec3& start, const Vec3& direction, float length,
                                                   Collision& record) {
  const Vec3 end = start + direction * length;
  const Vec3 axis = pointB - pointA;
  bool taken = false;
  Vec3 hit;
  Vec3 normal;
  float fraction;
  // The axis goes to the disk tests at its full length and is normalised only for the normal of a
  // hit. All three surfaces are tried, because the first one hit need not be the nearest; the
  // record keeps the nearest so far.
  if (IntersectSegmentWithDisk(start, end, pointB, axis, radius, fraction, hit)) {
    taken |= AcceptNearerLineHit(start, direction, length, hit, GetNormalised(axis), this, record);
  }
  // The disk at pointA faces away from pointB, so both the tested direction and the recorded
  // normal are the negated axis.
  if (IntersectSegmentWithDisk(start, end, pointA, -axis, radius, fraction, hit)) {
    taken |= AcceptNearerLineHit(start, direction, length, hit, -GetNormalised(axis), this, record);
  }
  if (IntersectSegmentWithCylinderSide(start, end, pointA, pointB, radius, hit, normal)) {
    taken |= AcceptNearerLineHit(start, direction, length, hit, normal, this, record);
  }
  return taken;
}

const char* CollisionObjectCylinder::GetFileTag() const { return kFileTagCylinder; }

void CollisionObjectCylinder::Render(const Frame& frame) {
  if (IsDrawingShapes()) DrawCylinderShape(pointA, pointB, radius, frame);
}

AABB& CollisionObjectCylinder::CalculateBoundingBox(AABB& box) const {
  const Vec3 axis = pointB - pointA;
  Vec3 unitAxis;
  float axisLength = 0.0f;
  box.centre = (pointA + pointB) * 0.5f;
  if (!UnitAxisOf(axis, unitAxis, axisLength)) {
    // A disk that faces no particular way: bounded as the ball it can turn in.
    box.extent = Vec3(radius, radius, radius);
    return box;
  }
  // The rim reaches r * sqrt(1 - a_i^2) beyond the end points along axis i.
  const Vec3 rimReach(radius * std::sqrt(unitAxis.y * unitAxis.y + unitAxis.z * unitAxis.z),
                      radius * std::sqrt(unitAxis.z * unitAxis.z + unitAxis.x * unitAxis.x),
                      radius * std::sqrt(unitAxis.x * unitAxis.x + unitAxis.y * unitAxis.y));
  // The rim terms sum two squares instead of taking 1 - a_i^2, which rounding could push below
  // zero under the root. For points (0,0,0) and (4,0,0) with radius 1, half the axis is (2,0,0)
  // and the rim adds (0,1,1), giving an extent of (2,1,1).
  box.extent = Abs(axis) * 0.5f + rimReach;
  return box;
}

Vec3* CollisionObjectCylinder::CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const {
  Vec3 unitAxis;
  float axisLength = 0.0f;
  const bool hasAxis = UnitAxisOf(pointB - pointA, unitAxis, axisLength);
  const float radiusSquared = radius * radius;
  // Mass and centre are set ahead of the axis check, so the early return below leaves no output
  // unwritten.
  mass = SolidCylinderMass(axisLength, radiusSquared, density);
  centreOfMass = (pointA + pointB) * 0.5f;
  if (!hasAxis) {
    // No length, no volume: like every volume-less shape it weighs nothing and has no
    // moments, so a body on it keeps the mass and inertia it had.
    inertia = Mat33::Zero();
    return &centreOfMass;
  }
  const float across = SolidCylinderMomentAcross(axisLength, radiusSquared, mass);
  // Density enters the moments only through the mass: mass 2 and radius 3 give 0.5 * 2 * 9 = 9
  // about the axis.
  const float along = 0.5f * mass * radiusSquared;
  inertia = AxialInertia(unitAxis, across, along);
  return &centreOfMass;
}

}  // namespace ZO
