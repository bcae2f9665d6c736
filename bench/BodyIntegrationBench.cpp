// The cost of integrating bodies for one step, per body: what the world's pre-step does for
// every moving body (gravity and velocities into the next frame, the swept box) and the
// commit of the next frame at the end of the step. No world is built: the bodies read
// gravity from a hand-made context, so only the body's own arithmetic is measured.
#include "bodies/DynamicObject.h"
#include "world/Physics.h"
#include "world/SimulationContext.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace ZO {
namespace {

constexpr int kBodyCount = 10000;
constexpr float kStep = 1.0f / 60.0f;
// Bodies are put back to their start this often, so that they never reach the speed limit
// and stay near the origin; the reset is not timed.
constexpr int kStepsPerReset = 600;

class SpinningBodies {
 public:
  SpinningBodies() {
    world.gravity = Vec3(0.0f, -9.81f, 0.0f);
    context.physics = &world;
    bodies.reserve(kBodyCount);
    for (int i = 0; i < kBodyCount; ++i) {
      DynamicObject* body = DynamicObject::CreateNew();
      // boxes with an offset centre of mass, so every step turns a full tensor about it
      body->InitialiseAsABox({Vec3(0.1f, 0.0f, 0.0f), Vec3(0.5f, 0.25f, 0.4f)});
      body->context = &context;
      bodies.push_back(body);
    }
    Reset();
  }
  ~SpinningBodies() {
    for (DynamicObject* body : bodies) {
      body->context = nullptr;
      body->Release();
    }
  }

  void Reset() {
    for (int i = 0; i < kBodyCount; ++i) {
      DynamicObject* body = bodies[static_cast<size_t>(i)];
      body->SetPosition(Vec3(static_cast<float>(i % 100), 100.0f, static_cast<float>(i / 100)));
      body->SetLinearVelocity(Vec3(1.0f, 0.0f, -0.5f));
      body->SetAngularVelocity(Vec3(0.3f + 0.001f * static_cast<float>(i % 50), 2.0f, -1.0f));
    }
  }

  std::vector<DynamicObject*> bodies;

 private:
  Physics world;
  SimulationContext context;
};

// One step of every body: Update (gravity, speed limits, damping, the turn and the move),
// the swept world box, and ApplyNextFrame (re-orthonormalisation and the world tensor).
void BM_IntegrateBodiesOneStep(benchmark::State& state) {
  SpinningBodies scene;
  int steps = 0;
  for (auto _ : state) {
    if (++steps % kStepsPerReset == 0) {
      state.PauseTiming();
      scene.Reset();
      state.ResumeTiming();
    }
    for (DynamicObject* body : scene.bodies) {
      body->Update(kStep);
      body->CalculateWorldAABB();
      body->ApplyNextFrame();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBodyCount);
  state.counters["time_per_body"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBodyCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IntegrateBodiesOneStep)->Unit(benchmark::kMicrosecond);

// The integrator alone (ApplyVelocityToNextFrame), without the box and the commit.
void BM_ApplyVelocityToNextFrame(benchmark::State& state) {
  SpinningBodies scene;
  for (auto _ : state) {
    for (DynamicObject* body : scene.bodies) body->ApplyVelocityToNextFrame(kStep);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBodyCount);
  state.counters["time_per_body"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBodyCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ApplyVelocityToNextFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ZO
