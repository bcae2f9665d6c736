// One simple shape of every kind (an axis-aligned box, a point-cloud hull, a line list, a
// capsule, a sphere and a cylinder), for tests that must cover every child a combo or a file
// can hold. The caller holds one reference on each.
#pragma once

#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"

#include <vector>

namespace ZO {

inline std::vector<CollisionObjectSimple*> OneShapeOfEachKind() {
  auto* box = CollisionObjectConvex::CreateNew();
  box->InitialiseAsAnOrientedBox(AABB{Vec3(1, 0, 0), Vec3(1, 2, 3)}, nullptr);
  auto* hull = CollisionObjectConvex::CreateNew();
  const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, 0.3f, 0.3f}, {1, 1, 1}};
  hull->InitialiseFromPointList(points, 6);
  auto* lines = CollisionObjectLineList::CreateNew();
  const LineSegment segments[] = {{Vec3(0, 0, 0), Vec3(0, -1, 0)}, {Vec3(1, 0, 0), Vec3(1, -2, 0)}};
  lines->Initialise(segments, 2);
  auto* capsule = CollisionObjectCapsule::CreateNew();
  capsule->Initialise(Vec3(0, 0, 0), Vec3(0, 2, 0), 0.5f);
  auto* sphere = CollisionObjectSphere::CreateNew();
  sphere->Initialise(Vec3(-1, 2, 0), 0.75f);
  auto* cylinder = CollisionObjectCylinder::CreateNew();
  cylinder->Initialise(Vec3(1, 0, 0), Vec3(1, 0, 3), 0.25f);
  return {box, hull, lines, capsule, sphere, cylinder};
}

}  // namespace ZO
