/* ConvexVsMesh, on our engine: 1 764 boxes, spheres, capsules and hulls dropped on a height-field
 * mesh of 20 000 triangles; steps per second over the run, how many bodies end below the mesh
 * (none should) and how many rest. */
#include "ZoConvexVsMeshWorld.h"

int main(int argc, char** argv) {
  SceneParseArguments(argc, argv);
  static ZoConvexVsMesh scene;
  ZoConvexVsMeshBuild(&scene);

  SceneTimer timer = {0};
  SceneRun(scene.physics, &timer);

  int below = 0;
  for (int index = 0; index < kMeshBodies; ++index) {
    const ZoVec3* centre = ZoDynamicObject_GetCenterOfMass(scene.bodies[index]);
    below += !TerrainIsAbove(centre->x, centre->y, centre->z);
  }
  char check[96];
  snprintf(check, sizeof check, "below=%d/%d resting=%d/%d", below, kMeshBodies,
           SceneCountResting(scene.bodies, kMeshBodies), kMeshBodies);
  SceneReport("ConvexVsMesh", "ZoPhysics", sceneKeepAwake, &timer, check);
  ZoPhysics_DestroyInstance();
  return 0;
}
