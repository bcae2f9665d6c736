// The simulation step allocates nothing: every pair, contact, group and solver table comes
// from the pools the world builds at set-up.
#include "foundation/HandleRegistry.h"
#include "joints/JointLists.h"
#include "support/WorldFixture.h"
#include "world/CollisionManager.h"

#include <vector>

namespace ZO {
namespace {

using SimulationAllocationTest = WorldFixture;

TEST_F(SimulationAllocationTest, AHundredUpdatesOfABusySceneAllocateNothing) {
  StaticObject* floor = MakeStaticBox(AABB{Vec3(0, -1, 0), Vec3(20, 1, 20)});
  physics->AddStaticObject(floor);
  // Spheres and boxes dropped in a heap, some already touching, so that pairs are made, carried,
  // destroyed and made again, groups merge and bodies wake and fall asleep during the run.
  for (int i = 0; i < 60; ++i) {
    const Vec3 at(static_cast<float>(i % 4) * 1.1f - 1.6f, 0.5f + static_cast<float>(i / 16) * 1.05f,
                  static_cast<float>((i / 4) % 4) * 1.1f - 1.6f);
    if (i % 2 == 0) {
      AddSphere(at, true);
    } else {
      DynamicObject* box = DynamicObject::CreateNew();
      box->InitialiseAsABox(AABB{Vec3(), Vec3(0.5f, 0.5f, 0.5f)});
      box->SetPosition(at);
      bodies.push_back(box);
      physics->AddDynamicObject(box, true);
    }
  }
  Step(1.0f / 60.0f);
  ASSERT_GT(physics->collisionStore->GetNumCollisions(), 0) << "the scene should be busy";
  const uint64_t before = GetAllocationCount();
#if defined(ZO_CHECKED_API)
  // the checked build's registry of handles takes its memory elsewhere, and only as objects are made
  const uint64_t registryGrowthsBefore = GetHandleRegistryGrowths();
  const size_t handlesBefore = GetNumRegisteredHandles();
#endif
  int32_t mostCollisions = 0;
  for (int i = 0; i < 100; ++i) {
    Step(1.0f / 60.0f);
    mostCollisions = std::max(mostCollisions, physics->collisionStore->GetNumCollisions());
  }
  EXPECT_EQ(GetAllocationCount(), before);
#if defined(ZO_CHECKED_API)
  EXPECT_EQ(GetHandleRegistryGrowths(), registryGrowthsBefore);
  EXPECT_EQ(GetNumRegisteredHandles(), handlesBefore) << "the update made or freed objects a host could hold";
#endif
  EXPECT_GT(mostCollisions, 100);
}

TEST_F(SimulationAllocationTest, AHundredUpdatesOfSmallGroupsTheSlowSolverTakesAllocateNothing) {
  StaticObject* floor = MakeStaticBox(AABB{Vec3(0, -1, 0), Vec3(20, 1, 20)});
  physics->AddStaticObject(floor);
  // Columns of three boxes and bouncing balls apart from each other: groups small enough for
  // the slow solver, which builds and solves them and adds rigid friction rows every step.
  for (int column = 0; column < 4; ++column) {
    for (int level = 0; level < 3; ++level) {
      DynamicObject* box = DynamicObject::CreateNew();
      box->InitialiseAsABox(AABB{Vec3(), Vec3(0.5f, 0.5f, 0.5f)});
      box->SetPosition(Vec3(static_cast<float>(column) * 3.0f - 6.0f, 0.55f + static_cast<float>(level) * 1.05f, 0));
      box->SetRestTimeMultiplier(0.0f);
      bodies.push_back(box);
      physics->AddDynamicObject(box, true);
    }
    DynamicObject* ball = AddSphere(Vec3(static_cast<float>(column) * 3.0f - 6.0f, 2.0f, 4.0f), true);
    ball->SetRestitution(0.8f);
  }
  Step(1.0f / 60.0f);
  const uint64_t before = GetAllocationCount();
  const uint32_t slowBefore = physics->GetWorkCounts().slowSolves;
  for (int i = 0; i < 100; ++i) Step(1.0f / 60.0f);
  EXPECT_EQ(GetAllocationCount(), before);
  EXPECT_GT(physics->GetWorkCounts().slowSolves - slowBefore, 400u) << "the slow solver should take these groups";
}

// Joints build their rows into the same store, correct positions from a table the store lends,
// and break: none of it allocates.
TEST_F(SimulationAllocationTest, AHundredUpdatesOfJointedBodiesAllocateNothing) {
  StaticObject* floor = MakeStaticBox(AABB{Vec3(0, -1, 0), Vec3(20, 1, 20)});
  physics->AddStaticObject(floor);
  std::vector<DynamicObject*> boxes;
  for (int i = 0; i < 12; ++i) {
    DynamicObject* box = DynamicObject::CreateNew();
    box->InitialiseAsABox(AABB{Vec3(), Vec3(0.3f, 0.3f, 0.3f)});
    box->SetPosition(Vec3(0.7f * static_cast<float>(i % 6) - 2.0f, 1.5f + 2.0f * static_cast<float>(i / 6), 0));
    bodies.push_back(box);
    physics->AddDynamicObject(box, true);
    boxes.push_back(box);
  }
  // A chain of sockets and hinges over the first six, the others tied to the world and to each
  // other by each of the remaining kinds; one joint breaks during the run.
  for (int i = 1; i < 6; ++i) {
    PhysicsJoint* joint = AddJoint(*boxes[i], boxes[i - 1]);
    const Vec3 between = (boxes[i]->frame.position + boxes[i - 1]->frame.position) * 0.5f;
    if (i % 2 == 0) {
      joint->InitialiseHinge(between, Vec3(0, 0, 1), -1.0f, 1.0f);
    } else {
      joint->InitialiseLimitedBallAndSocket(between, Mat33::Identity(), 3.0f, 0.6f);
    }
    joint->SetCollisionDisabledBetweenObjects(true);
  }
  AddJoint(*boxes[6], nullptr)->InitialiseSlider(boxes[6]->frame.position, Vec3(-3, 3.5f, 0), Vec3(3, 3.5f, 0));
  AddJoint(*boxes[7], nullptr)->InitialiseVectorConstraint(Vec3(0, 1, 0), 0.2f);
  AddJoint(*boxes[8], nullptr)
      ->InitialiseRotationConstraint(Mat33::Identity(), JointAngles(0, -0.5f, 0), JointAngles(0, 0.5f, 0));
  AddJoint(*boxes[9], boxes[8])->InitialiseSquareSocket(boxes[9]->frame.position, Mat33::Identity(), -0.3f, 0.3f, -0.3f, 0.3f, -0.3f, 0.3f);
  PhysicsJoint* weak = AddJoint(*boxes[10], boxes[11]);
  weak->InitialiseBallAndSocket(boxes[11]->frame.position, Vec3(0, 1, 0), 0.5f);
  weak->SetBreakable(true);
  weak->SetBreakForce(0.05f);
  Step(1.0f / 60.0f);
  const uint64_t before = GetAllocationCount();
  const uint32_t slowBefore = physics->GetWorkCounts().slowSolves;
  for (int i = 0; i < 100; ++i) Step(1.0f / 60.0f);
  EXPECT_EQ(GetAllocationCount(), before);
  EXPECT_TRUE(weak->IsBroken()) << "the weak joint should have broken during the run";
  // The chain's groups are small enough for the slow solver, whose forest and pivoting then
  // ran under the counter too.
  EXPECT_GT(physics->GetWorkCounts().slowSolves - slowBefore, 100u) << "the slow solver should take the jointed groups";
}

}  // namespace
}  // namespace ZO
