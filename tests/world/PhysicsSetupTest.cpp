/*
 * Checks how SetupSimulation turns stored settings into built structures: the slow solver, the
 * space division, the collision store and the moving-node pool. It does nothing unless
 * SettingsChanged is up; then it compares the stored settings with those in force, rebuilds the
 * structures whose settings differ and records the new values in the settings in force and the
 * context. The tests follow this through the build counts, which rise by one for each successful
 * build. The later tests take memory away or ask for far too much, and expect the old structures
 * to go on serving the bodies. Since every update runs a set-up, a failed build must not be
 * repeated each time.
 */
#include "foundation/Memory.h"
#include "support/MathPrinters.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace ZO {
namespace {

using PhysicsSetupTest = WorldFixture;

TEST_F(PhysicsSetupTest, TheFirstSetUpBuildsEveryStructureAndRecordsTheSettingsInForce) {
  // 3 is far from the default of 1024, so the free count below shows that the pool was sized by
  // the setting.
  physics->SetMaxNumMovingObjects(3);
  physics->SetupSimulation();

  const uint32_t flags = physics->GetFlags();
  EXPECT_NE(flags & Physics::SimulationSetUp, 0u);
  EXPECT_EQ(flags & Physics::SettingsChanged, 0u);
  ASSERT_TRUE(physics->movingNodePool.IsInitialised());
  EXPECT_EQ(physics->movingNodePool.GetFreeCount(), 3) << "the pool holds MaxNumMovingObjects nodes";
  EXPECT_TRUE(physics->movingList.IsEmpty());

  const Physics::BuildCounts& built = physics->GetBuildCounts();
  // The slow solver, space division and collision store may be built once or not at all in this
  // build; only the moving-node pool has to be there.
  EXPECT_LE(built.slowSolver, 1u);
  EXPECT_LE(built.spaceDivision, 1u);
  EXPECT_LE(built.collisionStore, 1u);
  EXPECT_EQ(built.movingNodePool, 1u);

  const WorldSettings& inForce = physics->GetSettingsInForce();
  EXPECT_EQ(inForce.worldDimensions, *physics->GetWorldDimensions());
  EXPECT_EQ(inForce.maxNumMovingObjects, 3);
  EXPECT_EQ(inForce.maxNumCollisions, 4096);
  EXPECT_EQ(inForce.slowSolverMaxNumObjects, 129);
  EXPECT_EQ(inForce.slowSolverMaxNumCollisions, 128);
  EXPECT_EQ(inForce.maxNumObjectPairs, 8192);
  EXPECT_EQ(inForce.spacialDivisionType, 0);
  EXPECT_EQ(inForce.spacialDivisionMinSize, 1.0f);
  EXPECT_EQ(inForce.spacialDivisionMaxMemory, 262144);

  const SimulationContext* context = physics->GetContext();
  EXPECT_EQ(context->maxNumMovingObjects, 3);
  EXPECT_EQ(context->maxNumCollisions, 4096);
  EXPECT_EQ(context->maxNumObjectPairs, 8192);
  EXPECT_EQ(context->slowSolverMaxNumCollisions, 128);
  EXPECT_EQ(context->slowSolverMaxNumObjects, 129);
  EXPECT_EQ(context->pass, -1);
}

TEST_F(PhysicsSetupTest, ASetUpWithNothingChangedDoesNothing) {
  physics->SetupSimulation();
  // Taken by value on purpose: GetBuildCounts returns a reference to the live counts, and
  // comparing that with itself later would pass whatever the set-ups did.
  const Physics::BuildCounts before = physics->GetBuildCounts();
  physics->SetupSimulation();
  physics->SetupSimulation();
  const Physics::BuildCounts& after = physics->GetBuildCounts();
  EXPECT_EQ(after.slowSolver, before.slowSolver);
  EXPECT_EQ(after.spaceDivision, before.spaceDivision);
  EXPECT_EQ(after.collisionStore, before.collisionStore);
  EXPECT_EQ(after.movingNodePool, before.movingNodePool);
}

// Each sizing setting rebuilds exactly the structures it sizes. Structures that this build of
// the engine does not make yet are skipped; the others must follow the table.
struct RebuildCase {
  const char* change;
  std::function<void(Physics&)> apply;
  // Which structures the next set-up must rebuild, in the order the table lists them: false,
  // false, true, false means the collision store alone.
  bool slowSolver, spaceDivision, collisionStore, movingNodePool;
};

TEST_F(PhysicsSetupTest, ASetUpRebuildsOnlyTheStructuresWhoseSettingsChanged) {
  // The pair limit has its own row because it is the odd one out: changed alone it rebuilds
  // nothing, and it waits until the collision store is rebuilt for another reason. The rows that
  // set a value again show that the set-up compares values and does not count setter calls.
  const RebuildCase cases[] = {
      {"nothing but a setter call with the current value", [](Physics& p) { p.SetMaxNumCollisions(p.GetMaxNumCollisions()); },
       false, false, false, false},
      {"MaxNumCollisions", [](Physics& p) { p.SetMaxNumCollisions(100); }, false, false, true, false},
      {"MaxNumObjectPairs alone", [](Physics& p) { p.SetMaxNumObjectPairs(100); }, false, false, false, false},
      {"MaxNumMovingObjects", [](Physics& p) { p.SetMaxNumMovingObjects(10); }, false, false, false, true},
      {"SlowSolverMaxNumCollisions", [](Physics& p) { p.SetSlowSolverMaxNumCollisions(64); }, true, false, false, false},
      {"SlowSolverMaxNumObjects", [](Physics& p) { p.SetSlowSolverMaxNumObjects(64); }, true, false, false, false},
      {"SpacialDivisionType", [](Physics& p) { p.SetSpacialDivisionType(3); }, false, true, false, false},
      {"SpacialDivisionMinSize", [](Physics& p) { p.SetSpacialDivisionMinSize(4.0f); }, false, true, false, false},
      {"SpacialDivisionMaxMemory", [](Physics& p) { p.SetSpacialDivisionMaxMemory(4096); }, false, true, false, false},
      {"world centre", [](Physics& p) {
         // Starts from the present dimensions so that a single coordinate differs. This row and
         // the next show that the centre and the extent are each compared.
         AABB world = *p.GetWorldDimensions();
         world.centre.y = 50.0f;
         p.SetWorldDimensions(&world);
       }, false, true, false, false},
      {"world half extent", [](Physics& p) {
         AABB world = *p.GetWorldDimensions();
         world.extent.z = 20.0f;
         p.SetWorldDimensions(&world);
       }, false, true, false, false},
      {"the same world dimensions again", [](Physics& p) {
         const AABB world = *p.GetWorldDimensions();
         p.SetWorldDimensions(&world);
       }, false, false, false, false},
  };
  // A world of its own for each row keeps one change from showing up in the counts of the next.
  for (const RebuildCase& c : cases) {
    Physics::DestroyInstance();
    Physics::CreateInstance();
    Physics& world = *Physics::GetInstance();
    world.SetupSimulation();
    const Physics::BuildCounts before = world.GetBuildCounts();
    ASSERT_EQ(before.movingNodePool, 1u);

    c.apply(world);
    world.SetupSimulation();
    const Physics::BuildCounts& after = world.GetBuildCounts();
    // Expects a difference of exactly one, so a structure built twice fails as surely as one not
    // built: from 1 to 2 is right, from 1 to 3 is not. A count of 0 before the change means there
    // is nothing to compare, and the structure is passed over.
    auto check = [&](const char* structure, uint32_t was, uint32_t now, bool expected) {
      if (was == 0) return;  // not made by this build
      EXPECT_EQ(now - was, expected ? 1u : 0u) << structure << " after changing " << c.change;
    };
    check("slow solver", before.slowSolver, after.slowSolver, c.slowSolver);
    check("space division", before.spaceDivision, after.spaceDivision, c.spaceDivision);
    check("collision store", before.collisionStore, after.collisionStore, c.collisionStore);
    check("moving-node pool", before.movingNodePool, after.movingNodePool, c.movingNodePool);
    // The flag goes down even where nothing had to be rebuilt; otherwise every later set-up would
    // compare the settings again.
    EXPECT_EQ(world.GetFlags() & Physics::SettingsChanged, 0u) << c.change;
  }
}

TEST_F(PhysicsSetupTest, RebuiltStructuresTakeTheirNewLimitsIntoTheContext) {
  // Builds everything with the defaults first, so that the second set-up has to replace structures
  // instead of making the first ones.
  physics->SetupSimulation();
  physics->SetMaxNumMovingObjects(5);
  physics->SetMaxNumCollisions(300);
  // Reaches the context only because the collision limit changes as well and has the store
  // rebuilt.
  physics->SetMaxNumObjectPairs(200);
  physics->SetSlowSolverMaxNumCollisions(40);
  physics->SetSlowSolverMaxNumObjects(30);
  physics->SetupSimulation();
  const SimulationContext* context = physics->GetContext();
  EXPECT_EQ(context->maxNumMovingObjects, 5);
  EXPECT_EQ(context->maxNumCollisions, 300);
  EXPECT_EQ(context->maxNumObjectPairs, 200) << "a rebuilt store takes the pair limit with it";
  EXPECT_EQ(context->slowSolverMaxNumCollisions, 40);
  EXPECT_EQ(context->slowSolverMaxNumObjects, 30);
  EXPECT_EQ(physics->movingNodePool.GetFreeCount(), 5);
  EXPECT_EQ(physics->GetSettingsInForce().maxNumMovingObjects, 5);
}

TEST_F(PhysicsSetupTest, AStructureThatFoundNoMemoryIsBuiltAtTheNextSetUp) {
  // From here on not even one allocation succeeds. This is the first set-up, so there is no older
  // pool to fall back on, and the flag has to stay up. A failed replacement is treated
  // differently: the old structure is kept and the flag goes down.
  SetAllocationFailureAfter(0);
  physics->SetupSimulation();
  SetAllocationFailureAfter(-1);
  EXPECT_FALSE(physics->movingNodePool.IsInitialised());
  EXPECT_NE(physics->GetFlags() & Physics::SettingsChanged, 0u) << "the set-up still has work to do";

  // No setting was touched in between; the flag left up by the failed set-up is enough to make
  // this one try again.
  physics->SetupSimulation();
  EXPECT_TRUE(physics->movingNodePool.IsInitialised());
  EXPECT_EQ(physics->GetFlags() & Physics::SettingsChanged, 0u);
  EXPECT_EQ(physics->movingNodePool.GetFreeCount(), 1024);
}

// A moving-body limit too large for memory leaves the old moving list working: the moving
// bodies go on falling, a resting one can still be woken, and the old limit stays in force
// until a limit that can be built is set; the set-ups in between do not try it again.
TEST_F(PhysicsSetupTest, AMovingLimitThatCannotBeBuiltKeepsTheOldMovingList) {
  DynamicObject* falling = AddSphere(Vec3(0, 100, 0), true);
  DynamicObject* sleeper = AddSphere(Vec3(10, 100, 0), false);
  // 1 << 30 asks for 1073741824 nodes. The setter takes it unchecked, and the build fails in the
  // set-up of the first update below.
  physics->SetMaxNumMovingObjects(1 << 30);
  Step(1.0f / 60.0f, 10);
  EXPECT_TRUE(falling->IsInMovingList());
  EXPECT_LT(falling->GetPosition()->y, 100.0f) << "a moving body goes on moving";
  // A body that starts moving needs a node, so this shows that the old pool can still hand them
  // out and not merely hold the ones in use.
  sleeper->SetToMoving(true);
  EXPECT_TRUE(sleeper->IsInMovingList());
  EXPECT_EQ(physics->GetSettingsInForce().maxNumMovingObjects, kDefaultMaxNumMovingObjects);
  EXPECT_EQ(physics->GetContext()->maxNumMovingObjects, kDefaultMaxNumMovingObjects);
  EXPECT_EQ(physics->GetFlags() & Physics::SettingsChanged, 0u) << "the limit is not tried at every set-up";

  physics->SetMaxNumMovingObjects(8);
  physics->SetupSimulation();
  EXPECT_EQ(physics->GetSettingsInForce().maxNumMovingObjects, 8);
  // Of the 8 new nodes 2 are taken, by the falling ball and the woken one: a rebuilt pool takes
  // over the bodies that were moving.
  EXPECT_EQ(physics->movingNodePool.GetFreeCount(), 6);
  EXPECT_TRUE(falling->IsInMovingList());
  EXPECT_TRUE(sleeper->IsInMovingList());
}

// A limit too large for memory costs one failed build, not one per update: the set-ups that
// follow (one in every update) allocate nothing until a setting changes, and the world goes
// on with what it had, a ball resting on the floor included.
TEST_F(PhysicsSetupTest, ALimitThatCannotBeBuiltIsNotTriedAgainAtEveryUpdate) {
  // Pointers to members let one loop run both limits: set is the setter to call and count the
  // build counter of the structure it sizes.
  struct TooLarge {
    const char* limit;
    void (Physics::*set)(int32_t);
    uint32_t Physics::BuildCounts::*count;
  };
  const TooLarge cases[] = {
      {"MaxNumCollisions", &Physics::SetMaxNumCollisions, &Physics::BuildCounts::collisionStore},
      {"MaxNumMovingObjects", &Physics::SetMaxNumMovingObjects, &Physics::BuildCounts::movingNodePool},
  };
  for (const TooLarge& c : cases) {
    SCOPED_TRACE(c.limit);
    Physics::DestroyInstance();
    Physics::CreateInstance();
    // The old pointer went with the old world, and the lines below work through this member.
    physics = Physics::GetInstance();
    // The floor's top lies at -1 + 1 = 0, so a ball whose centre stays near 0.5 is resting on it.
    physics->AddStaticObject(MakeStaticBox(AABB{Vec3(0, -1, 0), Vec3(10, 1, 10)}));
    DynamicObject* ball = AddSphere(Vec3(0, 0.5f, 0), true);
    ball->SetRestTimeMultiplier(0.0f);  // kept moving, so that every update works on it
    // Lets the first set-up and the first contact with the floor happen before anything is
    // recorded, so that their allocations do not count against the limit.
    Step(1.0f / 60.0f, 10);
    const WorldSettings before = physics->GetSettingsInForce();
    const uint32_t builds = physics->GetBuildCounts().*c.count;

    (physics->*c.set)(1 << 30);
    Step(1.0f / 60.0f);  // the one failed build
    // Read after the failed build, whose own attempts are allowed. From here 30 updates may not
    // allocate at all, which covers a repeated build as well as anything else an update might ask
    // for.
    const uint64_t allocations = GetAllocationCount();
    Step(1.0f / 60.0f, 30);
    EXPECT_EQ(GetAllocationCount(), allocations) << "the build was tried again";
    EXPECT_TRUE(SameSettings(physics->GetSettingsInForce(), before));
    EXPECT_TRUE(ball->IsInMovingList());
    EXPECT_NEAR(ball->GetPosition()->y, 0.5f, 0.02f) << "the ball still rests on the floor";

    (physics->*c.set)(100);
    Step(1.0f / 60.0f);
    // The failed attempt was not counted, so the one success gives builds + 1, not builds + 2.
    EXPECT_EQ(physics->GetBuildCounts().*c.count, builds + 1) << "a changed limit is built";
  }
}

// Every structure is kept when its replacement cannot be had: it goes on serving the bodies
// with the settings it was built with. It is not tried again until a setting changes; the
// set-up after that, with memory, builds the new one.
struct KeptCase {
  const char* change;
  std::function<void(Physics&)> apply;
  // The build counter of the one structure that this change replaces.
  uint32_t Physics::BuildCounts::*count;
};

TEST_F(PhysicsSetupTest, AStructureWhoseReplacementFindsNoMemoryIsKept) {
  const KeptCase cases[] = {
      {"SpacialDivisionType", [](Physics& p) { p.SetSpacialDivisionType(3); }, &Physics::BuildCounts::spaceDivision},
      {"MaxNumCollisions", [](Physics& p) { p.SetMaxNumCollisions(100); }, &Physics::BuildCounts::collisionStore},
      {"SlowSolverMaxNumObjects", [](Physics& p) { p.SetSlowSolverMaxNumObjects(7); }, &Physics::BuildCounts::slowSolver},
      {"MaxNumMovingObjects", [](Physics& p) { p.SetMaxNumMovingObjects(5); }, &Physics::BuildCounts::movingNodePool},
  };
  for (const KeptCase& c : cases) {
    Physics::DestroyInstance();
    Physics::CreateInstance();
    physics = Physics::GetInstance();
    DynamicObject* falling = AddSphere(Vec3(0, 100, 0), true);
    DynamicObject* sleeper = AddSphere(Vec3(30, 100, 0), false);
    // A copy, taken after the bodies are in, of what must still be in force once the replacement
    // has failed.
    const WorldSettings before = physics->GetSettingsInForce();
    const uint32_t builds = physics->GetBuildCounts().*c.count;

    c.apply(*physics);
    // Switched on after the setter and off right after the set-up, so that only the set-up runs
    // without memory.
    SetAllocationFailureAfter(0);
    physics->SetupSimulation();
    SetAllocationFailureAfter(-1);
    EXPECT_EQ(physics->GetBuildCounts().*c.count, builds) << c.change;
    // All these settings are checked in every case, not just the changed one: a failed replacement
    // must not disturb the record of the other structures either. The context has to tell the same
    // story, or code reading its limits would work with sizes that were never built.
    EXPECT_EQ(physics->GetSettingsInForce().spacialDivisionType, before.spacialDivisionType) << c.change;
    EXPECT_EQ(physics->GetSettingsInForce().maxNumCollisions, before.maxNumCollisions) << c.change;
    EXPECT_EQ(physics->GetSettingsInForce().slowSolverMaxNumObjects, before.slowSolverMaxNumObjects) << c.change;
    EXPECT_EQ(physics->GetSettingsInForce().maxNumMovingObjects, before.maxNumMovingObjects) << c.change;
    EXPECT_EQ(physics->GetContext()->maxNumCollisions, before.maxNumCollisions) << c.change;
    EXPECT_EQ(physics->GetContext()->slowSolverMaxNumObjects, before.slowSolverMaxNumObjects) << c.change;
    EXPECT_EQ(physics->GetContext()->maxNumMovingObjects, before.maxNumMovingObjects) << c.change;
    // the bodies are where they were: the mover moves, the sleeper is found in its box
    EXPECT_TRUE(falling->IsInMovingList()) << c.change;
    // Reaches 1 to each side of the sleeper's centre. Waking it takes both finding it by its place
    // and getting it a node in the moving list, so the kept structures are used here and not just
    // looked at.
    const AABB box{*sleeper->GetPosition(), Vec3(1, 1, 1)};
    physics->WakeUpAllIntersectingObjects(&box);
    EXPECT_TRUE(sleeper->IsInMovingList()) << c.change;

    // Memory is available again, but the failed set-up took the flag down, so this call returns
    // without trying.
    physics->SetupSimulation();
    EXPECT_EQ(physics->GetBuildCounts().*c.count, builds) << c.change << ": nothing changed, nothing is tried";
    // any sizing setting will do; the pair limit alone rebuilds nothing
    physics->SetMaxNumObjectPairs(physics->GetMaxNumObjectPairs() - 1);
    // The change from the start of the case is still stored and still differs from what is in
    // force. The pair limit only raises the flag; the comparison then finds the older change and
    // builds it.
    physics->SetupSimulation();
    EXPECT_EQ(physics->GetBuildCounts().*c.count, builds + 1) << c.change;
    EXPECT_EQ(physics->GetFlags() & Physics::SettingsChanged, 0u) << c.change;
    // The ball that was moving before the replacement must still be moving after it, also where
    // the pool behind the moving list is the structure replaced.
    EXPECT_TRUE(falling->IsInMovingList()) << c.change;
  }
}

}  // namespace
}  // namespace ZO
