/*
 * Keeps a solid ball as a centre and a radius, and answers line tests, bounds and mass directly
 * from them. Setting or reading the fields goes through RoundShapeFields and is followed by a
 * refresh of the stored box. With no axis to consider, bounds and inertia are the same in every
 * direction and need no special case for a zero radius.
 */
#include "shapes/CollisionObjectSphere.h"

#include "foundation/DebugDraw.h"
#include "foundation/Memory.h"
#include "shapes/CollisionObjectFileTags.h"
#include "shapes/RoundShapeDrawing.h"
#include "shapes/RoundShapeFields.h"
#include "shapes/SegmentIntersections.h"

namespace ZO {

namespace {
// Volume of the unit ball, 4/3 pi, carried in double precision.
constexpr double kUnitBallVolume = 4.188786949379846;
// Inertia of a solid ball about its centre: 2/5 m r^2.
constexpr float kBallInertiaFactor = 0.4f;
}  // namespace

CollisionObjectSphere* CollisionObjectSphere::CreateNew() { return CreateAligned<CollisionObjectSphere>(); }

void CollisionObjectSphere::Initialise(const Vec3& centreIn, float radiusIn) {
  const Vec3* values[] = {&centreIn};
  RoundShapeFields(centre, radius).Store(values, radiusIn);
  RefreshAABB();
}

void CollisionObjectSphere::Serialise(StreamBase& stream, uint32_t* version) {
  static_cast<void>(version);
  if (RoundShapeFields(centre, radius).Serialise(stream)) RefreshAABB();
}

bool CollisionObjectSphere::TestLineForCollision(const Vec3& start, const Vec3& direction, float length,
                                                 Collision& record) {
  Vec3 hit;
  Vec3 normal;
  if (!IntersectSegmentWithSphere(start, start + direction * length, centre, radius, hit, normal)) return false;
  // Entering the ball is not enough for true: the hit must also be accepted against what the
  // record already holds.
  return AcceptNearerLineHit(start, direction, length, hit, normal, this, record);
}

const char* CollisionObjectSphere::GetFileTag() const { return kFileTagSphere; }

void CollisionObjectSphere::Render(const Frame& frame) {
  if (IsDrawingShapes()) DrawSphereShape(centre, radius, frame);
}

AABB& CollisionObjectSphere::CalculateBoundingBox(AABB& box) const {
  box.centre = centre;
  // The extent is a half size, so radius 2 gives a box 4 wide.
  box.extent = Vec3(radius, radius, radius);
  return box;
}

Vec3* CollisionObjectSphere::CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const {
  // The double constant is the second factor, so every product from the first on is done in double
  // and rounding to float happens once, at the cast.
  mass = static_cast<float>(radius * kUnitBallVolume * radius * radius * density);
  centreOfMass = centre;
  // The mass must be final here, as it carries the density: mass 5 and radius 2 give 0.4 * 5 * 4 =
  // 8.
  const float moment = kBallInertiaFactor * mass * radius * radius;
  inertia = Mat33::Diagonal(moment, moment, moment);
  return &centreOfMass;
}

}  // namespace ZO
