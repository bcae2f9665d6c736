// Pyramid, on Bullet: the same 1 240 boxes on the same floor as our scene, with Bullet's default
// materials (friction 0.5 on each side, no restitution).
#include <cstdio>

#include "BulletWorld.h"

int main() {
  BulletWorld bullet;
  const float floorCentre[3] = {0.0f, -PYRAMID_FLOOR_HALF_HEIGHT, 0.0f};
  const float floorHalf[3] = {PYRAMID_FLOOR_HALF_WIDTH, PYRAMID_FLOOR_HALF_HEIGHT, PYRAMID_FLOOR_HALF_WIDTH};
  bullet.AddStaticBox(floorCentre, floorHalf);

  const btScalar half = PYRAMID_BOX_HALF_EXTENT;
  btCollisionShape* box = bullet.Keep(new btBoxShape(btVector3(half, half, half)));
  btRigidBody* top = nullptr;
  for (int index = 0; index < PyramidBoxCount(); ++index) {
    float centre[3];
    PyramidBoxCentre(index, centre);
    top = bullet.Add(box, PYRAMID_BOX_MASS, btVector3(centre[0], centre[1], centre[2]));
  }

  SceneTimer timer = {};
  bullet.Run(&timer);

  char check[64];
  std::snprintf(check, sizeof check, "top_height=%.2f", static_cast<double>(top->getCenterOfMassPosition().y()));
  SceneReport("Pyramid", "Bullet", &timer, check);
  return 0;
}
