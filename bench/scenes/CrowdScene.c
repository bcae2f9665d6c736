/* Crowd, on our engine: the ball rolling beside 10 000 resting boxes, then alone; for each, steps
 * per second and the time per step, how far the ball rolled and how many boxes woke (none
 * should). With --hashes each run's digests are printed in turn, beside the boxes first. */
#include "ZoCrowdWorld.h"

static void RunCrowd(int withBoxes) {
  static ZoCrowd crowd;
  sceneDigest.count = 0;
  ZoCrowdBuild(&crowd, withBoxes);
  SceneTimer timer = {0};
  SceneRunSteps(crowd.physics, &timer, kCrowdSteps, 0);

  char check[96];
  snprintf(check, sizeof check, "rolled=%.2f woken=%d", (double)(ZoDynamicObject_GetPosition(crowd.ball)->x - CROWD_BALL_START_X),
           crowd.boxCount - SceneCountResting(crowd.boxes, crowd.boxCount));
  SceneReport(withBoxes ? "Crowd-beside" : "Crowd-alone", "ZoPhysics", 1, &timer, check);
  ZoPhysics_DestroyInstance();
}

int main(int argc, char** argv) {
  SceneParseArguments(argc, argv);
  RunCrowd(1);
  RunCrowd(0);
  return 0;
}
