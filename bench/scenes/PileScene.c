/* Pile, on our engine: 1 000 spheres and boxes poured into a walled box; steps per second over
 * the run and how many bodies rest at its end. */
#include "ZoPileWorld.h"

int main(int argc, char** argv) {
  SceneParseArguments(argc, argv);
  static ZoPile pile;
  ZoPileBuild(&pile);

  SceneTimer timer = {0};
  SceneRun(pile.physics, &timer);

  int still = 0, outside = 0;
  for (int index = 0; index < kPileBodies; ++index) {
    const ZoVec3* centre = ZoDynamicObject_GetCenterOfMass(pile.bodies[index]);
    const ZoVec3* velocity = ZoDynamicObject_GetLinearVelocity(pile.bodies[index]);
    still += PileIsStill(velocity->x, velocity->y, velocity->z);
    outside += !PileIsInside(centre->x, centre->y, centre->z);
  }
  char check[96];
  snprintf(check, sizeof check, "resting=%d/%d still=%d outside=%d", SceneCountResting(pile.bodies, kPileBodies),
           kPileBodies, still, outside);
  SceneReport("Pile", "ZoPhysics", sceneKeepAwake, &timer, check);
  ZoPhysics_DestroyInstance();
  return 0;
}
