// Rays, on Bullet: the same town of 10 000 bodies and the same 200 000 segments as our scene,
// each through the world's rayTest with the closest-hit callback. The shapes are Bullet's own of
// the same geometry; those Bullet pads with a collision margin (boxes, cylinders, hulls) get none,
// so that their surfaces are where ours are. Bodies are not stepped; the broad phase's trees are
// rebuilt once after the bodies are added, which is the best a stepped world's trees become.
#include <cstdio>

#include "BulletWorld.h"
#include "RaysLayout.h"

namespace {

btCollisionShape* ShapeOf(BulletWorld& bullet, int index) {
  float sizes[3];
  RaysBodySizes(index, sizes);
  const btScalar a = sizes[0], b = sizes[1], c = sizes[2];
  btConvexShape* shape = nullptr;
  switch (RaysKindOf(index)) {
    case kRaysSphere:
    case kRaysBareSphere: return bullet.Keep(new btSphereShape(a));
    case kRaysBox:
    case kRaysBareBox: shape = new btBoxShape(btVector3(a, b, c)); break;
    case kRaysCapsule: return bullet.Keep(new btCapsuleShapeX(0.5f * b, 2 * a));
    case kRaysCylinder: {
      const btScalar radius = RAYS_CYLINDER_RADIUS(b);
      shape = new btCylinderShape(btVector3(radius, a, radius));
      break;
    }
    case kRaysHull: {
      btConvexHullShape* hull = new btConvexHullShape();
      for (int point = 0; point < kRaysHullPoints; ++point) {
        float at[3];
        RaysHullPoint(index, point, a, at);
        hull->addPoint(btVector3(at[0], at[1], at[2]), point == kRaysHullPoints - 1);
      }
      shape = hull;
      break;
    }
    case kRaysStaticBox:
    case kRaysKindCount: shape = new btBoxShape(btVector3(a, 0.5f * b, a)); break;
  }
  shape->setMargin(0);
  return bullet.Keep(shape);
}

}  // namespace

int main(int argc, char** argv) {
  BulletWorld bullet;
  for (int index = 0; index < kRaysBodies; ++index) {
    float axes[3][3], position[3];
    RaysBodyPose(index, axes, position);
    // Bullet's basis takes axis k as its column k
    const btMatrix3x3 basis(axes[0][0], axes[1][0], axes[2][0], axes[0][1], axes[1][1], axes[2][1], axes[0][2], axes[1][2],
                            axes[2][2]);
    btVector3 origin(position[0], position[1], position[2]);
    if (RaysKindOf(index) == kRaysSphere) {
      // the ball sits off the body's origin along its x axis; a ball looks the same however turned
      float sizes[3];
      RaysBodySizes(index, sizes);
      origin += basis.getColumn(0) * (RAYS_SPHERE_OFFSET * sizes[0]);
    }
    bullet.Add(ShapeOf(bullet, index), RaysKindOf(index) == kRaysStaticBox ? 0 : 1, origin, nullptr, basis)
        ->setUserIndex(index);
  }
  bullet.broadphase.optimize();

  static RaysHit hits[kRaysSegments];
  static btVector3 starts[kRaysSegments], ends[kRaysSegments];
  for (int segment = 0; segment < kRaysSegments; ++segment) {
    float start[3], end[3];
    RaysSegment(segment, start, end);
    starts[segment] = btVector3(start[0], start[1], start[2]);
    ends[segment] = btVector3(end[0], end[1], end[2]);
  }

  SceneTimer timer = {};
  SceneTimerBegin(&timer);
  for (int segment = 0; segment < kRaysSegments; ++segment) {
    btCollisionWorld::ClosestRayResultCallback closest(starts[segment], ends[segment]);
    bullet.world.rayTest(starts[segment], ends[segment], closest);
    hits[segment].hit = closest.hasHit() ? 1 : 0;
    hits[segment].distance = closest.m_closestHitFraction * RAYS_SEGMENT_LENGTH;
    hits[segment].body = closest.hasHit() ? closest.m_collisionObject->getUserIndex() : -1;
  }
  SceneTimerEnd(&timer);

  int hitCount = 0;
  for (int segment = 0; segment < kRaysSegments; ++segment) hitCount += hits[segment].hit;
  const char* hitsFile = SceneArgumentAfter(argc, argv, "--hits");
  if (hitsFile != nullptr && !RaysWriteHits(hitsFile, hits)) {
    std::fprintf(stderr, "could not write %s\n", hitsFile);
    return 1;
  }
  std::printf("scene=Rays engine=Bullet rays=%d rate=%.0f hits=%d hit_percent=%.2f\n", kRaysSegments,
              SceneStepsPerSecond(kRaysSegments, timer.total), hitCount,
              100.0 * hitCount / static_cast<double>(kRaysSegments));
  return 0;
}
