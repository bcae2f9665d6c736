/* Pyramid on our engine: the world of 1 240 boxes in 15 layers over a floor, built and ready to
 * step. The scene program and the allocation test share it. */
#ifndef ZO_BENCH_ZO_PYRAMID_WORLD_H
#define ZO_BENCH_ZO_PYRAMID_WORLD_H

#include "ZoSceneWorld.h"

/* Each box rests on up to four below and touches up to four beside it: about 6 500 touching
 * pairs of up to four contacts each, kept with room to spare. */
enum { kPyramidPairs = 16384, kPyramidCollisions = 65536 };

typedef struct ZoPyramid {
  ZoPhysics* physics;
  ZoDynamicObject* boxes[kPyramidMaxBoxes];
  int boxCount;
} ZoPyramid;

/* Builds the world into pyramid; the last box is the top one. */
static inline void ZoPyramidBuild(ZoPyramid* pyramid) {
  pyramid->boxCount = PyramidBoxCount();
  pyramid->physics = SceneCreateWorld(pyramid->boxCount, kPyramidCollisions, kPyramidPairs);

  const float floorCentre[3] = {0.0f, -PYRAMID_FLOOR_HALF_HEIGHT, 0.0f};
  const float floorHalf[3] = {PYRAMID_FLOOR_HALF_WIDTH, PYRAMID_FLOOR_HALF_HEIGHT, PYRAMID_FLOOR_HALF_WIDTH};
  SceneAddStaticBox(pyramid->physics, floorCentre, floorHalf);

  ZoCollisionObjectCombo* box = SceneNewShape();
  const ZoAABB extent = {SceneVec(0, 0, 0), SceneVec(PYRAMID_BOX_HALF_EXTENT, PYRAMID_BOX_HALF_EXTENT, PYRAMID_BOX_HALF_EXTENT)};
  ZoCollisionObjectCombo_InitialiseAsABox2(box, &extent);
  for (int index = 0; index < pyramid->boxCount; ++index) {
    float centre[3];
    PyramidBoxCentre(index, centre);
    pyramid->boxes[index] = SceneAddBody(pyramid->physics, box, 1.0f, centre);
    ZoDynamicObject_SetMass(pyramid->boxes[index], PYRAMID_BOX_MASS);
  }
  ZoCollisionObjectCombo_Release(box);
}

#endif /* ZO_BENCH_ZO_PYRAMID_WORLD_H */
