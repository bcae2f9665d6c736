// Bodies meeting the floor and each other, as a host sees them: resting, bouncing, sliding,
// colliding and not tunnelling, each checked against the physics it should follow.
#include "SimulationHost.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <cmath>
#include <vector>

namespace sim {
namespace {

// The heights a ball dropped from dropHeight (its bottom above the floor) reaches at the top of
// each flight after a bounce, the ball and the floor both of the given restitution.
struct Bounce {
  float firstRebound = 0.0f;
  std::vector<float> peaks;
};

class ContactBehaviourTest : public SimulationHost {
 protected:
  // A fresh world with a floor of the given restitution and the ball dropped onto it.
  Bounce DropBall(float dropHeight, float ballRestitution, float floorRestitution, float seconds);
  // A fresh world with a slope (a static box turned by angle about z, falling towards -x) and a
  // box of half size 0.5 lying on it, turned with it.
  ZoDynamicObject* RestartWithBoxOnSlope(float angle);
};

TEST_F(ContactBehaviourTest, ASphereAndABoxDroppedOnTheFloorComeToRestOnItAndSleep) {
  AddFloor();
  ZoDynamicObject* sphere = AddSphere(V(-2, 1.5f, 0), 0.5f);
  ZoDynamicObject* box = AddBox(V(2, 1.5f, 0));
  const float sphereRadius = std::sqrt(3.0f) * 0.5f;  // the half-diagonal of its box
  const float boxRadius = std::sqrt(3.0f) * 0.5f;
  float lowestSphere = 10.0f;
  float lowestBox = 10.0f;
  for (int step = 0; step < 600; ++step) {
    Run(1);
    lowestSphere = std::min(lowestSphere, Height(sphere));
    lowestBox = std::min(lowestBox, Height(box));
  }
  // Never deeper than the allowance, not even on landing.
  EXPECT_GT(lowestSphere, 0.5f - RestingAllowance(sphereRadius));
  EXPECT_GT(lowestBox, 0.5f - RestingAllowance(boxRadius));
  EXPECT_NEAR(Height(sphere), 0.5f, RestingAllowance(sphereRadius));
  EXPECT_NEAR(Height(box), 0.5f, RestingAllowance(boxRadius));
  EXPECT_EQ(ZoDynamicObject_IsInMovingList(sphere), 0) << "the sphere should have gone to sleep";
  EXPECT_EQ(ZoDynamicObject_IsInMovingList(box), 0) << "the box should have gone to sleep";

  // Asleep they do not move at all, and the world has nothing left to solve.
  const ZoFrame sphereFrame = *ZoDynamicObject_GetFrame(sphere);
  const ZoFrame boxFrame = *ZoDynamicObject_GetFrame(box);
  Run(120);
  EXPECT_EQ(std::memcmp(&sphereFrame, ZoDynamicObject_GetFrame(sphere), sizeof(ZoFrame)), 0);
  EXPECT_EQ(std::memcmp(&boxFrame, ZoDynamicObject_GetFrame(box), sizeof(ZoFrame)), 0);
  EXPECT_EQ(ZoDynamicObject_InitializeCollisionIterator(box), nullptr) << "a sleeping body keeps no contacts";
}

TEST_F(ContactBehaviourTest, ABodyRestingOnTheFloorDoesNotJitter) {
  AddFloor();
  ZoDynamicObject* box = AddBox(V(0, 0.6f, 0));
  ZoDynamicObject_SetRestTimeMultiplier(box, 0.0f);  // never sleeps: the contact keeps working
  Run(120);
  float lowest = 10.0f;
  float highest = -10.0f;
  float fastest = 0.0f;
  for (int step = 0; step < 240; ++step) {
    Run(1);
    lowest = std::min(lowest, Height(box));
    highest = std::max(highest, Height(box));
    fastest = std::max(fastest, std::fabs(SpeedY(box)));
  }
  EXPECT_LT(highest - lowest, 1e-3f) << "the resting box moves visibly";
  EXPECT_LT(fastest, 0.05f);
}

Bounce ContactBehaviourTest::DropBall(float dropHeight, float ballRestitution, float floorRestitution, float seconds) {
  Restart();
  AddFloor(0.0f, floorRestitution);
  Bounce result;
  const float radius = 0.5f;
  ZoDynamicObject* ball = AddSphere(V(0, dropHeight + radius, 0), radius, ballRestitution);
  // Measured is the contact alone: no sleep, and none of the damping a solver adds to bodies
  // that take large impulses in stacks.
  ZoDynamicObject_SetRestTimeMultiplier(ball, 0.0f);
  ZoDynamicObject_SetAllDampingDisabled(ball, 1);
  float previousSpeed = 0.0f;
  const int steps = static_cast<int>(seconds / kStep);
  for (int step = 0; step < steps; ++step) {
    Run(1);
    const float speed = SpeedY(ball);
    if (previousSpeed > 0.0f && speed <= 0.0f) result.peaks.push_back(Height(ball) - radius);
    previousSpeed = speed;
  }
  if (!result.peaks.empty()) result.firstRebound = result.peaks.front();
  return result;
}

TEST_F(ContactBehaviourTest, TheFirstReboundFollowsTheCombinedRestitutionWhereverInTheStepTheImpactFalls) {
  struct BounceCase {
    float ballRestitution;
    float floorRestitution;
  };
  // The contact takes the mean of the two sides.
  for (BounceCase c : {BounceCase{0.8f, 0.8f}, {1.0f, 0.6f}, {0.5f, 0.5f}}) {
    const float e = 0.5f * (c.ballRestitution + c.floorRestitution);
    // Drop heights a little apart, so that the impact falls at many fractions of a step.
    for (int offset = 0; offset < 8; ++offset) {
      const float drop = 2.0f + 0.031f * static_cast<float>(offset);
      const Bounce bounce = DropBall(drop, c.ballRestitution, c.floorRestitution, 2.0f);
      // Semi-implicit steps and the step-sized position error of a swept contact allow a few
      // percent of the drop.
      EXPECT_NEAR(bounce.firstRebound, e * e * drop, 0.05f * drop) << "e " << e << ", drop " << drop;
    }
  }
}

TEST_F(ContactBehaviourTest, ABallWithoutRestitutionDoesNotBounce) {
  for (int offset = 0; offset < 4; ++offset) {
    const Bounce bounce = DropBall(2.0f + 0.037f * static_cast<float>(offset), 0.0f, 0.0f, 2.0f);
    EXPECT_LT(bounce.firstRebound, 0.01f);
  }
}

TEST_F(ContactBehaviourTest, ABallBouncingAgainAndAgainNeverRisesAboveItsDropHeight) {
  for (float e : {0.9f, 1.0f}) {
    for (int offset = 0; offset < 8; ++offset) {
      const float drop = 3.0f + 0.029f * static_cast<float>(offset);
      const Bounce bounce = DropBall(drop, e, e, 12.0f);
      ASSERT_GE(bounce.peaks.size(), 4u) << "e " << e;
      for (float peak : bounce.peaks) EXPECT_LE(peak, drop * 1.001f) << "e " << e << ", drop " << drop;
    }
  }
}

TEST_F(ContactBehaviourTest, ASweptContactBouncesOnlyWhenItsTimeWeightedApproachBeatsTwiceTheRadius) {
  // A contact met at fraction t of the step bounces when (1 + t) times the restitution times the
  // approach speed is at least twice the smaller body's bounding radius per second; below that
  // it settles. Without gravity the approach is the ball's speed, and a bounce leaves at the
  // restitution times it.
  const float radius = 0.5f;
  const float R = std::sqrt(3.0f) * radius;  // the ball's bounding radius, the half-diagonal of its box
  struct ThresholdCase {
    float speedInRadii;  // approach speed, in bounding radii per second
    float time;          // fraction of the step at which the ball meets the floor
    bool bounces;
  };
  // All faster than the 1.2 R/s from which a pair counts as moving and its contacts are swept.
  for (ThresholdCase c : {ThresholdCase{1.5f, 0.1f, false}, {1.5f, 0.7f, true}, {1.3f, 0.4f, false}, {1.3f, 0.9f, true},
                          {2.5f, 0.1f, true}}) {
    SCOPED_TRACE(::testing::Message() << c.speedInRadii << " R/s met at " << c.time << " of the step");
    Restart();
    const ZoVec3 noGravity = V(0, 0, 0);
    ZoPhysics_SetGravity(physics, &noGravity);
    AddFloor(0.0f, 1.0f);
    const float speed = c.speedInRadii * R;
    // Two steps of flight, then the floor at fraction t of the third.
    const float gap = (2.0f + c.time) * speed * kStep;
    ZoDynamicObject* ball = AddSphere(V(0, radius + gap, 0), radius, 1.0f);
    ZoDynamicObject_SetRestTimeMultiplier(ball, 0.0f);
    const ZoVec3 down = V(0, -speed, 0);
    ZoDynamicObject_SetLinearVelocity(ball, &down);
    Run(6);
    if (c.bounces) {
      EXPECT_NEAR(SpeedY(ball), speed, 0.05f * speed) << "it should leave at the restitution times its approach";
    } else {
      EXPECT_NEAR(SpeedY(ball), 0.0f, 0.05f * speed) << "it should settle on the floor";
    }
  }
}

ZoDynamicObject* ContactBehaviourTest::RestartWithBoxOnSlope(float angle) {
  Restart();
  AddStaticBox(TurnedAboutZ(V(0, 0, 0), angle), V(30, 1, 5));
  const ZoVec3 up = V(-std::sin(angle), std::cos(angle), 0);
  ZoDynamicObject* box = AddBox(V(up.x * 1.5f, up.y * 1.5f, 0));
  const ZoFrame frame = TurnedAboutZ(*ZoDynamicObject_GetPosition(box), angle);
  ZoDynamicObject_SetFrame(box, &frame);
  return box;
}

// A box on a slope (a static box turned by the slope angle about z), sliding down its x axis.
float DownhillSpeed(ZoDynamicObject* box, float angle) {
  const ZoVec3 v = *ZoDynamicObject_GetLinearVelocity(box);
  return -(v.x * std::cos(angle) + v.y * std::sin(angle));
}

TEST_F(ContactBehaviourTest, ABoxOnASlopeBelowTheFrictionAngleComesToRestWhereItWasPut) {
  // Both friction factors 1: the contact's coefficient is 0.4 (a friction angle of 21.8°).
  for (float degrees : {5.0f, 10.0f, 15.0f}) {
    const float angle = degrees * 3.14159265f / 180.0f;
    ZoDynamicObject* box = RestartWithBoxOnSlope(angle);
    const ZoVec3 start = *ZoDynamicObject_GetPosition(box);
    Run(300);
    const ZoVec3 end = *ZoDynamicObject_GetPosition(box);
    // While the box settles the solver's corner-by-corner impulses let it creep a little
    // before it is found still and put to rest.
    EXPECT_LT(std::hypot(end.x - start.x, end.y - start.y), 0.05f) << degrees << " degrees";
    EXPECT_EQ(ZoDynamicObject_IsInMovingList(box), 0) << degrees << " degrees: the box should be asleep";
  }
}

TEST_F(ContactBehaviourTest, ABoxOnASlopeAboveTheFrictionAngleSlidesWithTheCoulombAcceleration) {
  constexpr float kMu = 0.4f;
  for (float degrees : {30.0f, 40.0f, 50.0f}) {
    const float angle = degrees * 3.14159265f / 180.0f;
    ZoDynamicObject* box = RestartWithBoxOnSlope(angle);
    Run(30);
    const float speedBefore = DownhillSpeed(box, angle);
    Run(60);
    const float speedAfter = DownhillSpeed(box, angle);
    const float expected = kGravity * (std::sin(angle) - kMu * std::cos(angle));
    const float measured = (speedAfter - speedBefore) / (60 * kStep);
    // Within 10 %: the friction of each corner is limited by that corner's share of the load.
    EXPECT_NEAR(measured, expected, 0.1f * expected) << degrees << " degrees";
  }
}

// Bodies kept awake, so that what is measured is the contacts' friction, not the rest rules
// that would put a creeping body to sleep. The solver lets a contact slide slower than a
// thousandth of the body's radius per second go; these bounds are a few times that.
constexpr float kStillSpeed = 3e-3f;  // m/s, for bodies of half size 0.5
constexpr float kStillTurn = 3e-3f;   // rad/s

struct StandingMotion {
  float fastestSideways = 0.0f;  // horizontal speed
  float fastestTurn = 0.0f;      // turn rate about the vertical
  float sidewaysTravel = 0.0f;   // horizontal distance covered
};

// Watches a body standing on a level floor for the given number of steps.
StandingMotion WatchStanding(ZoDynamicObject* body, int steps) {
  StandingMotion motion;
  const ZoVec3 start = *ZoDynamicObject_GetPosition(body);
  for (int step = 0; step < steps; ++step) {
    ZoPhysics_Update(ZoPhysics_GetInstance(), kStep);
    const ZoVec3 v = *ZoDynamicObject_GetLinearVelocity(body);
    motion.fastestSideways = std::max(motion.fastestSideways, std::hypot(v.x, v.z));
    motion.fastestTurn = std::max(motion.fastestTurn, std::fabs(ZoDynamicObject_GetAngularVelocity(body)->y));
  }
  const ZoVec3 end = *ZoDynamicObject_GetPosition(body);
  motion.sidewaysTravel = std::hypot(end.x - start.x, end.z - start.z);
  return motion;
}

TEST_F(ContactBehaviourTest, ALevelBodyStandingAwakeOnAFlatFloorNeitherDriftsNorTurns) {
  // Gravity is straight down and the bodies are level and symmetric about the vertical: nothing
  // pushes them sideways or turns them, from the first contact on.
  for (bool hull : {false, true}) {
    Restart();
    AddFloor();
    ZoDynamicObject* body = hull ? AddHull(V(0, 0.5f, 0)) : AddBox(V(0, 0.5f, 0));
    ZoDynamicObject_SetRestTimeMultiplier(body, 0.0f);
    Run(1);
    const ZoVec3 first = *ZoDynamicObject_GetLinearVelocity(body);
    EXPECT_LT(std::hypot(first.x, first.z), kStillSpeed) << (hull ? "hull" : "box") << ": first contact step";
    Run(30);  // it settles into the contact allowance
    const StandingMotion motion = WatchStanding(body, 120);
    EXPECT_LT(motion.fastestSideways, kStillSpeed) << (hull ? "hull" : "box");
    EXPECT_LT(motion.fastestTurn, kStillTurn) << (hull ? "hull" : "box");
    EXPECT_LT(motion.sidewaysTravel, 2.0f * kStillSpeed) << (hull ? "hull" : "box") << ": metres in 2 s";
  }
}

TEST_F(ContactBehaviourTest, ABoxAwakeOnASlopeBelowTheFrictionAngleDoesNotCreep) {
  // Friction coefficient 0.4 (friction angle 21.8°): the box stays where it is put, also while
  // it is kept awake, neither down the slope nor across it.
  for (float degrees : {5.0f, 10.0f, 15.0f}) {
    const float angle = degrees * 3.14159265f / 180.0f;
    ZoDynamicObject* box = RestartWithBoxOnSlope(angle);
    ZoDynamicObject_SetRestTimeMultiplier(box, 0.0f);
    Run(60);
    const ZoVec3 start = *ZoDynamicObject_GetPosition(box);
    Run(120);
    const ZoVec3 end = *ZoDynamicObject_GetPosition(box);
    const float travel = std::sqrt((end.x - start.x) * (end.x - start.x) + (end.y - start.y) * (end.y - start.y) +
                                   (end.z - start.z) * (end.z - start.z));
    EXPECT_LT(travel, 2.0f * kStillSpeed) << degrees << " degrees: metres in 2 s";
  }
}

// How fast a body turns, about any axis.
float TurnRate(ZoDynamicObject* body) {
  const ZoVec3 w = *ZoDynamicObject_GetAngularVelocity(body);
  return std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
}
// How far a body's y axis leans from the vertical (radians).
float Lean(ZoDynamicObject* body) {
  return std::acos(std::clamp(ZoDynamicObject_GetFrame(body)->rotation.row[1].y, -1.0f, 1.0f));
}

// A body standing on the floor pushed along x at 4 m/s and watched for 48 steps.
struct Sliding {
  float speedBefore = 0.0f;   // once the contacts have taken up the push
  float deceleration = 0.0f;  // over the 48 steps
  float fastestNormal = 0.0f;
  float mostLean = 0.0f;  // radians of its y axis from the vertical
};
Sliding PushAlongTheFloor(ZoDynamicObject* body) {
  const ZoVec3 push = V(4, 0, 0);
  ZoDynamicObject_SetLinearVelocity(body, &push);
  for (int step = 0; step < 6; ++step) ZoPhysics_Update(ZoPhysics_GetInstance(), kStep);
  Sliding slide;
  slide.speedBefore = ZoDynamicObject_GetLinearVelocity(body)->x;
  for (int step = 0; step < 48; ++step) {
    ZoPhysics_Update(ZoPhysics_GetInstance(), kStep);
    slide.fastestNormal = std::max(slide.fastestNormal, std::fabs(ZoDynamicObject_GetLinearVelocity(body)->y));
    slide.mostLean = std::max(slide.mostLean, Lean(body));
  }
  slide.deceleration = (slide.speedBefore - ZoDynamicObject_GetLinearVelocity(body)->x) / (48 * kStep);
  return slide;
}

TEST_F(ContactBehaviourTest, ABoxSlidingOnAFlatFloorSlowsAtTheCoulombRateAndStaysOnIt) {
  // Friction coefficient 0.4: a box pushed along the floor slows at 0.4 g until it stops, keeps
  // to its line and does not hop.
  constexpr float kMu = 0.4f;
  AddFloor();
  ZoDynamicObject* box = AddBox(V(0, 0.5f, 0));
  ZoDynamicObject_SetRestTimeMultiplier(box, 0.0f);
  Run(30);
  const Sliding slide = PushAlongTheFloor(box);
  const ZoVec3 v = *ZoDynamicObject_GetLinearVelocity(box);
  EXPECT_NEAR(slide.deceleration, kMu * kGravity, 0.05f * kMu * kGravity);
  EXPECT_LT(slide.fastestNormal, 0.01f) << "the sliding box hops";
  EXPECT_LT(std::fabs(v.z), 0.02f * slide.speedBefore) << "it leaves its line";
  Run(60);
  EXPECT_LT(std::hypot(ZoDynamicObject_GetLinearVelocity(box)->x, ZoDynamicObject_GetLinearVelocity(box)->z), kStillSpeed)
      << "it should have stopped";
}

TEST_F(ContactBehaviourTest, AnUprightCylinderAwakeOnTheFloorStandsStillAndSlidesWithoutHopping) {
  // A squat cylinder (radius 0.5, 0.8 tall) standing on its flat end: its weight sits over the
  // middle of that end, so it stands as a box does, also when put down leaning on its rim by
  // a few degrees (it falls back flat) or pushed along the floor (friction coefficient 0.4,
  // whose torque about the centre of mass is a third of what would tip it).
  constexpr float kHalfLength = 0.4f, kRadius = 0.5f;
  for (float leanDegrees : {0.0f, 1.0f, 3.0f}) {
    SCOPED_TRACE(std::to_string(leanDegrees) + " degrees");
    Restart();
    AddFloor();
    const float lean = leanDegrees * 3.14159265f / 180.0f;
    // the lowest rim point on the floor
    const float height = kHalfLength * std::cos(lean) + kRadius * std::sin(lean);
    ZoDynamicObject* cylinder = AddCylinder(V(0.3f, height, -0.2f), V(0, 1, 0), kHalfLength, kRadius);
    const ZoFrame leaning = TurnedAboutZ(V(0.3f, height, -0.2f), lean);
    ZoDynamicObject_SetFrame(cylinder, &leaning);
    ZoDynamicObject_SetRestTimeMultiplier(cylinder, 0.0f);
    Run(60);  // it settles flat into the contact allowance
    float fastestTurn = 0.0f, fastestNormal = 0.0f;
    for (int step = 0; step < 120; ++step) {
      Run(1);
      fastestTurn = std::max(fastestTurn, TurnRate(cylinder));
      fastestNormal = std::max(fastestNormal, std::fabs(SpeedY(cylinder)));
    }
    EXPECT_LT(fastestTurn, kStillTurn) << "it rocks or spins";
    EXPECT_LT(fastestNormal, kStillSpeed) << "it bobs";
    EXPECT_LT(Lean(cylinder), 0.002f) << "it should stand flat";
  }

  constexpr float kMu = 0.4f;
  Restart();
  AddFloor();
  ZoDynamicObject* cylinder = AddCylinder(V(0, kHalfLength, 0), V(0, 1, 0), kHalfLength, kRadius);
  ZoDynamicObject_SetRestTimeMultiplier(cylinder, 0.0f);
  Run(30);
  const Sliding slide = PushAlongTheFloor(cylinder);
  EXPECT_NEAR(slide.deceleration, kMu * kGravity, 0.05f * kMu * kGravity);
  EXPECT_LT(slide.fastestNormal, 0.01f) << "the sliding cylinder hops";
  EXPECT_LT(slide.mostLean, 0.01f) << "the sliding cylinder rocks";
}

TEST_F(ContactBehaviourTest, TwoEqualSpheresMeetingHeadOnKeepTheirMomentumAndExchangeVelocitiesWhenElastic) {
  for (float e : {0.0f, 0.5f, 1.0f}) {
    Restart();
    const ZoVec3 noGravity = V(0, 0, 0);
    ZoPhysics_SetGravity(physics, &noGravity);
    ZoDynamicObject* left = AddSphere(V(-2, 0, 0), 0.5f, e);
    ZoDynamicObject* right = AddSphere(V(2, 0, 0), 0.5f, e);
    const ZoVec3 towards = V(4, 0, 0);
    const ZoVec3 back = V(-4, 0, 0);
    ZoDynamicObject_SetLinearVelocity(left, &towards);
    ZoDynamicObject_SetLinearVelocity(right, &back);
    Run(60);
    const float vLeft = ZoDynamicObject_GetLinearVelocity(left)->x;
    const float vRight = ZoDynamicObject_GetLinearVelocity(right)->x;
    EXPECT_NEAR(vLeft + vRight, 0.0f, 0.01f) << "momentum is lost at restitution " << e;
    EXPECT_NEAR(vRight - vLeft, 8.0f * e, 0.4f) << "separation speed at restitution " << e;
    if (e == 1.0f) {
      EXPECT_NEAR(vLeft, -4.0f, 0.2f);
      EXPECT_NEAR(vRight, 4.0f, 0.2f);
    }
    EXPECT_LE(ZoDynamicObject_GetPosition(left)->x, ZoDynamicObject_GetPosition(right)->x - 0.9f) << "they passed";
  }
}

TEST_F(ContactBehaviourTest, ASmallFastSphereDoesNotPassThroughAThinPlate) {
  AddStaticBox(Placed(V(0, 0, 0)), V(5, 0.025f, 5));
  for (float speed : {20.0f, 100.0f, 400.0f}) {
    ZoDynamicObject* ball = AddSphere(V(0, 3, 0), 0.1f);
    const ZoVec3 down = V(0, -speed, 0);
    ZoDynamicObject_SetLinearVelocity(ball, &down);
    Run(60);
    EXPECT_GT(Height(ball), 0.0f) << speed << " m/s went through the plate";
    ZoPhysics_RemoveDynamicObject(physics, ball);
  }
}

}  // namespace
}  // namespace sim
