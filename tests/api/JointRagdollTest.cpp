// A ragdoll of eleven capsules and boxes joined by limited sockets and hinges, dropped tumbling
// onto a floor: it lands and comes to rest in one piece, its joints closed and within their
// limits, having gained no energy on the way.
#include "JointHost.h"
#include "ZoRagdoll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sim {
namespace {

class JointRagdollTest : public JointHost {};

// A body's bounding radius: the half diagonal of its shape's box.
float BoundingRadius(ZoDynamicObject* body) {
  const ZoAABB* box = ZoCollisionObjectCombo_GetAABB(ZoDynamicObject_GetCollisionObjectCombo(body));
  return Length(box->halfExtent);
}

// The most two anchors may stay apart after an update: position correction pulls them to 0.15
// of the smaller body's bounding radius.
float Allowance(ZoPhysicsJoint* joint) {
  return 0.15f * std::fmin(BoundingRadius(ZoPhysicsJoint_GetObjectA(joint)), BoundingRadius(ZoPhysicsJoint_GetObjectB(joint)));
}

TEST_F(JointRagdollTest, ARagdollDroppedOnAFloorComesToRestInOnePiece) {
  AddFloor();
  ZoRagdoll ragdoll;
  const float at[3] = {0.0f, 2.0f, 0.0f};
  ASSERT_TRUE(ZoRagdollAdd(physics, at, &ragdoll));
  std::vector<ZoDynamicObject*> parts(ragdoll.parts, ragdoll.parts + kRagdollParts);
  // Tumbling as it falls, so that it lands on its side and its limbs fold.
  const ZoVec3 tumble = V(2.5f, 0.5f, 1.5f);
  for (ZoDynamicObject* part : parts) ZoDynamicObject_SetAngularVelocity(part, &tumble);
  const float startEnergy = Energy(parts);
  float mostEnergy = startEnergy;
  int restingFrom = -1;
  for (int step = 0; step < 600; ++step) {  // 10 s
    Step();
    for (ZoDynamicObject* part : parts) ASSERT_TRUE(Finite(*ZoDynamicObject_GetPosition(part))) << "step " << step;
    for (int i = 0; i < kRagdollJoints; ++i) {
      ASSERT_LE(Gap(ragdoll.joints[i]), Allowance(ragdoll.joints[i]) + 1e-5f) << "step " << step << ", joint " << i;
    }
    mostEnergy = std::fmax(mostEnergy, Energy(parts));
    int moving = 0;
    for (ZoDynamicObject* part : parts) moving += ZoDynamicObject_IsInMovingList(part);
    if (moving == 0 && restingFrom < 0) restingFrom = step;
  }
  EXPECT_GE(restingFrom, 0) << "every part should come to rest";
  // The rows close what the landing opened: at rest every joint is nearly shut.
  for (ZoPhysicsJoint* joint : ragdoll.joints) EXPECT_LT(Gap(joint), 0.01f);
  // Each part rests on the floor or on another part, not in the floor.
  for (ZoDynamicObject* part : parts) EXPECT_GT(ZoDynamicObject_GetCenterOfMass(part)->y, 0.0f);
  // Elbows and knees rest bent their own way within their ranges and about their own axes. (A
  // limit row pushes back at no more than half a radius per second at its lever of 20 radii,
  // some 0.025 rad/s, so what the landing forced past a limit comes back only slowly, and a
  // limb pressed under the body may rest past it: allow a quarter radian.)
  constexpr float kRestingOverrun = 0.25f;
  for (int i = 0; i < kRagdollJoints; ++i) {
    const RagdollJoint& layout = kRagdollJointList[i];
    if (layout.kind != kRagdollHinge) continue;
    ZoDynamicObject* child = ragdoll.parts[layout.child];
    ZoDynamicObject* parent = ragdoll.parts[layout.parent];
    const ZoVec3 across = Axis(parent, 0);
    // The child's turn about the parent's x axis: positive as its hanging end swings backwards.
    const float bend = std::atan2(Dot(Cross(Axis(parent, 1), Axis(child, 1)), across), Dot(Axis(parent, 1), Axis(child, 1)));
    EXPECT_GT(bend, layout.low - kRestingOverrun) << kRagdollPartList[layout.child].name;
    EXPECT_LT(bend, layout.high + kRestingOverrun) << kRagdollPartList[layout.child].name;
    EXPECT_LT(AngleBetween(Axis(child, 0), across), kRestingOverrun) << "a hinge turns about its axis alone";
  }
  // Landing takes energy away; nothing the joints do gives any back. Float rounding of the sum
  // of eleven energies: well under a hundred-thousandth of it.
  EXPECT_LE(mostEnergy, startEnergy + 1e-5f * std::fabs(startEnergy));
}

}  // namespace
}  // namespace sim
