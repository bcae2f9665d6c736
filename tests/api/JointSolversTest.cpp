// Jointed bodies solved exactly (the slow solver, at its default limits) against the same bodies
// solved by the fast solver alone (limits of 0): the exact solve holds a chain's joints tighter
// and a lone joint no looser, and holds a closed loop (whose last joint can only be held together
// with the others, by the pivoting) tighter too. The widest gaps of both are recorded with the
// test's results.
#include "JointHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace sim {
namespace {

class JointSolversTest : public JointHost {
 protected:
  // Restarts the world with the slow solver at its default limits, or with limits of 0.
  void RestartWith(bool slow) {
    Restart();
    if (!slow) {
      ZoPhysics_SetSlowSolverMaxNumCollisions(physics, 0);
      ZoPhysics_SetSlowSolverMaxNumObjects(physics, 0);
    }
  }
  // The widest gap of any of the joints over the given number of steps.
  float WidestGap(const std::vector<ZoPhysicsJoint*>& joints, const std::vector<ZoDynamicObject*>& bodies, int steps) {
    float widest = 0.0f;
    for (int step = 0; step < steps; ++step) {
      Step();
      for (ZoPhysicsJoint* joint : joints) widest = std::fmax(widest, Gap(joint));
      for (ZoDynamicObject* body : bodies) {
        if (!Finite(*ZoDynamicObject_GetPosition(body))) return 1e30f;
      }
    }
    return widest;
  }
};

TEST_F(JointSolversTest, APendulumAndAChainStretchLessSolvedExactly) {
  struct Case {
    const char* name;
    int links;
    // A lone link has one joint, which either solver holds as well as its bias lets it (what
    // opens it is the step's arc, not the solve); a chain's joints pull on each other, which
    // only the exact solve holds all at once.
    bool tighter;
  };
  for (const Case c : {Case{"a pendulum", 1, false}, Case{"a chain of six", 6, true}}) {
    float widest[2] = {0.0f, 0.0f};
    for (bool slow : {false, true}) {
      RestartWith(slow);
      // Links of 0.5 m hung from the world, swung out to the side by 1 rad and released.
      std::vector<ZoDynamicObject*> links;
      std::vector<ZoPhysicsJoint*> joints;
      const ZoVec3 down = V(std::sin(1.0f), -std::cos(1.0f), 0);
      ZoDynamicObject* above = nullptr;
      for (int i = 0; i < c.links; ++i) {
        const ZoVec3 top = Scale(down, 0.5f * static_cast<float>(i));
        const ZoVec3 bottom = Scale(down, 0.5f * static_cast<float>(i + 1));
        ZoDynamicObject* link = AddCapsule(Scale(Add(top, bottom), 0.5f), down, 0.2f, 0.05f);
        ZoPhysicsJoint* joint = ZoDynamicObject_AddJoint(link, above);
        const ZoVec3 up = Scale(down, -1.0f);
        ZoPhysicsJoint_InitialiseBallAndSocket(joint, &top, &up, kFreeAngle);
        ZoPhysicsJoint_SetCollisionDisabledBetweenObjects(joint, 1);
        links.push_back(link);
        joints.push_back(joint);
        above = link;
      }
      widest[slow] = WidestGap(joints, links, 300);
    }
    RecordProperty(std::string(c.name) + " widest gap, fast alone (m)", std::to_string(widest[0]));
    RecordProperty(std::string(c.name) + " widest gap, solved exactly (m)", std::to_string(widest[1]));
    if (c.tighter) {
      EXPECT_LT(widest[1], 0.8f * widest[0]) << c.name;
    } else {
      EXPECT_LE(widest[1], widest[0]) << c.name;
    }
  }
}

TEST_F(JointSolversTest, AFourBarLinkageKeepsItsLoopClosed) {
  float widest[2] = {0.0f, 0.0f};
  for (bool slow : {false, true}) {
    RestartWith(slow);
    // Two pivots on the world 2 m apart, a crank of 0.5 m from one, a rocker of 1.5 m from the
    // other and a coupler of 2 m between their ends, all hinged about z: the crank turns all the
    // way round, and the loop closes through the world.
    const ZoVec3 a = V(0, 0, 0), b = V(0, 0.5f, 0), c = V(1.74452f, 1.47808f, 0), d = V(2, 0, 0);
    ZoDynamicObject* crank = AddCapsule(Scale(Add(a, b), 0.5f), Unit(Sub(b, a)), 0.5f * Length(Sub(b, a)) - 0.05f, 0.05f);
    ZoDynamicObject* coupler = AddCapsule(Scale(Add(b, c), 0.5f), Unit(Sub(c, b)), 0.5f * Length(Sub(c, b)) - 0.05f, 0.05f);
    ZoDynamicObject* rocker = AddCapsule(Scale(Add(c, d), 0.5f), Unit(Sub(d, c)), 0.5f * Length(Sub(d, c)) - 0.05f, 0.05f);
    const ZoVec3 axis = V(0, 0, 1);
    std::vector<ZoPhysicsJoint*> joints;
    auto hinge = [&](ZoDynamicObject* body, ZoDynamicObject* other, ZoVec3 point) {
      ZoPhysicsJoint* joint = ZoDynamicObject_AddJoint(body, other);
      ZoPhysicsJoint_InitialiseHinge(joint, &point, &axis, -kFreeAngle, kFreeAngle);
      ZoPhysicsJoint_SetCollisionDisabledBetweenObjects(joint, 1);
      joints.push_back(joint);
    };
    hinge(crank, nullptr, a);
    hinge(coupler, crank, b);
    hinge(rocker, coupler, c);
    hinge(rocker, nullptr, d);
    const ZoVec3 spin = V(0, 0, -3.0f);
    ZoDynamicObject_SetAngularVelocity(crank, &spin);
    widest[slow] = WidestGap(joints, {crank, coupler, rocker}, 300);
  }
  RecordProperty("widest gap, fast alone (m)", std::to_string(widest[0]));
  RecordProperty("widest gap, solved exactly (m)", std::to_string(widest[1]));
  EXPECT_LT(widest[1], widest[0]);
}

}  // namespace
}  // namespace sim
