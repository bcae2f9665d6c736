/* Rays on our engine: the town of 10 000 mixed bodies (RaysLayout.h) in a world with every
 * default setting, the broad phase included, ready for line queries. The scene program and the
 * allocation test share it. */
#ifndef ZO_BENCH_ZO_RAYS_WORLD_H
#define ZO_BENCH_ZO_RAYS_WORLD_H

#include "RaysLayout.h"
#include "ZoSceneWorld.h"

#include <stdint.h>

/* The line queries admit every kind of body. */
#define ZO_RAYS_EVERY_KIND (ZO_LINE_TEST_COMBOS | ZO_LINE_TEST_MESHES | ZO_LINE_TEST_GHOSTS)

static inline ZoFrame ZoRaysFrame(float axes[3][3], const float position[3]) {
  ZoFrame frame = {{{SceneVec(axes[0][0], axes[0][1], axes[0][2]), SceneVec(axes[1][0], axes[1][1], axes[1][2]),
                     SceneVec(axes[2][0], axes[2][1], axes[2][2])}},
                   SceneVec(position[0], position[1], position[2])};
  return frame;
}

/* Each body carries its index in the layout, plus one, as its host value. */
static inline void ZoRaysTagBody(ZoDynamicObject* body, int index) {
  ZoDynamicObject_SetUserData(body, (void*)(intptr_t)(index + 1));
}

/* The layout index of a body of the town, or -1 for one without it. */
static inline int ZoRaysBodyIndex(ZoDynamicObject* body) {
  return body != NULL ? (int)(intptr_t)ZoDynamicObject_GetUserData(body) - 1 : -1;
}

/* Gives the body the shape of its kind. The bare sphere and box are the combo's own shapes,
 * which the body then holds without the combo. */
static inline void ZoRaysShapeBody(ZoDynamicObject* body, int index) {
  float sizes[3];
  RaysBodySizes(index, sizes);
  const float a = sizes[0], b = sizes[1], c = sizes[2];
  const ZoVec3 origin = SceneVec(0, 0, 0);
  switch (RaysKindOf(index)) {
    case kRaysSphere: {
      const ZoVec3 centre = SceneVec(RAYS_SPHERE_OFFSET * a, 0, 0);
      ZoDynamicObject_InitialiseAsASphere(body, &centre, a);
      break;
    }
    case kRaysBox: {
      const ZoAABB box = {origin, SceneVec(a, b, c)};
      ZoDynamicObject_InitialiseAsABox(body, &box);
      break;
    }
    case kRaysCapsule: {
      const ZoVec3 end0 = SceneVec(-a, 0, 0), end1 = SceneVec(a, 0, 0);
      ZoDynamicObject_InitialiseAsACapsule(body, &end0, &end1, 0.5f * b);
      break;
    }
    case kRaysCylinder: {
      const ZoVec3 end0 = SceneVec(0, -a, 0), end1 = SceneVec(0, a, 0);
      ZoDynamicObject_InitialiseAsACylinder(body, &end0, &end1, RAYS_CYLINDER_RADIUS(b));
      break;
    }
    case kRaysHull: {
      ZoVec3 points[kRaysHullPoints];
      for (int point = 0; point < kRaysHullPoints; ++point) {
        float at[3];
        RaysHullPoint(index, point, a, at);
        points[point] = SceneVec(at[0], at[1], at[2]);
      }
      ZoDynamicObject_InitialiseFromPointList(body, points, kRaysHullPoints);
      break;
    }
    default: {
      ZoCollisionObjectCombo* combo = SceneNewShape();
      if (RaysKindOf(index) == kRaysBareBox) {
        const ZoAABB box = {origin, SceneVec(a, b, c)};
        ZoCollisionObjectCombo_InitialiseAsABox2(combo, &box);
      } else {
        ZoCollisionObjectCombo_InitialiseAsASphere(combo, &origin, a);
      }
      ZoDynamicObject_Initialise(body, ZoCollisionObjectCombo_GetCollisionObject(combo, 0));
      ZoCollisionObjectCombo_Release(combo);
      break;
    }
  }
}

/* Builds the town into a new world; every third body moving (as far as the moving list takes
 * them), the rest at rest, the static boxes static. */
static inline ZoPhysics* ZoRaysBuild(void) {
  ZoPhysics* physics = SceneCreateDefaultWorld();
  for (int index = 0; index < kRaysBodies; ++index) {
    float axes[3][3], position[3];
    RaysBodyPose(index, axes, position);
    const ZoFrame frame = ZoRaysFrame(axes, position);
    if (RaysKindOf(index) == kRaysStaticBox) {
      float sizes[3];
      RaysBodySizes(index, sizes);
      const float halfExtent[3] = {sizes[0], 0.5f * sizes[1], sizes[0]};
      ZoRaysTagBody(ZoStaticObject_GetDynamicObject(SceneAddStaticBoxAt(physics, &frame, halfExtent)), index);
      continue;
    }
    ZoDynamicObject* body = ZoDynamicObject_CreateNew();
    if (body == NULL) {
      fprintf(stderr, "out of memory building the bodies\n");
      exit(1);
    }
    ZoRaysShapeBody(body, index);
    ZoDynamicObject_SetFrame(body, &frame);
    ZoRaysTagBody(body, index);
    ZoPhysics_AddDynamicObject(physics, body, index % 3 == 0);
    StepDigestAdd(&sceneDigest, body);
    ZoDynamicObject_Release(body);
  }
  return physics;
}

#endif /* ZO_BENCH_ZO_RAYS_WORLD_H */
