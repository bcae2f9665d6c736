/* Pyramid, on our engine: 1 240 boxes in 15 layers dropped onto a floor; steps per second over
 * the run, where the top box ends (29 when the pyramid stands) and how many boxes rest at the end. */
#include "ZoPyramidWorld.h"

int main(int argc, char** argv) {
  SceneParseArguments(argc, argv);
  static ZoPyramid pyramid;
  ZoPyramidBuild(&pyramid);

  SceneTimer timer = {0};
  SceneRun(pyramid.physics, &timer);

  char check[96];
  snprintf(check, sizeof check, "top_height=%.2f resting=%d/%d",
           (double)ZoDynamicObject_GetPosition(pyramid.boxes[pyramid.boxCount - 1])->y,
           SceneCountResting(pyramid.boxes, pyramid.boxCount), pyramid.boxCount);
  SceneReport("Pyramid", "ZoPhysics", sceneKeepAwake, &timer, check);
  ZoPhysics_DestroyInstance();
  return 0;
}
