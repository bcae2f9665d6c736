// The cost of one update with every body falling freely: the pre-step, both passes and the
// broad-phase re-filing of each body, without contacts.
#include "bodies/DynamicObject.h"
#include "world/Physics.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace ZO {
namespace {

constexpr float kStep = 1.0f / 60.0f;
// Bodies are lifted back to their start this often, so that they never reach the speed
// limit or the edge of the world; the lift is not timed.
constexpr int kStepsPerDrop = 600;

class FallingWorld {
 public:
  explicit FallingWorld(int count, int32_t spacialDivisionType = 0) {
    Physics::CreateInstance();
    physics = Physics::GetInstance();
    const AABB world{Vec3(0, 0, 0), Vec3(5000, 5000, 5000)};
    physics->SetWorldDimensions(&world);
    physics->SetSpacialDivisionType(spacialDivisionType);
    physics->SetMaxNumMovingObjects(count);
    const int side = 100;
    for (int i = 0; i < count; ++i) {
      DynamicObject* body = DynamicObject::CreateNew();
      // In a grid world the sizes differ, so that the size order of the moving list matters.
      const float radius = spacialDivisionType == 0 ? 0.5f : 0.25f + 0.1f * static_cast<float>(i % 8);
      body->InitialiseAsASphere(Vec3(), radius);
      starts.push_back(Vec3(3.0f * static_cast<float>(i % side) - 150.0f, 4000.0f,
                            3.0f * static_cast<float>(i / side) - 150.0f));
      body->SetPosition(starts.back());
      physics->AddDynamicObject(body, true);
      body->Release();  // the world's reference keeps it
      bodies.push_back(body);
    }
    physics->SetupSimulation();
  }
  ~FallingWorld() { Physics::DestroyInstance(); }

  void Drop() {
    for (size_t i = 0; i < bodies.size(); ++i) {
      bodies[i]->SetPosition(starts[i]);
      bodies[i]->SetLinearVelocity(Vec3());
    }
  }

  Physics* physics;
  std::vector<DynamicObject*> bodies;
  std::vector<Vec3> starts;
};

// Steps the world of state.range(0) bodies, dropping them again (untimed) before they leave
// the world; prepare runs after every drop.
template <class Prepare>
void RunFall(benchmark::State& state, Prepare prepare, int32_t spacialDivisionType = 0) {
  FallingWorld world(static_cast<int>(state.range(0)), spacialDivisionType);
  prepare(world);
  int steps = 0;
  for (auto _ : state) {
    if (++steps % kStepsPerDrop == 0) {
      state.PauseTiming();
      world.Drop();
      prepare(world);
      state.ResumeTiming();
    }
    world.physics->Update(kStep);
  }
  state.counters["bodies"] = static_cast<double>(state.range(0));
  state.counters["per body"] = benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UpdateFreeFall(benchmark::State& state) {
  RunFall(state, [](FallingWorld&) {});
}
BENCHMARK(BM_UpdateFreeFall)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same fall in the x-z grid with bodies of eight sizes: the grid re-sorts the moving list
// by body size every update.
void BM_UpdateFreeFallGrid(benchmark::State& state) {
  RunFall(state, [](FallingWorld&) {}, 3);
}
BENCHMARK(BM_UpdateFreeFallGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same fall with every body tumbling, so that every integration also composes a turn
// and the world box and the world inertia tensor follow a rotation that changes.
void SetTumbling(FallingWorld& world) {
  for (size_t i = 0; i < world.bodies.size(); ++i) {
    world.bodies[i]->SetAngularVelocity(Vec3(0.5f + 0.01f * static_cast<float>(i % 50), 2.0f, -1.0f));
  }
}

void BM_UpdateTumblingFall(benchmark::State& state) {
  RunFall(state, SetTumbling);
}
BENCHMARK(BM_UpdateTumblingFall)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ZO
