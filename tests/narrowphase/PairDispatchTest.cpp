// Which routine serves which pair, in which order, and how contacts come back to the caller:
// the dispatch tables, the combo descent, the motion test and ReportContact.
#include "narrowphase/PairDispatch.h"

#include "shapes/CollisionObjectComplex.h"
#include "support/MathPrinters.h"
#include "support/NarrowPhaseSupport.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

using namespace NarrowPhase;

TEST(PairDispatchTest, EveryRoutineServesBothOrdersOfItsPair) {
  // A pair handled in one order is handled in the other by the same routine, exchanged.
  for (int a = 0; a < 5; ++a) {
    for (int b = 0; b < 5; ++b) {
      const PairTestEntry& entry = PairTestTable[5 * a + b];
      const PairTestEntry& mirror = PairTestTable[5 * b + a];
      EXPECT_EQ(entry.routine, mirror.routine) << a << " " << b;
      if (entry.routine == nullptr || a == b) continue;
      EXPECT_NE(entry.flags & kPairTestSwapped, mirror.flags & kPairTestSwapped) << a << " " << b;
    }
  }
  // every pair of simple shapes has its routine, except two line lists, which never collide
  for (int a = 0; a < 5; ++a) {
    for (int b = 0; b < 5; ++b) {
      const bool twoLineLists = a == kCollisionObjectTypeLineList && b == kCollisionObjectTypeLineList;
      EXPECT_EQ(PairTestTable[5 * a + b].routine == nullptr, twoLineLists) << a << " " << b;
    }
    EXPECT_NE(PolygonTestTable[a], nullptr) << a;
  }
}

// ReportContact as the dispatcher uses it: a routine run exchanged reports in the caller's
// space with the caller's order of shapes and attributes.
TEST(PairDispatchTest, AnExchangedContactIsTurnedBackIntoTheCallersSpace) {
  const Combo first = SphereCombo(Vec3(), 1.0f);
  const Combo second = SphereCombo(Vec3(), 1.0f);
  ContactLog log;
  PairContext context;
  context.callback = &ContactLog::Receive;
  context.userData = &log;
  context.objectA = second->GetCollisionObject(0);  // the routine's objectA is the caller's second shape
  context.objectB = first->GetCollisionObject(0);
  context.swapped = 1;
  context.backFrame = Pose(Vec3(0, 0, 1), 1.5707964f, Vec3(10, 0, 0));  // the routine's space in the caller's

  Collision contact;
  contact.Clear();
  Vec3 normal(1, 0, 0);
  normal.w = 3.0f;
  contact.InitialiseContact(SOLID_CONTACT, 0.25f, 0.1f, Vec3(1, 0, 0), normal);
  contact.attributeA = 11;
  contact.attributeB = 22;
  contact.collisionIdA = 5;
  contact.collisionIdB = 6;
  EXPECT_EQ(ReportContact(contact, context), 1);
  ASSERT_EQ(log.contacts.size(), 1u);
  const Collision& reported = log.contacts[0];
  EXPECT_TRUE(VecNear(reported.position, Vec3(10, 1, 0), 1e-5f));  // moved by the back frame
  EXPECT_TRUE(VecNear(reported.normal, Vec3(0, -1, 0), 1e-5f));    // turned and reversed
  EXPECT_EQ(reported.normal.w, 0.0f);
  EXPECT_EQ(reported.collisionObjectA, first->GetCollisionObject(0));
  EXPECT_EQ(reported.collisionObjectB, second->GetCollisionObject(0));
  EXPECT_EQ(reported.attributeA, 22u);
  EXPECT_EQ(reported.attributeB, 11u);
  EXPECT_EQ(reported.collisionIdA, 5u);  // ids stay where the routine put them
  EXPECT_EQ(reported.collisionIdB, 6u);
  EXPECT_EQ(reported.time, 0.25f);
  EXPECT_EQ(reported.intersectingDepth, 0.1f);
}

TEST(PairDispatchTest, SphereAndCylinderRunInEitherOrderWithTheNormalTowardsTheFirst) {
  // a unit sphere resting on a cylinder's flat top (axis along y from 0 to 2, radius 1)
  const Combo sphere = SphereCombo(Vec3(), 1.0f);
  const Combo cylinder = CylinderCombo(Vec3(0, 0, 0), Vec3(0, 2, 0), 1.0f);
  const Frame sphereOnTop = Translation(Vec3(0.3f, 2.9f, 0));

  const std::vector<Collision> natural = CollideAt(*sphere, sphereOnTop, *cylinder);
  ASSERT_EQ(natural.size(), 1u);
  EXPECT_TRUE(VecNear(natural[0].normal, Vec3(0, 1, 0), 1e-5f));  // from the cylinder up to the sphere
  EXPECT_NEAR(natural[0].intersectingDepth, 0.1f, 1e-5f);
  EXPECT_TRUE(VecNear(natural[0].position, Vec3(0.3f, 2, 0), 1e-5f));
  EXPECT_EQ(natural[0].collisionObjectA, sphere->GetCollisionObject(0));

  // the cylinder first: the same contact in the sphere's space, the normal from the sphere
  // down towards the cylinder, now the caller's first shape
  const std::vector<Collision> exchanged = CollideAt(*cylinder, Inverse(sphereOnTop), *sphere);
  ASSERT_EQ(exchanged.size(), 1u);
  EXPECT_TRUE(VecNear(exchanged[0].normal, Vec3(0, -1, 0), 1e-5f));
  EXPECT_TRUE(VecNear(exchanged[0].position, Vec3(0, -0.9f, 0), 1e-5f));
  EXPECT_NEAR(exchanged[0].intersectingDepth, 0.1f, 1e-5f);
  EXPECT_EQ(exchanged[0].collisionObjectA, cylinder->GetCollisionObject(0));
  EXPECT_EQ(exchanged[0].collisionObjectB, sphere->GetCollisionObject(0));
}

TEST(PairDispatchTest, ChildrenMeetInListOrderAndAbsentPairsCostNothing) {
  const Combo ball = SphereCombo(Vec3(0, 0, 0), 0.5f);
  const Combo farBall = SphereCombo(Vec3(3, 0, 0), 0.5f);
  const Combo capsule = CapsuleCombo(Vec3(-1, 0, 0), Vec3(1, 0, 0), 0.5f);
  const Combo first = ComboOf({ball.get(), farBall.get()});
  const Combo second = ComboOf({capsule.get(), ball.get()});
  // first's two balls sit on second's capsule and ball: child 0 touches both, child 1 neither
  const std::vector<Collision> contacts = CollideAt(*first, Translation(Vec3(0, 0.8f, 0)), *second);
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(contacts[0].collisionObjectB, capsule->GetCollisionObject(0));
  EXPECT_EQ(contacts[1].collisionObjectB, ball->GetCollisionObject(0));
  EXPECT_EQ(contacts[0].collisionObjectA, ball->GetCollisionObject(0));

  // line lists never meet line lists
  const Combo twoLists = LineListCombo({{Vec3(-1, 0, 0), Vec3(1, 0, 0)}}, 2);
  const Combo oneList = LineListCombo({{Vec3(0, -1, 0), Vec3(0, 1, 0)}});
  EXPECT_TRUE(CollideAt(*twoLists, Frame::Identity(), *oneList).empty());
}

TEST(PairDispatchTest, TheDispatcherIgnoresACallbackThatAsksToStop) {
  // a callback that returns 0 stops a routine that honours it, never the other child pairs
  const Combo ball = SphereCombo(Vec3(), 0.5f);
  const Combo twoBalls = ComboOf({ball.get(), ball.get()});
  EXPECT_EQ(Collide(*twoBalls, Translation(Vec3(0, 0.8f, 0)), Translation(Vec3(0, 0.8f, 0)), *twoBalls, 1).size(), 4u);
}

TEST(PairDispatchTest, MotionTestThresholdsScaleWithThePairSize) {
  const Frame start = Frame::Identity();
  struct Case {
    float radius;
    Frame end;
    bool moving;
  };
  for (auto [radius, end, moving] : {
           Case{1.0f, Translation(Vec3(0.02f, 0, 0)), false},  // exactly 2 % of the size
           Case{1.0f, Translation(Vec3(0.0201f, 0, 0)), true},
           Case{50.0f, Translation(Vec3(0, 0.99f, 0)), false},
           Case{50.0f, Translation(Vec3(0, 1.01f, 0)), true},
           Case{1.0f, Pose(Vec3(0, 1, 0), 0.30f, Vec3()), false},  // cos 0.30 > 0.95
           Case{1.0f, Pose(Vec3(0, 1, 0), 0.33f, Vec3()), true},   // cos 0.33 < 0.95
           Case{1000.0f, Pose(Vec3(1, 1, 0), 0.5f, Vec3()), true},  // a turn moves any pair
       }) {
    ReferenceRadius scope(radius);
    EXPECT_EQ(MotionTest(start, end), moving) << radius << " " << end;
  }
}

TEST(PairDispatchTest, SweptBranchesRunOnlyForAMovingPair) {
  // two unit spheres 2.5 apart closing to 1.5 apart: touch half way
  const Combo ball = SphereCombo(Vec3(), 1.0f);
  std::vector<Collision> contacts =
      Collide(*ball, Translation(Vec3(2.5f, 0, 0)), Translation(Vec3(1.5f, 0, 0)), *ball);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_NEAR(contacts[0].time, 0.5f, 1e-5f);
  // the same motion below the threshold of a large pair is not swept
  ReferenceRadius large(100.0f);
  contacts = Collide(*ball, Translation(Vec3(2.5f, 0, 0)), Translation(Vec3(1.5f, 0, 0)), *ball);
  EXPECT_TRUE(contacts.empty());
}

// A mesh stand-in that counts what it is asked for and hands out one polygon when asked to.
class CountingMesh : public CollisionObjectComplex {
 public:
  CountingMesh() : CollisionObjectComplex(kCollisionObjectTypeAABBMesh) {}
  void CachePolygonsInAABB(CollisionObjectCachedPolyData& cache, const AABB& box, void*) override {
    ++gathers;
    lastBox = box;
    if (!givesPolygon) return;
    // a square of side 4 in the plane y = 0, facing up, attribute 7
    CachedPolygon* polygon = cache.AddPolygon(4);
    polygon->normal = Vec3(0, 1, 0);
    polygon->attribute = 7;
    polygon->vertexCount = 4;
    polygon->polygonIndex = 0;
    CachedPolygonCorner* corners = CollisionObjectCachedPolyData::GetCorners(polygon);
    const Vec3 positions[4] = {Vec3(-2, 0, -2), Vec3(-2, 0, 2), Vec3(2, 0, 2), Vec3(2, 0, -2)};
    const Vec3 inward[4] = {Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(-1, 0, 0), Vec3(0, 0, 1)};
    for (int i = 0; i < 4; ++i) corners[i] = {positions[i], inward[i]};
  }
  void Serialise(StreamBase&, uint32_t*) override {}
  const AABB* GetAABB() const override { return &aabb; }
  bool TestLineForCollision(const Vec3&, const Vec3&, float, Collision&) override { return false; }
  const char* GetFileTag() const override { return nullptr; }
  int gathers = 0;
  bool givesPolygon = true;
  AABB lastBox;
};

TEST(PairDispatchTest, AMeshPairGathersItsPolygonsAndNamesTheMeshInEitherOrder) {
  CountingMesh mesh;
  const Combo ball = SphereCombo(Vec3(), 1.0f);
  CollisionObjectCachedPolyData& cache = *TestPolygonCache();
  ContactLog log;
  // the ball sunk 0.25 into the square
  CollideObjects(&cache, ball.get(), Translation(Vec3(0.5f, 0.75f, 0)), Translation(Vec3(0.5f, 0.75f, 0)), &mesh, 0,
                 &ContactLog::Receive, &log);
  ASSERT_EQ(log.contacts.size(), 1u);
  EXPECT_EQ(log.contacts[0].collisionObjectA, ball->GetCollisionObject(0));
  EXPECT_EQ(log.contacts[0].collisionObjectB, &mesh);  // the mesh, not the cache
  EXPECT_EQ(log.contacts[0].attributeB, 7u);
  EXPECT_TRUE(VecNear(log.contacts[0].normal, Vec3(0, 1, 0), 1e-5f));
  EXPECT_NEAR(log.contacts[0].intersectingDepth, 0.25f, 1e-5f);
  // the cache is left empty, naming no mesh, for the next pair
  EXPECT_EQ(cache.FirstPolygon(), nullptr);
  EXPECT_EQ(cache.sourceObject, nullptr);

  // The mesh first, the ball placed in the mesh's space by the inverse: the same contact in
  // the ball's space, named mesh first, the attribute on the mesh's side, the normal from
  // the ball towards the mesh.
  log.contacts.clear();
  const Frame meshInBall = Inverse(Translation(Vec3(0.5f, 0.75f, 0)));
  CollideObjects(&cache, &mesh, meshInBall, meshInBall, ball.get(), 0, &ContactLog::Receive, &log);
  ASSERT_EQ(log.contacts.size(), 1u);
  EXPECT_EQ(log.contacts[0].collisionObjectA, &mesh);
  EXPECT_EQ(log.contacts[0].collisionObjectB, ball->GetCollisionObject(0));
  EXPECT_EQ(log.contacts[0].attributeA, 7u);
  EXPECT_EQ(log.contacts[0].attributeB, 0u);
  EXPECT_TRUE(VecNear(log.contacts[0].normal, Vec3(0, -1, 0), 1e-5f));
  EXPECT_TRUE(VecNear(log.contacts[0].position, Vec3(0, -0.75f, 0), 1e-5f));  // on the square, below the ball
  // the query box is the ball's box in the mesh's space
  EXPECT_TRUE(VecNear(mesh.lastBox.centre, Vec3(0.5f, 0.75f, 0), 1e-5f));
  EXPECT_EQ(mesh.gathers, 2);
}

TEST(PairDispatchTest, AMeshWithNoPolygonNearTheComboCallsNoRoutine) {
  CountingMesh mesh;
  mesh.givesPolygon = false;
  // the line list would report whatever it met; with nothing gathered nothing is tested
  const Combo lines = LineListCombo({{Vec3(0, 5, 0), Vec3(0, -5, 0)}});
  ContactLog log;
  CollideObjects(TestPolygonCache(), lines.get(), Frame::Identity(), Frame::Identity(), &mesh, 0,
                 &ContactLog::Receive, &log);
  EXPECT_EQ(mesh.gathers, 1);
  EXPECT_TRUE(log.contacts.empty());
  EXPECT_EQ(TestPolygonCache()->sourceObject, nullptr);
}

TEST(PairDispatchTest, ThePolygonQueryBoxCoversTheComboOverTheStep) {
  const Combo box = BoxCombo(Vec3(1, 1, 1));  // combined box: half extent 1.01
  const Frame start = Translation(Vec3(5, 0, 0));
  const Frame end = Pose(Vec3(0, 0, 1), 0.7853982f, Vec3(8, 0, 0));
  const AABB still = PolygonQueryBox(*box, start, end, false);
  EXPECT_TRUE(VecNear(still.centre, Vec3(5, 0, 0), 1e-5f));
  EXPECT_TRUE(VecNear(still.extent, Vec3(1.01f, 1.01f, 1.01f), 1e-5f));
  const AABB swept = PolygonQueryBox(*box, start, end, true);
  const float turned = 1.01f * std::sqrt(2.0f);  // the end box turned by 45 degrees about z
  EXPECT_NEAR(swept.Min().x, 5 - 1.01f, 1e-5f);
  EXPECT_NEAR(swept.Max().x, 8 + turned, 1e-4f);
  EXPECT_NEAR(swept.Max().y, turned, 1e-4f);
  EXPECT_NEAR(swept.Max().z, 1.01f, 1e-5f);
}

}  // namespace
}  // namespace ZO
