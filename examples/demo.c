/* demo: a small scene driven only through the public header. A walled yard (a static floor and
 * four walls) with a bumpy mound of polygon mesh in its middle receives a few hundred bodies of
 * every kind: spheres, boxes, capsules, cylinders, convex hulls, compounds of spheres and balls
 * carrying wheel rays; a few ragdolls of eleven parts on sockets and hinges tumble down onto
 * the pile, and a chain swinging from a beam in one corner is struck by a ball. The world is
 * stepped for ten simulated seconds; twice a second a progress line shows how many contacts
 * were reported, how many groups (islands of touching moving bodies) they form, how many
 * joints there are and how far apart the anchors of the worst one are, and how many bodies
 * rest. At the end it says how many bodies came to rest and what a step cost.
 *
 *   ./demo                  the scene, with progress lines
 *   ./demo --hashes         also a digest of every body's frame after each update
 *   ./demo --record FILE    also a recording of the run, contacts included, for the replay
 *                           viewer (tools/replay-page FILE PAGE turns it into a web page)
 */
#include <ZoPhysics.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "StepDigest.h"
#include "ZoRagdoll.h"

enum {
  kShapeKinds = 7,
  kBodiesPerKind = 60,
  kPileBodies = kShapeKinds * kBodiesPerKind,
  kChainLinks = 8,
  kRagdolls = 4,
  kBodyCount = kPileBodies + kChainLinks + 1 + kRagdolls * kRagdollParts, /* the chain's striker too */
  kJointCount = kChainLinks + kRagdolls * kRagdollJoints,
  kStepsPerSecond = 60,
  kSeconds = 10,
  kProgressEvery = kStepsPerSecond / 2
};

/* The world: 200 m square, from 10 m below the floor up to 90 m. */
static const ZoAABB kWorld = {{0.0f, 40.0f, 0.0f, 0.0f}, {100.0f, 50.0f, 100.0f, 0.0f}};
/* The yard: inner half width, wall height and thickness. */
static const float kYard = 9.0f;
static const float kWallHeight = 4.0f;
static const float kWallThickness = 0.5f;
/* The chain hangs in a corner of the yard, clear of the pile, from a beam this high. */
static const float kChainTop = 5.0f;
static const float kChainCorner = 8.0f;
static const float kLinkLength = 0.5f;
static const float kLinkRadius = 0.06f;
/* The mound: a mesh of 1 m squares over the middle of the yard, rising from the floor at its
 * border to about 0.7 m, with ripples on its slopes. */
enum { kMoundCells = 12 };
static const float kMoundHeight = 0.55f;

static ZoVec3 Vector(float x, float y, float z) {
  ZoVec3 v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.w = 0.0f;
  return v;
}

/* ---- What the host learns from the post-process callback: the contacts of the last update and
 * the groups they join the moving bodies into (bodies carry their index + 1 as user data; static
 * geometry carries 0 and joins nothing, as a floor does not merge what stands on it). */
static int contactCount;
static int groupParent[kBodyCount];
static int touched[kBodyCount];

static int FindGroup(int i) {
  while (groupParent[i] != i) {
    groupParent[i] = groupParent[groupParent[i]];
    i = groupParent[i];
  }
  return i;
}

static int BodyIndex(ZoDynamicObject* body) {
  return body != NULL ? (int)(intptr_t)ZoDynamicObject_GetUserData(body) - 1 : -1;
}

static void CountContact(ZoCollision* contact) {
  const int a = BodyIndex(ZoCollision_GetObjectA(contact));
  const int b = BodyIndex(ZoCollision_GetObjectB(contact));
  ++contactCount;
  if (a >= 0) touched[a] = 1;
  if (b >= 0) touched[b] = 1;
  if (a >= 0 && b >= 0) groupParent[FindGroup(a)] = FindGroup(b);
}

/* ---- Shapes */

/* A combo holding the first shape of each of two one-shape combos, offset along x. */
static ZoCollisionObjectCombo* MakeDumbbell(void) {
  ZoCollisionObjectCombo* left = ZoCollisionObjectCombo_CreateNew();
  ZoCollisionObjectCombo* right = ZoCollisionObjectCombo_CreateNew();
  ZoCollisionObjectCombo* dumbbell = ZoCollisionObjectCombo_CreateNew();
  ZoVec3 leftCentre = Vector(-0.4f, 0.0f, 0.0f);
  ZoVec3 rightCentre = Vector(0.4f, 0.0f, 0.0f);
  if (left == NULL || right == NULL || dumbbell == NULL) {
    if (left != NULL) ZoCollisionObjectCombo_Release(left);
    if (right != NULL) ZoCollisionObjectCombo_Release(right);
    if (dumbbell != NULL) ZoCollisionObjectCombo_Release(dumbbell);
    return NULL;
  }
  ZoCollisionObjectCombo_InitialiseAsASphere(left, &leftCentre, 0.35f);
  ZoCollisionObjectCombo_InitialiseAsASphere(right, &rightCentre, 0.35f);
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

/* Gives body the shape of the given kind; the compound and the ray ball are shared. */
static void Shape(ZoDynamicObject* body, int kind, ZoCollisionObjectCombo* dumbbell, ZoCollisionObjectCombo* rayBall) {
  const ZoVec3 origin = Vector(0.0f, 0.0f, 0.0f);
  const ZoAABB box = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.3f, 0.4f, 0.0f}};
  /* a capsule lying along x and a cylinder standing on end */
  const ZoVec3 capsuleEnds[2] = {{-0.35f, 0.0f, 0.0f, 0.0f}, {0.35f, 0.0f, 0.0f, 0.0f}};
  const ZoVec3 cylinderEnds[2] = {{0.0f, -0.3f, 0.0f, 0.0f}, {0.0f, 0.3f, 0.0f, 0.0f}};
  /* A rock: an irregular hull of six points. */
  const ZoVec3 rock[6] = {{-0.5f, 0.0f, -0.4f, 0.0f}, {0.6f, 0.0f, -0.3f, 0.0f}, {0.0f, 0.0f, 0.6f, 0.0f},
                          {0.1f, 0.5f, 0.0f, 0.0f},   {0.0f, -0.4f, 0.1f, 0.0f}, {-0.2f, 0.2f, 0.3f, 0.0f}};
  switch (kind) {
    case 0: ZoDynamicObject_InitialiseAsASphere(body, &origin, 0.5f); break;
    case 1: ZoDynamicObject_InitialiseAsABox(body, &box); break;
    case 2: ZoDynamicObject_InitialiseAsACapsule(body, &capsuleEnds[0], &capsuleEnds[1], 0.25f); break;
    case 3: ZoDynamicObject_InitialiseAsACylinder(body, &cylinderEnds[0], &cylinderEnds[1], 0.35f); break;
    case 4: ZoDynamicObject_InitialiseFromPointList(body, rock, 6); break;
    case 5: ZoDynamicObject_Initialise(body, dumbbell); break;
    default: ZoDynamicObject_Initialise(body, rayBall); break;
  }
}

/* The mound's height at (x, z), 0 on and beyond its border. */
static float MoundHeight(float x, float z) {
  const float half = 0.5f * (float)kMoundCells;
  const float pi = 3.14159265f;
  float u, v;
  if (fabsf(x) >= half || fabsf(z) >= half) return 0.0f;
  u = cosf(0.5f * pi * x / half);
  v = cosf(0.5f * pi * z / half);
  return u * u * v * v * (kMoundHeight + 0.15f * sinf(2.3f * x) * cosf(1.9f * z));
}

/* The mound: a static mesh of kMoundCells x kMoundCells squares, two triangles each. */
static int AddMound(ZoPhysics* physics) {
  const int side = kMoundCells + 1;
  const float first = -0.5f * (float)kMoundCells;
  ZoCollisionObjectAABBMesh* mesh = ZoCollisionObjectAABBMesh_CreateNew();
  ZoStaticObject* mound = ZoStaticObject_CreateNew();
  int i, j;
  if (mesh == NULL || mound == NULL) {
    if (mesh != NULL) ZoCollisionObjectAABBMesh_Release(mesh);
    if (mound != NULL) ZoStaticObject_Release(mound);
    return 0;
  }
  ZoCollisionObjectAABBMesh_Initialise(mesh, side * side, 2 * kMoundCells * kMoundCells, 6 * kMoundCells * kMoundCells);
  for (i = 0; i < side; ++i) {
    for (j = 0; j < side; ++j) {
      const float x = first + (float)i, z = first + (float)j;
      const ZoVec3 vertex = Vector(x, MoundHeight(x, z), z);
      ZoCollisionObjectAABBMesh_AddVertex(mesh, &vertex);
    }
  }
  for (i = 0; i < kMoundCells; ++i) {
    for (j = 0; j < kMoundCells; ++j) {
      /* vertex (i, j) is i * side + j; each triangle's corners run clockwise seen from above */
      const int corner = i * side + j;
      const int firstTriangle[3] = {corner, corner + side + 1, corner + 1};
      const int secondTriangle[3] = {corner, corner + side, corner + side + 1};
      ZoCollisionObjectAABBMesh_AddPolygon(mesh, 3, firstTriangle, 0);
      ZoCollisionObjectAABBMesh_AddPolygon(mesh, 3, secondTriangle, 0);
    }
  }
  ZoCollisionObjectAABBMesh_FinishedAddingGeometry(mesh);
  ZoStaticObject_Initialise(mound, mesh);
  ZoPhysics_AddStaticObject(physics, mound);
  ZoCollisionObjectAABBMesh_Release(mesh);
  ZoStaticObject_Release(mound);
  return 1;
}

/* An immovable box of the given centre and half extents; the world keeps it. */
static int AddStaticBox(ZoPhysics* physics, ZoVec3 centre, ZoVec3 halfExtent) {
  const ZoAABB box = {{0.0f, 0.0f, 0.0f, 0.0f}, {halfExtent.x, halfExtent.y, halfExtent.z, 0.0f}};
  const ZoFrame frame = {{{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}}}, centre};
  ZoCollisionObjectCombo* shape = ZoCollisionObjectCombo_CreateNew();
  ZoStaticObject* object = ZoStaticObject_CreateNew();
  if (shape == NULL || object == NULL) {
    if (shape != NULL) ZoCollisionObjectCombo_Release(shape);
    if (object != NULL) ZoStaticObject_Release(object);
    return 0;
  }
  ZoCollisionObjectCombo_InitialiseAsABox2(shape, &box);
  ZoStaticObject_Initialise(object, shape);
  ZoStaticObject_SetFrame(object, &frame);
  ZoPhysics_AddStaticObject(physics, object);
  ZoCollisionObjectCombo_Release(shape);
  ZoStaticObject_Release(object);
  return 1;
}

/* A chain of capsule links hanging from a static beam, each link owning the socket to what it
 * hangs from, neighbours kept from colliding; the links and joints go into the arrays from first.
 * Returns 0 when memory ran out. */
static int AddChain(ZoPhysics* physics, ZoDynamicObject** links, ZoPhysicsJoint** joints) {
  const ZoVec3 up = Vector(0.0f, 1.0f, 0.0f);
  const ZoAABB beamBox = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.3f, 0.15f, 0.3f, 0.0f}};
  const ZoFrame beamFrame = {{{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}}},
                             {kChainCorner, kChainTop + 0.15f, kChainCorner, 0.0f}};
  ZoCollisionObjectCombo* shape = ZoCollisionObjectCombo_CreateNew();
  ZoStaticObject* beam = ZoStaticObject_CreateNew();
  ZoDynamicObject* above;
  int i;
  if (shape == NULL || beam == NULL) return 0;
  ZoCollisionObjectCombo_InitialiseAsABox2(shape, &beamBox);
  ZoStaticObject_Initialise(beam, shape);
  ZoStaticObject_SetFrame(beam, &beamFrame);
  ZoPhysics_AddStaticObject(physics, beam);
  ZoCollisionObjectCombo_Release(shape);
  above = ZoStaticObject_GetDynamicObject(beam);
  ZoStaticObject_Release(beam);
  for (i = 0; i < kChainLinks; ++i) {
    const float top = kChainTop - kLinkLength * (float)i;
    const ZoVec3 end0 = Vector(0.0f, -0.5f * kLinkLength + kLinkRadius, 0.0f);
    const ZoVec3 end1 = Vector(0.0f, 0.5f * kLinkLength - kLinkRadius, 0.0f);
    const ZoVec3 centre = Vector(kChainCorner, top - 0.5f * kLinkLength, kChainCorner);
    const ZoVec3 point = Vector(kChainCorner, top, kChainCorner);
    ZoDynamicObject* link = ZoDynamicObject_CreateNew();
    if (link == NULL) return 0;
    ZoDynamicObject_InitialiseAsACapsule(link, &end0, &end1, kLinkRadius);
    ZoDynamicObject_SetMass(link, 2.0f);
    ZoDynamicObject_SetPosition(link, &centre);
    ZoPhysics_AddDynamicObject(physics, link, 1);
    ZoDynamicObject_Release(link);
    joints[i] = ZoDynamicObject_AddJoint(link, above);
    if (joints[i] == NULL) return 0;
    ZoPhysicsJoint_InitialiseBallAndSocket(joints[i], &point, &up, 3.402823466e38f);
    ZoPhysicsJoint_SetCollisionDisabledBetweenObjects(joints[i], 1);
    links[i] = link;
    above = link;
  }
  return 1;
}

/* A heavy ball rolling out of the corner towards the chain's lowest link. */
static ZoDynamicObject* AddStriker(ZoPhysics* physics) {
  const ZoVec3 centre = Vector(0.0f, 0.0f, 0.0f);
  const ZoVec3 at = Vector(kChainCorner - 4.0f, kChainTop - kLinkLength * (float)kChainLinks + 1.1f, kChainCorner);
  const ZoVec3 velocity = Vector(6.0f, 2.0f, 0.0f);
  ZoDynamicObject* ball = ZoDynamicObject_CreateNew();
  if (ball == NULL) return NULL;
  ZoDynamicObject_InitialiseAsASphere(ball, &centre, 0.3f);
  ZoDynamicObject_SetPosition(ball, &at);
  ZoDynamicObject_SetLinearVelocity(ball, &velocity);
  ZoPhysics_AddDynamicObject(physics, ball, 1);
  ZoDynamicObject_Release(ball);
  return ball;
}

static float LargestJointGap(ZoPhysicsJoint* const* joints) {
  float largest = 0.0f;
  int i;
  for (i = 0; i < kJointCount; ++i) {
    const float gap = ZoJointGap(joints[i]);
    if (gap > largest) largest = gap;
  }
  return largest;
}

/* The file named after --record, or null. */
static const char* RecordingFile(int argc, char** argv) {
  int i;
  for (i = 1; i + 1 < argc; ++i) {
    if (strcmp(argv[i], "--record") == 0) return argv[i + 1];
  }
  return NULL;
}

static int CountResting(ZoDynamicObject* const* bodies) {
  int i, resting = 0;
  for (i = 0; i < kBodyCount; ++i) resting += ZoDynamicObject_IsInMovingList(bodies[i]) ? 0 : 1;
  return resting;
}

/* Groups of the last update: the moving bodies the reported contacts join together. */
static int CountGroups(ZoDynamicObject* const* bodies) {
  int i, groups = 0;
  for (i = 0; i < kBodyCount; ++i) {
    if (touched[i] && ZoDynamicObject_IsInMovingList(bodies[i]) && FindGroup(i) == i) ++groups;
  }
  return groups;
}

int main(int argc, char** argv) {
  static const char* const kindNames[kShapeKinds] = {"spheres", "boxes",     "capsules", "cylinders",
                                                     "convex hulls", "compounds", "ray balls"};
  const ZoVec3 gravity = Vector(0.0f, -9.81f, 0.0f);
  const float dt = 1.0f / (float)kStepsPerSecond;
  const float wallCentre = kYard + kWallThickness;
  ZoDynamicObject* bodies[kBodyCount];
  ZoPhysicsJoint* joints[kJointCount];
  ZoRagdoll ragdolls[kRagdolls];
  StepDigest digest;
  ZoCollisionObjectCombo* dumbbell;
  ZoCollisionObjectCombo* rayBall;
  ZoPhysics* physics;
  const char* recordingFile = RecordingFile(argc, argv);
  ZoRecorder* recorder = NULL;
  clock_t started;
  double seconds, recordingSeconds = 0.0;
  int i, step;

  StepDigestInit(&digest, bodies, kBodyCount, argc, argv);
  /* 0x100 picks the keyed octree, which needs no memory budget. */
  ZoPhysics_CreateInstance2(&kWorld, &gravity, 0x100, 1.0f, 1 << 20);
  physics = ZoPhysics_GetInstance();
  if (physics == NULL) {
    fprintf(stderr, "demo: the world could not be created (out of memory)\n");
    return 1;
  }
  /* Room for every body to move at once and for every contact of the settled pile. */
  ZoPhysics_SetMaxNumMovingObjects(physics, kBodyCount);
  ZoPhysics_SetMaxNumObjectPairs(physics, 8192);
  ZoPhysics_SetMaxNumCollisions(physics, 16384);
  ZoPhysics_SetPostProcessCollisionCallBack(physics, CountContact);

  dumbbell = MakeDumbbell();
  rayBall = MakeRayBall();
  if (dumbbell == NULL || rayBall == NULL ||
      !AddStaticBox(physics, Vector(0.0f, -0.5f, 0.0f), Vector(kYard + 2.0f * kWallThickness, 0.5f, kYard + 2.0f * kWallThickness)) ||
      !AddStaticBox(physics, Vector(wallCentre, 0.5f * kWallHeight, 0.0f), Vector(kWallThickness, 0.5f * kWallHeight, kYard)) ||
      !AddStaticBox(physics, Vector(-wallCentre, 0.5f * kWallHeight, 0.0f), Vector(kWallThickness, 0.5f * kWallHeight, kYard)) ||
      !AddStaticBox(physics, Vector(0.0f, 0.5f * kWallHeight, wallCentre), Vector(kYard + 2.0f * kWallThickness, 0.5f * kWallHeight, kWallThickness)) ||
      !AddStaticBox(physics, Vector(0.0f, 0.5f * kWallHeight, -wallCentre), Vector(kYard + 2.0f * kWallThickness, 0.5f * kWallHeight, kWallThickness)) ||
      !AddMound(physics)) {
    fprintf(stderr, "demo: out of memory\n");
    return 1;
  }

  /* Bodies in a 10 x 10 block of layers from 1.5 m over the ground (the mound's top in the
   * middle), each a little turned. */
  for (i = 0; i < kPileBodies; ++i) {
    const float x = -7.2f + 1.6f * (float)(i % 10), z = -7.2f + 1.6f * (float)((i / 10) % 10);
    const ZoVec3 position = Vector(x, MoundHeight(x, z) + 1.5f + 1.6f * (float)(i / 100), z);
    const ZoVec3 spin = Vector(0.3f * (float)(i % 5), 0.0f, 0.2f * (float)(i % 3));
    bodies[i] = ZoDynamicObject_CreateNew();
    if (bodies[i] == NULL) {
      fprintf(stderr, "demo: out of memory\n");
      return 1;
    }
    Shape(bodies[i], i % kShapeKinds, dumbbell, rayBall);
    ZoDynamicObject_SetPosition(bodies[i], &position);
    ZoDynamicObject_SetAngularVelocity(bodies[i], &spin);
    ZoDynamicObject_SetUserData(bodies[i], (void*)(intptr_t)(i + 1));
    ZoPhysics_AddDynamicObject(physics, bodies[i], 1);
    StepDigestAdd(&digest, bodies[i]);
  }
  ZoCollisionObjectCombo_Release(dumbbell);
  ZoCollisionObjectCombo_Release(rayBall);

  /* The chain and its striker, then ragdolls tumbling down from above the pile's four quarters;
   * the world holds the only references to all of them. */
  if (!AddChain(physics, bodies + kPileBodies, joints) ||
      (bodies[kPileBodies + kChainLinks] = AddStriker(physics)) == NULL) {
    fprintf(stderr, "demo: out of memory\n");
    return 1;
  }
  for (i = 0; i < kRagdolls; ++i) {
    const float at[3] = {i % 2 == 0 ? -4.0f : 4.0f, 14.0f + 1.5f * (float)i, i < 2 ? -4.0f : 4.0f};
    const ZoVec3 tumble = Vector(1.5f, 0.4f * (float)i, -1.0f);
    int part;
    if (!ZoRagdollAdd(physics, at, &ragdolls[i])) {
      fprintf(stderr, "demo: out of memory\n");
      return 1;
    }
    for (part = 0; part < kRagdollParts; ++part) {
      bodies[kPileBodies + kChainLinks + 1 + i * kRagdollParts + part] = ragdolls[i].parts[part];
      ZoDynamicObject_SetAngularVelocity(ragdolls[i].parts[part], &tumble);
    }
    for (part = 0; part < kRagdollJoints; ++part) joints[kChainLinks + i * kRagdollJoints + part] = ragdolls[i].joints[part];
  }
  for (i = kPileBodies; i < kBodyCount; ++i) {
    ZoDynamicObject_SetUserData(bodies[i], (void*)(intptr_t)(i + 1));
    StepDigestAdd(&digest, bodies[i]);
  }

  printf("ZoPhysics demo: %d bodies dropped into a walled yard with a mesh mound,", kPileBodies);
  for (i = 0; i < kShapeKinds; ++i) printf(" %d %s%s", kBodiesPerKind, kindNames[i], i + 1 < kShapeKinds ? "," : ";\n");
  printf("  %d ragdolls of %d parts and %d joints, and a chain of %d links struck by a ball: %d bodies, %d joints\n",
         kRagdolls, kRagdollParts, kRagdollJoints, kChainLinks, kBodyCount, kJointCount);

  if (recordingFile != NULL) {
    recorder = ZoRecorder_Start(physics, recordingFile, ZO_RECORD_CONTACTS);
    if (recorder == NULL) {
      fprintf(stderr, "demo: cannot write the recording %s\n", recordingFile);
      return 1;
    }
  }

  seconds = 0.0;
  for (step = 1; step <= kSeconds * kStepsPerSecond; ++step) {
    contactCount = 0;
    for (i = 0; i < kBodyCount; ++i) {
      groupParent[i] = i;
      touched[i] = 0;
    }
    started = clock();
    ZoPhysics_Update(physics, dt);
    seconds += (double)(clock() - started) / (double)CLOCKS_PER_SEC;
    if (recorder != NULL) {
      started = clock();
      ZoRecorder_RecordStep(recorder, dt);
      recordingSeconds += (double)(clock() - started) / (double)CLOCKS_PER_SEC;
    }
    StepDigestPrint(&digest, step);
    if (step % kProgressEvery == 0) {
      printf("  t = %4.1f s   contacts %5d   groups %3d   joints %2d (largest gap %.3f m)   resting %3d of %d\n",
             (double)step * (double)dt, contactCount, CountGroups(bodies), kJointCount, (double)LargestJointGap(joints),
             CountResting(bodies), kBodyCount);
    }
  }

  printf("after %d s of simulated time (%d steps of %.4f s):\n", kSeconds, kSeconds * kStepsPerSecond, (double)dt);
  printf("  largest joint gap %.3f m\n", (double)LargestJointGap(joints));
  printf("  %d of %d bodies came to rest\n", CountResting(bodies), kBodyCount);
  printf("  time per step %.3f ms\n", 1000.0 * seconds / (double)(kSeconds * kStepsPerSecond));
  if (recorder != NULL) {
    printf("  recording %.3f ms per step\n", 1000.0 * recordingSeconds / (double)(kSeconds * kStepsPerSecond));
    if (!ZoRecorder_Stop(recorder)) {
      fprintf(stderr, "demo: the recording %s could not be written whole\n", recordingFile);
      return 1;
    }
    printf("  recorded to %s\n", recordingFile);
  }

  for (i = 0; i < kPileBodies; ++i) ZoDynamicObject_Release(bodies[i]);
  ZoPhysics_DestroyInstance();
  return 0;
}
