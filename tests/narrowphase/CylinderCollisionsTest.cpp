// The cylinder's pair routines through CollideObjects (and its cap operations directly):
// standing, lying and tilted on boxes, caps on caps, rims on sides, sides across sides, swept
// rims, and line lists.
#include "narrowphase/CylinderCollisions.h"

#include "support/MathPrinters.h"
#include "support/MeshBuilders.h"
#include "support/NarrowPhaseSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace ZO {
namespace {

using namespace NarrowPhase;

constexpr float kTolerance = 1e-4f;
const Vec3 kUp(0, 1, 0);

int CountAt(const std::vector<Collision>& contacts, const Vec3& normal, float depth) {
  return static_cast<int>(std::count_if(contacts.begin(), contacts.end(), [&](const Collision& c) {
    return VecNear(c.normal, normal, kTolerance) && std::fabs(c.intersectingDepth - depth) < kTolerance;
  }));
}

TEST(CylinderCollisionsTest, ACylinderOnABoxStandsLiesOrTiltsOnTheFace) {
  const Combo box = BoxCombo(Vec3(3, 0.5f, 3));
  const Combo cylinder = CylinderCombo(Vec3(0, -0.6f, 0), Vec3(0, 0.6f, 0), 0.4f);
  // upright, sunk 0.03: the corners of the triangle inscribed in its lower rim
  std::vector<Collision> contacts = CollideAt(*cylinder, Translation(Vec3(0.5f, 1.07f, -0.2f)), *box);
  ASSERT_EQ(contacts.size(), 3u);
  EXPECT_EQ(CountAt(contacts, kUp, 0.03f), 3);
  for (const Collision& c : contacts) EXPECT_NEAR(Length(c.position - Vec3(0.5f, 0.5f, -0.2f)), 0.4f, kTolerance);
  // on its side, sunk 0.03: each cap's lowest rim point
  contacts = CollideAt(*cylinder, Pose(Vec3(0, 0, 1), 1.5707964f, Vec3(0.5f, 0.87f, -0.2f)), *box);
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(CountAt(contacts, kUp, 0.03f), 2);
  for (const Collision& c : contacts) EXPECT_NEAR(std::fabs(c.position.x - 0.5f), 0.6f, kTolerance) << c.position;
  // tilted by 0.3 about z, its lowest rim point sunk 0.02: one contact there, at that depth
  const Frame tilted = Pose(Vec3(0, 0, 1), 0.3f, Vec3());
  const float lowest = -Support(*cylinder->GetCollisionObject(0), InverseRotate(-kUp, tilted));
  contacts = CollideAt(*cylinder, {tilted.rotation, Vec3(0, 0.5f - lowest - 0.02f, 0)}, *box);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(CountAt(contacts, kUp, 0.02f), 1);
  EXPECT_NEAR(contacts[0].position.y, 0.48f, kTolerance);
}

TEST(CylinderCollisionsTest, ACapHangingOverABoxEdgeTouchesOnlyOverTheFace) {
  // Tilted towards the box's edge at x = 1 with its cap's lowest rim point beyond it: the
  // contact is the cap's deepest point over the face, no deeper than the cap reaches there.
  const Combo box = BoxCombo(Vec3(1, 0.5f, 1));
  const Combo cylinder = CylinderCombo(Vec3(0, -0.5f, 0), Vec3(0, 0.5f, 0), 0.4f);
  const Frame tilt = Pose(Vec3(0, 0, 1), -0.4f, Vec3());  // leaning towards +x
  const Vec3 rim = TransformPoint(Vec3(0.4f, -0.5f, 0), tilt);  // the lowest rim point, towards +x
  // the lowest rim point 0.05 beyond the edge and 0.05 below the top
  const Frame pose{tilt.rotation, Vec3(1.05f, 0.45f, 0) - rim};
  const std::vector<Collision> contacts = CollideAt(*cylinder, pose, *box);
  // the cap over the face, and the box's edge where it presses into the cap (leaving through it)
  ASSERT_EQ(contacts.size(), 2u);
  const auto cap = std::find_if(contacts.begin(), contacts.end(), [](const Collision& x) { return VecNear(x.normal, kUp, kTolerance); });
  ASSERT_NE(cap, contacts.end());
  const Collision& c = *cap;
  EXPECT_NEAR(c.position.x, 1.0f, kTolerance);  // at the edge, where the cap leaves the face
  // on the cap, and as deep below the face as it is there
  EXPECT_NEAR(SignedDistance(*cylinder->GetCollisionObject(0), InverseTransformPoint(c.position, pose)), 0.0f, kTolerance);
  EXPECT_NEAR(c.intersectingDepth, 0.5f - c.position.y, kTolerance);
  const Collision& edge = contacts[cap == contacts.begin() ? 1 : 0];
  EXPECT_TRUE(VecNear(edge.normal, Rotate(kUp, tilt), kTolerance));  // along the axis, out of the cap
  EXPECT_TRUE(VecNear(edge.position, Vec3(1, 0.5f, 0), kTolerance));
  EXPECT_LT(c.intersectingDepth, 0.05f);
}

TEST(CylinderCollisionsTest, CapsRestingOnCapsTouchAtTheRimsOverTheOtherCap) {
  const Combo post = CylinderCombo(Vec3(0, 0, 0), Vec3(0, 1, 0), 0.5f);
  const float sink = 0.01f;
  struct Case {
    const char* name;
    Vec3 offset;
    int contacts;
  };
  for (const Case& c : {Case{"coaxial", Vec3(), 4}, Case{"shifted", Vec3(0.3f, 0, 0.1f), 4}}) {
    // the upper post's lower cap sunk into the lower post's upper cap
    const std::vector<Collision> contacts = CollideAt(*post, Translation(c.offset + Vec3(0, 1 - sink, 0)), *post);
    ASSERT_EQ(static_cast<int>(contacts.size()), c.contacts) << c.name;
    EXPECT_EQ(CountAt(contacts, kUp, sink), c.contacts) << c.name;
    for (const Collision& contact : contacts) {
      EXPECT_NEAR(contact.position.y, 1 - sink, kTolerance) << c.name;  // in the upper cap's plane
      // inside both rims
      EXPECT_LE(Length(Vec3(contact.position.x, 0, contact.position.z)), 0.5f + kTolerance) << c.name;
      EXPECT_LE(Length(Vec3(contact.position.x, 0, contact.position.z) - c.offset), 0.5f + kTolerance) << c.name;
    }
  }
  // shifted, two of the contacts are where the rims cross, two the ends of the lens between
  const std::vector<Collision> lens = CollideAt(*post, Translation(Vec3(0.3f, 1 - sink, 0)), *post);
  const int onBothRims = static_cast<int>(std::count_if(lens.begin(), lens.end(), [](const Collision& c) {
    return std::fabs(Length(Vec3(c.position.x, 0, c.position.z)) - 0.5f) < kTolerance &&
           std::fabs(Length(Vec3(c.position.x - 0.3f, 0, c.position.z)) - 0.5f) < kTolerance;
  }));
  EXPECT_EQ(onBothRims, 2);
  // Shifted so far that neither cap centre is over the other cap: the rims reach into the
  // other post through its end face, and are pushed back out through it, not sideways.
  const std::vector<Collision> offset = CollideAt(*post, Translation(Vec3(0.6f, 1 - sink, 0.2f)), *post);
  ASSERT_FALSE(offset.empty());
  EXPECT_EQ(CountAt(offset, kUp, sink), static_cast<int>(offset.size()));
  // sunk deeper than a quarter of the length, caps are not resting on caps: no cap contacts
  const std::vector<Collision> deep = CollideAt(*post, Translation(Vec3(0, 0.7f, 0)), *post);
  EXPECT_EQ(CountAt(deep, kUp, 0.3f), 0);
}

TEST(CylinderCollisionsTest, TiltedCapsMeetAlongTheChordTheirDisksShare) {
  // two caps whose planes cross at right angles along the z axis, each disk reaching past it
  const CapDisk first{Vec3(0.3f, 0, 0), Vec3(0, 1, 0), 0.5f};    // in the plane y = 0, inward up
  const CapDisk second{Vec3(0, 0.3f, 0), Vec3(1, 0, 0), 0.5f};   // in the plane x = 0, inward +x
  PairTouch touch;
  ASSERT_TRUE(CapCapEdgeContact(first, second, touch));
  EXPECT_GT(touch.depth, 0.0f);
  // caps whose inward normals agree by more than 0.1 never meet this way
  const CapDisk alike{Vec3(0, 0.3f, 0), GetNormalised(Vec3(1, 0.2f, 0)), 0.5f};
  EXPECT_FALSE(CapCapEdgeContact(first, alike, touch));
  // nor do caps whose disks stay apart along their planes' line
  const CapDisk far{Vec3(0, 0.3f, 2), Vec3(1, 0, 0), 0.5f};
  EXPECT_FALSE(CapCapEdgeContact(first, far, touch));
}

TEST(CylinderCollisionsTest, SidesTouchSideToSideOrRimToSide) {
  const Combo log = CylinderCombo(Vec3(-2, 0, 0), Vec3(2, 0, 0), 0.5f);
  // crossing at right angles near their middles, axes 0.9 apart: one contact, 0.1 deep
  std::vector<Collision> contacts = CollideAt(*log, Pose(kUp, 1.5707964f, Vec3(0.2f, 0.9f, 0.1f)), *log);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_TRUE(VecNear(contacts[0].normal, kUp, kTolerance));
  EXPECT_NEAR(contacts[0].intersectingDepth, 0.1f, kTolerance);
  EXPECT_TRUE(VecNear(contacts[0].position, Vec3(0.2f, 0.4f, 0), kTolerance));  // on the upper log, over the lower axis
  // parallel, side by side, 0.9 apart: the rims reaching into the other's side
  contacts = CollideAt(*log, Translation(Vec3(0, 0.9f, 0)), *log);
  ASSERT_FALSE(contacts.empty());
  for (const Collision& c : contacts) {
    EXPECT_TRUE(VecNear(c.normal, kUp, kTolerance)) << c.normal;
    EXPECT_NEAR(c.intersectingDepth, 0.1f, kTolerance);
    EXPECT_NEAR(std::fabs(c.position.x), 2.0f, kTolerance);  // at the rims
  }
}

TEST(CylinderCollisionsTest, CylindersClosingInOneStepTouchAtTheRightTime) {
  const Combo post = CylinderCombo(Vec3(0, -0.5f, 0), Vec3(0, 0.5f, 0), 0.5f);
  const Combo log = CylinderCombo(Vec3(-1, 0, 0), Vec3(1, 0, 0), 0.3f);
  struct Case {
    const char* name;
    const CollisionObjectCombo* moving;
    Frame from, to;
    float time;
  };
  for (const Case& c : {
           // a log falling flat onto the post's top from 2 above to 0 (touch at 0.8 above)
           Case{"log onto the top", log.get(), Translation(Vec3(0.1f, 2.0f, 0)), Translation(Vec3(0.1f, 0.0f, 0)),
                (2.0f - 0.8f) / 2.0f},
           // a log rolling sideways into the post's side (touch at 0.8 apart)
           Case{"log into the side", log.get(), Pose(kUp, 1.5707964f, Vec3(2.0f, 0.1f, 0)),
                Pose(kUp, 1.5707964f, Vec3(0.0f, 0.1f, 0)), (2.0f - 0.8f) / 2.0f},
       }) {
    const std::vector<Collision> contacts = Collide(*c.moving, c.from, c.to, *post);
    ASSERT_FALSE(contacts.empty()) << c.name;
    const auto first = std::min_element(contacts.begin(), contacts.end(),
                                        [](const Collision& a, const Collision& b) { return a.time < b.time; });
    EXPECT_NEAR(first->time, c.time, 1e-3f) << c.name;
    EXPECT_EQ(first->intersectingDepth, 0.0f) << c.name;
    const Vec3 motion = c.to.position - c.from.position;
    EXPECT_TRUE(VecNear(first->normal, -GetNormalised(motion), 1e-3f)) << c.name << ": " << first->normal;
  }
}

TEST(CylinderCollisionsTest, ACapComingDownOnAFloorWithinAStepLandsOnItsRimAllRound) {
  // Falling from above a box, or a flat mesh, to below its top within one step, upright or
  // tilted: the swept contacts on the lower cap's rim, where the solver pushes, surround the
  // cap's centre, so that the push stops the cap instead of turning the cylinder about one
  // point of its rim. On the mesh the triangles' edges cut the rim anywhere.
  const Combo box = BoxCombo(Vec3(3, 0.5f, 3));
  Counted<CollisionObjectAABBMesh> grid(MeshBuilders::FlatGrid(4, 1.0f));  // its top at 0
  const Combo cylinder = CylinderCombo(Vec3(0, -0.3f, 0), Vec3(0, 0.3f, 0), 0.4f);
  const auto& shape = *static_cast<const CollisionObjectCylinder*>(cylinder->GetCollisionObject(0));
  for (const bool onMesh : {false, true}) {
    const float top = onMesh ? 0.0f : 0.5f;
    for (const float tilt : {0.0f, 0.3f, 0.8f, 1.2f}) {
      const Mat33 turn = FromAxisAngle(GetNormalised(Vec3(0.3f, 0, 1)), tilt);
      const Frame from{turn, Vec3(0.2f, top + 1.5f, -0.1f)};
      const Frame to{turn, Vec3(0.6f, top - 1.0f, 0.3f)};
      const std::vector<Collision> contacts =
          onMesh ? CollideWithMesh(*cylinder, from, to, *grid) : Collide(*cylinder, from, to, *box);
      const std::string what = std::string(onMesh ? "mesh" : "box") + ", tilt " + std::to_string(tilt);
      for (const Collision& c : contacts) {
        EXPECT_TRUE(VecNear(c.normal, kUp, kTolerance)) << what << ": " << c.normal;
        EXPECT_TRUE(c.time > 0.0f && c.time <= 1.0f) << what;
      }
      const std::vector<Vec3> onRim = SweptOnRimOfCapA(contacts, shape, from, kTolerance);
      EXPECT_TRUE(SurroundInPlane(onRim, TransformPoint(shape.pointA, from), kUp))
          << what << ": " << onRim.size() << " swept contacts on the lower rim";
    }
  }
}

TEST(CylinderCollisionsTest, ACylinderWithoutAnAxisTouchesNothing) {
  // its ends given twice: a disk that faces no way, with no side and no caps
  const Combo flat = CylinderCombo(Vec3(0, 0, 0), Vec3(0, 0, 0), 0.5f);
  const Combo box = BoxCombo(Vec3(1, 1, 1));
  const Combo post = CylinderCombo(Vec3(0, -1, 0), Vec3(0, 1, 0), 0.5f);
  const Combo capsule = CapsuleCombo(Vec3(-1, 0, 0), Vec3(1, 0, 0), 0.5f);
  const Combo ball = SphereCombo(Vec3(), 0.5f);
  const Combo rays = LineListCombo({{Vec3(0, 2, 0), Vec3(0, -2, 0)}, {Vec3(2, 0, 0), Vec3(-2, 0, 0)}});
  const Frame overlapping = Translation(Vec3(0.2f, 0.3f, 0.1f));
  const Frame moving = Translation(Vec3(0.2f, 3.0f, 0.1f));
  for (const CollisionObjectCombo* other : {box.get(), post.get(), capsule.get(), ball.get(), rays.get()}) {
    EXPECT_TRUE(CollideAt(*flat, overlapping, *other).empty()) << other->GetCollisionObject(0)->GetType();
    EXPECT_TRUE(CollideAt(*other, Inverse(overlapping), *flat).empty()) << other->GetCollisionObject(0)->GetType();
    EXPECT_TRUE(Collide(*flat, moving, overlapping, *other).empty()) << other->GetCollisionObject(0)->GetType();
  }
}

// A cylinder a nanometre across, half a metre from the origin of what it falls onto, has its two
// cap centres on the same float coordinates there (their spacing is some 6e-8): its axis is lost.
// It still lands on a box's face and on a mesh, as the ball that reaches as far from its middle.
TEST(CylinderCollisionsTest, ACylinderTooSmallForItsPlaceToHaveAnAxisLandsAsABall) {
  constexpr float kSize = 1e-9f;
  const Combo grain = CylinderCombo(Vec3(-kSize, 0, 0), Vec3(kSize, 0, 0), kSize);
  const Combo box = BoxCombo(Vec3(3, 0.5f, 3));
  Counted<CollisionObjectAABBMesh> grid(MeshBuilders::FlatGrid(4, 1.0f));  // its top at 0
  const ReferenceRadius reference(0.0173f);  // that of a point-sized body
  for (bool mesh : {false, true}) {
    SCOPED_TRACE(mesh ? "on a mesh" : "on a box");
    const float top = mesh ? 0.0f : 0.5f;
    const Frame above = Pose(Vec3(0, 1, 1), 0.4f, Vec3(0.5f, top + 0.004f, -0.3f));
    const Frame below = Pose(Vec3(0, 1, 1), 0.4f, Vec3(0.5f, top - 0.004f, -0.3f));
    const std::vector<Collision> contacts =
        mesh ? CollideWithMesh(*grain, above, below, *grid) : Collide(*grain, above, below, *box);
    ASSERT_FALSE(contacts.empty()) << "it passed through";
    for (const Collision& c : contacts) {
      EXPECT_TRUE(VecNear(c.normal, kUp, kTolerance));
      EXPECT_NEAR(c.time, 0.5f, 1e-3f) << "it touches half way down";
    }
  }
}

TEST(CylinderCollisionsTest, LineSegmentsEnterThroughTheCapsOrTheSide) {
  const Combo cylinder = CylinderCombo(Vec3(0, 0, 0), Vec3(0, 2, 0), 0.5f);
  const Combo lines = LineListCombo({{Vec3(0.1f, 4, 0), Vec3(0.1f, 1, 0)},     // down the axis into cap B
                                     {Vec3(2, 1, 0), Vec3(-2, 1, 0)},         // across the side
                                     {Vec3(0.2f, -1, 0.1f), Vec3(0.2f, 3, 0.1f)},  // up into cap A
                                     {Vec3(0, 1, 0), Vec3(0, 5, 0)}});        // from inside: no entry
  const std::vector<Collision> contacts = CollideAt(*lines, Frame::Identity(), *cylinder);
  ASSERT_EQ(contacts.size(), 3u);
  struct Expected {
    uint32_t segment;
    Vec3 position, normal;  // into the cylinder
    float fraction;
  };
  for (const Expected& e : {Expected{0, Vec3(0.1f, 2, 0), -kUp, 2.0f / 3.0f},
                            Expected{1, Vec3(0.5f, 1, 0), Vec3(-1, 0, 0), 1.5f / 4.0f},
                            Expected{2, Vec3(0.2f, 0, 0.1f), kUp, 1.0f / 4.0f}}) {
    const auto c = std::find_if(contacts.begin(), contacts.end(), [&](const Collision& x) { return x.attributeA == e.segment; });
    ASSERT_NE(c, contacts.end()) << e.segment;
    EXPECT_EQ(c->flags, LINE_CONTACT);
    EXPECT_TRUE(VecNear(c->position, e.position, kTolerance)) << e.segment;
    EXPECT_TRUE(VecNear(c->normal, e.normal, kTolerance)) << e.segment;
    EXPECT_NEAR(c->intersectingDepth, e.fraction, kTolerance) << e.segment;
  }
  EXPECT_EQ(Collide(*lines, Frame::Identity(), Frame::Identity(), *cylinder, 1).size(), 1u);
}

}  // namespace
}  // namespace ZO
