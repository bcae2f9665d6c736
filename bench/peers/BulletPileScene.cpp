// Pile, on Bullet: the same 1 000 spheres and boxes poured into the same walled box as our scene,
// with the same masses and contact materials (BulletWorld.h).
#include <cstdio>

#include "BulletWorld.h"

// Adds the static walls, fills them with spheres and boxes, steps the world and then checks where
// each body ended and how fast it moves. The walls are not put in bodies, so the counts cover the
// poured ones alone. The --awake choice goes both to the world and to the report.
int main(int argc, char** argv) {
  const bool awake = SceneAwakeRequested(argc, argv);
  BulletWorld bullet(awake);
  for (int wall = 0; wall < kPileWalls; ++wall) {
    float centre[3], halfExtent[3];
    PileWall(wall, centre, halfExtent);
    bullet.AddStaticBox(centre, halfExtent);
  }

  // Serves as the sphere's radius and the box's half extent, so at equal density a sphere weighs
  // pi / 6, about 0.52, of a box.
  const btScalar half = PILE_BODY_HALF_SIZE;
  btCollisionShape* sphere = bullet.Keep(new btSphereShape(half));
  btCollisionShape* box = bullet.Keep(new btBoxShape(btVector3(half, half, half)));
  const btScalar sphereMass = PILE_DENSITY * 4.0f / 3.0f * SIMD_PI * half * half * half;
  const btScalar boxMass = PILE_DENSITY * 8.0f * half * half * half;
  std::vector<btRigidBody*> bodies;
  for (int index = 0; index < kPileBodies; ++index) {
    float centre[3];
    PileBodyCentre(index, centre);
    const bool isSphere = PileBodyIsSphere(index);
    bodies.push_back(bullet.Add(isSphere ? sphere : box, isSphere ? sphereMass : boxMass,
                                btVector3(centre[0], centre[1], centre[2])));
  }

  SceneTimer timer = {};
  bullet.Run(&timer);

  // still goes by velocity and resting by Bullet's sleep state, so with --awake resting is 0 while
  // still can count settled bodies.
  int still = 0, outside = 0;
  for (btRigidBody* body : bodies) {
    const btVector3& centre = body->getCenterOfMassPosition();
    const btVector3& velocity = body->getLinearVelocity();
    still += PileIsStill(velocity.x(), velocity.y(), velocity.z());
    outside += !PileIsInside(centre.x(), centre.y(), centre.z());
  }
  char check[96];
  std::snprintf(check, sizeof check, "resting=%d/%d still=%d outside=%d", BulletWorld::CountResting(bodies),
                kPileBodies, still, outside);
  SceneReport("Pile", "Bullet", awake, &timer, check);
  return 0;
}
