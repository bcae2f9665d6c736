/* Pile on our engine: the world of 1 000 spheres and boxes over a walled box, built and ready to
 * step. The scene program and the allocation test share it. */
#ifndef ZO_BENCH_ZO_PILE_WORLD_H
#define ZO_BENCH_ZO_PILE_WORLD_H

#include "ZoSceneWorld.h"

/* A settled body touches about six others or a wall: some 3 000 pairs of up to four contacts,
 * kept with room to spare for the landing. */
enum { kPilePairs = 16384, kPileCollisions = 65536 };

typedef struct ZoPile {
  ZoPhysics* physics;
  ZoDynamicObject* bodies[kPileBodies];
} ZoPile;

static inline void ZoPileBuild(ZoPile* pile) {
  pile->physics = SceneCreateWorld(kPileBodies, kPileCollisions, kPilePairs);
  for (int wall = 0; wall < kPileWalls; ++wall) {
    float centre[3], halfExtent[3];
    PileWall(wall, centre, halfExtent);
    SceneAddStaticBox(pile->physics, centre, halfExtent);
  }

  ZoCollisionObjectCombo* sphere = SceneNewShape();
  ZoCollisionObjectCombo* box = SceneNewShape();
  const ZoVec3 origin = SceneVec(0, 0, 0);
  const ZoAABB extent = {origin, SceneVec(PILE_BODY_HALF_SIZE, PILE_BODY_HALF_SIZE, PILE_BODY_HALF_SIZE)};
  ZoCollisionObjectCombo_InitialiseAsASphere(sphere, &origin, PILE_BODY_HALF_SIZE);
  ZoCollisionObjectCombo_InitialiseAsABox2(box, &extent);
  for (int index = 0; index < kPileBodies; ++index) {
    float centre[3];
    PileBodyCentre(index, centre);
    pile->bodies[index] = SceneAddBody(pile->physics, PileBodyIsSphere(index) ? sphere : box, PILE_DENSITY, centre);
  }
  ZoCollisionObjectCombo_Release(sphere);
  ZoCollisionObjectCombo_Release(box);
}

#endif /* ZO_BENCH_ZO_PILE_WORLD_H */
