// Pair tests of each shape kind against a bumpy terrain mesh of 20 000 triangles, as the
// ConvexVsMesh scene has them: a 100 × 100 grid of 3 m cells at heights 5 + 5·sin(i/2)·cos(j/2)
// (i, j the grid indices), centred on the origin. One pair test is one CollideObjects call: the
// mesh gathers the polygons under the shape into the polygon cache and the shape's polygon
// routine tests them. The shapes are those of the scene (a box of half extents 0.5 × 0.75 × 1,
// a ball and a capsule of radius 0.5, the capsule 0.75 long each way from its middle, the
// five-point hull), plus a cylinder of the capsule's size and four wheel rays. Each case cycles
// through 256 poses turned at random and resting 2 cm deep on the polygon below them ("start"),
// or falling onto it from 0.3 m above within the step ("swept").
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/MeshBuilders.h"
#include "support/NarrowPhaseSupport.h"

namespace {

using namespace ZO;
using namespace ZO::NarrowPhase;

constexpr int32_t kCells = 100;
constexpr float kCellSize = 3.0f;
constexpr int kPoses = 256;

float GroundHeight(float x, float z) {
  // x and z from the grid's corner; the scene's heights are in grid indices
  const float i = x / kCellSize;
  const float j = z / kCellSize;
  return 5.0f * std::sin(0.5f * i) * std::cos(0.5f * j) + 5.0f;
}
CollisionObjectAABBMesh& Terrain() {
  static const Counted<CollisionObjectAABBMesh> mesh(MeshBuilders::HeightGrid(
      kCells, kCellSize, Vec3(-0.5f * kCells * kCellSize, 0, -0.5f * kCells * kCellSize), GroundHeight));
  return *mesh;
}

int CountContact(Collision*, void* userData) {
  ++*static_cast<int64_t*>(userData);
  return 1;
}

struct Motion {
  Frame start;
  Frame end;
};

// Poses over the middle of the terrain, each turned at random and placed along the normal of
// the polygon below it so that it reaches 2 cm under that polygon's plane.
std::vector<Motion> Poses(const CollisionObjectCombo& shape, bool swept) {
  std::mt19937 generator(31);
  std::uniform_real_distribution<float> place(-100.0f, 100.0f);
  const CollisionObjectSimple& child = *shape.GetCollisionObject(0);
  std::vector<Motion> poses;
  while (poses.size() < kPoses) {
    const Vec3 above(place(generator), 20.0f, place(generator));
    Collision ground;
    ground.Clear();
    ground.intersectingDepth = 40.0f;
    ground.time = 1.0f;
    if (!Terrain().TestLineForCollision(above, Vec3(0, -1, 0), 40.0f, ground)) continue;
    Frame resting;
    if (child.GetType() == kCollisionObjectTypeLineList) {
      // a car: turned about the vertical only, its rays reaching 0.2 m into the ground
      resting = {FromAxisAngle(Vec3(0, 1, 0), place(generator)), ground.position + Vec3(0, 0.8f, 0)};
    } else {
      const Mat33 rotation = RandomRotation(generator);
      const float reach = Support(child, InverseRotate(-ground.normal, rotation));
      resting = {rotation, ground.position + ground.normal * (reach - 0.02f)};
    }
    Frame falling = resting;
    falling.position += Vec3(0, 0.3f, 0);
    poses.push_back(swept ? Motion{falling, resting} : Motion{resting, resting});
  }
  return poses;
}

void RunAgainstTerrain(benchmark::State& state, const CollisionObjectCombo& shape) {
  const std::vector<Motion> poses = Poses(shape, state.range(0) != 0);
  CollisionObjectAABBMesh& terrain = Terrain();
  CollisionObjectCachedPolyData* cache = TestPolygonCache();
  auto* combo = const_cast<CollisionObjectCombo*>(&shape);
  int64_t contacts = 0;
  size_t next = 0;
  for (auto _ : state) {
    const Motion& motion = poses[next++ % poses.size()];
    CollideObjects(cache, combo, motion.start, motion.end, &terrain, 0, &CountContact, &contacts);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["contacts"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}

void BM_SphereOnTerrain(benchmark::State& state) {
  const Combo ball = SphereCombo(Vec3(), 0.5f);
  RunAgainstTerrain(state, *ball);
}
void BM_BoxOnTerrain(benchmark::State& state) {
  const Combo box = BoxCombo(Vec3(0.5f, 0.75f, 1.0f));
  RunAgainstTerrain(state, *box);
}
void BM_CapsuleOnTerrain(benchmark::State& state) {
  const Combo capsule = CapsuleCombo(Vec3(0, -0.75f, 0), Vec3(0, 0.75f, 0), 0.5f);
  RunAgainstTerrain(state, *capsule);
}
void BM_HullOnTerrain(benchmark::State& state) {
  const Combo hull = HullCombo({Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)});
  RunAgainstTerrain(state, *hull);
}
void BM_CylinderOnTerrain(benchmark::State& state) {
  const Combo cylinder = CylinderCombo(Vec3(0, -0.75f, 0), Vec3(0, 0.75f, 0), 0.5f);
  RunAgainstTerrain(state, *cylinder);
}
// A car's four wheel rays, 1.5 m down from the corners of a 2 × 3 m frame; only the start
// pose counts for line lists.
void BM_WheelRaysOnTerrain(benchmark::State& state) {
  const Combo rays = LineListCombo({{Vec3(-1, 0.5f, -1.5f), Vec3(-1, -1, -1.5f)},
                                    {Vec3(1, 0.5f, -1.5f), Vec3(1, -1, -1.5f)},
                                    {Vec3(-1, 0.5f, 1.5f), Vec3(-1, -1, 1.5f)},
                                    {Vec3(1, 0.5f, 1.5f), Vec3(1, -1, 1.5f)}});
  RunAgainstTerrain(state, *rays);
}

// Argument: 0 resting (the start pose only), 1 falling onto the ground within the step.
BENCHMARK(BM_SphereOnTerrain)->ArgName("swept")->Arg(0)->Arg(1);
BENCHMARK(BM_BoxOnTerrain)->ArgName("swept")->Arg(0)->Arg(1);
BENCHMARK(BM_CapsuleOnTerrain)->ArgName("swept")->Arg(0)->Arg(1);
BENCHMARK(BM_HullOnTerrain)->ArgName("swept")->Arg(0)->Arg(1);
BENCHMARK(BM_CylinderOnTerrain)->ArgName("swept")->Arg(0)->Arg(1);
BENCHMARK(BM_WheelRaysOnTerrain)->ArgName("swept")->Arg(0);

}  // namespace
