// The world's functions as a host calls them: through the shared library's exports.
#include "SimulationHost.h"

namespace {

using PhysicsApiTest = sim::SimulationHost;

// Uses plain TEST without the fixture because it needs to start with no world at all. The first
// check fails if an earlier test left one alive, and the test must end with none for the same
// reason.
TEST(PhysicsInstanceApiTest, GetInstanceIsNullBeforeCreationAndAfterDestruction) {
  EXPECT_EQ(ZoPhysics_GetInstance(), nullptr);
  ZoPhysics_CreateInstance();
  ZoPhysics* physics = ZoPhysics_GetInstance();
  EXPECT_NE(physics, nullptr);
  ZoPhysics_CreateInstance();
  EXPECT_EQ(ZoPhysics_GetInstance(), physics) << "a second create must keep the first world";
  ZoPhysics_DestroyInstance();
  EXPECT_EQ(ZoPhysics_GetInstance(), nullptr);
  // Destroying when there is no world has to be a harmless no-op.
  ZoPhysics_DestroyInstance();
  EXPECT_EQ(ZoPhysics_GetInstance(), nullptr);
}

TEST(PhysicsInstanceApiTest, CreateInstance2TakesTheHostsValues) {
  const ZoAABB world = {{1.0f, 2.0f, 3.0f, 0.0f}, {100.0f, 20.0f, 100.0f, 0.0f}};
  const ZoVec3 gravity = {0.0f, -1.62f, 0.0f, 0.0f};
  // The third argument is not echoed back: 0x060 goes in, and the type getter below is expected to
  // answer 4. The other values must return exactly as given, so the float checks can use plain
  // equality.
  ZoPhysics_CreateInstance2(&world, &gravity, 0x060, 0.5f, 1 << 16);
  ZoPhysics* physics = ZoPhysics_GetInstance();
  ASSERT_NE(physics, nullptr);
  EXPECT_EQ(ZoPhysics_GetSpacialDivisionType(physics), 4);
  EXPECT_EQ(ZoPhysics_GetSpacialDivisionMinSize(physics), 0.5f);
  EXPECT_EQ(ZoPhysics_GetSpacialDivisionMaxMemory(physics), 1 << 16);
  const ZoAABB* stored = ZoPhysics_GetWorldDimensions(physics);
  // In the box passed in, 3.0 occurs only as centre.z and 20.0 only as halfExtent.y, so swapped
  // halves or shifted components would show up here.
  EXPECT_EQ(stored->centre.z, 3.0f);
  EXPECT_EQ(stored->halfExtent.y, 20.0f);
  EXPECT_EQ(ZoPhysics_GetGravity(physics)->y, -1.62f);
  ZoPhysics_DestroyInstance();
}

// Only the low byte of a boolean argument counts; results are exactly 0 or 1.
TEST_F(PhysicsApiTest, BooleanArgumentsCountOnlyTheirLowByte) {
  struct BooleanCase {
    int argument;
    int result;
  };
  // 0x100 and -256 (0xFFFFFF00) are non-zero ints whose low byte is 0, so they must read as false.
  // 0x12345680 has low byte 0x80, so it must read as true although its lowest bit is clear. 2 and
  // 0xFF must come back as 1, not as themselves.
  const BooleanCase cases[] = {{0, 0}, {1, 1}, {2, 1}, {0xFF, 1}, {0x100, 0}, {0x101, 1}, {0xFF00, 0},
                               {-256, 0}, {-1, 1}, {0x7FFFFF00, 0}, {0x12345680, 1}};
  struct Option {
    const char* name;
    void (*set)(ZoPhysics*, int);
    int (*get)(ZoPhysics*);
  };
  const Option options[] = {
      {"movement propagation", ZoPhysics_SetMovementPropagationEnabled, ZoPhysics_IsMovementPropagationEnabled},
      {"render collisions", ZoPhysics_SetRenderCollisionsEnabled, ZoPhysics_IsRenderCollisionsEnabled},
  };
  for (const Option& option : options) {
    for (const BooleanCase& c : cases) {
      // Neighbouring cases such as 1, 2 and 0xFF share a result, so without this reset a setter
      // that did nothing would still pass.
      option.set(physics, c.result != 0 ? 0 : 1);  // start from the opposite state
      option.set(physics, c.argument);
      EXPECT_EQ(option.get(physics), c.result) << option.name << " set with " << std::hex << c.argument;
    }
  }
}

TEST_F(PhysicsApiTest, SettersAndGettersMeetThroughTheExports) {
  // Each limit gets a different number, and all setters run before the first getter. A setter
  // wired to the wrong field, or one that overwrites a neighbour, therefore fails a check below.
  ZoPhysics_SetMaxNumCollisions(physics, 11);
  ZoPhysics_SetMaxNumMovingObjects(physics, 12);
  ZoPhysics_SetSlowSolverMaxNumCollisions(physics, 13);
  ZoPhysics_SetSlowSolverMaxNumObjects(physics, 14);
  ZoPhysics_SetMaxNumObjectPairs(physics, 15);
  ZoPhysics_SetSpacialDivisionType(physics, 2);
  ZoPhysics_SetSpacialDivisionMinSize(physics, 0.75f);
  ZoPhysics_SetSpacialDivisionMaxMemory(physics, 4096);
  EXPECT_EQ(ZoPhysics_GetMaxNumCollisions(physics), 11);
  EXPECT_EQ(ZoPhysics_GetMaxNumMovingObjects(physics), 12);
  EXPECT_EQ(ZoPhysics_GetSlowSolverMaxNumCollisions(physics), 13);
  EXPECT_EQ(ZoPhysics_GetSlowSolverMaxNumObjects(physics), 14);
  EXPECT_EQ(ZoPhysics_GetMaxNumObjectPairs(physics), 15);
  EXPECT_EQ(ZoPhysics_GetSpacialDivisionType(physics), 2);
  EXPECT_EQ(ZoPhysics_GetSpacialDivisionMinSize(physics), 0.75f);
  EXPECT_EQ(ZoPhysics_GetSpacialDivisionMaxMemory(physics), 4096);
  // Setting up the simulation must keep the limit configured before it.
  ZoPhysics_SetupSimulation(physics);
  EXPECT_EQ(ZoPhysics_GetMaxNumMovingObjects(physics), 12);
}

TEST_F(PhysicsApiTest, VectorGettersPointIntoTheWorldsOwnCopy) {
  // Both pointers are fetched before the setters run. The later checks need the same addresses
  // with new contents, so a host may hold on to such a pointer and see updates through it.
  const ZoVec3* gravity = ZoPhysics_GetGravity(physics);
  const ZoAABB* world = ZoPhysics_GetWorldDimensions(physics);
  ZoVec3 moon = {0.0f, -1.62f, 0.0f, 0.0f};
  ZoPhysics_SetGravity(physics, &moon);
  moon.y = 5.0f;  // the world copied it
  EXPECT_EQ(ZoPhysics_GetGravity(physics), gravity);
  EXPECT_EQ(gravity->y, -1.62f);
  const ZoAABB small = {{0.0f, 0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f, 0.0f}};
  ZoPhysics_SetWorldDimensions(physics, &small);
  EXPECT_EQ(ZoPhysics_GetWorldDimensions(physics), world);
  EXPECT_EQ(world->halfExtent.x, 10.0f);
}

// The moving flag of registration and the evict flag of waking count only their low byte,
// and the moving-list query answers 0 or 1.
TEST_F(PhysicsApiTest, RegistrationAndWakingReadTheLowByteOfTheirFlags) {
  struct FlagCase {
    int flag;
    int moving;
  };
  // 0x201 has low byte 0x01 and counts as moving, while 0x100 and -256 have low byte 0 and do not.
  const FlagCase cases[] = {{0, 0}, {1, 1}, {0x100, 0}, {0x201, 1}, {-256, 0}, {-1, 1}};
  const ZoVec3 origin = {0.0f, 0.0f, 0.0f, 0.0f};
  for (const FlagCase& c : cases) {
    ZoDynamicObject* body = ZoDynamicObject_CreateNew();
    ZoDynamicObject_InitialiseAsASphere(body, &origin, 0.5f);
    ZoPhysics_AddDynamicObject(physics, body, c.flag);
    EXPECT_EQ(ZoDynamicObject_IsInMovingList(body), c.moving) << "added with " << std::hex << c.flag;
    // Puts the body at rest whichever way it was added, so the wake-up below starts from the same
    // state in each case.
    ZoDynamicObject_SetToResting(body);
    EXPECT_EQ(ZoDynamicObject_IsInMovingList(body), 0);
    ZoPhysics_SetDynamicObjectIsMoving(physics, body, c.flag);
    EXPECT_EQ(ZoDynamicObject_IsInMovingList(body), 1) << "a free slot needs no eviction";
    ZoPhysics_SetDynamicObjectAtRest(physics, body);
    EXPECT_EQ(ZoDynamicObject_IsInMovingList(body), 0);
    ZoDynamicObject_SetToMoving(body, c.flag);
    EXPECT_EQ(ZoDynamicObject_IsInMovingList(body), 1);
    // The body is still moving here, so removal itself has to take it off the moving list. The
    // release comes last because the query in between still needs a live body.
    ZoPhysics_RemoveDynamicObject(physics, body);
    EXPECT_EQ(ZoDynamicObject_IsInMovingList(body), 0);
    ZoDynamicObject_Release(body);
  }
}

// A host's whole loop through the exports: register, let go of its reference, step, read
// the frame back, and leave the rest to the world's destruction.
TEST_F(PhysicsApiTest, AHostCanDropABodyIntoTheWorldAndStepIt) {
  const ZoVec3 origin = {0.0f, 0.0f, 0.0f, 0.0f};
  ZoDynamicObject* body = ZoDynamicObject_CreateNew();
  ASSERT_NE(body, nullptr);
  ZoDynamicObject_InitialiseAsASphere(body, &origin, 0.5f);
  ZoPhysics_AddDynamicObject(physics, body, 1);
  // This must come after the body is added: from here on only the world's reference keeps the
  // pointer valid for the reads below.
  ZoDynamicObject_Release(body);
  const float y0 = ZoDynamicObject_GetPosition(body)->y;
  // After step n the speed is 9.81 × n / 60, so the fall is 9.81 × (1 + 2 + … + 60) / 3600 = 9.81
  // × 1830 / 3600, about 4.987 m. Moving before updating the velocity would give about 4.823 m,
  // far outside the tolerance.
  for (int i = 0; i < 60; ++i) ZoPhysics_Update(physics, 1.0f / 60.0f);
  ZoPhysics_Render(physics);
  // One second of fall from rest: 9.81 × (1 + 1/60) / 2 m with velocity-first integration.
  EXPECT_NEAR(y0 - ZoDynamicObject_GetPosition(body)->y, 9.81f * (1.0f + 1.0f / 60.0f) / 2.0f, 1e-3f);
  const ZoAABB everywhere = {{0.0f, 0.0f, 0.0f, 0.0f}, {2000.0f, 2000.0f, 2000.0f, 0.0f}};
  ZoPhysics_WakeUpAllIntersectingObjects(physics, &everywhere);
  EXPECT_EQ(ZoDynamicObject_IsInMovingList(body), 1);
}

}  // namespace
