// The contact kernels on single rows: what a rotation-only row sees of the bodies' motion and
// what it changes.
#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "solver/ContactKernels.h"
#include "support/WorldDouble.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

// A moving box at the origin and a two-sided rotation-only row a lever of 2 m above its centre,
// pushing along x: it holds the box's turning about z.
class RotationOnlyRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box = DynamicObject::CreateNew();
    box->InitialiseAsABox({Vec3(), Vec3(0.5f, 0.5f, 0.5f)});
    box->context = &world.context;
    box->flags |= kBodyInMovingList;
    row.Clear();
    row.InitialiseContact(kJointRowKindRotationLocked | kCollisionRotationOnly | kCollisionNoFriction | kCollisionTwoSided,
                          0.0f, 0.0f, Vec3(0, 2, 0), Vec3(1, 0, 0));
    row.objectA = box;
    row.objectB = nullptr;
  }
  void TearDown() override {
    box->flags &= ~kBodyInMovingList;
    box->Release();
  }

  WorldDouble world;
  DynamicObject* box = nullptr;
  Collision row;
};

TEST_F(RotationOnlyRowTest, TravelWithoutTurningIsNoErrorAndGetsNoTurn) {
  box->SetLinearVelocity(Vec3(3, 0, 0));
  EXPECT_EQ(ContactVelocityError(1.0f / 60.0f, row), 0.0f) << "turning cannot mend travel";
  SolveContact(1.0f / 60.0f, row);
  EXPECT_EQ(*box->GetAngularVelocity(), Vec3());
  EXPECT_EQ(*box->GetLinearVelocity(), Vec3(3, 0, 0)) << "and the row never moves a body along";
}

TEST_F(RotationOnlyRowTest, TurningIsTheErrorAndTheRowStopsIt) {
  // Turning about z at 1 rad/s carries the row's position at -2 m/s along x.
  box->SetAngularVelocity(Vec3(0, 0, 1));
  box->SetLinearVelocity(Vec3(0, 5, 0));
  EXPECT_NEAR(ContactVelocityError(1.0f / 60.0f, row), -2.0f, 1e-6f);
  SolveContact(1.0f / 60.0f, row);
  EXPECT_NEAR(box->GetAngularVelocity()->z, 0.0f, 1e-6f);
  EXPECT_EQ(*box->GetLinearVelocity(), Vec3(0, 5, 0));
}

}  // namespace
}  // namespace ZO
