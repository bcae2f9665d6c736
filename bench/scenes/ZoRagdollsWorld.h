/* Ragdolls on our engine: the world of 64 ragdolls over a floor, built and ready to step. The
 * scene program and the allocation test share it. */
#ifndef ZO_BENCH_ZO_RAGDOLLS_WORLD_H
#define ZO_BENCH_ZO_RAGDOLLS_WORLD_H

#include "RagdollsLayout.h"
#include "ZoRagdoll.h"
#include "ZoSceneWorld.h"

/* Each ragdoll holds some 60 rows and its contacts, and touches its neighbours and the floor. */
enum { kRagdollsPairs = 16384, kRagdollsCollisions = 32768 };

typedef struct ZoRagdolls {
  ZoPhysics* physics;
  ZoRagdoll ragdolls[kRagdollsCount];
  ZoDynamicObject* parts[kRagdollsBodies];
} ZoRagdolls;

/* Builds the world into scene; with --awake no part ever rests. */
static inline void ZoRagdollsBuild(ZoRagdolls* scene) {
  scene->physics = SceneCreateWorld(kRagdollsBodies, kRagdollsCollisions, kRagdollsPairs);
  const float floorCentre[3] = {0.0f, -RAGDOLLS_FLOOR_HALF_HEIGHT, 0.0f};
  const float floorHalf[3] = {RAGDOLLS_FLOOR_HALF_WIDTH, RAGDOLLS_FLOOR_HALF_HEIGHT, RAGDOLLS_FLOOR_HALF_WIDTH};
  SceneAddStaticBox(scene->physics, floorCentre, floorHalf);
  for (int index = 0; index < kRagdollsCount; ++index) {
    float at[3], spin[3];
    RagdollsPelvis(index, at);
    RagdollsTumble(index, spin);
    if (!ZoRagdollAdd(scene->physics, at, &scene->ragdolls[index])) {
      fprintf(stderr, "out of memory building the ragdolls\n");
      exit(1);
    }
    const ZoVec3 tumble = SceneVec(spin[0], spin[1], spin[2]);
    for (int part = 0; part < kRagdollParts; ++part) {
      ZoDynamicObject* body = scene->ragdolls[index].parts[part];
      ZoDynamicObject_SetAngularVelocity(body, &tumble);
      if (sceneKeepAwake) SceneKeepAwake(body);
      StepDigestAdd(&sceneDigest, body);
      scene->parts[index * kRagdollParts + part] = body;
    }
  }
}

/* The widest gap between the two anchors of any joint of the scene, in metres. */
static inline float ZoRagdollsLargestGap(const ZoRagdolls* scene) {
  float widest = 0.0f;
  for (int index = 0; index < kRagdollsCount; ++index) {
    const float gap = ZoRagdollLargestGap(&scene->ragdolls[index]);
    if (gap > widest) widest = gap;
  }
  return widest;
}

#endif /* ZO_BENCH_ZO_RAGDOLLS_WORLD_H */
