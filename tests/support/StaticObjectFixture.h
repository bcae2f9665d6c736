// A static object and a box shape for it, released after each test.
#pragma once

#include "bodies/StaticObject.h"
#include "shapes/CollisionObjectCombo.h"

#include <gtest/gtest.h>

namespace ZO {

class StaticObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    object = StaticObject::CreateNew();
    ASSERT_NE(object, nullptr);
    shape = CollisionObjectCombo::CreateNew();
    shape->InitialiseAsABox({{0, 0, 0}, {5.0f, 0.5f, 5.0f}});
  }
  void TearDown() override {
    object->Release();
    shape->Release();
  }

  StaticObject* object = nullptr;
  CollisionObjectCombo* shape = nullptr;
};

}  // namespace ZO
