// The polygon contact filter on its own: which held-back edge and corner contacts survive,
// how corner normals are bent, and that a full list drops the newcomers quietly.
#include "narrowphase/PolygonContactFilter.h"

#include "support/MathPrinters.h"
#include "support/NarrowPhaseSupport.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

using namespace NarrowPhase;

// The filter under test: the tests' own, as the narrow phase's lives in its scratch.
PolygonContactFilter polygonContactFilter;

// A cached polygon built by hand: corners in order, edge normals worked out as the cache does
// (in the plane, into the polygon).
struct TestPolygon {
  alignas(16) unsigned char bytes[sizeof(CachedPolygon) + 8 * sizeof(CachedPolygonCorner)];

  TestPolygon(const Vec3& normal, std::initializer_list<Vec3> corners, uint32_t attribute = 5) {
    auto* polygon = reinterpret_cast<CachedPolygon*>(bytes);
    polygon->normal = normal;
    polygon->attribute = attribute;
    polygon->vertexCount = static_cast<int32_t>(corners.size());
    CachedPolygonCorner* out = CollisionObjectCachedPolyData::GetCorners(polygon);
    const Vec3* in = corners.begin();
    for (int32_t i = 0; i < polygon->vertexCount; ++i) {
      const Vec3& next = in[(i + 1) % polygon->vertexCount];
      out[i] = {in[i], GetNormalised(Cross(normal, next - in[i]))};
    }
  }
  FaceOutline Outline() const { return FaceOutline::OfPolygon(*reinterpret_cast<const CachedPolygon*>(bytes)); }
};

// The filter reports through a context whose objectB is the cache, naming the mesh.
struct FilterRun {
  Counted<CollisionObjectCachedPolyData> cache{CollisionObjectCachedPolyData::CreateInitialised()};
  Combo ball = SphereCombo(Vec3(), 1.0f);
  ContactLog log;
  PairContext context;

  FilterRun() {
    cache->sourceObject = ball->GetCollisionObject(0);  // any object stands for the mesh
    context.callback = &ContactLog::Receive;
    context.userData = &log;
    context.objectA = ball->GetCollisionObject(0);
    context.objectB = cache.get();
    polygonContactFilter.Reset();
  }
  std::vector<Collision>& Flush() {
    polygonContactFilter.Flush(context);
    return log.contacts;
  }
};

const Vec3 kUp(0, 1, 0);

TEST(PolygonContactFilterTest, AnEdgeContactGoesWhereItsEdgeIsCoveredByTheSameFamily) {
  struct Case {
    int32_t coveringFamily;
    bool reversed;  // the neighbour names the edge the other way round
    size_t reported;
  };
  for (auto [coveringFamily, reversed, reported] :
       {Case{kFamilyBall, false, 0}, Case{kFamilyBall, true, 0}, Case{kFamilyEndB, false, 1}, Case{kFamilyBody, true, 1}}) {
    FilterRun run;
    const Vec3 a(0, 0, 0), b(1, 0, 0.5f);
    polygonContactFilter.AddEdgeContact(0.0f, 0.1f, 3, a, b, Vec3(0.5f, 0, 0.25f), GetNormalised(Vec3(0, 1, -1)),
                                        kFamilyBall);
    if (reversed) {
      polygonContactFilter.AddCoveredEdge(b, a, coveringFamily);
    } else {
      polygonContactFilter.AddCoveredEdge(a, b, coveringFamily);
    }
    const std::vector<Collision>& contacts = run.Flush();
    ASSERT_EQ(contacts.size(), reported) << coveringFamily << " " << reversed;
    if (reported == 0) continue;
    EXPECT_EQ(contacts[0].attributeB, 3u);
    EXPECT_EQ(contacts[0].collisionObjectB, run.cache->sourceObject);  // the mesh, not the cache
  }
}

TEST(PolygonContactFilterTest, CornerNormalsAreTurnedToTheFaceOrBentOffTheEdgeTheyCross) {
  // The square's corner 0 at the origin; its edges run to +x (corner 1) and arrive from +z.
  const TestPolygon square(kUp, {Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 1), Vec3(1, 0, 0)});
  const FaceOutline face = square.Outline();
  struct Case {
    Vec3 normal;
    Vec3 expected;
  };
  for (auto [normal, expected] : {
           // within the corner (leaning into the square): the square's own normal
           Case{GetNormalised(Vec3(0.3f, 1, 0.3f)), kUp},
           // out across the edge from corner 3 (along x), leaning along it: bent off it
           Case{GetNormalised(Vec3(0.5f, 1, -0.7f)), GetNormalised(Vec3(0, 1, -0.7f))},
           // straight out, away from both edges: kept
           Case{GetNormalised(Vec3(-0.5f, 1, -0.5f)), GetNormalised(Vec3(-0.5f, 1, -0.5f))},
       }) {
    FilterRun run;
    polygonContactFilter.AddCornerContact(0.0f, 0.1f, face, 5, 0, true, face.Corner(0), face.Corner(0), normal);
    const std::vector<Collision>& contacts = run.Flush();
    ASSERT_EQ(contacts.size(), 1u) << normal;
    EXPECT_TRUE(VecNear(contacts[0].normal, expected, 1e-5f)) << normal << " gave " << contacts[0].normal;
  }
}

TEST(PolygonContactFilterTest, ACornerSharedByTwoPolygonsGivesOneContact) {
  // Two squares side by side sharing the edge from (1, 0, 0) to (1, 0, 1), both at the border
  // z = 0; a ball's contact at the shared corner (1, 0, 0) as each square sees it.
  const TestPolygon left(kUp, {Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 1), Vec3(1, 0, 0)});
  const TestPolygon right(kUp, {Vec3(1, 0, 0), Vec3(1, 0, 1), Vec3(2, 0, 1), Vec3(2, 0, 0)});
  const Vec3 corner(1, 0, 0);
  struct Case {
    Vec3 normal;
    Vec3 expected;
  };
  for (auto [normal, expected] : {
           // leaning into the left square: the left square's normal; the right's contact, bent
           // off the shared edge, is covered by it
           Case{GetNormalised(Vec3(-0.4f, 1, 0.6f)), kUp},
           // leaning out across the border and to the right: the right square bends it off the
           // border, which makes the left's unbent contact at that corner go
           Case{GetNormalised(Vec3(0.4f, 1, -0.6f)), GetNormalised(Vec3(0, 1, -0.6f))},
       }) {
    FilterRun run;
    polygonContactFilter.AddCornerContact(0.0f, 0.1f, left.Outline(), 5, 3, true, corner, corner, normal);
    polygonContactFilter.AddCornerContact(0.0f, 0.1f, right.Outline(), 5, 0, true, corner, corner, normal);
    const std::vector<Collision>& contacts = run.Flush();
    ASSERT_EQ(contacts.size(), 1u) << normal;
    EXPECT_TRUE(VecNear(contacts[0].normal, expected, 1e-5f)) << normal << " gave " << contacts[0].normal;
  }
  // a face contact of any polygon over the corner drops an unbent corner contact there
  FilterRun covered;
  polygonContactFilter.AddCornerContact(0.0f, 0.1f, left.Outline(), 5, 3, false, corner, corner, kUp);
  polygonContactFilter.AddCoveredCorner(corner, kCornerCovered);
  EXPECT_TRUE(covered.Flush().empty());
}

TEST(PolygonContactFilterTest, AFullListDropsTheNewcomersWithoutAFuss) {
  FilterRun run;
  for (int i = 0; i < kPolygonFilterCapacity + 8; ++i) {
    const Vec3 a(static_cast<float>(i), 0, 0), b(static_cast<float>(i), 0, 1);
    polygonContactFilter.AddEdgeContact(0.0f, 0.1f, static_cast<uint32_t>(i), a, b, a, kUp, kFamilyBall);
  }
  EXPECT_EQ(polygonContactFilter.EdgeContactCount(), kPolygonFilterCapacity);
  const std::vector<Collision>& contacts = run.Flush();
  ASSERT_EQ(contacts.size(), static_cast<size_t>(kPolygonFilterCapacity));
  EXPECT_EQ(contacts.back().attributeB, static_cast<uint32_t>(kPolygonFilterCapacity - 1));  // the first ones kept
  EXPECT_EQ(polygonContactFilter.EdgeContactCount(), 0);  // a flush leaves nothing behind
}

}  // namespace
}  // namespace ZO
