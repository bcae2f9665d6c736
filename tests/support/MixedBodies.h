// Worlds of mixed bodies for the world-query tests and benchmarks: spheres, boxes, capsules,
// cylinders and hulls at random poses, some moving, some at rest, some bare shapes that are
// not combos, and static boxes. Drawn from a seeded standard generator, so every run sees
// the same world. Free of the test framework, so that the benchmarks can build it too.
#pragma once

#include "bodies/DynamicObject.h"
#include "bodies/StaticObject.h"
#include "shapes/CollisionObjectCombo.h"
#include "support/PointClouds.h"
#include "world/Physics.h"

#include <cmath>
#include <random>
#include <vector>

namespace ZO::MixedBodies {

// The kinds in the order Populate cycles through them.
enum Kind {
  kSphere,
  kBox,
  kCapsule,
  kCylinder,
  kHull,
  kBareSphere,  // a body on the combo's sphere itself, so not a combo
  kBareBox,     // a body on a convex box itself, never turned: its world box is the shape's
  kStaticBox,
  kKindCount,
};

// The bodies of a world and the references the scene holds on them (the world holds its own).
struct Scene {
  std::vector<DynamicObject*> bodies;  // every body in the world, static objects' included
  std::vector<DynamicObject*> dynamicReferences;
  std::vector<StaticObject*> statics;

  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene() {
    for (StaticObject* object : statics) object->Release();
    for (DynamicObject* body : dynamicReferences) body->Release();
  }
};

inline Frame RandomPose(std::mt19937& generator, const AABB& region) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
  std::normal_distribution<float> gaussian;
  const Vec3 axis = GetNormalised(PointClouds::DrawVec3(gaussian, generator));
  const float turn = angle(generator);
  const Vec3 offset = PointClouds::DrawVec3(unit, generator);
  Frame pose;
  pose.rotation = FromAxisAngle(axis, turn);
  pose.position = region.centre + Vec3(offset.x * region.extent.x, offset.y * region.extent.y, offset.z * region.extent.z);
  return pose;
}

// Builds the shape of the kind on the body (sizes from about 0.2 to `size`).
inline void ShapeBody(DynamicObject& body, Kind kind, std::mt19937& generator, float size) {
  std::uniform_real_distribution<float> extent(0.2f * size, size);
  const float a = extent(generator);
  const float b = extent(generator);
  const float c = extent(generator);
  switch (kind) {
    case kSphere:
      body.InitialiseAsASphere(Vec3(0.1f * a, 0.0f, 0.0f), a);
      break;
    case kBox:
      body.InitialiseAsABox({{0, 0, 0}, {a, b, c}});
      break;
    case kCapsule:
      body.InitialiseAsACapsule(Vec3(-a, 0, 0), Vec3(a, 0, 0), 0.5f * b);
      break;
    case kCylinder:
      body.InitialiseAsACylinder(Vec3(0, -a, 0), Vec3(0, a, 0), 0.5f * b + 0.05f);
      break;
    case kHull: {
      const PointClouds::Cloud points = PointClouds::OnSphere(generator, 24, a);
      body.InitialiseFromPointList(points.data(), static_cast<int32_t>(points.size()));
      break;
    }
    default: {
      // The combo only makes the shape; the body holds the shape itself.
      CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
      if (kind == kBareBox) {
        combo->InitialiseAsABox({{0, 0, 0}, {a, b, c}});
      } else {
        combo->InitialiseAsASphere(Vec3(), a);
      }
      body.Initialise(combo->GetCollisionObject(0));
      combo->Release();
      break;
    }
  }
}

// Adds `count` bodies to the world, cycling through the kinds, at random poses in `region`
// (centre and half extent); every third dynamic body moves, the rest rest.
inline void Populate(Physics& world, Scene& scene, std::mt19937& generator, int count, const AABB& region,
                     float size = 1.0f) {
  for (int i = 0; i < count; ++i) {
    const Kind kind = static_cast<Kind>(i % kKindCount);
    Frame pose = RandomPose(generator, region);
    if (kind == kBareBox) pose.rotation = Mat33::Identity();
    if (kind == kStaticBox) {
      std::uniform_real_distribution<float> extent(0.2f * size, size);
      const float a = extent(generator);
      const float b = extent(generator);
      CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
      combo->InitialiseAsABox({{0, 0, 0}, {a, 0.5f * b, a}});
      StaticObject* object = StaticObject::CreateNew();
      object->Initialise(combo);
      combo->Release();
      object->SetFrame(pose);
      world.AddStaticObject(object);
      scene.statics.push_back(object);
      scene.bodies.push_back(object->GetDynamicObject());
      continue;
    }
    DynamicObject* body = DynamicObject::CreateNew();
    ShapeBody(*body, kind, generator, size);
    body->SetFrame(pose);
    world.AddDynamicObject(body, i % 3 == 0);
    scene.dynamicReferences.push_back(body);
    scene.bodies.push_back(body);
  }
}

}  // namespace ZO::MixedBodies
