// Pyramid, on Bullet: the same 1 240 boxes on the same floor as our scene, with the same masses
// and contact materials (BulletWorld.h).
#include <cstdio>

#include "BulletWorld.h"

// Places boxes of one shared shape and mass on a static floor, steps the world and reports the
// height of the last box and how many boxes sleep. With --awake no box may deactivate, so resting
// is 0.
int main(int argc, char** argv) {
  const bool awake = SceneAwakeRequested(argc, argv);
  BulletWorld bullet(awake);
  // Lowered by its half height, the floor has its top at y = 0.
  const float floorCentre[3] = {0.0f, -PYRAMID_FLOOR_HALF_HEIGHT, 0.0f};
  const float floorHalf[3] = {PYRAMID_FLOOR_HALF_WIDTH, PYRAMID_FLOOR_HALF_HEIGHT, PYRAMID_FLOOR_HALF_WIDTH};
  bullet.AddStaticBox(floorCentre, floorHalf);

  const btScalar half = PYRAMID_BOX_HALF_EXTENT;
  btCollisionShape* box = bullet.Keep(new btBoxShape(btVector3(half, half, half)));
  std::vector<btRigidBody*> boxes;
  for (int index = 0; index < PyramidBoxCount(); ++index) {
    float centre[3];
    PyramidBoxCentre(index, centre);
    boxes.push_back(bullet.Add(box, PYRAMID_BOX_MASS, btVector3(centre[0], centre[1], centre[2])));
  }

  SceneTimer timer = {};
  bullet.Run(&timer);

  char check[96];
  // back() is the box with the highest index, so top_height relies on PyramidBoxCentre giving the
  // top box last.
  std::snprintf(check, sizeof check, "top_height=%.2f resting=%d/%d",
                static_cast<double>(boxes.back()->getCenterOfMassPosition().y()), BulletWorld::CountResting(boxes),
                static_cast<int>(boxes.size()));
  SceneReport("Pyramid", "Bullet", awake, &timer, check);
  return 0;
}
