/*
 * Checks what a world's settings are at the start, what each setter changes at once and what waits
 * for a set-up. A sizing setter only stores its value and raises SettingsChanged; SetupSimulation
 * later puts the value in force and clears the flag. Gravity and the two options take effect
 * immediately and leave the flag alone. A new world has the flag raised already, so a test that
 * watches it must run a set-up first, or it could not tell what the setter did.
 */
#include "foundation/ProcessState.h"
#include "support/MathPrinters.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace ZO {
namespace {

using PhysicsSettingsTest = WorldFixture;

TEST_F(PhysicsSettingsTest, ANewWorldHasTheDefaultSettings) {
  EXPECT_EQ(physics->GetMaxNumCollisions(), 4096);
  EXPECT_EQ(physics->GetMaxNumMovingObjects(), 1024);
  EXPECT_EQ(physics->GetSlowSolverMaxNumObjects(), 129);
  EXPECT_EQ(physics->GetSlowSolverMaxNumCollisions(), 128);
  EXPECT_EQ(physics->GetMaxNumObjectPairs(), 8192);
  EXPECT_EQ(physics->GetSpacialDivisionType(), 0);
  EXPECT_EQ(physics->GetSpacialDivisionMinSize(), 1.0f);
  EXPECT_EQ(physics->GetSpacialDivisionMaxMemory(), 262144);
  EXPECT_EQ(*physics->GetGravity(), Vec3(0.0f, -9.81f, 0.0f));
  EXPECT_EQ(physics->GetGravity()->w, 0.0f);
  EXPECT_FLOAT_EQ(physics->GetGravityMagnitude(), 9.81f);
  EXPECT_TRUE(physics->IsMovementPropagationEnabled());
  EXPECT_FALSE(physics->IsRenderCollisionsEnabled());

  const AABB* world = physics->GetWorldDimensions();
  EXPECT_EQ(world->centre, Vec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(world->extent, Vec3(1000.0f, 1000.0f, 1000.0f));
}

TEST_F(PhysicsSettingsTest, ANewWorldIsInitialisedButNotYetSetUp) {
  const uint32_t flags = physics->GetFlags();
  EXPECT_NE(flags & Physics::Initialised, 0u);
  // A new world counts as changed, which is what gives its first SetupSimulation work to do; with
  // the flag clear a set-up does nothing.
  EXPECT_NE(flags & Physics::SettingsChanged, 0u);
  EXPECT_EQ(flags & Physics::SimulationSetUp, 0u);
  EXPECT_EQ(physics->massScale, 1.0f);
  EXPECT_EQ(physics->updateCount, 0u);
  EXPECT_EQ(physics->dynamicVsDynamicCollisionTestCallBack, nullptr);
  EXPECT_EQ(physics->preProcessCollisionCallBack, nullptr);
  EXPECT_EQ(physics->postProcessCollisionCallBack, nullptr);

  // Nothing is in force until the first set-up.
  const SimulationContext* context = physics->GetContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->physics, physics);
  // The getters already return the defaults at this point, 4096 collisions for instance, while the
  // context holds 0. Code that needs the limit actually built must read the context or the
  // settings in force, not the getter.
  EXPECT_EQ(context->maxNumCollisions, 0);
  EXPECT_EQ(context->maxNumMovingObjects, 0);
  EXPECT_EQ(context->maxNumObjectPairs, 0);
  EXPECT_EQ(context->slowSolverMaxNumCollisions, 0);
  EXPECT_EQ(context->slowSolverMaxNumObjects, 0);
  EXPECT_EQ(context->timeStep, 0.0f);
  EXPECT_EQ(context->pass, -1);
  EXPECT_EQ(physics->GetSettingsInForce().maxNumCollisions, 0);
  // An extent of zero, although GetWorldDimensions already reports 1000 on each axis.
  EXPECT_EQ(physics->GetSettingsInForce().worldDimensions.extent, Vec3());
}

TEST_F(PhysicsSettingsTest, ANewWorldHasAnEmptySurfaceTableAndTheDefaultAttribute) {
  EXPECT_EQ(physics->surfaceAttributes.GetCount(), 0);
  EXPECT_EQ(physics->surfaceAttributes.GetCapacity(), 8);
  const SurfaceAttribute& attribute = *physics->GetDefaultSurfaceAttribute();
  EXPECT_EQ(attribute.collisionFriction, 1.0f);
  EXPECT_EQ(attribute.restitution, 0.5f);
  EXPECT_EQ(attribute.tireFriction, 1.0f);
  EXPECT_EQ(attribute.tireFrictionFallOff, 1.0f);
  EXPECT_EQ(attribute.userData, 0);
}

// Every sizing setter stores its value unchecked, marks the world changed, and its getter
// returns the stored value before any set-up has applied it.
struct SizingSetting {
  const char* name;
  std::function<void(Physics&)> set;
  // Reads the value back through the getter. The expected value is written out again in this
  // lambda, so a change to the one in set must be made here too.
  std::function<bool(const Physics&)> stored;
};

TEST_F(PhysicsSettingsTest, SizingSettersStoreAnyValueAndMarkTheWorldChanged) {
  // Holds a negative and a zero extent to show that the setter does not check them. The
  // WorldDimensions lambdas capture it by reference, so it has to outlive the table.
  const AABB odd{Vec3(5.0f, -3.0f, 2.0f), Vec3(-1.0f, 0.0f, 7.0f)};
  const SizingSetting cases[] = {
      {"MaxNumCollisions", [](Physics& p) { p.SetMaxNumCollisions(-7); },
       [](const Physics& p) { return p.GetMaxNumCollisions() == -7; }},
      {"MaxNumMovingObjects", [](Physics& p) { p.SetMaxNumMovingObjects(0); },
       [](const Physics& p) { return p.GetMaxNumMovingObjects() == 0; }},
      {"SlowSolverMaxNumCollisions", [](Physics& p) { p.SetSlowSolverMaxNumCollisions(100000); },
       [](const Physics& p) { return p.GetSlowSolverMaxNumCollisions() == 100000; }},
      {"SlowSolverMaxNumObjects", [](Physics& p) { p.SetSlowSolverMaxNumObjects(-1); },
       [](const Physics& p) { return p.GetSlowSolverMaxNumObjects() == -1; }},
      {"MaxNumObjectPairs", [](Physics& p) { p.SetMaxNumObjectPairs(3); },
       [](const Physics& p) { return p.GetMaxNumObjectPairs() == 3; }},
      {"SpacialDivisionType", [](Physics& p) { p.SetSpacialDivisionType(99); },
       [](const Physics& p) { return p.GetSpacialDivisionType() == 99; }},
      {"SpacialDivisionMinSize", [](Physics& p) { p.SetSpacialDivisionMinSize(-0.25f); },
       [](const Physics& p) { return p.GetSpacialDivisionMinSize() == -0.25f; }},
      {"SpacialDivisionMaxMemory", [](Physics& p) { p.SetSpacialDivisionMaxMemory(-4); },
       [](const Physics& p) { return p.GetSpacialDivisionMaxMemory() == -4; }},
      {"WorldDimensions", [&odd](Physics& p) { p.SetWorldDimensions(&odd); },
       [&odd](const Physics& p) { return *p.GetWorldDimensions() == odd; }},
  };
  for (const SizingSetting& setting : cases) {
    // Each case gets a new world, so the odd value of one case never reaches the set-up of the
    // next.
    Physics::DestroyInstance();
    Physics::CreateInstance();
    Physics& world = *Physics::GetInstance();
    // Clears the flag that a new world starts with, so that the check after the setter sees the
    // setter's own mark. No set-up follows the setter: values such as type 99 or -7 collisions are
    // stored here but never built with.
    world.SetupSimulation();
    ASSERT_EQ(world.GetFlags() & Physics::SettingsChanged, 0u) << setting.name;
    setting.set(world);
    EXPECT_TRUE(setting.stored(world)) << setting.name;
    EXPECT_NE(world.GetFlags() & Physics::SettingsChanged, 0u) << setting.name;
  }
}

// The setter does not compare old and new. The comparison is left to the set-up, which rebuilds
// nothing for an equal value, so the extra mark costs little.
TEST_F(PhysicsSettingsTest, SettingAValueItAlreadyHasStillMarksTheWorldChanged) {
  physics->SetupSimulation();
  physics->SetMaxNumCollisions(physics->GetMaxNumCollisions());
  EXPECT_NE(physics->GetFlags() & Physics::SettingsChanged, 0u);
}

TEST_F(PhysicsSettingsTest, WorldDimensionsAreCopiedWithTheirFourthFloats) {
  AABB box{Vec3(1.0f, 2.0f, 3.0f), Vec3(4.0f, 5.0f, 6.0f)};
  // The fourth floats get values of their own and are checked by name below, apart from the
  // comparisons of whole vectors.
  box.centre.w = 7.0f;
  box.extent.w = 8.0f;
  physics->SetWorldDimensions(&box);
  box.centre.x = 100.0f;  // the world keeps its own copy
  const AABB* stored = physics->GetWorldDimensions();
  EXPECT_EQ(stored->centre, Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(stored->centre.w, 7.0f);
  EXPECT_EQ(stored->extent, Vec3(4.0f, 5.0f, 6.0f));
  EXPECT_EQ(stored->extent.w, 8.0f);
}

// The cases have whole-number lengths: (3, 0, -4) gives 5, and (2, 3, 6) gives the root of 4 + 9 +
// 36, which is 7, with an epsilon of 7e-5. The fourth float of 0.5 must stay out of the length;
// for zero gravity it would otherwise give 0.5 instead of 0.
TEST_F(PhysicsSettingsTest, GravitySetsItsMagnitudeAndTheSolverEpsilonAtOnce) {
  struct GravityCase {
    Vec3 gravity;
    float magnitude;
  };
  for (const GravityCase& c : {GravityCase{Vec3(0.0f, 0.0f, 0.0f), 0.0f}, GravityCase{Vec3(3.0f, 0.0f, -4.0f), 5.0f},
                               GravityCase{Vec3(0.0f, -20.0f, 0.0f), 20.0f}, GravityCase{Vec3(2.0f, 3.0f, 6.0f), 7.0f}}) {
    // Needed for the first case, where the world is still marked changed; in later rounds it finds
    // nothing to do, as gravity leaves the flag clear.
    physics->SetupSimulation();
    Vec3 gravity = c.gravity;
    gravity.w = 0.5f;  // all four floats are copied
    physics->SetGravity(&gravity);
    // The stored vector has a fourth float of 0.5 and c.gravity was never given one, so the
    // equality used here looks at x, y and z only. That is why the next line checks w by itself.
    EXPECT_EQ(*physics->GetGravity(), c.gravity);
    EXPECT_EQ(physics->GetGravity()->w, 0.5f);
    EXPECT_FLOAT_EQ(physics->GetGravityMagnitude(), c.magnitude) << c.gravity;
    EXPECT_FLOAT_EQ(processState.simulation.gravityEpsilon, c.magnitude * 1e-5f) << c.gravity;
    EXPECT_EQ(physics->GetFlags() & Physics::SettingsChanged, 0u) << "gravity is not a sizing setting";
  }
}

TEST_F(PhysicsSettingsTest, OptionsSwitchAtOnceWithoutMarkingTheWorldChanged) {
  // Without this the flag would still be up from creation and the check for a clear flag below
  // would fail.
  physics->SetupSimulation();
  physics->SetMovementPropagationEnabled(false);
  physics->SetRenderCollisionsEnabled(true);
  EXPECT_FALSE(physics->IsMovementPropagationEnabled());
  EXPECT_TRUE(physics->IsRenderCollisionsEnabled());
  EXPECT_EQ(physics->GetFlags() & Physics::SettingsChanged, 0u);
  // each option is its own bit
  physics->SetMovementPropagationEnabled(true);
  // Each option is switched while the other is on, and the other must stay on: first propagation
  // beside rendering, then rendering beside propagation.
  EXPECT_TRUE(physics->IsRenderCollisionsEnabled());
  physics->SetRenderCollisionsEnabled(false);
  EXPECT_TRUE(physics->IsMovementPropagationEnabled());
  EXPECT_FALSE(physics->IsRenderCollisionsEnabled());
  // Switching options must leave the world's state bits standing as well.
  EXPECT_NE(physics->GetFlags() & Physics::Initialised, 0u);
}

}  // namespace
}  // namespace ZO
