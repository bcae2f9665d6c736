/* ray_cast: line tests into a small scene. A floor (a static object) carries a ball, a crate,
 * a lying barrel, a post and a rock; rays are cast from an eye into the world and the first
 * thing each one hits is printed with where and at what distance. Then one body and the floor
 * are asked directly, with a contact record the host holds, and the bodies near the eye are
 * listed.
 *
 *   ./ray_cast
 */
#include <ZoPhysics.h>

#include <math.h>
#include <stdio.h>

enum { kBodyCount = 5 };

static ZoVec3 Vector(float x, float y, float z) {
  ZoVec3 v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.w = 0.0f;
  return v;
}

static ZoVec3 Normalised(ZoVec3 v) {
  const float inverse = 1.0f / sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
  return Vector(v.x * inverse, v.y * inverse, v.z * inverse);
}

/* Each body carries its name as its host value. */
static const char* NameOf(ZoDynamicObject* body) {
  const char* name = body != NULL ? (const char*)ZoDynamicObject_GetUserData(body) : NULL;
  return name != NULL ? name : "(unnamed)";
}

static void PrintHit(const char* what, ZoCollision* record) {
  const ZoVec3* point = ZoCollision_GetPosition(record);
  const ZoVec3* normal = ZoCollision_GetNormal(record);
  if (!ZoCollision_CollisionOccurred(record)) {
    printf("%-28s nothing within %.2f m\n", what, (double)ZoCollision_GetIntersectingDepth(record));
    return;
  }
  printf("%-28s %-6s at %5.2f m, point (%5.2f, %5.2f, %5.2f), normal (%5.2f, %5.2f, %5.2f)\n", what,
         NameOf(ZoCollision_GetObjectA(record)), (double)ZoCollision_GetIntersectingDepth(record), (double)point->x,
         (double)point->y, (double)point->z, (double)normal->x, (double)normal->y, (double)normal->z);
}

/* The host's record set to the limits of a line of this length: a shape reports a hit only if
 * it lies nearer. The world's line tests do this themselves; a body's or a static object's own
 * line test leaves it to the caller, so that one record can gather the nearest of several. */
static void StartLineRecord(ZoCollision* record, float length) {
  ZoCollision_Clear(record);
  ZoCollision_SetIntersectingDepth(record, length);
  ZoCollision_SetTime(record, 1.0f);
}

/* What the box visit below gathers: the broad phase offers every body whose box overlaps the
 * query box and maybe a few more from nearby, so the callback tests the overlap itself. */
typedef struct Nearby {
  ZoAABB box;
  int offered;
  int overlapping;
} Nearby;

static int Overlaps(const ZoAABB* a, const ZoAABB* b) {
  return fabsf(a->centre.x - b->centre.x) <= a->halfExtent.x + b->halfExtent.x &&
         fabsf(a->centre.y - b->centre.y) <= a->halfExtent.y + b->halfExtent.y &&
         fabsf(a->centre.z - b->centre.z) <= a->halfExtent.z + b->halfExtent.z;
}

static void ListNearby(ZoDynamicObject* body, void* userData) {
  Nearby* nearby = (Nearby*)userData;
  ++nearby->offered;
  if (!Overlaps(ZoDynamicObject_GetWorldAABB(body), &nearby->box)) return;
  ++nearby->overlapping;
  printf("  %s\n", NameOf(body));
}

int main(void) {
  static const char* const names[kBodyCount] = {"ball", "crate", "barrel", "post", "rock"};
  ZoPhysics* physics;
  ZoCollisionObjectCombo* floorShape;
  ZoStaticObject* floorObject;
  ZoDynamicObject* bodies[kBodyCount];
  ZoCollision hit; /* the host's own record, on its stack */
  const ZoVec3 eye = Vector(0.0f, 1.0f, -5.0f);
  ZoVec3 direction;
  const ZoVec3 aboveRock = Vector(6.0f, 3.0f, 3.0f);
  Nearby nearby;
  int i;

  ZoPhysics_CreateInstance();
  physics = ZoPhysics_GetInstance();
  if (physics == NULL) {
    fprintf(stderr, "ray_cast: the world could not be created (out of memory)\n");
    return 1;
  }

  /* The floor: a static box 40 m square whose top is y = 0. */
  floorShape = ZoCollisionObjectCombo_CreateNew();
  ZoCollisionObjectCombo_InitialiseAsABox(floorShape, 40.0f, 1.0f, 40.0f);
  floorObject = ZoStaticObject_CreateNew();
  ZoStaticObject_Initialise(floorObject, floorShape);
  ZoCollisionObjectCombo_Release(floorShape);
  {
    ZoFrame floorFrame = {{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}, {0, -0.5f, 0, 0}};
    ZoStaticObject_SetFrame(floorObject, &floorFrame);
  }
  ZoStaticObject_SetUserData(floorObject, (void*)"floor");
  ZoPhysics_AddStaticObject(physics, floorObject);

  for (i = 0; i < kBodyCount; ++i) bodies[i] = ZoDynamicObject_CreateNew();
  {
    ZoVec3 centre = Vector(0, 0, 0);
    ZoAABB crate = {{0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0}};
    ZoVec3 barrelLeft = Vector(-1.0f, 0, 0);
    ZoVec3 barrelRight = Vector(1.0f, 0, 0);
    ZoVec3 postBottom = Vector(0, -1.5f, 0);
    ZoVec3 postTop = Vector(0, 1.5f, 0);
    const ZoVec3 rockPoints[8] = {{-0.6f, -0.4f, -0.5f, 0}, {0.7f, -0.4f, -0.4f, 0}, {0.5f, -0.4f, 0.6f, 0},
                                  {-0.5f, -0.4f, 0.5f, 0},  {-0.3f, 0.5f, -0.2f, 0}, {0.4f, 0.6f, -0.3f, 0},
                                  {0.3f, 0.4f, 0.4f, 0},    {-0.2f, 0.5f, 0.3f, 0}};
    ZoVec3 positions[kBodyCount];
    positions[0] = Vector(0.0f, 1.0f, 5.0f);   /* straight ahead of the eye */
    positions[1] = Vector(3.0f, 0.5f, 8.0f);   /* ahead, to the right */
    positions[2] = Vector(-3.0f, 0.5f, 9.0f);  /* ahead, to the left, lying along x */
    positions[3] = Vector(0.0f, 1.5f, 12.0f);  /* behind the ball */
    positions[4] = Vector(6.0f, 0.4f, 3.0f);
    ZoDynamicObject_InitialiseAsASphere(bodies[0], &centre, 1.0f);
    ZoDynamicObject_InitialiseAsABox(bodies[1], &crate);
    ZoDynamicObject_InitialiseAsACapsule(bodies[2], &barrelLeft, &barrelRight, 0.5f);
    ZoDynamicObject_InitialiseAsACylinder(bodies[3], &postBottom, &postTop, 0.3f);
    ZoDynamicObject_InitialiseFromPointList(bodies[4], rockPoints, 8);
    for (i = 0; i < kBodyCount; ++i) {
      ZoDynamicObject_SetPosition(bodies[i], &positions[i]);
      ZoDynamicObject_SetUserData(bodies[i], (void*)names[i]);
      /* At rest: the scene is only looked at, never stepped. */
      ZoPhysics_AddDynamicObject(physics, bodies[i], 0);
    }
  }

  /* -- Rays into the world. Bodies made by the InitialiseAs... functions and the floor are
   * combos, so the rays ask for combos. */
  printf("From the eye at (%.1f, %.1f, %.1f):\n", (double)eye.x, (double)eye.y, (double)eye.z);
  direction = Vector(0.0f, 0.0f, 1.0f);
  ZoPhysics_TestLineForCollision(physics, &eye, &direction, 50.0f, &hit, ZO_LINE_TEST_COMBOS);
  PrintHit("  straight ahead", &hit);
  direction = Normalised(Vector(3.0f, -0.5f, 13.0f));
  ZoPhysics_TestLineForCollision(physics, &eye, &direction, 50.0f, &hit, ZO_LINE_TEST_COMBOS);
  PrintHit("  towards the crate", &hit);
  direction = Normalised(Vector(-3.0f, -0.5f, 14.0f));
  ZoPhysics_TestLineForCollision(physics, &eye, &direction, 50.0f, &hit, ZO_LINE_TEST_COMBOS);
  PrintHit("  towards the barrel", &hit);
  direction = Normalised(Vector(0.0f, -1.0f, 2.0f));
  ZoPhysics_TestLineForCollision(physics, &eye, &direction, 50.0f, &hit, ZO_LINE_TEST_COMBOS);
  PrintHit("  down at the floor", &hit);
  direction = Vector(0.0f, 1.0f, 0.0f);
  ZoPhysics_TestLineForCollision(physics, &eye, &direction, 50.0f, &hit, ZO_LINE_TEST_COMBOS);
  PrintHit("  up into the sky", &hit);
  direction = Vector(0.0f, 0.0f, 1.0f);
  ZoPhysics_TestLineForCollision(physics, &eye, &direction, 50.0f, &hit, 0);
  PrintHit("  ahead, combos left out", &hit);
  {
    const ZoVec3 belowRock = Vector(6.0f, -3.0f, 3.0f);
    ZoPhysics_TestLineForCollision2(physics, &aboveRock, &belowRock, &hit, ZO_LINE_TEST_COMBOS);
    PrintHit("  from above the rock, down", &hit);
  }

  /* -- One body and the floor asked directly, in world coordinates. */
  printf("Asked directly:\n");
  direction = Vector(0.0f, 0.0f, 1.0f);
  StartLineRecord(&hit, 50.0f);
  ZoDynamicObject_TestLineForCollision(bodies[3], &eye, &direction, 50.0f, &hit);
  PrintHit("  the post, straight ahead", &hit);
  direction = Vector(0.0f, -1.0f, 0.0f);
  StartLineRecord(&hit, 20.0f);
  ZoStaticObject_TestLineForCollision(floorObject, &aboveRock, &direction, 20.0f, &hit);
  PrintHit("  the floor, under the rock", &hit);

  /* -- The bodies whose boxes lie in the first 10 m of the view, up to 4 m beside it. */
  nearby.box.centre = Vector(0.0f, 1.0f, 0.0f);
  nearby.box.halfExtent = Vector(4.0f, 4.0f, 5.0f);
  nearby.offered = 0;
  nearby.overlapping = 0;
  printf("In the first 10 m of the view:\n");
  ZoPhysics_ForAllIntersectingObjects(physics, &nearby.box, ListNearby, &nearby);
  printf("  (%d of the %d bodies the broad phase offered; the floor is a static object's body)\n",
         nearby.overlapping, nearby.offered);

  for (i = 0; i < kBodyCount; ++i) ZoDynamicObject_Release(bodies[i]);
  ZoStaticObject_Release(floorObject);
  ZoPhysics_DestroyInstance();
  return 0;
}
