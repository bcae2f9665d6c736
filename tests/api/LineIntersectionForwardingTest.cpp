// A line-list body's results as the host reads them, and what the references they hold
// guarantee: a touched body that leaves the world and is released by the host stays valid
// for as long as a result names it, and is freed once the result lets it go.
#include "ForwardingSupport.h"
#include "api/ZoPhysics.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <string>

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

// ---- The family against the engine members it forwards to

namespace ZO {
namespace {

// A body with two rays, the second of which touched a sphere.
struct LineResultScene {
  DynamicObject* touched = nullptr;

  DynamicObject* MakeCar() {
    DynamicObject* car = NewBallWithTwoRays();
    touched = DynamicObject::CreateNew();
    touched->InitialiseAsASphere(Vec3(), 2.0f);
    Vec3 position(0.3f, -0.6f, 0.0f);
    car->RecordLineCollision(1, touched, touched->GetCollisionObject(), 9, 0.6f, position, Vec3(0.6f, 0.8f, 0.0f));
    touched->Release();  // the record's reference keeps it
    return car;
  }
};

// The ZoDynamicObject_ accessors, on the body.
struct CarScene : LineResultScene {
  DynamicObject* Make() { return MakeCar(); }
  void Distinguish(DynamicObject&) {}
  ZoDynamicObject* HandleOf(DynamicObject* car) { return reinterpret_cast<ZoDynamicObject*>(car); }
  void Dispose(DynamicObject* car) { car->Release(); }
};

// The ZoLineIntersection_ getters, on the touched line's record.
struct RecordScene : LineResultScene {
  DynamicObject* car = nullptr;
  LineIntersection* Make() {
    car = MakeCar();
    return car->GetLineCollision(1);
  }
  void Distinguish(LineIntersection&) {}
  ZoLineIntersection* HandleOf(LineIntersection* record) { return reinterpret_cast<ZoLineIntersection*>(record); }
  void Dispose(LineIntersection*) { car->Release(); }
};

CarScene cars;
RecordScene records;

const Reading<ZoDynamicObject, DynamicObject> kCarReadings[] = {
    {"ZoDynamicObject_GetNumLineCollisions",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("value", ZoDynamicObject_GetNumLineCollisions(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("value", b.lineCollisions.GetCount()); }},
    {"ZoDynamicObject_GetLineCollision",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) {
       for (int line : {0, 1}) out.Add("line " + std::to_string(line), ZoDynamicObject_GetLineCollision(b, line));
     },
     [](DynamicObject& b, Snapshot& out) {
       for (int line : {0, 1}) out.Add("line " + std::to_string(line), &b.lineCollisions[line]);
     }},
};

using RecordReading = Reading<ZoLineIntersection, LineIntersection>;

const RecordReading kRecordReadings[] = {
    {"ZoLineIntersection_GetIntersectionDepth",
     [](ZoLineIntersection* r, HostArguments&, Snapshot& out) { out.Add("value", ZoLineIntersection_GetIntersectionDepth(r)); },
     [](LineIntersection& r, Snapshot& out) { out.Add("value", r.intersectionDepth); }},
    {"ZoLineIntersection_GetDynamicObject",
     [](ZoLineIntersection* r, HostArguments&, Snapshot& out) { out.Add("pointer", ZoLineIntersection_GetDynamicObject(r)); },
     [](LineIntersection& r, Snapshot& out) { out.Add("pointer", r.dynamicObject); }},
    {"ZoLineIntersection_GetCollisionObject",
     [](ZoLineIntersection* r, HostArguments&, Snapshot& out) { out.Add("pointer", ZoLineIntersection_GetCollisionObject(r)); },
     [](LineIntersection& r, Snapshot& out) { out.Add("pointer", r.collisionObject); }},
    {"ZoLineIntersection_GetAttribute",
     [](ZoLineIntersection* r, HostArguments&, Snapshot& out) { out.Add("value", ZoLineIntersection_GetAttribute(r)); },
     [](LineIntersection& r, Snapshot& out) { out.Add("value", r.attribute); }},
    {"ZoLineIntersection_GetPosition",
     [](ZoLineIntersection* r, HostArguments&, Snapshot& out) { out.Add("pointer", ZoLineIntersection_GetPosition(r)); },
     [](LineIntersection& r, Snapshot& out) { out.Add("pointer", &r.position); }},
    {"ZoLineIntersection_GetNormal",
     [](ZoLineIntersection* r, HostArguments&, Snapshot& out) { out.Add("pointer", ZoLineIntersection_GetNormal(r)); },
     [](LineIntersection& r, Snapshot& out) { out.Add("pointer", &r.normal); }},
};

TEST(LineIntersectionForwardingTest, LineResultExportsReadTheirOwnMembers) {
  RunReadings(cars, kCarReadings, 0);
  RunReadings(records, kRecordReadings, 0);
}

TEST(LineIntersectionForwardingTablesTest, EveryLineResultExportHasARow) {
  std::set<std::string> names;
  CollectRowNames(kCarReadings, names);
  CollectRowNames(kRecordReadings, names);
  EXPECT_TRUE(EveryExportHasARow("LineIntersection", names));
}

}  // namespace
}  // namespace ZO
