// The public header as hosts see it: this file includes it first, without the library's own
// definitions, and is compiled with -pedantic-errors; HeaderC99Check.c does the same as C99.
#include "ZoPhysics.h"

#include "api/ApiSupport.h"
#include "contacts/Collision.h"

#include <gtest/gtest.h>

#include <cstddef>

extern "C" size_t ZoHostLayoutFromC(int which);

namespace {

TEST(HeaderTest, CAndCppHostsSeeTheEngineLayouts) {
  struct LayoutCase {
    int which;
    size_t cppValue;
    size_t engineValue;
    const char* what;
  };
  const LayoutCase cases[] = {
      {0, sizeof(ZoVec3), sizeof(ZO::Vec3), "size of a vector"},
      {1, sizeof(ZoMat33), sizeof(ZO::Mat33), "size of a matrix"},
      {2, sizeof(ZoFrame), sizeof(ZO::Frame), "size of a frame"},
      {3, offsetof(ZoFrame, position), offsetof(ZO::Frame, position), "offset of a frame's position"},
      {4, sizeof(ZoAABB), sizeof(ZO::AABB), "size of a box"},
      {5, offsetof(ZoAABB, halfExtent), offsetof(ZO::AABB, extent), "offset of a box's half extent"},
      {6, offsetof(ZoVec3, w), offsetof(ZO::Vec3, w), "offset of a vector's fourth float"},
      {7, sizeof(ZoCollision), sizeof(ZO::Collision), "size of a contact record"},
      {8, alignof(ZoCollision), alignof(ZO::Collision), "alignment of a contact record"},
  };
  for (const LayoutCase& c : cases) {
    EXPECT_EQ(ZoHostLayoutFromC(c.which), c.engineValue) << c.what << " seen from C";
    EXPECT_EQ(c.cppValue, c.engineValue) << c.what << " seen from C++";
  }
}

}  // namespace
