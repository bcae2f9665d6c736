// Polygon meshes on bumpy grid terrains of about 2 000, 20 000 and 200 000 triangles (32, 100
// and 316 cells a side, one metre apart): building the tree, collecting the polygons under a
// body-sized box into the polygon cache (what the narrow phase asks for), and line tests
// (slanted, and straight down as wheel and foot rays are).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "contacts/Collision.h"
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/CollisionObjectCachedPolyData.h"
#include "support/MeshBuilders.h"

namespace {

using ZO::AABB;
using ZO::Collision;
using ZO::CollisionObjectAABBMesh;
using ZO::CollisionObjectCachedPolyData;
using ZO::Vec3;

// Scales both the grid and the range the queries are placed in, so the two stay matched: 100 cells
// put queries at 0 to 100 m.
constexpr float kSpacing = 1.0f;

// The benchmark argument is cells a side, at two triangles a cell: 100 gives 20 000. The caller
// must Release the mesh.
CollisionObjectAABBMesh* Terrain(benchmark::State& state) {
  return ZO::MeshBuilders::BumpyGrid(static_cast<int32_t>(state.range(0)), kSpacing);
}

void BuildTree(benchmark::State& state) {
  CollisionObjectAABBMesh* mesh = Terrain(state);
  for (auto _ : state) {
    // Runs again on the same mesh each iteration, so making the grid stays out of the timing.
    mesh->FinishedAddingGeometry();
    benchmark::DoNotOptimize(mesh->GetAABB());
  }
  state.counters["triangles"] = mesh->meshData->tree.GetLeafCount();
  state.SetItemsProcessed(state.iterations() * mesh->meshData->tree.GetLeafCount());
  mesh->Release();
}
BENCHMARK(BuildTree)->Arg(32)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

// Boxes of a body's size (half extent 0.5 to 1.5 m) resting on the terrain.
void CacheBoxQuery(benchmark::State& state) {
  CollisionObjectAABBMesh* mesh = Terrain(state);
  CollisionObjectCachedPolyData* cache = CollisionObjectCachedPolyData::CreateInitialised();
  const float side = static_cast<float>(state.range(0)) * kSpacing;
  std::mt19937 generator(7);
  std::uniform_real_distribution<float> place(0.0f, side);
  std::uniform_real_distribution<float> size(0.5f, 1.5f);
  std::vector<AABB> boxes;
  for (int i = 0; i < 1024; ++i) {
    const float x = place(generator);
    const float z = place(generator);
    // The centre, not the bottom, sits at terrain height: a half height of 0.5 spans 0.5 m below
    // to 0.5 m above.
    boxes.push_back(AABB{Vec3(x, ZO::MeshBuilders::TerrainHeight(x, z), z), Vec3(size(generator), size(generator), size(generator))});
  }
  size_t next = 0;
  int64_t polygons = 0;
  for (auto _ : state) {
    // Without this, polygons of earlier boxes would stay in the cache and be counted again below.
    cache->Empty();
    // The mask wraps the index from 1023 to 0, so it must stay one less than the number of boxes,
    // a power of two.
    mesh->CachePolygonsInAABB(*cache, boxes[next++ & 1023], nullptr);
    // Takes 128 bytes in use as one polygon, so 1280 bytes count as ten.
    polygons += cache->GetBytesInUse() / 128;
  }
  state.counters["polygons"] = static_cast<double>(polygons) / static_cast<double>(state.iterations());
  cache->Release();
  mesh->Release();
}
BENCHMARK(CacheBoxQuery)->Arg(32)->Arg(100)->Arg(316);

void LineQuery(benchmark::State& state, bool straightDown) {
  CollisionObjectAABBMesh* mesh = Terrain(state);
  const float side = static_cast<float>(state.range(0)) * kSpacing;
  std::mt19937 generator(8);
  std::uniform_real_distribution<float> place(0.0f, side);
  std::uniform_real_distribution<float> slant(-1.0f, 1.0f);
  struct Line {
    Vec3 start, direction;
  };
  std::vector<Line> lines;
  for (int i = 0; i < 1024; ++i) {
    // With y fixed at -1 the vector is never zero before normalising, and leans at most about 55
    // degrees from the vertical.
    const Vec3 direction = straightDown ? Vec3(0, -1, 0) : ZO::GetNormalised(Vec3(slant(generator), -1.0f, slant(generator)));
    // At the greatest slant, 30 m of line still drops about 17 m, from height 10 to about -7, but
    // drifts some 24 m sideways, so lines near the border can leave the grid.
    lines.push_back({Vec3(place(generator), 10.0f, place(generator)), direction});
  }
  size_t next = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const Line& line = lines[next++ & 1023];
    Collision record;
    record.Clear();
    // Set after Clear, so that clearing cannot overwrite it.
    record.time = 1.0f;
    hits += mesh->TestLineForCollision(line.start, line.direction, 30.0f, record) ? 1 : 0;
  }
  state.counters["hit"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  mesh->Release();
}
// BENCHMARK registers functions taking only the state, so these wrappers fix the flag.
void SlantedLineQuery(benchmark::State& state) { LineQuery(state, false); }
void DownwardLineQuery(benchmark::State& state) { LineQuery(state, true); }
BENCHMARK(SlantedLineQuery)->Arg(32)->Arg(100)->Arg(316);
BENCHMARK(DownwardLineQuery)->Arg(32)->Arg(100)->Arg(316);

}  // namespace
