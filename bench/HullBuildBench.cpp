// Building a convex shape from a point cloud: the whole retry loop of InitialiseFromPointList,
// from the raw points to the finished tables, for clouds of growing size.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "foundation/Vec3.h"
#include "shapes/CollisionObjectConvex.h"
#include "support/PointClouds.h"

namespace {

using ZO::CollisionObjectConvex;
using ZO::Vec3;

// Points on a unit sphere (every point near the hull: the most insertion work) or in a unit
// cube (most points inside, nearly flat cube faces: the most merging and flattening work).
std::vector<Vec3> MakeCloud(int count, bool onSphere) {
  std::mt19937 generator(static_cast<unsigned>(count));
  return onSphere ? ZO::PointClouds::OnSphere(generator, count, 1.0f)
                  : ZO::PointClouds::RandomInCube(generator, count, 1.0f);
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
