// Crowd, on Bullet: the same ball rolling beside the same 10 000 boxes, then alone, with the same
// masses and contact materials (BulletWorld.h). The boxes start asleep, as ours start at rest.
#include <cstdio>

#include "BulletWorld.h"
#include "CrowdLayout.h"

namespace {

// Builds a new world with a floor, optional boxes and a ball, steps it kCrowdSteps times and
// reports how far the ball got along x and how many boxes are awake at the end. main runs it with
// the boxes and then without, so comparing the two reported times shows what the boxes cost.
void RunCrowd(bool withBoxes) {
  BulletWorld bullet;
  const float floorCentre[3] = {0.0f, -CROWD_FLOOR_HALF_HEIGHT, 0.0f};
  const float floorHalf[3] = {CROWD_FLOOR_HALF_WIDTH, CROWD_FLOOR_HALF_HEIGHT, CROWD_FLOOR_HALF_WIDTH};
  bullet.AddStaticBox(floorCentre, floorHalf);

  const btScalar half = CROWD_BOX_HALF_EXTENT;
  btCollisionShape* box = bullet.Keep(new btBoxShape(btVector3(half, half, half)));
  const btScalar boxMass = CROWD_DENSITY * 8.0f * half * half * half;
  std::vector<btRigidBody*> boxes;
  for (int index = 0; withBoxes && index < kCrowdResting; ++index) {
    float centre[3];
    CrowdBoxCentre(index, centre);
    boxes.push_back(bullet.Add(box, boxMass, btVector3(centre[0], centre[1], centre[2])));
    // Bullet ignores this call on a body set to DISABLE_DEACTIVATION, so it takes effect only
    // because the world was built without keepAwake.
    boxes.back()->setActivationState(ISLAND_SLEEPING);
  }

  const btScalar radius = CROWD_BALL_RADIUS;
  btCollisionShape* sphere = bullet.Keep(new btSphereShape(radius));
  float centre[3], velocity[3], spin[3];
  CrowdBallStart(centre, velocity, spin);
  btRigidBody* ball =
      bullet.Add(sphere, CROWD_DENSITY * 4.0f / 3.0f * SIMD_PI * radius * radius * radius, btVector3(centre[0], centre[1], centre[2]));
  // Keeps the ball simulated in every step, even if it slows below the sleeping thresholds.
  ball->setActivationState(DISABLE_DEACTIVATION);
  ball->setLinearVelocity(btVector3(velocity[0], velocity[1], velocity[2]));
  ball->setAngularVelocity(btVector3(spin[0], spin[1], spin[2]));

  SceneTimer timer = {};
  bullet.Run(&timer, kCrowdSteps);

  char check[96];
  // A box that woke and fell asleep again is not in woken; without boxes it is 0 - 0.
  std::snprintf(check, sizeof check, "rolled=%.2f woken=%d",
                static_cast<double>(ball->getCenterOfMassPosition().x() - CROWD_BALL_START_X),
                static_cast<int>(boxes.size()) - BulletWorld::CountResting(boxes));
  SceneReport(withBoxes ? "Crowd-beside" : "Crowd-alone", "Bullet", 1, &timer, check);
}

}  // namespace

int main() {
  RunCrowd(true);
  RunCrowd(false);
  return 0;
}
