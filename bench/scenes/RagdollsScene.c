/* Ragdolls, on our engine: 64 ragdolls of eleven capsules and boxes on limited sockets and hinges
 * dropped tumbling onto a floor; steps per second over the run, the widest gap between any
 * joint's two anchors after any step (gap) and at the end (gap_end), and how many parts rest. */
#include "ZoRagdollsWorld.h"

int main(int argc, char** argv) {
  SceneParseArguments(argc, argv);
  static ZoRagdolls scene;
  ZoRagdollsBuild(&scene);

  SceneTimer timer = {0};
  float widest = 0.0f;
  ZoPhysics_SetupSimulation(scene.physics);
  for (int step = 0; step < kSceneSteps; ++step) {
    SceneTimerBegin(&timer);
    ZoPhysics_Update(scene.physics, SCENE_STEP);
    SceneTimerEnd(&timer);
    StepDigestPrint(&sceneDigest, step + 1);
    const float gap = ZoRagdollsLargestGap(&scene);
    if (gap > widest) widest = gap;
  }

  char check[128];
  snprintf(check, sizeof check, "gap=%.4f gap_end=%.4f resting=%d/%d", (double)widest,
           (double)ZoRagdollsLargestGap(&scene), SceneCountResting(scene.parts, kRagdollsBodies), kRagdollsBodies);
  SceneReport("Ragdolls", "ZoPhysics", sceneKeepAwake, &timer, check);
  ZoPhysics_DestroyInstance();
  return 0;
}
