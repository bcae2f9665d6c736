/* Island, on our engine: a big and a small island of bricks, every brick awake; for each, steps
 * per second and the time per brick per step over the timed steps, and how far the bricks sagged
 * (the largest drop of any brick from where it started). With --hashes each island's digests are
 * printed in turn, the big one's first. */
#include "ZoIslandWorld.h"

static void RunIsland(int side) {
  static ZoIsland island;
  sceneDigest.count = 0;
  ZoIslandBuild(&island, side);
  SceneTimer timer = {0};
  SceneRunSteps(island.physics, &timer, kIslandUntimedSteps + IslandTimedSteps(side), kIslandUntimedSteps);

  float sag = 0.0f;
  for (int index = 0; index < island.brickCount; ++index) {
    float start[3];
    IslandBrickCentre(side, index, start);
    const float drop = start[1] - ZoDynamicObject_GetPosition(island.bricks[index])->y;
    if (drop > sag) sag = drop;
  }
  char scene[32], check[128];
  snprintf(scene, sizeof scene, "Island-%d", island.brickCount);
  snprintf(check, sizeof check, "bricks=%d us_per_body_step=%.3f sag=%.4f resting=%d/%d", island.brickCount,
           1e6 * timer.total / ((double)timer.steps * (double)island.brickCount), (double)sag,
           SceneCountResting(island.bricks, island.brickCount), island.brickCount);
  SceneReport(scene, "ZoPhysics", 1, &timer, check);
  ZoPhysics_DestroyInstance();
}

int main(int argc, char** argv) {
  SceneParseArguments(argc, argv);
  RunIsland(kIslandBigSide);
  RunIsland(kIslandSmallSide);
  return 0;
}
