// Line tests of the sphere, capsule and cylinder: against a brute-force march along the
// segment, the record a hit leaves, and the rule that only a strictly nearer hit replaces
// the one a record already holds.
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectSphere.h"
#include "support/MathPrinters.h"
#include "support/ShapeHandle.h"
#include "support/ShapeReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ZO {
namespace {

using namespace ShapeReference;

using ShapeHandle = Counted<CollisionObjectSimple>;

// A shape with its exact solid as a signed distance, and where its surface has edges (the
// normal there is either face's, so it is not compared).
struct ShapeCase {
  std::string name;
  ShapeHandle shape;
  // Negative inside the solid and growing outwards, which is why its gradient can stand in for the
  // outward normal.
  std::function<double(const D3&)> distance;
  std::function<bool(const D3&)> nearEdge;
};

// The same centre and radius go to the shape under test and to the reference distance, so both
// describe one solid. A ball has no edge, so its normal is compared at every hit.
ShapeCase MakeSphere(const Vec3& centre, float radius) {
  CollisionObjectSphere* sphere = CollisionObjectSphere::CreateNew();
  sphere->Initialise(centre, radius);
  return {"sphere", ShapeHandle(sphere), SphereDistance{ToD3(centre), radius}, [](const D3&) { return false; }};
}

// The caps meet the side tangentially, so the normal turns smoothly there and no point needs
// leaving out.
ShapeCase MakeCapsule(const Vec3& a, const Vec3& b, float radius) {
  CollisionObjectCapsule* capsule = CollisionObjectCapsule::CreateNew();
  capsule->Initialise(a, b, radius);
  return {"capsule", ShapeHandle(capsule), CapsuleDistance{ToD3(a), ToD3(b), radius}, [](const D3&) { return false; }};
}

ShapeCase MakeCylinder(const Vec3& a, const Vec3& b, float radius) {
  CollisionObjectCylinder* cylinder = CollisionObjectCylinder::CreateNew();
  cylinder->Initialise(a, b, radius);
  const D3 da = ToD3(a), db = ToD3(b);
  // Splits the point into its distance along the axis from A and its distance from the axis, and
  // wants both close to a rim. With A (0, 0, 0), B (0, 2, 0) and radius 1, the point (0.995,
  // 1.995, 0) counts as near. (1, 1, 0) is on the side but far from both ends, and (0.5, 2, 0) is
  // on an end but far from the rim, so neither counts.
  auto nearRim = [da, db, radius](const D3& p) {
    const D3 axis = db - da;
    const double length = Length(axis);
    // Needs A and B to differ, since a zero length would divide by zero.
    const D3 unitAxis = axis * (1.0 / length);
    const double along = Dot(p - da, unitAxis);
    const double across = Length(p - (da + unitAxis * along));
    constexpr double kRimBand = 0.01;
    return std::fabs(across - radius) < kRimBand && (along < kRimBand || along > length - kRimBand);
  };
  return {"cylinder", ShapeHandle(cylinder), CylinderDistance{da, db, radius}, nearRim};
}

// Builds new shapes on each call. The line test draws from one generator across the whole list, so
// inserting or reordering entries changes the segments that later shapes get.
std::vector<ShapeCase> AllShapes() {
  std::vector<ShapeCase> shapes;
  shapes.push_back(MakeSphere(Vec3(0, 0, 0), 1.0f));
  shapes.push_back(MakeSphere(Vec3(3, -1, 2), 0.4f));
  shapes.push_back(MakeCapsule(Vec3(0, 0, 0), Vec3(0, 2, 0), 1.0f));
  shapes.push_back(MakeCapsule(Vec3(0.5f, -1, 0.2f), Vec3(-1.2f, 1.5f, 0.9f), 0.3f));
  shapes.push_back(MakeCylinder(Vec3(0, 0, 0), Vec3(0, 2, 0), 1.0f));
  shapes.push_back(MakeCylinder(Vec3(0.5f, -1, 0.2f), Vec3(-1.2f, 1.5f, 0.9f), 0.6f));
  shapes.push_back(MakeCylinder(Vec3(1, 1, 1), Vec3(1, 1, 1.3f), 1.2f));  // a flat disk
  return shapes;
}

TEST(PrimitiveLineTest, HitsWhereTheSegmentFirstEntersTheSolid) {
  // The fixed seed makes a build repeat the same segments on every run, so a failure can be
  // reproduced and the counts checked at the end stay put.
  std::mt19937 random(20261222);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> stretch(0.3f, 2.0f);
  for (ShapeCase& c : AllShapes()) {
    SCOPED_TRACE(c.name);
    AABB box;
    c.shape->CalculateBoundingBox(box);
    // The extent is a half size, so this is half the box diagonal, and the tolerances grow with
    // the shape. For the unit sphere it is about 1.732, which gives a tolerance of about 0.00087.
    const float size = Length(box.extent);
    const float tolerance = 5e-4f * size;
    int hits = 0, misses = 0, unclear = 0;
    for (int i = 0; i < 1500; ++i) {
      auto pointNear = [&](float spread) {
        return box.centre + Vec3(unit(random) * box.extent.x, unit(random) * box.extent.y, unit(random) * box.extent.z) * spread;
      };
      // aimed at the shape from outside, wandering around it, and starting within its box
      const Vec3 start = pointNear(i % 3 == 2 ? 1.0f : 3.0f);
      const Vec3 towards = pointNear(i % 3 == 1 ? 3.0f : 1.0f);
      const Vec3 direction = GetNormalised(towards - start);
      // Stretching by 0.3 to 2 lets an aimed segment stop short of the shape or run out through
      // its far side. A wandering segment ends at the point it was aimed at.
      const float length = Length(towards - start) * (i % 3 == 1 ? 1.0f : stretch(random));
      // Written as a negation so that a length that is not a number is skipped as well.
      if (!(length > 0.1f)) continue;

      const SegmentReference reference = MarchSegment(c.distance, start, direction, length, 1000);
      // Segments that only graze the surface, or that begin or end on it, may go either way
      // in single precision.
      const D3 end = ToD3(start + direction * length);
      // For the unit sphere the band is about 0.0017 either side of the surface.
      if (std::fabs(reference.deepest) < 1e-3 * size || std::fabs(c.distance(ToD3(start))) < 1e-3 * size ||
          std::fabs(c.distance(end)) < 1e-3 * size) {
        ++unclear;
        continue;
      }

      // The huge limit lets a hit at any distance here count. The untouched copy is what a miss is
      // compared with, byte for byte.
      const Collision before = PatternedRecord(1e30f);
      Collision record = before;
      const bool hit = c.shape->TestLineForCollision(start, direction, length, record);
      SCOPED_TRACE(::testing::Message() << "start " << start << " direction " << direction << " length " << length);
      // A start inside the solid counts as a miss even when the segment later leaves through the
      // surface.
      if (reference.startsInside || !reference.entryDistance) {
        ++misses;
        EXPECT_FALSE(hit);
        EXPECT_TRUE(SameBytes(record, before));
        continue;
      }
      ++hits;
      // Stops the whole test on failure, because the fields read below mean nothing without a hit.
      ASSERT_TRUE(hit) << "brute force enters at " << *reference.entryDistance;
      EXPECT_NEAR(record.intersectingDepth, *reference.entryDistance, tolerance);
      // Time is the fraction of the segment covered: a hit 2 units along a segment of length 6
      // gives 1/3.
      EXPECT_FLOAT_EQ(record.time, record.intersectingDepth / length);
      EXPECT_TRUE(VecNear(record.position, start + direction * record.intersectingDepth, tolerance));
      EXPECT_NEAR(c.distance(ToD3(record.position)), 0.0, tolerance);
      EXPECT_NEAR(Length(record.normal), 1.0f, 1e-5f);
      const D3 entry = ToD3(start) + ToD3(direction) * *reference.entryDistance;
      if (!c.nearEdge(entry)) {
        // A cosine above 0.999 allows about 2.6 degrees between the two normals, and also fails a
        // normal that points into the solid.
        EXPECT_GT(Dot(ToD3(record.normal), Gradient(c.distance, entry)), 0.999);
      }
      EXPECT_EQ(record.flags, kCollisionOccurred);
      EXPECT_EQ(record.collisionObjectA, c.shape.get());
    }
    // the random segments must have exercised both outcomes
    EXPECT_GT(hits, 300);
    // The counts restart for each shape, so every shape must reach these numbers by itself.
    EXPECT_GT(misses, 300);
    EXPECT_LT(unclear, 100);
  }
}

TEST(PrimitiveLineTest, AHitReinitialisesTheRecordWithoutBodies) {
  for (ShapeCase& c : AllShapes()) {
    SCOPED_TRACE(c.name);
    AABB box;
    c.shape->CalculateBoundingBox(box);
    // straight down onto the middle of the box from above it
    const Vec3 start = box.centre + Vec3(0.01f, box.extent.y * 2.0f + 1.0f, 0.02f);
    const Vec3 direction(0, -1, 0);
    // The segment runs as far below the box as it starts above it. For the unit sphere it goes
    // from y = 3 to y = -3.
    const float length = box.extent.y * 4.0f + 2.0f;
    const Collision before = PatternedRecord(1e30f, 0.0f);  // a primitive goes by distance, not by time
    Collision record = before;
    ASSERT_TRUE(c.shape->TestLineForCollision(start, direction, length, record));
    EXPECT_EQ(record.flags, kCollisionOccurred);
    EXPECT_EQ(record.objectA, nullptr);
    EXPECT_EQ(record.objectB, nullptr);
    EXPECT_EQ(record.next, nullptr);
    EXPECT_EQ(record.collisionObjectA, c.shape.get());
    EXPECT_FLOAT_EQ(record.time, record.intersectingDepth / length);
    EXPECT_EQ(record.position.w, 0.0f);
    EXPECT_EQ(record.normal.w, 0.0f);
    EXPECT_EQ(record.frictionCoefficient, 1.0f);
    EXPECT_EQ(record.impulse, 0.0f);
    EXPECT_EQ(record.restitution, 0.0f);
    EXPECT_EQ(record.bias, 0.0f);
    for (float value : record.effectiveMass) EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(record.attributeA, 0u);
    EXPECT_EQ(record.attributeB, 0u);
    // what Initialise keeps
    EXPECT_EQ(record.collisionIdA, before.collisionIdA);
    EXPECT_EQ(record.collisionIdB, before.collisionIdB);
    EXPECT_EQ(record.collisionObjectB, before.collisionObjectB);
  }
}

// One segment per way of being hit, so that every candidate of each shape meets the limit.
struct LimitCase {
  const char* what;
  std::function<ShapeCase()> make;
  Vec3 start;
  Vec3 direction;
  float length;
};

// Each case runs three times on the same segment: with an open limit to learn the distance, with
// the limit at that distance, and with the limit one float above it. Identical input gives an
// identical distance, so exact comparison works.
TEST(PrimitiveLineTest, AHitExactlyAtTheRecordsLimitIsRejected) {
  const Vec3 a(0, 0, 0), b(0, 2, 0);
  auto sphere = [] { return MakeSphere(Vec3(0, 0, 0), 1.0f); };
  auto capsule = [a, b] { return MakeCapsule(a, b, 1.0f); };
  auto cylinder = [a, b] { return MakeCylinder(a, b, 1.0f); };
  const LimitCase cases[] = {
      {"sphere", sphere, {-3, 0.2f, 0.1f}, {1, 0, 0}, 6},
      {"capsule cap at A", capsule, {0.1f, -4, 0}, {0, 1, 0}, 8},
      {"capsule cap at B", capsule, {0.1f, 6, 0}, {0, -1, 0}, 8},
      {"capsule side", capsule, {-3, 1, 0.2f}, {1, 0, 0}, 6},
      {"cylinder end at B", cylinder, {0.2f, 5, 0}, {0, -1, 0}, 8},
      {"cylinder end at A", cylinder, {0.2f, -3, 0}, {0, 1, 0}, 8},
      {"cylinder side", cylinder, {-3, 1, 0.2f}, {1, 0, 0}, 6},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    ShapeCase shape = c.make();
    Collision first = PatternedRecord(1e30f);
    ASSERT_TRUE(shape.shape->TestLineForCollision(c.start, c.direction, c.length, first));
    const float distance = first.intersectingDepth;

    const Collision atLimit = PatternedRecord(distance);
    Collision record = atLimit;
    EXPECT_FALSE(shape.shape->TestLineForCollision(c.start, c.direction, c.length, record));
    EXPECT_TRUE(SameBytes(record, atLimit));

    // The smallest possible step above the distance must already let the hit in, so a comparison
    // with any safety margin would fail here.
    record = PatternedRecord(std::nextafter(distance, std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(shape.shape->TestLineForCollision(c.start, c.direction, c.length, record));
    EXPECT_EQ(record.intersectingDepth, distance);
  }
}

TEST(PrimitiveLineTest, OneRecordKeepsTheNearestHitOfSeveralShapes) {
  // three balls on the x axis, tested far to near and near to far
  ShapeCase near = MakeSphere(Vec3(2, 0, 0), 0.5f);
  ShapeCase middle = MakeCylinder(Vec3(4, -1, 0), Vec3(4, 1, 0), 0.5f);
  // The surfaces are met at x = 1.5, 3.5 and 5.5.
  ShapeCase far = MakeCapsule(Vec3(6, 0, -1), Vec3(6, 0, 1), 0.5f);
  const Vec3 start(0, 0, 0), direction(1, 0, 0);
  for (const std::vector<CollisionObjectSimple*>& order :
       {std::vector<CollisionObjectSimple*>{far.shape.get(), middle.shape.get(), near.shape.get()},
        std::vector<CollisionObjectSimple*>{near.shape.get(), middle.shape.get(), far.shape.get()}}) {
    Collision record = PatternedRecord(1e30f);
    // The record is carried from shape to shape, so its depth is the limit for the next one. Far
    // to near it goes 5.5, 3.5, 1.5; near to far the first hit stays and the other two calls are
    // turned down, so the results are not checked.
    for (CollisionObjectSimple* shape : order) shape->TestLineForCollision(start, direction, 10.0f, record);
    EXPECT_EQ(record.collisionObjectA, near.shape.get());
    EXPECT_NEAR(record.intersectingDepth, 1.5f, 1e-5f);
    EXPECT_TRUE(VecNear(record.normal, Vec3(-1, 0, 0), 1e-5f));
  }
}

TEST(PrimitiveLineTest, SegmentStartingInsideASphereDoesNotHitIt) {
  ShapeCase sphere = MakeSphere(Vec3(0, 0, 0), 1.0f);
  const Collision before = PatternedRecord(1e30f);
  Collision record = before;
  // The line would leave the sphere at x = 1, only 0.8 from the start and well within the length,
  // yet that exit must not be reported.
  EXPECT_FALSE(sphere.shape->TestLineForCollision(Vec3(0.2f, 0, 0), Vec3(1, 0, 0), 5.0f, record));
  EXPECT_TRUE(SameBytes(record, before));
}

TEST(PrimitiveLineTest, LineAlongTheCapsuleAxisHitsTheCapNearerTheStart) {
  ShapeCase capsule = MakeCapsule(Vec3(0, 0, 0), Vec3(0, 2, 0), 1.0f);
  struct Case {
    Vec3 start;
    Vec3 direction;
    Vec3 hit;
  };
  // Both lines also enter the ball around the far end, at y = 1 and a distance of 6, which must
  // lose to the nearer cap at 4.
  for (const Case& c : {Case{{0, -5, 0}, {0, 1, 0}, {0, -1, 0}}, Case{{0, 7, 0}, {0, -1, 0}, {0, 3, 0}}}) {
    Collision record = PatternedRecord(1e30f);
    ASSERT_TRUE(capsule.shape->TestLineForCollision(c.start, c.direction, 20.0f, record));
    EXPECT_TRUE(VecNear(record.position, c.hit, 1e-5f));
    EXPECT_TRUE(VecNear(record.normal, -c.direction, 1e-5f));
    EXPECT_NEAR(record.intersectingDepth, 4.0f, 1e-5f);
  }
}

TEST(PrimitiveLineTest, CylinderEndIsHitOnlyStrictlyInsideItsRim) {
  ShapeCase cylinder = MakeCylinder(Vec3(0, 0, 0), Vec3(0, 2, 0), 1.0f);
  // parallel to the axis, so the side cannot take it either
  const Collision before = PatternedRecord(1e30f);
  Collision record = before;
  // x = 1 lies exactly one radius from the axis, which already counts as outside the end.
  EXPECT_FALSE(cylinder.shape->TestLineForCollision(Vec3(1, 5, 0), Vec3(0, -1, 0), 10.0f, record));
  EXPECT_TRUE(SameBytes(record, before));

  // The miss left the record as it was, so its open limit still applies.
  ASSERT_TRUE(cylinder.shape->TestLineForCollision(Vec3(0.999f, 5, 0), Vec3(0, -1, 0), 10.0f, record));
  EXPECT_TRUE(VecNear(record.position, Vec3(0.999f, 2, 0), 1e-6f));
  EXPECT_TRUE(VecNear(record.normal, Vec3(0, 1, 0), 0.0f));
  // Without this reset the hit above would leave a limit of 3, and the next one, 5 units away at y
  // = 0, would be rejected.
  record = PatternedRecord(1e30f);
  ASSERT_TRUE(cylinder.shape->TestLineForCollision(Vec3(0, -5, 0.5f), Vec3(0, 1, 0), 10.0f, record));
  EXPECT_TRUE(VecNear(record.normal, Vec3(0, -1, 0), 0.0f));
}

}  // namespace
}  // namespace ZO
