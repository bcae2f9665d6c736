// Bodies spawned overlapping, as games do on respawns, explosions and level loads: they push
// apart at a bounded speed and stay inside the walled box they were spawned in.
#include "SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {
namespace {

enum class Kind { kSphere, kBox, kCapsule, kCylinder, kHull, kCompound };

const char* Name(Kind kind) {
  constexpr const char* kNames[] = {"spheres", "boxes", "capsules", "cylinders", "hulls", "compounds"};
  return kNames[static_cast<int>(kind)];
}

// A turn drawn from a fixed sequence: the rows of the rotation of a unit quaternion.
ZoFrame Turned(ZoVec3 position, uint32_t seed) {
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f * 2.0f - 1.0f;
  };
  float w, x, y, z, norm;
  do {
    w = next();
    x = next();
    y = next();
    z = next();
    norm = w * w + x * x + y * y + z * z;
  } while (norm > 1.0f || norm < 1e-3f);
  const float s = 1.0f / std::sqrt(norm);
  w *= s;
  x *= s;
  y *= s;
  z *= s;
  ZoFrame frame = {{{V(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)),
                     V(2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)),
                     V(2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y))}},
                   position};
  return frame;
}

// One contact pushes out of an overlap at no more than about |g| / 10 m/s, 3.5 times that in the
// solver's relaxation sweeps: 3.43 m/s at Earth gravity.
constexpr float kPushOutSpeed = 3.5f;

// The fastest, the fastest upwards and the highest any of the bodies were over some steps, and
// whether all stayed finite.
struct Flight {
  float fastest = 0.0f;
  float fastestUp = 0.0f;
  float highest = -1e30f;
  bool finite = true;
  // Bodies that have not fallen onto each other rise only as pushed out: the push is bounded
  // along each contact's normal, and a body between contacts of different normals may rise a
  // little faster, a quarter allowed. (Bodies falling onto a heap may be thrown up by those
  // that land on it, as on a seesaw.)
  static float UpBound() { return 1.25f * kPushOutSpeed; }
  // However many bodies share an overlap, none may move faster than one push out of it on top
  // of a fall from the highest point any of them reached to the floor (at height 0), and a step
  // of gravity, which the stepping adds before the contacts act.
  float Bound() const { return std::sqrt(kPushOutSpeed * kPushOutSpeed + 2.0f * kGravity * highest) + kGravity * kStep; }
};

class OverlapSpawnTest : public SimulationHost {
 protected:
  ZoDynamicObject* Spawn(Kind kind, const ZoFrame& frame);
  Flight Watch(const std::vector<ZoDynamicObject*>& bodies, int steps);
};

Flight OverlapSpawnTest::Watch(const std::vector<ZoDynamicObject*>& bodies, int steps) {
  Flight flight;
  for (int step = 0; step < steps && flight.finite; ++step) {
    Run(1);
    for (ZoDynamicObject* body : bodies) {
      const ZoVec3 p = *ZoDynamicObject_GetPosition(body);
      const ZoVec3 v = *ZoDynamicObject_GetLinearVelocity(body);
      flight.finite = flight.finite && Finite(p) && Finite(v);
      flight.fastest = std::max(flight.fastest, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
      flight.highest = std::max(flight.highest, p.y);
      flight.fastestUp = std::max(flight.fastestUp, v.y);
    }
  }
  return flight;
}

ZoDynamicObject* OverlapSpawnTest::Spawn(Kind kind, const ZoFrame& frame) {
  ZoDynamicObject* body = nullptr;
  const ZoVec3 at = frame.position;
  switch (kind) {
    case Kind::kSphere:
      body = AddSphere(at, 0.5f);
      break;
    case Kind::kBox:
      body = AddBox(at);
      break;
    case Kind::kCapsule:
      body = AddCapsule(at, V(0, 1, 0), 0.5f, 0.4f);
      break;
    case Kind::kCylinder:
      body = AddCylinder(at, V(0, 1, 0), 0.5f, 0.4f);
      break;
    case Kind::kHull:
      body = AddHull(at);
      break;
    case Kind::kCompound:
      body = AddDumbbell(at);
      break;
  }
  ZoDynamicObject_SetFrame(body, &frame);
  return body;
}

TEST_F(OverlapSpawnTest, BodiesSpawnedAtOnePointPushApartSlowlyAndStayInTheirWalledBox) {
  constexpr float kInside = 10.0f;  // half the inner width of the walled box
  constexpr float kWallHeight = 42.0f;
  const ZoVec3 spawn = V(0, 3, 0);
  for (Kind kind : {Kind::kSphere, Kind::kBox, Kind::kCapsule, Kind::kCylinder, Kind::kHull, Kind::kCompound}) {
    for (int count : {10, 50, 100}) {
      for (bool turned : {false, true}) {
        SCOPED_TRACE(std::to_string(count) + " " + Name(kind) + (turned ? " turned every way" : " all alike"));
        Restart();
        AddFloor();
        for (int side = -1; side <= 1; side += 2) {
          const float wall = static_cast<float>(side) * (kInside + 0.5f);
          AddStaticBox(Placed(V(wall, 0.5f * kWallHeight, 0)), V(0.5f, 0.5f * kWallHeight, kInside + 1));
          AddStaticBox(Placed(V(0, 0.5f * kWallHeight, wall)), V(kInside + 1, 0.5f * kWallHeight, 0.5f));
        }
        std::vector<ZoDynamicObject*> bodies;
        for (int i = 0; i < count; ++i) {
          bodies.push_back(Spawn(kind, turned ? Turned(spawn, 1234u + 77u * static_cast<uint32_t>(i)) : Placed(spawn)));
        }
        const Flight flight = Watch(bodies, 180);
        ASSERT_TRUE(flight.finite);
        EXPECT_LE(flight.fastest, flight.Bound()) << "the highest reached " << flight.highest << " m";
        int outside = 0;
        int below = 0;
        for (ZoDynamicObject* body : bodies) {
          const ZoVec3 p = *ZoDynamicObject_GetPosition(body);
          if (std::fabs(p.x) > kInside || std::fabs(p.z) > kInside || p.y > kWallHeight) ++outside;
          if (p.y < 0.0f) ++below;
        }
        EXPECT_EQ(outside, 0) << "thrown out of the walled box";
        EXPECT_EQ(below, 0) << "pushed through the floor";
      }
    }
  }
}

TEST_F(OverlapSpawnTest, BodiesSpawnedAtOnePointOnTheFloorLeaveNoFasterThanOnePushOut) {
  struct Heap {
    Kind kind;
    bool turned;
    int count;
    int steps;
  };
  // Boxes alike overlap pairwise along one axis, so each push would add to the one below it and
  // the top of the heap would leave at the sum of them. The normal of an overlap of hulls turned
  // every way is only the shortest way out of it, which may point up as well as down.
  for (Heap heap : {Heap{Kind::kBox, false, 5, 120}, {Kind::kBox, false, 20, 120}, {Kind::kHull, true, 20, 60},
                    {Kind::kHull, true, 50, 60}}) {
    SCOPED_TRACE(std::to_string(heap.count) + " " + Name(heap.kind));
    Restart();
    AddFloor();
    std::vector<ZoDynamicObject*> bodies;
    for (int i = 0; i < heap.count; ++i) {
      const ZoVec3 at = V(0, 0.6f, 0);
      bodies.push_back(Spawn(heap.kind, heap.turned ? Turned(at, 99u + 13u * static_cast<uint32_t>(i)) : Placed(at)));
    }
    const Flight flight = Watch(bodies, heap.steps);
    ASSERT_TRUE(flight.finite);
    EXPECT_LE(flight.fastest, flight.Bound()) << "the highest reached " << flight.highest << " m";
    EXPECT_LE(flight.fastestUp, Flight::UpBound());
  }
}

TEST_F(OverlapSpawnTest, AStackOfOverlappingBoxesFallingFreelyFallsAtTheRateOfGravity) {
  // Nothing outside acts on the stack but gravity: whatever its boxes do to each other, their
  // mean velocity after t seconds is -g t. Tolerance: a thousandth of it.
  for (float overlap : {0.02f, 0.05f, 0.2f}) {
    SCOPED_TRACE("overlap " + std::to_string(overlap));
    Restart();
    std::vector<ZoDynamicObject*> boxes;
    for (int i = 0; i < 5; ++i) {
      boxes.push_back(AddBox(V(0.1f * static_cast<float>(i), 50.0f + static_cast<float>(i) * (1.0f - overlap), 0)));
    }
    Run(60);
    float meanSpeed = 0.0f;
    for (ZoDynamicObject* box : boxes) meanSpeed += SpeedY(box) / static_cast<float>(boxes.size());
    EXPECT_NEAR(meanSpeed, -kGravity * 60 * kStep, 1e-3f * kGravity * 60 * kStep);
  }
}

}  // namespace
}  // namespace sim
