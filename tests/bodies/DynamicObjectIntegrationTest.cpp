// Integration of one step of motion: gravity, damping, speed limits, turning about the
// centre of mass and the long-run health of the rotation.
#include "support/BodyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZO {
namespace {

constexpr float kDt = 0.01f;

// A unit sphere whose centre of mass sits at `centre` in body coordinates.
void MakeSphere(DynamicObject& body, const Vec3& centre = Vec3()) { body.InitialiseAsASphere(centre, 1.0f); }

TEST(DynamicObjectIntegrationTest, FreeFallFollowsTheSemiImplicitEulerClosedForm) {
  // v_n = v0 + n g dt and x_n = x0 + n v0 dt + g dt² n(n+1)/2: the position uses the
  // velocity already updated in the same step. gravityMult scales g for this body only.
  struct Case {
    float gravityMult;
    Vec3 initialVelocity;
  };
  const Vec3 gravity(0.0f, -9.81f, 0.0f);
  for (const Case& c : {Case{1.0f, {0, 0, 0}}, Case{0.25f, {3, 4, -1}}, Case{-1.0f, {0, 2, 0}}, Case{0.0f, {1, 0, 0}}}) {
    GravityContext world(gravity);
    BodyHandle body;
    MakeSphere(*body, {0.5f, 0, 0});  // an offset centre must not change how the centre falls
    world.Attach(*body);
    body->SetGravityMult(c.gravityMult);
    body->SetAllDampingDisabled(true);
    const Vec3 start(1, 20, -3);
    body->SetPosition(start);
    body->SetLinearVelocity(c.initialVelocity);
    const Vec3 startCentre = *body->GetCenterOfMass();

    constexpr int kSteps = 200;
    for (int i = 0; i < kSteps; ++i) Step(*body, kDt);

    const float n = kSteps;
    const Vec3 g = gravity * c.gravityMult;
    const Vec3 expectedVelocity = c.initialVelocity + g * (n * kDt);
    const Vec3 expectedCentre = startCentre + c.initialVelocity * (n * kDt) + g * (kDt * kDt * n * (n + 1) / 2);
    // float rounding over 200 accumulations of values of order 10
    EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), expectedVelocity, 1e-3f)) << "gravityMult " << c.gravityMult;
    EXPECT_TRUE(VecNear(*body->GetCenterOfMass(), expectedCentre, 1e-3f)) << "gravityMult " << c.gravityMult;
    // with no rotation the frame keeps its distance to the centre of mass
    EXPECT_TRUE(VecNear(body->GetFrame()->position, expectedCentre - Vec3(0.5f, 0, 0), 1e-3f));
  }
}

TEST(DynamicObjectIntegrationTest, ABodyInNoWorldFeelsNoGravity) {
  BodyHandle body;
  MakeSphere(*body);
  body->SetLinearVelocity({1, 0, 0});
  for (int i = 0; i < 10; ++i) Step(*body, kDt);
  EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), {1, 0, 0}, 0.0f));
  EXPECT_TRUE(VecNear(*body->GetPosition(), {0.1f, 0, 0}, 1e-6f));
}

TEST(DynamicObjectIntegrationTest, AngularVelocityDecaysBy0998PerIntegrationUnlessDampingIsOff) {
  for (bool dampingOff : {false, true}) {
    BodyHandle body;
    MakeSphere(*body);
    body->SetAllDampingDisabled(dampingOff);
    body->SetAngularVelocity({0, 0, 1});
    constexpr int kSteps = 500;
    double turned = 0.0;  // the angle the velocities of the steps add up to
    for (int i = 1; i <= kSteps; ++i) {
      Step(*body, kDt);
      turned += (dampingOff ? 1.0 : std::pow(0.998, i)) * kDt;
    }
    const float expectedSpeed = dampingOff ? 1.0f : static_cast<float>(std::pow(0.998, kSteps));
    if (dampingOff) {
      EXPECT_EQ(body->GetAngularVelocity()->z, 1.0f);
    } else {
      EXPECT_NEAR(body->GetAngularVelocity()->z, expectedSpeed, 1e-5f);  // 500 float roundings of ~1e-7
    }
    Vec3 axis;
    float angle;
    ToAxisAngle(body->GetFrame()->rotation, axis, angle);
    // the frame has turned by that angle about z (angles compared round the circle)
    EXPECT_NEAR(std::remainder(angle * axis.z - turned, 2.0 * 3.14159265358979), 0.0, 1e-4) << "damping off " << dampingOff;
  }
}

TEST(DynamicObjectIntegrationTest, SpeedsAreCutTo50RadiansAnd1000UnitsPerSecondKeepingDirection) {
  BodyHandle body;
  MakeSphere(*body);
  body->SetAllDampingDisabled(true);
  body->SetAngularVelocity({0, 0, 100});
  body->SetLinearVelocity({3000, 4000, 0});
  body->ApplyVelocityToNextFrame(kDt);
  EXPECT_TRUE(VecNear(*body->GetAngularVelocity(), {0, 0, 50}, 1e-4f));
  EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), {600, 800, 0}, 1e-3f));
  // the step itself uses the cut speeds
  EXPECT_TRUE(VecNear(body->GetNextFrame()->position, {6, 8, 0}, 1e-4f));

  // at the limits nothing is cut
  body->SetAngularVelocity({0, 30, 40});
  body->SetLinearVelocity({0, 0, -1000});
  body->ApplyVelocityToNextFrame(kDt);
  EXPECT_TRUE(VecNear(*body->GetAngularVelocity(), {0, 30, 40}, 0.0f));
  EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), {0, 0, -1000}, 0.0f));
}

// Squaring a speed above about 1.8e19 overflows; the cut must still keep the direction.
TEST(DynamicObjectIntegrationTest, HugeSpeedsAreCutAlongTheirOwnDirection) {
  struct HugeCase {
    Vec3 linear;
    Vec3 angular;
  };
  const HugeCase cases[] = {
      {{3e19f, -4e19f, 0}, {0, 1e20f, 1e20f}},
      {{-3e38f, 1e38f, 2e38f}, {1e38f, -2e38f, 3e38f}},  // near the largest float
      {{0, 0, 3.4e38f}, {-3.4e38f, 0, 0}},
  };
  for (const auto& [linear, angular] : cases) {
    BodyHandle body;
    MakeSphere(*body);
    body->SetAllDampingDisabled(true);
    body->SetLinearVelocity(linear);
    body->SetAngularVelocity(angular);
    body->ApplyVelocityToNextFrame(kDt);
    // the direction, worked out in double precision where nothing overflows
    auto cutTo = [](const Vec3& v, double limit) {
      const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
      return Vec3(float(v.x / length * limit), float(v.y / length * limit), float(v.z / length * limit));
    };
    EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), cutTo(linear, 1000), 1e-3f)) << linear;
    EXPECT_TRUE(VecNear(*body->GetAngularVelocity(), cutTo(angular, 50), 1e-4f)) << angular;
  }
}

TEST(DynamicObjectIntegrationTest, DampingIsAppliedAfterTheAngularLimit) {
  BodyHandle body;
  MakeSphere(*body);
  body->SetAngularVelocity({0, 0, 100});
  body->ApplyVelocityToNextFrame(kDt);
  EXPECT_NEAR(body->GetAngularVelocity()->z, 50.0f * 0.998f, 1e-4f);
}

TEST(DynamicObjectIntegrationTest, ATinyTurnRateLeavesTheRotationAloneButKeepsTheVelocity) {
  BodyHandle body;
  MakeSphere(*body);
  body->SetAllDampingDisabled(true);
  body->SetAngularVelocity({0, 1e-6f, 0});
  body->ApplyVelocityToNextFrame(kDt);
  EXPECT_EQ(body->GetNextFrame()->rotation, Mat33::Identity());
  EXPECT_EQ(body->GetAngularVelocity()->y, 1e-6f);
}

TEST(DynamicObjectIntegrationTest, ARotationDisabledBodyLosesItsTurnAtEachIntegration) {
  BodyHandle body;
  MakeSphere(*body);
  body->SetRotationDisabled(true);
  body->SetAngularVelocity({1, 2, 3});
  Step(*body, kDt);
  EXPECT_EQ(*body->GetAngularVelocity(), Vec3());
  EXPECT_EQ(body->GetFrame()->rotation, Mat33::Identity());
}

TEST(DynamicObjectIntegrationTest, ABodyWithAnOffsetCentreTurnsAboutItsCentreOfMass) {
  // Centre of mass one unit along local x from the frame origin. Spinning about z without
  // linear velocity, the centre stays put and the origin runs round it on a unit circle.
  BodyHandle body;
  const Vec3 offset(1, 0, 0);
  MakeSphere(*body, offset);
  body->SetAllDampingDisabled(true);
  body->SetPosition({2, 3, 4});
  const Vec3 centre = *body->GetCenterOfMass();
  EXPECT_TRUE(VecNear(centre, {3, 3, 4}, 1e-6f));
  constexpr float kRate = 2.0f;
  body->SetAngularVelocity({0, 0, kRate});
  for (int i = 1; i <= 80; ++i) {
    Step(*body, kDt);
    const float angle = kRate * kDt * i;
    ASSERT_TRUE(VecNear(*body->GetCenterOfMass(), centre, 1e-5f)) << "step " << i;
    // the origin lies at centre - offset turned by the angle
    ASSERT_TRUE(VecNear(body->GetFrame()->position, centre - Vec3(std::cos(angle), std::sin(angle), 0), 1e-4f))
        << "step " << i;
  }
  // the origin's velocity is the rigid-body velocity at that point: ω × (p - c)
  const Vec3 originVelocity = body->GetVelocityAtWorldPosition(body->GetFrame()->position);
  const Vec3 expected = Cross({0, 0, kRate}, body->GetFrame()->position - centre);
  EXPECT_TRUE(VecNear(originVelocity, expected, 1e-5f));
}

TEST(DynamicObjectIntegrationTest, TheRotationStaysOrthonormalOver100000StepsOfAFastSpin) {
  // Turning at the 50 rad/s limit about a tilted axis at 60 steps per second: every step
  // composes a turn of 0.83 rad, so without re-orthonormalisation the drift would grow.
  BodyHandle body;
  body->InitialiseAsABox({{0, 0, 0}, {1.0f, 0.5f, 0.25f}});
  body->SetAllDampingDisabled(true);
  const Vec3 spin(30, 40, 10);  // |spin| > 50: cut to the limit on the first step
  body->SetAngularVelocity(spin);
  const Vec3 axis = GetNormalised(spin);
  constexpr float kFrameStep = 1.0f / 60.0f;
  for (int i = 0; i < 100000; ++i) Step(*body, kFrameStep);

  const Mat33& rotation = body->GetFrame()->rotation;
  EXPECT_LT(OrthonormalityError(rotation), 1e-5f);
  EXPECT_NEAR(Determinant(rotation), 1.0f, 1e-5f);
  // a turn about the axis leaves the axis where it is, however long it runs
  EXPECT_TRUE(VecNear(Rotate(axis, rotation), axis, 1e-3f));
  EXPECT_NEAR(Length(*body->GetAngularVelocity()), 50.0f, 1e-3f);
  // the world tensor still matches the rotation
  EXPECT_TRUE(MatNear(*body->GetWorldSpaceInertia(),
                      Multiply(Multiply(Transpose(rotation), *body->GetInertia()), rotation), 1e-2f));
}

TEST(DynamicObjectIntegrationTest, ApplyNextFrameShiftsTheFramesAndRefreshesTheWorldTensor) {
  BodyHandle body;
  body->InitialiseAsABox({{0, 0, 0}, {2.0f, 0.5f, 0.25f}});
  body->SetAllDampingDisabled(true);
  const Frame start = *body->GetFrame();
  constexpr float kLongStep = 0.05f;  // slow enough to stay under the angular limit
  body->SetAngularVelocity({0, 0, 1.5707963f / kLongStep});
  body->ApplyVelocityToNextFrame(kLongStep);  // a quarter turn in one step
  EXPECT_EQ(*body->GetFrame(), start);  // nothing is committed yet
  body->ApplyNextFrame();
  EXPECT_EQ(*body->GetPreviousFrame(), start);
  // a quarter turn about z swaps the x and y moments of the world tensor
  const Mat33& inertia = *body->GetInertia();
  const Mat33& world = *body->GetWorldSpaceInertia();
  EXPECT_NEAR(world[0][0], inertia[1][1], 1e-3f * inertia[0][0]);
  EXPECT_NEAR(world[1][1], inertia[0][0], 1e-3f * inertia[0][0]);
  EXPECT_TRUE(MatNear(Multiply(world, *body->GetWorldSpaceInverseInertia()), Mat33::Identity(), 1e-4f));
}

TEST(DynamicObjectIntegrationTest, ABodyGivenItsNextFrameDerivesItsVelocitiesFromIt) {
  // Find-velocity-from-next-frame: Update takes the velocities that reach the given frame
  // and does not integrate (gravity included).
  GravityContext world({0, -9.81f, 0});
  BodyHandle body;
  MakeSphere(*body, {0, 0.5f, 0});
  world.Attach(*body);
  body->SetFindVelocityFromNextFrame(true);
  const Frame target{FromAxisAngle({0, 1, 0}, 0.3f), {0, 1, 0}};
  body->SetNextFrame(target);
  const float dt = 0.02f;
  body->Update(dt);
  const Vec3 centreStep = *body->GetNextCenterOfMass() - *body->GetCenterOfMass();
  EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), centreStep / dt, 1e-3f));
  EXPECT_TRUE(VecNear(*body->GetAngularVelocity(), {0, 0.3f / dt, 0}, 1e-3f));
  EXPECT_EQ(*body->GetNextFrame(), target);  // ApplyVelocityToNextFrame leaves such a body alone
  body->ApplyVelocityToNextFrame(dt);
  EXPECT_EQ(*body->GetNextFrame(), target);
  body->ApplyNextFrame();
  EXPECT_TRUE(FrameNear(*body->GetFrame(), target, 1e-6f));
}

}  // namespace
}  // namespace ZO
