// Broad-phase cost against the number of bodies, for every space-division type: one box query
// of a body-sized box, and one re-filing of a body (remove, then update under a moved box), as
// collision gathering does for every moving body each step.
#include "foundation/Memory.h"
#include "world/SpaceDivision.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace ZO {
namespace {

class BenchObject final : public SpaceDivisionObject {
 public:
  AABB world;
  SpaceDivisionRecord* record = nullptr;

  const AABB* GetWorldAABB() override { return &world; }
  const AABB* GetSpaceDivisionAABB() override { return &world; }
  AABB GetShapeAABB() override { return AABB{Vec3(), world.extent}; }
  SpaceDivisionRecord* GetSpaceDivisionRecord() override { return record; }
};

// A level-like world, wide and flat, with the default minimum size and memory budget.
const AABB kWorld{Vec3(0, 0, 0), Vec3(500, 100, 500)};
constexpr float kMinSize = 1.0f;
constexpr int32_t kMaxMemory = 262144;
constexpr int kQueryBoxes = 1024;

// Mostly bodies of about a metre, one in ten a few metres to tens of metres, all near the
// ground.
AABB RandomBodyBox(std::mt19937& random) {
  std::uniform_real_distribution<float> across(-kWorld.extent.x, kWorld.extent.x);
  std::uniform_real_distribution<float> height(0.0f, 20.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float size = unit(random) < 0.9f ? 0.25f + 0.75f * unit(random) : 2.0f + 8.0f * unit(random);
  return AABB{Vec3(across(random), height(random), across(random)), Vec3(size, size, size)};
}

class Scene {
 public:
  Scene(int32_t typeIn, int count) : type(typeIn), objects(static_cast<size_t>(count)), random(42u) {
    division = CreateSpaceDivision(type, kWorld, kMinSize, kMaxMemory);
    for (BenchObject& object : objects) {
      object.world = RandomBodyBox(random);
      if (type == 1) {
        object.record = static_cast<SpaceDivisionRecord*>(AllocateAligned(object.GetSpaceDivisionRecordSize()));
      }
      division->Add(&object);
      division->Update(&object);
    }
    for (int i = 0; i < kQueryBoxes; ++i) queries.push_back(RandomBodyBox(random));
  }

  ~Scene() {
    for (BenchObject& object : objects) {
      division->Remove(&object);
      division->Detach(&object);
      FreeAligned(object.record);
    }
    SpaceDivision::Destroy(division);
  }

  int32_t type;
  SpaceDivision* division = nullptr;
  std::vector<BenchObject> objects;
  std::vector<AABB> queries;
  std::mt19937 random;
};

void CountCandidate(SpaceDivisionObject*, void* context) { ++*static_cast<int64_t*>(context); }

void BoxQuery(benchmark::State& state) {
  Scene scene(static_cast<int32_t>(state.range(0)), static_cast<int>(state.range(1)));
  int64_t candidates = 0;
  size_t next = 0;
  for (auto _ : state) {
    scene.division->QueryBox(&scene.queries[next], &CountCandidate, &candidates);
    next = (next + 1) % scene.queries.size();
  }
  benchmark::DoNotOptimize(candidates);
  state.counters["candidates"] =
      benchmark::Counter(static_cast<double>(candidates), benchmark::Counter::kAvgIterations);
}

void Refile(benchmark::State& state) {
  Scene scene(static_cast<int32_t>(state.range(0)), static_cast<int>(state.range(1)));
  std::uniform_real_distribution<float> nudge(-0.05f, 0.05f);
  size_t next = 0;
  for (auto _ : state) {
    BenchObject& object = scene.objects[next];
    scene.division->Remove(&object);
    object.world.centre += Vec3(nudge(scene.random), nudge(scene.random), nudge(scene.random));
    scene.division->Update(&object);
    next = (next + 1) % scene.objects.size();
  }
}

void AllTypesAndCounts(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"type", "bodies"});
  for (int64_t type = 0; type <= 4; ++type) {
    for (int64_t count : {1000, 10000, 100000}) benchmark->Args({type, count});
  }
}

BENCHMARK(BoxQuery)->Apply(AllTypesAndCounts);
BENCHMARK(Refile)->Apply(AllTypesAndCounts);

}  // namespace
}  // namespace ZO
