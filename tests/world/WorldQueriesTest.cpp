// Line tests into the world and visits of the bodies near a box, checked against brute force
// over every body of randomized worlds in each broad phase, and against closed forms in small
// scenes.
#include "contacts/Collision.h"
#include "foundation/Memory.h"
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/CollisionObjectSimple.h"
#include "support/MathPrinters.h"
#include "support/MeshBuilders.h"
#include "support/MixedBodies.h"
#include "support/WorldFixture.h"
#include "world/SpaceDivisionGeometry.h"
#include "world/WorldQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace ZO {
namespace {

constexpr int32_t kSpaceDivisionTypes[] = {0, 1, 2, 3, 4};
constexpr uint32_t kEveryKind = kLineQueryCombos | kLineQueryMeshes | kLineQueryGhosts;

// A record as a host declares it: every byte zero.
Collision BlankRecord() {
  Collision record{};
  return record;
}

// The one test of a candidate, written out from the rules rather than taken from the world:
// collision-disabled bodies never, ghosts, combos and meshes only when the flags ask.
bool Admitted(const DynamicObject& body, uint32_t flags) {
  if ((body.flags & kBodyCollisionDisabled) != 0) return false;
  if ((body.flags & kBodyGhost) != 0 && (flags & 0x8) == 0) return false;
  const CollisionObject* shape = body.GetCollisionObject();
  const int32_t type = shape != nullptr ? shape->GetType() : -1;
  if (type == kCollisionObjectTypeCombo && (flags & 0x1) == 0) return false;
  if (type == kCollisionObjectTypeAABBMesh && (flags & 0x2) == 0) return false;
  return true;
}

struct Line {
  Vec3 start;
  Vec3 direction;
  float length;
  std::string what;
};

// The record a body's own line test leaves when started from the query's limits.
Collision LimitsFor(const Line& line) {
  Collision record = BlankRecord();
  record.Clear();
  record.intersectingDepth = line.length;
  record.time = 1.0f;
  record.position = line.start + line.direction * line.length;
  record.normal = -line.direction;
  return record;
}

struct NearestHit {
  bool hit = false;
  Collision record{};
  float runnerUpDepth = std::numeric_limits<float>::infinity();  // the next body's hit
};

NearestHit BruteForce(const std::vector<DynamicObject*>& bodies, const Line& line, uint32_t flags) {
  NearestHit nearest;
  for (DynamicObject* body : bodies) {
    if (!Admitted(*body, flags)) continue;
    Collision record = LimitsFor(line);
    if (!body->TestLineForCollision(line.start, line.direction, line.length, record)) continue;
    if (!nearest.hit || record.intersectingDepth < nearest.record.intersectingDepth) {
      if (nearest.hit) nearest.runnerUpDepth = nearest.record.intersectingDepth;
      nearest.hit = true;
      nearest.record = record;
    } else {
      nearest.runnerUpDepth = std::min(nearest.runnerUpDepth, record.intersectingDepth);
    }
  }
  return nearest;
}

::testing::AssertionResult HoldsTheLimits(const Collision& record, const Line& line) {
  const Vec3 end = line.start + line.direction * line.length;
  if (record.flags != 0 || record.objectA != nullptr || record.intersectingDepth != line.length ||
      record.time != 1.0f || record.position != end || record.position.w != 0.0f || record.normal != -line.direction ||
      record.normal.w != 0.0f) {
    return ::testing::AssertionFailure() << "a miss must leave the limits: flags " << record.flags << ", depth "
                                         << record.intersectingDepth << ", time " << record.time << ", position "
                                         << record.position << ", normal " << record.normal;
  }
  return ::testing::AssertionSuccess();
}

// The world's answer against the brute force. Both run the same shape tests on the same
// line, so they agree to rounding; the body is compared only where no other body's hit lies
// within that rounding of the nearest.
::testing::AssertionResult MatchesBruteForce(const Collision& world, bool worldHit, const NearestHit& expected,
                                             const Line& line) {
  const float tolerance = 1e-5f * std::max(1.0f, line.length);
  if (worldHit != expected.hit || ((world.flags & kCollisionOccurred) != 0) != expected.hit) {
    return ::testing::AssertionFailure() << (expected.hit ? "missed a hit at depth " : "hit where nothing lies: depth ")
                                         << (expected.hit ? expected.record.intersectingDepth : world.intersectingDepth);
  }
  if (!expected.hit) return HoldsTheLimits(world, line);
  if (std::fabs(world.intersectingDepth - expected.record.intersectingDepth) > tolerance) {
    return ::testing::AssertionFailure() << "depth " << world.intersectingDepth << ", nearest "
                                         << expected.record.intersectingDepth;
  }
  if (!VecNear(world.position, expected.record.position, 10.0f * tolerance)) {
    return ::testing::AssertionFailure() << "point " << world.position << ", nearest " << expected.record.position;
  }
  if (world.objectB != nullptr) return ::testing::AssertionFailure() << "object B must be null";
  if (expected.runnerUpDepth - expected.record.intersectingDepth > tolerance) {
    if (world.objectA != expected.record.objectA || world.collisionObjectA != expected.record.collisionObjectA) {
      return ::testing::AssertionFailure() << "hit body " << world.objectA << ", nearest " << expected.record.objectA;
    }
    if (!VecNear(world.normal, expected.record.normal, 1e-4f)) {
      return ::testing::AssertionFailure() << "normal " << world.normal << ", nearest " << expected.record.normal;
    }
  }
  return ::testing::AssertionSuccess();
}

class WorldQueriesTest : public WorldFixture {
 protected:
  // A world of the given broad phase covering a cube of half side kWorldHalf.
  void UseSpaceDivision(int32_t type) {
    physics->SetSpacialDivisionType(type);
    const AABB world{{0, 0, 0}, {kWorldHalf, kWorldHalf, kWorldHalf}};
    physics->SetWorldDimensions(&world);
    physics->SetupSimulation();
  }

  bool Cast(const Line& line, Collision& result, uint32_t flags) {
    result = BlankRecord();
    return physics->TestLineForCollision(line.start, line.direction, line.length, result, flags);
  }

  static constexpr float kWorldHalf = 60.0f;
};

// ---- Randomized worlds against brute force

Vec3 RandomDirection(std::mt19937& generator) {
  std::normal_distribution<float> gaussian;
  return GetNormalised(PointClouds::DrawVec3(gaussian, generator));
}

// Lines of every sort for the scene: random ones through the region, and ones aimed at the
// awkward places of its bodies.
std::vector<Line> LinesFor(const MixedBodies::Scene& scene, std::mt19937& generator, const AABB& region) {
  std::vector<Line> lines;
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int i = 0; i < 150; ++i) {
    const Vec3 offset = PointClouds::DrawVec3(unit, generator);
    const Vec3 start = region.centre + Vec3(offset.x * region.extent.x, offset.y * region.extent.y, offset.z * region.extent.z);
    const float length = 2.0f * region.extent.x * std::fabs(unit(generator));
    lines.push_back({start, RandomDirection(generator), length, "random"});
  }
  for (size_t i = 0; i < scene.bodies.size(); i += 7) {
    const DynamicObject& body = *scene.bodies[i];
    const Frame& frame = body.frame;
    // From the body's origin (inside it for every kind built here) outwards.
    lines.push_back({frame.position, RandomDirection(generator), 5.0f, "starts inside"});
    // Aimed at it from afar, ending just short of, at, and past its centre.
    const Vec3 towards = RandomDirection(generator);
    for (float reach : {19.0f, 20.0f, 25.0f}) lines.push_back({frame.position - towards * 20.0f, towards, reach, "aimed"});
    // Of length 0 on its surface region.
    lines.push_back({frame.position + towards * 0.3f, towards, 0.0f, "length 0"});

    // Along an edge and in the plane of a face of its local box, in the body's axes.
    const CollisionObject* shape = body.GetCollisionObject();
    AABB box;
    if (shape->GetType() == kCollisionObjectTypeCombo) {
      static_cast<const CollisionObjectCombo*>(shape)->GetCollisionObject(0)->CalculateBoundingBox(box);
    } else if (IsSimpleCollisionObjectType(shape->GetType())) {
      static_cast<const CollisionObjectSimple*>(shape)->CalculateBoundingBox(box);
    } else {
      box = *shape->GetAABB();
    }
    const Vec3 corner = box.centre + box.extent;
    const Vec3 axisZ = Rotate(Vec3(0, 0, 1), frame.rotation);
    const Vec3 axisX = Rotate(Vec3(1, 0, 0), frame.rotation);
    const Vec3 edgeStart = TransformPoint(Vec3(corner.x, corner.y, box.centre.z - 3.0f * box.extent.z - 1.0f), frame);
    lines.push_back({edgeStart, axisZ, 6.0f * box.extent.z + 2.0f, "grazes an edge"});
    const Vec3 faceStart = TransformPoint(Vec3(box.centre.x - 3.0f * box.extent.x - 1.0f, corner.y, box.centre.z), frame);
    lines.push_back({faceStart, axisX, 6.0f * box.extent.x + 2.0f, "in a face's plane"});
    const Vec3 aboveFace = TransformPoint(Vec3(box.centre.x - 3.0f * box.extent.x - 1.0f, corner.y + 1e-3f, box.centre.z), frame);
    lines.push_back({aboveFace, axisX, 6.0f * box.extent.x + 2.0f, "parallel to a face"});
    // At the corner of its world box, which for an unturned bare box is the shape's own.
    const Vec3 boxCorner = body.worldAABB.centre + body.worldAABB.extent;
    const Vec3 away = GetNormalised(Vec3(1.0f, 2.0f, 3.0f));
    lines.push_back({boxCorner + away * 3.0f, -away, 6.0f, "at the world box's corner"});
    const Vec3 boxTop(body.worldAABB.centre.x, body.worldAABB.centre.y + body.worldAABB.extent.y, body.worldAABB.centre.z);
    lines.push_back({boxTop + Vec3(0, 2, 0), Vec3(0, -1, 0), 2.0f, "ends on the world box's top"});
  }
  // Across and out of the world's dimensions.
  const float outside = 1.5f * 60.0f;
  lines.push_back({Vec3(-outside, 0.5f, 0.3f), Vec3(1, 0, 0), 2.0f * outside, "crosses the world"});
  lines.push_back({Vec3(-outside, -outside, -outside), GetNormalised(Vec3(1, 1, 1)), 3.5f * outside, "corner to corner"});
  lines.push_back({Vec3(0.2f, 0.1f, 0.0f), Vec3(0, 0, 1), 2.0f * outside, "ends outside"});
  lines.push_back({Vec3(0.0f, outside, 0.0f), Vec3(0, -1, 0), outside, "starts outside"});
  lines.push_back({Vec3(outside, outside, 0.0f), Vec3(1, 0, 0), 10.0f, "wholly outside"});
  return lines;
}

TEST_F(WorldQueriesTest, TheNearestHitWinsWhateverOrderTheBroadPhaseOffersTheBodiesIn) {
  for (int32_t type : kSpaceDivisionTypes) {
    for (uint32_t seed : {11u, 29u}) {
      SCOPED_TRACE("space division type " + std::to_string(type) + ", seed " + std::to_string(seed));
      TearDown();
      SetUp();
      UseSpaceDivision(type);
      std::mt19937 generator(seed);
      MixedBodies::Scene scene;
      const AABB region{{0, 0, 0}, {22, 6, 22}};
      MixedBodies::Populate(*physics, scene, generator, 280, region, 1.5f);
      // A few beyond the world's dimensions, and a few ghosts and collision-disabled bodies.
      MixedBodies::Populate(*physics, scene, generator, 14, {{75, 0, 0}, {8, 8, 8}});
      // Ground under it all: a terrain mesh 48 m square whose hills reach 2.3 m either way.
      StaticObject* terrain = StaticObject::CreateNew();
      CollisionObjectAABBMesh* ground = MeshBuilders::BumpyGrid(24, 2.0f);
      terrain->Initialise(ground);
      ground->Release();
      terrain->SetFrame(Frame{Mat33::Identity(), Vec3(-24, -9, -24)});
      physics->AddStaticObject(terrain);
      statics.push_back(terrain);
      scene.bodies.push_back(terrain->GetDynamicObject());
      for (size_t i = 0; i < scene.bodies.size(); i += 13) scene.bodies[i]->SetGhost(true);
      for (size_t i = 5; i < scene.bodies.size(); i += 17) scene.bodies[i]->SetCollisionDisabled(true);

      const std::vector<Line> lines = LinesFor(scene, generator, region);
      int hitsOfAll = 0;  // with every kind of body admitted
      for (const Line& line : lines) {
        for (uint32_t flags : {kEveryKind, uint32_t{kLineQueryCombos}, uint32_t{kLineQueryMeshes}, 0u}) {
          Collision result;
          const bool hit = Cast(line, result, flags);
          EXPECT_TRUE(MatchesBruteForce(result, hit, BruteForce(scene.bodies, line, flags), line))
              << line.what << " from " << line.start << " along " << line.direction << " for " << line.length
              << ", flags " << flags;
          if (flags == kEveryKind && hit) ++hitsOfAll;
        }
      }
      // The table means something only if many lines hit and many miss.
      const int lineCount = static_cast<int>(lines.size());
      EXPECT_GT(hitsOfAll, lineCount / 4);
      EXPECT_LT(hitsOfAll, lineCount - lineCount / 10);
    }
  }
}

// ---- Small scenes with closed forms

TEST_F(WorldQueriesTest, TheNearerOfTwoBodiesOnALineWinsInEveryBroadPhaseAndAddingOrder) {
  for (int32_t type : kSpaceDivisionTypes) {
    for (bool nearFirst : {true, false}) {
      TearDown();
      SetUp();
      UseSpaceDivision(type);
      const Vec3 nearCentre(4.0f, 1.0f, -2.0f);
      const Vec3 farCentre(9.0f, 1.0f, -2.0f);
      DynamicObject* nearBall = MakeSphere(nearCentre, 1.0f);
      DynamicObject* farBall = MakeSphere(farCentre, 1.5f);
      physics->AddDynamicObject(nearFirst ? nearBall : farBall, false);
      physics->AddDynamicObject(nearFirst ? farBall : nearBall, true);

      const Line line{Vec3(-3.0f, 1.0f, -2.0f), Vec3(1, 0, 0), 30.0f, "along x"};
      Collision result;
      ASSERT_TRUE(Cast(line, result, kLineQueryCombos)) << "type " << type;
      // The ray meets the near ball a radius before its centre, its normal facing back.
      EXPECT_NEAR(result.intersectingDepth, 4.0f - 1.0f + 3.0f, 1e-5f) << "type " << type;
      EXPECT_NEAR(result.time, 6.0f / 30.0f, 1e-6f);
      EXPECT_TRUE(VecNear(result.position, Vec3(3.0f, 1.0f, -2.0f), 1e-5f));
      EXPECT_TRUE(VecNear(result.normal, Vec3(-1, 0, 0), 1e-5f));
      EXPECT_EQ(result.objectA, nearBall);
      EXPECT_EQ(result.objectB, nullptr);
      EXPECT_EQ(result.collisionObjectA, nearBall->GetCollisionObjectCombo()->GetCollisionObject(0));
    }
  }
}

TEST_F(WorldQueriesTest, TheSecondFormTakesAStartAndAnEndAndALengthZeroPointsUp) {
  DynamicObject* ball = AddSphere(Vec3(0, 5, 0), false, 1.0f);
  Collision result = BlankRecord();
  ASSERT_TRUE(physics->TestLineForCollision2(Vec3(0, 0, 0), Vec3(0, 10, 0), result, kLineQueryCombos));
  EXPECT_EQ(result.objectA, ball);
  EXPECT_NEAR(result.intersectingDepth, 4.0f, 1e-5f);
  EXPECT_NEAR(result.time, 0.4f, 1e-6f);

  const Vec3 point(0.0f, 4.5f, 0.0f);  // inside the ball: a line of length 0 hits nothing
  EXPECT_FALSE(physics->TestLineForCollision2(point, point, result, kEveryKind));
  EXPECT_TRUE(HoldsTheLimits(result, {point, Vec3(0, 1, 0), 0.0f, "length 0"}));
  const Vec3 nearlyThere(0.0f, 4.5f + 1e-39f, 0.0f);  // a denormal apart: still no direction of its own
  EXPECT_FALSE(physics->TestLineForCollision2(point, nearlyThere, result, kEveryKind));
  EXPECT_EQ(result.normal, Vec3(0, -1, 0));
}

TEST_F(WorldQueriesTest, ALineBeforeAnySetUpMissesWithTheLimits) {
  const Line line{Vec3(1, 2, 3), Vec3(0, 0, 1), 7.0f, "no structure yet"};
  Collision result;
  result.flags = 0x40;
  EXPECT_FALSE(Cast(line, result, kEveryKind));
  EXPECT_TRUE(HoldsTheLimits(result, line));
}

// ---- The query flags

// A wall of two triangles across the x axis at x = `x`, 2 m square, facing -x.
StaticObject* MakeWall(float x) {
  CollisionObjectAABBMesh* wall = CollisionObjectAABBMesh::CreateNew();
  wall->Initialise(4, 2, 6);
  for (const Vec3& corner : {Vec3(x, 1, -1), Vec3(x, 1, 1), Vec3(x, -1, 1), Vec3(x, -1, -1)}) wall->AddVertex(corner);
  const int32_t first[3] = {0, 1, 2};
  const int32_t second[3] = {0, 2, 3};
  wall->AddPolygon(3, first, 5);
  wall->AddPolygon(3, second, 5);
  wall->FinishedAddingGeometry();
  StaticObject* object = StaticObject::CreateNew();
  object->Initialise(wall);
  wall->Release();
  return object;
}

class LineQueryFlagsTest : public WorldQueriesTest {
 protected:
  void SetUp() override {
    WorldQueriesTest::SetUp();
    // Along +x from the origin: each kind nearer than the next, so a line hits the first one
    // its flags admit.
    disabled = AddBare(Vec3(2, 0, 0));
    disabled->SetCollisionDisabled(true);
    ghost = AddBare(Vec3(4, 0, 0));
    ghost->SetGhost(true);
    StaticObject* wall = MakeWall(6.0f);
    statics.push_back(wall);
    physics->AddStaticObject(wall);
    mesh = wall->GetDynamicObject();
    combo = AddSphere(Vec3(8, 0, 0), false);
    plain = AddBare(Vec3(10, 0, 0));
  }

  // A body on a bare sphere of radius 0.5 (not a combo).
  DynamicObject* AddBare(const Vec3& position) {
    CollisionObjectCombo* maker = CollisionObjectCombo::CreateNew();
    maker->InitialiseAsASphere(Vec3(), 0.5f);
    DynamicObject* body = DynamicObject::CreateNew();
    body->Initialise(maker->GetCollisionObject(0));
    maker->Release();
    body->SetPosition(position);
    bodies.push_back(body);
    physics->AddDynamicObject(body, false);
    return body;
  }

  DynamicObject* disabled = nullptr;
  DynamicObject* ghost = nullptr;
  DynamicObject* mesh = nullptr;
  DynamicObject* combo = nullptr;
  DynamicObject* plain = nullptr;
};

TEST_F(LineQueryFlagsTest, TheFlagsChooseWhichKindsOfBodyALineCanHit) {
  struct FlagCase {
    uint32_t flags;
    DynamicObject* first;
  };
  const FlagCase cases[] = {
      {0x0, plain}, {0x1, combo}, {0x2, mesh}, {0x3, mesh}, {0x8, ghost}, {0x9, ghost},
      {0xFFFFFFFFu, ghost},               // the disabled body in front is never hit
      {0x4 | 0x10 | 0xFFFFFF00u, plain},  // other bits are ignored
  };
  const Line line{Vec3(0, 0, 0), Vec3(1, 0, 0), 20.0f, "along x"};
  for (const FlagCase& c : cases) {
    Collision result;
    EXPECT_TRUE(Cast(line, result, c.flags)) << "flags " << c.flags;
    EXPECT_EQ(result.objectA, c.first) << "flags " << c.flags;
  }
}

TEST_F(LineQueryFlagsTest, ALineThatReachesOnlyBodiesItMayNotHitMissesWithTheLimits) {
  for (uint32_t flags : {0x0u, 0x1u}) {
    const Line line{Vec3(0, 0, 0), Vec3(1, 0, 0), 7.0f, "up to the mesh"};
    Collision result;
    EXPECT_FALSE(Cast(line, result, flags)) << "flags " << flags;
    EXPECT_TRUE(HoldsTheLimits(result, line)) << "flags " << flags;
  }
  // A line through the mesh alone is hit only when meshes are asked for.
  const Line across{Vec3(5, 0.25f, 0.5f), Vec3(1, 0, 0), 2.0f, "through the wall"};
  Collision result;
  EXPECT_FALSE(Cast(across, result, 0x1));
  ASSERT_TRUE(Cast(across, result, 0x3));
  EXPECT_EQ(result.objectA, mesh);
  EXPECT_NEAR(result.intersectingDepth, 1.0f, 1e-5f);
  EXPECT_TRUE(VecNear(result.position, Vec3(6, 0.25f, 0.5f), 1e-5f));
}

// ---- Lines between updates

// The bodies a line query may hit are those whose world box, grown by the line queries'
// slack, the line crosses; the broad phase may offer more but must offer all of them. Between
// updates bodies fall, collide, come to rest and are woken, every one re-filed or its box
// recomputed in place, and each line's nearest hit must still be the nearest of every body its
// box test lets through, to the bit.
TEST_F(WorldQueriesTest, LinesBetweenUpdatesFindTheNearestOfEveryBodyTheirBoxTestAdmits) {
  for (int32_t type : kSpaceDivisionTypes) {
    SCOPED_TRACE("space division type " + std::to_string(type));
    TearDown();
    SetUp();
    UseSpaceDivision(type);
    std::mt19937 generator(41u + static_cast<uint32_t>(type));
    MixedBodies::Scene scene;
    MixedBodies::Populate(*physics, scene, generator, 160, {{0, 4, 0}, {6, 3, 6}});
    // a floor under them, its top at height 0
    CollisionObjectCombo* slab = CollisionObjectCombo::CreateNew();
    slab->InitialiseAsABox({{0, 0, 0}, {20, 1, 20}});
    StaticObject* floor = StaticObject::CreateNew();
    floor->Initialise(slab);
    slab->Release();
    floor->SetFrame(Frame{Mat33::Identity(), Vec3(0, -1, 0)});
    statics.push_back(floor);
    physics->AddStaticObject(floor);
    scene.bodies.push_back(floor->GetDynamicObject());
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int hits = 0;
    int queries = 0;
    for (int round = 0; round < 12; ++round) {
      Step(1.0f / 60.0f, 5);
      if (round == 6) physics->WakeUpAllIntersectingObjects(&scene.bodies[3]->worldAABB);
      for (int i = 0; i < 40; ++i) {
        const Vec3 start = Vec3(7 * unit(generator), 4 + 4 * unit(generator), 7 * unit(generator));
        const Line line{start, RandomDirection(generator), 12.0f, "between updates"};
        Collision result;
        const bool hit = Cast(line, result, kEveryKind);
        // the nearest body whose grown box the line crosses, in registration order on a tie
        bool expectedHit = false;
        Collision expected = LimitsFor(line);
        const Vec3 end = line.start + line.direction * line.length;
        const float from[3] = {line.start.x, line.start.y, line.start.z};
        const float to[3] = {end.x, end.y, end.z};
        for (DynamicObject* body : scene.bodies) {
          float lower[3], upper[3];
          LineQueryBounds(body->worldAABB, lower, upper);
          if (!SegmentCrossesBounds<float>(from, to, lower, upper, 0.0f) || !Admitted(*body, kEveryKind)) continue;
          expectedHit |= body->TestLineForCollision(line.start, line.direction, line.length, expected);
        }
        ASSERT_EQ(hit, expectedHit) << "round " << round << ", from " << line.start << " along " << line.direction;
        ++queries;
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(result.intersectingDepth, expected.intersectingDepth) << "round " << round;
        EXPECT_EQ(result.position, expected.position) << "round " << round;
      }
    }
    EXPECT_GT(hits, queries / 5) << "the lines must hit often for the check to mean anything";
  }
}

// A host may move a body's frame without re-filing it and recompute its world box where it is
// filed; lines then meet the body where its box now lies.
TEST_F(WorldQueriesTest, ALineMeetsABodyWhoseBoxTheHostRecomputedInPlace) {
  DynamicObject* ball = AddSphere(Vec3(3.2f, 1.1f, -2.4f), false);
  AddSphere(Vec3(-9, 2, 5), false);
  Collision result;
  ASSERT_TRUE(Cast({Vec3(3.2f, 1.1f, -20), Vec3(0, 0, 1), 40.0f, "through the ball"}, result, kLineQueryCombos));
  const Vec3 shifted(3.9f, 1.1f, -2.4f);  // a little aside, still in the node it is filed in
  ball->SetFrameDirect(Frame{Mat33::Identity(), shifted});
  ball->CalculateWorldAABB();
  // past the side of the ball where it was, through the middle of where it is
  const Line line{Vec3(shifted.x + 0.3f, 1.1f, -20), Vec3(0, 0, 1), 40.0f, "through the moved ball"};
  ASSERT_TRUE(Cast(line, result, kLineQueryCombos));
  EXPECT_EQ(result.objectA, ball);
  // it enters the ball of radius 0.5 where |x - 3.9| = 0.3, 0.4 before its centre on z
  EXPECT_NEAR(result.intersectingDepth, 20.0f - 2.4f - 0.4f, 1e-4f);
}

// ---- Visits of the bodies near a box

using Visits = std::map<DynamicObject*, int>;

void CountVisit(DynamicObject* body, void* visits) { ++(*static_cast<Visits*>(visits))[body]; }

bool BoxesOverlapClearly(const AABB& a, const AABB& b) {
  constexpr float kMargin = 1e-3f;  // boxes that only touch may go either way
  for (int axis = 0; axis < 3; ++axis) {
    if (std::fabs(a.centre[axis] - b.centre[axis]) > a.extent[axis] + b.extent[axis] - kMargin) return false;
  }
  return true;
}

TEST_F(WorldQueriesTest, EveryBodyWhoseBoxOverlapsTheQueryIsVisitedOnce) {
  for (int32_t type : kSpaceDivisionTypes) {
    SCOPED_TRACE("space division type " + std::to_string(type));
    TearDown();
    SetUp();
    UseSpaceDivision(type);
    std::mt19937 generator(7u + static_cast<uint32_t>(type));
    MixedBodies::Scene scene;
    MixedBodies::Populate(*physics, scene, generator, 400, {{0, 0, 0}, {40, 15, 40}});
    std::vector<int32_t> references;
    for (DynamicObject* body : scene.bodies) references.push_back(body->GetRefCount());

    std::uniform_real_distribution<float> coordinate(-45.0f, 45.0f);
    std::uniform_real_distribution<float> size(0.1f, 12.0f);
    int visited = 0;
    for (int query = 0; query < 60; ++query) {
      AABB box;
      box.centre = PointClouds::DrawVec3(coordinate, generator);
      box.extent = PointClouds::DrawVec3(size, generator);
      Visits visits;
      physics->ForAllIntersectingObjects(box, CountVisit, &visits);
      for (DynamicObject* body : scene.bodies) {
        if (BoxesOverlapClearly(body->worldAABB, box)) {
          EXPECT_EQ(visits.count(body), 1u) << "box " << box;
        }
      }
      for (const auto& [body, count] : visits) {
        EXPECT_EQ(count, 1) << "visited twice";
        EXPECT_TRUE(physics->IsRegisteredHere(body)) << "a body not in the world was visited";
      }
      visited += static_cast<int>(visits.size());
    }
    EXPECT_GT(visited, 60) << "the boxes must find bodies for the check to mean anything";
    // Every extra reference was given back and no body is left on a work list.
    for (size_t i = 0; i < scene.bodies.size(); ++i) {
      EXPECT_EQ(scene.bodies[i]->GetRefCount(), references[i]);
      EXPECT_FALSE(scene.bodies[i]->HasFlag(kBodyOnWorkList));
      EXPECT_EQ(scene.bodies[i]->workListLink, nullptr);
    }
  }
}

TEST_F(WorldQueriesTest, AVisitWithoutACallbackDoesNothing) {
  DynamicObject* ball = AddSphere(Vec3(), true);
  const int32_t references = ball->GetRefCount();
  physics->ForAllIntersectingObjects({{0, 0, 0}, {5, 5, 5}}, nullptr, nullptr);
  EXPECT_EQ(ball->GetRefCount(), references);
  EXPECT_FALSE(ball->HasFlag(kBodyOnWorkList));
}

// A body that asks for a visit of its neighbourhood while the update moves it, the way a
// host would from a callback inside the update.
class VisitingBody : public DynamicObject {
 public:
  void ApplyVelocityToNextFrame(float dt) override {
    DynamicObject::ApplyVelocityToNextFrame(dt);
    // The pre-step integrates too, before any pass has begun; the passes are what count.
    if (context->pass == kNoUpdatePass) return;
    ++requests;
    GetPhysics()->ForAllIntersectingObjects({{0, 0, 0}, {50, 50, 50}}, CountVisit, &visits);
  }
  int requests = 0;
  Visits visits;
};

TEST_F(WorldQueriesTest, NoBodyIsVisitedDuringAnUpdate) {
  VisitingBody* visitor = CreateAligned<VisitingBody>();
  visitor->InitialiseAsASphere(Vec3(), 0.5f);
  bodies.push_back(visitor);
  physics->AddDynamicObject(visitor, true);
  AddSphere(Vec3(1, 0, 0), false);
  Step(1.0f / 60.0f);
  EXPECT_GT(visitor->requests, 0);
  EXPECT_TRUE(visitor->visits.empty());

  // Nor while the update's post-process callbacks run.
  physics->flags |= Physics::CallbacksRunning;
  Visits visits;
  physics->ForAllIntersectingObjects({{0, 0, 0}, {50, 50, 50}}, CountVisit, &visits);
  physics->flags &= ~static_cast<uint32_t>(Physics::CallbacksRunning);
  EXPECT_TRUE(visits.empty());
  physics->ForAllIntersectingObjects({{0, 0, 0}, {50, 50, 50}}, CountVisit, &visits);
  EXPECT_EQ(visits.size(), 2u) << "outside the update both bodies are visited";
}

// The host takes each visited body out of the world and lets go of it: the visit's own
// reference keeps the body whole until the callback returns, and then frees it (the sanitizer
// build sees any read of freed memory or a leak).
struct Remover {
  Physics* world;
  std::vector<DynamicObject*> owned;  // the host's references
  int visited = 0;
};

void RemoveAndRelease(DynamicObject* body, void* context) {
  Remover& remover = *static_cast<Remover*>(context);
  ++remover.visited;
  remover.world->RemoveDynamicObject(body);
  auto owned = std::find(remover.owned.begin(), remover.owned.end(), body);
  ASSERT_NE(owned, remover.owned.end());
  remover.owned.erase(owned);
  body->Release();
  // Still whole while the callback runs.
  EXPECT_EQ(body->GetRefCount(), 1);
  EXPECT_EQ(body->GetPhysics(), nullptr);
}

TEST_F(WorldQueriesTest, ACallbackMayRemoveAndReleaseTheBodyItIsGiven) {
  Remover remover{physics, {}};
  for (int i = 0; i < 6; ++i) {
    DynamicObject* body = DynamicObject::CreateNew();
    body->InitialiseAsASphere(Vec3(), 0.5f);
    body->SetPosition(Vec3(static_cast<float>(i), 0, 0));
    physics->AddDynamicObject(body, i % 2 == 0);
    remover.owned.push_back(body);
  }
  physics->ForAllIntersectingObjects({{2.5f, 0, 0}, {4, 1, 1}}, RemoveAndRelease, &remover);
  EXPECT_EQ(remover.visited, 6);
  EXPECT_TRUE(remover.owned.empty());
  EXPECT_EQ(physics->GetNumDynamicObjects(), 0);
  Step(1.0f / 60.0f);  // the moving list no longer names them
}

// Taking a body not yet visited out of the world from the callback leaves it on the visit's
// list with the visit's reference: it is still handed over, whole, once.
struct OtherRemover {
  Physics* world;
  DynamicObject* one;
  DynamicObject* two;
  Visits visits;
};

void RemoveTheOther(DynamicObject* body, void* context) {
  OtherRemover& host = *static_cast<OtherRemover*>(context);
  ++host.visits[body];
  if (host.visits.size() == 1) host.world->RemoveDynamicObject(body == host.one ? host.two : host.one);
}

TEST_F(WorldQueriesTest, ACallbackMayRemoveABodyNotYetVisited) {
  OtherRemover remover{physics, AddSphere(Vec3(0, 0, 0), true), AddSphere(Vec3(1, 0, 0), false), {}};
  physics->ForAllIntersectingObjects({{0.5f, 0, 0}, {2, 1, 1}}, RemoveTheOther, &remover);
  EXPECT_EQ(remover.visits, (Visits{{remover.one, 1}, {remover.two, 1}}));
  EXPECT_EQ(physics->GetNumDynamicObjects(), 1);
  EXPECT_EQ(remover.one->GetRefCount() + remover.two->GetRefCount(), 3) << "the world's and the fixture's two";
}

// A host that asks for the box again from inside each visit: a visit of its own, and a wake.
// The bodies still waiting for the outer visit are on its list, which they cannot leave for
// another, so a box query from inside a visit is refused outright rather than answered in part.
struct NestingHost {
  Physics* world;
  AABB box;
  Visits outer;
  Visits inner;
};

void VisitAgain(DynamicObject* body, void* context) {
  NestingHost& host = *static_cast<NestingHost*>(context);
  ++host.outer[body];
  host.world->ForAllIntersectingObjects(host.box, CountVisit, &host.inner);
  host.world->WakeUpAllIntersectingObjects(&host.box);
}

TEST_F(WorldQueriesTest, ABoxQueryFromInsideAVisitIsRefusedAndTheVisitStillSeesEveryBodyOnce) {
  std::vector<DynamicObject*> resting;
  for (int i = 0; i < 25; ++i) resting.push_back(AddSphere(Vec3(2.0f * static_cast<float>(i % 5), 0, 2.0f * static_cast<float>(i / 5)), false));
  NestingHost host{physics, {{4, 0, 4}, {6, 1, 6}}, {}, {}};
  physics->ForAllIntersectingObjects(host.box, VisitAgain, &host);
  EXPECT_EQ(host.outer.size(), resting.size());
  for (const auto& [body, count] : host.outer) EXPECT_EQ(count, 1) << "visited twice";
  EXPECT_TRUE(host.inner.empty()) << "a nested visit saw " << host.inner.size() << " of the bodies";
  for (DynamicObject* body : resting) {
    EXPECT_FALSE(body->IsInMovingList()) << "a nested wake woke a body";
    EXPECT_FALSE(body->HasFlag(kBodyOnWorkList));
  }
  // Once the visit is over, both queries answer in full again.
  Visits after;
  physics->ForAllIntersectingObjects(host.box, CountVisit, &after);
  EXPECT_EQ(after.size(), resting.size());
  physics->WakeUpAllIntersectingObjects(&host.box);
  for (DynamicObject* body : resting) EXPECT_TRUE(body->IsInMovingList());
}

}  // namespace
}  // namespace ZO
