// Every bench scene's world steps without a heap call: the scenes' own set-up code builds each
// world (with every body awake, and as the scene sleeps by default), and the updates that follow,
// through the landing where pairs, contacts and groups are made, carried and dropped and bodies
// come to rest, must leave the engine's allocation count where it was. The island is the small
// one (the big one is the same code with larger pools, and a few of its updates would take a
// minute in a Debug build). The rays scene's line queries are held to the same.
#include "foundation/Memory.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"

#include "ZoConvexVsMeshWorld.h"
#include "ZoCrowdWorld.h"
#include "ZoIslandWorld.h"
#include "ZoPileWorld.h"
#include "ZoPyramidWorld.h"
#include "ZoRagdollsWorld.h"
#include "ZoRaysWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

// Steps of 1/60 s until a body dropped from this height has fallen it, and a few more for the
// landing's first contacts to be made and solved.
int StepsToFall(float height) {
  constexpr int kLandingSteps = 20;
  return static_cast<int>(std::ceil(std::sqrt(2.0f * height / -SCENE_GRAVITY) / SCENE_STEP)) + kLandingSteps;
}

void BuildPyramid() {
  static ZoPyramid pyramid;
  ZoPyramidBuild(&pyramid);
}
void BuildPile() {
  static ZoPile pile;
  ZoPileBuild(&pile);
}
void BuildConvexVsMesh() {
  static ZoConvexVsMesh scene;
  ZoConvexVsMeshBuild(&scene);
}
void BuildSmallIsland() {
  static ZoIsland island;
  ZoIslandBuild(&island, kIslandSmallSide);
}
void BuildCrowd() {
  static ZoCrowd crowd;
  ZoCrowdBuild(&crowd, 1);
}
void BuildRagdolls() {
  static ZoRagdolls ragdolls;
  ZoRagdollsBuild(&ragdolls);
}

struct SceneCase {
  const char* name;
  void (*build)();
  int awake;    // every body kept awake (--awake)
  int updates;  // enough to land everything that falls
};

std::ostream& operator<<(std::ostream& out, const SceneCase& scene) {
  return out << scene.name << (scene.awake ? " awake" : " sleeping");
}

class SceneAllocationTest : public ::testing::TestWithParam<SceneCase> {
 protected:
  void TearDown() override { ZoPhysics_DestroyInstance(); }
};

TEST_P(SceneAllocationTest, UpdatesThroughTheLandingAllocateNothing) {
  const SceneCase& scene = GetParam();
  sceneKeepAwake = scene.awake;
  scene.build();
  ZoPhysics* physics = ZoPhysics_GetInstance();
  ZoPhysics_SetupSimulation(physics);
  const ZO::CollisionManager& store = *ZO::Physics::GetInstance()->collisionStore;
  const uint64_t before = ZO::GetAllocationCount();
  int32_t mostContacts = 0;
  for (int update = 0; update < scene.updates; ++update) {
    ZoPhysics_Update(physics, SCENE_STEP);
    mostContacts = std::max(mostContacts, store.GetNumCollisions());
  }
  EXPECT_EQ(ZO::GetAllocationCount(), before);
  EXPECT_GT(mostContacts, 0) << "the updates should have reached the landing";
}

// Sleeping, the pyramid's top layer falls 0.5 for every layer under it, and by then most boxes
// have come to rest; awake, the first layers' landing makes the biggest group of all (over 17 000
// contacts), so it is cut short there to keep the test quick. The pile's lowest bodies fall 2.5 m;
// the mesh bodies from 15 m onto a terrain 5 m high on average. The island's bricks and the
// crowd's ball start where they rest, so their first update makes their pairs. The ragdolls' feet
// fall about 1.1 m, their joints' rows made from the first update on.
constexpr int kPyramidAwakeUpdates = 45;
constexpr int kRestingStartUpdates = 20;
INSTANTIATE_TEST_SUITE_P(
    BenchScenes, SceneAllocationTest,
    ::testing::Values(SceneCase{"Pyramid", BuildPyramid, 1, kPyramidAwakeUpdates},
                      SceneCase{"Pyramid", BuildPyramid, 0, StepsToFall(0.5f * (kPyramidLayers - 1))},
                      SceneCase{"Pile", BuildPile, 1, StepsToFall(PILE_LOWEST_START - PILE_BODY_HALF_SIZE)},
                      SceneCase{"Pile", BuildPile, 0, StepsToFall(PILE_LOWEST_START - PILE_BODY_HALF_SIZE)},
                      SceneCase{"ConvexVsMesh", BuildConvexVsMesh, 1, StepsToFall(MESH_BODY_LOWEST_START - TERRAIN_RAISE)},
                      SceneCase{"ConvexVsMesh", BuildConvexVsMesh, 0, StepsToFall(MESH_BODY_LOWEST_START - TERRAIN_RAISE)},
                      SceneCase{"Island", BuildSmallIsland, 1, kRestingStartUpdates},
                      SceneCase{"Crowd", BuildCrowd, 1, kRestingStartUpdates},
                      SceneCase{"Ragdolls", BuildRagdolls, 1, StepsToFall(RAGDOLLS_LOWEST_PELVIS)},
                      SceneCase{"Ragdolls", BuildRagdolls, 0, StepsToFall(RAGDOLLS_LOWEST_PELVIS)}));

TEST(SceneAllocationTest, TheTownsLineQueriesAllocateNothing) {
  ZoPhysics* physics = ZoRaysBuild();
  constexpr int kQueries = 2000;
  ZoCollision record;
  int hits = 0;
  const uint64_t before = ZO::GetAllocationCount();
  for (int segment = 0; segment < kQueries; ++segment) {
    float start[3], end[3];
    RaysSegment(segment, start, end);
    const ZoVec3 from = SceneVec(start[0], start[1], start[2]);
    const ZoVec3 to = SceneVec(end[0], end[1], end[2]);
    hits += ZoPhysics_TestLineForCollision2(physics, &from, &to, &record, ZO_RAYS_EVERY_KIND);
  }
  EXPECT_EQ(ZO::GetAllocationCount(), before);
  EXPECT_GT(hits, 0);
  ZoPhysics_DestroyInstance();
}

}  // namespace
