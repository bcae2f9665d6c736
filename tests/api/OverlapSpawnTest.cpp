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

TEST_F(OverlapSpawnTest, HullsSpawnedAtOnePointOnTheFloorLeaveNoFasterThanOnePushOut) {
  // Overlapping hulls turned every way: a contact's normal there is only the shortest way out of
  // the overlap, which may point up as well as down.
  for (int count : {20, 50}) {
    SCOPED_TRACE(std::to_string(count) + " hulls");
    Restart();
    AddFloor();
    std::vector<ZoDynamicObject*> hulls;
    for (int i = 0; i < count; ++i) hulls.push_back(Spawn(Kind::kHull, Turned(V(0, 0.6f, 0), 99u + 13u * static_cast<uint32_t>(i))));
    const Flight flight = Watch(hulls, 60);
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
