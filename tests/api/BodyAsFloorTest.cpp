// A dynamic body as the floor for smaller ones, as a host sees it: small balls and boxes dropped
// onto a slab that rests, or is kept awake, stay on it just as they do on a static slab.
#include "SimulationHost.h"

#include <cmath>
#include <string>
#include <vector>

namespace sim {
namespace {

using BodyAsFloorTest = SimulationHost;

enum class Slab { kStatic, kResting, kAwake };

const char* Name(Slab slab) {
  switch (slab) {
    case Slab::kStatic:
      return "static slab";
    case Slab::kResting:
      return "resting slab";
    case Slab::kAwake:
      return "awake slab";
  }
  return "";
}

TEST_F(BodyAsFloorTest, SmallBallsAndBoxesDroppedOnASlabStayOnItWhetherItIsStaticRestingOrAwake) {
  constexpr float kHalfThickness = 0.25f;
  constexpr ZoVec3 kSlabHalf = {1.0f, kHalfThickness, 1.0f, 0.0f};
  constexpr float kDrop = 0.3f;  // from the bodies' bottoms to the slab's top
  for (Slab slab : {Slab::kStatic, Slab::kResting, Slab::kAwake}) {
    for (bool boxes : {false, true}) {
      for (float size : {0.0005f, 0.001f, 0.0025f, 0.01f, 0.05f}) {  // radius, or half side
        SCOPED_TRACE(std::string(Name(slab)) + (boxes ? ", boxes of half side " : ", balls of radius ") +
                     std::to_string(size));
        Restart();
        AddFloor();
        ZoDynamicObject* dynamicSlab = nullptr;
        if (slab == Slab::kStatic) {
          AddStaticBox(Placed(V(0, kHalfThickness, 0)), kSlabHalf);
        } else {
          dynamicSlab = AddBox(V(0, kHalfThickness, 0), kSlabHalf);
          if (slab == Slab::kAwake) ZoDynamicObject_SetRestTimeMultiplier(dynamicSlab, 0.0f);
          Run(120);
          ASSERT_EQ(ZoDynamicObject_IsInMovingList(dynamicSlab), slab == Slab::kAwake ? 1 : 0);
        }
        auto slabTop = [&] { return dynamicSlab != nullptr ? Height(dynamicSlab) + kHalfThickness : 2 * kHalfThickness; };
        const float top = slabTop();
        // A 3 x 3 grid, far enough apart not to touch.
        std::vector<ZoDynamicObject*> bodies;
        const float spacing = 4.0f * size + 0.05f;
        for (int i = 0; i < 9; ++i) {
          const ZoVec3 at = V(static_cast<float>(i % 3 - 1) * spacing, top + kDrop + size,
                              static_cast<float>(i / 3 - 1) * spacing);
          bodies.push_back(boxes ? AddBox(at, V(size, size, size)) : AddSphere(at, size));
        }
        Run(90);
        const float boundingRadius = std::sqrt(3.0f) * size;  // the half-diagonal of each body's box
        for (ZoDynamicObject* body : bodies) {
          EXPECT_NEAR(Height(body), slabTop() + size, RestingAllowance(boundingRadius))
              << "it should lie on the slab, whose top is at " << slabTop();
        }
        if (dynamicSlab != nullptr) {
          EXPECT_NEAR(slabTop(), top, RestingAllowance(std::sqrt(2.0f + kHalfThickness * kHalfThickness)))
              << "the slab itself should not sink";
        }
      }
    }
  }
}

}  // namespace
}  // namespace sim
