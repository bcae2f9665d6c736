// The sphere's pair routines through CollideObjects: start-pose features, swept touches
// against closed-form times, and the line-list contacts.
#include "narrowphase/SphereCollisions.h"

#include "support/MathPrinters.h"
#include "support/NarrowPhaseSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZO {
namespace {

using namespace NarrowPhase;

constexpr float kTolerance = 1e-5f;

// A pair that does not move relative to each other: only the start pose counts.
std::vector<Collision> At(const CollisionObjectCombo& a, const Vec3& position, const CollisionObjectCombo& b) {
  return CollideAt(a, Translation(position), b);
}
std::vector<Collision> Moving(const CollisionObjectCombo& a, const Vec3& from, const Vec3& to,
                              const CollisionObjectCombo& b) {
  return Collide(a, Translation(from), Translation(to), b);
}

::testing::AssertionResult IsContact(const std::vector<Collision>& contacts, const Vec3& position, const Vec3& normal,
                                     float depth, float time = 0.0f) {
  if (contacts.size() != 1) return ::testing::AssertionFailure() << contacts.size() << " contacts";
  const Collision& c = contacts[0];
  if (!VecNear(c.position, position, 1e-4f)) return ::testing::AssertionFailure() << "position " << c.position;
  if (!VecNear(c.normal, normal, 1e-4f)) return ::testing::AssertionFailure() << "normal " << c.normal;
  if (std::fabs(c.intersectingDepth - depth) > 1e-4f) return ::testing::AssertionFailure() << "depth " << c.intersectingDepth;
  if (std::fabs(c.time - time) > 1e-4f) return ::testing::AssertionFailure() << "time " << c.time;
  if (c.flags != SOLID_CONTACT) return ::testing::AssertionFailure() << "flags " << c.flags;
  return ::testing::AssertionSuccess();
}

TEST(SphereCollisionsTest, SpheresOverlapAtTheMiddleOfTheirOverlap) {
  const Combo unit = SphereCombo(Vec3(), 1.0f);
  // centres 1.5 apart: the midpoint, depth 0.5, normal from B's centre towards A's
  EXPECT_TRUE(IsContact(At(*unit, Vec3(0, 1.5f, 0), *unit), Vec3(0, 0.75f, 0), Vec3(0, 1, 0), 0.5f));
  // a small ball on a large one: the point stays inside both, in the middle of the overlap
  const Combo small = SphereCombo(Vec3(), 0.25f);
  const Combo large = SphereCombo(Vec3(1, 0, 0), 2.0f);
  EXPECT_TRUE(IsContact(At(*small, Vec3(3, 0, 0), *large), Vec3(2.875f, 0, 0), Vec3(1, 0, 0), 0.25f));
  // coincident centres have no direction: nothing
  EXPECT_TRUE(At(*unit, Vec3(0, 0.001f, 0), *unit).empty());
  EXPECT_TRUE(At(*unit, Vec3(2.01f, 0, 0), *unit).empty());
}

TEST(SphereCollisionsTest, ClosingSpheresTouchWhenTheirSurfacesMeet) {
  const Combo unit = SphereCombo(Vec3(), 1.0f);
  // 2.5 apart closing to 1.5 apart: the surfaces meet half way, at B's surface
  EXPECT_TRUE(IsContact(Moving(*unit, Vec3(2.5f, 0, 0), Vec3(1.5f, 0, 0), *unit), Vec3(1, 0, 0), Vec3(1, 0, 0), 0.0f,
                        0.5f));
  // unequal radii along a slanted path: t where |c(t) − b| = rA + rB
  const Combo small = SphereCombo(Vec3(), 0.5f);
  const std::vector<Collision> contacts = Moving(*small, Vec3(-4, 1, 0), Vec3(4, 1, 0), *unit);
  const float expected = (4.0f - std::sqrt(1.5f * 1.5f - 1.0f)) / 8.0f;
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_NEAR(contacts[0].time, expected, kTolerance);
  EXPECT_NEAR(Length(contacts[0].position), 1.0f, kTolerance);  // on the unit sphere
  // not moving: nothing
  ReferenceRadius large(1000.0f);
  EXPECT_TRUE(Moving(*unit, Vec3(2.5f, 0, 0), Vec3(1.5f, 0, 0), *unit).empty());
}

TEST(SphereCollisionsTest, SphereAgainstCapsuleAtItsSideAndCaps) {
  const Combo ball = SphereCombo(Vec3(), 0.5f);
  const Combo capsule = CapsuleCombo(Vec3(-1, 0, 0), Vec3(1, 0, 0), 0.5f);
  EXPECT_TRUE(IsContact(At(*ball, Vec3(0.2f, 0.8f, 0), *capsule), Vec3(0.2f, 0.4f, 0), Vec3(0, 1, 0), 0.2f));
  EXPECT_TRUE(IsContact(At(*ball, Vec3(-1.6f, 0, 0.6f), *capsule),
                        Vec3(-1, 0, 0) + GetNormalised(Vec3(-0.6f, 0, 0.6f)) * (0.5f - (1.0f - std::sqrt(0.72f)) / 2),
                        GetNormalised(Vec3(-0.6f, 0, 0.6f)), 1.0f - std::sqrt(0.72f)));
  EXPECT_TRUE(At(*ball, Vec3(0.3f, 0.005f, 0), *capsule).empty());  // centre on the axis
  // falling onto the side: the ball's lowest point reaches the top of the capsule
  EXPECT_TRUE(IsContact(Moving(*ball, Vec3(0.5f, 3, 0), Vec3(0.5f, -1, 0), *capsule), Vec3(0.5f, 0.5f, 0),
                        Vec3(0, 1, 0), 0.0f, 2.0f / 4.0f));
  // running into cap B along the axis: the touch point on the cap
  EXPECT_TRUE(IsContact(Moving(*ball, Vec3(4, 0, 0), Vec3(0, 0, 0), *capsule), Vec3(1.5f, 0, 0), Vec3(1, 0, 0), 0.0f,
                        2.0f / 4.0f));
}

TEST(SphereCollisionsTest, SphereAgainstCylinderEndsRimsAndSide) {
  // axis along y from 0 to 2, radius 1; a ball of radius 0.5
  const Combo ball = SphereCombo(Vec3(), 0.5f);
  const Combo cylinder = CylinderCombo(Vec3(0, 0, 0), Vec3(0, 2, 0), 1.0f);
  struct Case {
    Vec3 centre;
    Vec3 position, normal;
    float depth;
    const char* what;
  };
  const float rim = 0.5f - std::sqrt(0.2f * 0.2f + 0.2f * 0.2f);
  for (auto [centre, position, normal, depth, what] : {
           Case{{0.5f, 2.4f, 0}, {0.5f, 2, 0}, {0, 1, 0}, 0.1f, "on the top face"},
           Case{{0.2f, -0.3f, 0.1f}, {0.2f, 0, 0.1f}, {0, -1, 0}, 0.2f, "under the bottom face"},
           Case{{1.2f, 2.2f, 0}, {1, 2, 0}, GetNormalised(Vec3(0.2f, 0.2f, 0)), rim, "past the top rim"},
           Case{{0, 1, 1.3f}, {0, 1, 1}, {0, 0, 1}, 0.2f, "beside the side"},
           Case{{0, 1, 0.4f}, {0, 1, 1}, {0, 0, 1}, 1.1f, "inside, near the middle, off the axis"},
       }) {
    EXPECT_TRUE(IsContact(At(*ball, centre, *cylinder), position, normal, depth)) << what;
  }
  EXPECT_TRUE(At(*ball, Vec3(0, 1, 0), *cylinder).empty());         // on the axis: no side to push to
  EXPECT_TRUE(At(*ball, Vec3(0.2f, 2.6f, 0), *cylinder).empty());   // wholly beyond the end plane
  EXPECT_TRUE(At(*ball, Vec3(1.4f, 2.4f, 0), *cylinder).empty());   // beyond the rim
}

TEST(SphereCollisionsTest, SweptSphereMeetsTheCylinderFeatureItReachesFirst) {
  const Combo ball = SphereCombo(Vec3(), 0.5f);
  const Combo cylinder = CylinderCombo(Vec3(0, 0, 0), Vec3(0, 2, 0), 1.0f);
  // straight down onto the top face: the lowest point reaches y = 2 at t = 0.25
  EXPECT_TRUE(IsContact(Moving(*ball, Vec3(0.3f, 3.5f, 0), Vec3(0.3f, -0.5f, 0), *cylinder), Vec3(0.3f, 2, 0),
                        Vec3(0, 1, 0), 0.0f, 0.25f));
  // sideways into the side
  EXPECT_TRUE(IsContact(Moving(*ball, Vec3(-3.5f, 1, 0), Vec3(0.5f, 1, 0), *cylinder), Vec3(-1, 1, 0),
                        Vec3(-1, 0, 0), 0.0f, 0.5f));
  // straight down just outside the rim: touches the rim where 0.2² + h² = 0.5²
  const std::vector<Collision> contacts = Moving(*ball, Vec3(1.2f, 4, 0), Vec3(1.2f, 0, 0), *cylinder);
  ASSERT_EQ(contacts.size(), 1u);
  const float height = std::sqrt(0.25f - 0.04f);
  EXPECT_NEAR(contacts[0].time, (4 - 2 - height) / 4.0f, 1e-4f);
  EXPECT_TRUE(VecNear(contacts[0].position, Vec3(1, 2, 0), 1e-4f));
  EXPECT_TRUE(VecNear(contacts[0].normal, GetNormalised(Vec3(0.2f, height, 0)), 1e-4f));
}

// a box of half extent 1 about the origin; a ball of radius 0.5
class SphereConvexTest : public ::testing::Test {
 protected:
  Combo ball = SphereCombo(Vec3(), 0.5f);
  Combo box = BoxCombo(Vec3(1, 1, 1));
};

TEST_F(SphereConvexTest, FaceEdgeAndCornerEachGiveOneContact) {
  EXPECT_TRUE(IsContact(At(*ball, Vec3(0.2f, 1.3f, -0.4f), *box), Vec3(0.2f, 1, -0.4f), Vec3(0, 1, 0), 0.2f));
  // over the edge between the top and the +x face: one edge contact, no corner contacts
  const Vec3 overEdge(1.2f, 1.2f, 0.5f);
  EXPECT_TRUE(IsContact(At(*ball, overEdge, *box), Vec3(1, 1, 0.5f), GetNormalised(Vec3(0.2f, 0.2f, 0)),
                        0.5f - std::sqrt(0.08f)));
  // off the corner along the diagonal
  const Vec3 offCorner(1.2f, 1.2f, 1.2f);
  EXPECT_TRUE(IsContact(At(*ball, offCorner, *box), Vec3(1, 1, 1), GetNormalised(Vec3(1, 1, 1)),
                        0.5f - std::sqrt(0.12f)));
  // deep inside: the centre is more than the radius below every face
  EXPECT_TRUE(At(*ball, Vec3(0.1f, 0.2f, 0), *box).empty());
  EXPECT_TRUE(At(*ball, Vec3(1.4f, 1.4f, 0), *box).empty());
}

TEST_F(SphereConvexTest, FallingBallTouchesTheTopFaceOnTime) {
  // the lowest point falls from 2 above the face to 2 below it
  const std::vector<Collision> contacts = Moving(*ball, Vec3(0.3f, 3.5f, 0.2f), Vec3(0.3f, -0.5f, 0.2f), *box);
  // the swept contact sits on the ball's start pose, facing the touch
  EXPECT_TRUE(IsContact(contacts, Vec3(0.3f, 3, 0.2f), Vec3(0, 1, 0), 0.0f, 0.5f));
  // sliding down past the +x face without touching it: nothing
  EXPECT_TRUE(Moving(*ball, Vec3(1.6f, 3, 0), Vec3(1.6f, -3, 0), *box).empty());
}

TEST_F(SphereConvexTest, SweptBallAcrossAnEdgeTouchesTheEdgeNotTheFace) {
  // diagonally onto the top +x edge from outside both faces
  const std::vector<Collision> contacts = Moving(*ball, Vec3(2, 2, 0), Vec3(0.6f, 0.6f, 0), *box);
  ASSERT_EQ(contacts.size(), 1u);
  // the centre reaches distance 0.5 from the edge line (1, 1, z) along the diagonal
  const float travelled = std::sqrt(2.0f) - 0.5f;  // from √2 off the edge to 0.5 off it
  EXPECT_NEAR(contacts[0].time, travelled / (1.4f * std::sqrt(2.0f)), 1e-4f);
  EXPECT_TRUE(VecNear(contacts[0].normal, GetNormalised(Vec3(1, 1, 0)), 1e-4f));
}

TEST_F(SphereConvexTest, ASmallFastBallIsCaughtByAThinBox) {
  // a 5 cm ball crossing a 2 cm plate in one step
  const Combo pebble = SphereCombo(Vec3(), 0.05f);
  const Combo plate = BoxCombo(Vec3(1, 0.01f, 1));
  const std::vector<Collision> contacts = Moving(*pebble, Vec3(0.1f, 1, 0), Vec3(0.1f, -1, 0), *plate);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_NEAR(contacts[0].time, (1.0f - 0.06f) / 2.0f, 1e-5f);
  EXPECT_TRUE(VecNear(contacts[0].normal, Vec3(0, 1, 0), 1e-5f));
}

TEST(SphereCollisionsTest, LineSegmentsThroughABallGiveOneLineContactEach) {
  const Combo ball = SphereCombo(Vec3(), 1.0f);
  const Combo lines = LineListCombo({{Vec3(-3, 0, 0), Vec3(3, 0, 0)},      // through the middle
                                     {Vec3(-3, 5, 0), Vec3(3, 5, 0)},      // misses
                                     {Vec3(0, 4, 0.6f), Vec3(0, -4, 0.6f)},  // through, off centre
                                     {Vec3(0, 0, 0), Vec3(0, 0, 3)}});      // starts inside: no entry
  std::vector<Collision> contacts = At(*ball, Vec3(), *lines);
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(contacts[0].flags, LINE_CONTACT);
  // the segment index on the line list's side, where the world reads it; the sphere's side
  // says the line list came second
  EXPECT_EQ(contacts[0].attributeB, 0u);
  EXPECT_EQ(contacts[1].attributeB, 2u);
  EXPECT_EQ(contacts[0].attributeA, 0u);
  EXPECT_NEAR(contacts[0].intersectingDepth, 2.0f / 6.0f, kTolerance);  // fraction along the segment
  EXPECT_TRUE(VecNear(contacts[0].position, Vec3(-1, 0, 0), kTolerance));
  EXPECT_TRUE(VecNear(contacts[0].normal, Vec3(-1, 0, 0), kTolerance));  // the sphere's outward normal
  EXPECT_NEAR(contacts[1].intersectingDepth, (4.0f - 0.8f) / 8.0f, kTolerance);

  // a callback that asks to stop after the first gets no second
  EXPECT_EQ(Collide(*ball, Frame::Identity(), Frame::Identity(), *lines, 1).size(), 1u);
  // the line list first: the normal still points from the first shape towards the second
  contacts = At(*lines, Vec3(), *ball);
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_TRUE(VecNear(contacts[0].normal, Vec3(1, 0, 0), kTolerance));
  EXPECT_EQ(contacts[0].attributeA, 0u);  // the segment index stays with the line list
  EXPECT_EQ(contacts[1].attributeA, 2u);
  EXPECT_EQ(contacts[0].attributeB, 1u);  // and the line list came first
}

}  // namespace
}  // namespace ZO
