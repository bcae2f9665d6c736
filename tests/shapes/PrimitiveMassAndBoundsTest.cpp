// Mass properties and bounding boxes of the sphere, capsule and cylinder, checked against
// closed forms, against the rotated-diagonal form of the axial tensor and against a grid
// integration of the solid.
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectSphere.h"
#include "support/ShapeReference.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ZO {
namespace {

using namespace ShapeReference;

constexpr double kPi = std::numbers::pi;

struct AxialCase {
  Vec3 pointA;
  Vec3 pointB;
  float radius;
  float density;
};

// Axes along a coordinate axis, in a coordinate plane and skew, short and long, so that
// the tensor's off-diagonal terms and every branch of the axis handling are reached.
const AxialCase kAxialCases[] = {
    {{0, 0, 0}, {0, 2, 0}, 1.0f, 1.0f},
    {{1, -2, 3}, {4, -2, 3}, 0.5f, 2.0f},
    {{0, 0, 0}, {0, 0, -3}, 0.25f, 7.5f},
    {{-1, -1, 0}, {1, 1, 0}, 0.75f, 1.0f},
    {{0.3f, -0.2f, 0.9f}, {-1.1f, 2.4f, 0.1f}, 0.4f, 3.0f},
    {{2, 2, 2}, {2.1f, 2.05f, 5}, 1.5f, 0.5f},
};

::testing::AssertionResult TensorNear(const Mat33& actual, const double (&expected)[3][3], double tolerance) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (!(std::fabs(actual.row[i][j] - expected[i][j]) <= tolerance))
        return ::testing::AssertionFailure() << "element [" << i << "][" << j << "] is " << actual.row[i][j]
                                             << ", expected " << expected[i][j] << " within " << tolerance;
    }
  }
  return ::testing::AssertionSuccess();
}

// transpose(R) diag(across, across, along) R with R's third row along the unit axis, its
// first row the cross product of the axis with the coordinate axis of its smallest
// component, and its second row axis x first.
void RotatedAxialTensor(const Vec3& pointA, const Vec3& pointB, double across, double along, double (&out)[3][3]) {
  const D3 axisVector = ToD3(pointB) - ToD3(pointA);
  const D3 a = axisVector * (1.0 / Length(axisVector));
  const double magnitudes[3] = {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)};
  int smallest = 0;
  for (int i = 1; i < 3; ++i)
    if (magnitudes[i] < magnitudes[smallest]) smallest = i;
  const D3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const D3 e = unit[smallest];
  D3 first{a.y * e.z - a.z * e.y, a.z * e.x - a.x * e.z, a.x * e.y - a.y * e.x};
  first = first * (1.0 / Length(first));
  const D3 second{a.y * first.z - a.z * first.y, a.z * first.x - a.x * first.z, a.x * first.y - a.y * first.x};
  const D3 rows[3] = {first, second, a};
  const double diagonal[3] = {across, across, along};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) {
        const double rk[3] = {rows[k].x, rows[k].y, rows[k].z};
        sum += rk[i] * diagonal[k] * rk[j];
      }
      out[i][j] = sum;
    }
  }
}

double LargestElement(const double (&m)[3][3]) {
  double largest = 0.0;
  for (const auto& row : m)
    for (double value : row) largest = std::max(largest, std::fabs(value));
  return largest;
}

TEST(SphereMassTest, UnitSphereHasTheFourThirdsPiVolume) {
  CollisionObjectSphere sphere;
  sphere.Initialise(Vec3(0, 0, 0), 1.0f);
  float mass = -1.0f;
  Vec3 centre(9, 9, 9);
  Mat33 inertia = Mat33::Identity() * 5.0f;
  const Vec3* returned = sphere.CalculateMass(1.0f, mass, centre, inertia);
  EXPECT_EQ(returned, &centre);
  EXPECT_FLOAT_EQ(mass, 4.188787f);
  EXPECT_TRUE(MatNear(inertia, Mat33::Diagonal(0.4f * mass, 0.4f * mass, 0.4f * mass), 0.0f));
  EXPECT_EQ(centre, Vec3(0, 0, 0));
}

TEST(SphereMassTest, MassAndInertiaFollowTheSolidBall) {
  struct Case {
    Vec3 centre;
    float radius;
    float density;
  };
  for (const Case& c : {Case{{0, 0, 0}, 2.0f, 1.0f}, Case{{1, -2, 3}, 0.5f, 10.0f}, Case{{-4, 0, 7}, 3.0f, 0.25f}}) {
    CollisionObjectSphere sphere;
    sphere.Initialise(c.centre, c.radius);
    float mass = 0.0f;
    Vec3 centre;
    Mat33 inertia;
    sphere.CalculateMass(c.density, mass, centre, inertia);
    const double expectedMass = 4.0 / 3.0 * kPi * std::pow(c.radius, 3) * c.density;
    EXPECT_NEAR(mass, expectedMass, 1e-6 * expectedMass) << c.radius;
    EXPECT_EQ(centre, c.centre);
    const double moment = 0.4 * expectedMass * c.radius * c.radius;
    const double expected[3][3] = {{moment, 0, 0}, {0, moment, 0}, {0, 0, moment}};
    EXPECT_TRUE(TensorNear(inertia, expected, 2e-6 * moment));

    // the solid itself, integrated on a grid
    const MassReference grid = IntegrateMass(SphereDistance{ToD3(c.centre), c.radius},
                                             AABB{c.centre, Vec3(c.radius, c.radius, c.radius)}, c.density, 100);
    EXPECT_NEAR(mass, grid.mass, 0.01 * grid.mass);
    EXPECT_TRUE(TensorNear(inertia, grid.inertia, 0.02 * moment));
  }
}

TEST(CylinderMassTest, UprightUnitCylinderMatchesTheWorkedExample) {
  CollisionObjectCylinder cylinder;
  cylinder.Initialise(Vec3(0, 0, 0), Vec3(0, 2, 0), 1.0f);
  float mass = 0.0f;
  Vec3 centre;
  Mat33 inertia;
  cylinder.CalculateMass(1.0f, mass, centre, inertia);
  const float floatPi = 3.14159f;
  EXPECT_FLOAT_EQ(mass, 2.0f * floatPi);
  EXPECT_TRUE(VecNear(centre, Vec3(0, 1, 0), 0.0f));
  const float across = (0.25f + 4.0f / 12.0f) * mass;
  EXPECT_TRUE(MatNear(inertia, Mat33::Diagonal(across, 0.5f * mass, across), 1e-5f)) << inertia;
}

TEST(CylinderMassTest, MassAndInertiaFollowTheSolidCylinderAlongAnyAxis) {
  for (const AxialCase& c : kAxialCases) {
    SCOPED_TRACE(::testing::Message() << c.pointA << " -> " << c.pointB << " r " << c.radius);
    CollisionObjectCylinder cylinder;
    cylinder.Initialise(c.pointA, c.pointB, c.radius);
    float mass = 0.0f;
    Vec3 centre;
    Mat33 inertia;
    cylinder.CalculateMass(c.density, mass, centre, inertia);

    const double length = Length(ToD3(c.pointB) - ToD3(c.pointA));
    const double r2 = static_cast<double>(c.radius) * c.radius;
    const double expectedMass = kPi * r2 * length * c.density;
    // the engine's pi is 3.14159, 8.4e-7 below the true value
    EXPECT_NEAR(mass, expectedMass, 3e-6 * expectedMass);
    EXPECT_TRUE(VecNear(centre, (c.pointA + c.pointB) * 0.5f, 1e-6f));

    double expected[3][3];
    RotatedAxialTensor(c.pointA, c.pointB, (r2 / 4.0 + length * length / 12.0) * expectedMass,
                       0.5 * expectedMass * r2, expected);
    const double scale = LargestElement(expected);
    EXPECT_TRUE(TensorNear(inertia, expected, 1e-5 * scale));

    AABB box;
    cylinder.CalculateBoundingBox(box);
    const MassReference grid =
        IntegrateMass(CylinderDistance{ToD3(c.pointA), ToD3(c.pointB), c.radius}, box, c.density, 100);
    EXPECT_NEAR(mass, grid.mass, 0.015 * grid.mass);
    EXPECT_TRUE(TensorNear(inertia, grid.inertia, 0.03 * scale));
  }
}

TEST(CapsuleMassTest, MassIsTheCylinderPlusOneBallAndTheCapsCountOnlyAlongTheAxis) {
  for (const AxialCase& c : kAxialCases) {
    SCOPED_TRACE(::testing::Message() << c.pointA << " -> " << c.pointB << " r " << c.radius);
    CollisionObjectCapsule capsule;
    capsule.Initialise(c.pointA, c.pointB, c.radius);
    float mass = 0.0f;
    Vec3 centre;
    Mat33 inertia;
    capsule.CalculateMass(c.density, mass, centre, inertia);

    const double length = Length(ToD3(c.pointB) - ToD3(c.pointA));
    const double r2 = static_cast<double>(c.radius) * c.radius;
    const double cylinderMass = kPi * r2 * length * c.density;
    const double ballMass = 4.0 / 3.0 * kPi * r2 * c.radius * c.density;
    EXPECT_NEAR(mass, cylinderMass + ballMass, 3e-6 * (cylinderMass + ballMass));
    EXPECT_TRUE(VecNear(centre, (c.pointA + c.pointB) * 0.5f, 1e-6f));

    // Along the axis the two half balls make one ball, exactly as for the solid capsule;
    // across it only the cylindrical part is counted.
    double expected[3][3];
    RotatedAxialTensor(c.pointA, c.pointB, (r2 / 4.0 + length * length / 12.0) * cylinderMass,
                       (0.4 * ballMass + 0.5 * cylinderMass) * r2, expected);
    const double scale = LargestElement(expected);
    EXPECT_TRUE(TensorNear(inertia, expected, 1e-5 * scale));

    AABB box;
    capsule.CalculateBoundingBox(box);
    const MassReference grid =
        IntegrateMass(CapsuleDistance{ToD3(c.pointA), ToD3(c.pointB), c.radius}, box, c.density, 100);
    EXPECT_NEAR(mass, grid.mass, 0.015 * grid.mass);
    const D3 axisVector = ToD3(c.pointB) - ToD3(c.pointA);
    const D3 a = axisVector * (1.0 / length);
    const double axis[3] = {a.x, a.y, a.z};
    double alongGrid = 0.0, alongEngine = 0.0;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        alongGrid += axis[i] * grid.inertia[i][j] * axis[j];
        alongEngine += axis[i] * inertia.row[i][j] * axis[j];
      }
    }
    EXPECT_NEAR(alongEngine, alongGrid, 0.03 * alongGrid);
  }
}

TEST(CapsuleMassTest, CapsUseTheirOwnBallConstant) {
  // 4/3 of the single-precision pi differs from the sphere's constant in the eighth digit,
  // which a radius of 10 and density 1000 bring into float range: one unit in the last place
  // of the capsule's mass, so only exact comparison tells the two constants apart.
  CollisionObjectCapsule capsule;
  CollisionObjectCylinder cylinder;
  CollisionObjectSphere sphere;
  const Vec3 a(0, 0, 0), b(0, 0.5f, 0);
  capsule.Initialise(a, b, 10.0f);
  cylinder.Initialise(a, b, 10.0f);
  sphere.Initialise(a, 10.0f);
  float capsuleMass = 0, cylinderMass = 0, sphereMass = 0;
  Vec3 centre;
  Mat33 inertia;
  capsule.CalculateMass(1000.0f, capsuleMass, centre, inertia);
  cylinder.CalculateMass(1000.0f, cylinderMass, centre, inertia);
  sphere.CalculateMass(1000.0f, sphereMass, centre, inertia);
  const float capsMass = static_cast<float>(10.0 * 4.1887868245442705 * 10.0 * 10.0 * 1000.0);
  const float ballMass = static_cast<float>(10.0 * 4.188786949379846 * 10.0 * 10.0 * 1000.0);
  ASSERT_NE(capsMass + cylinderMass, ballMass + cylinderMass);  // the case tells the constants apart
  EXPECT_EQ(capsuleMass, capsMass + cylinderMass);
  EXPECT_EQ(sphereMass, ballMass);
}

// Points on the boundary that reach furthest along each axis: rim circles and ball caps.
template <class Visit>
void VisitRims(const Vec3& pointA, const Vec3& pointB, float radius, Visit visit) {
  const Vec3 axis = GetNormalised(pointB - pointA);
  const Vec3 helper = std::fabs(axis.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  const Vec3 u = GetNormalised(Cross(axis, helper));
  const Vec3 v = Cross(axis, u);
  for (int i = 0; i < 3600; ++i) {
    const float angle = static_cast<float>(2.0 * kPi * i / 3600);
    const Vec3 offset = (u * std::cos(angle) + v * std::sin(angle)) * radius;
    visit(pointA + offset);
    visit(pointB + offset);
  }
}

::testing::AssertionResult BoxIsTight(const AABB& box, const Vec3& lower, const Vec3& upper, float tolerance) {
  if (box.centre.w != 0.0f || box.extent.w != 0.0f) return ::testing::AssertionFailure() << "fourth floats not 0";
  if (!VecNear(box.Min(), lower, tolerance) || !VecNear(box.Max(), upper, tolerance))
    return ::testing::AssertionFailure() << box << " does not fit the extremes " << lower << " .. " << upper;
  return ::testing::AssertionSuccess();
}

TEST(PrimitiveBoundsTest, WorkedExamples) {
  CollisionObjectCylinder cylinder;
  cylinder.Initialise(Vec3(0, 0, 0), Vec3(0, 2, 0), 1.0f);
  AABB box;
  cylinder.CalculateBoundingBox(box);
  EXPECT_TRUE(VecNear(box.centre, Vec3(0, 1, 0), 0.0f));
  EXPECT_TRUE(VecNear(box.extent, Vec3(1, 1, 1), 0.0f));

  CollisionObjectCapsule capsule;
  capsule.Initialise(Vec3(0, 0, 0), Vec3(0, 2, 0), 1.0f);
  capsule.CalculateBoundingBox(box);
  EXPECT_TRUE(VecNear(box.extent, Vec3(1, 2, 1), 0.0f));

  CollisionObjectSphere sphere;
  Vec3 centre(1, 2, 3);
  centre.w = 7.0f;  // the sphere keeps all four floats of its centre, and so does its box
  sphere.Initialise(centre, 0.5f);
  sphere.CalculateBoundingBox(box);
  EXPECT_EQ(box.centre.w, 7.0f);
  EXPECT_TRUE(VecNear(box.centre, Vec3(1, 2, 3), 0.0f));
  EXPECT_TRUE(VecNear(box.extent, Vec3(0.5f, 0.5f, 0.5f), 0.0f));
  EXPECT_EQ(box.extent.w, 0.0f);
}

TEST(PrimitiveBoundsTest, BoxesHoldTheirShapeAndTouchItOnEverySide) {
  for (const AxialCase& c : kAxialCases) {
    SCOPED_TRACE(::testing::Message() << c.pointA << " -> " << c.pointB << " r " << c.radius);
    Vec3 lower(1e30f, 1e30f, 1e30f), upper(-1e30f, -1e30f, -1e30f);
    VisitRims(c.pointA, c.pointB, c.radius, [&](const Vec3& p) {
      for (int axis = 0; axis < 3; ++axis) {
        lower[axis] = std::min(lower[axis], p[axis]);
        upper[axis] = std::max(upper[axis], p[axis]);
      }
    });
    const float scale = Length(c.pointB - c.pointA) + c.radius;
    CollisionObjectCylinder cylinder;
    cylinder.Initialise(c.pointA, c.pointB, c.radius);
    AABB box;
    EXPECT_EQ(&cylinder.CalculateBoundingBox(box), &box);
    EXPECT_TRUE(BoxIsTight(box, lower, upper, 1e-5f * scale));
    // the shape's own box is kept up to date by its initialise function
    EXPECT_EQ(*cylinder.GetAABB(), box);

    const Vec3 r(c.radius, c.radius, c.radius);
    CollisionObjectCapsule capsule;
    capsule.Initialise(c.pointA, c.pointB, c.radius);
    capsule.CalculateBoundingBox(box);
    EXPECT_TRUE(BoxIsTight(box, ComponentMin(c.pointA, c.pointB) - r, ComponentMax(c.pointA, c.pointB) + r,
                           1e-6f * scale));
    EXPECT_EQ(*capsule.GetAABB(), box);
  }
}

// Axes with no usable length: coincident points, points so close that their difference
// rounds to zero, and an axis so short that its squared length underflows.
struct ShortAxisCase {
  const char* what;
  Vec3 pointA;
  Vec3 pointB;
};
const ShortAxisCase kShortAxisCases[] = {
    {"coincident points", {1, 2, 3}, {1, 2, 3}},
    {"a difference that rounds to zero", {1, 1, 1}, {1, 1, 1.0f + 1e-19f}},
    {"an axis whose square underflows", {0, 0, 0}, {1e-25f, 0, 2e-25f}},
};

bool AllFinite(const Mat33& m) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!std::isfinite(m[i][j])) return false;
  return true;
}

TEST(ShortAxisTest, ACapsuleWithoutLengthIsABall) {
  constexpr float kRadius = 0.5f;
  constexpr float kDensity = 3.0f;
  // the caps' own ball constant, 4/3 of the single-precision pi
  const float ballMass = static_cast<float>(kRadius * 4.1887868245442705 * kRadius * kRadius * kDensity);
  for (const ShortAxisCase& c : kShortAxisCases) {
    SCOPED_TRACE(c.what);
    CollisionObjectCapsule capsule;
    capsule.Initialise(c.pointA, c.pointB, kRadius);
    float mass = 0;
    Vec3 centre;
    Mat33 inertia;
    capsule.CalculateMass(kDensity, mass, centre, inertia);
    ASSERT_TRUE(AllFinite(inertia)) << inertia;
    EXPECT_NEAR(mass, ballMass, 1e-6f * ballMass);
    const float moment = 0.4f * ballMass * kRadius * kRadius;
    const double ball[3][3] = {{moment, 0, 0}, {0, moment, 0}, {0, 0, moment}};
    EXPECT_TRUE(TensorNear(inertia, ball, 1e-6 * moment));
    AABB box;
    capsule.CalculateBoundingBox(box);
    EXPECT_TRUE(VecNear(box.extent, Vec3(kRadius, kRadius, kRadius), 1e-6f));
  }
}

TEST(ShortAxisTest, ACylinderWithoutLengthOrRadiusHasNoVolume) {
  std::vector<ShortAxisCase> cases(std::begin(kShortAxisCases), std::end(kShortAxisCases));
  cases.push_back({"no radius", {0, 0, 0}, {0, 2, 0}});
  for (const ShortAxisCase& c : cases) {
    SCOPED_TRACE(c.what);
    const float radius = std::string(c.what) == "no radius" ? 0.0f : 0.5f;
    CollisionObjectCylinder cylinder;
    cylinder.Initialise(c.pointA, c.pointB, radius);
    float mass = -1;
    Vec3 centre;
    Mat33 inertia;
    cylinder.CalculateMass(2.0f, mass, centre, inertia);
    EXPECT_EQ(mass, 0.0f);
    ASSERT_TRUE(AllFinite(inertia)) << inertia;
    EXPECT_EQ(inertia, Mat33::Zero());
    // the box still holds every disk the cylinder could be
    AABB box;
    cylinder.CalculateBoundingBox(box);
    ASSERT_TRUE(std::isfinite(box.extent.x) && std::isfinite(box.extent.y) && std::isfinite(box.extent.z)) << box;
    for (int axis = 0; axis < 3; ++axis) EXPECT_GE(box.extent[axis], radius);
  }
}

// What a body sees: a combo of a short-axis cylinder and a ball weighs what the ball does,
// and a combo of the cylinder alone weighs nothing, both with finite tensors and boxes.
TEST(ShortAxisTest, ACombosMassIgnoresAVolumeLessCylinder) {
  const Vec3 point(1, 2, 3);
  CollisionObjectCombo* alone = CollisionObjectCombo::CreateNew();
  alone->InitialiseAsACylinder(point, point, 1.0f);
  float mass = -1;
  Vec3 centre;
  Mat33 inertia;
  alone->CalculateMass(1.0f, mass, centre, inertia);
  EXPECT_EQ(mass, 0.0f);
  EXPECT_TRUE(AllFinite(inertia));
  EXPECT_TRUE(std::isfinite(alone->GetAABB()->extent.x));

  CollisionObjectSphere* ball = CollisionObjectSphere::CreateNew();
  ball->Initialise(Vec3(0, 0, 0), 1.0f);
  alone->AddCollisionObject(ball);
  ball->Release();
  float ballMass = 0;
  Vec3 ballCentre;
  Mat33 ballInertia;
  ball->CalculateMass(1.0f, ballMass, ballCentre, ballInertia);
  alone->CalculateMass(1.0f, mass, centre, inertia);
  EXPECT_EQ(mass, ballMass);
  EXPECT_EQ(centre, ballCentre);
  EXPECT_EQ(inertia, ballInertia);
  alone->Release();
}

}  // namespace
}  // namespace ZO
