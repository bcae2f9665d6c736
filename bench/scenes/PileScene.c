/* Pile, on our engine: 1 000 spheres and boxes poured into a walled box; steps per second over
 * the run and how many bodies rest at its end. */
#include "ZoSceneWorld.h"

/* A settled body touches about six others or a wall: some 3 000 pairs of up to four contacts,
 * kept with room to spare for the landing. */
enum { kPilePairs = 16384, kPileCollisions = 65536 };

int main(int argc, char** argv) {
  SceneParseArguments(argc, argv);
  ZoPhysics* physics = SceneCreateWorld(kPileBodies, kPileCollisions, kPilePairs);
  for (int wall = 0; wall < kPileWalls; ++wall) {
    float centre[3], halfExtent[3];
    PileWall(wall, centre, halfExtent);
    SceneAddStaticBox(physics, centre, halfExtent);
  }

  ZoCollisionObjectCombo* sphere = SceneNewShape();
  ZoCollisionObjectCombo* box = SceneNewShape();
  const ZoVec3 origin = SceneVec(0, 0, 0);
  const ZoAABB extent = {origin, SceneVec(PILE_BODY_HALF_SIZE, PILE_BODY_HALF_SIZE, PILE_BODY_HALF_SIZE)};
  ZoCollisionObjectCombo_InitialiseAsASphere(sphere, &origin, PILE_BODY_HALF_SIZE);
  ZoCollisionObjectCombo_InitialiseAsABox2(box, &extent);
  static ZoDynamicObject* bodies[kPileBodies];
  for (int index = 0; index < kPileBodies; ++index) {
    float centre[3];
    PileBodyCentre(index, centre);
    bodies[index] = SceneAddBody(physics, PileBodyIsSphere(index) ? sphere : box, PILE_DENSITY, centre);
  }
  ZoCollisionObjectCombo_Release(sphere);
  ZoCollisionObjectCombo_Release(box);

  SceneTimer timer = {0};
  SceneRun(physics, &timer);

  int resting = 0, still = 0, outside = 0;
  for (int index = 0; index < kPileBodies; ++index) {
    const ZoVec3* centre = ZoDynamicObject_GetCenterOfMass(bodies[index]);
    const ZoVec3* velocity = ZoDynamicObject_GetLinearVelocity(bodies[index]);
    resting += !ZoDynamicObject_IsInMovingList(bodies[index]);
    still += PileIsStill(velocity->x, velocity->y, velocity->z);
    outside += !PileIsInside(centre->x, centre->y, centre->z);
  }
  char check[96];
  snprintf(check, sizeof check, "resting=%d/%d still=%d outside=%d", resting, kPileBodies, still, outside);
  SceneReport("Pile", "ZoPhysics", &timer, check);
  ZoPhysics_DestroyInstance();
  return 0;
}
