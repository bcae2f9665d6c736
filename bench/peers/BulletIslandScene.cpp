// Island, on Bullet: the same big and small islands of bricks as our scene, every brick kept from
// deactivating, with the same masses and contact materials (BulletWorld.h).
#include <cstdio>

#include "BulletWorld.h"
#include "IslandLayout.h"

namespace {

// Builds one island of bricks in its own world, steps it and reports the time per brick and step
// and the largest sag. The big and the small island run one after the other, sharing no bodies or
// contacts. Bricks are stored in index order, which lets the sag check pair each with its start.
void RunIsland(int side) {
  BulletWorld bullet(true);
  const float floorCentre[3] = {0.0f, -ISLAND_FLOOR_HALF_HEIGHT, 0.0f};
  const float floorHalf[3] = {ISLAND_FLOOR_HALF_WIDTH, ISLAND_FLOOR_HALF_HEIGHT, ISLAND_FLOOR_HALF_WIDTH};
  bullet.AddStaticBox(floorCentre, floorHalf);
  btCollisionShape* brick =
      bullet.Keep(new btBoxShape(btVector3(ISLAND_BRICK_HALF_LENGTH, ISLAND_BRICK_HALF_HEIGHT, ISLAND_BRICK_HALF_WIDTH)));
  const btScalar mass =
      ISLAND_DENSITY * 8.0f * ISLAND_BRICK_HALF_LENGTH * ISLAND_BRICK_HALF_HEIGHT * ISLAND_BRICK_HALF_WIDTH;
  const int count = IslandBrickCount(side);
  std::vector<btRigidBody*> bricks;
  for (int index = 0; index < count; ++index) {
    float centre[3];
    IslandBrickCentre(side, index, centre);
    bricks.push_back(bullet.Add(brick, mass, btVector3(centre[0], centre[1], centre[2])));
  }

  SceneTimer timer = {};
  // Run takes the total step count, so the untimed steps are added in: 10 untimed and 50 timed
  // would make 60 steps, the first 10 off the clock.
  bullet.Run(&timer, kIslandUntimedSteps + IslandTimedSteps(side), kIslandUntimedSteps);

  float sag = 0.0f;
  for (int index = 0; index < count; ++index) {
    float start[3];
    IslandBrickCentre(side, index, start);
    const float drop = start[1] - static_cast<float>(bricks[index]->getCenterOfMassPosition().y());
    if (drop > sag) sag = drop;
  }
  char scene[32], check[128];
  std::snprintf(scene, sizeof scene, "Island-%d", count);
  // Dividing by steps and bricks makes the two sizes comparable: 0.5 s over 100 timed steps of 1
  // 000 bricks gives 5 us. With keepAwake set, resting is 0.
  std::snprintf(check, sizeof check, "bricks=%d us_per_body_step=%.3f sag=%.4f resting=%d/%d", count,
                1e6 * timer.total / (static_cast<double>(timer.steps) * count), static_cast<double>(sag),
                BulletWorld::CountResting(bricks), count);
  SceneReport(scene, "Bullet", 1, &timer, check);
}

}  // namespace

int main() {
  RunIsland(kIslandBigSide);
  RunIsland(kIslandSmallSide);
  return 0;
}
