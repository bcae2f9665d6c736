// A chain of ten links hung from a static body: struck at its lowest link, it swings without
// stretching and without gaining energy.
#include "JointHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sim {
namespace {

constexpr int kLinks = 10;
constexpr float kLinkLength = 0.5f;  // capsules of radius 0.05 whose ends meet at the joints
constexpr float kLinkRadius = 0.05f;
constexpr float kTop = 8.0f;         // height of the point the chain hangs from

class JointChainTest : public JointHost {
 protected:
  void BuildChain() {
    ZoStaticObject* beam = AddStaticBox(Placed(V(0, kTop + 0.2f, 0)), V(0.2f, 0.2f, 0.2f));
    ZoDynamicObject* above = ZoStaticObject_GetDynamicObject(beam);
    for (int i = 0; i < kLinks; ++i) {
      const float top = kTop - kLinkLength * static_cast<float>(i);
      ZoDynamicObject* link = AddCapsule(V(0, top - 0.5f * kLinkLength, 0), V(0, 1, 0), 0.5f * kLinkLength - kLinkRadius,
                                         kLinkRadius);
      // Each link owns the joint to what it hangs from; neighbours do not collide.
      ZoPhysicsJoint* joint = ZoDynamicObject_AddJoint(link, above);
      const ZoVec3 point = V(0, top, 0);
      const ZoVec3 up = V(0, 1, 0);
      ZoPhysicsJoint_InitialiseBallAndSocket(joint, &point, &up, kFreeAngle);
      ZoPhysicsJoint_SetCollisionDisabledBetweenObjects(joint, 1);
      links.push_back(link);
      joints.push_back(joint);
      above = link;
    }
  }
  // The length along the chain: the links' own lengths and every gap between anchors.
  float ChainLength() const {
    float length = kLinks * kLinkLength;
    for (ZoPhysicsJoint* joint : joints) length += Gap(joint);
    return length;
  }

  std::vector<ZoDynamicObject*> links;
  std::vector<ZoPhysicsJoint*> joints;
};

TEST_F(JointChainTest, AStruckChainKeepsItsLengthAndGainsNoEnergy) {
  BuildChain();
  Step();  // the joints take hold of the hanging chain
  const ZoVec3 strike = V(2.0f, 0.0f, 0.6f);
  ZoDynamicObject_SetLinearVelocity(links.back(), &strike);
  const float startEnergy = Energy(links);
  float mostEnergy = startEnergy;
  float longest = 0.0f;
  float farthestSwing = 0.0f;
  for (int step = 0; step < 600; ++step) {  // 10 s
    Step();
    mostEnergy = std::fmax(mostEnergy, Energy(links));
    longest = std::fmax(longest, ChainLength());
    farthestSwing = std::fmax(farthestSwing, std::fabs(ZoDynamicObject_GetPosition(links.back())->x));
    for (ZoDynamicObject* link : links) ASSERT_TRUE(Finite(*ZoDynamicObject_GetPosition(link)));
  }
  EXPECT_GT(farthestSwing, 0.3f) << "the strike should swing the chain";
  EXPECT_LT(longest, 1.02f * kLinks * kLinkLength);
  // Float rounding of the sum of ten energies: well under a hundred-thousandth of it.
  EXPECT_LE(mostEnergy, startEnergy + 1e-5f * std::fabs(startEnergy));
}

}  // namespace
}  // namespace sim
