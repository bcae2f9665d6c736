// Properties every contact must have, over randomized poses (fixed seeds) of every pair type
// the narrow phase handles: where the point lies, which way the normal points, that the two
// orders of a pair agree, that depths match exact penetrations, and that apart is apart.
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
};

std::vector<PairType> SolidPairs(const Shapes& s) {
  return {{"sphere-sphere", s.sphere.get(), s.sphere.get()},   {"sphere-capsule", s.sphere.get(), s.capsule.get()},
          {"sphere-cylinder", s.sphere.get(), s.cylinder.get()}, {"sphere-box", s.sphere.get(), s.box.get()},
          {"sphere-hull", s.sphere.get(), s.hull.get()},       {"box-box", s.box.get(), s.box.get()},
          {"hull-box", s.hull.get(), s.box.get()},             {"hull-hull", s.hull.get(), s.largeHull.get()}};
}

const CollisionObjectSimple& Child(const CollisionObjectCombo& combo) { return *combo.GetCollisionObject(0); }
float Size(const CollisionObjectCombo& combo) { return Length(combo.GetAABB()->extent); }

float OverlapAlong(const PairType& pair, const Frame& pose, const Vec3& direction) {
  return NarrowPhase::OverlapAlong(Child(*pair.first), pose, Child(*pair.second), direction);
}

// A's pose against B: a random turn, pushed along a random direction until the two overlap
// along it by `overlap`, then slid sideways by a random amount (which may part them). The
// overlap along one direction bounds the penetration, so every contact is shallow.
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
  std::mt19937 generator(11);
  for (const PairType& pair : SolidPairs(shapes)) {
    int contactsSeen = 0;
    std::uniform_real_distribution<float> overlap(0.0f, 0.08f);
    for (int trial = 0; trial < 600; ++trial) {
      const Frame pose = ShallowPose(generator, *pair.first, *pair.second, overlap(generator));
      const std::vector<Collision> contacts = CollideAt(*pair.first, pose, *pair.second);
      for (const Collision& c : contacts) {
        ++contactsSeen;
        const std::string where = std::string(pair.name) + " trial " + std::to_string(trial);
        ASSERT_EQ(c.flags, SOLID_CONTACT) << where;
        EXPECT_EQ(c.time, 0.0f) << where;
        EXPECT_GE(c.intersectingDepth, 0.0f) << where;
        EXPECT_NEAR(Length(c.normal), 1.0f, 1e-5f) << where;
        EXPECT_EQ(c.collisionObjectA, pair.first->GetCollisionObject(0)) << where;
        EXPECT_EQ(c.collisionObjectB, pair.second->GetCollisionObject(0)) << where;
        // inside both shapes, by no more than the depth (a crossing of two edges lies on one
        // edge, within the depth of the other shape's surface)
        const float depth = c.intersectingDepth;
        const float fromA = DistanceFromA(pair, pose, c.position);
        const float fromB = DistanceFromB(pair, c.position);
        EXPECT_LE(fromA, kTolerance + depth) << where;
        EXPECT_LE(fromB, kTolerance + depth) << where;
        EXPECT_GE(std::min(fromA, fromB), -depth - kTolerance) << where;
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

TEST(ContactPropertiesTest, BothOrdersOfAPairGiveTheSameContacts) {
  const Shapes shapes;
  std::mt19937 generator(12);
  for (const PairType& pair : SolidPairs(shapes)) {
    std::uniform_real_distribution<float> overlap(0.0f, 0.08f);
    for (int trial = 0; trial < 300; ++trial) {
      const Frame pose = ShallowPose(generator, *pair.first, *pair.second, overlap(generator));
      const std::vector<Collision> forward = CollideAt(*pair.first, pose, *pair.second);
      const std::vector<Collision> backward = OtherOrder(pair, pose);
      const std::string where = std::string(pair.name) + " trial " + std::to_string(trial);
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

TEST(ContactPropertiesTest, DepthsMatchExactPenetrations) {
  const Shapes shapes;
  std::mt19937 generator(13);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const auto& ball = static_cast<const CollisionObjectSphere&>(Child(*shapes.sphere));
  const Vec3 half = static_cast<const CollisionObjectConvex&>(Child(*shapes.box)).hull->box.extent;
  const Vec3 smallHalf(0.25f, 0.15f, 0.3f);
  const Combo smallBox = BoxCombo(smallHalf);
  int checkedBall = 0, checkedBox = 0;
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
  EXPECT_GT(checkedBox, 300);
}

TEST(ContactPropertiesTest, ShapesApartGiveNothingWhetherStillOrSeparating) {
  const Shapes shapes;
  std::mt19937 generator(14);
  std::uniform_real_distribution<float> gap(0.01f, 1.0f);
  for (const PairType& pair : SolidPairs(shapes)) {
    for (int trial = 0; trial < 200; ++trial) {
      // beyond the bounding spheres of the combined boxes
      const Vec3 direction = RandomUnit(generator);
      const float apart = Size(*pair.first) + Size(*pair.second) + gap(generator);
      const Frame start{RandomRotation(generator), direction * apart};
      Frame end = start;
      end.position += direction * gap(generator);  // moving further apart
      const std::string where = std::string(pair.name) + " trial " + std::to_string(trial);
      EXPECT_TRUE(CollideAt(*pair.first, start, *pair.second).empty()) << where;
      EXPECT_TRUE(Collide(*pair.first, start, end, *pair.second).empty()) << where;
      EXPECT_TRUE(Collide(*pair.second, Inverse(start), Inverse(end), *pair.first).empty()) << where;
    }
  }
}

TEST(ContactPropertiesTest, SweptContactsTouchAtTheirTimeAndNotBefore) {
  const Shapes shapes;
  std::mt19937 generator(15);
  // pairs whose swept contacts sit at the touch (sphere against sphere, capsule and cylinder)
  const PairType pairs[] = {{"sphere-sphere", shapes.sphere.get(), shapes.sphere.get()},
                            {"sphere-capsule", shapes.sphere.get(), shapes.capsule.get()},
                            {"sphere-cylinder", shapes.sphere.get(), shapes.cylinder.get()}};
  for (const PairType& pair : pairs) {
    int swept = 0;
    for (int trial = 0; trial < 300; ++trial) {
      // from apart towards the other shape and past it, without turning
      const Vec3 direction = RandomUnit(generator);
      const float apart = Size(*pair.first) + Size(*pair.second);
      const Vec3 aim = RandomUnit(generator) * 0.3f;
      const Frame start = Translation(direction * apart);
      const Frame end = Translation(-direction * apart * 0.5f + aim);
      const std::vector<Collision> contacts = Collide(*pair.first, start, end, *pair.second);
      ASSERT_LE(contacts.size(), 1u);
      if (contacts.empty()) continue;
      ++swept;
      const Collision& c = contacts[0];
      const std::string where = std::string(pair.name) + " trial " + std::to_string(trial);
      EXPECT_EQ(c.intersectingDepth, 0.0f) << where;
      ASSERT_TRUE(c.time > 0.0f && c.time <= 1.0f) << where;
      const Frame at = Translation(start.position + (end.position - start.position) * c.time);
      EXPECT_NEAR(DistanceFromA(pair, at, c.position), 0.0f, 1e-3f) << where;
      EXPECT_NEAR(DistanceFromB(pair, c.position), 0.0f, 1e-3f) << where;
      EXPECT_NEAR(Length(c.normal), 1.0f, 1e-5f) << where;
      // just before the touch the two were apart: nothing at that pose
      const Frame before = Translation(start.position + (end.position - start.position) * (c.time - 0.01f));
      EXPECT_TRUE(CollideAt(*pair.first, before, *pair.second).empty()) << where;
    }
    EXPECT_GT(swept, 100) << pair.name;
  }
}

TEST(ContactPropertiesTest, LineContactsLieOnTheSolidWhereTheSegmentEntersIt) {
  const Shapes shapes;
  std::mt19937 generator(16);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (const CollisionObjectCombo* solid : {shapes.sphere.get(), shapes.box.get(), shapes.hull.get()}) {
    int seen = 0;
    for (int trial = 0; trial < 200; ++trial) {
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

}  // namespace
}  // namespace ZO
