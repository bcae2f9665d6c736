// Building a convex shape from a point cloud: the whole retry loop of InitialiseFromPointList,
// from the raw points to the finished tables, for clouds of growing size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "foundation/Vec3.h"
#include "shapes/CollisionObjectConvex.h"

namespace {

using ZO::CollisionObjectConvex;
using ZO::Vec3;

// Draws x, then y, then z (argument order is unspecified, so each draw is its own statement).
template <class Distribution>
Vec3 DrawVec3(Distribution& distribution, std::mt19937& generator) {
  const float x = distribution(generator);
  const float y = distribution(generator);
  const float z = distribution(generator);
  return Vec3(x, y, z);
}

// Points on a unit sphere (every point near the hull: the most insertion work) or in a unit
// cube (most points inside, nearly flat cube faces: the most merging and flattening work).
std::vector<Vec3> MakeCloud(int count, bool onSphere) {
  std::mt19937 generator(static_cast<unsigned>(count));
  std::normal_distribution<float> gaussian;
  std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
  std::vector<Vec3> points;
  points.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (onSphere) {
      points.push_back(ZO::GetNormalised(DrawVec3(gaussian, generator)));
    } else {
      points.push_back(DrawVec3(coordinate, generator));
    }
  }
  return points;
}

void BuildHull(benchmark::State& state, bool onSphere) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<Vec3> points = MakeCloud(count, onSphere);
  CollisionObjectConvex* shape = CollisionObjectConvex::CreateNew();
  int built = 0;
  for (auto _ : state) {
    built += shape->InitialiseFromPointList(points.data(), count) ? 1 : 0;
    benchmark::DoNotOptimize(shape->hull);
  }
  state.counters["vertices"] = shape->hull->GetVertexCount();
  state.counters["faces"] = shape->hull->GetFaceCount();
  state.counters["built"] = static_cast<double>(built) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * count);
  shape->Release();
}

void BM_HullOfPointsOnASphere(benchmark::State& state) { BuildHull(state, true); }
void BM_HullOfPointsInACube(benchmark::State& state) { BuildHull(state, false); }

BENCHMARK(BM_HullOfPointsOnASphere)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HullOfPointsInACube)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
