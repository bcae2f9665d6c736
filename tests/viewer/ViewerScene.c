/* The small scene the viewer's tests play back: a floor, a low mesh ramp, and one body of each
 * kind dropped onto it from a few metres apart, recorded with its contacts for two seconds.
 *
 *   viewer_scene FILE
 *
 * It prints, one per line, "body N KIND" for each body it drops, in the order the recording
 * numbers them (the floor and the ramp come first as bodies 0 and 1). */
#include <ZoPhysics.h>

#include <stdio.h>

/* Sets w as well, since a local C struct starts with indeterminate members and the whole struct is
   handed to the library. */
static ZoVec3 Vector(float x, float y, float z) {
  ZoVec3 v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.w = 0.0f;
  return v;
}

int main(int argc, char** argv) {
  static const char* const kinds[] = {"sphere", "box", "capsule", "cylinder", "hull", "compound"};
  /* Boxes are given as a centre and half extents: this one spans -6 to 6 in x, -1 to 0 in y and -3
     to 3 in z, so the floor's top lies at height 0. */
  const ZoAABB floorBox = {{0.0f, -0.5f, 0.0f, 0.0f}, {6.0f, 0.5f, 3.0f, 0.0f}};
  const ZoAABB box = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.4f, 0.4f, 0.4f, 0.0f}};
  const ZoVec3 origin = Vector(0.0f, 0.0f, 0.0f);
  const ZoVec3 capsuleEnds[2] = {{-0.4f, 0.0f, 0.0f, 0.0f}, {0.4f, 0.0f, 0.0f, 0.0f}};
  const ZoVec3 cylinderEnds[2] = {{0.0f, -0.35f, 0.0f, 0.0f}, {0.0f, 0.35f, 0.0f, 0.0f}};
  const ZoVec3 rock[6] = {{-0.5f, 0.0f, -0.4f, 0.0f}, {0.6f, 0.0f, -0.3f, 0.0f}, {0.0f, 0.0f, 0.6f, 0.0f},
                          {0.1f, 0.5f, 0.0f, 0.0f},   {0.0f, -0.4f, 0.1f, 0.0f}, {-0.2f, 0.2f, 0.3f, 0.0f}};
  /* Rises from the floor's top at z = 1.5 to 0.3 at z = 2.8, within the floor's edge at z = 3. */
  const ZoVec3 rampVertices[4] = {{-1.0f, 0.0f, 1.5f, 0.0f}, {1.0f, 0.0f, 1.5f, 0.0f}, {1.0f, 0.3f, 2.8f, 0.0f}, {-1.0f, 0.3f, 2.8f, 0.0f}};
  const int rampCorners[4] = {0, 3, 2, 1}; /* clockwise seen from above */
  ZoCollisionObjectCombo* floorShape;
  ZoCollisionObjectAABBMesh* ramp;
  ZoCollisionObjectCombo* compound;
  ZoCollisionObjectCombo* part;
  ZoStaticObject* floorObject;
  ZoStaticObject* rampObject;
  ZoRecorder* recorder;
  ZoPhysics* physics;
  int i, step;

  /* A wrong call exits with 2, and failures further on with 1, so a caller can tell them apart. */
  if (argc != 2) {
    fprintf(stderr, "usage: viewer_scene FILE\n");
    return 2;
  }
  ZoPhysics_CreateInstance();
  physics = ZoPhysics_GetInstance();
  if (physics == NULL) return 1;

  floorShape = ZoCollisionObjectCombo_CreateNew();
  ZoCollisionObjectCombo_InitialiseAsABox2(floorShape, &floorBox);
  floorObject = ZoStaticObject_CreateNew();
  ZoStaticObject_Initialise(floorObject, floorShape);
  /* The floor must be added before the ramp, and both before the bodies: the numbers printed below
     count on that order. */
  ZoPhysics_AddStaticObject(physics, floorObject);
  ramp = ZoCollisionObjectAABBMesh_CreateNew();
  /* Room for 4 vertices, 1 polygon and 4 polygon corners in total. */
  ZoCollisionObjectAABBMesh_Initialise(ramp, 4, 1, 4);
  for (i = 0; i < 4; ++i) ZoCollisionObjectAABBMesh_AddVertex(ramp, &rampVertices[i]);
  ZoCollisionObjectAABBMesh_AddPolygon(ramp, 4, rampCorners, 0);
  ZoCollisionObjectAABBMesh_FinishedAddingGeometry(ramp);
  rampObject = ZoStaticObject_CreateNew();
  ZoStaticObject_Initialise(rampObject, ramp);
  ZoPhysics_AddStaticObject(physics, rampObject);

  /* a dumbbell of two balls */
  compound = ZoCollisionObjectCombo_CreateNew();
  ZoCollisionObjectCombo_Initialise(compound);
  for (i = 0; i < 2; ++i) {
    /* Centres 0.7 apart with radii of 0.3 leave a gap of 0.1 between the balls. */
    const ZoVec3 centre = Vector(i == 0 ? -0.35f : 0.35f, 0.0f, 0.0f);
    part = ZoCollisionObjectCombo_CreateNew();
    ZoCollisionObjectCombo_InitialiseAsASphere(part, &centre, 0.3f);
    /* The child belongs to part, so compound has to take it before part is released. */
    ZoCollisionObjectCombo_AddCollisionObject(compound, ZoCollisionObjectCombo_GetCollisionObject(part, 0));
    ZoCollisionObjectCombo_Release(part);
  }

  /* The count has to match kinds and the switch, whose default takes the last index, 5. */
  for (i = 0; i < 6; ++i) {
    ZoDynamicObject* body = ZoDynamicObject_CreateNew();
    /* Runs from (-5, 2.5) for i = 0 to (5, 3.75) for i = 5: 2 m apart along x, inside the floor's
       ends at 6, each starting 0.25 higher than the one before. */
    const ZoVec3 position = Vector(-5.0f + 2.0f * (float)i, 2.5f + 0.25f * (float)i, 0.0f);
    switch (i) {
      case 0: ZoDynamicObject_InitialiseAsASphere(body, &origin, 0.5f); break;
      case 1: ZoDynamicObject_InitialiseAsABox(body, &box); break;
      case 2: ZoDynamicObject_InitialiseAsACapsule(body, &capsuleEnds[0], &capsuleEnds[1], 0.3f); break;
      case 3: ZoDynamicObject_InitialiseAsACylinder(body, &cylinderEnds[0], &cylinderEnds[1], 0.4f); break;
      case 4: ZoDynamicObject_InitialiseFromPointList(body, rock, 6); break;
      default: ZoDynamicObject_Initialise(body, compound); break;
    }
    ZoDynamicObject_SetPosition(body, &position);
    ZoPhysics_AddDynamicObject(physics, body, 1);
    /* Drops only the reference from CreateNew; the world holds its own. */
    ZoDynamicObject_Release(body);
    printf("body %d %s\n", i + 2, kinds[i]);
  }
  ZoCollisionObjectCombo_Release(compound);
  ZoCollisionObjectCombo_Release(floorShape);
  ZoCollisionObjectAABBMesh_Release(ramp);
  ZoStaticObject_Release(floorObject);
  ZoStaticObject_Release(rampObject);

  recorder = ZoRecorder_Start(physics, argv[1], ZO_RECORD_CONTACTS);
  if (recorder == NULL) {
    fprintf(stderr, "viewer_scene: cannot write %s\n", argv[1]);
    return 1;
  }
  /* 120 steps of 1/60 s make the two seconds. Recording follows the update, so each record shows
     the state that step produced, and both calls must get the same step length. */
  for (step = 0; step < 120; ++step) {
    ZoPhysics_Update(physics, 1.0f / 60.0f);
    ZoRecorder_RecordStep(recorder, 1.0f / 60.0f);
  }
  /* Stopped while the world it records still exists; a zero result becomes a failing exit code, so
     a partial file isn't taken for a good one. */
  if (!ZoRecorder_Stop(recorder)) {
    fprintf(stderr, "viewer_scene: %s was not written whole\n", argv[1]);
    return 1;
  }
  ZoPhysics_DestroyInstance();
  return 0;
}
