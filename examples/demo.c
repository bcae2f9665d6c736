/* demo: a small scene driven only through the public header. A few hundred bodies of every
 * shape kind (spheres, boxes, capsules, cylinders, convex hulls, compounds, and bodies
 * carrying wheel rays) are dropped over a floor, the world is stepped for a few simulated
 * seconds with a progress line, and a summary says how many bodies are moving, resting and
 * frozen (gone beyond the world's dimensions), and what a step cost.
 *
 *   ./demo
 */
#include <ZoPhysics.h>

#include <stdio.h>
#include <time.h>

enum {
  kShapeKinds = 7,
  kBodiesPerKind = 50,
  kBodyCount = kShapeKinds * kBodiesPerKind,
  kStepsPerSecond = 60,
  kSeconds = 5,
  kProgressEvery = kStepsPerSecond / 2
};

/* The world: 200 m square, from 10 m below the floor up to 90 m. */
static const ZoAABB kWorld = {{0.0f, 40.0f, 0.0f, 0.0f}, {100.0f, 50.0f, 100.0f, 0.0f}};

static ZoVec3 Vector(float x, float y, float z) {
  ZoVec3 v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.w = 0.0f;
  return v;
}

/* A combo holding the first shape of each of two one-shape combos, offset along x. */
static ZoCollisionObjectCombo* MakeDumbbell(void) {
  ZoCollisionObjectCombo* left = ZoCollisionObjectCombo_CreateNew();
  ZoCollisionObjectCombo* right = ZoCollisionObjectCombo_CreateNew();
  ZoCollisionObjectCombo* dumbbell = ZoCollisionObjectCombo_CreateNew();
  ZoVec3 leftCentre = Vector(-0.6f, 0.0f, 0.0f);
  ZoVec3 rightCentre = Vector(0.6f, 0.0f, 0.0f);
  if (left == NULL || right == NULL || dumbbell == NULL) {
    if (left != NULL) ZoCollisionObjectCombo_Release(left);
    if (right != NULL) ZoCollisionObjectCombo_Release(right);
    if (dumbbell != NULL) ZoCollisionObjectCombo_Release(dumbbell);
    return NULL;
  }
  ZoCollisionObjectCombo_InitialiseAsASphere(left, &leftCentre, 0.4f);
  ZoCollisionObjectCombo_InitialiseAsASphere(right, &rightCentre, 0.4f);
  ZoCollisionObjectCombo_Initialise(dumbbell);
  ZoCollisionObjectCombo_AddCollisionObject(dumbbell, ZoCollisionObjectCombo_GetCollisionObject(left, 0));
  ZoCollisionObjectCombo_AddCollisionObject(dumbbell, ZoCollisionObjectCombo_GetCollisionObject(right, 0));
  ZoCollisionObjectCombo_Release(left);
  ZoCollisionObjectCombo_Release(right);
  return dumbbell;
}

/* A ball with four downward rays, the way a host models wheels. */
static ZoCollisionObjectCombo* MakeRayBall(void) {
  ZoCollisionObjectCombo* ball = ZoCollisionObjectCombo_CreateNew();
  ZoCollisionObjectLineList* rays = ZoCollisionObjectLineList_CreateNew();
  ZoVec3 centre = Vector(0.0f, 0.0f, 0.0f);
  ZoVec3 ends[8];
  int i;
  if (ball == NULL || rays == NULL) {
    if (ball != NULL) ZoCollisionObjectCombo_Release(ball);
    if (rays != NULL) ZoCollisionObjectLineList_Release(rays);
    return NULL;
  }
  for (i = 0; i < 4; ++i) {
    const float x = (i & 1) ? 0.3f : -0.3f;
    const float z = (i & 2) ? 0.3f : -0.3f;
    ends[2 * i] = Vector(x, 0.0f, z);
    ends[2 * i + 1] = Vector(x, -1.0f, z);
  }
  ZoCollisionObjectLineList_Initialise(rays, ends, 4);
  ZoCollisionObjectCombo_InitialiseAsASphere(ball, &centre, 0.5f);
  ZoCollisionObjectCombo_AddCollisionObject(ball, rays);
  ZoCollisionObjectLineList_Release(rays);
  return ball;
}

/* Gives body the shape of the given kind; shared is the compound or ray ball of kinds 5 and 6. */
static void Shape(ZoDynamicObject* body, int kind, ZoCollisionObjectCombo* dumbbell, ZoCollisionObjectCombo* rayBall) {
  const ZoVec3 origin = Vector(0.0f, 0.0f, 0.0f);
  const ZoVec3 bottom = Vector(0.0f, -0.5f, 0.0f);
  const ZoVec3 top = Vector(0.0f, 0.5f, 0.0f);
  const ZoAABB box = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.3f, 0.4f, 0.0f}};
  /* A tetrahedron-like rock. */
  const ZoVec3 rock[5] = {{-0.5f, 0.0f, -0.4f, 0.0f}, {0.6f, 0.0f, -0.3f, 0.0f}, {0.0f, 0.0f, 0.6f, 0.0f},
                          {0.1f, 0.7f, 0.0f, 0.0f}, {0.0f, -0.4f, 0.1f, 0.0f}};
  switch (kind) {
    case 0: ZoDynamicObject_InitialiseAsASphere(body, &origin, 0.5f); break;
    case 1: ZoDynamicObject_InitialiseAsABox(body, &box); break;
    case 2: ZoDynamicObject_InitialiseAsACapsule(body, &bottom, &top, 0.3f); break;
    case 3: ZoDynamicObject_InitialiseAsACylinder(body, &bottom, &top, 0.4f); break;
    case 4: ZoDynamicObject_InitialiseFromPointList(body, rock, 5); break;
    case 5: ZoDynamicObject_Initialise(body, dumbbell); break;
    default: ZoDynamicObject_Initialise(body, rayBall); break;
  }
}

static int IsInsideWorld(const ZoVec3* p) {
  return p->x > kWorld.centre.x - kWorld.halfExtent.x && p->x < kWorld.centre.x + kWorld.halfExtent.x &&
         p->y > kWorld.centre.y - kWorld.halfExtent.y && p->y < kWorld.centre.y + kWorld.halfExtent.y &&
         p->z > kWorld.centre.z - kWorld.halfExtent.z && p->z < kWorld.centre.z + kWorld.halfExtent.z;
}

static void Count(ZoDynamicObject* const* bodies, int* moving, int* resting, int* frozen) {
  int i;
  *moving = *resting = *frozen = 0;
  for (i = 0; i < kBodyCount; ++i) {
    if (ZoDynamicObject_IsInMovingList(bodies[i])) {
      ++*moving;
    } else if (IsInsideWorld(ZoDynamicObject_GetPosition(bodies[i]))) {
      ++*resting;
    } else {
      ++*frozen;
    }
  }
}

int main(void) {
  static const char* const kindNames[kShapeKinds] = {"spheres", "boxes", "capsules", "cylinders",
                                                      "convex hulls", "compounds", "ray balls"};
  const ZoVec3 gravity = Vector(0.0f, -9.81f, 0.0f);
  const ZoAABB floorBox = {{0.0f, -0.5f, 0.0f, 0.0f}, {60.0f, 0.5f, 60.0f, 0.0f}};
  const float dt = 1.0f / (float)kStepsPerSecond;
  ZoDynamicObject* bodies[kBodyCount];
  ZoCollisionObjectCombo* floorShape;
  ZoCollisionObjectCombo* dumbbell;
  ZoCollisionObjectCombo* rayBall;
  ZoStaticObject* floor;
  ZoPhysics* physics;
  clock_t started;
  double seconds;
  int i, step, moving, resting, frozen;

  /* 0x100 picks the keyed octree, which needs no memory budget. */
  ZoPhysics_CreateInstance2(&kWorld, &gravity, 0x100, 1.0f, 1 << 20);
  physics = ZoPhysics_GetInstance();
  if (physics == NULL) {
    fprintf(stderr, "demo: the world could not be created (out of memory)\n");
    return 1;
  }

  floorShape = ZoCollisionObjectCombo_CreateNew();
  floor = ZoStaticObject_CreateNew();
  dumbbell = MakeDumbbell();
  rayBall = MakeRayBall();
  if (floorShape == NULL || floor == NULL || dumbbell == NULL || rayBall == NULL) {
    fprintf(stderr, "demo: out of memory\n");
    return 1;
  }
  ZoCollisionObjectCombo_InitialiseAsABox2(floorShape, &floorBox);
  ZoStaticObject_Initialise(floor, floorShape);
  ZoCollisionObjectCombo_Release(floorShape);
  ZoPhysics_AddStaticObject(physics, floor);
  ZoStaticObject_Release(floor); /* the world keeps it */

  /* Bodies on a 10 x 35 grid in layers from 5 m up; every tenth one floats (no gravity) and
   * comes to rest where it was dropped. */
  for (i = 0; i < kBodyCount; ++i) {
    const ZoVec3 position = Vector(-27.0f + 6.0f * (float)(i % 10), 5.0f + 3.0f * (float)(i % 7),
                                   -34.0f + 2.0f * (float)(i / 10));
    const ZoVec3 spin = Vector(0.3f * (float)(i % 5), 0.0f, 0.2f * (float)(i % 3));
    bodies[i] = ZoDynamicObject_CreateNew();
    if (bodies[i] == NULL) {
      fprintf(stderr, "demo: out of memory\n");
      return 1;
    }
    Shape(bodies[i], i % kShapeKinds, dumbbell, rayBall);
    ZoDynamicObject_SetPosition(bodies[i], &position);
    ZoDynamicObject_SetAngularVelocity(bodies[i], &spin);
    if (i % 10 == 9) ZoDynamicObject_SetGravityMult(bodies[i], 0.0f);
    ZoPhysics_AddDynamicObject(physics, bodies[i], 1);
  }
  ZoCollisionObjectCombo_Release(dumbbell);
  ZoCollisionObjectCombo_Release(rayBall);

  printf("ZoPhysics demo: %d bodies,", kBodyCount);
  for (i = 0; i < kShapeKinds; ++i) printf(" %d %s%s", kBodiesPerKind, kindNames[i], i + 1 < kShapeKinds ? "," : "\n");

  started = clock();
  for (step = 1; step <= kSeconds * kStepsPerSecond; ++step) {
    ZoPhysics_Update(physics, dt);
    if (step % kProgressEvery == 0) {
      Count(bodies, &moving, &resting, &frozen);
      printf("  t = %4.1f s   moving %3d   resting %3d   frozen %3d\n", (double)step * (double)dt, moving, resting,
             frozen);
    }
  }
  seconds = (double)(clock() - started) / (double)CLOCKS_PER_SEC;

  Count(bodies, &moving, &resting, &frozen);
  printf("after %d s of simulated time (%d steps of %.4f s):\n", kSeconds, kSeconds * kStepsPerSecond, (double)dt);
  printf("  moving  %d\n  resting %d\n  frozen  %d (left the world's dimensions)\n", moving, resting, frozen);
  printf("  time per step %.3f ms\n", 1000.0 * seconds / (double)(kSeconds * kStepsPerSecond));

  for (i = 0; i < kBodyCount; ++i) ZoDynamicObject_Release(bodies[i]);
  ZoPhysics_DestroyInstance();
  return 0;
}
