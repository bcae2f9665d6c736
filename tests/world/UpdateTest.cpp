// The update as the host sees it: bodies move under gravity exactly as the integrator
// promises, leave the world frozen, and removals asked for during the callbacks wait.
#include "support/MathPrinters.h"
#include "support/WorldFixture.h"

#include <cmath>
#include <limits>
#include <vector>

namespace ZO {
namespace {

using UpdateTest = WorldFixture;

constexpr float kStep = 1.0f / 60.0f;

TEST_F(UpdateTest, AStepOfNoTimeOnlyCountsItself) {
  DynamicObject* body = AddSphere(Vec3(0, 10, 0), true);
  body->SetLinearVelocity(Vec3(1, 0, 0));
  physics->SetMaxNumCollisions(100);  // pending: a real step would apply it
  const Frame before = *body->GetFrame();
  for (float dt : {0.0f, -1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN()}) physics->Update(dt);
  EXPECT_EQ(physics->updateCount, 4u);
  EXPECT_EQ(*body->GetFrame(), before);
  EXPECT_EQ(*body->GetLinearVelocity(), Vec3(1, 0, 0));
  EXPECT_EQ(physics->GetContext()->timeStep, 0.0f);
  EXPECT_NE(physics->GetFlags() & Physics::SettingsChanged, 0u) << "no set-up ran";
  physics->Update(kStep);
  EXPECT_EQ(physics->updateCount, 5u);
  EXPECT_EQ(physics->GetContext()->timeStep, kStep);
  EXPECT_EQ(physics->GetContext()->pass, -1);
  EXPECT_EQ(physics->GetSettingsInForce().maxNumCollisions, 100);
}

// Velocity first, then position (semi-implicit Euler): after n steps of dt from p0 with v0,
// v = v0 + n g dt and p = p0 + n v0 dt + g dt² n (n + 1) / 2. The resting bodies around it
// are not simulated and must not move either.
TEST_F(UpdateTest, AFreelyFallingBodyFollowsTheClosedFormPastRestingBodies) {
  std::vector<DynamicObject*> resting;
  for (int i = 0; i < 50; ++i) resting.push_back(AddSphere(Vec3(20.0f + 3.0f * (i % 10), 2.0f * (i / 10), 0), false));
  const Vec3 p0(0, 100, 0);
  const Vec3 v0(3, 5, -2);
  DynamicObject* body = AddSphere(p0, true);
  body->SetLinearVelocity(v0);
  const Vec3 g = *physics->GetGravity();

  constexpr int kSteps = 180;  // three seconds
  for (int n = 1; n <= kSteps; ++n) {
    physics->Update(kStep);
    const double t = n * static_cast<double>(kStep);
    const double drop = 0.5 * static_cast<double>(kStep) * t * (n + 1);  // dt² n (n + 1) / 2
    for (int axis = 0; axis < 3; ++axis) {
      const double expected = p0[axis] + v0[axis] * t + g[axis] * drop;
      // Each step may round a coordinate near 100 m by one single-precision ulp (7.6e-6 m).
      ASSERT_NEAR((*body->GetPosition())[axis], expected, 8e-6 * n) << "axis " << axis << " after step " << n;
      ASSERT_NEAR((*body->GetLinearVelocity())[axis], v0[axis] + g[axis] * t, 1e-5 * n) << "axis " << axis;
    }
  }
  EXPECT_TRUE(body->IsInMovingList());
  for (DynamicObject* other : resting) {
    EXPECT_FALSE(other->IsInMovingList());
    EXPECT_EQ(*other->GetLinearVelocity(), Vec3());
  }
  EXPECT_EQ(*resting[17]->GetPosition(), Vec3(20.0f + 3.0f * 7, 2.0f, 0));
}

TEST_F(UpdateTest, AnUpdateDisabledBodyCoastsWithoutGravity) {
  DynamicObject* body = AddSphere(Vec3(0, 0, 0), true);
  body->SetUpdateDisabled(true);
  body->SetLinearVelocity(Vec3(2, 0, 0));
  Step(kStep, 30);
  EXPECT_TRUE(VecNear(*body->GetPosition(), Vec3(1, 0, 0), 1e-5f));
  EXPECT_EQ(*body->GetLinearVelocity(), Vec3(2, 0, 0));
}

// The update applies pending settings before it moves anything: a world shrunk between
// two updates already holds in the next pre-step.
TEST_F(UpdateTest, AnUpdateAppliesPendingSettingsBeforeItMovesAnything) {
  DynamicObject* outside = AddSphere(Vec3(50, 0, 0), true);
  DynamicObject* inside = AddSphere(Vec3(0, 0, 0), true);
  physics->Update(kStep);
  ASSERT_TRUE(outside->IsInMovingList());
  const AABB shrunk{Vec3(0, 0, 0), Vec3(10, 10, 10)};
  physics->SetWorldDimensions(&shrunk);
  const Vec3 stoppedAt = *outside->GetPosition();
  physics->Update(kStep);
  EXPECT_FALSE(outside->IsInMovingList());
  EXPECT_EQ(*outside->GetPosition(), stoppedAt) << "frozen before it moved again";
  EXPECT_TRUE(inside->IsInMovingList());
  EXPECT_EQ(physics->GetSettingsInForce().worldDimensions, shrunk);
}

// A body whose box centre is not strictly inside the world dimensions is frozen where it
// is, with zero velocity, and stays so.
TEST_F(UpdateTest, ABodyLeavingTheWorldIsFrozenWithZeroVelocity) {
  const AABB world{Vec3(0, 0, 0), Vec3(10, 10, 10)};
  physics->SetWorldDimensions(&world);
  DynamicObject* body = AddSphere(Vec3(0, 9, 0), true);
  body->SetLinearVelocity(Vec3(0, -20, 0));
  int steps = 0;
  while (body->IsInMovingList() && steps < 600) {
    physics->Update(kStep);
    ++steps;
  }
  ASSERT_FALSE(body->IsInMovingList()) << "never left the moving list";
  EXPECT_EQ(*body->GetLinearVelocity(), Vec3());
  EXPECT_EQ(*body->GetAngularVelocity(), Vec3());
  EXPECT_LE(body->worldAABB.centre.y, -10.0f) << "frozen only once its centre left";
  // The box is the one swept over the last step, so the body may be up to two steps of
  // travel (at most 25 m/s here) beyond the border when it is caught.
  EXPECT_GT(body->GetPosition()->y, -10.0f - 2.0f * 25.0f * kStep) << "frozen where it left, not further on";
  const Frame frozen = *body->GetFrame();
  Step(kStep, 10);
  EXPECT_EQ(*body->GetFrame(), frozen);
  EXPECT_TRUE(body->IsRegistered());
}

TEST_F(UpdateTest, ABodyCentredOnTheWorldsBorderCountsAsOutside) {
  const AABB world{Vec3(5, 0, 0), Vec3(10, 10, 10)};
  physics->SetWorldDimensions(&world);
  struct BorderCase {
    Vec3 position;
    bool staysMoving;
  };
  const BorderCase cases[] = {{Vec3(14.99f, 0, 0), true}, {Vec3(15, 0, 0), false}, {Vec3(-5, 0, 0), false},
                              {Vec3(5, 0, 9.99f), true},  {Vec3(5, 0, -10), false}, {Vec3(30, 0, 0), false}};
  for (const BorderCase& c : cases) {
    DynamicObject* body = AddSphere(c.position, true, 0.1f);
    body->SetGravityMult(0.0f);
    physics->Update(kStep);
    EXPECT_EQ(body->IsInMovingList(), c.staysMoving) << c.position;
    physics->RemoveDynamicObject(body);
  }
}

TEST_F(UpdateTest, ThePushRisesAtOnceAndDecaysWithTheMotion) {
  DynamicObject* body = AddSphere(Vec3(0, 0, 0), true);
  body->SetGravityMult(0.0f);
  body->SetLinearVelocity(Vec3(0, 0, 3));
  body->SetAngularVelocity(Vec3(1, 0, 0));
  physics->Update(kStep);
  const float risen = (3.0f + 1.0f) * body->GetMass() * 50.0f;
  EXPECT_FLOAT_EQ(body->push, risen);
  body->SetLinearVelocity(Vec3());
  body->SetAngularVelocity(Vec3());
  physics->Update(kStep);
  EXPECT_FLOAT_EQ(body->push, risen * std::exp(-40.0f * kStep)) << "decays towards zero at rate 40/s";
}

// Removals asked for while the post-process callbacks run wait until they have finished;
// a second request is not queued again, and the body stays valid until then even if the
// host drops its own reference.
TEST_F(UpdateTest, ARemovalDuringTheCallbacksHappensOnceAfterThem) {
  DynamicObject* body = DynamicObject::CreateNew();
  body->InitialiseAsASphere(Vec3(), 0.5f);
  physics->AddDynamicObject(body, true);
  body->Release();  // the world's is now the only reference

  physics->flags |= Physics::CallbacksRunning;  // as inside a post-process callback
  physics->RemoveDynamicObject(body);
  physics->RemoveDynamicObject(body);
  EXPECT_TRUE(body->IsRegistered());
  EXPECT_TRUE(body->IsInMovingList());
  EXPECT_EQ(body->GetRefCount(), 2) << "one reference for the world, one for the deferred removal";
  EXPECT_EQ(physics->pendingRemovals, body);
  EXPECT_EQ(body->workListLink, nullptr) << "queued once";

  // Sizing changes and waking wait for the callbacks too: they would rebuild or relink the
  // lists the callbacks are walking.
  physics->SetMaxNumMovingObjects(8);
  physics->SetupSimulation();
  EXPECT_EQ(physics->GetSettingsInForce().maxNumMovingObjects, 1024);
  DynamicObject* sleeper = AddSphere(Vec3(50, 0, 0), false);
  const AABB around{Vec3(50, 0, 0), Vec3(1, 1, 1)};
  physics->WakeUpAllIntersectingObjects(&around);
  EXPECT_FALSE(sleeper->IsInMovingList());

  physics->EndPostProcessCallbacks();
  EXPECT_EQ(physics->GetFlags() & Physics::CallbacksRunning, 0u);
  EXPECT_EQ(physics->pendingRemovals, nullptr);
  EXPECT_EQ(physics->GetNumDynamicObjects(), 1) << "only the sleeper is left";
  EXPECT_EQ(physics->dynamicObjects.head->object, sleeper);
  EXPECT_EQ(physics->GetSettingsInForce().maxNumMovingObjects, 8) << "the removal's set-up applied the change";
  // The body is gone with its last reference; the sanitizer build checks it was freed.
}

// A registration made from inside the passes (a contact callback adding a body) runs a
// set-up; a sizing change pending then must wait, since the passes are walking the moving
// list and the space division it would rebuild. Waking a box waits too: it would relink the
// bodies through the work links the passes use.
TEST_F(UpdateTest, InsideThePassesSizingChangesAndWakingWait) {
  DynamicObject* mover = AddSphere(Vec3(0, 0, 0), true);
  DynamicObject* sleeper = AddSphere(Vec3(50, 0, 0), false);
  physics->SetupSimulation();
  const Physics::BuildCounts before = physics->GetBuildCounts();
  const MovingListNode* node = mover->movingNode;

  physics->GetContext()->pass = 0;  // as inside gathering
  physics->SetMaxNumMovingObjects(8);
  physics->SetSpacialDivisionType(2);
  DynamicObject* added = AddSphere(Vec3(10, 0, 0), true);
  const AABB around{Vec3(50, 0, 0), Vec3(1, 1, 1)};
  physics->WakeUpAllIntersectingObjects(&around);
  EXPECT_EQ(physics->GetBuildCounts().movingNodePool, before.movingNodePool);
  EXPECT_EQ(physics->GetBuildCounts().spaceDivision, before.spaceDivision);
  EXPECT_EQ(mover->movingNode, node) << "the node the pass is walking is still there";
  EXPECT_TRUE(added->IsInMovingList()) << "additions are not deferred";
  EXPECT_FALSE(sleeper->IsInMovingList());
  EXPECT_EQ(physics->GetSettingsInForce().maxNumMovingObjects, 1024);

  physics->GetContext()->pass = kNoUpdatePass;
  physics->Update(kStep);  // the next update's set-up applies the change
  EXPECT_EQ(physics->GetSettingsInForce().maxNumMovingObjects, 8);
  EXPECT_EQ(physics->GetSettingsInForce().spacialDivisionType, 2);
  EXPECT_TRUE(mover->IsInMovingList());
  EXPECT_TRUE(added->IsInMovingList());
}

// The step runs on what the set-up made: pools, arenas and fixed tables. Whatever the
// space division, a step with bodies moving, bodies larger than a cell, bodies at rest,
// bodies leaving the world and bodies coming to rest asks the allocator for nothing. The
// allocator is left one allocation before it fails: if a step takes it, the probe after
// the steps fails.
TEST_F(UpdateTest, AStepAllocatesNothing) {
  for (int type : {0, 1, 2, 3, 4}) {
    Physics::DestroyInstance();
    const AABB world{Vec3(0, 0, 0), Vec3(100, 100, 100)};
    const Vec3 gravity(0, -9.81f, 0);
    Physics::CreateInstance2(&world, &gravity, 0, 2.0f, 65536);
    physics = Physics::GetInstance();
    ASSERT_NE(physics, nullptr);
    physics->SetSpacialDivisionType(type);
    StaticObject* floor = MakeStaticBox({Vec3(0, -1, 0), Vec3(90, 1, 90)});
    physics->AddStaticObject(floor);
    for (int i = 0; i < 40; ++i) {
      const float radius = (i % 5 == 0) ? 6.0f : 0.5f;  // some larger than a cell
      DynamicObject* body = AddSphere(Vec3(-80.0f + 4.0f * i, 20.0f + (i % 7), 3.0f * (i % 4)), i % 3 != 2, radius);
      if (i % 4 == 1) body->SetGravityMult(0.0f);  // floats: comes to rest in the run
      if (i % 8 == 3) body->SetLinearVelocity(Vec3(0, -300, 0));  // leaves the world
      if (i % 9 == 4) body->SetUpdateDisabled(true);
    }
    physics->Update(kStep);  // applies the settings: the set-up may allocate
    const int32_t movingBefore = MovingCount();

    SetAllocationFailureAfter(1);
    Step(kStep, 60);
    void* probe = AllocateAligned(16);
    SetAllocationFailureAfter(-1);
    EXPECT_NE(probe, nullptr) << "a step allocated with space division type " << type;
    FreeAligned(probe);
    EXPECT_LT(MovingCount(), movingBefore) << "bodies came to rest or left the world in the run";
    EXPECT_GT(MovingCount(), 0);
  }
}

// A body's line results hold the nearest touch of each line in the current step, with
// references on what they name: every way the world moves a body on (the pre-step, putting
// it to rest, removing it) clears them and lets the references go.
TEST_F(UpdateTest, TheWorldClearsLineResultsAndReleasesWhatTheyHeld) {
  DynamicObject* wheel = MakeBallWithTwoRays();
  ASSERT_EQ(wheel->lineCollisions.GetCount(), 2);
  DynamicObject* ground = AddSphere(Vec3(0, -20, 0), false);
  physics->AddDynamicObject(wheel, true);

  auto recordAHit = [&] {
    LineIntersection& record = wheel->lineCollisions[1];
    record.intersectionDepth = 0.25f;
    record.dynamicObject = ground;
    ground->AddRef();
  };
  const int32_t groundReferences = ground->GetRefCount();
  const char* ways[] = {"pre-step", "put to rest", "removal"};
  for (const char* way : ways) {
    recordAHit();
    ASSERT_EQ(ground->GetRefCount(), groundReferences + 1);
    if (way == ways[0]) physics->Update(kStep);
    if (way == ways[1]) wheel->SetToResting();
    if (way == ways[2]) physics->RemoveDynamicObject(wheel);
    EXPECT_EQ(wheel->lineCollisions[1].intersectionDepth, kNoLineIntersection) << way;
    EXPECT_EQ(wheel->lineCollisions[1].dynamicObject, nullptr) << way;
    EXPECT_EQ(ground->GetRefCount(), groundReferences) << way;
    wheel->SetToMoving(true);
  }
}

// The grids query small bodies before large ones: each update starts by putting the moving
// list in ascending order of box size.
TEST_F(UpdateTest, OverAGridTheMovingListIsOrderedSmallestFirst) {
  physics->SetSpacialDivisionType(3);
  DynamicObject* large = AddSphere(Vec3(0, 0, 0), true, 3.0f);
  DynamicObject* small = AddSphere(Vec3(10, 0, 0), true, 1.0f);
  DynamicObject* middle = AddSphere(Vec3(20, 0, 0), true, 2.0f);
  for (DynamicObject* body : {large, small, middle}) body->SetGravityMult(0.0f);
  physics->Update(kStep);
  std::vector<DynamicObject*> order;
  for (const MovingListNode* node = physics->movingList.head; node != nullptr; node = node->link.next) {
    order.push_back(node->body);
  }
  EXPECT_EQ(order, (std::vector<DynamicObject*>{small, middle, large}));
  EXPECT_EQ(physics->movingList.tail->body, large);
}

TEST_F(UpdateTest, AnUpdateLeavesNoRemovalPendingAndNoCallbackPhaseOpen) {
  DynamicObject* body = AddSphere(Vec3(0, 0, 0), true);
  physics->Update(kStep);
  EXPECT_EQ(physics->GetFlags() & Physics::CallbacksRunning, 0u);
  EXPECT_EQ(physics->GetContext()->pass, -1);
  physics->RemoveDynamicObject(body);
  EXPECT_FALSE(body->IsRegistered()) << "outside the callbacks a removal is immediate";
}

}  // namespace
}  // namespace ZO
