// A body hung from the world by a ball and socket swings as a physical pendulum: its arm keeps its
// length, and it swings with the period 2π√(I / (m g d)) of a rigid body turning about the pivot
// at distance d from its centre of mass (I about the pivot).
#include "JointHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sim {
namespace {

constexpr float kPi = 3.14159265f;

struct PendulumCase {
  const char* name;
  bool sphere;        // a ball of radius size.x, else a box of half extents size
  ZoVec3 size;
  float armLength;    // pivot to centre of mass
};

class JointPendulumTest : public JointHost {};

TEST_F(JointPendulumTest, APendulumKeepsItsArmAndSwingsWithThePeriodOfAPhysicalPendulum) {
  const PendulumCase cases[] = {
      {"a small ball on a long arm", true, V(0.1f, 0, 0), 1.0f},
      {"a rod hung from its top end", false, V(0.05f, 0.5f, 0.05f), 0.5f},
      {"a box hung from a point above it", false, V(0.3f, 0.2f, 0.3f), 0.6f},
  };
  constexpr float kSwing = 0.2f;  // radians from straight down
  for (const PendulumCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // The body hangs turned by kSwing about z, its centre armLength from the pivot at the origin.
    const ZoVec3 centre = V(c.armLength * std::sin(kSwing), -c.armLength * std::cos(kSwing), 0);
    ZoDynamicObject* body = c.sphere ? AddSphere(centre, c.size.x) : AddBoxAt(TurnedAboutZ(centre, kSwing), c.size);
    ZoPhysicsJoint* joint = ZoDynamicObject_AddJoint(body, nullptr);
    const ZoVec3 pivot = V(0, 0, 0);
    const ZoVec3 up = V(0, 1, 0);
    ZoPhysicsJoint_InitialiseBallAndSocket(joint, &pivot, &up, kFreeAngle);

    const float mass = ZoDynamicObject_GetMass(body);
    const float inertia = ZoDynamicObject_GetInertia(body)->row[2].z + mass * c.armLength * c.armLength;
    const float closedForm = 2.0f * kPi * std::sqrt(inertia / (mass * kGravity * c.armLength));
    // The period grows with the swing by 1 + θ²/16 + 11θ⁴/3072.
    const float expected = closedForm * (1.0f + kSwing * kSwing / 16.0f + 11.0f * std::pow(kSwing, 4.0f) / 3072.0f);

    std::vector<float> crossings;  // times the body passes straight down moving towards -x
    float previousX = centre.x;
    float worstStretch = 0.0f;
    for (int step = 1; step <= 600; ++step) {  // 10 s
      Step();
      const ZoVec3 at = *ZoDynamicObject_GetCenterOfMass(body);
      worstStretch = std::fmax(worstStretch, std::fabs(Length(at) - c.armLength));
      ASSERT_TRUE(Finite(at));
      if (previousX > 0.0f && at.x <= 0.0f) {
        crossings.push_back(kStep * (static_cast<float>(step) - at.x / (at.x - previousX)));
      }
      previousX = at.x;
    }
    // The rows hold the anchor to within 1 % of the arm.
    EXPECT_LT(worstStretch, 0.01f * c.armLength);
    ASSERT_GE(crossings.size(), 3u);
    const float period = (crossings.back() - crossings.front()) / static_cast<float>(crossings.size() - 1);
    // A 1 % stretch of the arm lengthens the period by at most 0.5 %, and the step's integration
    // error at ω·dt of about 0.05 is a few tenths of a per cent.
    EXPECT_NEAR(period, expected, 0.01f * expected) << "closed form " << expected;
  }
}

}  // namespace
}  // namespace sim
