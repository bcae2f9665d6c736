// The world's queries through the exported functions: host vectors and boxes that are only
// 4-byte aligned, the record the host holds, and the callback's pointer-sized user value.
#include "api/ZoPhysics.h"
#include "shapes/Collision.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ZO {
namespace {

ZoDynamicObject* Host(DynamicObject* body) { return reinterpret_cast<ZoDynamicObject*>(body); }

class PhysicsQueryApiTest : public WorldFixture {
 protected:
  ZoPhysics* World() { return reinterpret_cast<ZoPhysics*>(physics); }
};

// Floats from an offset of one float into 16-byte aligned storage: 4-byte aligned only.
struct alignas(16) MisalignedFloats {
  float pad;
  float values[15];
  template <class HostType>
  const HostType* At(int index, const float* source, int count) {
    std::memcpy(&values[index], source, sizeof(float) * static_cast<size_t>(count));
    return reinterpret_cast<const HostType*>(&values[index]);
  }
};

TEST_F(PhysicsQueryApiTest, ALineFromMisalignedHostVectorsFindsTheBodyAndFillsTheHostsRecord) {
  DynamicObject* ball = AddSphere(Vec3(0, 0, 5), false, 1.0f);
  MisalignedFloats host;
  const float start[4] = {0, 0, 0, 0};
  const float direction[4] = {0, 0, 1, 0};
  const ZoVec3* hostStart = host.At<ZoVec3>(0, start, 4);
  const ZoVec3* hostDirection = host.At<ZoVec3>(4, direction, 4);
  Collision record{};
  ZoCollision* result = reinterpret_cast<ZoCollision*>(&record);
  EXPECT_EQ(ZoPhysics_TestLineForCollision(World(), hostStart, hostDirection, 10.0f, result, ZO_LINE_TEST_COMBOS), 1);
  EXPECT_EQ(record.objectA, ball);
  EXPECT_NEAR(record.intersectingDepth, 4.0f, 1e-5f);
  EXPECT_EQ(ZoPhysics_TestLineForCollision(World(), hostStart, hostDirection, 10.0f, result, 0), 0)
      << "the ball's shape is a combo";
  EXPECT_EQ(record.intersectingDepth, 10.0f);

  const float end[4] = {0, 0, 10, 0};
  const ZoVec3* hostEnd = host.At<ZoVec3>(8, end, 4);
  EXPECT_EQ(ZoPhysics_TestLineForCollision2(World(), hostStart, hostEnd, result, ZO_LINE_TEST_COMBOS), 1);
  EXPECT_NEAR(record.time, 0.4f, 1e-6f);
}

struct Visit {
  std::vector<ZoDynamicObject*> bodies;
  void* userData = nullptr;
};
Visit* lastVisit = nullptr;

void RecordVisit(ZoDynamicObject* body, void* userData) {
  lastVisit->bodies.push_back(body);
  lastVisit->userData = userData;
}

// The user value is pointer-sized: a pointer above 4 GiB comes back whole, and values that
// fit in 32 bits come back as they went in.
TEST_F(PhysicsQueryApiTest, TheCallbackGetsEachBodyAndTheHostsValueUnchanged) {
  DynamicObject* ball = AddSphere(Vec3(3, 0, 0), true);
  MisalignedFloats host;
  const float box[8] = {3, 0, 0, 0, 1, 1, 1, 0};
  const ZoAABB* hostBox = host.At<ZoAABB>(0, box, 8);
  for (uintptr_t value : {uintptr_t{0x123456789ABCull}, uintptr_t{0xFFFFFFFFu}, uintptr_t{7}, uintptr_t{0}}) {
    Visit visit;
    lastVisit = &visit;
    ZoPhysics_ForAllIntersectingObjects(World(), hostBox, RecordVisit, reinterpret_cast<void*>(value));
    ASSERT_EQ(visit.bodies.size(), 1u) << value;
    EXPECT_EQ(visit.bodies[0], Host(ball));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(visit.userData), value);
  }
  ZoPhysics_ForAllIntersectingObjects(World(), hostBox, nullptr, nullptr);  // nothing to call
  lastVisit = nullptr;
}

}  // namespace
}  // namespace ZO
