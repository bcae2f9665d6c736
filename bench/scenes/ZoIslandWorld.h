/* Island on our engine: an island of bricks (IslandLayout.h) on a floor, every brick kept awake,
 * built and ready to step. The scene program and the allocation test share it. */
#ifndef ZO_BENCH_ZO_ISLAND_WORLD_H
#define ZO_BENCH_ZO_ISLAND_WORLD_H

#include "IslandLayout.h"
#include "ZoSceneWorld.h"

/* A brick above the bottom course touches four below it, with up to four contacts each, and a
 * bottom brick touches the floor: pairs and contacts with room to spare. */
enum { kIslandPairsPerBrick = 6, kIslandCollisionsPerBrick = 24 };

typedef struct ZoIsland {
  ZoPhysics* physics;
  ZoDynamicObject* bricks[kIslandMaxBricks];
  int brickCount;
} ZoIsland;

static inline void ZoIslandBuild(ZoIsland* island, int side) {
  island->brickCount = IslandBrickCount(side);
  island->physics = SceneCreateWorld(island->brickCount, kIslandCollisionsPerBrick * island->brickCount,
                                     kIslandPairsPerBrick * island->brickCount);
  const float floorCentre[3] = {0.0f, -ISLAND_FLOOR_HALF_HEIGHT, 0.0f};
  const float floorHalf[3] = {ISLAND_FLOOR_HALF_WIDTH, ISLAND_FLOOR_HALF_HEIGHT, ISLAND_FLOOR_HALF_WIDTH};
  SceneAddStaticBox(island->physics, floorCentre, floorHalf);

  ZoCollisionObjectCombo* brick = SceneNewShape();
  const ZoAABB extent = {SceneVec(0, 0, 0), SceneVec(ISLAND_BRICK_HALF_LENGTH, ISLAND_BRICK_HALF_HEIGHT, ISLAND_BRICK_HALF_WIDTH)};
  ZoCollisionObjectCombo_InitialiseAsABox2(brick, &extent);
  for (int index = 0; index < island->brickCount; ++index) {
    float centre[3];
    IslandBrickCentre(side, index, centre);
    island->bricks[index] = SceneAddBody(island->physics, brick, ISLAND_DENSITY, centre);
    SceneKeepAwake(island->bricks[index]);
  }
  ZoCollisionObjectCombo_Release(brick);
}

#endif /* ZO_BENCH_ZO_ISLAND_WORLD_H */
