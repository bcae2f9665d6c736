// Which body a full moving list puts to rest for a body that wakes, over long runs of wakes,
// rests, removals and updates, and what finding it costs.
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace ZO {
namespace {

using EvictionTest = WorldFixture;

// The rule as written, walking the whole list: of the still bodies the one pushed hardest,
// the earlier on a tie; no body touches anything yet, so there is no second choice.
DynamicObject* ExpectedVictim(const Physics& physics) {
  DynamicObject* victim = nullptr;
  for (const MovingListNode* node = physics.movingList.head; node != nullptr; node = node->link.next) {
    DynamicObject* body = node->body;
    if (!body->HasFlag(kBodyRestCandidate)) continue;
    if (victim == nullptr || body->accumulatedImpulse > victim->accumulatedImpulse) victim = body;
  }
  return victim;
}

std::set<DynamicObject*> MovingBodies(const Physics& physics) {
  std::set<DynamicObject*> moving;
  for (const MovingListNode* node = physics.movingList.head; node != nullptr; node = node->link.next) {
    moving.insert(node->body);
  }
  return moving;
}

// The passes mark quiet bodies still and add up the impulses the solvers gave them; the test
// plays their part right after each update, with few impulse values so that ties are common.
void MarkSomeStill(Physics& physics, std::mt19937& random) {
  for (MovingListNode* node = physics.movingList.head; node != nullptr; node = node->link.next) {
    if (random() % 3 != 0) continue;
    node->body->SetFlag(kBodyRestCandidate, true);
    node->body->accumulatedImpulse = static_cast<float>(random() % 4);
  }
}

TEST_F(EvictionTest, AFullListPutsTheSameBodyToRestAsTheWrittenRuleThroughLongRuns) {
  constexpr int kMovingLimit = 24;
  physics->SetMaxNumMovingObjects(kMovingLimit);
  std::vector<DynamicObject*> all;
  for (int i = 0; i < 3 * kMovingLimit; ++i) {
    // far apart, so that a small box around one body wakes only that one
    all.push_back(AddSphere(Vec3(10.0f * static_cast<float>(i), 0, 0), i < kMovingLimit));
  }
  std::mt19937 random(2024u);
  int evictions = 0;
  for (int round = 0; round < 40; ++round) {
    Step(1.0f / 60.0f);
    MarkSomeStill(*physics, random);
    for (int operation = 0; operation < 40; ++operation) {
      DynamicObject* body = all[random() % all.size()];
      const std::set<DynamicObject*> before = MovingBodies(*physics);
      const bool full = physics->movingNodePool.GetFreeCount() == 0;
      DynamicObject* victim = ExpectedVictim(*physics);
      const bool wakes = body->IsRegistered() && !body->IsInMovingList();
      std::set<DynamicObject*> expected = before;
      switch (random() % 6) {
        case 0: {  // the host wakes a body, evicting if it must
          body->SetToMoving(true);
          if (wakes && full && victim != nullptr) expected.erase(victim);
          if (wakes && (!full || victim != nullptr)) expected.insert(body);
          evictions += wakes && full && victim != nullptr;
          break;
        }
        case 1: {  // waking a box around the body does the same
          const AABB box{*body->GetPosition(), Vec3(1, 1, 1)};
          physics->WakeUpAllIntersectingObjects(&box);
          if (wakes && full && victim != nullptr) expected.erase(victim);
          if (wakes && (!full || victim != nullptr)) expected.insert(body);
          evictions += wakes && full && victim != nullptr;
          break;
        }
        case 2:  // a wake that must not evict
          body->SetToMoving(false);
          if (wakes && !full) expected.insert(body);
          break;
        case 3:  // a moving body is put to rest, or woken again by hand (losing its still mark)
          if (body->IsInMovingList() && random() % 2 == 0) {
            body->SetToResting();
            expected.erase(body);
          } else {
            body->SetToMoving(true);
            if (wakes && full && victim != nullptr) expected.erase(victim);
            if (wakes && (!full || victim != nullptr)) expected.insert(body);
            evictions += wakes && full && victim != nullptr;
          }
          break;
        case 4:  // removed, or added back at rest
          if (body->IsRegistered()) {
            physics->RemoveDynamicObject(body);
            expected.erase(body);
          } else {
            physics->AddDynamicObject(body, false);
          }
          break;
        default:  // a moving body newly found still
          if (body->IsInMovingList()) {
            body->SetFlag(kBodyRestCandidate, true);
            body->accumulatedImpulse = static_cast<float>(random() % 4);
          }
          break;
      }
      ASSERT_EQ(MovingBodies(*physics), expected) << "round " << round << ", operation " << operation;
    }
  }
  EXPECT_GT(evictions, 40) << "the run should put many bodies to rest for others";
}

// Waking many bodies into a full list between two updates walks the list once, not once (or
// twice) per wake.
TEST_F(EvictionTest, WakingManyBodiesIntoAFullListWalksItOncePerUpdate) {
  constexpr int kMovingLimit = 2000;
  physics->SetMaxNumMovingObjects(kMovingLimit);
  std::vector<DynamicObject*> sleepers;
  // Spaced apart, so that no body touches another and none holds a Collision.
  for (int i = 0; i < kMovingLimit; ++i) {
    AddSphere(Vec3(1.5f * static_cast<float>(i % 50), 0, 1.5f * static_cast<float>(i / 50)), true);
  }
  for (int i = 0; i < 500; ++i) sleepers.push_back(AddSphere(Vec3(1.5f * static_cast<float>(i), 100, 0), false));
  Step(1.0f / 60.0f);
  int still = 0;
  for (MovingListNode* node = physics->movingList.head; node != nullptr; node = node->link.next) {
    if (++still % 2 == 0) node->body->SetFlag(kBodyRestCandidate, true);
  }

  const uint32_t scansBefore = physics->GetWorkCounts().evictionScans;
  for (DynamicObject* sleeper : sleepers) {
    sleeper->SetToMoving(true);
    ASSERT_TRUE(sleeper->IsInMovingList());
  }
  EXPECT_LE(physics->GetWorkCounts().evictionScans - scansBefore, 1u);

  // With no still body left to put to rest the wakes fail, and cost no walk either.
  Step(1.0f / 60.0f);
  DynamicObject* late = AddSphere(Vec3(0, 200, 0), false);
  const uint32_t scansAfterStep = physics->GetWorkCounts().evictionScans;
  for (int i = 0; i < 100; ++i) late->SetToMoving(true);
  EXPECT_FALSE(late->IsInMovingList());
  EXPECT_LE(physics->GetWorkCounts().evictionScans - scansAfterStep, 1u);
}

}  // namespace
}  // namespace ZO
