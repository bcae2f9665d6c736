// The narrow phase without a world: combos of one or more shapes, a callback that keeps what
// it receives, poses, a polygon cache for mesh pairs, and exact distances from the shapes'
// surfaces and overlaps along directions to check contacts against. Free of the test
// framework so that the benchmarks can use it too.
#pragma once

#include "contacts/Collision.h"
#include "foundation/Frame.h"
#include "foundation/ProcessState.h"
#include "narrowphase/PairDispatch.h"
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/CollisionObjectCachedPolyData.h"
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"
#include "support/ShapeHandle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace ZO::NarrowPhase {

using Combo = Counted<CollisionObjectCombo>;

inline Combo SphereCombo(const Vec3& centre, float radius) {
  Combo combo(CollisionObjectCombo::CreateNew());
  combo->InitialiseAsASphere(centre, radius);
  return combo;
}
inline Combo CapsuleCombo(const Vec3& pointA, const Vec3& pointB, float radius) {
  Combo combo(CollisionObjectCombo::CreateNew());
  combo->InitialiseAsACapsule(pointA, pointB, radius);
  return combo;
}
inline Combo CylinderCombo(const Vec3& pointA, const Vec3& pointB, float radius) {
  Combo combo(CollisionObjectCombo::CreateNew());
  combo->InitialiseAsACylinder(pointA, pointB, radius);
  return combo;
}
// A box of the given half extent about the origin.
inline Combo BoxCombo(const Vec3& halfExtent) {
  Combo combo(CollisionObjectCombo::CreateNew());
  combo->InitialiseAsABox(AABB{Vec3(), halfExtent});
  return combo;
}
inline Combo HullCombo(const std::vector<Vec3>& points) {
  Combo combo(CollisionObjectCombo::CreateNew());
  combo->InitialiseFromPointList(points.data(), static_cast<int32_t>(points.size()));
  return combo;
}
inline Combo LineListCombo(const std::vector<LineSegment>& segments, int copies = 1) {
  Combo combo(CollisionObjectCombo::CreateNew());
  combo->Initialise();
  for (int i = 0; i < copies; ++i) {
    Counted<CollisionObjectLineList> lines(CollisionObjectLineList::CreateNew());
    lines->Initialise(segments.data(), static_cast<int32_t>(segments.size()));
    combo->AddCollisionObject(lines.get());
  }
  return combo;
}
// A combo that holds each of the given combos' first child.
inline Combo ComboOf(std::initializer_list<const CollisionObjectCombo*> parts) {
  Combo combo(CollisionObjectCombo::CreateNew());
  combo->Initialise();
  for (const CollisionObjectCombo* part : parts) combo->AddCollisionObject(part->GetCollisionObject(0));
  return combo;
}

inline Frame Translation(const Vec3& position) { return {Mat33::Identity(), position}; }
inline Frame Pose(const Vec3& axis, float angle, const Vec3& position) {
  return {FromAxisAngle(GetNormalised(axis), angle), position};
}

// What a callback receives, copied, with a result to hand back: 1 always, or 0 from the
// contact numbered stopAt (counting from 1) on.
struct ContactLog {
  std::vector<Collision> contacts;
  int stopAt = 0;

  static int Receive(Collision* collision, void* userData) {
    auto& log = *static_cast<ContactLog*>(userData);
    log.contacts.push_back(*collision);
    return log.stopAt != 0 && static_cast<int>(log.contacts.size()) >= log.stopAt ? 0 : 1;
  }
};

// The caller's view: A placed by frame0 at the start and frame1 at the end, in B's space.
inline std::vector<Collision> Collide(const CollisionObjectCombo& a, const Frame& frame0, const Frame& frame1,
                                      const CollisionObjectCombo& b, int stopAt = 0) {
  ContactLog log;
  log.stopAt = stopAt;
  CollideObjects(nullptr, const_cast<CollisionObjectCombo*>(&a), frame0, frame1,
                 const_cast<CollisionObjectCombo*>(&b), 0, &ContactLog::Receive, &log);
  return log.contacts;
}
inline std::vector<Collision> CollideAt(const CollisionObjectCombo& a, const Frame& pose,
                                        const CollisionObjectCombo& b) {
  return Collide(a, pose, pose, b);
}

// The stand-in for the world's polygon cache, made once for the process.
inline CollisionObjectCachedPolyData* TestPolygonCache() {
  static const Counted<CollisionObjectCachedPolyData> cache(CollisionObjectCachedPolyData::CreateInitialised());
  return cache.get();
}

// A combo against a mesh, the combo placed by frame0 and frame1 in the mesh's space; or the
// mesh first, placed in the combo's space.
inline std::vector<Collision> CollideWithMesh(const CollisionObjectCombo& a, const Frame& frame0, const Frame& frame1,
                                              CollisionObjectAABBMesh& mesh, int stopAt = 0) {
  ContactLog log;
  log.stopAt = stopAt;
  CollideObjects(TestPolygonCache(), const_cast<CollisionObjectCombo*>(&a), frame0, frame1, &mesh, 0,
                 &ContactLog::Receive, &log);
  return log.contacts;
}
inline std::vector<Collision> CollideMeshWith(CollisionObjectAABBMesh& mesh, const Frame& frame0, const Frame& frame1,
                                              const CollisionObjectCombo& b) {
  ContactLog log;
  CollideObjects(TestPolygonCache(), &mesh, frame0, frame1, const_cast<CollisionObjectCombo*>(&b), 0,
                 &ContactLog::Receive, &log);
  return log.contacts;
}

// Sets the pair reference radius of the process state for one scope and puts the default back afterwards.
struct ReferenceRadius {
  explicit ReferenceRadius(float radius) { processState.simulation.pairReferenceRadius = radius; }
  ~ReferenceRadius() { processState.simulation.pairReferenceRadius = 1.0f; }
};

// Signed distance from the surface of a simple shape, in its own space: negative inside.
// For a convex hull the largest face-plane height, which is exact inside and never more than
// the true distance outside.
inline float SignedDistance(const CollisionObjectSimple& shape, const Vec3& p) {
  switch (shape.GetType()) {
    case kCollisionObjectTypeSphere: {
      const auto& sphere = static_cast<const CollisionObjectSphere&>(shape);
      return Length(p - sphere.centre) - sphere.radius;
    }
    case kCollisionObjectTypeCapsule: {
      const auto& capsule = static_cast<const CollisionObjectCapsule&>(shape);
      const Vec3 axis = capsule.pointB - capsule.pointA;
      const float t = std::clamp(Dot(p - capsule.pointA, axis) / LengthSquared(axis), 0.0f, 1.0f);
      return Length(p - (capsule.pointA + axis * t)) - capsule.radius;
    }
    case kCollisionObjectTypeCylinder: {
      const auto& cylinder = static_cast<const CollisionObjectCylinder&>(shape);
      const Vec3 axis = cylinder.pointB - cylinder.pointA;
      const float length = Length(axis);
      const Vec3 unit = axis / length;
      const float along = Dot(p - cylinder.pointA, unit);
      const float across = Length(p - cylinder.pointA - unit * along) - cylinder.radius;
      const float beyond = std::max(-along, along - length);  // > 0 beyond an end plane
      if (across <= 0.0f || beyond <= 0.0f) return std::max(across, beyond);
      return std::sqrt(across * across + beyond * beyond);
    }
    case kCollisionObjectTypeConvex: {
      const ConvexHull& hull = *static_cast<const CollisionObjectConvex&>(shape).hull;
      float height = -3.4e38f;
      for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
        height = std::max(height, Dot(hull.GetFace(f).normal, p) - hull.GetFace(f).planeDistance);
      }
      return height;
    }
    default:
      return 0.0f;
  }
}

// The exact signed distance of a point from the surface of an axis-aligned box about the
// origin.
inline float BoxSignedDistance(const Vec3& halfExtent, const Vec3& p) {
  const Vec3 q = Abs(p) - halfExtent;
  const Vec3 outside(std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f));
  return Length(outside) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
}

// The furthest reach of a simple shape along a unit direction, in its own space.
inline float Support(const CollisionObjectSimple& shape, const Vec3& d) {
  switch (shape.GetType()) {
    case kCollisionObjectTypeSphere: {
      const auto& sphere = static_cast<const CollisionObjectSphere&>(shape);
      return Dot(sphere.centre, d) + sphere.radius;
    }
    case kCollisionObjectTypeCapsule: {
      const auto& capsule = static_cast<const CollisionObjectCapsule&>(shape);
      return std::max(Dot(capsule.pointA, d), Dot(capsule.pointB, d)) + capsule.radius;
    }
    case kCollisionObjectTypeCylinder: {
      const auto& cylinder = static_cast<const CollisionObjectCylinder&>(shape);
      const float along = Dot(GetNormalised(cylinder.pointB - cylinder.pointA), d);
      return std::max(Dot(cylinder.pointA, d), Dot(cylinder.pointB, d)) +
             cylinder.radius * std::sqrt(std::max(0.0f, 1.0f - along * along));
    }
    default: {
      const ConvexHull& hull = *static_cast<const CollisionObjectConvex&>(shape).hull;
      float furthest = -3.4e38f;
      for (const Vec3& v : hull.vertices) furthest = std::max(furthest, Dot(v, d));
      return furthest;
    }
  }
}

// How far two shapes' projections on a unit direction (in B's space) overlap: B's furthest
// reach along it less A's least, A placed in B's space by pose.
inline float OverlapAlong(const CollisionObjectSimple& a, const Frame& pose, const CollisionObjectSimple& b,
                          const Vec3& direction) {
  const float lowestA = Dot(pose.position, direction) - Support(a, InverseRotate(-direction, pose));
  return Support(b, direction) - lowestA;
}

// The penetration of two convex shapes (A placed in B's space by pose): the least overlap of
// their projections over all directions, found by sampling the directions densely and then
// refining about the best. Negative when the shapes are apart (then minus their distance).
inline float SampledPenetration(const CollisionObjectSimple& a, const Frame& pose, const CollisionObjectSimple& b) {
  constexpr int kDirections = 2000;
  const float golden = 2.3999632f;  // the golden angle spreads the samples evenly
  float least = 3.4e38f;
  Vec3 best(0, 1, 0);
  for (int i = 0; i < kDirections; ++i) {
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / kDirections;
    const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const Vec3 d(ring * std::cos(golden * i), y, ring * std::sin(golden * i));
    const float overlap = OverlapAlong(a, pose, b, d);
    if (overlap < least) {
      least = overlap;
      best = d;
    }
  }
  // then shrinking steps about the best direction
  for (float step = 0.05f; step > 1e-5f; step *= 0.7f) {
    const Mat33 basis = BasisFromNormal(best);
    bool improved = true;
    while (improved) {
      improved = false;
      for (const Vec3& offset : {basis.row[0], -basis.row[0], basis.row[1], -basis.row[1]}) {
        const Vec3 d = GetNormalised(best + offset * step);
        const float overlap = OverlapAlong(a, pose, b, d);
        if (overlap < least) {
          least = overlap;
          best = d;
          improved = true;
        }
      }
    }
  }
  return least;
}

// Whether the points, seen along the unit normal of a plane, surround `centre` on every side:
// whatever way a body standing on them tips over in the plane, one of them lies on that side.
// A single point, or points all on one side of the centre, do not.
inline bool SurroundInPlane(const std::vector<Vec3>& points, const Vec3& centre, const Vec3& normal) {
  const Mat33 basis = BasisFromNormal(normal);
  constexpr int kDirections = 72;
  for (int i = 0; i < kDirections; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / kDirections;
    const Vec3 direction = basis.row[0] * std::cos(angle) + basis.row[1] * std::sin(angle);
    const bool held = std::any_of(points.begin(), points.end(),
                                  [&](const Vec3& p) { return Dot(p - centre, direction) > 0.0f; });
    if (!held) return false;
  }
  return true;
}

// The swept contacts (time above 0) that lie on the rim of the cylinder's cap at pointA, that
// rim taken where it is at the start of the step (the cylinder placed by frame0).
inline std::vector<Vec3> SweptOnRimOfCapA(const std::vector<Collision>& contacts, const CollisionObjectCylinder& cylinder,
                                          const Frame& frame0, float tolerance) {
  const Vec3 centre = TransformPoint(cylinder.pointA, frame0);
  const Vec3 axis = Rotate(GetNormalised(cylinder.pointB - cylinder.pointA), frame0.rotation);
  std::vector<Vec3> onRim;
  for (const Collision& c : contacts) {
    const Vec3 offset = c.position - centre;
    if (c.time > 0.0f && std::fabs(Dot(offset, axis)) < tolerance &&
        std::fabs(Length(offset) - cylinder.radius) < tolerance) {
      onRim.push_back(c.position);
    }
  }
  return onRim;
}

inline bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline Vec3 RandomUnit(std::mt19937& generator) {
  std::normal_distribution<float> gaussian;
  for (;;) {
    const float x = gaussian(generator);
    const float y = gaussian(generator);
    const float z = gaussian(generator);
    const Vec3 v(x, y, z);
    if (LengthSquared(v) > 1e-6f) return GetNormalised(v);
  }
}
inline Mat33 RandomRotation(std::mt19937& generator) {
  std::uniform_real_distribution<float> angle(-3.14159f, 3.14159f);
  const Vec3 axis = RandomUnit(generator);
  return FromAxisAngle(axis, angle(generator));
}

}  // namespace ZO::NarrowPhase
