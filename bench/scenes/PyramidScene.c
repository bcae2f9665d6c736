/* Pyramid, on our engine: 1 240 boxes in 15 layers dropped onto a floor; steps per second over
 * the landing and over the whole run, and where the top box ends (29 when the pyramid stands). */
#include "ZoSceneWorld.h"

/* Each box rests on up to four below and touches up to four beside it: about 6 500 touching
 * pairs of up to four contacts each, kept with room to spare. */
enum { kPyramidPairs = 16384, kPyramidCollisions = 65536 };

int main(int argc, char** argv) {
  SceneParseArguments(argc, argv);
  const int boxes = PyramidBoxCount();
  ZoPhysics* physics = SceneCreateWorld(boxes, kPyramidCollisions, kPyramidPairs);

  const float floorCentre[3] = {0.0f, -PYRAMID_FLOOR_HALF_HEIGHT, 0.0f};
  const float floorHalf[3] = {PYRAMID_FLOOR_HALF_WIDTH, PYRAMID_FLOOR_HALF_HEIGHT, PYRAMID_FLOOR_HALF_WIDTH};
  SceneAddStaticBox(physics, floorCentre, floorHalf);

  ZoCollisionObjectCombo* box = SceneNewShape();
  const ZoAABB extent = {SceneVec(0, 0, 0), SceneVec(PYRAMID_BOX_HALF_EXTENT, PYRAMID_BOX_HALF_EXTENT, PYRAMID_BOX_HALF_EXTENT)};
  ZoCollisionObjectCombo_InitialiseAsABox2(box, &extent);
  ZoDynamicObject* top = NULL;
  for (int index = 0; index < boxes; ++index) {
    float centre[3];
    PyramidBoxCentre(index, centre);
    top = SceneAddBody(physics, box, 1.0f, centre);
    ZoDynamicObject_SetMass(top, PYRAMID_BOX_MASS);
  }
  ZoCollisionObjectCombo_Release(box);

  SceneTimer timer = {0};
  SceneRun(physics, &timer);

  char check[64];
  snprintf(check, sizeof check, "top_height=%.2f", (double)ZoDynamicObject_GetPosition(top)->y);
  SceneReport("Pyramid", "ZoPhysics", &timer, check);
  ZoPhysics_DestroyInstance();
  return 0;
}
