// Properties every contact must have, over randomized poses (fixed seeds) of every pair type
// the narrow phase handles: where the point lies, which way the normal points, that the two
// orders of a pair agree, that depths match exact (or densely sampled) penetrations, that
// apart is apart, that swept touches come when the shapes meet, and that line lists find the
// nearest entry of each segment.
#include "support/MathPrinters.h"
#include "support/NarrowPhaseSupport.h"
#include "support/PointClouds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace ZO {
namespace {

using namespace NarrowPhase;

// Single-precision work on shapes about a metre across.
constexpr float kTolerance = 2e-4f;

struct Shapes {
  Combo sphere = SphereCombo(Vec3(0.1f, 0, 0), 0.5f);
  Combo capsule = CapsuleCombo(Vec3(-0.6f, 0, 0), Vec3(0.6f, 0.2f, 0), 0.3f);
  Combo cylinder = CylinderCombo(Vec3(0, -0.5f, 0), Vec3(0, 0.5f, 0.1f), 0.4f);
  Combo box = BoxCombo(Vec3(0.5f, 0.3f, 0.7f));
  Combo hull;
  Combo largeHull;

  Shapes() {
    std::mt19937 generator(99);
    hull = HullCombo(PointClouds::OnSphere(generator, 20, 0.6f));
    largeHull = HullCombo(PointClouds::RandomInCube(generator, 60, 0.5f));
  }
};

struct PairType {
  const char* name;
  const CollisionObjectCombo* first;
  const CollisionObjectCombo* second;
  // Both shapes are hulls: edge crossings then depend on which faces each order starts from.
  bool bothHulls = false;
};

std::vector<PairType> SolidPairs(const Shapes& s) {
  return {{"sphere-sphere", s.sphere.get(), s.sphere.get()},
          {"sphere-capsule", s.sphere.get(), s.capsule.get()},
          {"sphere-cylinder", s.sphere.get(), s.cylinder.get()},
          {"sphere-box", s.sphere.get(), s.box.get()},
          {"sphere-hull", s.sphere.get(), s.hull.get()},
          {"capsule-capsule", s.capsule.get(), s.capsule.get()},
          {"capsule-cylinder", s.capsule.get(), s.cylinder.get()},
          {"capsule-box", s.capsule.get(), s.box.get()},
          {"capsule-hull", s.capsule.get(), s.hull.get()},
          {"cylinder-cylinder", s.cylinder.get(), s.cylinder.get()},
          {"cylinder-box", s.cylinder.get(), s.box.get()},
          {"cylinder-hull", s.cylinder.get(), s.hull.get()},
          {"box-box", s.box.get(), s.box.get(), true},
          {"hull-box", s.hull.get(), s.box.get(), true},
          {"hull-hull", s.hull.get(), s.largeHull.get(), true}};
}

// Each pair draws its poses from its own generator, so that the pairs do not share luck: seeded
// by its name, the same with every compiler and library.
std::mt19937 GeneratorFor(uint32_t seed, const PairType& pair) {
  uint32_t hash = 2166136261u;
  for (const char* c = pair.name; *c != '\0'; ++c) hash = (hash ^ static_cast<uint8_t>(*c)) * 16777619u;
  return std::mt19937(seed + hash % 1000u);
}

const CollisionObjectSimple& Child(const CollisionObjectCombo& combo) { return *combo.GetCollisionObject(0); }
float Size(const CollisionObjectCombo& combo) { return Length(combo.GetAABB()->extent); }

float OverlapAlong(const PairType& pair, const Frame& pose, const Vec3& direction) {
  return NarrowPhase::OverlapAlong(Child(*pair.first), pose, Child(*pair.second), direction);
}
float Penetration(const PairType& pair, const Frame& pose) {
  return SampledPenetration(Child(*pair.first), pose, Child(*pair.second));
}

// A's pose against B: a random turn, pushed along a random direction until the two overlap
// along it by `overlap` (apart by that much when negative), then slid sideways by a random
// amount (which may part them). The overlap along one direction bounds the penetration, so
// every contact is shallow.
Frame ShallowPose(std::mt19937& generator, const CollisionObjectCombo& a, const CollisionObjectCombo& b,
                  float overlap) {
  std::uniform_real_distribution<float> slide(-0.25f, 0.25f);
  const Mat33 rotation = RandomRotation(generator);
  const Vec3 d = RandomUnit(generator);  // from B towards A
  // A's lowest reach along d once turned, and B's highest
  const float lowestA = -Support(Child(a), InverseRotate(-d, rotation));
  const float highestB = Support(Child(b), d);
  Vec3 sideways = RandomUnit(generator) * slide(generator);
  sideways -= d * Dot(sideways, d);
  return {rotation, d * (highestB - lowestA - overlap) + sideways};
}

// A's pose anywhere from deep inside B to clearly apart from it.
Frame AnyPose(std::mt19937& generator, const CollisionObjectCombo& a, const CollisionObjectCombo& b) {
  std::uniform_real_distribution<float> reach(0.3f, 1.1f);
  return {RandomRotation(generator), RandomUnit(generator) * ((Size(a) + Size(b)) * 0.5f * reach(generator))};
}

float DeepestDepth(const std::vector<Collision>& contacts) {
  float deepest = 0.0f;
  for (const Collision& c : contacts) deepest = std::max(deepest, c.intersectingDepth);
  return deepest;
}

// The signed distances of a point of B's space from the surfaces of A (placed by pose) and B.
float DistanceFromA(const PairType& pair, const Frame& pose, const Vec3& p) {
  return SignedDistance(Child(*pair.first), InverseTransformPoint(p, pose));
}
float DistanceFromB(const PairType& pair, const Vec3& p) { return SignedDistance(Child(*pair.second), p); }

TEST(ContactPropertiesTest, StartPoseContactsLieInTheOverlapWithUnitNormalsFromSecondToFirst) {
  const Shapes shapes;
  for (const PairType& pair : SolidPairs(shapes)) {
    std::mt19937 generator = GeneratorFor(11, pair);
    int contactsSeen = 0;
    std::uniform_real_distribution<float> overlap(0.0f, 0.08f);
    // few random poses of two boxes overlap them at all, so many are drawn
    for (int trial = 0; trial < 1500; ++trial) {
      const Frame pose = ShallowPose(generator, *pair.first, *pair.second, overlap(generator));
      const std::vector<Collision> contacts = CollideAt(*pair.first, pose, *pair.second);
      const float deepest = DeepestDepth(contacts);
      for (const Collision& c : contacts) {
        ++contactsSeen;
        const std::string where = std::string(pair.name) + " trial " + std::to_string(trial);
        ASSERT_EQ(c.flags, SOLID_CONTACT) << where;
        ASSERT_TRUE(IsFinite(c.position) && IsFinite(c.normal) && std::isfinite(c.intersectingDepth)) << where;
        EXPECT_EQ(c.time, 0.0f) << where;
        EXPECT_GE(c.intersectingDepth, 0.0f) << where;
        EXPECT_NEAR(Length(c.normal), 1.0f, 1e-5f) << where;
        EXPECT_EQ(c.collisionObjectA, pair.first->GetCollisionObject(0)) << where;
        EXPECT_EQ(c.collisionObjectB, pair.second->GetCollisionObject(0)) << where;
        // On the surface of one shape and inside the other. A point lies no deeper inside
        // either than its own depth, except that a shape made of several features (a
        // capsule's end balls and segment, a hull's vertices and edges) can report a feature's
        // contact at a point that another of its features covers more deeply: that depth is
        // then the pair's deepest.
        const float depth = c.intersectingDepth;
        const float fromA = DistanceFromA(pair, pose, c.position);
        const float fromB = DistanceFromB(pair, c.position);
        EXPECT_LE(fromA, kTolerance + depth) << where;
        EXPECT_LE(fromB, kTolerance + depth) << where;
        EXPECT_GE(std::min(fromA, fromB), -deepest - kTolerance) << where;
        EXPECT_LE(std::min(fromA, fromB), kTolerance) << where;
        // The normal points from the second shape towards the first: the two overlap along it
        // by no more than they do against it, and by at least the depth.
        const float along = OverlapAlong(pair, pose, c.normal);
        EXPECT_LT(along, OverlapAlong(pair, pose, -c.normal)) << where;
        EXPECT_LE(depth, along + kTolerance) << where;
      }
    }
    EXPECT_GT(contactsSeen, 40) << pair.name;
  }
}

// The other order of the pair, taken back into the first order's space.
std::vector<Collision> OtherOrder(const PairType& pair, const Frame& pose) {
  std::vector<Collision> contacts = CollideAt(*pair.second, Inverse(pose), *pair.first);
  for (Collision& c : contacts) {
    c.position = TransformPoint(c.position, pose);
    c.normal = -Rotate(c.normal, pose);
    std::swap(c.collisionObjectA, c.collisionObjectB);
  }
  return contacts;
}

// Whether the contact's normal is a face normal of either hull of the pair (a corner under a
// face, not a crossing of two edges).
bool OnAFace(const PairType& pair, const Frame& pose, const Collision& c) {
  const ConvexHull& a = *static_cast<const CollisionObjectConvex&>(Child(*pair.first)).hull;
  const ConvexHull& b = *static_cast<const CollisionObjectConvex&>(Child(*pair.second)).hull;
  for (int32_t f = 0; f < b.GetFaceCount(); ++f) {
    if (VecNear(c.normal, b.GetFace(f).normal, 1e-4f)) return true;
  }
  for (int32_t f = 0; f < a.GetFaceCount(); ++f) {
    if (VecNear(c.normal, -Rotate(a.GetFace(f).normal, pose), 1e-4f)) return true;
  }
  return false;
}

TEST(ContactPropertiesTest, BothOrdersOfAPairGiveTheSameContacts) {
  const Shapes shapes;
  for (const PairType& pair : SolidPairs(shapes)) {
    std::mt19937 generator = GeneratorFor(12, pair);
    std::uniform_real_distribution<float> overlap(0.0f, 0.08f);
    for (int trial = 0; trial < 300; ++trial) {
      const Frame pose = ShallowPose(generator, *pair.first, *pair.second, overlap(generator));
      std::vector<Collision> forward = CollideAt(*pair.first, pose, *pair.second);
      std::vector<Collision> backward = OtherOrder(pair, pose);
      const std::string where = std::string(pair.name) + " trial " + std::to_string(trial);
      if (pair.bothHulls) {
        // Each order crosses the edges of the two faces it chose, and only below its own
        // reference face: the crossings can differ. The corners under faces cannot.
        auto edgeCrossing = [&](const Collision& c) { return !OnAFace(pair, pose, c); };
        forward.erase(std::remove_if(forward.begin(), forward.end(), edgeCrossing), forward.end());
        backward.erase(std::remove_if(backward.begin(), backward.end(), edgeCrossing), backward.end());
      }
      ASSERT_EQ(forward.size(), backward.size()) << where;
      for (const Collision& c : forward) {
        // A crossing of two edges is reported on the first shape's edge, at the depth below the
        // second shape's face; the other order reports it on the other edge, across the gap
        // along the normal. Corners and curved shapes give the very same contact.
        const auto match = std::find_if(backward.begin(), backward.end(), [&](const Collision& other) {
          if (!VecNear(other.normal, c.normal, 1e-3f) || other.collisionObjectA != c.collisionObjectA) return false;
          const Vec3 offset = other.position - c.position;
          if (Length(Cross(offset, c.normal)) > kTolerance * 4) return false;
          const float gap = Length(offset);
          if (gap <= kTolerance * 4) return std::fabs(other.intersectingDepth - c.intersectingDepth) < kTolerance * 4;
          return c.intersectingDepth <= gap + kTolerance && other.intersectingDepth <= gap + kTolerance;
        });
        EXPECT_NE(match, backward.end()) << where << " at " << c.position << " normal " << c.normal;
      }
    }
  }
}

// The exact penetration of two boxes (both about their origins, A placed by pose): the least
// overlap of their projections over the 15 separating axes.
float BoxBoxPenetration(const Vec3& halfA, const Frame& pose, const Vec3& halfB) {
  const Vec3 axesA[3] = {pose.rotation.row[0], pose.rotation.row[1], pose.rotation.row[2]};
  const Vec3 axesB[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  auto radius = [](const Vec3 axes[3], const Vec3& half, const Vec3& direction) {
    return std::fabs(Dot(axes[0], direction)) * half.x + std::fabs(Dot(axes[1], direction)) * half.y +
           std::fabs(Dot(axes[2], direction)) * half.z;
  };
  float least = 3.4e38f;
  auto test = [&](Vec3 axis) {
    const float length = Length(axis);
    if (length < 1e-4f) return;
    axis = axis / length;
    const float overlap = radius(axesA, halfA, axis) + radius(axesB, halfB, axis) - std::fabs(Dot(pose.position, axis));
    least = std::min(least, overlap);
  };
  for (const Vec3& axis : axesA) test(axis);
  for (const Vec3& axis : axesB) test(axis);
  for (const Vec3& a : axesA) {
    for (const Vec3& b : axesB) test(Cross(a, b));
  }
  return least;
}

// The exact distance between two segments, by dense sampling of the first and the closest
// point of the second to each sample (the distance is convex along the first segment, so a
// golden-section search finds its least).
float SegmentDistance(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1) {
  auto at = [&](float t) {
    const Vec3 p = a0 + (a1 - a0) * t;
    const Vec3 axis = b1 - b0;
    const float u = std::clamp(Dot(p - b0, axis) / LengthSquared(axis), 0.0f, 1.0f);
    return Length(p - (b0 + axis * u));
  };
  float low = 0.0f, high = 1.0f;
  for (int i = 0; i < 80; ++i) {
    const float m1 = low + (high - low) * 0.382f;
    const float m2 = low + (high - low) * 0.618f;
    if (at(m1) < at(m2)) {
      high = m2;
    } else {
      low = m1;
    }
  }
  return at((low + high) * 0.5f);
}

TEST(ContactPropertiesTest, DepthsMatchExactPenetrations) {
  const Shapes shapes;
  std::mt19937 generator(13);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const auto& ball = static_cast<const CollisionObjectSphere&>(Child(*shapes.sphere));
  const auto& capsule = static_cast<const CollisionObjectCapsule&>(Child(*shapes.capsule));
  const Vec3 half = static_cast<const CollisionObjectConvex&>(Child(*shapes.box)).hull->box.extent;
  const Vec3 smallHalf(0.25f, 0.15f, 0.3f);
  const Combo smallBox = BoxCombo(smallHalf);
  int checkedBall = 0, checkedBox = 0, checkedCapsules = 0;
  for (int trial = 0; trial < 400; ++trial) {
    // sphere–sphere: the sum of the radii less the distance of the centres
    const Frame pose = AnyPose(generator, *shapes.sphere, *shapes.sphere);
    const float distance = Length(TransformPoint(ball.centre, pose) - ball.centre);
    const std::vector<Collision> balls = CollideAt(*shapes.sphere, pose, *shapes.sphere);
    if (distance < 2 * ball.radius) {
      ASSERT_EQ(balls.size(), 1u) << "trial " << trial;
      EXPECT_NEAR(balls[0].intersectingDepth, 2 * ball.radius - distance, kTolerance) << "trial " << trial;
      ++checkedBall;
    } else {
      EXPECT_TRUE(balls.empty()) << "trial " << trial;
    }

    // capsule–capsule: the sum of the radii less the distance of the two segments
    const Frame capsulePose = AnyPose(generator, *shapes.capsule, *shapes.capsule);
    const float axisGap = SegmentDistance(TransformPoint(capsule.pointA, capsulePose),
                                          TransformPoint(capsule.pointB, capsulePose), capsule.pointA, capsule.pointB);
    const std::vector<Collision> capsules = CollideAt(*shapes.capsule, capsulePose, *shapes.capsule);
    if (axisGap < 2 * capsule.radius && axisGap > 0.01f) {
      ASSERT_EQ(capsules.size(), 1u) << "trial " << trial;
      // Axes within about half a degree of parallel meet in the middle of their overlap
      // instead, which lies off the closest points by up to the length times the angle.
      const Vec3 axis = GetNormalised(capsule.pointB - capsule.pointA);
      const float tolerance = Length(Cross(axis, Rotate(axis, capsulePose))) < 0.01f ? 0.01f : kTolerance;
      EXPECT_NEAR(capsules[0].intersectingDepth, 2 * capsule.radius - axisGap, tolerance) << "trial " << trial;
      ++checkedCapsules;
    } else if (axisGap >= 2 * capsule.radius) {
      EXPECT_TRUE(capsules.empty()) << "trial " << trial;
    }

    // sphere–box: the radius less the signed distance of the centre from the box, as long as
    // the centre is not more than the radius inside
    const Frame ballPose = AnyPose(generator, *shapes.sphere, *shapes.box);
    const float fromBox = BoxSignedDistance(half, TransformPoint(ball.centre, ballPose));
    const std::vector<Collision> ballOnBox = CollideAt(*shapes.sphere, ballPose, *shapes.box);
    if (fromBox < ball.radius && fromBox > -ball.radius) {
      ASSERT_FALSE(ballOnBox.empty()) << "trial " << trial;
      EXPECT_NEAR(DeepestDepth(ballOnBox), ball.radius - fromBox, kTolerance) << "trial " << trial;
    } else if (fromBox >= ball.radius) {
      EXPECT_TRUE(ballOnBox.empty()) << "trial " << trial;
    }

    // box–box: a small box tilted onto the large one's top face, sinking into it a little
    const Mat33 tilt = FromAxisAngle(GetNormalised(Vec3(unit(generator), 0, unit(generator))), 0.4f * unit(generator));
    const Mat33 turn = FromAxisAngle(Vec3(0, 1, 0), 3.0f * unit(generator));
    Frame boxPose{Multiply(turn, tilt), Vec3(0.04f * unit(generator), 0, 0.24f * unit(generator))};
    float lowest = 3.4e38f;
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 local((corner & 1) ? smallHalf.x : -smallHalf.x, (corner & 2) ? smallHalf.y : -smallHalf.y,
                       (corner & 4) ? smallHalf.z : -smallHalf.z);
      lowest = std::min(lowest, Rotate(local, boxPose.rotation).y);
    }
    boxPose.position.y = half.y - lowest - 0.025f * (1.0f + unit(generator));
    const float exact = BoxBoxPenetration(smallHalf, boxPose, half);
    const std::vector<Collision> boxes = CollideAt(*smallBox, boxPose, *shapes.box);
    ASSERT_FALSE(boxes.empty()) << "trial " << trial;
    EXPECT_NEAR(DeepestDepth(boxes), exact, kTolerance) << "trial " << trial;
    ++checkedBox;
  }
  EXPECT_GT(checkedBall, 50);
  EXPECT_GT(checkedCapsules, 50);
  EXPECT_GT(checkedBox, 300);
}

// A round shape resting on a large box's top face: tilted by up to maxTilt about a random
// horizontal axis, turned about the vertical, placed over the face away from its edges and
// sunk into it by 0.004 to 0.05 (an upright cylinder stands on the face once its lower cap's
// centre is below it, which a tilt of 0.005 lifts by up to 0.002).
Frame RestingOnTop(std::mt19937& generator, const CollisionObjectSimple& shape, float maxTilt, float top) {
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const Mat33 tilt = FromAxisAngle(GetNormalised(Vec3(unit(generator), 0, unit(generator))), maxTilt * unit(generator));
  const Mat33 turn = FromAxisAngle(Vec3(0, 1, 0), 3.0f * unit(generator));
  Frame pose{Multiply(turn, tilt), Vec3(0.3f * unit(generator), 0, 0.3f * unit(generator))};
  const float lowest = -Support(shape, InverseRotate(Vec3(0, -1, 0), pose));
  pose.position.y = top - lowest - 0.004f - 0.023f * (1.0f + unit(generator));
  return pose;
}

// Where no closed form exists, the depth of a round shape's deepest contact is compared with
// the penetration found by sampling every direction densely.
TEST(ContactPropertiesTest, RoundShapeDepthsMatchSampledPenetrations) {
  const Shapes shapes;
  const Combo slab = BoxCombo(Vec3(2, 0.5f, 2));
  const Combo upright = CylinderCombo(Vec3(0, -0.4f, 0), Vec3(0, 0.4f, 0), 0.35f);
  const Combo lying = CylinderCombo(Vec3(-1.5f, 0, 0), Vec3(1.5f, 0, 0), 0.3f);
  const Combo post = CylinderCombo(Vec3(0, -1, 0), Vec3(0, 1, 0), 0.5f);
  std::mt19937 generator(17);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  struct Case {
    const char* name;
    const CollisionObjectCombo* shape;
    float maxTilt;
    float tolerance;
  };
  // On a face: the capsule's end balls, the cylinder's tilted cap or its upright stand. An
  // upright cylinder (tilted by less than 0.01 rad) counts every point of its stand as deep
  // as its lower cap's centre, while its rim dips below that by up to 0.01 of its radius.
  for (const Case& c : {Case{"capsule", shapes.capsule.get(), 0.6f, 1e-3f},
                        Case{"cylinder", shapes.cylinder.get(), 0.8f, 1e-3f},
                        Case{"upright cylinder", upright.get(), 0.005f, 1e-3f + 0.01f * 0.35f},
                        Case{"cylinder on its side", lying.get(), 0.0f, 1e-3f}}) {
    for (int trial = 0; trial < 150; ++trial) {
      Frame pose = RestingOnTop(generator, Child(*c.shape), c.maxTilt, 0.5f);
      if (c.shape == lying.get()) {  // lying along x, turned about the vertical only
        const float height = pose.position.y;
        pose = {FromAxisAngle(Vec3(0, 1, 0), 3.0f * unit(generator)), Vec3(0.2f * unit(generator), height, 0)};
        pose.position.y = 0.5f + 0.3f - 0.025f * (1.0f + unit(generator));
      }
      const std::vector<Collision> contacts = CollideAt(*c.shape, pose, *slab);
      const std::string where = std::string(c.name) + " trial " + std::to_string(trial);
      ASSERT_FALSE(contacts.empty()) << where;
      EXPECT_NEAR(DeepestDepth(contacts), SampledPenetration(Child(*c.shape), pose, Child(*slab)), c.tolerance)
          << where;
    }
  }
  // cylinder on cylinder: a cap resting flat on the other's cap, and two sides crossing
  for (int trial = 0; trial < 150; ++trial) {
    const float sink = 0.002f + 0.04f * (1.0f + unit(generator));
    const Frame onCap{FromAxisAngle(Vec3(0, 1, 0), 3.0f * unit(generator)),
                      Vec3(0.4f * unit(generator), 2.0f - sink, 0.4f * unit(generator))};
    const std::vector<Collision> caps = CollideAt(*post, onCap, *post);
    ASSERT_FALSE(caps.empty()) << "cap on cap trial " << trial;
    EXPECT_NEAR(DeepestDepth(caps), SampledPenetration(Child(*post), onCap, Child(*post)), 1e-3f) << trial;

    // turned a quarter about a line near x: the axes cross near their middles, 1 − sink apart
    const Frame across{FromAxisAngle(GetNormalised(Vec3(1, 0.3f * unit(generator), 0.3f * unit(generator))), 1.5707964f),
                       Vec3(1.0f - sink, 0.6f * unit(generator), 0)};
    const std::vector<Collision> sides = CollideAt(*post, across, *post);
    ASSERT_FALSE(sides.empty()) << "sides trial " << trial;
    EXPECT_NEAR(DeepestDepth(sides), SampledPenetration(Child(*post), across, Child(*post)), 1e-3f) << trial;
  }
}

TEST(ContactPropertiesTest, ShapesApartGiveNothingWhetherStillOrSeparating) {
  const Shapes shapes;
  std::uniform_real_distribution<float> gap(0.002f, 0.1f);
  for (const PairType& pair : SolidPairs(shapes)) {
    std::mt19937 generator = GeneratorFor(14, pair);
    for (int trial = 0; trial < 300; ++trial) {
      // apart along some direction, by a little
      const Frame start = ShallowPose(generator, *pair.first, *pair.second, -gap(generator));
      Frame end = start;
      end.position += GetNormalised(start.position) * gap(generator);  // moving further apart
      const std::string where = std::string(pair.name) + " trial " + std::to_string(trial);
      EXPECT_TRUE(CollideAt(*pair.first, start, *pair.second).empty()) << where;
      EXPECT_TRUE(Collide(*pair.first, start, end, *pair.second).empty()) << where;
      EXPECT_TRUE(Collide(*pair.second, Inverse(start), Inverse(end), *pair.first).empty()) << where;
    }
  }
}

// A shape moving from apart towards the other and past it, without turning.
struct Approach {
  Vec3 direction;  // from B towards A's start
  Frame start;
  Frame end;
  Frame At(float time) const { return {start.rotation, start.position + (end.position - start.position) * time}; }
};
Approach RandomApproach(std::mt19937& generator, const PairType& pair, bool turned) {
  const Vec3 direction = RandomUnit(generator);
  const float apart = Size(*pair.first) + Size(*pair.second);
  const Vec3 aim = RandomUnit(generator) * 0.3f;
  const Mat33 rotation = turned ? RandomRotation(generator) : Mat33::Identity();
  return {direction, {rotation, direction * apart}, {rotation, -direction * apart * 0.5f + aim}};
}

TEST(ContactPropertiesTest, SweptContactsComeWhenTheShapesTouch) {
  const Shapes shapes;
  for (const PairType& pair : SolidPairs(shapes)) {
    std::mt19937 generator = GeneratorFor(15, pair);
    int swept = 0;
    for (int trial = 0; trial < 200; ++trial) {
      const Approach approach = RandomApproach(generator, pair, true);
      const std::vector<Collision> contacts = Collide(*pair.first, approach.start, approach.end, *pair.second);
      if (contacts.empty()) continue;
      ++swept;
      const std::string where = std::string(pair.name) + " trial " + std::to_string(trial);
      for (const Collision& c : contacts) {
        ASSERT_TRUE(IsFinite(c.position) && IsFinite(c.normal)) << where;
        EXPECT_EQ(c.intersectingDepth, 0.0f) << where;
        ASSERT_TRUE(c.time >= 0.0f && c.time <= 1.0f) << where;
        EXPECT_NEAR(Length(c.normal), 1.0f, 1e-5f) << where;
        // Each feature's touch is real: at its time the shapes meet (a later feature's touch
        // finds them overlapping already).
        EXPECT_GT(Penetration(pair, approach.At(c.time)), -1e-3f) << where << " at " << c.time;
        // In the moving shape where it starts (the touching feature's point, which the rest
        // of the shape may cover), or on either shape at the touch.
        const float nearest = std::min({std::max(DistanceFromA(pair, approach.start, c.position), 0.0f),
                                        std::fabs(DistanceFromA(pair, approach.At(c.time), c.position)),
                                        std::fabs(DistanceFromB(pair, c.position))});
        EXPECT_LT(nearest, 1e-3f) << where;
        // the shapes close along the normal, which points from the second shape to the first
        const Vec3 motion = approach.end.position - approach.start.position;
        EXPECT_LT(Dot(c.normal, motion), 1e-3f * Length(motion)) << where;
      }
    }
    EXPECT_GT(swept, 30) << pair.name;
  }
}

// The sphere's swept tests find the very first touch, and put the contact where it happens.
TEST(ContactPropertiesTest, ASpheresSweptContactIsItsFirstTouch) {
  const Shapes shapes;
  const PairType pairs[] = {{"sphere-sphere", shapes.sphere.get(), shapes.sphere.get()},
                            {"sphere-capsule", shapes.sphere.get(), shapes.capsule.get()},
                            {"sphere-cylinder", shapes.sphere.get(), shapes.cylinder.get()}};
  for (const PairType& pair : pairs) {
    std::mt19937 generator = GeneratorFor(15, pair);
    int swept = 0;
    for (int trial = 0; trial < 300; ++trial) {
      const Approach approach = RandomApproach(generator, pair, false);
      const std::vector<Collision> contacts = Collide(*pair.first, approach.start, approach.end, *pair.second);
      ASSERT_LE(contacts.size(), 1u);
      if (contacts.empty()) continue;
      ++swept;
      const Collision& c = contacts[0];
      const std::string where = std::string(pair.name) + " trial " + std::to_string(trial);
      ASSERT_TRUE(c.time > 0.0f && c.time <= 1.0f) << where;
      EXPECT_NEAR(DistanceFromA(pair, approach.At(c.time), c.position), 0.0f, 1e-3f) << where;
      EXPECT_NEAR(DistanceFromB(pair, c.position), 0.0f, 1e-3f) << where;
      // just before the touch the two were apart: nothing at that pose
      EXPECT_TRUE(CollideAt(*pair.first, approach.At(c.time - 0.01f), *pair.second).empty()) << where;
    }
    EXPECT_GT(swept, 100) << pair.name;
  }
}

TEST(ContactPropertiesTest, LineContactsLieOnTheSolidWhereTheSegmentEntersIt) {
  const Shapes shapes;
  std::mt19937 generator(16);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (const CollisionObjectCombo* solid : {shapes.sphere.get(), shapes.capsule.get(), shapes.cylinder.get(),
                                            shapes.box.get(), shapes.hull.get()}) {
    int seen = 0;
    for (int trial = 0; trial < 300; ++trial) {
      const Vec3 start = RandomUnit(generator) * 1.5f;
      const Vec3 end = RandomUnit(generator) * 0.3f * unit(generator) - start * 0.2f;
      const Combo lines = LineListCombo({{start, end}});
      const Frame pose{RandomRotation(generator), RandomUnit(generator) * 0.2f};
      for (bool linesFirst : {true, false}) {
        const std::vector<Collision> contacts = linesFirst ? CollideAt(*lines, pose, *solid)
                                                           : CollideAt(*solid, Inverse(pose), *lines);
        for (const Collision& c : contacts) {
          ++seen;
          // in the solid's own space
          const Vec3 p = linesFirst ? c.position : InverseTransformPoint(c.position, Inverse(pose));
          const Vec3 n = linesFirst ? c.normal : InverseRotate(c.normal, Inverse(pose));
          const Vec3 s = TransformPoint(start, pose), e = TransformPoint(end, pose);
          EXPECT_EQ(c.flags, LINE_CONTACT);
          EXPECT_NEAR(SignedDistance(Child(*solid), p), 0.0f, kTolerance) << trial;
          EXPECT_TRUE(VecNear(p, s + (e - s) * c.intersectingDepth, kTolerance)) << trial;
          EXPECT_NEAR(Length(n), 1.0f, 1e-5f);
          // from the first shape towards the second: into the solid when the lines come first
          const float ahead = SignedDistance(Child(*solid), p + n * 0.01f);
          if (linesFirst) {
            EXPECT_LT(ahead, 0.0f) << trial;
          } else {
            EXPECT_GT(ahead, 0.0f) << trial;
          }
        }
      }
    }
    EXPECT_GT(seen, 50);
  }
}

// A wheel ray records the nearest touch of each segment: the nearest contact of every segment
// is where the solid's own line test finds the segment first entering it.
TEST(ContactPropertiesTest, EachSegmentsNearestContactIsWhereItFirstEntersTheSolid) {
  const Shapes shapes;
  std::mt19937 generator(18);
  for (const CollisionObjectCombo* solid : {shapes.sphere.get(), shapes.capsule.get(), shapes.cylinder.get(),
                                            shapes.box.get(), shapes.hull.get()}) {
    int hits = 0;
    for (int trial = 0; trial < 100; ++trial) {
      // a bundle of four rays from outside through the middle
      std::vector<LineSegment> segments;
      for (int k = 0; k < 4; ++k) {
        const Vec3 from = RandomUnit(generator) * 1.6f;
        segments.push_back({from, -from + RandomUnit(generator) * 0.4f});
      }
      const Combo lines = LineListCombo(segments);
      const Frame pose{RandomRotation(generator), RandomUnit(generator) * 0.1f};
      const std::vector<Collision> contacts = CollideAt(*lines, pose, *solid);
      for (uint32_t k = 0; k < segments.size(); ++k) {
        const Vec3 s = TransformPoint(segments[k].start, pose);
        const Vec3 e = TransformPoint(segments[k].end, pose);
        Collision nearest;
        nearest.Clear();
        nearest.intersectingDepth = Length(e - s);  // the limits of a line test: the whole segment
        nearest.time = 1.0f;
        const bool entered =
            solid->GetCollisionObject(0)->TestLineForCollision(s, GetNormalised(e - s), Length(e - s), nearest);
        const Collision* first = nullptr;
        for (const Collision& c : contacts) {
          if (c.attributeA == k && (first == nullptr || c.intersectingDepth < first->intersectingDepth)) first = &c;
        }
        ASSERT_EQ(entered, first != nullptr) << trial << " segment " << k;
        if (!entered) continue;
        ++hits;
        EXPECT_NEAR(first->intersectingDepth, nearest.time, kTolerance) << trial << " segment " << k;
        EXPECT_TRUE(VecNear(first->position, nearest.position, kTolerance)) << trial << " segment " << k;
        EXPECT_TRUE(VecNear(first->normal, -nearest.normal, 1e-4f)) << trial << " segment " << k;
        EXPECT_EQ(first->attributeB, 1u);  // the line list is the first shape
      }
    }
    EXPECT_GT(hits, 200);
  }
}

}  // namespace
}  // namespace ZO
