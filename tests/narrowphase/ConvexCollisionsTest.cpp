// Convex against convex and line lists against convex, through CollideObjects, with the two
// shared convex operations on their own.
#include "narrowphase/ConvexCollisions.h"

#include "support/MathPrinters.h"
#include "support/NarrowPhaseSupport.h"
#include "support/PointClouds.h"
#include "shapes/HullBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace ZO {
namespace {

using namespace NarrowPhase;

const ConvexHull& HullOf(const CollisionObjectCombo& combo) {
  return *static_cast<const CollisionObjectConvex*>(combo.GetCollisionObject(0))->hull;
}

bool HasContactAt(const std::vector<Collision>& contacts, const Vec3& position, float tolerance = 1e-4f) {
  return std::any_of(contacts.begin(), contacts.end(),
                     [&](const Collision& c) { return VecNear(c.position, position, tolerance); });
}

TEST(ConvexCollisionsTest, FindSeparatingFacePicksTheFaceThePointsLieFurthestBefore) {
  const Combo box = BoxCombo(Vec3(1, 1, 1));
  const ConvexHull& hull = HullOf(*box);
  // points above the top face, the lowest 0.5 above it
  const Vec3 points[] = {Vec3(0, 3, 0), Vec3(0.5f, 1.5f, 0.2f), Vec3(-0.4f, 2, 0.9f), Vec3(0.1f, 1.5f, 0)};
  float best = kNoSeparation;
  int32_t face = kNoFace, point = -1;
  FindSeparatingFace(hull, points, 4, best, face, point);
  EXPECT_FLOAT_EQ(best, 0.5f);
  EXPECT_TRUE(VecNear(hull.GetFace(face).normal, Vec3(0, 1, 0), 1e-6f));
  EXPECT_EQ(point, 1);  // the first of the two lowest
  // a best already beyond every face is kept
  best = 2.0f;
  face = 7;
  FindSeparatingFace(hull, points, 4, best, face, point);
  EXPECT_EQ(face, 7);
}

TEST(ConvexCollisionsTest, VerticesUnderAFaceBecomeContactsOnlyInsideIt) {
  const Combo box = BoxCombo(Vec3(1, 1, 1));
  const ConvexHull& hull = HullOf(*box);
  int32_t top = kNoFace;
  for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
    if (hull.GetFace(f).normal.y > 0.99f) top = f;
  }
  ASSERT_NE(top, kNoFace);
  // under and inside; under but outside the face; above at the start, under at the end
  const Vec3 starts[] = {Vec3(0.5f, 0.9f, 0), Vec3(1.5f, 0.9f, 0), Vec3(-0.5f, 1.5f, 0.5f)};
  const Vec3 ends[] = {Vec3(0.5f, 0.9f, 0), Vec3(1.5f, 0.9f, 0), Vec3(-0.5f, 0.5f, 0.5f)};
  ContactLog log;
  PairContext context;
  context.callback = &ContactLog::Receive;
  context.userData = &log;
  const Frame lifted = Pose(Vec3(0, 0, 1), 3.14159265f, Vec3(0, 10, 0));  // upside down, 10 up
  CollideVerticesWithFace(hull, top, 3, starts, ends, context, lifted, -1.0f);
  ASSERT_EQ(log.contacts.size(), 1u);  // not moving: the third is not swept
  EXPECT_TRUE(VecNear(log.contacts[0].position, TransformPoint(starts[0], lifted), 1e-5f));
  EXPECT_TRUE(VecNear(log.contacts[0].normal, Vec3(0, 1, 0), 1e-5f));  // −(0, 1, 0) turned upside down
  EXPECT_NEAR(log.contacts[0].intersectingDepth, 0.1f, 1e-6f);

  log.contacts.clear();
  context.moving = 1;
  CollideVerticesWithFace(hull, top, 3, starts, ends, context, Frame::Identity(), 1.0f);
  ASSERT_EQ(log.contacts.size(), 2u);
  EXPECT_NEAR(log.contacts[1].time, 0.5f, 1e-6f);
  EXPECT_EQ(log.contacts[1].intersectingDepth, 0.0f);
  // at the vertex where it starts, whose lever arm the solver uses, not where it crosses
  EXPECT_TRUE(VecNear(log.contacts[1].position, starts[2], 1e-6f));
}

TEST(ConvexCollisionsTest, ASmallBoxRestingOnALargeOneTouchesAtItsFourLowerCorners) {
  const Combo small = BoxCombo(Vec3(0.3f, 0.3f, 0.3f));
  const Combo large = BoxCombo(Vec3(1, 1, 1));
  const std::vector<Collision> contacts = CollideAt(*small, Translation(Vec3(0.1f, 1.28f, -0.2f)), *large);
  ASSERT_EQ(contacts.size(), 4u);
  for (const Collision& c : contacts) {
    EXPECT_TRUE(VecNear(c.normal, Vec3(0, 1, 0), 1e-5f));
    EXPECT_NEAR(c.intersectingDepth, 0.02f, 1e-5f);
    EXPECT_NEAR(c.position.y, 0.98f, 1e-5f);
    EXPECT_EQ(c.time, 0.0f);
  }
  for (float x : {-0.2f, 0.4f}) {
    for (float z : {-0.5f, 0.1f}) EXPECT_TRUE(HasContactAt(contacts, Vec3(x, 0.98f, z))) << x << " " << z;
  }
}

// Two equal cubes, the upper shifted so that their faces overlap in a rectangle.
class OffsetCubesTest : public ::testing::Test {
 protected:
  Combo cube = BoxCombo(Vec3(0.5f, 0.5f, 0.5f));
  Frame upper = Translation(Vec3(0.2f, 0.95f, 0.1f));
};

TEST_F(OffsetCubesTest, FacesOverlappingInARectangleTouchAtItsCorners) {
  const std::vector<Collision> contacts = CollideAt(*cube, upper, *cube);
  // one corner of each cube, and two crossings of their edges: the overlap's four corners
  ASSERT_EQ(contacts.size(), 4u);
  EXPECT_TRUE(HasContactAt(contacts, Vec3(-0.3f, 0.45f, -0.4f)));  // the upper cube's corner
  EXPECT_TRUE(HasContactAt(contacts, Vec3(0.5f, 0.5f, 0.5f)));     // the lower cube's corner
  EXPECT_TRUE(HasContactAt(contacts, Vec3(0.5f, 0.45f, -0.4f)));   // edge crossings, on the upper cube's edges
  EXPECT_TRUE(HasContactAt(contacts, Vec3(-0.3f, 0.45f, 0.5f)));
  for (const Collision& c : contacts) {
    EXPECT_TRUE(VecNear(c.normal, Vec3(0, 1, 0), 1e-4f));
    EXPECT_NEAR(c.intersectingDepth, 0.05f, 1e-5f);
  }
}

TEST_F(OffsetCubesTest, ACallbackAskingToStopEndsTheEdgeContactsOnly) {
  // the two corner contacts come first and ignore the request; the first edge contact obeys it
  const std::vector<Collision> contacts = Collide(*cube, upper, upper, *cube, 1);
  ASSERT_EQ(contacts.size(), 3u);
  EXPECT_TRUE(VecNear(contacts[2].position, Vec3(0.5f, 0.45f, -0.4f), 1e-4f) ||
              VecNear(contacts[2].position, Vec3(-0.3f, 0.45f, 0.5f), 1e-4f));
}

TEST(ConvexCollisionsTest, SeparatedOrPassingBoxesAndSweptCorners) {
  const Combo cube = BoxCombo(Vec3(0.5f, 0.5f, 0.5f));
  // a gap that stays open: nothing, moving or not
  EXPECT_TRUE(CollideAt(*cube, Translation(Vec3(0.1f, 1.2f, 0)), *cube).empty());
  EXPECT_TRUE(Collide(*cube, Translation(Vec3(0.1f, 1.5f, 0)), Translation(Vec3(0.1f, 1.1f, 0)), *cube).empty());
  // falling clean through in one step: the corners first meet the top face a third of the way
  const std::vector<Collision> contacts =
      Collide(*cube, Translation(Vec3(0.1f, 3, 0.05f)), Translation(Vec3(0.1f, -3, 0.05f)), *cube);
  ASSERT_FALSE(contacts.empty());
  float first = 1.0f;
  for (const Collision& c : contacts) {
    EXPECT_GT(c.time, 0.0f);
    EXPECT_LE(c.time, 1.0f);
    first = std::min(first, c.time);
    EXPECT_EQ(c.intersectingDepth, 0.0f);
    EXPECT_TRUE(VecNear(c.normal, Vec3(0, 1, 0), 1e-4f));
  }
  EXPECT_NEAR(first, 1.0f / 3.0f, 1e-4f);
}

TEST(ConvexCollisionsTest, AFastBoxMeetsAFaceAtItsOwnCornersWhereverItCrossesIt) {
  // A box passing through a slab's top face within one step, falling straight or skimming
  // across it, level or turning, given in either order: each swept contact lies on the moving
  // box's corner where that corner is at the start of the step, the pose whose lever arms the
  // solver pushes with, however far the box travels before it touches.
  const Vec3 half(0.25f, 0.15f, 0.2f);
  const Combo box = BoxCombo(half);
  const Combo slab = BoxCombo(Vec3(20, 1, 20));
  struct Case {
    const char* name;
    Frame from, to;  // the box in the slab's space
  };
  const Mat33 turned = FromAxisAngle(GetNormalised(Vec3(1, 0.4f, 0.2f)), 0.5f);
  for (const Case& c : {Case{"straight down", Translation(Vec3(0, 3, 0)), Translation(Vec3(0, -1, 0))},
                        Case{"skimming", Translation(Vec3(-4, 2, 1)), Translation(Vec3(4, -1, -2))},
                        Case{"turning", Translation(Vec3(-4, 2, 1)), Frame{turned, Vec3(4, -1, -2)}}}) {
    for (const bool boxFirst : {true, false}) {
      // contacts come back in the space of the second shape given, where the box's corners are
      // placed by `corners`
      const Frame corners = boxFirst ? c.from : Frame::Identity();
      const std::vector<Collision> contacts = boxFirst ? Collide(*box, c.from, c.to, *slab)
                                                       : Collide(*slab, Inverse(c.from), Inverse(c.to), *box);
      const std::string what = std::string(c.name) + (boxFirst ? ", box first" : ", slab first");
      int swept = 0;
      for (const Collision& contact : contacts) {
        EXPECT_GT(contact.time, 0.0f) << what;
        ++swept;
        bool atACorner = false;
        for (int i = 0; i < 8; ++i) {
          const Vec3 corner((i & 1 ? 1 : -1) * half.x, (i & 2 ? 1 : -1) * half.y, (i & 4 ? 1 : -1) * half.z);
          atACorner = atACorner || VecNear(contact.position, TransformPoint(corner, corners), 1e-4f);
        }
        EXPECT_TRUE(atACorner) << what << ": " << contact.position;
      }
      EXPECT_GE(swept, 4) << what;  // at least the four lower corners
    }
  }
}

TEST(ConvexCollisionsTest, ABoxTurningAsItFallsMeetsAFaceWithTheCornerTheTurnBringsDown) {
  // A plank tipped down at its left end, just above a slab, turning by 0.8 rad (48 rad/s at 60
  // steps a second) so that its right end comes down through the slab's top face while the
  // left end rises: the corner lowest at the start stays above the face, yet the pair touches.
  // In either order.
  const Combo plank = BoxCombo(Vec3(1, 0.1f, 0.1f));
  const Combo slab = BoxCombo(Vec3(20, 1, 20));
  const Frame from = Pose(Vec3(0, 0, 1), 0.4f, Vec3(0, 1.55f, 0));  // left end 0.07 above the face
  const Frame to = Pose(Vec3(0, 0, 1), -0.4f, Vec3(0, 1.4f, 0));    // right end 0.08 below it
  for (const bool plankFirst : {true, false}) {
    const std::vector<Collision> contacts = plankFirst ? Collide(*plank, from, to, *slab)
                                                       : Collide(*slab, Inverse(from), Inverse(to), *plank);
    const char* what = plankFirst ? "plank first" : "slab first";
    EXPECT_FALSE(contacts.empty()) << what;
    for (const Collision& c : contacts) {
      EXPECT_GT(c.time, 0.0f) << what;
      // at the right end of the plank, in its own space
      const Vec3 onPlank = plankFirst ? InverseTransformPoint(c.position, from) : c.position;
      EXPECT_NEAR(onPlank.x, 1.0f, 1e-4f) << what << ": " << onPlank;
    }
  }
}

TEST(ConvexCollisionsTest, LineSegmentsPiercingABoxGiveEntryContacts) {
  const Combo box = BoxCombo(Vec3(0.5f, 0.5f, 0.5f));
  const Combo lines = LineListCombo({{Vec3(0.2f, 2, 0.1f), Vec3(0.2f, -2, 0.1f)},   // down through the top
                                     {Vec3(0, 0, 0), Vec3(0, 3, 0)},                // leaves through the top
                                     {Vec3(-2, 0.1f, 0), Vec3(2, 0.1f, 0)}});       // in through −x
  std::vector<Collision> contacts = CollideAt(*lines, Frame::Identity(), *box);
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(contacts[0].flags, LINE_CONTACT);
  EXPECT_NEAR(contacts[0].intersectingDepth, 0.375f, 1e-6f);
  EXPECT_TRUE(VecNear(contacts[0].position, Vec3(0.2f, 0.5f, 0.1f), 1e-6f));
  EXPECT_TRUE(VecNear(contacts[0].normal, Vec3(0, -1, 0), 1e-6f));  // into the box
  EXPECT_EQ(contacts[0].attributeA, 0u);
  EXPECT_EQ(contacts[0].attributeB, 1u);
  EXPECT_EQ(contacts[1].attributeA, 2u);
  EXPECT_TRUE(VecNear(contacts[1].normal, Vec3(1, 0, 0), 1e-6f));
  // the callback stops the routine
  EXPECT_EQ(Collide(*lines, Frame::Identity(), Frame::Identity(), *box, 1).size(), 1u);
  // the box first: in the box's space the normal points out of it, towards the lines
  const Frame turned = Pose(Vec3(0, 0, 1), 0.3f, Vec3(0.05f, 0, 0));
  contacts = CollideAt(*box, Inverse(turned), *lines);
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_TRUE(VecNear(contacts[0].normal, Rotate(Vec3(0, 1, 0), Inverse(turned)), 1e-5f));
  EXPECT_EQ(contacts[0].attributeA, 0u);
  EXPECT_EQ(contacts[0].attributeB, 0u);
  EXPECT_EQ(contacts[1].attributeB, 2u);
}

TEST(ConvexCollisionsTest, HullsFromRandomCloudsCollideCleanly) {
  std::mt19937 generator(2024);
  std::uniform_real_distribution<float> offset(-1.5f, 1.5f);
  const Combo box = BoxCombo(Vec3(0.6f, 0.4f, 0.8f));
  const Combo ball = SphereCombo(Vec3(0.1f, 0, 0), 0.7f);
  int contactsSeen = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const int count = 8 + trial % 40;
    const PointClouds::Cloud cloud = trial % 2 == 0 ? PointClouds::RandomInCube(generator, count, 0.8f)
                                                    : PointClouds::OnSphere(generator, count, 0.9f);
    const Combo hull = HullCombo(cloud);
    for (int pose = 0; pose < 10; ++pose) {
      const Frame start{RandomRotation(generator), Vec3(offset(generator), offset(generator), offset(generator))};
      Frame end = start;
      end.position += Vec3(offset(generator), offset(generator), offset(generator)) * 0.3f;
      for (const CollisionObjectCombo* other : {box.get(), ball.get()}) {
        for (const std::vector<Collision>& contacts : {Collide(*hull, start, end, *other), Collide(*other, start, end, *hull)}) {
          for (const Collision& c : contacts) {
            ++contactsSeen;
            EXPECT_TRUE(IsFinite(c.position)) << "trial " << trial;
            EXPECT_NEAR(Length(c.normal), 1.0f, 1e-4f) << "trial " << trial;
            EXPECT_TRUE(c.intersectingDepth >= 0.0f && std::isfinite(c.intersectingDepth)) << "trial " << trial;
            EXPECT_TRUE(c.time >= 0.0f && c.time <= 1.0f) << "trial " << trial;
          }
        }
      }
    }
  }
  EXPECT_GT(contactsSeen, 500);

  // a convex shape left empty (as one whose hull had too many vertices is) touches nothing
  Counted<CollisionObjectConvex> emptyShape(CollisionObjectConvex::CreateNew());
  emptyShape->InitialiseFromHull(HullResult());
  ASSERT_EQ(emptyShape->hull->GetVertexCount(), 0);
  Combo empty(CollisionObjectCombo::CreateNew());
  empty->Initialise();
  empty->AddCollisionObject(emptyShape.get());
  const Combo lines = LineListCombo({{Vec3(0, 2, 0), Vec3(0, -2, 0)}});
  for (const CollisionObjectCombo* other : {box.get(), ball.get(), empty.get(), lines.get()}) {
    EXPECT_TRUE(Collide(*empty, Frame::Identity(), Translation(Vec3(0.5f, 0, 0)), *other).empty());
    EXPECT_TRUE(Collide(*other, Frame::Identity(), Translation(Vec3(0.5f, 0, 0)), *empty).empty());
  }
}

}  // namespace
}  // namespace ZO
