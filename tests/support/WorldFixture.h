// A fresh world for each test, and bodies to put in it. The bodies a test makes are released
// by the fixture at the end (after the world, which holds its own references), so a test
// only says what it is about.
#pragma once

#include "bodies/DynamicObject.h"
#include "bodies/StaticObject.h"
#include "foundation/Memory.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectLineList.h"
#include "world/Physics.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZO {

// A ball of radius 0.5 at the origin carrying two downward rays of length 1 (0.3 either side
// of its centre along x) as its line list, in no world; the caller holds its one reference.
inline DynamicObject* NewBallWithTwoRays() {
  const LineSegment rays[2] = {{{-0.3f, 0, 0}, {-0.3f, -1, 0}}, {{0.3f, 0, 0}, {0.3f, -1, 0}}};
  CollisionObjectLineList* lines = CollisionObjectLineList::CreateNew();
  lines->Initialise(rays, 2);
  CollisionObjectCombo* shape = CollisionObjectCombo::CreateNew();
  shape->InitialiseAsASphere(Vec3(), 0.5f);
  shape->AddCollisionObject(lines);
  lines->Release();
  DynamicObject* body = DynamicObject::CreateNew();
  body->Initialise(shape);
  shape->Release();
  return body;
}

class WorldFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Physics::GetInstance(), nullptr) << "a previous test left a world behind";
    Physics::CreateInstance();
    physics = Physics::GetInstance();
    ASSERT_NE(physics, nullptr);
  }

  void TearDown() override {
    SetAllocationFailureAfter(-1);
    Physics::DestroyInstance();
    for (DynamicObject* body : bodies) body->Release();
    for (StaticObject* object : statics) object->Release();
    bodies.clear();
    statics.clear();
  }

  // A sphere of the given radius at position, not yet in the world; the test keeps one
  // reference, which the fixture drops.
  DynamicObject* MakeSphere(const Vec3& position, float radius = 0.5f) {
    DynamicObject* body = DynamicObject::CreateNew();
    body->InitialiseAsASphere(Vec3(), radius);
    body->SetPosition(position);
    bodies.push_back(body);
    return body;
  }

  DynamicObject* AddSphere(const Vec3& position, bool moving, float radius = 0.5f) {
    DynamicObject* body = MakeSphere(position, radius);
    physics->AddDynamicObject(body, moving);
    return body;
  }

  // NewBallWithTwoRays, released by the fixture.
  DynamicObject* MakeBallWithTwoRays() {
    DynamicObject* body = NewBallWithTwoRays();
    bodies.push_back(body);
    return body;
  }

  StaticObject* MakeStaticBox(const AABB& box) {
    StaticObject* object = StaticObject::CreateNew();
    CollisionObjectCombo* shape = CollisionObjectCombo::CreateNew();
    shape->InitialiseAsABox(box);
    object->Initialise(shape);
    shape->Release();
    statics.push_back(object);
    return object;
  }

  int32_t MovingCount() const {
    int32_t count = 0;
    for (const MovingListNode* node = physics->movingList.head; node != nullptr; node = node->link.next) ++count;
    return count;
  }

  void Step(float dt, int times = 1) {
    for (int i = 0; i < times; ++i) physics->Update(dt);
  }

  Physics* physics = nullptr;
  std::vector<DynamicObject*> bodies;
  std::vector<StaticObject*> statics;
};

}  // namespace ZO
