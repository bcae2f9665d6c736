// A line-list body's results as the host reads them, and what the references they hold
// guarantee: a touched body that leaves the world and is released by the host stays valid
// for as long as a result names it, and is freed once the result lets it go.
#include "api/ZoPhysics.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

ZoDynamicObject* Host(DynamicObject* body) { return reinterpret_cast<ZoDynamicObject*>(body); }

class LineIntersectionTest : public WorldFixture {
 protected:
  DynamicObject* AddCar() {
    DynamicObject* car = MakeBallWithTwoRays();
    physics->AddDynamicObject(car, true);
    return car;
  }
};

TEST_F(LineIntersectionTest, TheHostReadsEachLinesNearestTouch) {
  DynamicObject* car = AddCar();
  DynamicObject* ground = AddSphere(Vec3(0, -20, 0), false, 10.0f);
  ASSERT_EQ(ZoDynamicObject_GetNumLineCollisions(Host(car)), 2);
  Vec3 position(0.3f, -0.75f, 0.0f);
  position.w = 0.5f;  // all four floats are kept
  car->RecordLineCollision(1, ground, ground->GetCollisionObject(), 7, 0.75f, position, Vec3(0, 1, 0));

  ZoLineIntersection* untouched = ZoDynamicObject_GetLineCollision(Host(car), 0);
  EXPECT_EQ(ZoLineIntersection_GetIntersectionDepth(untouched), -1.0f);
  EXPECT_EQ(ZoLineIntersection_GetDynamicObject(untouched), nullptr);
  EXPECT_EQ(ZoLineIntersection_GetCollisionObject(untouched), nullptr);

  ZoLineIntersection* touched = ZoDynamicObject_GetLineCollision(Host(car), 1);
  EXPECT_EQ(ZoLineIntersection_GetIntersectionDepth(touched), 0.75f);
  EXPECT_EQ(ZoLineIntersection_GetDynamicObject(touched), Host(ground));
  EXPECT_EQ(ZoLineIntersection_GetCollisionObject(touched),
            reinterpret_cast<ZoCollisionObject*>(ground->GetCollisionObject()));
  EXPECT_EQ(ZoLineIntersection_GetAttribute(touched), 7);
  const ZoVec3* stored = ZoLineIntersection_GetPosition(touched);
  EXPECT_EQ(stored->y, -0.75f);
  EXPECT_EQ(stored->w, 0.5f);
  EXPECT_EQ(ZoLineIntersection_GetNormal(touched)->y, 1.0f);
}

TEST_F(LineIntersectionTest, ATouchedBodyLivesWhileAResultNamesItAfterTheHostLetsItGo) {
  DynamicObject* car = AddCar();
  DynamicObject* ground = DynamicObject::CreateNew();  // not the fixture's: this test releases it
  ground->InitialiseAsASphere(Vec3(), 10.0f);
  ground->SetPosition(Vec3(0, -20, 0));
  physics->AddDynamicObject(ground, false);
  car->RecordLineCollision(0, ground, ground->GetCollisionObject(), 0, 0.5f, Vec3(), Vec3(0, 1, 0));

  ZoPhysics_RemoveDynamicObject(reinterpret_cast<ZoPhysics*>(physics), Host(ground));
  ZoDynamicObject_Release(Host(ground));
  ZoLineIntersection* record = ZoDynamicObject_GetLineCollision(Host(car), 0);
  ZoDynamicObject* named = ZoLineIntersection_GetDynamicObject(record);
  ASSERT_EQ(named, Host(ground));
  // Still a whole body (the sanitizer build would see a read of freed memory).
  EXPECT_EQ(ZoDynamicObject_GetPosition(named)->y, -20.0f);
  EXPECT_EQ(ground->GetRefCount(), 1) << "only the result holds it now";
  EXPECT_EQ(ZoDynamicObject_GetPhysics(named), nullptr);

  // The next step starts by clearing the car's results, which frees the ground (the
  // sanitizer build reports a leak if it does not).
  physics->Update(1.0f / 60.0f);
  EXPECT_EQ(ZoLineIntersection_GetIntersectionDepth(record), -1.0f);
  EXPECT_EQ(ZoLineIntersection_GetDynamicObject(record), nullptr);
}

}  // namespace
}  // namespace ZO
