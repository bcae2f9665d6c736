// Waking bodies into a full moving list: each wake puts a still moving body to rest to make
// room. Between two updates a host may wake many bodies (re-adding them, or waking boxes); the
// cost per wake is timed against the size of the moving list.
#include "bodies/DynamicObject.h"
#include "world/Physics.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace ZO {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kWakesPerUpdate = 1000;

class FullWorld {
 public:
  explicit FullWorld(int moving) {
    Physics::CreateInstance();
    physics = Physics::GetInstance();
    const AABB world{Vec3(0, 0, 0), Vec3(5000, 5000, 5000)};
    physics->SetWorldDimensions(&world);
    physics->SetMaxNumMovingObjects(moving);
    const int side = 400;
    for (int i = 0; i < moving + kWakesPerUpdate; ++i) {
      DynamicObject* body = DynamicObject::CreateNew();
      body->InitialiseAsASphere(Vec3(), 0.5f);
      body->SetPosition(Vec3(3.0f * static_cast<float>(i % side) - 600.0f, 0.0f, 3.0f * static_cast<float>(i / side)));
      physics->AddDynamicObject(body, i < moving);
      body->Release();
      bodies.push_back(body);
    }
  }
  ~FullWorld() { Physics::DestroyInstance(); }

  // An update, after which the bodies the passes would find still are marked so; the bodies
  // at rest are the ones to be woken.
  void StepAndMarkStill(std::vector<DynamicObject*>& sleepers) {
    physics->Update(kStep);
    sleepers.clear();
    int index = 0;
    for (DynamicObject* body : bodies) {
      if (!body->IsInMovingList()) {
        sleepers.push_back(body);
      } else if (++index % 2 == 0) {
        body->SetFlag(kBodyRestCandidate, true);
        body->accumulatedImpulse = static_cast<float>(index % 7);
      }
    }
  }

  Physics* physics;
  std::vector<DynamicObject*> bodies;
};

void BM_WakeIntoFullList(benchmark::State& state) {
  FullWorld world(static_cast<int>(state.range(0)));
  std::vector<DynamicObject*> sleepers;
  size_t next = 0;
  world.StepAndMarkStill(sleepers);
  for (auto _ : state) {
    if (next == sleepers.size() || next == kWakesPerUpdate) {
      state.PauseTiming();
      world.StepAndMarkStill(sleepers);
      next = 0;
      state.ResumeTiming();
    }
    sleepers[next++]->SetToMoving(true);
  }
  state.counters["moving"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_WakeIntoFullList)->Arg(3000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ZO
