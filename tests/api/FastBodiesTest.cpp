// Bodies of every kind thrown at a floor, fast and spinning, as a game throws them: whatever
// the speed, the spin and the angle, nothing ends up under a thick box floor or a flat mesh.
#include "SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace sim {
namespace {

enum class Kind { kSphere, kBox, kCapsule, kCylinder, kHull, kCompound };

struct KindCase {
  Kind kind;
  const char* name;
  float thinnest;  // the body's smallest distance from its centre to its surface, or less
};
const KindCase kKinds[] = {{Kind::kSphere, "sphere", 0.2f},     {Kind::kBox, "box", 0.15f},
                           {Kind::kCapsule, "capsule", 0.1f},   {Kind::kCylinder, "cylinder", 0.094f},
                           {Kind::kHull, "hull", 0.15f},        {Kind::kCompound, "compound", 0.1f}};

class FastBodiesTest : public SimulationHost {
 protected:
  // Bodies 0.3 to 0.6 m across; the cylinder is a flat disc, the kind that lands on its rim.
  ZoDynamicObject* AddKind(Kind kind, ZoVec3 at) {
    switch (kind) {
      case Kind::kSphere: return AddSphere(at, 0.2f);
      case Kind::kBox: return AddBox(at, V(0.25f, 0.15f, 0.2f));
      case Kind::kCapsule: return AddCapsule(at, V(1, 0, 0), 0.2f, 0.1f);
      case Kind::kCylinder: return AddCylinder(at, V(0, 1, 0), 0.094f, 0.207f);
      case Kind::kHull: return AddHull(at, 0.25f);
      default: return AddCompound(at);
    }
  }
  // A box with a ball at one end.
  ZoDynamicObject* AddCompound(ZoVec3 at) {
    ZoCollisionObjectCombo* shape = ZoCollisionObjectCombo_CreateNew();
    const ZoAABB box = {V(0, 0, 0), V(0.2f, 0.1f, 0.1f)};
    ZoCollisionObjectCombo_InitialiseAsABox2(shape, &box);
    ZoCollisionObjectCombo* ball = ZoCollisionObjectCombo_CreateNew();
    const ZoVec3 end = V(0.25f, 0, 0);
    ZoCollisionObjectCombo_InitialiseAsASphere(ball, &end, 0.12f);
    ZoCollisionObjectCombo_AddCollisionObject(
        shape, ZoCollisionObjectSimple_GetZoCollisionObject(ZoCollisionObjectCombo_GetCollisionObject(ball, 0)));
    ZoCollisionObjectCombo_Release(ball);
    ZoDynamicObject* body = ZoDynamicObject_CreateNew();
    ZoDynamicObject_Initialise(body, ZoCollisionObjectCombo_GetZoCollisionObject(shape));
    ZoCollisionObjectCombo_Release(shape);
    return Register(body, at);
  }
};

ZoVec3 Unit(ZoVec3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return V(v.x / length, v.y / length, v.z / length);
}

TEST_F(FastBodiesTest, NothingThrownAtAFloorEndsUpUnderIt) {
  // Each launch: the body level or turned to an attitude of its own (tilted, on its side), thrown
  // down at up to 26 degrees from the vertical from a height that lets it meet the floor at a
  // different point of a step each time, spinning or not. The spin, 40 rad/s, turns it by
  // two thirds of a radian a step. Restitution 0: the whole speed goes into the floor.
  constexpr int kLaunches = 8;
  constexpr float kSpin = 40.0f;
  constexpr int kSteps = 90;
  for (const bool mesh : {false, true}) {
    for (const KindCase& kind : kKinds) {
      for (const float speed : {10.0f, 30.0f, 100.0f, 300.0f, 1000.0f}) {
        for (const bool spinning : {false, true}) {
          for (int launch = 0; launch < kLaunches; ++launch) {
            Restart();
            // a box floor 2 m thick, or a mesh of one flat face, both 100 m across
            if (mesh) {
              AddHeightGrid(4, 25.0f, [](float, float) { return 0.0f; });
            } else {
              AddStaticBox(Placed(V(0, -1, 0)), V(50, 1, 50));
            }
            const float i = static_cast<float>(launch);
            ZoDynamicObject* body = AddKind(kind.kind, V(0, 0, 0));
            // every other launch starts level
            const float turn = launch % 2 == 0 ? 0.0f : 0.7f * i;
            const ZoFrame attitude =
                Turned(V(0, 3.0f + 0.37f * i, 0), Unit(V(std::cos(2.1f * i), 0.3f, std::sin(2.1f * i))), turn);
            ZoDynamicObject_SetFrame(body, &attitude);
            ZoDynamicObject_SetRestitution(body, 0.0f);
            const float tilt = 0.45f * i / (kLaunches - 1);
            const float heading = 2.4f * i;
            const ZoVec3 velocity = V(speed * std::sin(tilt) * std::cos(heading), -speed * std::cos(tilt),
                                      speed * std::sin(tilt) * std::sin(heading));
            ZoDynamicObject_SetLinearVelocity(body, &velocity);
            if (spinning) {
              const ZoVec3 axis = Unit(V(std::cos(1.7f * i), 0.5f, std::sin(1.7f * i)));
              const ZoVec3 spin = V(kSpin * axis.x, kSpin * axis.y, kSpin * axis.z);
              ZoDynamicObject_SetAngularVelocity(body, &spin);
            }
            // Judged only while over the floor: a body that skids off its border falls past it.
            float lowest = 1e9f;
            bool finite = true;
            for (int step = 0; step < kSteps; ++step) {
              Run(1);
              const ZoVec3 p = *ZoDynamicObject_GetPosition(body);
              finite = finite && Finite(p);
              if (std::fabs(p.x) < 45.0f && std::fabs(p.z) < 45.0f) lowest = std::min(lowest, p.y);
            }
            const std::string what = std::string(kind.name) + (spinning ? ", spinning," : "") + " at " +
                                     std::to_string(static_cast<int>(speed)) + " m/s, launch " +
                                     std::to_string(launch) + (mesh ? " onto the mesh" : " onto the box");
            ASSERT_TRUE(finite) << what;
            // A landing may press a body into the floor, but not by half its thickness: one sunk
            // that far is on its way through.
            EXPECT_GT(lowest, 0.5f * kind.thinnest) << what;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace sim
