// Islands: which moving bodies the stored contacts link into one group, and the order the fast
// solver gives a stack.
#include "contacts/CollisionGroup.h"
#include "solver/FastSolver.h"
#include "support/WorldFixture.h"
#include "world/CollisionManager.h"

#include <algorithm>
#include <set>
#include <vector>

namespace ZO {
namespace {

class CollisionGroupTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StaticObject* floor = MakeStaticBox(AABB{Vec3(0, -1, 0), Vec3(20, 1, 20)});
    physics->AddStaticObject(floor);
    floorBody = floor->body;
  }
  DynamicObject* AddBox(const Vec3& at, const Vec3& halfExtent = Vec3(0.5f, 0.5f, 0.5f)) {
    DynamicObject* box = DynamicObject::CreateNew();
    box->InitialiseAsABox(AABB{Vec3(), halfExtent});
    box->SetPosition(at);
    box->SetRestTimeMultiplier(0.0f);  // awake throughout, so the groups stay built
    bodies.push_back(box);
    physics->AddDynamicObject(box, true);
    return box;
  }
  std::set<CollisionGroup*> Groups() const {
    std::set<CollisionGroup*> groups;
    for (CollisionGroup* g = physics->collisionStore->GetFirstGroup(); g != nullptr; g = g->link.next) groups.insert(g);
    return groups;
  }
  DynamicObject* floorBody = nullptr;
};

TEST_F(CollisionGroupTest, TheFloorJoinsNoGroupAndABridgeMergesTheTwoItSpans) {
  DynamicObject* left = AddBox(Vec3(-1, 0.5f, 0));
  DynamicObject* right = AddBox(Vec3(1, 0.5f, 0));
  Step(1.0f / 60.0f, 5);
  EXPECT_EQ(Groups().size(), 2u) << "two boxes apart on the floor stand in two groups";
  ASSERT_NE(left->group, nullptr);
  EXPECT_NE(left->group, right->group);
  EXPECT_EQ(floorBody->group, nullptr) << "the floor is no member";
  EXPECT_EQ(left->group->numMembers, 1);

  DynamicObject* bridge = AddBox(Vec3(0, 1.5f, 0), Vec3(1.5f, 0.5f, 0.5f));
  Step(1.0f / 60.0f, 5);
  EXPECT_EQ(Groups().size(), 1u);
  EXPECT_EQ(left->group, right->group);
  EXPECT_EQ(bridge->group, left->group);
  EXPECT_EQ(left->group->numMembers, 3);
  // Every Collision of the group has its no-impulse side as B: the floor, never a box.
  for (ObjectPair* pair = left->group->pairs; pair != nullptr; pair = pair->link.next) {
    for (Collision* c = FirstCollision(*pair); c != nullptr; c = NextContactSet(c)) {
      EXPECT_NE(c->objectA, floorBody);
      EXPECT_EQ((c->flags & kCollisionSideANoImpulse), 0u);
      if (c->objectB == floorBody) {
        EXPECT_NE((c->flags & kCollisionSideBNoImpulse), 0u);
      }
    }
  }
}

TEST_F(CollisionGroupTest, AStackOfThreeBoxesIsLevelledFromTheGroundUp) {
  DynamicObject* stack[3] = {AddBox(Vec3(0, 0.5f, 0)), AddBox(Vec3(0, 1.5f, 0)), AddBox(Vec3(0, 2.5f, 0))};
  Step(1.0f / 60.0f, 5);
  ASSERT_EQ(Groups().size(), 1u);
  CollisionGroup& group = **Groups().begin();
  FastSolverTables& tables = physics->collisionStore->GetSolverTables();
  const FastSolver::Levels levels = FastSolver::BuildContactLevels(group, tables);
  // Bodies: box 1, null, box 2, null, box 3, null, and the closing null of the empty last level.
  ASSERT_GE(levels.numBodies, 6);
  EXPECT_EQ(tables.bodies[0], stack[0]);
  EXPECT_EQ(tables.bodies[1], nullptr);
  EXPECT_EQ(tables.bodies[2], stack[1]);
  EXPECT_EQ(tables.bodies[3], nullptr);
  EXPECT_EQ(tables.bodies[4], stack[2]);
  EXPECT_EQ(tables.bodies[5], nullptr);
  // Each level's contact sets touch that level's box and the one below (or the floor).
  const DynamicObject* below[3] = {floorBody, stack[0], stack[1]};
  int level = 0;
  for (int i = 0; i < levels.numContactSets && level < 3; ++i) {
    const Collision* c = tables.contactSets[i];
    if (c == nullptr) {
      ++level;
      continue;
    }
    const std::set<const DynamicObject*> sides{c->objectA, c->objectB};
    EXPECT_EQ(sides, (std::set<const DynamicObject*>{stack[level], below[level]})) << "level " << level;
  }
  EXPECT_EQ(level, 3);
}

// The contacts and the slow solver's pairs are put in order by this sort: every item must come
// out exactly once, keys ascending. Sizes cover an empty and a one-entry table and heaps whose
// last parent has a lone child (even sizes); the keys repeat so that ties meet in the heap.
TEST(HeapSortAscendingTest, PutsEveryItemInOrderOnceWithTiesAndLoneLastChildren) {
  for (int32_t count : {0, 1, 2, 3, 4, 7, 8, 64, 101}) {
    for (int32_t pattern = 0; pattern < 3; ++pattern) {
      std::vector<SortEntry> entries(static_cast<size_t>(count));
      std::vector<int> items(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) {
        const float key = pattern == 0 ? static_cast<float>((i * 7) % 5)                  // ties
                          : pattern == 1 ? static_cast<float>(count - i)                   // descending
                                         : static_cast<float>((i * 37 + 11) % 23) - 11.5f;  // mixed signs
        entries[static_cast<size_t>(i)] = {key, &items[static_cast<size_t>(i)]};
      }
      std::vector<SortEntry> expected = entries;
      HeapSortAscending(entries.data(), count);
      for (int32_t i = 1; i < count; ++i) {
        EXPECT_LE(entries[static_cast<size_t>(i - 1)].key, entries[static_cast<size_t>(i)].key)
            << "count " << count << " pattern " << pattern << " at " << i;
      }
      // The same items, each with its own key.
      auto byItem = [](const SortEntry& a, const SortEntry& b) { return a.item < b.item; };
      std::sort(entries.begin(), entries.end(), byItem);
      std::sort(expected.begin(), expected.end(), byItem);
      for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(entries[static_cast<size_t>(i)].item, expected[static_cast<size_t>(i)].item);
        EXPECT_EQ(entries[static_cast<size_t>(i)].key, expected[static_cast<size_t>(i)].key);
      }
    }
  }
}

}  // namespace
}  // namespace ZO
