/*
 * Checks the life of the one physics world a process can have: making it, asking for it twice,
 * ending it, and running out of memory part-way through. The tests create and destroy the world
 * themselves instead of taking one from a fixture, since creation is what they test.
 * CreateInstance gives a world with default settings that still waits for its first set-up, while
 * CreateInstance2 also takes settings and sets the world up before returning. The world and the
 * allocation failure switch belong to the whole process, so each test has to begin without a world
 * and must leave neither behind.
 */
#include "foundation/Memory.h"
#include "foundation/ProcessState.h"
#include "support/MathPrinters.h"
#include "bodies/DynamicObject.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ZO {
namespace {

class PhysicsInstanceTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body but still run TearDown, so a world left
  // behind is removed and fails one test instead of all that follow.
  void SetUp() override { ASSERT_EQ(Physics::GetInstance(), nullptr) << "a previous test left a world behind"; }
  void TearDown() override {
    // A test that stops at a failed ASSERT may leave the failure switch on; it goes off here so
    // that the next test can allocate.
    SetAllocationFailureAfter(-1);
    Physics::DestroyInstance();
  }

  // Only the flags vary. The other arguments all differ from the defaults (minimum size 2 against
  // 1, maximum memory 65536 against 262144), so a test can tell whether they were taken or
  // ignored.
  static void CreateWithFlags(uint32_t flags) {
    const AABB world{Vec3(10.0f, 0.0f, -10.0f), Vec3(200.0f, 50.0f, 300.0f)};
    const Vec3 gravity(0.0f, -3.0f, 0.0f);
    Physics::CreateInstance2(&world, &gravity, flags, 2.0f, 65536);
  }
};

TEST_F(PhysicsInstanceTest, ThereIsNoInstanceBeforeCreationOrAfterDestruction) {
  EXPECT_EQ(Physics::GetInstance(), nullptr);
  Physics::DestroyInstance();  // nothing to destroy: harmless
  EXPECT_EQ(Physics::GetInstance(), nullptr);
  Physics::CreateInstance();
  EXPECT_NE(Physics::GetInstance(), nullptr);
  Physics::DestroyInstance();
  EXPECT_EQ(Physics::GetInstance(), nullptr);
}

TEST_F(PhysicsInstanceTest, CreatingAgainKeepsTheExistingWorldAndItsSettings) {
  Physics::CreateInstance();
  Physics* first = Physics::GetInstance();
  first->SetMaxNumCollisions(17);
  Physics::CreateInstance();
  EXPECT_EQ(Physics::GetInstance(), first);
  EXPECT_EQ(first->GetMaxNumCollisions(), 17);
}

TEST_F(PhysicsInstanceTest, CreateInstance2IgnoresAllItsArgumentsWhenAWorldExists) {
  Physics::CreateInstance();
  Physics* first = Physics::GetInstance();
  CreateWithFlags(0x040);
  EXPECT_EQ(Physics::GetInstance(), first);
  // For a new world 0x040 would choose type 3; type 0 is the default that the first create left in
  // place.
  EXPECT_EQ(first->GetSpacialDivisionType(), 0);
  EXPECT_EQ(*first->GetGravity(), Vec3(0.0f, -9.81f, 0.0f));
  EXPECT_EQ(first->GetWorldDimensions()->extent, Vec3(1000.0f, 1000.0f, 1000.0f));
  EXPECT_EQ(first->GetSpacialDivisionMinSize(), 1.0f);
  EXPECT_EQ(first->GetSpacialDivisionMaxMemory(), 262144);
  EXPECT_EQ(first->GetFlags() & Physics::SimulationSetUp, 0u) << "the second create must not set the world up";
}

// Only the masked value counts: 0x040 | 0xFFFFFE00 masked with 0x1E0 is 0x040 and gives type 3,
// and 0xFFFFFE1F masked is 0 and gives type 1 like no flags at all.
TEST_F(PhysicsInstanceTest, CreateInstance2ChoosesTheSpaceDivisionFromFlagBits0x1E0Alone) {
  struct FlagsCase {
    uint32_t flags;
    int32_t type;
  };
  const FlagsCase cases[] = {
      {0x000, 1}, {0x020, 2}, {0x040, 3}, {0x060, 4}, {0x080, 0}, {0x100, 1},
      // combinations outside the table fall back to type 1
      {0x0A0, 1}, {0x0E0, 1}, {0x120, 1}, {0x180, 1}, {0x1E0, 1},
      // bits outside 0x1E0 are ignored
      {0x080 | 0x01F, 0}, {0x040 | 0xFFFFFE00u, 3}, {0xFFFFFE1Fu, 1},
  };
  for (const FlagsCase& c : cases) {
    CreateWithFlags(c.flags);
    Physics* physics = Physics::GetInstance();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->GetSpacialDivisionType(), c.type) << std::hex << c.flags;
    // A second create would keep the existing world, so each case has to end its own for the next
    // flags to have an effect.
    Physics::DestroyInstance();
  }
}

TEST_F(PhysicsInstanceTest, CreateInstance2StoresItsArgumentsAndSetsTheWorldUp) {
  AABB world{Vec3(10.0f, 0.0f, -10.0f), Vec3(200.0f, 50.0f, 300.0f)};
  world.extent.w = 4.0f;
  Vec3 gravity(1.0f, -3.0f, 0.0f);
  gravity.w = 2.0f;
  Physics::CreateInstance2(&world, &gravity, 0x080, 2.5f, 65536);
  Physics* physics = Physics::GetInstance();
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(*physics->GetWorldDimensions(), world);
  EXPECT_EQ(physics->GetWorldDimensions()->extent.w, 4.0f);
  EXPECT_EQ(*physics->GetGravity(), gravity);
  EXPECT_EQ(physics->GetGravity()->w, 2.0f);
  // The magnitude comes from x, y and z alone: 1 + 9 + 0 = 10. Counting the fourth float, 2, would
  // give the root of 14.
  EXPECT_FLOAT_EQ(physics->GetGravityMagnitude(), std::sqrt(10.0f));
  EXPECT_EQ(physics->GetSpacialDivisionMinSize(), 2.5f);
  EXPECT_EQ(physics->GetSpacialDivisionMaxMemory(), 65536);
  // the other limits keep their defaults
  EXPECT_EQ(physics->GetMaxNumCollisions(), 4096);
  EXPECT_EQ(physics->GetMaxNumMovingObjects(), 1024);

  const uint32_t flags = physics->GetFlags();
  EXPECT_NE(flags & Physics::SimulationSetUp, 0u);
  EXPECT_EQ(flags & Physics::SettingsChanged, 0u);
  // The settings in force and the context's limits are filled by a set-up, so these values show
  // that it ran inside the create.
  EXPECT_EQ(physics->GetSettingsInForce().worldDimensions, world);
  EXPECT_EQ(physics->GetSettingsInForce().spacialDivisionType, 0);
  EXPECT_EQ(physics->GetContext()->maxNumMovingObjects, 1024);
}

TEST_F(PhysicsInstanceTest, ANewWorldStartsFromTheDefaultsWhateverTheLastOneWasSetTo) {
  // Flags 0x020 give type 2, and this helper's gravity is -3, so whatever survived the destruction
  // would differ from the defaults checked below.
  CreateWithFlags(0x020);
  Physics* physics = Physics::GetInstance();
  physics->SetMaxNumObjectPairs(5);
  physics->SetRenderCollisionsEnabled(true);
  physics->SetMovementPropagationEnabled(false);
  Physics::DestroyInstance();

  Physics::CreateInstance();
  physics = Physics::GetInstance();
  EXPECT_EQ(physics->GetSpacialDivisionType(), 0);
  EXPECT_EQ(physics->GetMaxNumObjectPairs(), 8192);
  EXPECT_EQ(*physics->GetGravity(), Vec3(0.0f, -9.81f, 0.0f));
  // The epsilon lives in the process state, not in the world, so it outlasts a destroyed world;
  // creation has to write it anew. It is the gravity magnitude times 1e-5, and a stale one would
  // be 3e-5.
  EXPECT_FLOAT_EQ(processState.simulation.gravityEpsilon, 9.81e-5f);
  EXPECT_FALSE(physics->IsRenderCollisionsEnabled());
  EXPECT_TRUE(physics->IsMovementPropagationEnabled());
  EXPECT_EQ(physics->GetFlags() & Physics::SimulationSetUp, 0u);
}

// Whichever allocation fails, creation leaves either no world or a complete one, and never
// leaks what it had already made (the sanitizer build checks the leaks).
// Joints to the world pair their bodies with the world's own body. The pair goes with the
// collision store, which must go first: the world's body is freed after it (the sanitizer build
// sees a pair read through a freed body).
TEST_F(PhysicsInstanceTest, AWorldEndedWhileItsOwnBodyIsPairedTakesThePairDownFirst) {
  Physics::CreateInstance();
  Physics* world = Physics::GetInstance();
  DynamicObject* body = DynamicObject::CreateNew();
  body->InitialiseAsABox(AABB{Vec3(), Vec3(0.5f, 0.5f, 0.5f)});
  world->AddDynamicObject(body, true);
  ASSERT_NE(world->collisionStore->CreatePair(body, world->worldObject), nullptr);
  world->Update(1.0f / 60.0f);
  Physics::DestroyInstance();
  // The test still holds its reference, so the body outlives the world and can be read here. Its
  // list must be empty, or it would point at a pair that went with the store.
  EXPECT_EQ(body->pairList, nullptr);
  body->Release();
}

// Allowing 0, 1, 2 and so on allocations lets each allocation of the creation be the one that
// fails. If creation needs n of them, the runs 0 to n - 1 leave no world and run n ends the loop.
// Should no run succeed, firstSuccess stays -1 and the last check fails.
TEST_F(PhysicsInstanceTest, RunningOutOfMemoryWhileCreatingLeavesNoWorld) {
  constexpr int kEnoughAllocations = 64;
  int firstSuccess = -1;
  for (int allowed = 0; allowed < kEnoughAllocations && firstSuccess < 0; ++allowed) {
    SetAllocationFailureAfter(allowed);
    Physics::CreateInstance();
    SetAllocationFailureAfter(-1);
    Physics* physics = Physics::GetInstance();
    if (physics == nullptr) continue;
    firstSuccess = allowed;
    EXPECT_NE(physics->GetContext(), nullptr);
    EXPECT_EQ(physics->surfaceAttributes.GetCapacity(), SurfaceAttributeTable::kInitialCapacity);
    EXPECT_NE(physics->GetFlags() & Physics::Initialised, 0u);
    Physics::DestroyInstance();
  }
  EXPECT_GT(firstSuccess, 0) << "creation with no memory at all must fail";
}

TEST_F(PhysicsInstanceTest, RunningOutOfMemoryWhileSettingUpInCreateInstance2LeavesNoWorld) {
  // The set-up makes the stores, the fast solver's tables and each of the slow solver's pools.
  constexpr int kEnoughAllocations = 128;
  int firstSuccess = -1;
  for (int allowed = 0; allowed < kEnoughAllocations && firstSuccess < 0; ++allowed) {
    SetAllocationFailureAfter(allowed);
    CreateWithFlags(0x080);
    SetAllocationFailureAfter(-1);
    Physics* physics = Physics::GetInstance();
    if (physics == nullptr) continue;
    firstSuccess = allowed;
    // A set-up that found no memory for a structure leaves this flag on, so a clear flag means
    // that none is lacking.
    EXPECT_EQ(physics->GetFlags() & Physics::SettingsChanged, 0u) << "a world handed out is fully set up";
    EXPECT_TRUE(physics->movingNodePool.IsInitialised());
    Physics::DestroyInstance();
  }
  ASSERT_GT(firstSuccess, 0);

  // CreateInstance alone needs fewer allocations: the set-up's own ones are what failed.
  int createAlone = -1;
  // Finds how few allocations satisfy CreateInstance, looking only below the number
  // CreateInstance2 needed. Were these 5 and 20, the runs with 5 to 19 above would have got past
  // the plain creation and failed in the set-up.
  for (int allowed = 0; allowed < firstSuccess && createAlone < 0; ++allowed) {
    SetAllocationFailureAfter(allowed);
    Physics::CreateInstance();
    SetAllocationFailureAfter(-1);
    if (Physics::GetInstance() != nullptr) createAlone = allowed;
    // Runs after failed creations too, which is fine because destroying without a world does
    // nothing.
    Physics::DestroyInstance();
  }
  EXPECT_GE(createAlone, 0);
}

}  // namespace
}  // namespace ZO
