/* What our scenes share as hosts of the engine: the command line, a world sized for the scene,
 * static boxes, bodies on a shared shape, and the timed run. Only the public header is used. */
#ifndef ZO_BENCH_ZO_SCENE_WORLD_H
#define ZO_BENCH_ZO_SCENE_WORLD_H

#include <ZoPhysics.h>

#include <stdio.h>
#include <stdlib.h>

#include "SceneReport.h"
#include "StepDigest.h"

/* With --hashes the scene prints a digest of every body's frame after each update; room for the
 * largest scene's bodies (the big island's). */
enum { kSceneMaxDigestBodies = 16384 };
static ZoDynamicObject* sceneDigestBodies[kSceneMaxDigestBodies];
static StepDigest sceneDigest;
/* With --awake every body the scene adds is kept from ever being put to rest. */
static int sceneKeepAwake;
/* With --slow-off the world's slow solver takes no group (its limits are 0): every group is
 * solved by the fast solver alone, as bench/compare --slow measures against. */
static int sceneSlowSolverOff;

static inline void SceneParseArguments(int argc, char** argv) {
  StepDigestInit(&sceneDigest, sceneDigestBodies, kSceneMaxDigestBodies, argc, argv);
  sceneKeepAwake = SceneAwakeRequested(argc, argv);
  sceneSlowSolverOff = SceneHasArgument(argc, argv, "--slow-off");
}

static inline ZoVec3 SceneVec(float x, float y, float z) {
  ZoVec3 v = {x, y, z, 0.0f};
  return v;
}

/* A new world with every default setting but gravity, not yet set up. */
static inline ZoPhysics* SceneNewWorld(void) {
  ZoPhysics_CreateInstance();
  ZoPhysics* physics = ZoPhysics_GetInstance();
  if (physics == NULL) {
    fprintf(stderr, "the world could not be created (out of memory)\n");
    exit(1);
  }
  const ZoVec3 gravity = SceneVec(0.0f, SCENE_GRAVITY, 0.0f);
  ZoPhysics_SetGravity(physics, &gravity);
  if (sceneSlowSolverOff) {
    ZoPhysics_SetSlowSolverMaxNumCollisions(physics, 0);
    ZoPhysics_SetSlowSolverMaxNumObjects(physics, 0);
  }
  return physics;
}

/* The world with its default dimensions and broad phase, and the limits the scene needs: every
 * body may move at once, and the contact store holds every contact and touching pair. The pair
 * limit is set before the contact limit, whose change is what rebuilds the store. */
static inline ZoPhysics* SceneCreateWorld(int movingBodies, int collisions, int pairs) {
  ZoPhysics* physics = SceneNewWorld();
  ZoPhysics_SetMaxNumMovingObjects(physics, movingBodies);
  ZoPhysics_SetMaxNumObjectPairs(physics, pairs);
  ZoPhysics_SetMaxNumCollisions(physics, collisions);
  ZoPhysics_SetupSimulation(physics);
  return physics;
}

/* A world with every default setting (sizes, broad phase and its budget) but gravity. */
static inline ZoPhysics* SceneCreateDefaultWorld(void) {
  ZoPhysics* physics = SceneNewWorld();
  ZoPhysics_SetupSimulation(physics);
  return physics;
}

/* Adds an immovable box placed by frame and drops the host's references; the world keeps it. */
static inline ZoStaticObject* SceneAddStaticBoxAt(ZoPhysics* physics, const ZoFrame* frame, const float halfExtent[3]) {
  const ZoAABB box = {SceneVec(0.0f, 0.0f, 0.0f), SceneVec(halfExtent[0], halfExtent[1], halfExtent[2])};
  ZoCollisionObjectCombo* shape = ZoCollisionObjectCombo_CreateNew();
  ZoStaticObject* object = ZoStaticObject_CreateNew();
  if (shape == NULL || object == NULL) {
    fprintf(stderr, "out of memory building the static geometry\n");
    exit(1);
  }
  ZoCollisionObjectCombo_InitialiseAsABox2(shape, &box);
  ZoStaticObject_Initialise(object, shape);
  ZoStaticObject_SetFrame(object, frame);
  ZoPhysics_AddStaticObject(physics, object);
  ZoCollisionObjectCombo_Release(shape);
  ZoStaticObject_Release(object);
  return object;
}

/* An immovable box, not turned, around centre. */
static inline ZoStaticObject* SceneAddStaticBox(ZoPhysics* physics, const float centre[3], const float halfExtent[3]) {
  const ZoFrame frame = {{{SceneVec(1, 0, 0), SceneVec(0, 1, 0), SceneVec(0, 0, 1)}}, SceneVec(centre[0], centre[1], centre[2])};
  return SceneAddStaticBoxAt(physics, &frame, halfExtent);
}

/* Our engine has no switch that keeps a whole world awake; a body's rest-time multiplier of 0
 * does it for that body: its stillness never counts, so it is never put to rest. */
static inline void SceneKeepAwake(ZoDynamicObject* body) { ZoDynamicObject_SetRestTimeMultiplier(body, 0.0f); }

/* A body on the shared shape at density (the shape gives the mass at density 10 per cubic metre,
 * scaled here), with its origin at position, moving or at rest. The world holds the only
 * reference. */
static inline ZoDynamicObject* SceneAddBodyAt(ZoPhysics* physics, ZoCollisionObjectCombo* shape, float density,
                                              const float position[3], int moving) {
  ZoDynamicObject* body = ZoDynamicObject_CreateNew();
  if (body == NULL) {
    fprintf(stderr, "out of memory building the bodies\n");
    exit(1);
  }
  ZoDynamicObject_Initialise(body, shape);
  ZoDynamicObject_SetMass(body, ZoDynamicObject_GetMass(body) * (density / 10.0f));
  const ZoVec3 at = SceneVec(position[0], position[1], position[2]);
  ZoDynamicObject_SetPosition(body, &at);
  if (sceneKeepAwake && moving) SceneKeepAwake(body);
  ZoPhysics_AddDynamicObject(physics, body, moving);
  StepDigestAdd(&sceneDigest, body);
  ZoDynamicObject_Release(body);
  return body;
}

/* A moving body (see SceneAddBodyAt); with --awake it never rests. */
static inline ZoDynamicObject* SceneAddBody(ZoPhysics* physics, ZoCollisionObjectCombo* shape, float density,
                                            const float position[3]) {
  return SceneAddBodyAt(physics, shape, density, position, 1);
}

/* How many of the bodies are out of the moving list. */
static inline int SceneCountResting(ZoDynamicObject* const* bodies, int count) {
  int resting = 0;
  for (int index = 0; index < count; ++index) resting += !ZoDynamicObject_IsInMovingList(bodies[index]);
  return resting;
}

static inline ZoCollisionObjectCombo* SceneNewShape(void) {
  ZoCollisionObjectCombo* shape = ZoCollisionObjectCombo_CreateNew();
  if (shape == NULL) {
    fprintf(stderr, "out of memory building the shapes\n");
    exit(1);
  }
  return shape;
}

/* Steps the world `steps` times, timing every update after the first `untimed`. */
static inline void SceneRunSteps(ZoPhysics* physics, SceneTimer* timer, int steps, int untimed) {
  ZoPhysics_SetupSimulation(physics);
  for (int step = 0; step < steps; ++step) {
    if (step >= untimed) SceneTimerBegin(timer);
    ZoPhysics_Update(physics, SCENE_STEP);
    if (step >= untimed) SceneTimerEnd(timer);
    StepDigestPrint(&sceneDigest, step + 1);
  }
}

/* Steps the world kSceneSteps times, timing each update. */
static inline void SceneRun(ZoPhysics* physics, SceneTimer* timer) { SceneRunSteps(physics, timer, kSceneSteps, 0); }

#endif /* ZO_BENCH_ZO_SCENE_WORLD_H */
