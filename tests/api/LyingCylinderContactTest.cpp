// A cylinder lying on its side presses on what holds it along its lowest line: each contact it
// makes must be as deep as that line dips below the face where the contact lies, on a mesh,
// across the borders of its polygons, as on a box.
#include "SimulationHost.h"

#include <cmath>
#include <vector>

namespace sim {
namespace {

ZoVec3 Plus(ZoVec3 a, ZoVec3 b) { return V(a.x + b.x, a.y + b.y, a.z + b.z); }
ZoVec3 Minus(ZoVec3 a, ZoVec3 b) { return V(a.x - b.x, a.y - b.y, a.z - b.z); }
ZoVec3 Times(ZoVec3 a, float k) { return V(a.x * k, a.y * k, a.z * k); }
float Dot(ZoVec3 a, ZoVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(ZoVec3 a) { return std::sqrt(Dot(a, a)); }

struct Contact {
  ZoVec3 position;
  ZoVec3 normal;
  float depth;
};
std::vector<Contact>* seen = nullptr;

unsigned char Record(ZoCollision* c) {
  seen->push_back({*ZoCollision_GetPosition(c), *ZoCollision_GetNormal(c), ZoCollision_GetIntersectingDepth(c)});
  return 1;
}

class LyingCylinderContactTest : public SimulationHost {
 protected:
  void SetUp() override {
    SimulationHost::SetUp();
    seen = &contacts;
  }
  void TearDown() override {
    seen = nullptr;
    SimulationHost::TearDown();
  }
  std::vector<Contact> contacts;
};

// The ground is a plane through the origin facing n (level, or sloping by 0.2 rad), a static box
// or a mesh of 0.5 m squares; the cylinder (radius 0.3, length 1) lies on it with its axis
// turned about n by the yaw, lifted out of the plane by the tilt (so that one end dips deeper
// than the other), and its middle dipping 2 cm. Its lowest line runs along the axis, a radius
// away from it straight towards the plane; each contact must lie in the plane under a point of
// that line between the caps, as deep as that point is below the plane, with the plane's normal.
// Nothing falls: the contacts of the first step are those of the pose as placed.
TEST_F(LyingCylinderContactTest, EachContactIsAsDeepAsTheLowestLineDipsBelowTheFaceOverIt) {
  constexpr float kRadius = 0.3f;
  constexpr float kHalfLength = 0.5f;
  constexpr float kDip = 0.02f;
  int checked = 0;
  for (float slope : {0.0f, 0.2f}) {
    for (bool mesh : {false, true}) {
      for (float tilt : {0.0f, 0.015f, -0.035f}) {
        for (float yaw : {0.0f, 0.3f, 0.785398f, 1.4f}) {
          for (float offset : {0.0f, 0.13f}) {
            SCOPED_TRACE(testing::Message() << (mesh ? "mesh" : "box") << ", slope " << slope << ", tilt " << tilt
                                            << ", yaw " << yaw << ", offset " << offset);
            Restart();
            seen = &contacts;
            contacts.clear();
            const ZoVec3 noGravity = V(0, 0, 0);
            ZoPhysics_SetGravity(physics, &noGravity);
            const ZoVec3 n = V(std::sin(slope), std::cos(slope), 0);
            const ZoVec3 across = V(std::cos(slope), -std::sin(slope), 0);  // in the plane
            const ZoVec3 along = V(0, 0, 1);                                // in the plane
            if (mesh) {
              const float fall = std::tan(slope);
              AddHeightGrid(8, 0.5f, [fall](float x, float) { return -x * fall; });
            } else {
              AddStaticBox(TurnedAboutZ(Times(n, -1.0f), -slope), V(50, 1, 50));
            }
            const ZoVec3 inPlane = Plus(Times(across, std::cos(yaw)), Times(along, std::sin(yaw)));
            const ZoVec3 axis = Plus(Times(inPlane, std::cos(tilt)), Times(n, std::sin(tilt)));
            ZoVec3 down = Minus(Times(axis, Dot(n, axis)), n);
            down = Times(down, 1.0f / Length(down));
            const ZoVec3 centre =
                Plus(Plus(Times(across, offset), Times(along, 0.7f * offset)), Times(n, -kDip - kRadius * Dot(down, n)));
            AddCylinder(centre, axis, kHalfLength, kRadius);
            ZoPhysics_SetPreProcessCollisionCallBack(physics, Record);
            Run(1);
            ASSERT_FALSE(contacts.empty());
            const ZoVec3 axisInPlane = Minus(axis, Times(n, Dot(axis, n)));
            for (const Contact& c : contacts) {
              // Where along the axis the contact lies: its place in the plane, seen from the
              // lowest line's middle.
              const ZoVec3 fromLine = Minus(Minus(c.position, centre), Times(down, kRadius));
              const ZoVec3 fromLineInPlane = Minus(fromLine, Times(n, Dot(fromLine, n)));
              const float s = Dot(fromLineInPlane, axisInPlane) / Dot(axisInPlane, axisInPlane);
              const float aside = Length(Minus(fromLineInPlane, Times(axisInPlane, s)));
              const float dip = -Dot(Plus(Plus(centre, Times(axis, s)), Times(down, kRadius)), n);
              // Single precision over a metre: a tenth of a millimetre.
              EXPECT_LT(aside, 1e-3f) << "a contact away from the lowest line";
              EXPECT_LE(std::fabs(s), kHalfLength + 1e-3f) << "a contact beyond the caps";
              EXPECT_NEAR(c.depth, dip, 1e-4f) << "at " << s << " along the axis";
              EXPECT_GT(Dot(c.normal, n), 0.9999f) << "a contact not along the face's normal";
              ++checked;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 2 * 2 * 3 * 4 * 2 * 2) << "at least both ends of each pose";
}

}  // namespace
}  // namespace sim
