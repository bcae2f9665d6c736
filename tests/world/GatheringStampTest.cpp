// The pair filter's stamps come from one counter for the whole process, which every body that
// looks for partners advances: a long-running host wraps it. Where the counter stands must not
// change what the world does, at the wrap either.
#include "foundation/ProcessState.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace ZO {
namespace {

class GatheringStampTest : public WorldFixture {
 protected:
  // A box lying on a floor from the first update and another dropped onto it: every body that
  // looks finds partners at once, among them a floor that has never been stamped. The poses of
  // both boxes after each of 90 updates, bit for bit.
  std::vector<uint32_t> Run(uint32_t counterStart) {
    Physics::DestroyInstance();
    Physics::CreateInstance();
    physics = Physics::GetInstance();
    processState.counters.gatheringStamp = counterStart;
    StaticObject* floor = MakeStaticBox(AABB{Vec3(0, -1, 0), Vec3(10, 1, 10)});
    physics->AddStaticObject(floor);
    DynamicObject* lower = MakeBox(Vec3(0, 0.5f, 0));
    DynamicObject* upper = MakeBox(Vec3(0.2f, 2.0f, 0));
    physics->AddDynamicObject(lower, true);
    physics->AddDynamicObject(upper, true);
    std::vector<uint32_t> poses;
    for (int step = 0; step < 90; ++step) {
      physics->Update(1.0f / 60.0f);
      for (const DynamicObject* body : {lower, upper}) {
        const Frame& frame = *body->GetFrame();
        for (int axis = 0; axis < 3; ++axis) {
          const float value = frame.position[axis];
          uint32_t bits;
          std::memcpy(&bits, &value, sizeof(bits));
          poses.push_back(bits);
        }
      }
    }
    return poses;
  }

  DynamicObject* MakeBox(const Vec3& position) {
    DynamicObject* body = DynamicObject::CreateNew();
    body->InitialiseAsABox(AABB{Vec3(), Vec3(0.5f, 0.5f, 0.5f)});
    body->SetPosition(position);
    bodies.push_back(body);
    return body;
  }
};

TEST_F(GatheringStampTest, TheWorldStepsAlikeWhereverTheStampCounterStands) {
  const std::vector<uint32_t> fromZero = Run(0);
  struct Start {
    const char* name;
    uint32_t counter;
  };
  const Start starts[] = {
      {"a few stamps before the sign bit", static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) - 3},
      {"one stamp before the counter wraps to 0", std::numeric_limits<uint32_t>::max()},
      {"a few stamps before the counter wraps", std::numeric_limits<uint32_t>::max() - 3},
  };
  for (const Start& start : starts) {
    EXPECT_TRUE(Run(start.counter) == fromZero) << start.name << ": the boxes moved differently";
  }
}

}  // namespace
}  // namespace ZO
