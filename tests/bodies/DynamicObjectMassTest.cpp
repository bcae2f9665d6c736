// Mass, inertia and centre of mass: what each shape gives a body, how SetMass rescales,
// box inertia, the rotation-disabled stiffening and the world-space tensors.
#include "support/BodyTestSupport.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectSphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace ZO {
namespace {

constexpr float kDensity = 10.0f;  // what bodies built from a shape are made of
constexpr double kPi = 3.14159265358979323846;

// Relative closeness, for masses and moments that span orders of magnitude. The float forms
// of pi and of 4/3 pi the shapes use differ from the true values by under 1e-6.
::testing::AssertionResult RelativelyNear(double actual, double expected, double tolerance = 1e-5) {
  if (std::fabs(actual - expected) <= tolerance * std::fabs(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " vs expected " << expected;
}

::testing::AssertionResult TensorNear(const Mat33& actual, const Mat33& expected, double tolerance = 1e-5) {
  float scale = 0.0f;
  for (int i = 0; i < 3; ++i) scale = std::fmax(scale, std::fabs(expected[i][i]));
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (std::fabs(actual[i][j] - expected[i][j]) > tolerance * scale)
        return ::testing::AssertionFailure() << actual << " vs expected " << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

struct ShapeCase {
  const char* name;
  std::function<void(DynamicObject&)> build;
  double mass;
  Vec3 centre;
  Mat33 inertia;  // about the centre of mass, body axes
};

// Solid bodies of the textbook: m (h² + d²)/12 for a box; 2/5 m r² for a ball; m r²/2 about
// a cylinder's axis and m (3 r² + L²)/12 across it.
std::vector<ShapeCase> ShapeCases() {
  std::vector<ShapeCase> cases;
  {
    const double r = 0.5, m = kDensity * 4.0 / 3.0 * kPi * r * r * r;
    const float moment = static_cast<float>(0.4 * m * r * r);
    cases.push_back({"sphere", [](DynamicObject& b) { b.InitialiseAsASphere({1, -2, 3}, 0.5f); }, m, {1, -2, 3},
                     Mat33::Diagonal(moment, moment, moment)});
  }
  {
    const double w = 2, h = 1, d = 0.5, m = kDensity * w * h * d;
    cases.push_back({"box", [](DynamicObject& b) { b.InitialiseAsABox({{0.5f, 0, 0}, {1.0f, 0.5f, 0.25f}}); }, m,
                     {0.5f, 0, 0},
                     Mat33::Diagonal(static_cast<float>(m * (h * h + d * d) / 12), static_cast<float>(m * (d * d + w * w) / 12),
                                     static_cast<float>(m * (w * w + h * h) / 12))});
  }
  {
    const double r = 0.5, L = 3, m = kDensity * kPi * r * r * L;
    const float across = static_cast<float>(m * (3 * r * r + L * L) / 12), along = static_cast<float>(m * r * r / 2);
    cases.push_back({"cylinder along y", [](DynamicObject& b) { b.InitialiseAsACylinder({0, -1, 0}, {0, 2, 0}, 0.5f); },
                     m, {0, 0.5f, 0}, Mat33::Diagonal(across, along, across)});
  }
  {
    // The hull of a box's corners is the box: mass and tensor of the solid box, centred
    // where the corners are.
    const double w = 2, h = 2, d = 4, m = kDensity * w * h * d;
    cases.push_back({"hull of box corners",
                     [](DynamicObject& b) {
                       Vec3 corners[8];
                       for (int i = 0; i < 8; ++i)
                         corners[i] = Vec3(i & 1 ? 4.0f : 2.0f, i & 2 ? 2.0f : 0.0f, i & 4 ? 2.0f : -2.0f);
                       b.InitialiseFromPointList(corners, 8);
                     },
                     m, {3, 1, 0},
                     Mat33::Diagonal(static_cast<float>(m * (h * h + d * d) / 12), static_cast<float>(m * (d * d + w * w) / 12),
                                     static_cast<float>(m * (w * w + h * h) / 12))});
  }
  {
    // A box turned a quarter about z: its long side now lies along y, so the x and y
    // moments trade places; the centre is where the frame puts the box.
    const double w = 4, h = 1, d = 1, m = kDensity * w * h * d;
    cases.push_back({"oriented box",
                     [](DynamicObject& b) {
                       const Frame turn{FromAxisAngle({0, 0, 1}, static_cast<float>(kPi / 2)), {0, 0, 5}};
                       b.InitialiseAsAnOrientedBox({{0, 0, 0}, {2.0f, 0.5f, 0.5f}}, turn);
                     },
                     m, {0, 0, 5},
                     Mat33::Diagonal(static_cast<float>(m * (d * d + w * w) / 12), static_cast<float>(m * (h * h + d * d) / 12),
                                     static_cast<float>(m * (w * w + h * h) / 12))});
  }
  return cases;
}

TEST(DynamicObjectMassTest, EachShapeGivesTheMassCentreAndInertiaOfTheSolid) {
  for (const ShapeCase& c : ShapeCases()) {
    BodyHandle body;
    c.build(*body);
    EXPECT_TRUE(RelativelyNear(body->GetMass(), c.mass)) << c.name;
    EXPECT_TRUE(RelativelyNear(body->GetInverseMass(), 1.0 / c.mass)) << c.name;
    EXPECT_TRUE(VecNear(*body->GetCenterOffset(), c.centre, 1e-5f)) << c.name;
    // the frames start at identity, so the world centre is the offset itself
    EXPECT_TRUE(VecNear(*body->GetCenterOfMass(), c.centre, 1e-5f)) << c.name;
    EXPECT_TRUE(TensorNear(*body->GetInertia(), c.inertia, 1e-4)) << c.name;
    EXPECT_TRUE(MatNear(Multiply(*body->GetInertia(), *body->GetInverseInertia()), Mat33::Identity(), 1e-4f)) << c.name;
    // the bounding radius is the length of the half extent of the shape's box
    EXPECT_NEAR(body->boundingRadius, Length(body->GetCollisionObject()->GetAABB()->extent), 1e-6f) << c.name;
  }
}

TEST(DynamicObjectMassTest, ACapsuleWeighsItsCylinderAndBallAndSpinsLikeThemAboutItsAxis) {
  // Along its axis a capsule's moment is the cylinder's m r²/2 plus the two half balls'
  // 2/5 m r², exactly as for the solids.
  const double r = 0.5, L = 2;
  const double cylinderMass = kDensity * kPi * r * r * L, ballMass = kDensity * 4.0 / 3.0 * kPi * r * r * r;
  BodyHandle body;
  body->InitialiseAsACapsule({-1, 0, 0}, {1, 0, 0}, 0.5f);
  EXPECT_TRUE(RelativelyNear(body->GetMass(), cylinderMass + ballMass));
  EXPECT_TRUE(VecNear(*body->GetCenterOffset(), {0, 0, 0}, 1e-6f));
  EXPECT_TRUE(RelativelyNear((*body->GetInertia())[0][0], (0.5 * cylinderMass + 0.4 * ballMass) * r * r));
  EXPECT_NEAR((*body->GetInertia())[1][1], (*body->GetInertia())[2][2], 1e-4f);
  EXPECT_GT((*body->GetInertia())[1][1], (*body->GetInertia())[0][0]);  // a long capsule turns end over end more slowly
}

TEST(DynamicObjectMassTest, SetMassClampsAndRescalesTheWholeTensor) {
  BodyHandle body;
  body->InitialiseAsABox({{0, 0, 0}, {1.0f, 0.5f, 0.25f}});
  const float mass = body->GetMass();
  const Mat33 inertia = *body->GetInertia();

  body->SetMass(2.0f * mass);
  EXPECT_EQ(body->GetMass(), 2.0f * mass);
  EXPECT_FLOAT_EQ(body->GetInverseMass(), 0.5f / mass);
  EXPECT_TRUE(TensorNear(*body->GetInertia(), inertia * 2.0f, 1e-6));  // same shape, twice the density
  EXPECT_TRUE(MatNear(Multiply(*body->GetWorldSpaceInertia(), *body->GetWorldSpaceInverseInertia()), Mat33::Identity(), 1e-5f));

  struct Clamp {
    float requested;
    float stored;
  };
  for (const Clamp& c : {Clamp{0.0f, 1e-9f}, Clamp{-5.0f, 1e-9f}, Clamp{1e12f, 1e9f}, Clamp{1e9f, 1e9f},
                         Clamp{std::numeric_limits<float>::quiet_NaN(), 1e-9f}}) {
    body->SetMass(c.requested);
    EXPECT_EQ(body->GetMass(), c.stored) << "requested " << c.requested;
    EXPECT_FLOAT_EQ(body->GetInverseMass(), 1.0f / c.stored);
    EXPECT_TRUE(std::isfinite((*body->GetInverseInertia())[0][0])) << "requested " << c.requested;
  }
}

TEST(DynamicObjectMassTest, ABodyWithoutMassTakesItsFirstMassWithTheTensorAsItStands) {
  // A bare sphere is not a combo, so the body gets no mass from it.
  CollisionObjectSphere* sphere = CollisionObjectSphere::CreateNew();
  sphere->Initialise({0, 0, 0}, 1.0f);
  BodyHandle body;
  body->Initialise(sphere);
  sphere->Release();
  EXPECT_EQ(body->GetMass(), 0.0f);
  EXPECT_EQ(body->GetInverseMass(), 0.0f);
  EXPECT_EQ(*body->GetInertia(), Mat33::Identity());

  body->SetMass(5.0f);
  EXPECT_EQ(body->GetMass(), 5.0f);
  EXPECT_EQ(body->GetInverseMass(), 0.2f);
  EXPECT_EQ(*body->GetInertia(), Mat33::Identity());
  EXPECT_EQ(*body->GetInverseInertia(), Mat33::Identity());
}

TEST(DynamicObjectMassTest, SetInertiaFromBoxGivesTheSolidBoxOfThePresentMass) {
  BodyHandle body;
  body->InitialiseAsASphere({0, 0, 0}, 1.0f);
  body->SetMass(12.0f);
  body->SetPosition({0, 10, 0});
  const Vec3 centreBefore = *body->GetCenterOfMass();

  body->SetInertiaFromBox({{1, 0, 0}, {1.0f, 2.0f, 3.0f}});  // 2 x 4 x 6
  EXPECT_TRUE(TensorNear(*body->GetInertia(), Mat33::Diagonal(16 + 36, 36 + 4, 4 + 16), 1e-6));
  EXPECT_TRUE(VecNear(*body->GetCenterOffset(), {1, 0, 0}, 0.0f));
  // the world centre follows the offset only at the next placement
  EXPECT_EQ(*body->GetCenterOfMass(), centreBefore);
  body->SetPosition({0, 10, 0});
  EXPECT_TRUE(VecNear(*body->GetCenterOfMass(), {1, 10, 0}, 1e-6f));

  body->SetInertiaFromBox2(1.0f, 1.0f, 1.0f);
  EXPECT_TRUE(TensorNear(*body->GetInertia(), Mat33::Diagonal(2, 2, 2), 1e-6));
  EXPECT_TRUE(VecNear(*body->GetCenterOffset(), {1, 0, 0}, 0.0f));  // the offset stays
}

TEST(DynamicObjectMassTest, RotationDisabledStiffensTheTensorOnceAndReversesExactly) {
  BodyHandle body;
  body->InitialiseAsAnOrientedBox({{0, 0, 0}, {1.0f, 0.3f, 0.7f}}, {FromAxisAngle(GetNormalised({1, 2, 3}), 0.4f), {}});
  body->SetPosition({1, 1, 1});
  const Mat33 inertia = *body->GetInertia();
  const Mat33 inverse = *body->GetInverseInertia();
  const Mat33 world = *body->GetWorldSpaceInertia();
  body->SetAngularVelocity({1, 2, 3});

  body->SetRotationDisabled(true);
  body->SetRotationDisabled(true);  // a second call changes nothing
  EXPECT_TRUE(body->IsRotationDisabled());
  EXPECT_TRUE(TensorNear(*body->GetInertia(), inertia * 10000.0f, 1e-6));
  EXPECT_TRUE(TensorNear(*body->GetInverseInertia(), inverse * 1e-4f, 1e-4));
  EXPECT_EQ(*body->GetAngularVelocity(), Vec3());

  body->SetRotationDisabled(false);
  EXPECT_FALSE(body->IsRotationDisabled());
  EXPECT_EQ(*body->GetInertia(), inertia);
  EXPECT_EQ(*body->GetInverseInertia(), inverse);
  EXPECT_EQ(*body->GetWorldSpaceInertia(), world);
  body->SetRotationDisabled(false);
  EXPECT_EQ(*body->GetInertia(), inertia);
}

TEST(DynamicObjectMassTest, MassAndShapeChangesWhileRotationIsDisabledKeepTheBodyStiffAndReverseCleanly) {
  BodyHandle body;
  body->InitialiseAsASphere({0, 0, 0}, 1.0f);
  const Mat33 inertia = *body->GetInertia();
  body->SetRotationDisabled(true);
  body->SetMass(body->GetMass() * 3.0f);
  body->SetRotationDisabled(false);
  EXPECT_TRUE(TensorNear(*body->GetInertia(), inertia * 3.0f, 1e-6));

  // a new shape taken while rotation is disabled is stiffened as well, and given back as the
  // shape's own tensor when rotation is enabled again
  body->SetRotationDisabled(true);
  body->ReinitCollisionAsASphere({0, 0, 0}, 2.0f, kShapeChangeAll);
  const float moment = 0.4f * body->GetMass() * 4.0f;
  EXPECT_TRUE(TensorNear(*body->GetInertia(), Mat33::Diagonal(moment, moment, moment) * 10000.0f, 1e-4));
  body->SetRotationDisabled(false);
  EXPECT_TRUE(TensorNear(*body->GetInertia(), Mat33::Diagonal(moment, moment, moment), 1e-4));
}

TEST(DynamicObjectMassTest, TheWorldTensorIsTheBodyTensorTurnedIntoWorldAxes) {
  // Angular momentum is the same vector whichever axes it is computed in:
  // (ω in body axes · I) turned into the world equals ω · I_world.
  BodyHandle body;
  body->InitialiseAsABox({{0, 0, 0}, {2.0f, 0.5f, 1.0f}});
  const Mat33 rotation = FromAxisAngle(GetNormalised({1, -1, 2}), 1.1f);
  body->SetFrame({rotation, {4, 5, 6}});
  const Vec3 omega(0.3f, -1.2f, 2.0f);
  const Vec3 bodyMomentum = Rotate(InverseRotate(omega, rotation), *body->GetInertia());
  EXPECT_TRUE(VecNear(Rotate(omega, *body->GetWorldSpaceInertia()), Rotate(bodyMomentum, rotation), 1e-3f));
  EXPECT_TRUE(MatNear(Multiply(*body->GetWorldSpaceInertia(), *body->GetWorldSpaceInverseInertia()), Mat33::Identity(), 1e-5f));
}

// Shapes a host may make by mistake, or by a unit slip: far under a micrometre, none at all,
// a kilometre across, or rods tens of thousands of times longer than thick. Each must leave
// the body a mass it can be pushed with and a world tensor that inverts, whichever way it is
// turned: the solver divides by both.
TEST(DynamicObjectMassTest, ShapesOfAnySizeOrProportionGiveAMassAndAWorldTensorThatInvertsInEveryTurn) {
  struct Extreme {
    const char* name;
    std::function<void(DynamicObject&)> build;
  };
  const Extreme extremes[] = {
      {"ball of radius 0", [](DynamicObject& b) { b.InitialiseAsASphere({0, 0, 0}, 0.0f); }},
      {"ball of radius 1e-13", [](DynamicObject& b) { b.InitialiseAsASphere({0, 0, 0}, 1e-13f); }},
      {"ball of radius 1e-10", [](DynamicObject& b) { b.InitialiseAsASphere({0, 0, 0}, 1e-10f); }},
      {"ball of radius 1e6", [](DynamicObject& b) { b.InitialiseAsASphere({0, 0, 0}, 1e6f); }},
      {"box of half side 0", [](DynamicObject& b) { b.InitialiseAsABox({{0, 0, 0}, {0, 0, 0}}); }},
      {"box of half side 1e-12", [](DynamicObject& b) { b.InitialiseAsABox({{0, 0, 0}, {1e-12f, 1e-12f, 1e-12f}}); }},
      {"flat box", [](DynamicObject& b) { b.InitialiseAsABox({{0, 0, 0}, {1.0f, 0.0f, 1.0f}}); }},
      {"capsule of radius 1e-11", [](DynamicObject& b) { b.InitialiseAsACapsule({0, 0, 0}, {1e-11f, 0, 0}, 1e-11f); }},
      {"cylinder of length 0", [](DynamicObject& b) { b.InitialiseAsACylinder({0, 0, 0}, {0, 0, 0}, 0.5f); }},
      {"cylinder 1 m long, radius 1e-5", [](DynamicObject& b) { b.InitialiseAsACylinder({-0.5f, 0, 0}, {0.5f, 0, 0}, 1e-5f); }},
      {"cylinder 2 km long, radius 0.5", [](DynamicObject& b) { b.InitialiseAsACylinder({0, 0, -1e3f}, {0, 0, 1e3f}, 0.5f); }},
      {"capsule 100 m long, radius 1 mm", [](DynamicObject& b) { b.InitialiseAsACapsule({0, -50, 0}, {0, 50, 0}, 1e-3f); }},
      {"box 1e4 times longer than thick", [](DynamicObject& b) { b.InitialiseAsABox({{0, 0, 0}, {1e-3f, 1e-3f, 10.0f}}); }},
  };
  const Mat33 turns[] = {Mat33::Identity(), FromAxisAngle(GetNormalised({1, 2, 3}), 0.3f),
                         FromAxisAngle(GetNormalised({-2, 1, 0.5f}), 2.0f)};
  for (const Extreme& c : extremes) {
    BodyHandle body;
    c.build(*body);
    EXPECT_GE(body->GetMass(), DynamicObject::kMinimumMass) << c.name;
    EXPECT_LE(body->GetMass(), DynamicObject::kMaximumMass) << c.name;
    EXPECT_FLOAT_EQ(body->GetInverseMass(), 1.0f / body->GetMass()) << c.name;
    for (const Mat33& turn : turns) {
      body->SetFrame({turn, {3, -2, 1}});
      const Mat33& world = *body->GetWorldSpaceInertia();
      const Mat33& inverse = *body->GetWorldSpaceInverseInertia();
      bool finite = true;
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) finite = finite && std::isfinite(inverse[i][j]);
      }
      EXPECT_TRUE(finite) << c.name << "\n" << inverse;
      if (!finite) continue;
      // Positive in every direction, and the inverse of the tensor: for a symmetric positive
      // tensor (v·I·v)(v·I⁻¹·v) >= 1, with equality along its principal axes. The body's own
      // axes are principal for every shape here.
      for (const Vec3& v : {Vec3(1, 0, 0), Vec3(0, 1, 0), GetNormalised({1, 1, 1}), turn.row[0], turn.row[1], turn.row[2]}) {
        const double along = Dot(v, Rotate(v, world));
        const double inverseAlong = Dot(v, Rotate(v, inverse));
        EXPECT_GT(along, 0.0) << c.name;
        EXPECT_GT(inverseAlong, 0.0) << c.name;
        // Floats carry a tensor turned into world axes to a few parts in 1e7 of its largest
        // moment; against moments at least 1e-5 of it that leaves some 1e-2 of slack.
        EXPECT_GT(along * inverseAlong, 1.0 - 2e-2) << c.name << " along " << v;
      }
      for (const Vec3& axis : {turn.row[0], turn.row[1], turn.row[2]}) {
        EXPECT_NEAR(Dot(axis, Rotate(axis, world)) * Dot(axis, Rotate(axis, inverse)), 1.0, 2e-2) << c.name;
      }
    }
  }
}

// A ball far under a micrometre has moments (of order r^5) that leave the float range before
// the body's mass is brought up to the least it may have. It still turns like a solid of its
// size: no more easily than the solid ball of that mass, no harder than the solid cube around
// it (2/3 m r² against the ball's 2/5 m r²).
TEST(DynamicObjectMassTest, ABallFarUnderAMicrometreTurnsLikeASolidOfItsSize) {
  for (float radius : {1e-7f, 1e-10f, 1e-12f}) {
    BodyHandle ball;
    ball->InitialiseAsASphere({0, 0, 0}, radius);
    const double mass = ball->GetMass();
    const double r = radius;
    for (int axis = 0; axis < 3; ++axis) {
      const double moment = (*ball->GetInertia())[axis][axis];
      EXPECT_GE(moment, 0.4 * mass * r * r * (1.0 - 1e-5)) << "radius " << radius;
      EXPECT_LE(moment, 2.0 / 3.0 * mass * r * r * (1.0 + 1e-5)) << "radius " << radius;
    }
  }
}

// A shape without volume that can still be touched (a ball of radius 0, a cylinder of no
// length) is a point of the least mass a body may have, where the shape is; only lines, which
// touch nothing solid, leave the body without mass.
TEST(DynamicObjectMassTest, ASolidShapeWithoutVolumeIsAPointOfTheLeastMassWhereTheShapeIs) {
  BodyHandle ball;
  ball->InitialiseAsASphere({1, 2, 3}, 0.0f);
  EXPECT_EQ(ball->GetMass(), DynamicObject::kMinimumMass);
  EXPECT_TRUE(VecNear(*ball->GetCenterOffset(), {1, 2, 3}, 0.0f));
  BodyHandle disk;
  disk->InitialiseAsACylinder({0, 4, 0}, {0, 4, 0}, 0.5f);
  EXPECT_EQ(disk->GetMass(), DynamicObject::kMinimumMass);
  EXPECT_TRUE(VecNear(*disk->GetCenterOffset(), {0, 4, 0}, 0.0f));
}

}  // namespace
}  // namespace ZO
