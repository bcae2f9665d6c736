// Polygon meshes: the records AddPolygon stores, the tree FinishedAddingGeometry builds, and
// the box, line and cache queries that walk it, checked against brute force over every
// polygon on random soups and bumpy terrains.
#include "contacts/Collision.h"
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/CollisionObjectCachedPolyData.h"
#include "support/MathPrinters.h"
#include "support/MeshBuilders.h"
#include "support/ShapeHandle.h"
#include "support/ShapeReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace ZO {
namespace {

using MeshPtr = Counted<CollisionObjectAABBMesh>;
using ShapeReference::OpenRecord;

MeshPtr NewMesh(int32_t vertices = 16, int32_t polygons = 16, int32_t corners = 64) {
  MeshPtr mesh(CollisionObjectAABBMesh::CreateNew());
  EXPECT_TRUE(mesh->Initialise(vertices, polygons, corners));
  return mesh;
}

std::vector<const MeshPolygon*> Records(const CollisionObjectAABBMesh& mesh) {
  std::vector<const MeshPolygon*> records;
  for (const MeshPolygon* p = mesh.FirstPolygon(); p != nullptr; p = mesh.NextPolygon(p)) records.push_back(p);
  return records;
}

std::vector<int32_t> BoxQuery(const CollisionObjectAABBMesh& mesh, const AABB& box) {
  std::vector<int32_t> found;
  mesh.VisitPolygonsInBox(
      box, [](const MeshPolygon& p, void* context) { static_cast<std::vector<int32_t>*>(context)->push_back(p.index); },
      &found);
  return found;
}

// A square of side `size` in the x-z plane at height y from (x, 0), facing +y (clockwise
// from above).
void AddSquare(CollisionObjectAABBMesh& mesh, float y, int32_t attribute, float x = 0.0f, float size = 1.0f) {
  const int32_t base = mesh.GetVertexCount();
  mesh.AddVertex(Vec3(x, y, 0));
  mesh.AddVertex(Vec3(x + size, y, 0));
  mesh.AddVertex(Vec3(x + size, y, size));
  mesh.AddVertex(Vec3(x, y, size));
  const int32_t corners[4] = {base, base + 1, base + 2, base + 3};
  mesh.AddPolygon(4, corners, attribute);
}

TEST(AABBMeshPolygonTest, RecordsKeepUpToThirtyOneCornersAndTheLowAttributeBits) {
  MeshPtr mesh = NewMesh(64, 4, 64);
  // 40 corners round a circle in the x-z plane, clockwise from above
  std::vector<int32_t> corners;
  for (int32_t i = 0; i < 40; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / 40.0f;
    mesh->AddVertex(Vec3(std::cos(angle), 0, std::sin(angle)));
    corners.push_back(i);
  }
  mesh->AddPolygon(2, corners.data(), 1);  // too few corners: ignored
  mesh->AddPolygon(40, corners.data(), static_cast<int32_t>(0xF2345678u));
  const std::vector<const MeshPolygon*> records = Records(*mesh);
  ASSERT_EQ(records.size(), 1u);
  const MeshPolygon& polygon = *records[0];
  EXPECT_EQ(polygon.cornerCount, 31);
  EXPECT_EQ(mesh->meshData->polygonData.count, 6 + 31);
  EXPECT_EQ(polygon.index, 0);
  EXPECT_EQ(polygon.attribute, 0x02345678u);
  EXPECT_FALSE(polygon.IsDegenerate());
  EXPECT_TRUE(VecNear(polygon.GetNormal(), Vec3(0, 1, 0), 1e-6f));
  for (int32_t i = 0; i < 31; ++i) EXPECT_EQ(polygon.GetCorners()[i], i);
}

TEST(AABBMeshPolygonTest, CollinearCornersMakeADegeneratePolygonNoQueryReports) {
  MeshPtr mesh = NewMesh();
  for (int32_t i = 0; i < 3; ++i) mesh->AddVertex(Vec3(static_cast<float>(i), 0, 0));
  const int32_t corners[3] = {0, 1, 2};
  mesh->AddPolygon(3, corners, 5);
  AddSquare(*mesh, 0.0f, 6, 5.0f);
  mesh->FinishedAddingGeometry();
  const std::vector<const MeshPolygon*> records = Records(*mesh);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0]->IsDegenerate());
  EXPECT_EQ(records[0]->attribute, 5u | kMeshPolygonDegenerate);
  EXPECT_EQ(records[0]->GetNormal(), Vec3());
  EXPECT_EQ(records[1]->index, 1);
  EXPECT_EQ(mesh->meshData->tree.GetLeafCount(), 1);
  EXPECT_EQ(BoxQuery(*mesh, AABB{Vec3(0, 0, 0), Vec3(100, 100, 100)}), std::vector<int32_t>{1});
}

TEST(AABBMeshTreeTest, OnePolygonIsItsOwnRootAndIsReportedOnce) {
  MeshPtr mesh = NewMesh();
  AddSquare(*mesh, 2.0f, 0);
  mesh->FinishedAddingGeometry();
  EXPECT_EQ(mesh->meshData->tree.root, 0);
  // the corners' box, grown on every axis by 0.1 % of its largest half extent
  const AABB& box = *mesh->GetAABB();
  EXPECT_TRUE(VecNear(box.centre, Vec3(0.5f, 2, 0.5f), 1e-6f));
  EXPECT_TRUE(VecNear(box.extent, Vec3(0.5005f, 0.0005f, 0.5005f), 1e-6f));
  EXPECT_EQ(box.centre.w, 0.0f);
  EXPECT_EQ(box.extent.w, 0.0f);
  EXPECT_EQ(BoxQuery(*mesh, AABB{Vec3(0.5f, 2, 0.5f), Vec3(0.1f, 0.1f, 0.1f)}), std::vector<int32_t>{0});
  EXPECT_TRUE(BoxQuery(*mesh, AABB{Vec3(5, 2, 0.5f), Vec3(0.1f, 0.1f, 0.1f)}).empty());
}

TEST(AABBMeshTreeTest, AMeshWithoutPolygonsHasAZeroBoxAndReportsNothing) {
  MeshPtr mesh = NewMesh();
  mesh->FinishedAddingGeometry();
  EXPECT_EQ(*mesh->GetAABB(), AABB());
  EXPECT_EQ(mesh->meshData->tree.root, -1);
  EXPECT_TRUE(BoxQuery(*mesh, AABB{Vec3(), Vec3(1e6f, 1e6f, 1e6f)}).empty());
  Collision record = OpenRecord();
  EXPECT_FALSE(mesh->TestLineForCollision(Vec3(0.2f, 5, 0.3f), GetNormalised(Vec3(0.1f, -1, 0.2f)), 10, record));
  // and a mesh that was never initialised, or was finalised, answers the same way
  MeshPtr bare(CollisionObjectAABBMesh::CreateNew());
  EXPECT_EQ(*bare->GetAABB(), AABB());
  EXPECT_EQ(bare->AddVertex(Vec3(1, 2, 3)), nullptr);
  mesh->Finalise();
  EXPECT_EQ(mesh->meshData, nullptr);
  EXPECT_TRUE(BoxQuery(*mesh, AABB{Vec3(), Vec3(1e6f, 1e6f, 1e6f)}).empty());
}

// Five squares in a row along x: the tree splits on x, and the inner boxes follow the root
// in pre-order: [0, 2) and [2, 5) under the root, then [3, 5) under [2, 5).
TEST(AABBMeshTreeTest, InnerBoxesFollowTheRootInPreOrder) {
  MeshPtr mesh = NewMesh(32, 8, 32);
  for (int32_t i = 0; i < 5; ++i) AddSquare(*mesh, 0.0f, 0, 2.0f * static_cast<float>(i));
  mesh->FinishedAddingGeometry();
  const MeshTree& tree = mesh->meshData->tree;
  ASSERT_EQ(tree.boxes.count, 9);
  EXPECT_EQ(tree.root, 5);
  auto merged = [&](int32_t first, int32_t last) {
    AABB box = tree.boxes[first];
    for (int32_t i = first + 1; i < last; ++i) box.Merge(tree.boxes[i]);
    return box;
  };
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(tree.polygons[i]->index, i) << "leaves end in x order";
  EXPECT_EQ(tree.boxes[5], merged(0, 5));
  EXPECT_EQ(tree.boxes[6], merged(0, 2));
  EXPECT_EQ(tree.boxes[7], merged(2, 5));
  EXPECT_EQ(tree.boxes[8], merged(3, 5));
}

// Every inner box is the box of the leaf boxes of its range, wherever the layout puts it (to
// rounding: merging in another order rounds differently).
void ExpectBoxesHoldTheirLeaves(const MeshTree& tree, int32_t first, int32_t last, int32_t box, int32_t childBoxes) {
  AABB leaves = tree.boxes[first];
  for (int32_t i = first + 1; i < last; ++i) leaves.Merge(tree.boxes[i]);
  const float tolerance = 1e-5f * (1.0f + Length(leaves.centre) + Length(leaves.extent));
  EXPECT_TRUE(VecNear(tree.boxes[box].Min(), leaves.Min(), tolerance) && VecNear(tree.boxes[box].Max(), leaves.Max(), tolerance))
      << "range " << first << " .. " << last << ": " << tree.boxes[box] << " against " << leaves;
  const int32_t mid = (first + last) / 2;
  int32_t next = childBoxes;
  const bool rightInner = last - mid >= 2;
  if (mid - first >= 2) {
    ExpectBoxesHoldTheirLeaves(tree, first, mid, next, next + 1 + (rightInner ? 1 : 0));
    ++next;
  }
  if (rightInner) ExpectBoxesHoldTheirLeaves(tree, mid, last, next, next + (mid - first) - 1);
}

struct MeshCase {
  const char* what;
  CollisionObjectAABBMesh* (*make)();
  float reach;  // how far from the origin queries go
};
const MeshCase kMeshCases[] = {
    {"soup of 300 triangles", [] { return MeshBuilders::RandomTriangles(300, 20.0f, 2.0f, 11); }, 25.0f},
    {"soup of 1000 smaller triangles", [] { return MeshBuilders::RandomTriangles(1000, 15.0f, 1.0f, 12); }, 18.0f},
    {"terrain of 32 x 32 cells", [] { return MeshBuilders::BumpyGrid(32, 1.5f); }, 50.0f},
    {"terrain of 7 x 5 cells", [] {
       CollisionObjectAABBMesh* mesh = MeshBuilders::BumpyGrid(7, 1.0f);
       return mesh;
     }, 8.0f},
};

TEST(AABBMeshTreeTest, EveryLeafBoxIsItsPolygonsGrownBoxAndEveryInnerBoxHoldsItsLeaves) {
  for (const MeshCase& c : kMeshCases) {
    SCOPED_TRACE(c.what);
    MeshPtr mesh(c.make());
    const MeshTree& tree = mesh->meshData->tree;
    const int32_t leaves = tree.GetLeafCount();
    ASSERT_EQ(tree.boxes.count, 2 * leaves - 1);
    std::set<int32_t> seen;
    for (int32_t i = 0; i < leaves; ++i) {
      const MeshPolygon& polygon = *tree.polygons[i];
      seen.insert(polygon.index);
      AABB expected;
      const Vec3& v0 = mesh->GetVertex(polygon.GetCorners()[0]);
      expected.centre = Vec3(v0.x, v0.y, v0.z);
      for (int32_t k = 1; k < polygon.cornerCount; ++k) expected.ExpandToInclude(mesh->GetVertex(polygon.GetCorners()[k]));
      const float growth = 0.001f * std::max({expected.extent.x, expected.extent.y, expected.extent.z});
      expected.extent += Vec3(growth, growth, growth);
      EXPECT_TRUE(VecNear(tree.boxes[i].centre, expected.centre, 0.0f) && VecNear(tree.boxes[i].extent, expected.extent, 0.0f))
          << "leaf " << i;
    }
    EXPECT_EQ(static_cast<int32_t>(seen.size()), leaves) << "every polygon is one leaf";
    ExpectBoxesHoldTheirLeaves(tree, 0, leaves, tree.root, leaves + 1);
  }
}

TEST(AABBMeshTreeTest, BoxQueriesReportExactlyTheLeavesWhoseBoxesOverlap) {
  for (const MeshCase& c : kMeshCases) {
    SCOPED_TRACE(c.what);
    MeshPtr mesh(c.make());
    const MeshTree& tree = mesh->meshData->tree;
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> place(-c.reach, c.reach);
    std::uniform_real_distribution<float> size(0.01f, c.reach * 0.3f);
    for (int query = 0; query < 300; ++query) {
      const AABB box{Vec3(place(generator), place(generator) * 0.2f, place(generator)),
                     Vec3(size(generator), size(generator), size(generator))};
      std::vector<int32_t> expected;
      for (int32_t i = 0; i < tree.GetLeafCount(); ++i) {
        if (Overlaps(tree.boxes[i], box)) expected.push_back(tree.polygons[i]->index);
      }
      std::vector<int32_t> found = BoxQuery(*mesh, box);
      // leaves come out in leaf order (the left child before the right), each once
      ASSERT_EQ(found, expected) << "query " << box;
    }
  }
}

// The front-facing hit of the segment with one polygon, in the same single precision as the
// mesh, or a negative fraction. With `insideBox`, only hits inside the polygon's leaf box.
float ReferenceHit(const CollisionObjectAABBMesh& mesh, const MeshPolygon& polygon, const Vec3& start,
                   const Vec3& direction, float length) {
  const Vec3 n = polygon.GetNormal();
  const int32_t* corners = polygon.GetCorners();
  const float h0 = Dot(n, start) - Dot(n, mesh.GetVertex(corners[0]));
  const float h1 = h0 + Dot(n, direction) * length;
  if (!(h0 > 0.0f && h1 < 0.0f)) return -1.0f;
  const float fraction = h0 / (h0 - h1);
  const Vec3 q = start + direction * (fraction * length);
  for (int32_t i = 0; i < polygon.cornerCount; ++i) {
    const Vec3& a = mesh.GetVertex(corners[i]);
    const Vec3& b = mesh.GetVertex(corners[(i + 1) % polygon.cornerCount]);
    if (Dot(q - a, Cross(n, b - a)) > 0.005f) return -1.0f;
  }
  return fraction;
}

TEST(AABBMeshLineTest, TheNearestFrontFacingHitWins) {
  for (const MeshCase& c : kMeshCases) {
    SCOPED_TRACE(c.what);
    MeshPtr mesh(c.make());
    const MeshTree& tree = mesh->meshData->tree;
    std::mt19937 generator(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int32_t> pick(0, tree.GetLeafCount() - 1);
    int hits = 0;
    for (int query = 0; query < 400; ++query) {
      // aimed near a random polygon's centre, from a random side (so at fronts and backs)
      const MeshPolygon& aim = *tree.polygons[pick(generator)];
      Vec3 target;
      for (int32_t k = 0; k < aim.cornerCount; ++k) target += mesh->GetVertex(aim.GetCorners()[k]);
      target = target / static_cast<float>(aim.cornerCount);
      Vec3 direction;
      for (int axis = 0; axis < 3; ++axis) {
        target[axis] += 0.05f * unit(generator);
        direction[axis] = unit(generator);
      }
      direction = query % 5 == 0 ? Vec3(0, -1, 0) : GetNormalised(direction);  // straight down: the box walk
      const float length = c.reach;
      const Vec3 start = target - direction * (0.5f * length);
      // The tree can be no nearer than the nearest hit of any polygon, and no farther than
      // the nearest hit lying inside its polygon's leaf box (whose box the segment crosses).
      float nearestAny = 2.0f;
      float nearestInBox = 2.0f;
      for (int32_t i = 0; i < tree.GetLeafCount(); ++i) {
        const float fraction = ReferenceHit(*mesh, *tree.polygons[i], start, direction, length);
        if (fraction < 0.0f) continue;
        nearestAny = std::min(nearestAny, fraction);
        if (ContainsPoint(tree.boxes[i], start + direction * (fraction * length))) nearestInBox = std::min(nearestInBox, fraction);
      }
      Collision record = OpenRecord();
      const bool hit = mesh->TestLineForCollision(start, direction, length, record);
      if (nearestInBox <= 1.0f) {
        ASSERT_TRUE(hit) << "start " << start << " direction " << direction;
      }
      if (!hit) continue;
      ++hits;
      EXPECT_GE(record.time, nearestAny - 1e-6f);
      EXPECT_LE(record.time, nearestInBox + 1e-6f);
      EXPECT_EQ(record.flags & 0x4040u, 0x4040u);
      EXPECT_EQ(record.collisionObjectA, mesh.get());
      EXPECT_FLOAT_EQ(record.intersectingDepth, record.time * length);
      EXPECT_LT(Dot(record.normal, direction), 0.0f) << "only a polygon's front is hit";
    }
    EXPECT_GT(hits, 100) << "the lines must reach the mesh";
  }
}

TEST(AABBMeshLineTest, BackFacesNeverHit) {
  MeshPtr mesh(MeshBuilders::BumpyGrid(16, 1.0f));
  std::mt19937 generator(9);
  std::uniform_real_distribution<float> place(3.0f, 12.0f);
  for (int query = 0; query < 200; ++query) {
    // from well below the terrain, upwards (straight and slanted), crossing it inside its edges
    const Vec3 start(place(generator), -10.0f, place(generator));
    const Vec3 direction = query % 2 == 0 ? Vec3(0, 1, 0) : GetNormalised(Vec3(0.3f, 1, -0.2f));
    Collision record = OpenRecord();
    EXPECT_FALSE(mesh->TestLineForCollision(start, direction, 30.0f, record)) << start;
    // the same segment walked back down does hit
    Collision downRecord = OpenRecord();
    EXPECT_TRUE(mesh->TestLineForCollision(start + direction * 30.0f, -direction, 30.0f, downRecord)) << start;
  }
}

TEST(AABBMeshLineTest, HitsJustOutsideAnEdgeCountUpToTheTolerance) {
  MeshPtr mesh = NewMesh();
  AddSquare(*mesh, 0.0f, 7, 0.0f, 10.0f);
  mesh->FinishedAddingGeometry();
  // The edge at x = 10 has the outward normal normal × edge of length 10, so a hit d past the
  // edge measures 10 d against the tolerance of 0.005. Slanted lines take the ray walk.
  struct EdgeCase {
    float measure;
    bool hits;
  };
  for (auto [measure, hits] : {EdgeCase{0.004f, true}, {0.0049f, true}, {0.006f, false}, {-5.0f, true}}) {
    const Vec3 target(10.0f + measure / 10.0f, 0, 5.0f);
    const Vec3 direction = GetNormalised(Vec3(0.2f, -1, 0.1f));
    Collision record = OpenRecord();
    EXPECT_EQ(mesh->TestLineForCollision(target - direction * 2.0f, direction, 4.0f, record), hits) << measure;
    if (!hits) continue;
    EXPECT_NEAR(record.time, 0.5f, 1e-6f);
    EXPECT_EQ(record.attributeB, 7u);
    EXPECT_EQ(record.collisionIdA, 0u);
    EXPECT_TRUE(VecNear(record.position, target, 1e-5f));
  }
}

TEST(AABBMeshLineTest, OfPolygonsHitAtTheSameFractionTheLaterOneIsKept) {
  MeshPtr mesh = NewMesh();
  AddSquare(*mesh, 0.0f, 1);
  AddSquare(*mesh, 0.0f, 2);  // the same square again
  mesh->FinishedAddingGeometry();
  for (const Vec3& direction : {Vec3(0, -1, 0), GetNormalised(Vec3(0.1f, -1, 0.1f))}) {
    Collision record = OpenRecord();
    ASSERT_TRUE(mesh->TestLineForCollision(Vec3(0.5f, 1, 0.5f) - direction * 0.0f, direction, 2.0f, record));
    const int32_t later = mesh->meshData->tree.polygons[1]->index;
    EXPECT_EQ(record.collisionIdA, static_cast<uint32_t>(later));
  }
  // and a record that already holds a nearer hit keeps it; one at exactly the same time is replaced
  Collision nearer = OpenRecord();
  nearer.time = 0.25f;
  EXPECT_FALSE(mesh->TestLineForCollision(Vec3(0.5f, 1, 0.5f), Vec3(0, -1, 0), 2.0f, nearer));
  Collision same = OpenRecord();
  same.time = 0.5f;
  EXPECT_TRUE(mesh->TestLineForCollision(Vec3(0.5f, 1, 0.5f), Vec3(0, -1, 0), 2.0f, same));
}

TEST(AABBMeshCapacityTest, AddingPastTheDeclaredCapacitiesGrowsTheArrays) {
  MeshPtr mesh = NewMesh(0, 0, 0);
  for (int32_t i = 0; i < 20; ++i) AddSquare(*mesh, 0.0f, i, 2.0f * static_cast<float>(i));
  mesh->FinishedAddingGeometry();
  EXPECT_EQ(mesh->GetVertexCount(), 80);
  EXPECT_EQ(static_cast<int32_t>(Records(*mesh).size()), 20);
  EXPECT_EQ(BoxQuery(*mesh, AABB{Vec3(10.5f, 0, 0.5f), Vec3(0.2f, 0.2f, 0.2f)}), std::vector<int32_t>{5});
  // Polygons added after the build move the records; the tree follows them, and leaves them
  // out until it is built again.
  for (int32_t i = 0; i < 100; ++i) AddSquare(*mesh, 5.0f, 100 + i, 2.0f * static_cast<float>(i));
  EXPECT_EQ(BoxQuery(*mesh, AABB{Vec3(10.5f, 0, 0.5f), Vec3(0.2f, 0.2f, 0.2f)}), std::vector<int32_t>{5});
  EXPECT_TRUE(BoxQuery(*mesh, AABB{Vec3(10.5f, 5, 0.5f), Vec3(0.2f, 0.2f, 0.2f)}).empty());
  mesh->FinishedAddingGeometry();
  EXPECT_EQ(mesh->meshData->tree.GetLeafCount(), 120);
  EXPECT_EQ(BoxQuery(*mesh, AABB{Vec3(10.5f, 5, 0.5f), Vec3(0.2f, 0.2f, 0.2f)}), std::vector<int32_t>{25});
}

TEST(AABBMeshCacheTest, CachedPolygonsCarryTheirNormalCornersAndInwardEdgeNormals) {
  MeshPtr mesh = NewMesh();
  AddSquare(*mesh, 1.0f, 9);
  mesh->FinishedAddingGeometry();
  Counted<CollisionObjectCachedPolyData> cache(CollisionObjectCachedPolyData::CreateInitialised());
  mesh->CachePolygonsInAABB(*cache, AABB{Vec3(0.5f, 1, 0.5f), Vec3(1, 1, 1)}, nullptr);
  const CachedPolygon* polygon = cache->FirstPolygon();
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(cache->NextPolygon(polygon), nullptr);
  EXPECT_EQ(polygon->normal, Vec3(0, 1, 0));
  EXPECT_EQ(polygon->normal.w, 0.0f);
  EXPECT_EQ(polygon->attribute, 9u);
  EXPECT_EQ(polygon->polygonIndex, 0);
  ASSERT_EQ(polygon->vertexCount, 4);
  const CachedPolygonCorner* corners = CollisionObjectCachedPolyData::GetCorners(polygon);
  const Vec3 centre(0.5f, 1, 0.5f);
  for (int32_t i = 0; i < 4; ++i) {
    const Vec3& a = corners[i].position;
    const Vec3& b = corners[(i + 1) % 4].position;
    EXPECT_NEAR(Length(corners[i].edgeNormal), 1.0f, 1e-6f);
    EXPECT_EQ(corners[i].edgeNormal.w, 0.0f);
    EXPECT_NEAR(Dot(corners[i].edgeNormal, b - a), 0.0f, 1e-6f);
    EXPECT_GT(Dot(corners[i].edgeNormal, centre - a), 0.0f) << "edge normals point into the polygon";
  }
  // a box that misses copies nothing
  cache->Empty();
  mesh->CachePolygonsInAABB(*cache, AABB{Vec3(5, 1, 0.5f), Vec3(1, 1, 1)}, nullptr);
  EXPECT_EQ(cache->FirstPolygon(), nullptr);
}

// A corner given twice leaves an edge of no length: it bounds nothing, and its cached edge
// normal is zero rather than the NaN that normalising it would give.
TEST(AABBMeshCacheTest, AnEdgeOfNoLengthGetsAZeroEdgeNormal) {
  MeshPtr mesh = NewMesh();
  mesh->AddVertex(Vec3(0, 0, 0));
  mesh->AddVertex(Vec3(1, 0, 0));
  mesh->AddVertex(Vec3(0, 0, 1));
  const int32_t corners[4] = {0, 2, 1, 1};
  mesh->AddPolygon(4, corners, 0);
  mesh->FinishedAddingGeometry();
  Counted<CollisionObjectCachedPolyData> cache(CollisionObjectCachedPolyData::CreateInitialised());
  mesh->CachePolygonsInAABB(*cache, *mesh->GetAABB(), nullptr);
  const CachedPolygon* polygon = cache->FirstPolygon();
  ASSERT_NE(polygon, nullptr);
  ASSERT_EQ(polygon->vertexCount, 4);
  const CachedPolygonCorner* cached = CollisionObjectCachedPolyData::GetCorners(polygon);
  for (int32_t i = 0; i < 4; ++i) {
    const Vec3& n = cached[i].edgeNormal;
    ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << "corner " << i;
  }
  EXPECT_EQ(cached[2].edgeNormal, Vec3());
  EXPECT_NEAR(Length(cached[0].edgeNormal), 1.0f, 1e-6f);
}

TEST(AABBMeshCacheTest, ACacheThatFillsUpKeepsTheFirstPolygonsAndNotesTheRest) {
  MeshPtr terrain(MeshBuilders::BumpyGrid(8, 1.0f));  // 128 triangles
  Counted<CollisionObjectCachedPolyData> cache(CollisionObjectCachedPolyData::CreateInitialised());
  const AABB everything{Vec3(4, 0, 4), Vec3(10, 10, 10)};
  terrain->CachePolygonsInAABB(*cache, everything, nullptr);
  EXPECT_EQ(cache->GetBytesInUse(), kCachedPolyDataBytes);  // 64 triangles fill it exactly
  EXPECT_TRUE(cache->RefusedPolygons());
  std::vector<int32_t> cached;
  for (const CachedPolygon* p = cache->FirstPolygon(); p != nullptr; p = cache->NextPolygon(p)) cached.push_back(p->polygonIndex);
  std::vector<int32_t> reported = BoxQuery(*terrain, everything);
  ASSERT_EQ(cached.size(), 64u);
  EXPECT_TRUE(std::equal(cached.begin(), cached.end(), reported.begin())) << "the first 64 in walk order";
  cache->Empty();
  EXPECT_FALSE(cache->RefusedPolygons());
  EXPECT_EQ(cache->GetBytesInUse(), 0);
}

}  // namespace
}  // namespace ZO
