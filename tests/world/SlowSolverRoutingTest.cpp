// Which groups the slow solver takes: a group with its fast mark clear and within both of the
// slow solver's limits; a group over either limit, or one whose slow solve fails, is solved by
// the fast solver in the same pass, from the velocities it had before the slow attempt.
#include "contacts/Collision.h"
#include "solver/SlowSolver.h"
#include "support/WorldFixture.h"
#include "world/CollisionManager.h"

namespace ZO {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class SlowSolverRoutingTest : public WorldFixture {
 protected:
  // A static floor with its top at 0 and a ball of radius 0.5 dropped onto it from `height`
  // (its bottom), kept awake so that its group is solved every step.
  DynamicObject* BallOverFloor(float height) {
    physics->AddStaticObject(MakeStaticBox(AABB{Vec3(0, -1, 0), Vec3(20, 1, 20)}));
    DynamicObject* ball = AddSphere(Vec3(0, 0.5f + height, 0), true);
    ball->SetRestTimeMultiplier(0.0f);
    return ball;
  }
  void SetLimits(int32_t collisions, int32_t objects) {
    physics->SetSlowSolverMaxNumCollisions(collisions);
    physics->SetSlowSolverMaxNumObjects(objects);
    physics->SetupSimulation();
  }
  uint32_t SlowSolves() const { return physics->GetWorkCounts().slowSolves; }
  // The one group of the last pass: its Collision and body counts.
  void GroupCounts(int32_t& collisions, int32_t& members) const {
    const CollisionGroup* group = physics->collisionStore->GetFirstGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->link.next, nullptr) << "one group expected";
    collisions = group->numCollisions;
    members = group->numMembers;
  }
};

TEST_F(SlowSolverRoutingTest, AGroupAtBothLimitsIsSolvedSlowlyAndOneOverEitherLimitFast) {
  struct LimitCase {
    int32_t collisions;
    int32_t objects;
    uint32_t slowPasses;  // of the two passes of a step
  };
  // The resting ball's group has one body and one contact in the first pass; in the second it
  // also holds the two rigid friction rows its contact got in the first, as the ball does not
  // slide: three.
  for (const LimitCase limits : {LimitCase{1, 1, 1}, {3, 1, 2}, {0, 1, 0}, {3, 0, 0}, {2, 1, 1}, {128, 129, 2}, {0, 0, 0}}) {
    TearDown();
    SetUp();
    SetLimits(limits.collisions, limits.objects);
    BallOverFloor(0.0f);
    Step(kStep, 10);
    int32_t collisions = 0;
    int32_t members = 0;
    GroupCounts(collisions, members);
    ASSERT_EQ(collisions, 1) << "the friction rows are gone after the second pass";
    ASSERT_EQ(members, 1);
    const uint32_t before = SlowSolves();
    Step(kStep, 10);
    EXPECT_EQ(SlowSolves() - before, 10u * limits.slowPasses)
        << "limits " << limits.collisions << " collisions, " << limits.objects << " objects";
  }
}

TEST_F(SlowSolverRoutingTest, TheDefaultLimitsAre128CollisionsAnd129Bodies) {
  EXPECT_EQ(physics->GetSlowSolverMaxNumCollisions(), 128);
  EXPECT_EQ(physics->GetSlowSolverMaxNumObjects(), 129);
  BallOverFloor(0.0f);
  Step(kStep, 5);
  EXPECT_GT(SlowSolves(), 0u);
}

TEST_F(SlowSolverRoutingTest, ChangingEitherLimitMakesANewSolverAndLeavingThemDoesNot) {
  physics->SetupSimulation();
  const uint32_t built = physics->GetBuildCounts().slowSolver;
  physics->SetSlowSolverMaxNumCollisions(128);
  physics->SetupSimulation();
  EXPECT_EQ(physics->GetBuildCounts().slowSolver, built) << "the same limits need no new solver";
  physics->SetSlowSolverMaxNumCollisions(64);
  physics->SetupSimulation();
  EXPECT_EQ(physics->GetBuildCounts().slowSolver, built + 1);
  EXPECT_EQ(physics->slowSolver->GetMaxNumCollisions(), 64);
  physics->SetSlowSolverMaxNumObjects(10);
  physics->SetupSimulation();
  EXPECT_EQ(physics->GetBuildCounts().slowSolver, built + 2);
  EXPECT_EQ(physics->slowSolver->GetMaxNumObjects(), 10);
}

// Every contact of the ball is given a restitution of 10 by the host: the slow solution would
// throw the ball back with a hundred times the energy it came with, which its energy test
// refuses.
uint8_t TenfoldBounce(::ZoCollision* host) {
  reinterpret_cast<Collision*>(host)->restitution = 10.0f;
  return 1;
}

TEST_F(SlowSolverRoutingTest, AGroupWhoseSlowSolutionFailsItsEnergyTestIsSolvedFastFromWhereItWas) {
  // The same drop twice, once with the slow solver and once with limits of 0 (everything fast):
  // the first impact refuses the slow solution, and what the fast solver makes of it must be
  // the same in both worlds: the slow attempt gave back every velocity it changed, so the
  // fast solver starts from the same state, and nothing is lost or applied twice.
  struct Run {
    Vec3 velocity;
    uint32_t slowSolves = 0;
    float massScale = 1.0f;  // the slow solver's last build sets it
  };
  auto dropAndHit = [this](bool slow) {
    TearDown();
    SetUp();
    if (!slow) SetLimits(0, 0);
    physics->SetPreProcessCollisionCallBack(TenfoldBounce);
    DynamicObject* ball = BallOverFloor(1.0f);
    Run run;
    for (int step = 0; step < 40 && ball->linearVelocity.y <= 0.0f; ++step) Step(kStep);
    run.velocity = ball->linearVelocity;
    run.slowSolves = SlowSolves();
    run.massScale = physics->massScale;
    return run;
  };
  const Run slow = dropAndHit(true);
  const Run fast = dropAndHit(false);
  ASSERT_GT(fast.velocity.y, 0.0f) << "the ball should have bounced";
  EXPECT_NE(slow.massScale, 1.0f) << "the slow solver should have tried the impact";
  EXPECT_EQ(slow.slowSolves, 0u) << "the impact's group should have been given to the fast solver";
  EXPECT_EQ(slow.velocity.x, fast.velocity.x);
  EXPECT_EQ(slow.velocity.y, fast.velocity.y);
  EXPECT_EQ(slow.velocity.z, fast.velocity.z);
}

}  // namespace
}  // namespace ZO
