/* Crowd on our engine: the rolling ball (CrowdLayout.h) on a floor, with or without the 10 000
 * resting boxes beside its lane, in a world with every default setting, ready to step. The scene
 * program and the allocation test share it. */
#ifndef ZO_BENCH_ZO_CROWD_WORLD_H
#define ZO_BENCH_ZO_CROWD_WORLD_H

#include "CrowdLayout.h"
#include "ZoSceneWorld.h"

typedef struct ZoCrowd {
  ZoPhysics* physics;
  ZoDynamicObject* ball;
  ZoDynamicObject* boxes[kCrowdResting];
  int boxCount;
} ZoCrowd;

static inline void ZoCrowdBuild(ZoCrowd* crowd, int withBoxes) {
  crowd->physics = SceneCreateDefaultWorld();
  const float floorCentre[3] = {0.0f, -CROWD_FLOOR_HALF_HEIGHT, 0.0f};
  const float floorHalf[3] = {CROWD_FLOOR_HALF_WIDTH, CROWD_FLOOR_HALF_HEIGHT, CROWD_FLOOR_HALF_WIDTH};
  SceneAddStaticBox(crowd->physics, floorCentre, floorHalf);

  crowd->boxCount = withBoxes ? kCrowdResting : 0;
  ZoCollisionObjectCombo* box = SceneNewShape();
  const ZoAABB extent = {SceneVec(0, 0, 0), SceneVec(CROWD_BOX_HALF_EXTENT, CROWD_BOX_HALF_EXTENT, CROWD_BOX_HALF_EXTENT)};
  ZoCollisionObjectCombo_InitialiseAsABox2(box, &extent);
  for (int index = 0; index < crowd->boxCount; ++index) {
    float centre[3];
    CrowdBoxCentre(index, centre);
    crowd->boxes[index] = SceneAddBodyAt(crowd->physics, box, CROWD_DENSITY, centre, 0);
  }
  ZoCollisionObjectCombo_Release(box);

  ZoCollisionObjectCombo* ball = SceneNewShape();
  const ZoVec3 origin = SceneVec(0, 0, 0);
  ZoCollisionObjectCombo_InitialiseAsASphere(ball, &origin, CROWD_BALL_RADIUS);
  float centre[3], velocity[3], spin[3];
  CrowdBallStart(centre, velocity, spin);
  crowd->ball = SceneAddBody(crowd->physics, ball, CROWD_DENSITY, centre);
  SceneKeepAwake(crowd->ball);
  const ZoVec3 linear = SceneVec(velocity[0], velocity[1], velocity[2]);
  const ZoVec3 angular = SceneVec(spin[0], spin[1], spin[2]);
  ZoDynamicObject_SetLinearVelocity(crowd->ball, &linear);
  ZoDynamicObject_SetAngularVelocity(crowd->ball, &angular);
  ZoCollisionObjectCombo_Release(ball);
}

#endif /* ZO_BENCH_ZO_CROWD_WORLD_H */
