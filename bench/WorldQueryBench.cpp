// World line queries against 10 000 bodies of mixed shapes (spheres, boxes, capsules,
// cylinders, hulls, bare spheres, static boxes) for every space-division type: lines through
// the scene, lines through empty space that cross no body's box, and the broad-phase walk
// alone along the same lines, to tell what the walk costs from what the candidates' line
// tests cost.
#include "contacts/Collision.h"
#include "support/MixedBodies.h"
#include "world/Physics.h"
#include "world/SpaceDivision.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace ZO {
namespace {

// A level-like world, wide and flat (the broad-phase benchmark's), with its bodies packed in a
// town 200 m square and 20 m high.
const AABB kWorld{Vec3(0, 0, 0), Vec3(500, 100, 500)};
const AABB kTown{Vec3(0, 10, 0), Vec3(100, 10, 100)};
constexpr int kBodyCount = 10000;
constexpr float kBodySize = 1.0f;  // largest half size of a body's shape, metres
constexpr float kLineLength = 50.0f;
constexpr int kLineCount = 1024;
// Lines through empty space run this high, well above the tallest body's box.
constexpr float kClearHeight = 40.0f;
constexpr uint32_t kEveryKind = kLineQueryCombos | kLineQueryMeshes | kLineQueryGhosts;

struct Line {
  Vec3 start;
  Vec3 direction;
};

class World {
 public:
  explicit World(int32_t type) {
    Physics::CreateInstance();
    physics = Physics::GetInstance();
    physics->SetWorldDimensions(&kWorld);
    physics->SetSpacialDivisionType(type);
    physics->SetupSimulation();
    std::mt19937 generator(42u);
    MixedBodies::Populate(*physics, scene, generator, kBodyCount, kTown, kBodySize);

    std::uniform_real_distribution<float> across(-kTown.extent.x, kTown.extent.x);
    std::uniform_real_distribution<float> height(kTown.centre.y - kTown.extent.y, kTown.centre.y + kTown.extent.y);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::normal_distribution<float> gaussian;
    for (int i = 0; i < kLineCount; ++i) {
      const float x = across(generator);
      const float y = height(generator);
      const float z = across(generator);
      sceneLines.push_back({Vec3(x, y, z), GetNormalised(PointClouds::DrawVec3(gaussian, generator))});
      const float heading = angle(generator);
      clearLines.push_back({Vec3(x, kClearHeight, z), Vec3(std::cos(heading), 0.0f, std::sin(heading))});
    }
  }
  // The world lets go of its references first; the scene's members then free the bodies.
  ~World() { Physics::DestroyInstance(); }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Physics* physics = nullptr;
  MixedBodies::Scene scene;
  std::vector<Line> sceneLines;
  std::vector<Line> clearLines;
};

void RunLineQueries(benchmark::State& state, bool throughTheScene) {
  World world(static_cast<int32_t>(state.range(0)));
  const std::vector<Line>& lines = throughTheScene ? world.sceneLines : world.clearLines;
  const WorldQueries::Counts before = world.physics->queries.GetCounts();
  Collision result{};
  int64_t hits = 0;
  size_t next = 0;
  for (auto _ : state) {
    const Line& line = lines[next];
    hits += world.physics->TestLineForCollision(line.start, line.direction, kLineLength, result, kEveryKind) ? 1 : 0;
    next = (next + 1) % lines.size();
  }
  const WorldQueries::Counts& after = world.physics->queries.GetCounts();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["candidates"] = benchmark::Counter(static_cast<double>(after.lineCandidates - before.lineCandidates),
                                                    benchmark::Counter::kAvgIterations);
  state.counters["hits"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}

void LineQuery(benchmark::State& state) { RunLineQueries(state, true); }
void LineQueryThroughEmptySpace(benchmark::State& state) { RunLineQueries(state, false); }

void CountCandidate(SpaceDivisionObject*, void* context) { ++*static_cast<int64_t*>(context); }

void RunBroadPhaseWalk(benchmark::State& state, bool throughTheScene) {
  World world(static_cast<int32_t>(state.range(0)));
  const std::vector<Line>& lines = throughTheScene ? world.sceneLines : world.clearLines;
  SpaceDivision* division = world.physics->spaceDivision;
  int64_t candidates = 0;
  size_t next = 0;
  for (auto _ : state) {
    const Line& line = lines[next];
    const Vec3 end = line.start + line.direction * kLineLength;
    division->QuerySegment(&line.start, &end, &CountCandidate, &candidates);
    next = (next + 1) % lines.size();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["candidates"] =
      benchmark::Counter(static_cast<double>(candidates), benchmark::Counter::kAvgIterations);
}

void BroadPhaseWalk(benchmark::State& state) { RunBroadPhaseWalk(state, true); }
void BroadPhaseWalkThroughEmptySpace(benchmark::State& state) { RunBroadPhaseWalk(state, false); }

void AllTypes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"type"});
  for (int64_t type = 0; type <= 4; ++type) benchmark->Args({type});
}

BENCHMARK(LineQuery)->Apply(AllTypes);
BENCHMARK(BroadPhaseWalk)->Apply(AllTypes);
BENCHMARK(LineQueryThroughEmptySpace)->Apply(AllTypes);
BENCHMARK(BroadPhaseWalkThroughEmptySpace)->Apply(AllTypes);

}  // namespace
}  // namespace ZO
