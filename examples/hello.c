/* hello: a box dropped on a floor; its height is printed once a simulated second. */
#include <ZoPhysics.h>
#include <stdio.h>

int main(void) {
  const ZoAABB floorBox = {{0, -0.5f, 0, 0}, {10, 0.5f, 10, 0}}; /* centre, half extent: top at y = 0 */
  const ZoAABB unitBox = {{0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0}};
  const ZoVec3 start = {0, 10, 0, 0};
  ZoCollisionObjectCombo* floorShape = ZoCollisionObjectCombo_CreateNew();
  ZoStaticObject* floorObject = ZoStaticObject_CreateNew();
  ZoDynamicObject* box = ZoDynamicObject_CreateNew();
  ZoPhysics* physics;
  int step;

  ZoPhysics_CreateInstance();
  physics = ZoPhysics_GetInstance();
  if (physics == NULL) return 1; /* out of memory */
  ZoCollisionObjectCombo_InitialiseAsABox2(floorShape, &floorBox);
  ZoStaticObject_Initialise(floorObject, floorShape);
  ZoPhysics_AddStaticObject(physics, floorObject);
  ZoDynamicObject_InitialiseAsABox(box, &unitBox);
  ZoDynamicObject_SetPosition(box, &start);
  ZoPhysics_AddDynamicObject(physics, box, 1);

  for (step = 1; step <= 10 * 60; ++step) { /* ten seconds at 60 updates a second */
    ZoPhysics_Update(physics, 1.0f / 60.0f);
    if (step % 60 == 0) printf("t = %d s  height %.3f\n", step / 60, (double)ZoDynamicObject_GetPosition(box)->y);
  }

  ZoPhysics_DestroyInstance(); /* the world lets go of what it holds, */
  ZoDynamicObject_Release(box); /* then the host of its own references */
  ZoStaticObject_Release(floorObject);
  ZoCollisionObjectCombo_Release(floorShape);
  return 0;
}
