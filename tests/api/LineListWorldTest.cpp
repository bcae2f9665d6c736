// Line lists in a running world, as a host reads them: each line of a body's line list records
// the nearest thing it touched in the step, whatever kind of solid or mesh that is, and nothing
// when it touched nothing.
#include "SimulationHost.h"

#include <cmath>
#include <string>
#include <vector>

namespace sim {
namespace {

// A line in the carrier's own space.
struct Line {
  ZoVec3 start;
  ZoVec3 end;
};

class LineListWorldTest : public SimulationHost {
 protected:
  void SetUp() override {
    SimulationHost::SetUp();
    // nothing falls: the bodies stay where they are put and only the lines meet them
    const ZoVec3 noGravity = V(0, 0, 0);
    ZoPhysics_SetGravity(physics, &noGravity);
  }

  // A body carrying the lines and a small ball of its own at its origin, kept awake (a body at
  // rest keeps no line results).
  ZoDynamicObject* AddCarrier(ZoVec3 position, const std::vector<Line>& lines) {
    std::vector<ZoVec3> ends;
    for (const Line& line : lines) {
      ends.push_back(line.start);
      ends.push_back(line.end);
    }
    return AddLineCarrier(position, ends.data(), static_cast<int>(lines.size()), 0.05f);
  }

  // What the body's own line test finds along the world segment from start to end.
  static bool LineTest(ZoDynamicObject* body, ZoVec3 start, ZoVec3 end, ZoCollision& record) {
    const ZoVec3 d = V(end.x - start.x, end.y - start.y, end.z - start.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const ZoVec3 direction = V(d.x / length, d.y / length, d.z / length);
    ZoCollision_Clear(&record);
    ZoCollision_SetIntersectingDepth(&record, length);
    ZoCollision_SetTime(&record, 1.0f);
    return ZoDynamicObject_TestLineForCollision(body, &start, &direction, length, &record) != 0;
  }
};

ZoVec3 Plus(ZoVec3 a, ZoVec3 b) { return V(a.x + b.x, a.y + b.y, a.z + b.z); }
float Distance(ZoVec3 a, ZoVec3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Five slanting lines down from 3 m above the target's middle, over different parts of it, and
// one that passes beside it.
const std::vector<Line> kProbes = {
    {V(0, 0, 0), V(0.1f, -5, -0.05f)},         {V(0.2f, 0, 0.1f), V(0.25f, -5, 0.1f)},
    {V(-0.25f, 0, 0.15f), V(-0.3f, -5, 0.1f)}, {V(0.1f, 0, -0.3f), V(0.1f, -5, -0.25f)},
    {V(-0.1f, 0, -0.1f), V(-0.1f, -5, -0.1f)}, {V(3, 0, 0), V(3, -5, 0)}};
constexpr int kBeside = 5;

// The carrier is made after the solid and before it: the pair test takes the body with the
// larger ID first, so the line list reaches the contact callback on either side, and the
// record must read the same.
TEST_F(LineListWorldTest, EachLineRecordsWhereItFirstTouchesASolidOfEveryKindOrAMesh) {
  enum Target { kSphere, kBox, kCapsule, kCylinder, kHull, kStaticBox, kMesh, kTargetCount };
  const char* const names[kTargetCount] = {"sphere", "box", "capsule", "cylinder", "hull", "static box", "mesh"};
  // turned a little about a slanting axis, so that the lines meet each solid off its axes
  const float c = std::cos(0.4f), s = std::sin(0.4f);
  const ZoFrame turned = {{{V(c, s, 0), V(-s, c, 0), V(0, 0, 1)}}, V(0, 0, 0)};
  for (bool carrierFirst : {false, true}) {
    for (int target = 0; target < kTargetCount; ++target) {
      Restart();
      const ZoVec3 noGravity = V(0, 0, 0);
      ZoPhysics_SetGravity(physics, &noGravity);
      const ZoVec3 at = V(0, 3, 0);
      ZoDynamicObject* carrier = carrierFirst ? AddCarrier(at, kProbes) : nullptr;
      ZoDynamicObject* hit = nullptr;
      switch (target) {
        case kSphere: hit = AddSphere(V(0, 0, 0), 0.5f); break;
        case kBox: hit = AddBox(V(0, 0, 0), V(0.5f, 0.3f, 0.4f)); break;
        case kCapsule: hit = AddCapsule(V(0, 0, 0), V(0, 0, 1), 0.4f, 0.3f); break;
        case kCylinder: hit = AddCylinder(V(0, 0, 0), V(0, 1, 0), 0.3f, 0.45f); break;
        case kHull: hit = AddHull(V(0, 0, 0)); break;
        case kStaticBox: hit = ZoStaticObject_GetDynamicObject(AddStaticBox(Placed(V(0, -0.5f, 0)), V(2, 0.5f, 2))); break;
        case kMesh:
          hit = ZoStaticObject_GetDynamicObject(AddHeightGrid(8, 0.5f, [](float x, float z) {
            return 0.2f * std::sin(2.0f * x) * std::cos(1.5f * z);
          }));
          break;
      }
      if (target < kStaticBox) ZoDynamicObject_SetFrame(hit, &turned);
      if (!carrierFirst) carrier = AddCarrier(at, kProbes);
      ASSERT_EQ(ZoDynamicObject_GetID(carrier) < ZoDynamicObject_GetID(hit), carrierFirst);
      Run(2);
      ASSERT_EQ(ZoDynamicObject_GetNumLineCollisions(carrier), static_cast<int>(kProbes.size()));
      for (int i = 0; i < static_cast<int>(kProbes.size()); ++i) {
        const std::string what = std::string(names[target]) + ", line " + std::to_string(i) +
                                 (carrierFirst ? ", carrier made first" : ", carrier made last");
        ZoLineIntersection* result = ZoDynamicObject_GetLineCollision(carrier, i);
        ZoCollision expected;
        const bool touches = LineTest(hit, Plus(kProbes[i].start, at), Plus(kProbes[i].end, at), expected);
        ASSERT_EQ(touches, i != kBeside) << what;
        if (!touches) {
          EXPECT_EQ(ZoLineIntersection_GetIntersectionDepth(result), -1.0f) << what;
          EXPECT_EQ(ZoLineIntersection_GetDynamicObject(result), nullptr) << what;
          continue;
        }
        EXPECT_NEAR(ZoLineIntersection_GetIntersectionDepth(result), ZoCollision_GetTime(&expected), 1e-4f) << what;
        EXPECT_EQ(ZoLineIntersection_GetDynamicObject(result), hit) << what;
        EXPECT_NE(ZoLineIntersection_GetCollisionObject(result), nullptr) << what;
        // the point in the carrier's space, the normal in the world's, pointing away from the
        // surface touched (the lines come down from above)
        const ZoVec3 point = *ZoCollision_GetPosition(&expected);
        EXPECT_LT(Distance(*ZoLineIntersection_GetPosition(result), V(point.x - at.x, point.y - at.y, point.z - at.z)), 1e-3f) << what;
        EXPECT_LT(Distance(*ZoLineIntersection_GetNormal(result), *ZoCollision_GetNormal(&expected)), 1e-3f) << what;
        EXPECT_GT(ZoLineIntersection_GetNormal(result)->y, 0.0f) << what;
        if (target == kMesh) {
          EXPECT_EQ(ZoLineIntersection_GetAttribute(result), meshAttribute) << what;  // the polygon's
        }
      }
    }
  }
}

TEST_F(LineListWorldTest, ALineThroughSeveralBodiesRecordsTheNearestAndEachLineItsOwn) {
  // From the top: a ball, a box under it and the mesh under both, each a metre apart.
  ZoDynamicObject* ground = ZoStaticObject_GetDynamicObject(AddHeightGrid(8, 1.0f, [](float, float) { return 0.0f; }));
  ZoDynamicObject* box = AddBox(V(0, 1.0f, 0), V(1.0f, 0.25f, 1.0f));
  ZoDynamicObject* ball = AddSphere(V(-0.5f, 2.5f, 0), 0.3f);
  const ZoVec3 at = V(0, 4, 0);
  // four lines of 5 m straight down, and a short one that ends above everything
  const std::vector<Line> lines = {{V(-0.5f, 0, 0), V(-0.5f, -5, 0)}, {V(0.5f, 0, 0), V(0.5f, -5, 0)},
                                   {V(2.0f, 0, 0), V(2.0f, -5, 0)},   {V(-0.5f, 0, 0.1f), V(-0.5f, -5, 0.1f)},
                                   {V(0.5f, 0, 0.5f), V(0.5f, -0.5f, 0.5f)}};
  ZoDynamicObject* carrier = AddCarrier(at, lines);
  Run(2);
  ASSERT_EQ(ZoDynamicObject_GetNumLineCollisions(carrier), 5);
  struct Expected {
    ZoDynamicObject* body;
    float height;  // where the line first meets it
  };
  const float ballTop = 2.5f + 0.3f;
  const float besideBallTop = 2.5f + std::sqrt(0.3f * 0.3f - 0.1f * 0.1f);  // the line 0.1 off its centre
  const Expected expected[] = {{ball, ballTop}, {box, 1.25f}, {ground, 0.0f}, {ball, besideBallTop}, {nullptr, 0.0f}};
  for (int i = 0; i < 5; ++i) {
    ZoLineIntersection* result = ZoDynamicObject_GetLineCollision(carrier, i);
    EXPECT_EQ(ZoLineIntersection_GetDynamicObject(result), expected[i].body) << "line " << i;
    if (expected[i].body == nullptr) {
      EXPECT_EQ(ZoLineIntersection_GetIntersectionDepth(result), -1.0f) << "line " << i;
      continue;
    }
    // the fraction of the 5 m line above the touch
    EXPECT_NEAR(ZoLineIntersection_GetIntersectionDepth(result), (at.y - expected[i].height) / 5.0f, 1e-4f) << "line " << i;
    EXPECT_NEAR(ZoLineIntersection_GetPosition(result)->y, expected[i].height - at.y, 1e-3f) << "line " << i;
  }
  EXPECT_EQ(ZoLineIntersection_GetAttribute(ZoDynamicObject_GetLineCollision(carrier, 2)), meshAttribute);
}

}  // namespace
}  // namespace sim
