// The rows each kind of joint builds: how many, of which kind, how they are chained, and depths
// that measure the error in the units the rows are solved in (a lever of 20 R, 2π per radian).
// The last test checks every kind against the rule the solvers rely on: moving body A along a
// violated row's normal at its position makes the row's depth smaller.
#include "joints/JointLists.h"
#include "joints/JointRows.h"
#include "support/JointTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ZO {
namespace {

constexpr float kTwoPi = 2.0f * kPi;
constexpr uint32_t kPoint = kJointRowKindPoint;
constexpr uint32_t kSoft = kJointRowKindSoft;

uint32_t KindOf(const Collision& row) { return row.flags & kCollisionKindMask; }

int ChainLength(const Collision* head) {
  int n = 0;
  for (; head != nullptr; head = head->next) ++n;
  return n;
}

// A joint of a box A (half extent 0.5, R = √0.75) to B, built once.
class JointRowsTest : public ::testing::Test {
 protected:
  float R() const { return a->boundingRadius; }
  float Lever() const { return 20.0f * R(); }

  JointRowSet& Build(PhysicsJoint& joint) {
    BuildJointRows(joint, joint.objectB != nullptr ? *joint.objectB : *world, rows);
    return rows;
  }
  // The contact sets, in store order.
  std::vector<Collision*> Sets() const { return {rows.sets, rows.sets + rows.numSets}; }
  // The limit rows: every set of one row that is not the chain.
  std::vector<Collision*> Alone() const {
    std::vector<Collision*> alone;
    for (Collision* set : Sets()) {
      if (set->next == nullptr && KindOf(*set) != kPoint) alone.push_back(set);
    }
    return alone;
  }

  BodyHandle a = PlacedBox({Mat33::Identity(), Vec3()});
  BodyHandle b = PlacedBox({Mat33::Identity(), Vec3(0, 2, 0)});
  BodyHandle world = WorldBodyStandIn();
  JointRowSet rows;
};

TEST_F(JointRowsTest, ABallAndSocketWithItsAnchorsTogetherGivesThreePointRowsOfDepthZero) {
  PhysicsJoint* joint = AddJoint(*a, b.get());
  joint->InitialiseBallAndSocket(Vec3(0, 1, 0), Vec3(0, 1, 0), kJointFreeAngle);
  Build(*joint);
  ASSERT_EQ(rows.numSets, 1);
  const Collision* row = rows.sets[0];
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const Vec3& axis : axes) {
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(KindOf(*row), kPoint);
    EXPECT_EQ(row->normal, axis);
    EXPECT_NEAR(row->intersectingDepth, 0.0f, 1e-6f);
    EXPECT_TRUE(VecNear(row->position, Vec3(0, 1, 0), 1e-6f));
    EXPECT_EQ(row->joint, joint);  // the contact callback marks it a joint row
    EXPECT_EQ(row->objectA, a.get());
    EXPECT_EQ(row->objectB, b.get());
    EXPECT_EQ(row->time, 0.0f);
    row = row->next;
  }
  EXPECT_EQ(row, nullptr);
  // Apart, each row's depth is the gap along its normal, asking A to move towards B's anchor.
  a->SetPosition(Vec3(0.1f, -0.2f, 0.3f));
  Build(*joint);
  EXPECT_NEAR(rows.sets[0]->intersectingDepth, -0.1f, 1e-6f);
  EXPECT_NEAR(rows.sets[0]->next->intersectingDepth, 0.2f, 1e-6f);
  EXPECT_NEAR(rows.sets[0]->next->next->intersectingDepth, -0.3f, 1e-6f);
}

// How the Euler constraint's axes turn into rows: a hinge chains its two locked axes behind its
// point rows; free axes give nothing; a range gives two limit rows of their own.
struct EulerRowsCase {
  const char* name;
  JointAngles minimum, maximum;
  int chained;  // point rows and locked angles
  int alone;    // limit rows
};

TEST_F(JointRowsTest, AnEulerConstraintChainsItsLockedAxesAndStoresItsLimitsAlone) {
  const float free = kJointFreeAngle;
  const EulerRowsCase cases[] = {
      {"hinge", Angles(0, -1, 0), Angles(0, 1, 0), 5, 2},
      {"hinge without limits", Angles(0, 0, 0), Angles(0, free, 0), 5, 0},
      {"every axis free", Angles(0, 0, 0), FreeAngles(), 3, 0},
      {"fixed", Angles(0, 0, 0), Angles(0, 0, 0), 6, 0},
      {"three ranges", Angles(-1, -1, -1), Angles(1, 1, 1), 3, 6},
  };
  for (const EulerRowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsJoint* joint = AddJoint(*a, nullptr);
    joint->InitialiseEulerConstraint(Vec3(0, 1, 0), Mat33::Identity(), c.minimum, c.maximum);
    Build(*joint);
    ASSERT_EQ(rows.numSets, c.alone + 1);
    const Collision* chain = rows.sets[rows.numSets - 1];
    EXPECT_EQ(ChainLength(chain), c.chained) << "the chain goes last";
    for (const Collision* row = chain; row != nullptr; row = row->next) EXPECT_EQ(KindOf(*row), kPoint);
    for (const Collision* row : Alone()) EXPECT_EQ(KindOf(*row), kSoft);
    RemoveJoint(*a, joint);
  }
}

// A hinge about y with a range: turned inside it both limit rows have negative depths; turned
// past its lower end by 0.01 rad the lower row's depth is 0.01·2π·20R.
TEST_F(JointRowsTest, AnAngleInsideItsRangeGivesNegativeDepthsAndOnePastItTheLeverTimesTheExcess) {
  PhysicsJoint* joint = AddJoint(*a, nullptr);
  joint->Reset(Vec3(), Vec3(), Mat33::Identity(), Angles(0, -0.5f, 0), Angles(kJointFreeAngle, 0.5f, kJointFreeAngle));
  for (float angle : {0.2f, -0.45f, 0.49f}) {
    SCOPED_TRACE(angle);
    a->SetFrame(TurnedFrame(Vec3(0, 1, 0), angle));
    Build(*joint);
    ASSERT_EQ(Alone().size(), 2u);
    EXPECT_NEAR(Alone()[0]->intersectingDepth, (-0.5f - angle) * kTwoPi * Lever(), 1e-3f);
    EXPECT_NEAR(Alone()[1]->intersectingDepth, (angle - 0.5f) * kTwoPi * Lever(), 1e-3f);
    EXPECT_LT(Alone()[0]->intersectingDepth, 0.0f);
    EXPECT_LT(Alone()[1]->intersectingDepth, 0.0f);
  }
  a->SetFrame(TurnedFrame(Vec3(0, 1, 0), -0.51f));
  Build(*joint);
  EXPECT_NEAR(Alone()[0]->intersectingDepth, 0.01f * kTwoPi * Lever(), 1e-3f);
}

TEST_F(JointRowsTest, AHingeTurnedPastHalfATurnGoesOnCountingFromItsLastBuild) {
  PhysicsJoint* joint = AddJoint(*a, nullptr);
  joint->Reset(Vec3(), Vec3(), Mat33::Identity(), Angles(0, -10, 0), Angles(0, 10, 0));
  // Built every 0.3 rad up to 3.3 (past π, where a bare angle would jump to about -2.98).
  for (int step = 1; step <= 11; ++step) {
    a->frame = TurnedFrame(Vec3(0, 1, 0), 0.3f * static_cast<float>(step));  // moved without forgetting
    Build(*joint);
  }
  EXPECT_NEAR(joint->previousAngles[1], 3.3f, 1e-4f);
  EXPECT_NEAR(Alone()[1]->intersectingDepth, (3.3f - 10.0f) * kTwoPi * Lever(), 1e-2f);
  // A teleport forgets the count: the same pose then reads as its bare angle.
  a->SetFrame(TurnedFrame(Vec3(0, 1, 0), 3.3f));
  Build(*joint);
  EXPECT_NEAR(joint->previousAngles[1], 3.3f - kTwoPi, 1e-4f);
}

// The cone of a ball and socket: its row's depth is (cos maxAngle - cos φ)·20R, positive once the
// bend φ is wider than the cone; no row without a cone.
TEST_F(JointRowsTest, ABentConeRowMeasuresTheCosineOfTheBendAtTheLever) {
  PhysicsJoint* joint = AddJoint(*a, nullptr);
  for (float bend : {0.5f, 0.2f, 1.4f}) {
    SCOPED_TRACE(bend);
    a->SetFrame({Mat33::Identity(), Vec3()});
    joint->InitialiseBallAndSocket(Vec3(), Vec3(0, 1, 0), 0.3f);
    a->SetFrame(TurnedFrame(Vec3(0, 0, 1), bend));
    Build(*joint);
    ASSERT_EQ(Alone().size(), 1u);
    EXPECT_NEAR(Alone()[0]->intersectingDepth, (std::cos(0.3f) - std::cos(bend)) * Lever(), 1e-4f);
    EXPECT_EQ(Alone()[0]->intersectingDepth > 0.0f, bend > 0.3f);
  }
  joint->InitialiseBallAndSocket(Vec3(), Vec3(0, 1, 0), kJointFreeAngle);
  a->SetFrame(TurnedFrame(Vec3(0, 0, 1), 1.0f));
  Build(*joint);
  EXPECT_EQ(rows.numSets, 1);
  EXPECT_EQ(ChainLength(rows.sets[0]), 3);
}

TEST_F(JointRowsTest, ATiltedLimitedSocketMeasuresItsTiltAtTheLever) {
  PhysicsJoint* joint = AddJoint(*a, nullptr);
  joint->InitialiseLimitedBallAndSocket(Vec3(), Mat33::Identity(), 2.0f, 0.3f);
  a->SetFrame(TurnedFrame(Vec3(1, 0, 1), 0.5f));
  Build(*joint);
  // The tilt row, then the twist's two rows.
  ASSERT_EQ(Alone().size(), 3u);
  EXPECT_NEAR(Alone()[0]->intersectingDepth, (0.5f - 0.3f) * kTwoPi * Lever(), 2e-3f);
  // Untilted, the tilt is held across both axes both ways, each row well inside.
  a->SetFrame({Mat33::Identity(), Vec3()});
  Build(*joint);
  ASSERT_EQ(Alone().size(), 6u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Alone()[i]->intersectingDepth, -0.3f * kTwoPi * Lever(), 1e-3f);
}

TEST_F(JointRowsTest, ASquareSocketAlwaysStoresItsFourFacesNegativeWhileStraight) {
  PhysicsJoint* joint = AddJoint(*a, nullptr);
  joint->InitialiseSquareSocket(Vec3(), Mat33::Identity(), 0, 0, 0, 0, 0, 0);
  Build(*joint);
  ASSERT_EQ(Alone().size(), 4u) << "no twist row while untwisted";
  for (const Collision* row : Alone()) EXPECT_LT(row->intersectingDepth, 0.0f);
  // Twisted past its ±0.01 even while straight, the twist row holds it.
  a->SetFrame(TurnedFrame(Vec3(0, 1, 0), 0.2f));
  Build(*joint);
  ASSERT_EQ(Alone().size(), 5u);
  EXPECT_NEAR(Alone()[4]->intersectingDepth, (0.2f - 0.01f) * Lever(), 1e-3f);
}

TEST_F(JointRowsTest, ASliderOnItsTrackTakesItsCrossDirectionsFromTheTrackAlone) {
  PhysicsJoint* joint = AddJoint(*a, b.get());
  joint->InitialiseSlider(Vec3(0, 0.5f, 0), Vec3(-1, 0.5f, 0), Vec3(1, 0.5f, 0));
  Build(*joint);
  ASSERT_EQ(rows.numSets, 1) << "inside the track and not moving: no end row";
  const Collision* chain = rows.sets[0];
  ASSERT_EQ(ChainLength(chain), 2);
  const Mat33 basis = BasisFromNormal(Vec3(1, 0, 0));
  EXPECT_TRUE(VecNear(chain->normal, basis.row[0], 1e-6f));
  EXPECT_TRUE(VecNear(chain->next->normal, basis.row[1], 1e-6f));
  // Off the track, the second direction points from the point to the track, as deep as it is off.
  a->SetPosition(Vec3(0.3f, 0.2f, 0));
  Build(*joint);
  EXPECT_TRUE(VecNear(rows.sets[rows.numSets - 1]->next->normal, Vec3(0, -1, 0), 1e-6f));
  EXPECT_NEAR(rows.sets[rows.numSets - 1]->next->intersectingDepth, 0.2f, 1e-6f);
  // Beyond an end by 0.5 m, the end row pushes it back by as much.
  a->SetPosition(Vec3(-1.5f, 0, 0));
  Build(*joint);
  ASSERT_EQ(Alone().size(), 1u);
  EXPECT_TRUE(VecNear(Alone()[0]->normal, Vec3(1, 0, 0), 1e-6f));
  EXPECT_NEAR(Alone()[0]->intersectingDepth, 0.5f, 1e-5f);
  // Inside, but reaching the far end within the step: stopped there, at the fraction of the step.
  a->SetPosition(Vec3(0.8f, 0, 0));
  a->SetNextFrame({Mat33::Identity(), Vec3(1.2f, 0, 0)});
  Build(*joint);
  ASSERT_EQ(Alone().size(), 1u);
  EXPECT_TRUE(VecNear(Alone()[0]->normal, Vec3(-1, 0, 0), 1e-6f));
  EXPECT_EQ(Alone()[0]->intersectingDepth, 0.0f);
  EXPECT_NEAR(Alone()[0]->time, 0.5f, 1e-5f);
}

TEST_F(JointRowsTest, TheRotationAndVectorConstraintsStoreNoPointRows) {
  PhysicsJoint* rotation = AddJoint(*a, nullptr);
  rotation->InitialiseRotationConstraint(Mat33::Identity(), Angles(0, -1, 0), Angles(0, 1, 0));
  Build(*rotation);
  // The two locked axes as one chain of turning rows that hold both ways, and the range's two rows.
  ASSERT_EQ(rows.numSets, 3);
  const Collision* chain = rows.sets[2];
  ASSERT_EQ(ChainLength(chain), 2);
  for (const Collision* row = chain; row != nullptr; row = row->next) {
    EXPECT_EQ(KindOf(*row), kJointRowKindRotationLocked);
    EXPECT_NE(row->flags & kCollisionTwoSided, 0u);
  }
  for (const Collision* row : Alone()) EXPECT_EQ(KindOf(*row), kJointRowKindRotationLimit);

  PhysicsJoint* vector = AddJoint(*a, nullptr);
  vector->InitialiseVectorConstraint(Vec3(0, 1, 0), 0.0f);
  Build(*vector);
  // Aligned, a zero cone holds the direction across both axes that turn it, from 2 m behind it.
  ASSERT_EQ(rows.numSets, 2);
  const Mat33 across = BasisFromNormal(Vec3(0, 1, 0));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(KindOf(*rows.sets[i]), kJointRowKindRotationLocked);
    EXPECT_TRUE(VecNear(rows.sets[i]->normal, across.row[i], 1e-6f));
    EXPECT_TRUE(VecNear(rows.sets[i]->position, Vec3(0, -2, 0), 1e-6f));
  }
  // A cone wider than zero has nothing to hold while aligned.
  vector->InitialiseVectorConstraint(Vec3(0, 1, 0), 0.2f);
  Build(*vector);
  EXPECT_EQ(rows.numSets, 0);
}

// Directions of zero length and a track without length give no row that would fill the bodies
// with NaN: the anchors are still held, the track's point at its one end.
TEST_F(JointRowsTest, DegenerateDirectionsAndTracksGiveOnlyRowsThatCanBeSolved) {
  PhysicsJoint* socket = AddJoint(*a, b.get());
  socket->InitialiseBallAndSocketEx(Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(), Vec3(), 0.5f);
  a->SetFrame(TurnedFrame(Vec3(1, 0, 0), 0.7f));
  Build(*socket);
  ASSERT_EQ(rows.numSets, 1);
  EXPECT_EQ(ChainLength(rows.sets[0]), 3);
  PhysicsJoint* slider = AddJoint(*a, nullptr);
  slider->InitialiseSliderEx(Vec3(), Vec3(0, 3, 0), Vec3(0, 3, 0));
  Build(*slider);
  ASSERT_EQ(rows.numSets, 1);
  ASSERT_EQ(ChainLength(rows.sets[0]), 3);
  EXPECT_NEAR(rows.sets[0]->next->intersectingDepth, 3.0f, 1e-6f) << "held at the track's one end";
  for (int i = 0; i < rows.numRows; ++i) {
    EXPECT_TRUE(std::isfinite(rows.rows[i].intersectingDepth));
    EXPECT_TRUE(std::isfinite(rows.rows[i].normal.x));
  }
}

TEST_F(JointRowsTest, ObjectASolidMarksEveryRowSoThatASideMovesNothing) {
  PhysicsJoint* joint = AddJoint(*a, b.get());
  joint->InitialiseHinge(Vec3(0, 1, 0), Vec3(1, 0, 0), -0.5f, 0.5f);
  joint->SetObjectASolid(true);
  joint->SetObjectBSolid(true);  // A's mark wins
  Build(*joint);
  for (int i = 0; i < rows.numRows; ++i) {
    EXPECT_EQ(rows.rows[i].flags & (kCollisionBodyAImmovable | kCollisionBodyBImmovable), kCollisionBodyAImmovable);
  }
  joint->SetObjectASolid(false);
  Build(*joint);
  for (int i = 0; i < rows.numRows; ++i) EXPECT_EQ(rows.rows[i].flags & kCollisionBodyAImmovable, 0u);
  for (int i = 0; i < rows.numRows; ++i) EXPECT_NE(rows.rows[i].flags & kCollisionBodyBImmovable, 0u);
}

// ---- The sign every row keeps

// A small motion of A that carries the point p of A along n: a shift along n and a turn about
// A's centre that moves p along n.
void MoveAlong(DynamicObject& body, const Vec3& p, const Vec3& n, float distance) {
  const Vec3 arm = p - body.centreOfMass;
  const float armSquared = LengthSquared(arm);
  Frame frame = body.frame;
  if (armSquared > 1e-8f) {
    const Vec3 turn = Cross(arm, n) * (distance / armSquared);
    const float angle = Length(turn);
    if (angle > 0.0f) {
      const Mat33 rotation = FromAxisAngle(turn * (1.0f / angle), angle);
      frame.rotation = Multiply(frame.rotation, rotation);
      frame.position = body.centreOfMass + Rotate(frame.position - body.centreOfMass, rotation);
    }
  }
  frame.position += n * distance;
  body.frame = frame;
  body.nextFrame = frame;
  body.centreOfMass = TransformPoint(body.centreOffset, frame);
}

struct ViolationCase {
  const char* name;
  std::function<void(PhysicsJoint&)> setUp;
  Frame poseOfA;  // where A is put afterwards, so that some row is violated
};

TEST_F(JointRowsTest, MovingAAlongAViolatedRowsNormalReducesItsDepth) {
  const Mat33 identity = Mat33::Identity();
  const Vec3 origin;
  const Frame home{identity, Vec3()};
  const ViolationCase cases[] = {
      {"anchors apart", [&](PhysicsJoint& j) { j.InitialiseBallAndSocketEx(origin, Vec3(0.3f, 0.2f, 0.1f), Vec3(0, 1, 0), Vec3(0, -1, 0), kJointFreeAngle); }, home},
      {"Euler, first angle past its range", [&](PhysicsJoint& j) { j.InitialiseEulerConstraint(origin, identity, Angles(-0.2f, 0, 0), Angles(0.2f, kJointFreeAngle, kJointFreeAngle)); }, TurnedFrame(Vec3(1, 0, 0), 0.5f)},
      {"Euler, second angle past its range", [&](PhysicsJoint& j) { j.InitialiseEulerConstraint(origin, identity, Angles(0, -0.2f, 0), Angles(kJointFreeAngle, 0.2f, kJointFreeAngle)); }, TurnedFrame(Vec3(0, 1, 0), -0.5f)},
      {"Euler, third angle past its range", [&](PhysicsJoint& j) { j.InitialiseEulerConstraint(origin, identity, Angles(0, 0, -0.2f), Angles(kJointFreeAngle, kJointFreeAngle, 0.2f)); }, TurnedFrame(Vec3(0, 0, 1), 0.5f)},
      {"hinge, turned off its axis", [&](PhysicsJoint& j) { j.InitialiseHinge(origin, Vec3(0, 0, 1), -1, 1); }, TurnedFrame(Vec3(1, 1, 0), 0.3f)},
      {"cone", [&](PhysicsJoint& j) { j.InitialiseBallAndSocket(origin, Vec3(0, 1, 0), 0.3f); }, TurnedFrame(Vec3(1, 0, 1), 0.8f)},
      {"limited socket, tilt", [&](PhysicsJoint& j) { j.InitialiseLimitedBallAndSocket(origin, identity, 3.0f, 0.3f); }, TurnedFrame(Vec3(1, 0, 0), 0.6f)},
      {"limited socket, twist", [&](PhysicsJoint& j) { j.InitialiseLimitedBallAndSocket(origin, identity, 1.0f, 0.3f); }, TurnedFrame(Vec3(0, 1, 0), 0.2f)},
      {"square socket, face", [&](PhysicsJoint& j) { j.InitialiseSquareSocket(origin, identity, -0.3f, 0.3f, -0.3f, 0.3f, -0.3f, 0.3f); }, TurnedFrame(Vec3(1, 0, 2), 0.6f)},
      {"square socket, twist", [&](PhysicsJoint& j) { j.InitialiseSquareSocket(origin, identity, -0.3f, 0.3f, -0.3f, 0.3f, -0.3f, 0.3f); }, TurnedFrame(Vec3(0.2f, 1, 0), 0.6f)},
      {"slider, off its track and past its end", [&](PhysicsJoint& j) { j.InitialiseSlider(origin, Vec3(0.5f, 0, 0), Vec3(1, 0, 0)); }, {identity, Vec3(0, 0.2f, 0.1f)}},
      {"rotation constraint", [&](PhysicsJoint& j) { j.InitialiseRotationConstraint(identity, Angles(-0.2f, -0.2f, -0.2f), Angles(0.2f, 0.2f, 0.2f)); }, TurnedFrame(Vec3(1, 2, 3), 0.7f)},
      {"vector constraint, zero cone", [&](PhysicsJoint& j) { j.InitialiseVectorConstraint(Vec3(0, 1, 0), 0.0f); }, TurnedFrame(Vec3(1, 0, 0), 0.4f)},
      {"vector constraint, cone", [&](PhysicsJoint& j) { j.InitialiseVectorConstraint(Vec3(0, 1, 0), 0.2f); }, TurnedFrame(Vec3(1, 0, 0), 0.4f)},
  };
  constexpr float kStepLength = 1e-3f;  // small enough that no row changes branch
  for (const ViolationCase& c : cases) {
    SCOPED_TRACE(c.name);
    a->SetFrame(home);
    PhysicsJoint* joint = AddJoint(*a, nullptr);
    c.setUp(*joint);
    a->SetFrame(c.poseOfA);
    Build(*joint);
    const JointRowSet before = rows;
    int violated = 0;
    for (int i = 0; i < before.numRows; ++i) {
      const Collision& row = before.rows[i];
      if (!(row.intersectingDepth > 1e-3f)) continue;
      ++violated;
      const Frame saved = a->frame;
      const JointAngles savedAngles = joint->previousAngles;
      MoveAlong(*a, row.position, row.normal, kStepLength);
      Build(*joint);
      ASSERT_EQ(rows.numRows, before.numRows);
      EXPECT_LT(rows.rows[i].intersectingDepth, row.intersectingDepth) << "row " << i << " of kind " << std::hex << KindOf(row);
      a->frame = saved;
      a->nextFrame = saved;
      a->centreOfMass = TransformPoint(a->centreOffset, saved);
      joint->previousAngles = savedAngles;
    }
    EXPECT_GT(violated, 0) << "the pose should violate a row";
    RemoveJoint(*a, joint);
  }
}

}  // namespace
}  // namespace ZO
