// Joints through their bodies: body A owns each of its joints, body B holds a reference node,
// and every way of removing a joint leaves neither list naming it.
#include "foundation/Memory.h"
#include "joints/JointLists.h"
#include "support/JointTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZO {
namespace {

// Collects the joints in list order, so comparing the result with an expected vector checks their
// order as well as which ones are there.
std::vector<PhysicsJoint*> Owned(const DynamicObject& body) {
  std::vector<PhysicsJoint*> joints;
  for (PhysicsJoint* j = body.joints.head; j != nullptr; j = j->next) joints.push_back(j);
  return joints;
}

// Goes through the reference nodes to the joints they name; these joints are in the list of the
// body that owns them, which can be this same body.
std::vector<PhysicsJoint*> Referenced(const DynamicObject& body) {
  std::vector<PhysicsJoint*> joints;
  for (const JointReference* r = body.jointRefs.head; r != nullptr; r = r->next) joints.push_back(r->joint);
  return joints;
}

// The lists' tails agree with their heads: the last node reached is the tail.
void ExpectTailsAtTheEnd(const DynamicObject& body) {
  // For an empty list this stays null, so the tail is then required to be null too.
  const PhysicsJoint* last = nullptr;
  for (const PhysicsJoint* j = body.joints.head; j != nullptr; j = j->next) last = j;
  EXPECT_EQ(body.joints.tail, last);
  const JointReference* lastReference = nullptr;
  for (const JointReference* r = body.jointRefs.head; r != nullptr; r = r->next) lastReference = r;
  EXPECT_EQ(body.jointRefs.tail, lastReference);
}

// Each test gets three new bodies without joints, set two units apart along x.
class JointListsTest : public ::testing::Test {
 protected:
  BodyHandle a = PlacedBox({Mat33::Identity(), Vec3(0, 0, 0)});
  BodyHandle b = PlacedBox({Mat33::Identity(), Vec3(2, 0, 0)});
  BodyHandle c = PlacedBox({Mat33::Identity(), Vec3(4, 0, 0)});
};

using Joints = std::vector<PhysicsJoint*>;

// Joints run both ways between a and b, so each body is owner and second body at once and the two
// kinds of list cannot be mixed up unnoticed. The joint to the world has no second body and adds
// no reference anywhere.
TEST_F(JointListsTest, AJointIsAppendedToItsOwnersListAndNamedInItsSecondBodys) {
  PhysicsJoint* first = AddJoint(*a, b.get());
  PhysicsJoint* toWorld = AddJoint(*a, nullptr);
  PhysicsJoint* fromB = AddJoint(*b, a.get());
  EXPECT_EQ(Owned(*a), (Joints{first, toWorld}));
  EXPECT_EQ(Referenced(*b), (Joints{first}));
  EXPECT_EQ(Owned(*b), (Joints{fromB}));
  EXPECT_EQ(Referenced(*a), (Joints{fromB}));
  EXPECT_TRUE(Referenced(*c).empty());
  for (const DynamicObject* body : {a.get(), b.get()}) ExpectTailsAtTheEnd(*body);
}

// The calls through b and c, and the one with a null joint, must change nothing; only the call
// through a takes the joint off both lists.
TEST_F(JointListsTest, OnlyTheOwnerRemovesAJoint) {
  PhysicsJoint* joint = AddJoint(*a, b.get());
  RemoveJoint(*b, joint);  // b only names it
  RemoveJoint(*c, joint);
  RemoveJoint(*a, nullptr);
  EXPECT_EQ(Owned(*a), (Joints{joint}));
  EXPECT_EQ(Referenced(*b), (Joints{joint}));
  RemoveJoint(*a, joint);
  EXPECT_TRUE(Owned(*a).empty());
  EXPECT_TRUE(Referenced(*b).empty());
  ExpectTailsAtTheEnd(*a);
  ExpectTailsAtTheEnd(*b);
}

// The joints to be removed stand at the head, in the middle and at the tail of the lists involved,
// so the links and tails are mended in each position. The survivors must keep their order.
TEST_F(JointListsTest, RemovingJointsToAnObjectTakesThoseEitherBodyOwns) {
  PhysicsJoint* aToB = AddJoint(*a, b.get());
  PhysicsJoint* aToC = AddJoint(*a, c.get());
  PhysicsJoint* bToA = AddJoint(*b, a.get());
  PhysicsJoint* aToWorld = AddJoint(*a, nullptr);
  PhysicsJoint* aToBAgain = AddJoint(*a, b.get());
  PhysicsJoint* cToB = AddJoint(*c, b.get());
  RemoveJointsToObject(*a, b.get());
  EXPECT_EQ(Owned(*a), (Joints{aToC, aToWorld}));
  EXPECT_TRUE(Owned(*b).empty()) << "b's joint naming a went too";
  EXPECT_EQ(Referenced(*b), (Joints{cToB}));
  EXPECT_EQ(Referenced(*c), (Joints{aToC}));
  EXPECT_TRUE(Referenced(*a).empty());
  // These three are gone after the call and are not compared with anything; the casts only quiet
  // warnings about unused variables.
  static_cast<void>(aToB);
  static_cast<void>(bToA);
  static_cast<void>(aToBAgain);
  // Null is the fixed world: a's joints to it, and nothing of other bodies.
  RemoveJointsToObject(*a, nullptr);
  EXPECT_EQ(Owned(*a), (Joints{aToC}));
  for (const DynamicObject* body : {a.get(), b.get(), c.get()}) ExpectTailsAtTheEnd(*body);
}

// Every way a body lets go of all its joints: no body still owns or names any of them.
TEST_F(JointListsTest, LettingGoOfAllJointsLeavesNoOtherBodyNamingThem) {
  // The three ways share one setup and must leave the other bodies in the same state; they differ
  // in whether middle can still be looked at afterwards.
  enum Way { kRemoveAll, kFinalise, kLastRelease };
  for (Way way : {kRemoveAll, kFinalise, kLastRelease}) {
    SCOPED_TRACE(way);
    DynamicObject* middle = DynamicObject::CreateNew();
    middle->InitialiseAsABox(AABB{Vec3(), Vec3(0.5f, 0.5f, 0.5f)});
    AddJoint(*middle, a.get());
    AddJoint(*middle, nullptr);
    // This joint is in middle's owned list and its reference list together, so removing it has to
    // clear both lists of the same body.
    AddJoint(*middle, middle);  // one to itself, which names it twice
    AddJoint(*b, middle);
    AddJoint(*c, middle);
    // It follows the joint to middle in c's list and shares a's reference list with one of
    // middle's joints, so both lists must lose a neighbour and keep this entry.
    PhysicsJoint* kept = AddJoint(*c, a.get());
    switch (way) {
      case kRemoveAll:
        RemoveAllJoints(*middle);
        EXPECT_TRUE(Owned(*middle).empty());
        EXPECT_TRUE(Referenced(*middle).empty());
        middle->Release();
        break;
      case kFinalise:
        middle->Finalise();
        EXPECT_TRUE(Owned(*middle).empty());
        EXPECT_TRUE(Referenced(*middle).empty());
        middle->Release();
        break;
      case kLastRelease:
        // The test gives up its hold on middle here, so its lists are not read again; the checks
        // below look only at the other bodies.
        middle->Release();
        break;
    }
    EXPECT_TRUE(Owned(*b).empty());
    EXPECT_EQ(Owned(*c), (Joints{kept}));
    EXPECT_EQ(Referenced(*a), (Joints{kept})) << "a is named only by the joint that does not involve middle";
    for (const DynamicObject* body : {a.get(), b.get(), c.get()}) ExpectTailsAtTheEnd(*body);
    // Takes away the kept joint, so that the next way starts with a, b and c free of joints.
    RemoveAllJoints(*c);
  }
}

TEST_F(JointListsTest, MovingEitherBodyByHandForgetsTheAnglesOfItsJoints) {
  PhysicsJoint* owned = AddJoint(*a, b.get());
  PhysicsJoint* named = AddJoint(*c, a.get());
  PhysicsJoint* elsewhere = AddJoint(*b, c.get());
  // The angles start out nonzero, so that a reset to zero can be told from angles that were left
  // alone.
  for (PhysicsJoint* joint : {owned, named, elsewhere}) joint->previousAngles = Angles(1, 2, 3);
  // Moving a must reach one joint through its owned list and another through its reference list,
  // while the joint between b and c is not touched.
  a->SetFrame({Mat33::Identity(), Vec3(0, 5, 0)});
  for (PhysicsJoint* joint : {owned, named}) {
    EXPECT_EQ(joint->previousAngles[0], 0.0f);
    EXPECT_EQ(joint->previousAngles[2], 0.0f);
  }
  EXPECT_EQ(elsewhere->previousAngles[1], 2.0f) << "a joint not naming the body keeps its angles";
  elsewhere->previousAngles = Angles(1, 2, 3);
  // Here c is the second body of the joint, so the reset has to come through its reference list.
  c->SetPosition(Vec3(1, 1, 1));  // a teleport as well
  EXPECT_EQ(elsewhere->previousAngles[1], 0.0f);
}

TEST_F(JointListsTest, OnlyJointsThatTurnCollisionOffStampTheirPartner) {
  PhysicsJoint* apart = AddJoint(*a, b.get());
  apart->SetCollisionDisabledBetweenObjects(true);
  AddJoint(*a, c.get());  // collision between a and c stays on
  for (DynamicObject* body : {a.get(), b.get(), c.get()}) body->stamp = 0;
  a->StampJointedBodies(7);
  EXPECT_EQ(b->stamp, 7);
  EXPECT_EQ(c->stamp, 0);
  EXPECT_EQ(a->stamp, 0) << "the body itself is the caller's to stamp";
  // A value other than 7 shows that the stamp on a comes from this call, which finds the joint
  // through b's reference list.
  b->StampJointedBodies(9);  // the joint names b: its owner is stamped
  EXPECT_EQ(a->stamp, 9);
}

// With 0 allocations allowed the joint itself fails; with 1 the joint is made but its reference
// node fails, so the half-made joint must be undone. The existing joint shows that the entries and
// order already there survive.
TEST_F(JointListsTest, AJointThatCannotBeHadLeavesBothListsAsTheyWere) {
  PhysicsJoint* existing = AddJoint(*a, b.get());
  for (int allowed : {0, 1}) {  // the joint itself, then the reference node
    SCOPED_TRACE(allowed);
    SetAllocationFailureAfter(allowed);
    EXPECT_EQ(AddJoint(*a, b.get()), nullptr);
    EXPECT_EQ(AddJointTypeHinge(*a, b.get(), Vec3(), Vec3(), Vec3(1, 0, 0), Vec3(0, 0, 1), 0, 1), nullptr);
    // Lifts the limit before the lists are checked, so it does not reach into the rest of the test
    // or the tests after it.
    SetAllocationFailureAfter(-1);
    EXPECT_EQ(Owned(*a), (Joints{existing}));
    EXPECT_EQ(Referenced(*b), (Joints{existing}));
  }
}

}  // namespace
}  // namespace ZO
