/* What our three scenes share as hosts of the engine: a world sized for the scene, static boxes,
 * bodies on a shared shape, and the timed run. Only the public header is used. */
#ifndef ZO_BENCH_ZO_SCENE_WORLD_H
#define ZO_BENCH_ZO_SCENE_WORLD_H

#include <ZoPhysics.h>

#include <stdio.h>
#include <stdlib.h>

#include "SceneReport.h"
#include "StepDigest.h"

/* With --hashes the scene prints a digest of every body's frame after each update. */
enum { kSceneMaxDigestBodies = 8192 };
static ZoDynamicObject* sceneDigestBodies[kSceneMaxDigestBodies];
static StepDigest sceneDigest;

static inline void SceneParseArguments(int argc, char** argv) {
  StepDigestInit(&sceneDigest, sceneDigestBodies, kSceneMaxDigestBodies, argc, argv);
}

static inline ZoVec3 SceneVec(float x, float y, float z) {
  ZoVec3 v = {x, y, z, 0.0f};
  return v;
}

/* The world with its default dimensions and broad phase, and the limits the scene needs: every
 * body may move at once, and the contact store holds every contact and touching pair. The pair
 * limit is set before the contact limit, whose change is what rebuilds the store. */
static inline ZoPhysics* SceneCreateWorld(int movingBodies, int collisions, int pairs) {
  ZoPhysics_CreateInstance();
  ZoPhysics* physics = ZoPhysics_GetInstance();
  if (physics == NULL) {
    fprintf(stderr, "the world could not be created (out of memory)\n");
    exit(1);
  }
  const ZoVec3 gravity = SceneVec(0.0f, SCENE_GRAVITY, 0.0f);
  ZoPhysics_SetGravity(physics, &gravity);
  ZoPhysics_SetMaxNumMovingObjects(physics, movingBodies);
  ZoPhysics_SetMaxNumObjectPairs(physics, pairs);
  ZoPhysics_SetMaxNumCollisions(physics, collisions);
  ZoPhysics_SetupSimulation(physics);
  return physics;
}

/* Adds an immovable box and drops the host's references; the world keeps it. */
static inline ZoStaticObject* SceneAddStaticBox(ZoPhysics* physics, const float centre[3], const float halfExtent[3]) {
  const ZoAABB box = {SceneVec(0.0f, 0.0f, 0.0f), SceneVec(halfExtent[0], halfExtent[1], halfExtent[2])};
  ZoCollisionObjectCombo* shape = ZoCollisionObjectCombo_CreateNew();
  ZoStaticObject* object = ZoStaticObject_CreateNew();
  if (shape == NULL || object == NULL) {
    fprintf(stderr, "out of memory building the static geometry\n");
    exit(1);
  }
  ZoCollisionObjectCombo_InitialiseAsABox2(shape, &box);
  ZoStaticObject_Initialise(object, shape);
  ZoFrame frame = {{{SceneVec(1, 0, 0), SceneVec(0, 1, 0), SceneVec(0, 0, 1)}}, SceneVec(centre[0], centre[1], centre[2])};
  ZoStaticObject_SetFrame(object, &frame);
  ZoPhysics_AddStaticObject(physics, object);
  ZoCollisionObjectCombo_Release(shape);
  ZoStaticObject_Release(object);
  return object;
}

/* A moving body on the shared shape at density (the shape gives the mass at density 10 per cubic
 * metre, scaled here), with its origin at position. The world holds the only reference. */
static inline ZoDynamicObject* SceneAddBody(ZoPhysics* physics, ZoCollisionObjectCombo* shape, float density,
                                            const float position[3]) {
  ZoDynamicObject* body = ZoDynamicObject_CreateNew();
  if (body == NULL) {
    fprintf(stderr, "out of memory building the bodies\n");
    exit(1);
  }
  ZoDynamicObject_Initialise(body, shape);
  ZoDynamicObject_SetMass(body, ZoDynamicObject_GetMass(body) * (density / 10.0f));
  const ZoVec3 at = SceneVec(position[0], position[1], position[2]);
  ZoDynamicObject_SetPosition(body, &at);
  ZoPhysics_AddDynamicObject(physics, body, 1);
  StepDigestAdd(&sceneDigest, body);
  ZoDynamicObject_Release(body);
  return body;
}

static inline ZoCollisionObjectCombo* SceneNewShape(void) {
  ZoCollisionObjectCombo* shape = ZoCollisionObjectCombo_CreateNew();
  if (shape == NULL) {
    fprintf(stderr, "out of memory building the shapes\n");
    exit(1);
  }
  return shape;
}

/* Steps the world kSceneSteps times, timing each update. */
static inline void SceneRun(ZoPhysics* physics, SceneTimer* timer) {
  ZoPhysics_SetupSimulation(physics);
  for (int step = 0; step < kSceneSteps; ++step) {
    SceneTimerBegin(timer);
    ZoPhysics_Update(physics, SCENE_STEP);
    SceneTimerEnd(timer);
    StepDigestPrint(&sceneDigest, step + 1);
  }
}

#endif /* ZO_BENCH_ZO_SCENE_WORLD_H */
