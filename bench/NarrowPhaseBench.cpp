// Pair tests through CollideObjects, as the world's gathering makes them: one pair of combos,
// one call, contacts counted by a callback that keeps nothing. Each case comes at the start
// pose (the pair still) and swept (the pair moving, so that the swept branches run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "support/NarrowPhaseSupport.h"
#include "support/PointClouds.h"

namespace {

using namespace ZO;
using namespace ZO::NarrowPhase;

int CountContact(Collision*, void* userData) {
  ++*static_cast<int64_t*>(userData);
  return 1;
}

void RunPair(benchmark::State& state, const CollisionObjectCombo& a, const Frame& frame0, const Frame& frame1,
             const CollisionObjectCombo& b) {
  int64_t contacts = 0;
  auto* first = const_cast<CollisionObjectCombo*>(&a);
  auto* second = const_cast<CollisionObjectCombo*>(&b);
  for (auto _ : state) {
    CollideObjects(nullptr, first, frame0, frame1, second, 0, &CountContact, &contacts);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["contacts"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}

// A tilt that keeps the pair from being axis-aligned, as pairs in a game rarely are.
const Frame kStill = Pose(Vec3(1, 0, 1), 0.05f, Vec3());

Frame At(const Vec3& position) {
  Frame frame = kStill;
  frame.position = position;
  return frame;
}

void BM_SphereSphere(benchmark::State& state) {
  const Combo ball = SphereCombo(Vec3(), 0.5f);
  if (state.range(0) == 0) {
    RunPair(state, *ball, At(Vec3(0.3f, 0.9f, 0)), At(Vec3(0.3f, 0.9f, 0)), *ball);
  } else {
    RunPair(state, *ball, At(Vec3(0.3f, 1.5f, 0)), At(Vec3(0.3f, 0.5f, 0)), *ball);
  }
}

void BM_SphereBox(benchmark::State& state) {
  const Combo ball = SphereCombo(Vec3(), 0.5f);
  const Combo box = BoxCombo(Vec3(1, 0.5f, 1));
  if (state.range(0) == 0) {
    RunPair(state, *ball, At(Vec3(0.2f, 0.98f, 0.1f)), At(Vec3(0.2f, 0.98f, 0.1f)), *box);
  } else {
    RunPair(state, *ball, At(Vec3(0.2f, 1.6f, 0.1f)), At(Vec3(0.2f, 0.9f, 0.1f)), *box);
  }
}

// The common stacked case: a box resting on another face to face, sunk in by a centimetre.
void BM_BoxBoxResting(benchmark::State& state) {
  const Combo box = BoxCombo(Vec3(0.5f, 0.5f, 0.5f));
  const Frame resting = Translation(Vec3(0.05f, 0.99f, -0.03f));
  if (state.range(0) == 0) {
    RunPair(state, *box, resting, resting, *box);
  } else {
    RunPair(state, *box, Translation(Vec3(0.05f, 1.2f, -0.03f)), resting, *box);
  }
}

const ConvexHull& HullOf(const CollisionObjectCombo& combo) {
  return *static_cast<const CollisionObjectConvex*>(combo.GetCollisionObject(0))->hull;
}

// The upper hull tilted by kStill and lowered onto the lower one until it touches, then
// `sink` further.
Frame Resting(const CollisionObjectCombo& upper, const CollisionObjectCombo& lower, float sink) {
  float lowest = 3.4e38f, highest = -3.4e38f;
  for (const Vec3& v : HullOf(upper).vertices) lowest = std::min(lowest, Rotate(v, kStill).y);
  for (const Vec3& v : HullOf(lower).vertices) highest = std::max(highest, v.y);
  Frame pose = At(Vec3(0.05f, highest - lowest, 0.02f));
  int64_t contacts = 0;
  while (contacts == 0 && pose.position.y > 0.0f) {
    pose.position.y -= 0.001f;
    CollideObjects(nullptr, const_cast<CollisionObjectCombo*>(&upper), pose, pose,
                   const_cast<CollisionObjectCombo*>(&lower), 0, &CountContact, &contacts);
  }
  pose.position.y -= sink;
  return pose;
}

// Hulls of points on a sphere; the counter says how many vertices the first one has.
void BM_HullHull(benchmark::State& state) {
  std::mt19937 generator(static_cast<unsigned>(state.range(1)));
  const Combo upper = HullCombo(PointClouds::OnSphere(generator, static_cast<int>(state.range(1)), 0.5f));
  const Combo lower = HullCombo(PointClouds::OnSphere(generator, static_cast<int>(state.range(1)), 0.5f));
  const Frame resting = Resting(*upper, *lower, 0.01f);
  if (state.range(0) == 0) {
    RunPair(state, *upper, resting, resting, *lower);
  } else {
    Frame above = resting;
    above.position.y += 0.3f;
    RunPair(state, *upper, above, resting, *lower);
  }
  state.counters["vertices"] = HullOf(*upper).GetVertexCount();
}

// Argument 0: 0 at the start pose, 1 swept.
BENCHMARK(BM_SphereSphere)->ArgName("swept")->Arg(0)->Arg(1);
BENCHMARK(BM_SphereBox)->ArgName("swept")->Arg(0)->Arg(1);
BENCHMARK(BM_BoxBoxResting)->ArgName("swept")->Arg(0)->Arg(1);
BENCHMARK(BM_HullHull)->ArgNames({"swept", "points"})->Args({0, 14})->Args({1, 14})->Args({0, 45})->Args({1, 45});

}  // namespace
