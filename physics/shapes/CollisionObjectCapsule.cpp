#include "shapes/CollisionObjectCapsule.h"

#include "foundation/DebugDraw.h"
#include "foundation/Memory.h"
#include "shapes/AxialInertia.h"
#include "shapes/CollisionObjectFileTags.h"
#include "shapes/RoundShapeDrawing.h"
#include "shapes/RoundShapeFields.h"
#include "shapes/SegmentIntersections.h"

#include <cmath>

namespace ZO {

namespace {
// 4/3 of the single-precision pi: the volume of the unit ball as the two end caps count it.
constexpr double kCapUnitBallVolume = 4.1887868245442705;
// Inertia of a solid ball about its centre: 2/5 m r^2.
constexpr float kBallInertiaFactor = 0.4f;
// A cap hit counts only on the half of its ball that faces away from the other end; the
// allowance keeps hits on the seam with the side.
constexpr float kCapHemisphereAllowance = 0.001f;
}  // namespace

CollisionObjectCapsule* CollisionObjectCapsule::CreateNew() { return CreateAligned<CollisionObjectCapsule>(); }

void CollisionObjectCapsule::Initialise(const Vec3& pointAIn, const Vec3& pointBIn, float radiusIn) {
  const Vec3* values[] = {&pointAIn, &pointBIn};
  RoundShapeFields(pointA, pointB, radius).Store(values, radiusIn);
  RefreshAABB();
}

void CollisionObjectCapsule::Serialise(StreamBase& stream, uint32_t* version) {
  static_cast<void>(version);
  if (RoundShapeFields(pointA, pointB, radius).Serialise(stream)) RefreshAABB();
}

bool CollisionObjectCapsule::TestLineForCollision(const Vec3& start, const Vec3& direction, float length,
                                                  Collision& record) {
  const Vec3 end = start + direction * length;
  bool taken = false;
  Vec3 hit;
  Vec3 normal;
  if (IntersectSegmentWithSphere(start, end, pointA, radius, hit, normal) &&
      Dot(normal, pointB - pointA) < kCapHemisphereAllowance) {
    taken |= AcceptNearerLineHit(start, direction, length, hit, normal, this, record);
  }
  if (IntersectSegmentWithSphere(start, end, pointB, radius, hit, normal) &&
      Dot(normal, pointA - pointB) < kCapHemisphereAllowance) {
    taken |= AcceptNearerLineHit(start, direction, length, hit, normal, this, record);
  }
  if (IntersectSegmentWithCylinderSide(start, end, pointA, pointB, radius, hit, normal)) {
    taken |= AcceptNearerLineHit(start, direction, length, hit, normal, this, record);
  }
  return taken;
}

const char* CollisionObjectCapsule::GetFileTag() const { return kFileTagCapsule; }

void CollisionObjectCapsule::Render(const Frame& frame) {
  if (IsDrawingShapes()) DrawCapsuleShape(pointA, pointB, radius, frame);
}

AABB& CollisionObjectCapsule::CalculateBoundingBox(AABB& box) const {
  box.centre = (pointA + pointB) * 0.5f;
  box.extent = Abs(pointB - pointA) * 0.5f + Vec3(radius, radius, radius);
  return box;
}

Vec3* CollisionObjectCapsule::CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const {
  Vec3 unitAxis;
  float axisLength = 0.0f;
  const bool hasAxis = UnitAxisOf(pointB - pointA, unitAxis, axisLength);
  const float radiusSquared = radius * radius;
  const float cylinderMass = SolidCylinderMass(axisLength, radiusSquared, density);
  const float capsMass = static_cast<float>(radius * kCapUnitBallVolume * radius * radius * density);
  mass = capsMass + cylinderMass;
  centreOfMass = (pointA + pointB) * 0.5f;
  if (!hasAxis) {
    // The two caps close into one ball, with the ball's moment about every axis.
    const float moment = kBallInertiaFactor * capsMass * radiusSquared;
    inertia = Mat33::Diagonal(moment, moment, moment);
    return &centreOfMass;
  }
  // The caps are left out of the moment across the axis; along it they count as one ball.
  const float across = SolidCylinderMomentAcross(axisLength, radiusSquared, cylinderMass);
  const float along = (kBallInertiaFactor * capsMass + 0.5f * cylinderMass) * radiusSquared;
  inertia = AxialInertia(unitAxis, across, along);
  return &centreOfMass;
}

}  // namespace ZO
