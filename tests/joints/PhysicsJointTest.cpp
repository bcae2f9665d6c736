// A joint's record: what a new one holds, what each set-up form stores, and the flags.
#include "joints/JointLists.h"
#include "joints/PhysicsJoint.h"
#include "support/JointTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ZO {
namespace {

// Sets up joints on boxes in known poses and reads back what each set-up form stored, without
// building rows or stepping a world. AddJoint hands out a joint that is still broken, and a set-up
// call then fills its record and clears the flags. Most tests run a table whose entries wrap one
// set-up call in a lambda, so one loop checks many forms. Stored limits and flags are compared
// exactly, while anchors, directions and orientations are mostly carried back through the bodies'
// frames and compared within a tolerance.
TEST(PhysicsJointTest, AJointJustAddedIsBrokenUntilSetUp) {
  BodyHandle a = PlacedBox({Mat33::Identity(), Vec3()});
  PhysicsJoint* joint = AddJoint(*a, nullptr);
  ASSERT_NE(joint, nullptr);
  EXPECT_TRUE(joint->IsBroken());
  EXPECT_EQ(joint->jointFlags, kJointBroken);
  EXPECT_EQ(joint->GetObjectA(), a.get());
  EXPECT_EQ(joint->GetObjectB(), nullptr);
  EXPECT_EQ(*joint->GetJointOrientationA(), Mat33::Identity());
  EXPECT_EQ(joint->GetMaxAngle(), 0.0f);
  EXPECT_EQ(joint->GetUserData(), 0u);
  joint->InitialiseVectorConstraint(Vec3(0, 1, 0), 0.0f);
  EXPECT_FALSE(joint->IsBroken());
}

// The limits as stored: the square socket keeps room on either side of the rest pose; the
// limited socket spreads its two limits over the three axes.
struct StoredLimitsCase {
  const char* name;
  std::function<void(PhysicsJoint&)> setUp;
  JointAngles minimum;
  JointAngles maximum;
};

TEST(PhysicsJointTest, TheSocketsStoreTheirLimitsAsTheirRowsReadThem) {
  const Mat33 identity = Mat33::Identity();
  const Vec3 origin;
  const StoredLimitsCase cases[] = {
      {"square socket, all limits zero",
       [&](PhysicsJoint& j) { j.InitialiseSquareSocket(origin, identity, 0, 0, 0, 0, 0, 0); },
       Angles(-0.01f, -0.01f, -0.01f), Angles(0.01f, 0.01f, 0.01f)},
      {"square socket, limits inside the least range",
       [&](PhysicsJoint& j) { j.ResetAsTypeSquareSocket(origin, origin, identity, -0.005f, 0.003f, 0.02f, -0.02f, -0.5f, 0.4f); },
       Angles(-0.01f, -0.01f, -0.5f), Angles(0.01f, 0.01f, 0.4f)},
      {"square socket, body-space form",
       [&](PhysicsJoint& j) { j.InitialiseSquareSocketEx(origin, origin, identity, identity, identity, -0.3f, 0.2f, -0.1f, 0.0f, 0.0f, 0.6f); },
       Angles(-0.3f, -0.1f, -0.01f), Angles(0.2f, 0.01f, 0.6f)},
      {"limited socket (a 0.5, b 0.2)",
       [&](PhysicsJoint& j) { j.InitialiseLimitedBallAndSocket(origin, identity, 0.5f, 0.2f); },
       Angles(-0.2f, 0.5f, 0.0f), Angles(0.2f, 0.0f, 0.0f)},
      {"limited socket, reset form",
       [&](PhysicsJoint& j) { j.ResetAsTypeLimitedSocket(origin, origin, identity, 3.0f, 1.0f); },
       Angles(-1.0f, 3.0f, 0.0f), Angles(1.0f, 0.0f, 0.0f)},
      {"hinge: the second angle alone",
       [&](PhysicsJoint& j) { j.InitialiseHinge(origin, Vec3(0, 0, 1), -0.7f, 1.1f); },
       Angles(0.0f, -0.7f, 0.0f), Angles(0.0f, 1.1f, 0.0f)},
  };
  for (const StoredLimitsCase& c : cases) {
    SCOPED_TRACE(c.name);
    BodyHandle a = PlacedBox({identity, Vec3()});
    PhysicsJoint* joint = AddJoint(*a, nullptr);
    c.setUp(*joint);
    for (int axis = 0; axis < 3; ++axis) {
      // Compared exactly, since the limits are only chosen, negated or copied, never rounded by
      // arithmetic.
      EXPECT_EQ(joint->GetMinAngles()[axis], c.minimum[axis]) << "axis " << axis;
      EXPECT_EQ(joint->GetMaxAngles()[axis], c.maximum[axis]) << "axis " << axis;
    }
  }
}

// The hinge frame from its axis: row 1 is the axis, and row 0 lies across it and the coordinate
// axis along its smallest component, ties going to x, then y.
struct HingeAxisCase {
  Vec3 axis;
  Mat33 frame;
};

// Row 0 is the cross product of the axis with the chosen coordinate axis, and row 2 is row 0
// crossed with row 1. For the axis (0, 0, 1) the choice is x, so row 0 is z × x = (0, 1, 0) and
// row 2 is y × z = (1, 0, 0).
TEST(PhysicsJointTest, TheHingeFrameTakesTheCoordinateAxisOfTheSmallestComponentTiesToX) {
  // Keeps the diagonal axes at unit length, as h² + h² = 1.
  const float h = std::sqrt(0.5f);
  const HingeAxisCase cases[] = {
      {{0, 0, 1}, Mat33::FromRows({0, 1, 0}, {0, 0, 1}, {1, 0, 0})},   // x and y tie: x
      {{1, 0, 0}, Mat33::FromRows({0, 0, 1}, {1, 0, 0}, {0, 1, 0})},   // y and z tie: y
      {{0, 1, 0}, Mat33::FromRows({0, 0, -1}, {0, 1, 0}, {1, 0, 0})},  // x and z tie: x
      {{h, h, 0}, Mat33::FromRows({h, -h, 0}, {h, h, 0}, {0, 0, 1})},  // z smallest
      {{0, h, h}, Mat33::FromRows({0, h, -h}, {0, h, h}, {1, 0, 0})},  // x smallest
  };
  for (const HingeAxisCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "axis " << c.axis);
    const Mat33 frame = PhysicsJoint::HingeFrameFromAxis(c.axis);
    EXPECT_TRUE(MatNear(frame, c.frame, 1e-6f)) << frame;
    // A frame with one row negated would still have perpendicular unit rows, but its determinant
    // would be -1.
    EXPECT_NEAR(Determinant(frame), 1.0f, 1e-6f) << "a right-handed frame";
  }
}

// The second direction becomes row 2 and is kept, while the first only fixes the plane and is
// straightened into row 1. For (1, 1, 0) and (1, 0, 0), their cross product gives row 0 = (0, 0,
// -1), and row 2 × row 0 gives row 1 = (0, 1, 0). The first direction need not have unit length.
TEST(PhysicsJointTest, TheResetHingeFrameRunsFromBothDirectionsOrIsTheIdentityWhenTheyAreParallel) {
  const Mat33 frame = PhysicsJoint::HingeFrameFromDirections(Vec3(0, 2, 0), Vec3(0, 0, 1));
  EXPECT_TRUE(MatNear(frame, Mat33::Identity(), 1e-6f)) << frame;
  const Mat33 skew = PhysicsJoint::HingeFrameFromDirections(Vec3(1, 1, 0), Vec3(1, 0, 0));
  EXPECT_TRUE(MatNear(skew, Mat33::FromRows({0, 0, -1}, {0, 1, 0}, {1, 0, 0}), 1e-6f)) << skew;
  // Opposite directions count as parallel too, because their cross product is zero and gives no
  // row 0.
  EXPECT_EQ(PhysicsJoint::HingeFrameFromDirections(Vec3(0, 0, 2), Vec3(0, 0, -1)), Mat33::Identity());
  // A direction of zero length ends the same way.
  EXPECT_EQ(PhysicsJoint::HingeFrameFromDirections(Vec3(), Vec3(0, 1, 0)), Mat33::Identity());
}

// The world-space forms take each body's present frame: the anchors they store meet at the given
// point in world space, the orientations they store put both joint frames on the given one, and
// a joint to the fixed world keeps its B side in world space.
struct WorldFormCase {
  const char* name;
  std::function<void(PhysicsJoint&)> setUp;
  // False for a form that takes no point; both anchors must then be zero.
  bool anchors;
  // False for a form that takes a direction instead of a frame; its orientations are then not
  // checked.
  bool orientations;
};

TEST(PhysicsJointTest, TheWorldSpaceFormsPutBothSidesOnTheGivenPointAndFrame) {
  const Vec3 point(0.3f, 1.2f, -0.4f);
  const Mat33 orientation = FromAxisAngle(GetNormalised(Vec3(1, 2, 3)), 0.8f);
  const JointAngles minimum = Angles(-0.1f, -0.2f, -0.3f);
  const JointAngles maximum = Angles(0.1f, 0.2f, 0.3f);
  const WorldFormCase cases[] = {
      {"Euler", [&](PhysicsJoint& j) { j.InitialiseEulerConstraint(point, orientation, minimum, maximum); }, true, true},
      {"limited socket", [&](PhysicsJoint& j) { j.InitialiseLimitedBallAndSocket(point, orientation, 1, 0.5f); }, true, true},
      {"square socket", [&](PhysicsJoint& j) { j.InitialiseSquareSocket(point, orientation, -1, 1, -1, 1, -1, 1); }, true, true},
      {"ball and socket", [&](PhysicsJoint& j) { j.InitialiseBallAndSocket(point, Vec3(0, 1, 0), 0.5f); }, true, false},
      {"rotation", [&](PhysicsJoint& j) { j.InitialiseRotationConstraint(orientation, minimum, maximum); }, false, true},
  };
  for (bool withB : {true, false}) {
    for (const WorldFormCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withB ? " between two bodies" : " to the world"));
      // Both bodies are turned and moved away from the origin, so a form that skipped a body's
      // frame, or used the other body's, would miss the given point.
      BodyHandle a = PlacedBox(TurnedFrame(Vec3(0, 1, 1), 0.6f, Vec3(1, 2, 3)));
      BodyHandle b = PlacedBox(TurnedFrame(Vec3(1, -1, 0), -1.3f, Vec3(-2, 0, 1)));
      PhysicsJoint* joint = AddJoint(*a, withB ? b.get() : nullptr);
      c.setUp(*joint);
      // The identity frame stands for the fixed world, so the same checks below serve a joint with
      // or without B.
      const Frame& frameB = withB ? b->frame : Frame::Identity();
      if (c.anchors) {
        EXPECT_TRUE(VecNear(TransformPoint(joint->posOnA, a->frame), point, 1e-5f));
        EXPECT_TRUE(VecNear(TransformPoint(joint->posOnB, frameB), point, 1e-5f));
      } else {
        EXPECT_EQ(joint->posOnA, Vec3());
        EXPECT_EQ(joint->posOnB, Vec3());
      }
      if (c.orientations) {
        // The joint's frame within the body comes first in the product and the body's rotation
        // second; swapped, the result would differ for these turned bodies.
        EXPECT_TRUE(MatNear(Multiply(joint->orientationA, a->frame.rotation), orientation, 1e-5f));
        EXPECT_TRUE(MatNear(Multiply(joint->orientationB, frameB.rotation), orientation, 1e-5f));
      }
      // B is declared after A and so destroyed first; the joint that names both is removed while
      // both still exist.
      RemoveAllJoints(*a);
    }
  }
}

TEST(PhysicsJointTest, TheDirectionFormsPointTheSocketsDirectionsApartAndTheVectorsAlike) {
  BodyHandle a = PlacedBox(TurnedFrame(Vec3(0, 0, 1), 0.5f, Vec3(1, 0, 0)));
  BodyHandle b = PlacedBox(TurnedFrame(Vec3(1, 0, 0), 1.0f, Vec3(0, 1, 0)));
  const Vec3 direction = GetNormalised(Vec3(1, 2, 2));
  PhysicsJoint* socket = AddJoint(*a, b.get());
  socket->InitialiseBallAndSocket(Vec3(), direction, 0.4f);
  EXPECT_TRUE(VecNear(Rotate(socket->dirOnA, a->frame.rotation), direction, 1e-6f));
  // At rest the socket's two directions point opposite ways, so B's is stored negated. The vector
  // constraint below stores the same direction on both sides.
  EXPECT_TRUE(VecNear(Rotate(socket->dirOnB, b->frame.rotation), -direction, 1e-6f));
  EXPECT_EQ(socket->GetMaxAngle(), 0.4f);
  PhysicsJoint* vector = AddJoint(*a, nullptr);
  vector->InitialiseVectorConstraint(direction, 0.2f);
  EXPECT_TRUE(VecNear(Rotate(vector->dirOnA, a->frame.rotation), direction, 1e-6f));
  // Exact equality holds because no frame is applied on this side.
  EXPECT_EQ(vector->dirOnB, direction) << "kept in world space without B";
  PhysicsJoint* slider = AddJoint(*a, b.get());
  slider->InitialiseSlider(Vec3(1, 1, 1), Vec3(0, 2, 0), Vec3(3, 2, 0));
  // The track belongs to B and its ends are stored in B's space, while the point that slides along
  // it is stored in A's.
  EXPECT_TRUE(VecNear(TransformPoint(*slider->GetSliderPos0(), b->frame), Vec3(0, 2, 0), 1e-5f));
  EXPECT_TRUE(VecNear(TransformPoint(*slider->GetSliderPos1(), b->frame), Vec3(3, 2, 0), 1e-5f));
  EXPECT_TRUE(VecNear(TransformPoint(slider->posOnA, a->frame), Vec3(1, 1, 1), 1e-5f));
}

// A set-up clears the whole flag word, not just the broken bit. Solid, breakable and collision
// marks made before it are lost, so they have to be set after it.
TEST(PhysicsJointTest, EverySetUpRevivesTheJointAndForgetsItsAngles) {
  BodyHandle a = PlacedBox({Mat33::Identity(), Vec3()});
  PhysicsJoint* joint = AddJoint(*a, nullptr);
  const Mat33 identity = Mat33::Identity();
  const Vec3 p;
  const std::vector<std::function<void(PhysicsJoint&)>> setUps = {
      [&](PhysicsJoint& j) { j.InitialiseSliderEx(p, p, Vec3(1, 0, 0)); },
      [&](PhysicsJoint& j) { j.ResetAsTypeSlider(p, p, Vec3(1, 0, 0)); },
      [&](PhysicsJoint& j) { j.InitialiseSlider(p, p, Vec3(1, 0, 0)); },
      [&](PhysicsJoint& j) { j.Reset(p, p, identity, Angles(0, 0, 0), FreeAngles()); },
      [&](PhysicsJoint& j) { j.ResetAsTypeHinge(p, p, Vec3(1, 0, 0), Vec3(0, 0, 1), 0, 1); },
      [&](PhysicsJoint& j) { j.InitialiseHingeEx(p, p, Vec3(1, 0, 0), Vec3(0, 0, 1), identity, identity, 0, 1); },
      [&](PhysicsJoint& j) { j.ResetAsTypeRotationConstraint(identity, Angles(0, 0, 0), FreeAngles()); },
      [&](PhysicsJoint& j) { j.ResetAsTypeVectorConstraint(Vec3(0, 1, 0), Vec3(0, 1, 0), 0); },
      [&](PhysicsJoint& j) { j.ResetAsTypeSocket(p, p, Vec3(0, 1, 0), Vec3(0, -1, 0), 1); },
  };
  for (size_t i = 0; i < setUps.size(); ++i) {
    SCOPED_TRACE(i);
    joint->jointFlags = kJointBroken | kJointObjectASolid | kJointCollisionDisabled | kJointBreakable;
    // The angles start away from zero so that a set-up which left them alone would fail. Stale
    // ones would matter, because the row builder goes on counting turns from the last build's
    // angles.
    joint->previousAngles = Angles(1, 2, 3);
    setUps[i](*joint);
    EXPECT_EQ(joint->jointFlags, 0);
    EXPECT_EQ(joint->previousAngles[0], 0.0f);
    EXPECT_EQ(joint->previousAngles[1], 0.0f);
    EXPECT_EQ(joint->previousAngles[2], 0.0f);
  }
}

// Member pointers let one loop drive every setter together with its getter and the bit they share.
struct FlagCase {
  const char* name;
  void (PhysicsJoint::*set)(bool);
  bool (PhysicsJoint::*get)() const;
  uint16_t bit;
};

TEST(PhysicsJointTest, EachFlagSetterMovesItsOwnBit) {
  const FlagCase cases[] = {
      {"object A solid", &PhysicsJoint::SetObjectASolid, &PhysicsJoint::IsObjectASolid, kJointObjectASolid},
      {"object B solid", &PhysicsJoint::SetObjectBSolid, &PhysicsJoint::IsObjectBSolid, kJointObjectBSolid},
      {"collision disabled", &PhysicsJoint::SetCollisionDisabledBetweenObjects,
       &PhysicsJoint::IsCollisionDisabledBetweenObjects, kJointCollisionDisabled},
      {"breakable", &PhysicsJoint::SetBreakable, &PhysicsJoint::IsBreakable, kJointBreakable},
      {"broken", &PhysicsJoint::SetBroken, &PhysicsJoint::IsBroken, kJointBroken},
  };
  BodyHandle a = PlacedBox({Mat33::Identity(), Vec3()});
  PhysicsJoint* joint = AddJoint(*a, nullptr);
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from no flags shows that the setter adds its own bit and nothing else.
    joint->jointFlags = 0;
    (joint->*c.set)(true);
    EXPECT_EQ(joint->jointFlags, c.bit);
    EXPECT_TRUE((joint->*c.get)());
    // Starting from all sixteen bits shows that clearing one leaves the other fifteen alone.
    joint->jointFlags = 0xFFFF;
    (joint->*c.set)(false);
    // The complement is taken as an int, and the mask of 0xFFFF brings it back to sixteen bits; a
    // bit of 0x4, for example, would leave 0xFFFB.
    EXPECT_EQ(joint->jointFlags, 0xFFFF & ~c.bit);
    EXPECT_FALSE((joint->*c.get)());
  }
}

}  // namespace
}  // namespace ZO
