// Every shape kind against the polygons of a mesh, through CollideObjects with a polygon
// cache: the routines' edge cases, what the contact filter keeps off internal edges, a box on
// a mesh against a box on a box, fast shapes against thin meshes, wheel rays, and the
// properties every mesh contact must have over randomized poses on a bumpy terrain.
#include "narrowphase/PolygonCollisions.h"

#include "support/MathPrinters.h"
#include "support/MeshBuilders.h"
#include "support/NarrowPhaseSupport.h"
#include "support/PointClouds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace ZO {
namespace {

using namespace NarrowPhase;

using Mesh = Counted<CollisionObjectAABBMesh>;

constexpr float kTolerance = 1e-4f;
const Vec3 kUp(0, 1, 0);

// The square from (−1, 0, −1) to (1, 0, 1) as two triangles, which share the diagonal from
// (1, 0, −1) to (−1, 0, 1): the triangle with x + z < 0 and the one with x + z > 0.
Mesh TwoTriangles() { return Mesh(MeshBuilders::FlatGrid(1, 2.0f)); }

std::vector<Collision> On(const CollisionObjectCombo& shape, const Frame& pose, CollisionObjectAABBMesh& mesh,
                          int stopAt = 0) {
  return CollideWithMesh(shape, pose, pose, mesh, stopAt);
}

::testing::AssertionResult AllNormalsAre(const std::vector<Collision>& contacts, const Vec3& normal,
                                         float tolerance = 1e-4f) {
  for (const Collision& c : contacts) {
    if (!VecNear(c.normal, normal, tolerance)) return ::testing::AssertionFailure() << "normal " << c.normal << " at " << c.position;
  }
  return ::testing::AssertionSuccess();
}

TEST(PolygonCollisionsTest, ABallOnTwoTrianglesTouchesTheirFacesNotTheirSharedEdge) {
  Mesh quad = TwoTriangles();
  const Combo ball = SphereCombo(Vec3(), 0.5f);
  struct Case {
    const char* name;
    Vec3 centre;
    size_t contacts;
    Vec3 normal;
    float depth;
    Vec3 position;  // of the first contact
  };
  const Vec3 border = GetNormalised(Vec3(0.2f, 0.3f, 0));
  const Vec3 corner = GetNormalised(Vec3(0.2f, 0.3f, 0.2f));
  for (const Case& c : {
           // over the diagonal: both triangles hold the centre's foot; the diagonal gives nothing
           Case{"on the diagonal", Vec3(0, 0.4f, 0), 2, kUp, 0.1f, Vec3(0, 0, 0)},
           Case{"beside the diagonal", Vec3(0.1f, 0.4f, 0), 1, kUp, 0.1f, Vec3(0.1f, 0, 0)},
           // past the square's border there is no neighbour: the border edge itself
           Case{"at the border", Vec3(1.2f, 0.3f, 0), 1, border, 0.5f - Length(Vec3(0.2f, 0.3f, 0)), Vec3(1, 0, 0)},
           Case{"at a corner", Vec3(1.2f, 0.3f, 1.2f), 1, corner, 0.5f - Length(Vec3(0.2f, 0.3f, 0.2f)), Vec3(1, 0, 1)},
           Case{"above", Vec3(0.3f, 0.55f, 0.2f), 0, kUp, 0, Vec3()},
       }) {
    const std::vector<Collision> contacts = On(*ball, Translation(c.centre), *quad);
    ASSERT_EQ(contacts.size(), c.contacts) << c.name;
    if (contacts.empty()) continue;
    EXPECT_TRUE(AllNormalsAre(contacts, c.normal)) << c.name;
    EXPECT_NEAR(contacts[0].intersectingDepth, c.depth, kTolerance) << c.name;
    EXPECT_TRUE(VecNear(contacts[0].position, c.position, kTolerance)) << c.name << " at " << contacts[0].position;
    EXPECT_EQ(contacts[0].collisionObjectB, quad.get()) << c.name;
    EXPECT_EQ(contacts[0].attributeB, 0u) << c.name;  // the square's attribute
  }
}

TEST(PolygonCollisionsTest, ACornerSharedByManyTrianglesGivesNoContactUnderAFace) {
  // 2 × 2 squares about the origin: the middle vertex is a corner of six triangles
  Mesh grid(MeshBuilders::FlatGrid(2, 1.0f));
  const Combo ball = SphereCombo(Vec3(), 0.5f);
  for (const Vec3& offset : {Vec3(0.05f, 0, 0.02f), Vec3(-0.03f, 0, 0.04f), Vec3(0.01f, 0, -0.05f)}) {
    const std::vector<Collision> contacts = On(*ball, Translation(offset + Vec3(0, 0.45f, 0)), *grid);
    // one triangle holds the centre's foot; every other one's edge and corner contacts go
    ASSERT_EQ(contacts.size(), 1u) << offset;
    EXPECT_TRUE(AllNormalsAre(contacts, kUp));
    EXPECT_NEAR(contacts[0].intersectingDepth, 0.05f, kTolerance);
  }
}

TEST(PolygonCollisionsTest, ALineThroughTwoOverlappingPolygonsMeetsBothWhateverTheCallbackSays) {
  // two squares one above the other, attributes 3 and 9
  Mesh stack(CollisionObjectAABBMesh::CreateNew());
  stack->Initialise(8, 2, 8);
  for (float y : {0.0f, 0.5f}) {
    // clockwise seen from above: facing up
    for (const Vec3& v : {Vec3(-1, y, -1), Vec3(1, y, -1), Vec3(1, y, 1), Vec3(-1, y, 1)}) stack->AddVertex(v);
  }
  const int32_t lower[4] = {0, 1, 2, 3};
  const int32_t upper[4] = {4, 5, 6, 7};
  stack->AddPolygon(4, lower, 3);
  stack->AddPolygon(4, upper, 9);
  stack->FinishedAddingGeometry();
  const Combo ray = LineListCombo({{Vec3(0.2f, 2, 0.1f), Vec3(0.2f, -2, 0.1f)}, {Vec3(5, 2, 0), Vec3(5, -2, 0)}});
  const std::vector<Collision> contacts = On(*ray, Frame::Identity(), *stack, 1);
  ASSERT_EQ(contacts.size(), 2u);
  for (const Collision& c : contacts) {
    EXPECT_EQ(c.flags, LINE_CONTACT);
    EXPECT_EQ(c.attributeA, 0u);  // the segment
    EXPECT_TRUE(VecNear(c.normal, -kUp, 1e-6f));  // into the mesh, from the line list
    EXPECT_EQ(c.collisionObjectB, stack.get());
  }
  const auto upperHit = std::find_if(contacts.begin(), contacts.end(), [](const Collision& c) { return c.attributeB == 9; });
  ASSERT_NE(upperHit, contacts.end());
  EXPECT_NEAR(upperHit->intersectingDepth, 1.5f / 4.0f, kTolerance);
  EXPECT_TRUE(VecNear(upperHit->position, Vec3(0.2f, 0.5f, 0.1f), kTolerance));
  // a segment that starts below the front of a polygon does not enter it
  EXPECT_TRUE(On(*LineListCombo({{Vec3(0, -0.5f, 0), Vec3(0, -2, 0)}}), Frame::Identity(), *stack).empty());
}

TEST(PolygonCollisionsTest, ACapsuleLyingOnTwoTrianglesTouchesWithItsFaceNormalOnly) {
  Mesh quad = TwoTriangles();
  const Combo capsule = CapsuleCombo(Vec3(-0.6f, 0, 0), Vec3(0.6f, 0, 0), 0.3f);
  // Lying across the diagonal, sunk 0.02: the end balls on their triangles, and the segment
  // over the diagonal, with the face normal: from the triangle whose side the normal's
  // rounding leans to, or from both when it leans to neither.
  const std::vector<Collision> contacts = On(*capsule, Pose(kUp, 0.3f, Vec3(0, 0.28f, 0)), *quad);
  ASSERT_GE(contacts.size(), 3u);
  ASSERT_LE(contacts.size(), 4u);
  EXPECT_TRUE(AllNormalsAre(contacts, kUp));
  int onTheDiagonal = 0;
  for (const Collision& c : contacts) {
    EXPECT_NEAR(c.intersectingDepth, 0.02f, kTolerance) << c.position;
    if (VecNear(c.position, Vec3(0, 0, 0), kTolerance)) ++onTheDiagonal;
  }
  EXPECT_EQ(onTheDiagonal, static_cast<int>(contacts.size()) - 2);
  // standing on an end: one end ball's face contact
  const std::vector<Collision> standing = On(*capsule, Pose(Vec3(0, 0, 1), 1.5707964f, Vec3(0.3f, 0.88f, 0.2f)), *quad);
  ASSERT_EQ(standing.size(), 1u);
  EXPECT_NEAR(standing[0].intersectingDepth, 0.02f, kTolerance);
  EXPECT_TRUE(VecNear(standing[0].position, Vec3(0.3f, 0, 0.2f), kTolerance));
  // hanging over the border with its segment across the edge: an edge contact from below the axis
  const std::vector<Collision> over = On(*capsule, Pose(kUp, 1.5707964f, Vec3(1.15f, 0.2f, 0)), *quad);
  ASSERT_FALSE(over.empty());
  for (const Collision& c : over) EXPECT_GT(c.normal.x, 0.0f) << c.normal;  // pushed out past the border
}

TEST(PolygonCollisionsTest, AnUprightCylinderStandsOnTheTriangleInscribedInItsRim) {
  // one large triangle
  Mesh floor(CollisionObjectAABBMesh::CreateNew());
  floor->Initialise(3, 1, 3);
  floor->AddVertex(Vec3(-10, 0, -10));  // clockwise seen from above: facing up
  floor->AddVertex(Vec3(20, 0, -10));
  floor->AddVertex(Vec3(-10, 0, 20));
  const int32_t corners[3] = {0, 1, 2};
  floor->AddPolygon(3, corners, 4);
  floor->FinishedAddingGeometry();
  const Combo cylinder = CylinderCombo(Vec3(0, -0.5f, 0), Vec3(0, 0.5f, 0), 0.5f);
  const std::vector<Collision> contacts = On(*cylinder, Translation(Vec3(1, 0.45f, 2)), *floor);
  ASSERT_EQ(contacts.size(), 3u);
  EXPECT_TRUE(AllNormalsAre(contacts, kUp));
  for (const Collision& c : contacts) {
    EXPECT_NEAR(c.intersectingDepth, 0.05f, kTolerance);
    EXPECT_NEAR(c.position.y, 0.0f, kTolerance);
    EXPECT_NEAR(Length(c.position - Vec3(1, 0, 2)), 0.5f, kTolerance);  // on the rim's circle
    EXPECT_EQ(c.attributeB, 4u);
  }
  // the corners of an equilateral triangle
  EXPECT_NEAR(Length(contacts[0].position - contacts[1].position), 0.5f * std::sqrt(3.0f), kTolerance);
  EXPECT_NEAR(Length(contacts[1].position - contacts[2].position), 0.5f * std::sqrt(3.0f), kTolerance);
}

TEST(PolygonCollisionsTest, AnUprightCylinderAcrossASharedEdgeStandsOnlyOnTheTriangleItsAxisCrosses) {
  Mesh quad = TwoTriangles();
  const Combo cylinder = CylinderCombo(Vec3(0, -0.5f, 0), Vec3(0, 0.5f, 0), 0.3f);
  // the axis crosses the triangle x + z > 0, 0.1 from the diagonal
  const Vec3 axis(0.1f, 0, 0.04f);
  const std::vector<Collision> contacts = On(*cylinder, Translation(axis + Vec3(0, 0.47f, 0)), *quad);
  ASSERT_GE(contacts.size(), 3u);
  EXPECT_TRUE(AllNormalsAre(contacts, kUp));
  int onTheDiagonal = 0;
  for (const Collision& c : contacts) {
    EXPECT_NEAR(c.intersectingDepth, 0.03f, kTolerance);
    EXPECT_GE(c.position.x + c.position.z, -kTolerance) << c.position;  // inside the crossed triangle
    EXPECT_LE(Length(c.position - axis), 0.3f + kTolerance);            // inside the rim
    if (std::fabs(c.position.x + c.position.z) < kTolerance) ++onTheDiagonal;
  }
  // where the inscribed triangle's sides cross the shared edge, and where that edge passes
  // under the side (each triangle's edge contact, leaving through the lower cap)
  EXPECT_EQ(onTheDiagonal, 4);
}

TEST(PolygonCollisionsTest, ATiltedCapTouchesAtItsDeepestRimPointWhicheverTriangleHoldsItsCentre) {
  Mesh quad = TwoTriangles();
  const Combo cylinder = CylinderCombo(Vec3(0, -0.5f, 0), Vec3(0, 0.5f, 0), 0.4f);
  // Leaning towards −x, its lowest rim point 0.05 below the face: the lower cap's centre over
  // the triangle x + z > 0, that rim point over the other one, and the chord where the cap
  // leaves the face crossing the diagonal they share.
  const Frame tilt = Pose(Vec3(0, 0, 1), 0.3f, Vec3());
  const Vec3 capCentre = TransformPoint(Vec3(0, -0.5f, 0), tilt);
  const Vec3 lowestRim = TransformPoint(Vec3(-0.4f, -0.5f, 0), tilt);
  for (const Vec3& capCentreOver : {Vec3(0.15f, 0, 0.05f), Vec3(0.3f, 0, -0.1f)}) {
    Frame pose = tilt;
    pose.position = capCentreOver - Vec3(capCentre.x, 0, capCentre.z) + Vec3(0, -0.05f - lowestRim.y, 0);
    const Vec3 rim = TransformPoint(Vec3(-0.4f, -0.5f, 0), pose);
    ASSERT_LT(rim.x + rim.z, 0.0f);
    ASSERT_NEAR(rim.y, -0.05f, kTolerance);
    const std::vector<Collision> contacts = On(*cylinder, pose, *quad);
    ASSERT_FALSE(contacts.empty());
    EXPECT_TRUE(AllNormalsAre(contacts, kUp));
    const auto deepest = std::max_element(contacts.begin(), contacts.end(), [](const Collision& a, const Collision& b) {
      return a.intersectingDepth < b.intersectingDepth;
    });
    EXPECT_NEAR(deepest->intersectingDepth, 0.05f, kTolerance) << "cap centre over " << capCentreOver;
    EXPECT_TRUE(VecNear(deepest->position, rim, 1e-3f)) << deepest->position << " not at " << rim;
  }
}

TEST(PolygonCollisionsTest, ACylinderOnItsSideRestsOnItsCapsDeepestRimPoints) {
  Mesh grid(MeshBuilders::FlatGrid(4, 1.0f));
  const Combo cylinder = CylinderCombo(Vec3(-0.8f, 0, 0), Vec3(0.8f, 0, 0), 0.4f);
  const std::vector<Collision> contacts = On(*cylinder, Pose(kUp, 0.4f, Vec3(0.13f, 0.37f, 0.21f)), *grid);
  ASSERT_FALSE(contacts.empty());
  EXPECT_TRUE(AllNormalsAre(contacts, kUp));
  // each cap's lowest rim point, 0.03 below the floor
  const Vec3 along = Rotate(Vec3(0.8f, 0, 0), FromAxisAngle(kUp, 0.4f));
  for (const Vec3& rim : {Vec3(0.13f, -0.03f, 0.21f) + along, Vec3(0.13f, -0.03f, 0.21f) - along}) {
    const auto found = std::find_if(contacts.begin(), contacts.end(),
                                    [&](const Collision& c) { return VecNear(c.position, rim, 1e-3f); });
    ASSERT_NE(found, contacts.end()) << rim;
    EXPECT_NEAR(found->intersectingDepth, 0.03f, kTolerance);
  }
}

TEST(PolygonCollisionsTest, ABoxOnTwoTrianglesMergesTheCrossingOfTheirSharedEdge) {
  Mesh quad = TwoTriangles();
  const Vec3 half(0.3f, 0.2f, 0.25f);
  const Combo box = BoxCombo(half);
  // turned so that two of its lower edges cross the diagonal, sunk 0.02
  const Frame pose = Pose(kUp, 0.2f, Vec3(0.05f, 0.18f, -0.02f));
  const std::vector<Collision> contacts = On(*box, pose, *quad);
  // four corners, each under one triangle, and one merged contact per lower edge crossing the
  // diagonal
  ASSERT_EQ(contacts.size(), 4u + 2u);
  EXPECT_TRUE(AllNormalsAre(contacts, kUp));
  int onTheDiagonal = 0;
  for (const Collision& c : contacts) {
    EXPECT_NEAR(c.intersectingDepth, 0.02f, kTolerance);
    if (std::fabs(c.position.x + c.position.z) < kTolerance) ++onTheDiagonal;
  }
  EXPECT_EQ(onTheDiagonal, 2);
  // hanging over the border: the edges crossing the border have no partner and give nothing
  const Frame over = Pose(kUp, 0.2f, Vec3(1.1f, 0.18f, -0.5f));
  const std::vector<Collision> border = On(*box, over, *quad);
  EXPECT_EQ(border.size(), 2u);  // the two corners over the square
  EXPECT_TRUE(AllNormalsAre(border, kUp));
}

TEST(PolygonCollisionsTest, ABoxOnAFlatMeshTouchesAsItWouldOnABox) {
  Mesh grid(MeshBuilders::FlatGrid(6, 0.7f));
  const Combo floorBox = BoxCombo(Vec3(5, 1, 5));  // its top face at y = 1
  const Vec3 half(0.4f, 0.25f, 0.3f);
  const Combo box = BoxCombo(half);
  std::mt19937 generator(21);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int trial = 0; trial < 50; ++trial) {
    const float sink = 0.005f + 0.02f * (1.0f + unit(generator));
    const Frame onMesh{FromAxisAngle(kUp, 3.0f * unit(generator)), Vec3(0.8f * unit(generator), half.y - sink, 0.8f * unit(generator))};
    Frame onBox = onMesh;
    onBox.position.y += 1.0f;
    const std::vector<Collision> meshContacts = On(*box, onMesh, *grid);
    const std::vector<Collision> boxContacts = CollideAt(*box, onBox, *floorBox);
    // the same corners at the same depth with the same normal
    ASSERT_EQ(boxContacts.size(), 4u) << trial;
    for (const Collision& b : boxContacts) {
      const Vec3 expected = b.position - Vec3(0, 1, 0);
      const auto found = std::find_if(meshContacts.begin(), meshContacts.end(), [&](const Collision& m) {
        return VecNear(m.position, expected, kTolerance) && std::fabs(m.intersectingDepth - b.intersectingDepth) < kTolerance;
      });
      EXPECT_NE(found, meshContacts.end()) << trial << " corner " << expected;
    }
    // Anything more lies on the mesh where the box's edges cross its inner edges, with the same
    // normal and as deep as the corners: a lower edge lies that deep, and an upright edge that
    // pierces the mesh (its normal, across both edges, leans into a polygon) reaches that deep
    // behind it. A shallower contact there would hold the box up off its resting depth.
    EXPECT_TRUE(AllNormalsAre(meshContacts, kUp)) << trial;
    for (const Collision& m : meshContacts) {
      if (std::fabs(m.position.y + sink) < kTolerance) {
        EXPECT_NEAR(m.intersectingDepth, sink, kTolerance) << trial;  // a corner
        continue;
      }
      EXPECT_NEAR(m.position.y, 0.0f, kTolerance) << trial;
      EXPECT_NEAR(m.intersectingDepth, sink, kTolerance) << trial;
    }
  }
}

TEST(PolygonCollisionsTest, APeakOfTheMeshUnderAHullFacePushesTheHullUpAsDeepAsItReaches) {
  // a low peak 0.05 high in the middle of a 4 x 4 square, under a box whose bottom face sits at
  // 0.03: the peak pokes 0.02 into the face, far from the box's edges and corners
  Mesh peak(MeshBuilders::HeightGrid(2, 2.0f, Vec3(-2, 0, -2), [](float x, float z) {
    return x == 2.0f && z == 2.0f ? 0.05f : 0.0f;
  }));
  const Combo box = BoxCombo(Vec3(0.5f, 0.5f, 0.5f));
  const std::vector<Collision> contacts = On(*box, Pose(kUp, 0.3f, Vec3(0, 0.53f, 0)), *peak);
  ASSERT_FALSE(contacts.empty());
  const auto deepest = std::max_element(contacts.begin(), contacts.end(), [](const Collision& a, const Collision& b) {
    return a.intersectingDepth < b.intersectingDepth;
  });
  // how far the box reaches below the peak along the normal of a polygon there
  EXPECT_NEAR(deepest->intersectingDepth, 0.02f / deepest->normal.y, kTolerance);
  EXPECT_TRUE(VecNear(deepest->position, Vec3(0, 0.05f, 0), kTolerance)) << deepest->position;
  EXPECT_GT(deepest->normal.y, 0.999f) << deepest->normal;  // the peak's polygons slope by 1.4 degrees
  // once, though six polygons share the peak
  EXPECT_EQ(std::count_if(contacts.begin(), contacts.end(),
                          [](const Collision& c) { return VecNear(c.position, Vec3(0, 0.05f, 0), kTolerance); }),
            1);
}

// A shape resting on a flat mesh of small triangles and sliding across it, over the edges its
// triangles share: what normals its contacts have on the way. The curved shapes hold their
// edge and corner contacts back until every polygon has been seen, and the filter drops those
// that a neighbour shows to lie inside the surface; a hull merges the two halves of each
// crossing. So wherever a shape meets the mesh away from its border, every contact has the
// mesh's normal.
TEST(PolygonCollisionsTest, ShapesSlidingOverInnerEdgesOfAFlatMeshFeelOnlyItsNormal) {
  Mesh grid(MeshBuilders::FlatGrid(8, 0.5f));
  std::mt19937 cloud(5);
  const Combo ball = SphereCombo(Vec3(), 0.4f);
  const Combo capsule = CapsuleCombo(Vec3(-0.5f, 0, 0), Vec3(0.5f, 0, 0), 0.25f);
  const Combo standingCapsule = CapsuleCombo(Vec3(0, -0.4f, 0), Vec3(0, 0.4f, 0), 0.25f);
  const Combo lying = CylinderCombo(Vec3(-0.5f, 0, 0), Vec3(0.5f, 0, 0), 0.3f);
  const Combo upright = CylinderCombo(Vec3(0, -0.4f, 0), Vec3(0, 0.4f, 0), 0.3f);
  const Combo box = BoxCombo(Vec3(0.35f, 0.2f, 0.3f));
  const Combo hull = HullCombo(PointClouds::OnSphere(cloud, 24, 0.4f));
  struct Case {
    const char* name;
    const CollisionObjectCombo* shape;
  };
  constexpr float kSink = 0.02f;
  for (const Case& c : {Case{"ball", ball.get()}, Case{"capsule", capsule.get()},
                        Case{"standing capsule", standingCapsule.get()}, Case{"lying cylinder", lying.get()},
                        Case{"upright cylinder", upright.get()}, Case{"box", box.get()}, Case{"hull", hull.get()}}) {
    const CollisionObjectSimple& child = *c.shape->GetCollisionObject(0);
    int seen = 0;
    for (int step = 0; step <= 60; ++step) {
      // along a slanted line over many inner edges, turning slowly
      const float t = static_cast<float>(step) / 60.0f;
      Frame pose{FromAxisAngle(kUp, 2.0f * t), Vec3(-1.2f + 2.4f * t, 0, -0.7f + 1.1f * t)};
      pose.position.y = Support(child, InverseRotate(-kUp, pose)) - kSink;
      const std::vector<Collision> contacts = On(*c.shape, pose, *grid);
      EXPECT_FALSE(contacts.empty()) << c.name << " step " << step;
      for (const Collision& contact : contacts) {
        ++seen;
        EXPECT_TRUE(VecNear(contact.normal, kUp, 1e-3f))
            << c.name << " step " << step << ": normal " << contact.normal << " at " << contact.position;
        EXPECT_LE(contact.intersectingDepth, kSink + kTolerance) << c.name << " step " << step;
      }
    }
    EXPECT_GT(seen, 60) << c.name;
  }
}

TEST(PolygonCollisionsTest, AFastBallDoesNotPassThroughAThinMesh) {
  Mesh grid(MeshBuilders::FlatGrid(4, 1.0f));
  const Combo ball = SphereCombo(Vec3(), 0.2f);
  std::mt19937 generator(22);
  std::uniform_real_distribution<float> across(-1.4f, 1.4f);  // inside the border at ±2
  for (int trial = 0; trial < 200; ++trial) {
    // over a random point, an inner edge or a shared corner
    Vec3 over(across(generator), 0, across(generator));
    if (trial % 4 == 1) over.x = std::round(over.x);
    if (trial % 4 == 2) over = Vec3(std::round(over.x), 0, std::round(over.z));
    // from 3 above to 3 below within one step, a little slanted
    const Frame from = Translation(over + Vec3(0.05f, 3, -0.03f));
    const Frame to = Translation(over + Vec3(-0.05f, -3, 0.03f));
    const std::vector<Collision> contacts = CollideWithMesh(*ball, from, to, *grid);
    ASSERT_FALSE(contacts.empty()) << trial << " over " << over;
    float first = 2.0f;
    for (const Collision& c : contacts) first = std::min(first, c.time);
    EXPECT_NEAR(first, (3.0f - 0.2f) / 6.0f, 1e-3f) << trial << " over " << over;
    const auto earliest = std::min_element(contacts.begin(), contacts.end(),
                                           [](const Collision& a, const Collision& b) { return a.time < b.time; });
    EXPECT_TRUE(VecNear(earliest->normal, kUp, 1e-3f)) << trial << " over " << over << ": " << earliest->normal;
    EXPECT_EQ(earliest->intersectingDepth, 0.0f);
  }
}

TEST(PolygonCollisionsTest, FastShapesOfEveryKindMeetAThinMeshOnTheirWayThrough) {
  Mesh grid(MeshBuilders::FlatGrid(4, 1.0f));
  std::mt19937 cloud(6);
  const Combo capsule = CapsuleCombo(Vec3(-0.4f, 0, 0), Vec3(0.4f, 0, 0), 0.2f);
  const Combo cylinder = CylinderCombo(Vec3(-0.4f, 0, 0), Vec3(0.4f, 0, 0), 0.25f);
  const Combo box = BoxCombo(Vec3(0.3f, 0.2f, 0.25f));
  const Combo hull = HullCombo(PointClouds::OnSphere(cloud, 20, 0.35f));
  std::mt19937 generator(23);
  std::uniform_real_distribution<float> across(-1.5f, 1.5f);
  for (const CollisionObjectCombo* shape : {capsule.get(), cylinder.get(), box.get(), hull.get()}) {
    for (int trial = 0; trial < 60; ++trial) {
      const Mat33 turn = FromAxisAngle(GetNormalised(Vec3(across(generator), 1, across(generator))), across(generator));
      const Vec3 over(across(generator), 0, across(generator));
      const std::vector<Collision> contacts =
          CollideWithMesh(*shape, {turn, over + Vec3(0, 2, 0)}, {turn, over + Vec3(0, -2, 0)}, *grid);
      ASSERT_FALSE(contacts.empty()) << shape->GetCollisionObject(0)->GetType() << " trial " << trial;
      for (const Collision& c : contacts) {
        EXPECT_GT(c.normal.y, 0.0f) << trial << ": " << c.normal;  // from the mesh's front
        EXPECT_TRUE(c.time >= 0.0f && c.time <= 1.0f);
      }
    }
  }
}

// A box dropping flat through the plane of a mesh within one step: each of its four lower
// corners passes the plane when the bottom face does, a quarter of the way through the step
// (its bottom goes from 0.1 above to 0.3 below), and is reported at its start-pose place with
// the mesh's normal; so is each lower edge where it sweeps across the mesh's inner edges (the
// box sits over the meeting of four cells, so every lower edge crosses at least one). The
// corners and edges sit at different places in the hull's lists, so a routine that handled
// only some of them would lose contacts.
TEST(PolygonCollisionsTest, ABoxDroppingThroughAMeshMeetsItWithEveryLowerCornerAndEdgeWhenItsBottomPassesThePlane) {
  Mesh grid(MeshBuilders::FlatGrid(4, 1.0f));
  const Vec3 half(0.3f, 0.2f, 0.25f);
  const Combo box = BoxCombo(half);
  for (const float turn : {0.0f, 0.4f, 1.1f, 2.5f}) {
    SCOPED_TRACE(turn);
    const Mat33 rotation = FromAxisAngle(kUp, turn);
    const Vec3 over(0.13f, 0.0f, -0.21f);
    const Frame start{rotation, over + Vec3(0, half.y + 0.1f, 0)};
    const Frame end{rotation, over + Vec3(0, half.y - 0.3f, 0)};
    const std::vector<Collision> contacts = CollideWithMesh(*box, start, end, *grid);
    for (const float x : {-half.x, half.x}) {
      for (const float z : {-half.z, half.z}) {
        const Vec3 corner = TransformPoint(Vec3(x, -half.y, z), start);
        const auto found = std::find_if(contacts.begin(), contacts.end(), [&](const Collision& c) {
          return VecNear(c.position, corner, kTolerance);
        });
        ASSERT_NE(found, contacts.end()) << "corner " << corner;
        EXPECT_NEAR(found->time, 0.25f, kTolerance);
        EXPECT_TRUE(VecNear(found->normal, kUp, kTolerance)) << found->normal;
      }
    }
    const Vec3 lowerCorners[4] = {Vec3(-half.x, -half.y, -half.z), Vec3(half.x, -half.y, -half.z),
                                  Vec3(half.x, -half.y, half.z), Vec3(-half.x, -half.y, half.z)};
    for (int edge = 0; edge < 4; ++edge) {
      const Vec3 from = TransformPoint(lowerCorners[edge], start);
      const Vec3 to = TransformPoint(lowerCorners[(edge + 1) % 4], start);
      const auto within = std::find_if(contacts.begin(), contacts.end(), [&](const Collision& c) {
        const float along = Dot(c.position - from, to - from) / LengthSquared(to - from);
        return along > 0.01f && along < 0.99f && Length(Cross(c.position - from, GetNormalised(to - from))) < kTolerance;
      });
      EXPECT_NE(within, contacts.end()) << "lower edge " << from << " to " << to;
    }
    for (const Collision& c : contacts) EXPECT_NEAR(c.time, 0.25f, kTolerance) << "at " << c.position;
  }
}

// The exact distance from a point to a mesh triangle, signed by the triangle's front.
float DistanceToTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal) {
  // the closest point of the triangle, by the regions of its corners and edges
  auto onSegment = [](const Vec3& q, const Vec3& s, const Vec3& e) {
    const float t = std::clamp(Dot(q - s, e - s) / LengthSquared(e - s), 0.0f, 1.0f);
    return s + (e - s) * t;
  };
  const Vec3 inPlane = p - normal * Dot(p - a, normal);
  const Vec3 edges[3][2] = {{a, b}, {b, c}, {c, a}};
  bool inside = true;
  for (const auto& edge : edges) {
    if (Dot(Cross(edge[1] - edge[0], inPlane - edge[0]), normal) > 0.0f) inside = false;
  }
  Vec3 closest = inPlane;
  if (!inside) {
    float best = 3.4e38f;
    for (const auto& edge : edges) {
      const Vec3 q = onSegment(p, edge[0], edge[1]);
      if (LengthSquared(p - q) < best) {
        best = LengthSquared(p - q);
        closest = q;
      }
    }
  }
  const float distance = Length(p - closest);
  return Dot(p - closest, normal) < 0.0f ? -distance : distance;
}

// The distance of a point from the mesh's surface: from its nearest triangle.
float DistanceFromMesh(const CollisionObjectAABBMesh& mesh, const Vec3& p) {
  float nearest = 3.4e38f;
  float signedNearest = 0.0f;
  for (const MeshPolygon* polygon = mesh.FirstPolygon(); polygon != nullptr; polygon = mesh.NextPolygon(polygon)) {
    const int32_t* corners = polygon->GetCorners();
    const float d = DistanceToTriangle(p, mesh.GetVertex(corners[0]), mesh.GetVertex(corners[1]),
                                       mesh.GetVertex(corners[2]), polygon->GetNormal());
    if (std::fabs(d) < nearest) {
      nearest = std::fabs(d);
      signedNearest = d;
    }
  }
  return signedNearest;
}

// Where a line first enters the mesh: the mesh's own line test.
Collision MeshLineTest(CollisionObjectAABBMesh& mesh, const Vec3& start, const Vec3& end) {
  Collision record;
  record.Clear();
  record.intersectingDepth = Length(end - start);
  record.time = 1.0f;
  mesh.TestLineForCollision(start, GetNormalised(end - start), Length(end - start), record);
  return record;
}

TEST(PolygonCollisionsTest, WheelRaysOnATerrainFindTheGroundUnderEachWheel) {
  Mesh terrain(MeshBuilders::BumpyGrid(16, 1.0f));
  std::mt19937 generator(24);
  std::uniform_real_distribution<float> place(4.0f, 12.0f);
  std::uniform_real_distribution<float> tilt(-0.2f, 0.2f);
  // four rays down from a car's wheel arches, 1.5 long
  const std::vector<LineSegment> rays = {{Vec3(-1, 0, -1.5f), Vec3(-1, -1.5f, -1.5f)},
                                         {Vec3(1, 0, -1.5f), Vec3(1, -1.5f, -1.5f)},
                                         {Vec3(-1, 0, 1.5f), Vec3(-1, -1.5f, 1.5f)},
                                         {Vec3(1, 0, 1.5f), Vec3(1, -1.5f, 1.5f)}};
  const Combo car = LineListCombo(rays);
  int hits = 0;
  for (int trial = 0; trial < 100; ++trial) {
    const float x = place(generator), z = place(generator);
    const Frame pose{FromEulerAngles(tilt(generator), 3 * tilt(generator), tilt(generator)),
                     Vec3(x, MeshBuilders::TerrainHeight(x, z) + 1.0f + tilt(generator), z)};
    for (bool carFirst : {true, false}) {
      const std::vector<Collision> contacts = carFirst ? On(*car, pose, *terrain)
                                                       : CollideMeshWith(*terrain, Inverse(pose), Inverse(pose), *car);
      for (uint32_t k = 0; k < rays.size(); ++k) {
        const Vec3 s = TransformPoint(rays[k].start, pose), e = TransformPoint(rays[k].end, pose);
        const Collision ground = MeshLineTest(*terrain, s, e);
        // the nearest of this ray's contacts, on the car's side of the contact
        const Collision* nearest = nullptr;
        for (const Collision& c : contacts) {
          const uint32_t segment = carFirst ? c.attributeA : c.attributeB;
          if (segment == k && (nearest == nullptr || c.intersectingDepth < nearest->intersectingDepth)) nearest = &c;
        }
        ASSERT_EQ(ground.CollisionOccurred(), nearest != nullptr) << trial << " ray " << k;
        if (nearest == nullptr) continue;
        ++hits;
        const Vec3 position = carFirst ? nearest->position : TransformPoint(nearest->position, pose);
        EXPECT_EQ(nearest->flags, LINE_CONTACT);
        // The mesh's line test lets a line hit a polygon a hair outside its edges, so near an
        // edge it may find the neighbour's plane a little sooner.
        EXPECT_NEAR(nearest->intersectingDepth, ground.time, 1e-3f) << trial << " ray " << k;
        EXPECT_TRUE(VecNear(position, ground.position, 2e-3f)) << trial << " ray " << k;
        EXPECT_NEAR(DistanceFromMesh(*terrain, position), 0.0f, 1e-4f) << trial << " ray " << k;
        if (std::fabs(nearest->intersectingDepth - ground.time) < 1e-5f) {
          EXPECT_EQ(carFirst ? nearest->attributeB : nearest->attributeA, ground.attributeB);  // the polygon's
        }
        EXPECT_EQ(carFirst ? nearest->collisionObjectB : nearest->collisionObjectA, terrain.get());
      }
    }
  }
  EXPECT_GT(hits, 600);
}

struct TerrainShapes {
  Combo sphere = SphereCombo(Vec3(0.1f, 0, 0), 0.5f);
  Combo capsule = CapsuleCombo(Vec3(-0.6f, 0, 0), Vec3(0.6f, 0.2f, 0), 0.3f);
  Combo cylinder = CylinderCombo(Vec3(0, -0.5f, 0), Vec3(0, 0.5f, 0.1f), 0.4f);
  Combo box = BoxCombo(Vec3(0.5f, 0.3f, 0.7f));
  Combo hull;
  TerrainShapes() {
    std::mt19937 generator(98);
    hull = HullCombo(PointClouds::OnSphere(generator, 20, 0.6f));
  }
  std::vector<std::pair<const char*, const CollisionObjectCombo*>> All() const {
    return {{"sphere", sphere.get()}, {"capsule", capsule.get()}, {"cylinder", cylinder.get()},
            {"box", box.get()},       {"hull", hull.get()}};
  }
};

// Rolling hills, smooth enough that the ground under a shape a metre across is its tangent
// plane to within about 0.02.
float HillHeight(float x, float z) { return std::sin(0.3f * x) * std::cos(0.25f * z); }
Vec3 HillNormal(float x, float z) {
  const float dx = 0.3f * std::cos(0.3f * x) * std::cos(0.25f * z);
  const float dz = -0.25f * std::sin(0.3f * x) * std::sin(0.25f * z);
  return GetNormalised(Vec3(-dx, 1, -dz));
}
Mesh Hills() { return Mesh(MeshBuilders::HeightGrid(24, 0.5f, Vec3(), HillHeight)); }

// A shape turned at random over a random point of the hills, reaching `below` past the
// ground's tangent plane there (or short of it, for a negative value).
Frame OverHills(std::mt19937& generator, const CollisionObjectCombo& shape, float below) {
  std::uniform_real_distribution<float> place(3.0f, 9.0f);
  const CollisionObjectSimple& child = *shape.GetCollisionObject(0);
  const float x = place(generator), z = place(generator);
  const Vec3 ground(x, HillHeight(x, z), z);
  const Vec3 normal = HillNormal(x, z);
  const Mat33 rotation = RandomRotation(generator);
  // the shape's reach against the normal from its origin
  const float reach = Support(child, InverseRotate(-normal, rotation));
  return {rotation, ground + normal * (reach - below)};
}

TEST(PolygonCollisionsTest, ContactsWithATerrainLieInTheOverlapNameTheMeshAndAgreeInBothOrders) {
  Mesh terrain = Hills();
  const TerrainShapes shapes;
  std::uniform_real_distribution<float> sink(0.0f, 0.06f);
  for (const auto& [name, shape] : shapes.All()) {
    std::mt19937 generator(25);
    const CollisionObjectSimple& child = *shape->GetCollisionObject(0);
    int seen = 0;
    for (int trial = 0; trial < 200; ++trial) {
      const Frame pose = OverHills(generator, *shape, sink(generator));
      const std::vector<Collision> contacts = On(*shape, pose, *terrain);
      const std::vector<Collision> backward = CollideMeshWith(*terrain, Inverse(pose), Inverse(pose), *shape);
      const std::string where = std::string(name) + " trial " + std::to_string(trial);
      ASSERT_EQ(contacts.size(), backward.size()) << where;
      float deepest = 0.0f;
      for (const Collision& c : contacts) deepest = std::max(deepest, c.intersectingDepth);
      for (size_t i = 0; i < contacts.size(); ++i) {
        const Collision& c = contacts[i];
        ++seen;
        ASSERT_TRUE(IsFinite(c.position) && IsFinite(c.normal) && std::isfinite(c.intersectingDepth)) << where;
        EXPECT_EQ(c.flags, SOLID_CONTACT) << where;
        EXPECT_NEAR(Length(c.normal), 1.0f, 1e-5f) << where;
        EXPECT_GT(c.normal.y, 0.0f) << where;  // from the terrain's front
        EXPECT_EQ(c.collisionObjectA, &child) << where;
        EXPECT_EQ(c.collisionObjectB, terrain.get()) << where;
        EXPECT_LT(c.attributeB, 4u) << where;
        // on or inside each surface by no more than the pair's deepest contact
        const float fromShape = SignedDistance(child, InverseTransformPoint(c.position, pose));
        const float fromMesh = DistanceFromMesh(*terrain, c.position);
        EXPECT_LE(fromShape, std::max(c.intersectingDepth, 0.0f) + 1e-3f) << where;
        EXPECT_LE(fromMesh, std::max(c.intersectingDepth, 0.0f) + 1e-3f) << where;
        EXPECT_GE(std::min(fromShape, fromMesh), -deepest - 1e-3f) << where;
        // the other order: the same contact in the shape's space, named mesh first
        const Collision& b = backward[i];
        EXPECT_TRUE(VecNear(TransformPoint(b.position, pose), c.position, 1e-4f)) << where;
        EXPECT_TRUE(VecNear(-Rotate(b.normal, pose), c.normal, 1e-4f)) << where;
        EXPECT_NEAR(b.intersectingDepth, c.intersectingDepth, 1e-5f) << where;
        EXPECT_EQ(b.collisionObjectA, terrain.get()) << where;
        EXPECT_EQ(b.attributeA, c.attributeB) << where;
      }
    }
    EXPECT_GT(seen, 150) << name;
  }
}

TEST(PolygonCollisionsTest, ShapesAboveATerrainTouchNothingStillOrRising) {
  Mesh terrain = Hills();
  const TerrainShapes shapes;
  std::uniform_real_distribution<float> gap(0.03f, 0.3f);
  for (const auto& [name, shape] : shapes.All()) {
    std::mt19937 generator(26);
    for (int trial = 0; trial < 100; ++trial) {
      // clear of the hills' tangent plane by more than the ground leaves it under the shape
      const Frame pose = OverHills(generator, *shape, -0.03f - gap(generator));
      Frame rising = pose;
      rising.position.y += 0.5f;
      EXPECT_TRUE(On(*shape, pose, *terrain).empty()) << name << " trial " << trial;
      EXPECT_TRUE(CollideWithMesh(*shape, pose, rising, *terrain).empty()) << name << " trial " << trial;
    }
  }
}

}  // namespace
}  // namespace ZO
