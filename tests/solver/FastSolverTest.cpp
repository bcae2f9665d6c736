// The fast solver's stages on groups made by hand: the levels it orders a group into, what each
// pass resolves, and the scales the relaxation applies, checked against what the stages are
// meant to do rather than against a run of the engine.
#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "contacts/CollisionGroup.h"
#include "contacts/ContactSet.h"
#include "contacts/ObjectPair.h"
#include "solver/ContactKernels.h"
#include "solver/ContactRounds.h"
#include "solver/FastSolver.h"
#include "support/SolverScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace ZO {
namespace {

constexpr float kStep = SolverScene::kStep;

const Vec3 kUp(0, 1, 0);

// ---- The levels

// One level of the table BuildContactLevels fills: its bodies and the contact sets it solves,
// each set named by the two bodies it joins.
struct Level {
  std::set<const DynamicObject*> bodies;
  std::set<std::set<const DynamicObject*>> sets;
  bool operator==(const Level& other) const { return bodies == other.bodies && sets == other.sets; }
};

std::vector<Level> ReadLevels(const FastSolverTables& tables, const FastSolver::Levels& levels) {
  std::vector<Level> read(1);
  for (int32_t i = 0; i < levels.numBodies; ++i) {
    if (tables.bodies[i] == nullptr) {
      read.emplace_back();
    } else {
      read.back().bodies.insert(tables.bodies[i]);
    }
  }
  read.pop_back();  // after the last null
  size_t level = 0;
  for (int32_t i = 0; i < levels.numContactSets; ++i) {
    const Collision* c = tables.contactSets[i];
    if (c == nullptr) {
      ++level;
      continue;
    }
    EXPECT_LT(level, read.size()) << "contact sets past the last level";
    if (level < read.size()) read[level].sets.insert({c->objectA, c->objectB});
  }
  EXPECT_EQ(level, read.size()) << "each level's contact sets end with a null as its bodies do";
  return read;
}

// The ground up: each level holds the bodies resting on what the levels below placed, with the
// contact sets that hold them there and those among themselves; a last, empty level closes the
// table. Bodies that touch nothing placed get no level: the second pass solves them.
TEST(BuildContactLevelsTest, OrdersAGroupFromTheGroundUpLevelByLevel) {
  enum Scene { kColumn, kSideBySide, kBridge, kPairInTheAir };
  const char* const names[] = {"a column of three", "two side by side, touching", "a bridge over two",
                               "a pair in the air beside a box"};
  for (Scene scene : {kColumn, kSideBySide, kBridge, kPairInTheAir}) {
    SCOPED_TRACE(names[scene]);
    SolverScene s;
    DynamicObject* ground = s.Ground();
    std::vector<Level> expected;
    switch (scene) {
      case kColumn: {
        DynamicObject* b[3] = {s.Box(Vec3(0, 0.5f, 0)), s.Box(Vec3(0, 1.5f, 0)), s.Box(Vec3(0, 2.5f, 0))};
        // made top down, so that the group's pair order is the reverse of the levels'
        s.Touch(b[2], b[1], Vec3(0, 2, 0), kUp);
        s.Touch(b[1], b[0], Vec3(0, 1, 0), kUp);
        s.Touch(b[0], ground, Vec3(0, 0, 0), kUp);
        expected = {{{b[0]}, {{b[0], ground}}}, {{b[1]}, {{b[1], b[0]}}}, {{b[2]}, {{b[2], b[1]}}}, {}};
        break;
      }
      case kSideBySide: {
        DynamicObject* left = s.Box(Vec3(-0.5f, 0.5f, 0));
        DynamicObject* right = s.Box(Vec3(0.5f, 0.5f, 0));
        s.Touch(right, left, Vec3(0, 0.5f, 0), Vec3(1, 0, 0));
        s.Touch(left, ground, Vec3(-0.5f, 0, 0), kUp);
        s.Touch(right, ground, Vec3(0.5f, 0, 0), kUp);
        expected = {{{left, right}, {{left, ground}, {right, ground}, {right, left}}}, {}};
        break;
      }
      case kBridge: {
        DynamicObject* left = s.Box(Vec3(-1, 0.5f, 0));
        DynamicObject* right = s.Box(Vec3(1, 0.5f, 0));
        DynamicObject* top = s.Box(Vec3(0, 1.5f, 0), true, Vec3(1.5f, 0.5f, 0.5f));
        s.Touch(top, left, Vec3(-1, 1, 0), kUp);
        s.Touch(top, right, Vec3(1, 1, 0), kUp);
        s.Touch(left, ground, Vec3(-1, 0, 0), kUp);
        s.Touch(right, ground, Vec3(1, 0, 0), kUp);
        expected = {{{left, right}, {{left, ground}, {right, ground}}}, {{top}, {{top, left}, {top, right}}}, {}};
        break;
      }
      case kPairInTheAir: {
        DynamicObject* box = s.Box(Vec3(0, 0.5f, 0));
        DynamicObject* one = s.Box(Vec3(4.5f, 5, 0));
        DynamicObject* other = s.Box(Vec3(5.5f, 5, 0));
        s.Touch(other, one, Vec3(5, 5, 0), Vec3(1, 0, 0));
        s.Touch(box, ground, Vec3(0, 0, 0), kUp);
        expected = {{{box}, {{box, ground}}}, {}};
        break;
      }
    }
    const FastSolver::Levels levels = FastSolver::BuildContactLevels(s.group, s.tables);
    const std::vector<Level> read = ReadLevels(s.tables, levels);
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(read[i] == expected[i]) << "level " << i;
  }
}

// ---- The two passes

// A column of two boxes lands flat on the ground at 2 m/s while, beside it, two boxes in the air
// run into each other at 2 m/s each, none of them restituting. The first pass solves the levels
// built from the ground: it takes most of the column's speed (what it leaves, a tenth at most,
// is the second pass's) and leaves the pair in the air, which rests on nothing placed, as it was.
// The second pass takes every contact by height: it stops the column and the pair, every contact
// parting and approaching at no more than a percent of the speeds involved, and the pair keeps
// its momentum (zero).
TEST(FastSolverPassesTest, TheFirstPassStopsWhatStandsOnTheGroundAndTheSecondTheRest) {
  constexpr float kSpeed = 2.0f;
  SolverScene s;
  DynamicObject* ground = s.Ground();
  DynamicObject* lower = s.Box(Vec3(0, 0.5f, 0));
  DynamicObject* upper = s.Box(Vec3(0, 1.5f, 0));
  DynamicObject* one = s.Box(Vec3(4.5f, 5, 0));
  DynamicObject* other = s.Box(Vec3(5.5f, 5, 0));
  for (DynamicObject* body : {lower, upper}) body->SetLinearVelocity(Vec3(0, -kSpeed, 0));
  one->SetLinearVelocity(Vec3(kSpeed, 0, 0));
  other->SetLinearVelocity(Vec3(-kSpeed, 0, 0));
  std::vector<Collision*> column;
  // at the four corners of each face where the column's boxes meet
  for (float x : {-0.5f, 0.5f}) {
    for (float z : {-0.5f, 0.5f}) {
      column.push_back(&s.Touch(lower, ground, Vec3(x, 0, z), kUp));
      column.push_back(&s.Touch(upper, lower, Vec3(x, 1, z), kUp));
    }
  }
  // the pair through the middle of its faces, so that no turning comes into it
  Collision* inTheAir = &s.Touch(other, one, Vec3(5, 5, 0), Vec3(1, 0, 0));

  FastSolver::Solve(s.group, 0, kStep, s.tables);
  for (const Collision* c : column) EXPECT_GT(SolverScene::Parting(*c), -0.1f * kSpeed) << "first pass, the column";
  EXPECT_EQ(*one->GetLinearVelocity(), Vec3(kSpeed, 0, 0)) << "the first pass touched the pair in the air";
  EXPECT_EQ(*other->GetLinearVelocity(), Vec3(-kSpeed, 0, 0)) << "the first pass touched the pair in the air";

  FastSolver::Solve(s.group, 1, kStep, s.tables);
  column.push_back(inTheAir);
  for (const Collision* c : column) EXPECT_NEAR(SolverScene::Parting(*c), 0.0f, 0.01f * 2.0f * kSpeed) << "second pass";
  EXPECT_NEAR(one->GetLinearVelocity()->x + other->GetLinearVelocity()->x, 0.0f, 1e-5f);
  for (DynamicObject* body : s.bodies) EXPECT_FALSE(body->HasFlag(kBodyFrozen)) << "a body was left frozen";
}

// ---- The relaxation

// RelaxByHeight on a box standing on the ground by one contact, worked out by hand: in each
// iteration the contact, whose normal points up against gravity, pushes its upper body, the
// box, with the iteration's share V of the impulse that would remove its velocity error e, and
// with 0.4 V of the friction impulse that would stop its sliding; V falls to a tenth for errors
// far beyond half the box's size per second (V × (0.1 + 9 / (10 + y⁴)), y = |e|/R - 0.5). The
// bias of a contact pushed out of a penetration counts 3.5 times in the first iterations and
// 0.05 times in the last, and the turning part of every impulse is scaled by the iteration's
// angular scale. The backward sweeps push only bodies below their contacts: none here.
struct RelaxIteration {
  float biasScale;
  float share;
  float angularScale;
};
constexpr RelaxIteration kRelaxIterations[3] = {{3.5f, 0.25f, 1.05f}, {3.5f, 0.25f, 0.65f}, {0.05f, 0.65f, 0.05f}};

struct Motion {
  float vx;     // along the ground
  float vy;     // up
  float turnZ;  // about z
};

// The box's motion after the three iterations, for a contact at (along, -below) from its centre
// of mass in the x-y plane, with the given bias (pushed out: counted by the iteration's scale)
// and friction coefficient (0: none).
Motion RelaxedByHand(Motion m, float mass, float inertiaZ, float radius, float along, float below, float bias,
                     bool pushedOut, float friction) {
  bool sticking = false;
  for (const RelaxIteration& it : kRelaxIterations) {
    // the contact point's velocity: v + ω × r, r = (along, -below, 0)
    const float normalSpeed = m.vy + m.turnZ * along;
    const float error = normalSpeed - (pushedOut ? it.biasScale : 1.0f) * bias;
    if (!(error < 0.0f)) continue;
    const float y = std::max(0.0f, std::fabs(error) / radius - 0.5f);
    const float share = it.share * (0.1f + 9.0f / (10.0f + y * y * y * y));
    const float k = 1.0f / mass + it.angularScale * along * along / inertiaZ;
    const float j = error / k * share;  // negative: it pushes the box up
    m.vy += -j / mass;
    m.turnZ += -j * it.angularScale * along / inertiaZ;
    if (friction == 0.0f) continue;
    const float sliding = m.vx + m.turnZ * below;
    const float slidingSpeed = std::fabs(sliding);
    if (slidingSpeed < 0.001f * radius) {
      sticking = true;
      continue;
    }
    const float kt = 1.0f / mass + it.angularScale * below * below / inertiaZ;
    float jt = slidingSpeed / kt;
    if (!(sticking && slidingSpeed <= radius)) {
      if (jt <= friction * -j) {
        sticking = true;
      } else {
        jt = friction * -j;
      }
    }
    jt *= 0.4f * share;
    const float direction = sliding > 0.0f ? 1.0f : -1.0f;
    m.vx += -direction * jt / mass;
    m.turnZ += -direction * jt * it.angularScale * below / inertiaZ;
  }
  return m;
}

TEST(RelaxByHeightTest, PushesEachUpperBodyByTheSharesAndScalesOfItsIterations) {
  struct Case {
    const char* what;
    Motion start;
    float along;  // the contact's offset from below the centre of mass
    float bias;
    bool pushedOut;
    float friction;
  };
  const Case cases[] = {
      {"landing slowly under the centre", {0, -0.2f, 0}, 0, 0, false, 0},
      {"landing fast under the centre", {0, -3, 0}, 0, 0, false, 0},
      {"pushed out of a penetration", {0, 0, 0}, 0, 0.05f, true, 0},
      {"landing at a corner", {0, -0.2f, 0}, 0.5f, 0, false, 0},
      {"landing fast at a corner", {0, -3, 0}, 0.5f, 0, false, 0},
      {"sliding while landing", {0.1f, -0.2f, 0}, 0, 0, false, 10.0f},
      {"sliding fast while landing, the cone too narrow", {2, -0.2f, 0}, 0, 0, false, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SolverScene s;
    DynamicObject* ground = s.Ground();
    DynamicObject* box = s.Box(Vec3(0, 0.5f, 0));
    box->SetLinearVelocity(Vec3(c.start.vx, c.start.vy, 0));
    Collision& contact = s.Touch(box, ground, Vec3(c.along, 0, 0), kUp, 0.0f, false);
    contact.bias = c.bias;
    contact.restitution = 0.0f;
    contact.frictionCoefficient = c.friction;
    if (c.pushedOut) contact.flags |= kCollisionPositionalBias;
    if (c.friction == 0.0f) contact.flags |= kCollisionNoFriction;
    const SortEntry entry{0.0f, &contact};
    FastSolver::CopySortedContacts(&entry, 1, s.group, s.tables);
    FastSolver::RelaxByHeight(s.tables, 3, s.group);
    FastSolver::StoreCopies(s.tables);

    const float inertiaZ = 1.0f / (*box->GetWorldSpaceInverseInertia())[2][2];
    const Motion expected =
        RelaxedByHand(c.start, box->GetMass(), inertiaZ, box->boundingRadius, c.along, 0.5f, c.bias, c.pushedOut, c.friction);
    // single-precision arithmetic of a few terms each
    const float tolerance = 1e-5f * (1.0f + std::fabs(c.start.vx) + std::fabs(c.start.vy));
    EXPECT_NEAR(box->GetLinearVelocity()->x, expected.vx, tolerance);
    EXPECT_NEAR(box->GetLinearVelocity()->y, expected.vy, tolerance);
    EXPECT_NEAR(box->GetAngularVelocity()->z, expected.turnZ, tolerance);
    EXPECT_EQ(*ground->GetLinearVelocity(), Vec3()) << "the ground was pushed";
    EXPECT_FALSE(box->HasFlag(kBodyFrozen));
  }
}


// ---- Rounds

// The sweeps may take the contacts in rounds of contacts that share no changing body
// (ContactSchedule.h), worked out side by side: that must leave every velocity, impulse, flag and
// effective mass with exactly the bits of taking them one by one, in each pass and at each width. The scene mixes what
// the kernels tell apart: contacts approaching and parting, sliding fast and barely, with and
// without friction and its cone, loaded and not, positional corrections, deep overlaps held
// back, a joint's two-sided and turning rows, effective masses kept from an earlier step,
// contacts against the static ground and ones whose side B takes no impulse.
TEST(ContactRoundsTest, SweepsTakenRoundByRoundLeaveTheBitsOfTheOneByOneSweeps) {
  for (int32_t lanes : {4, 8, 16}) {
  if (!RunsRoundLanes(lanes)) continue;  // the processor has no such width
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(testing::Message() << lanes << " lanes, seed " << seed);
    std::mt19937 random(seed);
    auto uniform = [&random](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    auto chance = [&random](float p) { return std::uniform_real_distribution<float>(0, 1)(random) < p; };
    SolverScene s;
    s.tables.rounds.lanes = lanes;
    s.tables.minRoundFillPercent = 0;  // rounds however empty, to compare them
    DynamicObject* ground = s.Ground();
    std::vector<DynamicObject*> boxes;
    for (int i = 0; i < 14; ++i) {
      DynamicObject* box = s.Box(Vec3(uniform(-2, 2), uniform(0.5f, 4), uniform(-2, 2)), true,
                                 Vec3(uniform(0.3f, 0.8f), uniform(0.3f, 0.8f), uniform(0.3f, 0.8f)));
      box->SetLinearVelocity(Vec3(uniform(-2, 2), uniform(-3, 1), uniform(-2, 2)));
      box->SetAngularVelocity(Vec3(uniform(-2, 2), uniform(-2, 2), uniform(-2, 2)));
      boxes.push_back(box);
    }
    for (int n = 0; n < 56; ++n) {
      DynamicObject* a = boxes[random() % boxes.size()];
      DynamicObject* b = chance(0.3f) ? ground : boxes[random() % boxes.size()];
      if (a == b) continue;
      const Vec3 normal = GetNormalised(Vec3(uniform(-0.5f, 0.5f), chance(0.8f) ? 1.0f : -1.0f, uniform(-0.5f, 0.5f)));
      const Vec3 at = *a->GetPosition() + Vec3(uniform(-0.5f, 0.5f), uniform(-0.6f, -0.2f), uniform(-0.5f, 0.5f));
      Collision& c = s.Touch(a, b, at, normal, chance(0.2f) ? uniform(0.2f, 0.6f) : uniform(-0.01f, 0.03f));
      c.frictionCoefficient = uniform(0.1f, 1.0f);
      if (chance(0.1f)) c.flags |= kCollisionNoFriction;
      if (chance(0.1f)) c.flags |= kCollisionUnlimitedFriction;
      if (chance(0.2f)) c.flags |= kCollisionSticking;
      if (chance(0.3f)) c.impulse = uniform(0.0f, 2.0f);
      if (chance(0.05f)) c.flags |= kCollisionTwoSided | kCollisionNoFriction;
      if (chance(0.05f)) c.flags |= kCollisionTwoSided | kCollisionNoFriction | kCollisionSolveFourTimes;
      if (chance(0.05f)) c.flags |= kCollisionRotationOnly | kCollisionTwoSided | kCollisionNoFriction;
      if (b != ground && chance(0.1f)) c.flags |= kCollisionSideBNoImpulse;
      if (chance(0.05f)) {
        for (float& m : c.effectiveMass) m = uniform(0.1f, 1.0f);  // kept from an earlier step
      }
    }
    // The same sorted order for both runs.
    const int32_t count = FastSolver::SortContactsByHeight(s.group, s.tables.entries);
    const std::vector<SortEntry> entries(s.tables.entries, s.tables.entries + count);
    struct State {
      std::vector<Vec3> velocities;
      std::vector<float> impulses;
      std::vector<Collision> contacts;
    };
    auto save = [&]() {
      State state;
      for (DynamicObject* body : s.bodies) {
        state.velocities.push_back(body->linearVelocity);
        state.velocities.push_back(body->angularVelocity);
        state.impulses.push_back(body->accumulatedImpulse);
      }
      for (const auto& record : s.records) state.contacts.push_back(record->collision);
      return state;
    };
    auto restore = [&](const State& state) {
      for (size_t i = 0; i < s.bodies.size(); ++i) {
        s.bodies[i]->linearVelocity = state.velocities[2 * i];
        s.bodies[i]->angularVelocity = state.velocities[2 * i + 1];
        s.bodies[i]->accumulatedImpulse = state.impulses[i];
      }
      for (size_t i = 0; i < s.records.size(); ++i) s.records[i]->collision = state.contacts[i];
    };
    auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
    const State start = save();
    std::vector<uint32_t> startFlags;
    for (DynamicObject* body : s.bodies) startFlags.push_back(body->flags);
    // Each pass's sweeps, one by one and by rounds, from the same start.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "first pass" : "second pass");
      State results[2];
      for (int byRounds = 0; byRounds < 2; ++byRounds) {
        restore(start);
        for (size_t i = 0; i < s.bodies.size(); ++i) s.bodies[i]->flags = startFlags[i];
        if (pass == 0) {
          const FastSolver::Levels levels = FastSolver::BuildContactLevels(s.group, s.tables);
          FastSolver::CopyContactSets(levels, s.tables);
          if (byRounds == 1) {
            ASSERT_TRUE(FastSolver::ScheduleContactSets(s.tables, levels.numContactSets));
          }
          FastSolver::SweepContactSets(s.tables, levels.numContactSets);
          FastSolver::PropagateShock(s.tables, levels.numContactSets);
        } else {
          FastSolver::CopySortedContacts(entries.data(), count, s.group, s.tables);
          if (byRounds == 1) {
            ASSERT_TRUE(FastSolver::ScheduleSortedContacts(s.tables));
          }
          FastSolver::SweepSortedContacts(s.tables, 4);
          FastSolver::RelaxByHeight(s.tables, 3, s.group);
        }
        FastSolver::StoreCopies(s.tables);
        results[byRounds] = save();
      }
      for (size_t i = 0; i < results[0].velocities.size(); ++i) {
        for (int axis = 0; axis < 3; ++axis) {
          ASSERT_EQ(bits(results[0].velocities[i][axis]), bits(results[1].velocities[i][axis])) << "velocity " << i;
        }
      }
      for (size_t i = 0; i < results[0].impulses.size(); ++i) {
        ASSERT_EQ(bits(results[0].impulses[i]), bits(results[1].impulses[i])) << "body " << i;
      }
      for (size_t i = 0; i < results[0].contacts.size(); ++i) {
        const Collision& one = results[0].contacts[i];
        const Collision& round = results[1].contacts[i];
        ASSERT_EQ(bits(one.impulse), bits(round.impulse)) << "contact " << i;
        ASSERT_EQ(one.flags, round.flags) << "contact " << i;
        for (int k = 0; k < 8; ++k) ASSERT_EQ(bits(one.effectiveMass[k]), bits(round.effectiveMass[k])) << "contact " << i;
      }
    }
  }
  }
}

}  // namespace
}  // namespace ZO
