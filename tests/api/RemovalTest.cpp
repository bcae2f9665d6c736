// Taking what bodies rest on out of the world: the resting bodies are not woken (they hover
// where they rested), and waking the box the removed object filled lets them fall.
#include "SimulationHost.h"

#include <cmath>

namespace sim {
namespace {

using RemovalTest = SimulationHost;

constexpr float kBoxRadius = 0.8660254f;  // a unit box's half-diagonal

// The box around a world box, grown so that it reaches into what touched it.
ZoAABB Grown(const ZoAABB& box, float margin) {
  ZoAABB grown = box;
  grown.halfExtent.x += margin;
  grown.halfExtent.y += margin;
  grown.halfExtent.z += margin;
  return grown;
}

TEST_F(RemovalTest, BodiesRestingOnARemovedObjectHoverUntilItsBoxIsWoken) {
  struct Support {
    const char* what;
    bool isStatic;  // a static platform under one box, or a box under another on the floor
  };
  for (const Support support : {Support{"a static platform", true}, Support{"a box on the floor", false}}) {
    SCOPED_TRACE(support.what);
    Restart();
    ZoStaticObject* platform = nullptr;
    ZoDynamicObject* under = nullptr;
    ZoDynamicObject* resting = nullptr;
    if (support.isStatic) {
      platform = AddStaticBox(Placed(V(0, 1.5f, 0)), V(1, 0.5f, 1));  // its top at y = 2
      resting = AddBox(V(0, 2.5f, 0));
    } else {
      AddFloor();
      under = AddBox(V(0, 0.5f, 0));
      resting = AddBox(V(0, 1.5f, 0));
    }
    Run(240);
    ASSERT_EQ(ZoDynamicObject_IsInMovingList(resting), 0) << "the box should have come to rest";
    const float restingHeight = Height(resting);
    const ZoAABB filled = support.isStatic ? *ZoStaticObject_GetWorldAABB(platform) : *ZoDynamicObject_GetWorldAABB(under);

    if (support.isStatic) {
      ZoPhysics_RemoveStaticObject(physics, platform);
    } else {
      ZoPhysics_RemoveDynamicObject(physics, under);
    }
    Run(30);
    EXPECT_EQ(ZoDynamicObject_IsInMovingList(resting), 0) << "nothing woke the resting box";
    EXPECT_EQ(Height(resting), restingHeight) << "it hovers where it rested";

    const ZoAABB box = Grown(filled, 0.05f);
    ZoPhysics_WakeUpAllIntersectingObjects(physics, &box);
    EXPECT_EQ(ZoDynamicObject_IsInMovingList(resting), 1) << "the wake over the removed object's box reaches it";
    const int steps = 18;
    Run(steps);
    const float t = steps * kStep;
    if (support.isStatic) {
      // nothing under it: free fall, g t^2 / 2, which steps of dt overshoot by up to g dt t / 2
      EXPECT_NEAR(Height(resting), restingHeight - 0.5f * kGravity * t * t, 0.5f * kGravity * kStep * t + 1e-3f);
    } else {
      Run(240);
      EXPECT_NEAR(Height(resting), 0.5f, RestingAllowance(kBoxRadius)) << "it falls onto the floor";
    }
  }
}

}  // namespace
}  // namespace sim
