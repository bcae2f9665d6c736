// Position correction: anchors further apart than 0.15 R are pulled back to that distance by
// moving bodies, joint by joint outwards from what holds still, so that each joint moves the body
// on its far side and the bodies already corrected stay where they are.
#include "contacts/CollisionGroup.h"
#include "joints/JointLists.h"
#include "joints/JointPositionCorrection.h"
#include "support/JointTestSupport.h"
#include "world/MovingList.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace ZO {
namespace {

constexpr float kAllowanceRadii = 0.15f;

float Gap(const PhysicsJoint& joint) {
  const Vec3 a = TransformPoint(joint.posOnA, joint.objectA->frame);
  const Vec3 b = joint.objectB != nullptr ? TransformPoint(joint.posOnB, joint.objectB->frame) : joint.posOnB;
  return Length(a - b);
}

float Allowance(const PhysicsJoint& joint) {
  const float radius = joint.objectB != nullptr ? std::min(joint.objectA->boundingRadius, joint.objectB->boundingRadius)
                                                : joint.objectA->boundingRadius;
  return kAllowanceRadii * radius;
}

// A group of moving bodies, as the group builder makes one.
class CorrectionGroup {
 public:
  void Add(DynamicObject& body) {
    nodes.emplace_back();
    MarkMoving(body, nodes.back());
    members.emplace_back();
    members.back().body = &body;
    InsertAtHead<&CollisionGroupMember::link>(group.members, &members.back());
    body.group = &group;
  }
  ~CorrectionGroup() {
    for (CollisionGroupMember& member : members) member.body->group = nullptr;
  }
  void Correct() {
    JointOrderTable table{order.data(), static_cast<int32_t>(order.size())};
    OrderAndCorrectJoints(group, table);
  }

  CollisionGroup group;

 private:
  std::deque<MovingListNode> nodes;
  std::deque<CollisionGroupMember> members;
  std::vector<PhysicsJoint*> order = std::vector<PhysicsJoint*>(64);
};

TEST(JointPositionCorrectionTest, AnchorsWithinTheAllowanceAndTheFirstRoundMoveNothing) {
  BodyHandle body = PlacedBox({Mat33::Identity(), Vec3(0, -1, 0)});
  PhysicsJoint* joint = AddJoint(*body, nullptr);
  joint->InitialiseBallAndSocket(Vec3(0, -0.5f, 0), Vec3(0, 1, 0), kJointFreeAngle);
  CorrectionGroup group;
  group.Add(*body);
  body->SetFrameDirect({Mat33::Identity(), Vec3(0.1f, -1, 0)});  // 0.1 apart: inside 0.15 R = 0.13
  const Frame before = body->frame;
  group.Correct();
  EXPECT_EQ(body->frame, before);
  body->SetFrameDirect({Mat33::Identity(), Vec3(0.5f, -1, 0)});
  CorrectJointPosition(*joint, true, 0.0f);  // the first round's share
  EXPECT_EQ(body->frame.position, Vec3(0.5f, -1, 0));
}

TEST(JointPositionCorrectionTest, AJointToTheWorldMovesItsBodyBackToTheAllowanceAlongTheSeparation) {
  const Frame turned = TurnedFrame(Vec3(0, 0, 1), 0.4f, Vec3(0.6f, -1.2f, 0.2f));
  BodyHandle body = PlacedBox(turned);
  PhysicsJoint* joint = AddJoint(*body, nullptr);
  joint->InitialiseBallAndSocketEx(Vec3(0, 0.5f, 0), Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), kJointFreeAngle);
  const Vec3 anchor = TransformPoint(joint->posOnA, body->frame);
  CorrectionGroup group;
  group.Add(*body);
  group.Correct();
  EXPECT_NEAR(Gap(*joint), Allowance(*joint), 1e-5f);
  const Vec3 moved = TransformPoint(joint->posOnA, body->frame);
  EXPECT_NEAR(Length(Cross(GetNormalised(moved), GetNormalised(anchor))), 0.0f, 1e-5f) << "straight towards the anchor";
  EXPECT_EQ(body->frame.rotation, turned.rotation);
  EXPECT_TRUE(joint->HasFlag(kJointPlaced));
  EXPECT_FALSE(joint->HasFlag(kJointForwardMovesB)) << "a seed to the world moves its A";
}

// A chain of four links hanging from the world, every joint pulled apart, owned either by the
// lower link (naming the upper) or the upper (naming the lower): the correction works down from
// the world, each joint moving its lower link, so that every gap ends at the allowance.
TEST(JointPositionCorrectionTest, AChainIsCorrectedOutwardsFromWhereItHangsWhicheverWayItsJointsAreOwned) {
  for (bool ownedByLower : {true, false}) {
    SCOPED_TRACE(ownedByLower ? "owned by the lower link" : "owned by the upper link");
    std::vector<BodyHandle> links;
    std::vector<PhysicsJoint*> joints;
    CorrectionGroup group;
    for (int i = 0; i < 4; ++i) {
      links.push_back(PlacedBox({Mat33::Identity(), Vec3(0, -1.0f - 1.5f * static_cast<float>(i), 0)}));
      group.Add(*links.back());
    }
    // Each link's top anchor lies 0.5 below the point it hangs from: the world's origin, or the
    // bottom anchor of the link above.
    joints.push_back(AddJoint(*links[0], nullptr));
    joints[0]->InitialiseBallAndSocketEx(Vec3(0, 0.5f, 0), Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(0, -1, 0), kJointFreeAngle);
    for (int i = 1; i < 4; ++i) {
      DynamicObject& lower = *links[i];
      DynamicObject& upper = *links[i - 1];
      PhysicsJoint* joint = ownedByLower ? AddJoint(lower, &upper) : AddJoint(upper, &lower);
      const Vec3 onLower(0, 0.5f, 0);
      const Vec3 onUpper(0, -0.5f, 0);
      if (ownedByLower) {
        joint->InitialiseBallAndSocketEx(onLower, onUpper, Vec3(0, 1, 0), Vec3(0, -1, 0), kJointFreeAngle);
      } else {
        joint->InitialiseBallAndSocketEx(onUpper, onLower, Vec3(0, -1, 0), Vec3(0, 1, 0), kJointFreeAngle);
      }
      joints.push_back(joint);
    }
    for (PhysicsJoint* joint : joints) EXPECT_GT(Gap(*joint), 3.0f * Allowance(*joint)) << "pulled apart by 0.5 m each";
    group.Correct();
    for (size_t i = 0; i < joints.size(); ++i) EXPECT_NEAR(Gap(*joints[i]), Allowance(*joints[i]), 1e-4f) << "joint " << i;
    EXPECT_GT(links[0]->frame.position.y, -0.7f) << "the top link moved up towards the world";
  }
}

TEST(JointPositionCorrectionTest, AFixedBodyOrOneTheJointMarksSolidIsNeverMoved) {
  for (bool solidMark : {true, false}) {
    SCOPED_TRACE(solidMark ? "marked solid" : "infinite mass");
    BodyHandle held = PlacedBox({Mat33::Identity(), Vec3(0, 0, 0)});
    BodyHandle hanging = PlacedBox({Mat33::Identity(), Vec3(0, -2, 0)});
    PhysicsJoint* joint = AddJoint(*held, hanging.get());
    joint->InitialiseBallAndSocketEx(Vec3(0, -0.5f, 0), Vec3(0, 0.5f, 0), Vec3(0, -1, 0), Vec3(0, 1, 0), kJointFreeAngle);
    CorrectionGroup group;
    group.Add(*held);
    group.Add(*hanging);
    if (solidMark) {
      joint->SetObjectASolid(true);
    } else {
      held->SetInfiniteMass(true);
    }
    group.Correct();
    EXPECT_EQ(held->frame.position, Vec3(0, 0, 0));
    EXPECT_NEAR(Gap(*joint), Allowance(*joint), 1e-5f);
  }
}

TEST(JointPositionCorrectionTest, KindsWithoutAnchorsAreNotCorrected) {
  BodyHandle body = PlacedBox({Mat33::Identity(), Vec3(5, 0, 0)});
  PhysicsJoint* rotation = AddJoint(*body, nullptr);
  rotation->InitialiseRotationConstraint(Mat33::Identity(), Angles(0, 0, 0), Angles(0, 0, 0));
  PhysicsJoint* vector = AddJoint(*body, nullptr);
  vector->InitialiseVectorConstraint(Vec3(0, 1, 0), 0.0f);
  PhysicsJoint* slider = AddJoint(*body, nullptr);
  slider->InitialiseSlider(Vec3(5, 0, 0), Vec3(-1, 0, 0), Vec3(1, 0, 0));  // off its track's end
  CorrectionGroup group;
  group.Add(*body);
  group.Correct();
  EXPECT_EQ(body->frame.position, Vec3(5, 0, 0)) << "no anchor drags the body to the world's origin";
}

}  // namespace
}  // namespace ZO
