// Bodies that only a joint links, and that never touch, are solved as one group: the joint's rows
// live in their pair like contacts, and a pair with rows joins its bodies' groups.
#include "contacts/CollisionGroup.h"
#include "joints/JointLists.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

using JointGroupTest = WorldFixture;

TEST_F(JointGroupTest, BodiesLinkedOnlyByAJointAreSolvedAsOneGroup) {
  // Three balls far apart in the air; the first two joined by a socket between them.
  DynamicObject* first = AddSphere(Vec3(0, 5, 0), true);
  DynamicObject* second = AddSphere(Vec3(3, 5, 0), true);
  DynamicObject* alone = AddSphere(Vec3(20, 5, 0), true);
  AddJoint(*first, second)->InitialiseBallAndSocket(Vec3(1.5f, 5, 0), Vec3(1, 0, 0), kJointFreeAngle);
  Step(1.0f / 60.0f);
  ASSERT_NE(first->group, nullptr);
  EXPECT_EQ(first->group, second->group);
  EXPECT_EQ(alone->group, nullptr) << "a body nothing links is solved alone";
  // A joint to the world gives its body a group of its own, the world's body being no member.
  AddJoint(*alone, nullptr)->InitialiseBallAndSocket(Vec3(20, 6, 0), Vec3(0, 1, 0), kJointFreeAngle);
  Step(1.0f / 60.0f);
  ASSERT_NE(alone->group, nullptr);
  EXPECT_NE(alone->group, first->group);
  EXPECT_EQ(alone->group->numMembers, 1);
}

}  // namespace
}  // namespace ZO
