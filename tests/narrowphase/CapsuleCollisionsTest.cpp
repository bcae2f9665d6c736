// The capsule's pair routines through CollideObjects: against capsules, cylinders, boxes and
// line lists, at rest and swept, with closed-form expectations.
#include "narrowphase/CapsuleCollisions.h"

#include "support/MathPrinters.h"
#include "support/NarrowPhaseSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ZO {
namespace {

using namespace NarrowPhase;

constexpr float kTolerance = 1e-4f;
const Vec3 kUp(0, 1, 0);

bool Has(const std::vector<Collision>& contacts, const Vec3& position, const Vec3& normal, float depth) {
  return std::any_of(contacts.begin(), contacts.end(), [&](const Collision& c) {
    return VecNear(c.position, position, kTolerance) && VecNear(c.normal, normal, kTolerance) &&
           std::fabs(c.intersectingDepth - depth) < kTolerance;
  });
}

TEST(CapsuleCollisionsTest, CapsulesMeetBetweenTheClosestPointsOfTheirAxes) {
  const Combo unit = CapsuleCombo(Vec3(-2, 0, 0), Vec3(2, 0, 0), 1.0f);
  const Combo thin = CapsuleCombo(Vec3(-2, 0, 0), Vec3(2, 0, 0), 0.25f);
  struct Case {
    const char* name;
    const CollisionObjectCombo* first;
    Frame pose;
    Vec3 position, normal;
    float depth;
  };
  for (const Case& c : {
           // crossing at right angles 1.5 apart: midway, depth 0.5
           Case{"crossing", unit.get(), Pose(kUp, 1.5707964f, Vec3(0.3f, 1.5f, 0.2f)), Vec3(0.3f, 0.75f, 0), kUp, 0.5f},
           // parallel side by side, overlapping along x over [−1, 2]: the middle of the overlap
           Case{"side by side", unit.get(), Translation(Vec3(1, 0, 1.8f)), Vec3(0.5f, 0, 0.9f), Vec3(0, 0, 1), 0.2f},
           // a thin capsule on a thick one: in the middle of their overlap, inside both
           Case{"thin on thick", thin.get(), Pose(kUp, 1.0f, Vec3(0, 1.15f, 0)), Vec3(0, 0.95f, 0), kUp, 0.1f},
       }) {
    const std::vector<Collision> contacts = CollideAt(*c.first, c.pose, *unit);
    ASSERT_EQ(contacts.size(), 1u) << c.name;
    EXPECT_TRUE(VecNear(contacts[0].position, c.position, kTolerance)) << c.name << " at " << contacts[0].position;
    EXPECT_TRUE(VecNear(contacts[0].normal, c.normal, kTolerance)) << c.name;
    EXPECT_NEAR(contacts[0].intersectingDepth, c.depth, kTolerance) << c.name;
  }
  // apart, still: nothing; falling onto it: the touch when the surfaces meet
  EXPECT_TRUE(CollideAt(*unit, Pose(kUp, 1.0f, Vec3(0, 2.1f, 0)), *unit).empty());
  const std::vector<Collision> falling =
      Collide(*unit, Pose(kUp, 1.0f, Vec3(0, 4, 0)), Pose(kUp, 1.0f, Vec3(0, 0, 0)), *unit);
  ASSERT_EQ(falling.size(), 1u);
  EXPECT_NEAR(falling[0].time, 0.5f, kTolerance);
  EXPECT_TRUE(VecNear(falling[0].normal, kUp, kTolerance));
  EXPECT_TRUE(VecNear(falling[0].position, Vec3(0, 3, 0), kTolerance));  // the capsule's underside at the start
  EXPECT_EQ(falling[0].intersectingDepth, 0.0f);
}

TEST(CapsuleCollisionsTest, ACapsuleOnABoxTouchesWithItsEndsOrItsSegment) {
  const Combo box = BoxCombo(Vec3(2, 0.5f, 2));
  const Combo capsule = CapsuleCombo(Vec3(-0.8f, 0, 0), Vec3(0.8f, 0, 0), 0.3f);
  // lying flat on the top face, sunk 0.05: one face contact under each end, none from the axis
  std::vector<Collision> contacts = CollideAt(*capsule, Translation(Vec3(0.2f, 0.75f, -0.4f)), *box);
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_TRUE(Has(contacts, Vec3(-0.6f, 0.5f, -0.4f), kUp, 0.05f));
  EXPECT_TRUE(Has(contacts, Vec3(1.0f, 0.5f, -0.4f), kUp, 0.05f));
  // Falling onto the box's top edge at x = 2 across its axis, tilted so that its end over the
  // box stays clear: one contact at the edge point, along the way from the edge to the axis.
  const float tilt = -0.6f;
  const Vec3 down(std::cos(tilt), std::sin(tilt), 0);        // along the axis, falling to +x
  const Vec3 upwards(-std::sin(tilt), std::cos(tilt), 0);    // across it, up
  const Vec3 edgePoint(2, 0.5f, 0.1f);
  contacts = CollideAt(*capsule, Pose(Vec3(0, 0, 1), tilt, edgePoint + upwards * 0.2f + down * 0.5f), *box);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_TRUE(Has(contacts, edgePoint, upwards, 0.1f)) << contacts[0].position << " " << contacts[0].normal;
  // standing upright over a corner of the box: the corner against the lower end ball
  const Frame upright = Pose(Vec3(0, 0, 1), 1.5707964f, Vec3());
  EXPECT_TRUE(CollideAt(*capsule, {upright.rotation, Vec3(2.2f, 1.5f, 2.2f)}, *box).empty());  // 0.35 off
  contacts = CollideAt(*capsule, {upright.rotation, Vec3(2.15f, 1.32f, 2.15f)}, *box);
  ASSERT_EQ(contacts.size(), 1u);
  const Vec3 fromCorner = Vec3(0.15f, 0.02f, 0.15f);
  EXPECT_TRUE(Has(contacts, Vec3(2, 0.5f, 2), GetNormalised(fromCorner), 0.3f - Length(fromCorner)));
}

TEST(CapsuleCollisionsTest, AnEndFallingOntoACornerOfABoxTouchesItOnTheWay) {
  // upright, its lower end ball coming down past the box's corner (2, 0.5, 2), 0.1 outside it
  // along x and z: the ball meets the corner when its centre is 0.2646 above it
  const Combo box = BoxCombo(Vec3(2, 0.5f, 2));
  const Combo capsule = CapsuleCombo(Vec3(0, 0, 0), Vec3(0, 1.6f, 0), 0.3f);
  const std::vector<Collision> contacts =
      Collide(*capsule, Translation(Vec3(2.1f, 2.0f, 2.1f)), Translation(Vec3(2.1f, 0.0f, 2.1f)), *box);
  ASSERT_EQ(contacts.size(), 1u);
  const float above = std::sqrt(0.09f - 0.02f);
  EXPECT_NEAR(contacts[0].time, (2.0f - 0.5f - above) / 2.0f, kTolerance);
  EXPECT_TRUE(VecNear(contacts[0].normal, Vec3(0.1f, above, 0.1f) / 0.3f, kTolerance)) << contacts[0].normal;
  EXPECT_EQ(contacts[0].intersectingDepth, 0.0f);
}

TEST(CapsuleCollisionsTest, ACapsuleWhoseEndsCoincideMeetsACylinderAsItsBall) {
  const Combo cylinder = CylinderCombo(Vec3(0, 0, 0), Vec3(0, 1, 0), 0.5f);
  const Combo point = CapsuleCombo(Vec3(0.1f, 0, 0), Vec3(0.1f, 0, 0), 0.3f);
  const Combo ball = SphereCombo(Vec3(0.1f, 0, 0), 0.3f);
  for (const Vec3& at : {Vec3(0, 1.2f, 0), Vec3(0.6f, 0.5f, 0.1f), Vec3(0.5f, 1.1f, 0)}) {
    const std::vector<Collision> asCapsule = CollideAt(*point, Translation(at), *cylinder);
    const std::vector<Collision> asBall = CollideAt(*ball, Translation(at), *cylinder);
    ASSERT_EQ(asCapsule.size(), 1u) << at;
    ASSERT_EQ(asBall.size(), 1u) << at;
    EXPECT_TRUE(VecNear(asCapsule[0].position, asBall[0].position, kTolerance)) << at;
    EXPECT_TRUE(VecNear(asCapsule[0].normal, asBall[0].normal, kTolerance)) << at;
    EXPECT_NEAR(asCapsule[0].intersectingDepth, asBall[0].intersectingDepth, kTolerance) << at;
  }
}

TEST(CapsuleCollisionsTest, ACapsuleStandingOnACylindersTopIsPushedUpByTheDepthItsEndIsSunk) {
  const Combo cylinder = CylinderCombo(Vec3(0, 0, 0), Vec3(0, 1, 0), 1.0f);
  const Combo capsule = CapsuleCombo(Vec3(0, 0, 0), Vec3(0, 2, 0), 0.3f);
  struct Case {
    const char* name;
    float offAxis;
    size_t contacts;
  };
  for (const Case& c : {Case{"off the axis", 0.2f, 2}, Case{"on the axis", 0.0f, 1}}) {
    // the lower end ball sunk 0.1 into the top face
    const std::vector<Collision> contacts = CollideAt(*capsule, Translation(Vec3(c.offAxis, 1.2f, 0)), *cylinder);
    ASSERT_EQ(contacts.size(), c.contacts) << c.name;
    for (const Collision& contact : contacts) {
      // at the same point of the top face, below the end; the end's depth and the exit's
      // (the depth that surface point lies inside the capsule, the same here)
      EXPECT_TRUE(VecNear(contact.position, Vec3(c.offAxis, 1, 0), kTolerance)) << c.name;
      EXPECT_TRUE(VecNear(contact.normal, kUp, kTolerance)) << c.name;
      EXPECT_NEAR(contact.intersectingDepth, 0.1f, kTolerance) << c.name;
    }
  }
}

TEST(CapsuleCollisionsTest, ACapsuleAcrossACylindersSideTouchesWhereItsAxisEntersAndLeaves) {
  const Combo cylinder = CylinderCombo(Vec3(0, 0, -3), Vec3(0, 0, 3), 0.4f);
  const Combo capsule = CapsuleCombo(Vec3(-2, 0, 0), Vec3(2, 0, 0), 0.3f);
  const float reach = 0.7f;   // the cylinder grown by the capsule's radius
  const float height = 0.65f;  // of the capsule's axis above the cylinder's
  const std::vector<Collision> contacts = CollideAt(*capsule, Translation(Vec3(0, height, 0.5f)), *cylinder);
  ASSERT_EQ(contacts.size(), 2u);
  // where the axis crosses the grown surface, at x = ±√(S² − h²), seen on the cylinder
  const float across = std::sqrt(reach * reach - height * height);
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 outward = Vec3(side * across, height, 0) / reach;
    // The surface point lies inside the capsule by r (1 − h/S): that is its depth. (Without it
    // the two contacts would hold the capsule's velocity but never push it back out.)
    EXPECT_TRUE(Has(contacts, outward * 0.4f + Vec3(0, 0, 0.5f), outward, 0.3f * (reach - height) / reach)) << side;
  }
  // apart: nothing at rest; falling onto the side: swept to the touch
  EXPECT_TRUE(CollideAt(*capsule, Translation(Vec3(0, 0.71f, 0.5f)), *cylinder).empty());
  const std::vector<Collision> falling =
      Collide(*capsule, Translation(Vec3(0, 1.7f, 0.5f)), Translation(Vec3(0, 0.5f, 0.5f)), *cylinder);
  ASSERT_FALSE(falling.empty());
  const auto first = std::min_element(falling.begin(), falling.end(),
                                      [](const Collision& a, const Collision& b) { return a.time < b.time; });
  EXPECT_NEAR(first->time, (1.7f - reach) / 1.2f, kTolerance);
  EXPECT_TRUE(VecNear(first->normal, kUp, kTolerance));
}

TEST(CapsuleCollisionsTest, LineSegmentsEnterTheCapsuleThroughItsCapsAndSide) {
  const Combo capsule = CapsuleCombo(Vec3(-1, 0, 0), Vec3(1, 0, 0), 0.5f);
  const Combo lines = LineListCombo({{Vec3(-3, 0, 0), Vec3(0, 0, 0)},    // along the axis into the cap at A
                                     {Vec3(0.4f, 2, 0), Vec3(0.4f, -2, 0)},  // down through the side
                                     {Vec3(3, 3, 0), Vec3(3, -3, 0)},       // misses
                                     {Vec3(1.3f, 0, 3), Vec3(1.3f, 0, -3)}});  // through the cap at B, from the side
  const std::vector<Collision> contacts = CollideAt(*lines, Frame::Identity(), *capsule);
  ASSERT_EQ(contacts.size(), 3u);
  struct Expected {
    uint32_t segment;
    Vec3 position, normal;  // the capsule's inward normal: from the line list towards it
    float fraction;
  };
  const float capEntry = std::sqrt(0.25f - 0.09f);
  for (const Expected& e : {Expected{0, Vec3(-1.5f, 0, 0), Vec3(1, 0, 0), 1.5f / 3.0f},
                            Expected{1, Vec3(0.4f, 0.5f, 0), Vec3(0, -1, 0), 1.5f / 4.0f},
                            Expected{3, Vec3(1.3f, 0, capEntry), -GetNormalised(Vec3(0.3f, 0, capEntry)),
                                     (3.0f - capEntry) / 6.0f}}) {
    const auto c = std::find_if(contacts.begin(), contacts.end(), [&](const Collision& x) { return x.attributeA == e.segment; });
    ASSERT_NE(c, contacts.end()) << e.segment;
    EXPECT_EQ(c->flags, LINE_CONTACT);
    EXPECT_TRUE(VecNear(c->position, e.position, kTolerance)) << e.segment << " at " << c->position;
    EXPECT_TRUE(VecNear(c->normal, e.normal, kTolerance)) << e.segment << ": " << c->normal;
    EXPECT_NEAR(c->intersectingDepth, e.fraction, kTolerance) << e.segment;
    EXPECT_EQ(c->attributeB, 1u);  // the line list came first
  }
  // a callback that asks to stop gets no more
  EXPECT_EQ(Collide(*lines, Frame::Identity(), Frame::Identity(), *capsule, 1).size(), 1u);
}

}  // namespace
}  // namespace ZO
