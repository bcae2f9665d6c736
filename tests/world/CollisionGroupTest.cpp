// Islands: which moving bodies the stored contacts link into one group, and the order the fast
// solver gives a stack.
#include "contacts/CollisionGroup.h"
#include "solver/FastSolver.h"
#include "support/WorldFixture.h"
#include "world/CollisionGroupBuilder.h"
#include "world/CollisionManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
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

// Bodies that no impulse moves, a static object's, one asleep, one whose movement is disabled
// and one of infinite mass although it moves, are never members of a group, whichever side of a
// pair they are on and whether the pair starts a group or joins one; their moving partners are.
TEST_F(CollisionGroupTest, NoBodyThatTakesNoImpulseJoinsAGroupOnEitherSideOfAPair) {
  enum Kind { kStatic, kResting, kMovementDisabled, kInfiniteMass, kKindCount };
  const char* const names[kKindCount] = {"static", "resting", "movement-disabled", "infinite-mass"};
  // A contact of the pair {a, b} as the narrow phase would store it.
  auto touch = [this](DynamicObject* a, DynamicObject* b) {
    CollisionManager& store = *physics->collisionStore;
    ObjectPair* pair = store.CreatePair(a, b);
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(store.PopPending(), pair);
    Collision contact{};
    contact.Initialise(a, b, 0.0f, 0.01f, Vec3(0, 0, 0), Vec3(0, 1, 0));
    ASSERT_NE(store.StoreContactSet(*pair, contact), nullptr);
  };
  for (int kind = 0; kind < kKindCount; ++kind) {
    for (bool stillFirst : {true, false}) {
      SCOPED_TRACE(testing::Message() << names[kind] << (stillFirst ? " body as A" : " body as B"));
      TearDown();
      SetUp();
      DynamicObject* still = nullptr;
      switch (kind) {
        case kStatic: still = floorBody; break;
        case kResting: still = AddSphere(Vec3(0, 5, 0), false); break;
        case kMovementDisabled:
          still = MakeSphere(Vec3(0, 5, 0));
          still->SetMovementDisabled(true);
          physics->AddDynamicObject(still, true);
          break;
        case kInfiniteMass:
          still = MakeSphere(Vec3(0, 5, 0));
          still->SetInfiniteMass(true);
          physics->AddDynamicObject(still, true);
          break;
      }
      // Alone with one moving body the pair starts a group; joined to a group the moving body
      // is already in, on either side of the group's own body, it finds one.
      DynamicObject* alone = AddBox(Vec3(3, 5, 0));
      DynamicObject* grouped = AddBox(Vec3(6, 5, 0));
      DynamicObject* partner = AddBox(Vec3(9, 5, 0));
      physics->SetupSimulation();
      CollisionManager& store = *physics->collisionStore;  // this world's
      store.BeginStep(false);
      touch(grouped, partner);
      for (DynamicObject* moving : {alone, grouped, partner}) {
        if (moving == partner) continue;
        if (stillFirst) {
          touch(still, moving);
        } else {
          touch(moving, still);
        }
      }
      store.BuildGroups(0);
      EXPECT_EQ(still->group, nullptr) << "it was made a member";
      for (DynamicObject* moving : {alone, grouped, partner}) EXPECT_NE(moving->group, nullptr);
      EXPECT_NE(alone->group, grouped->group);
      int32_t members = 0;
      for (CollisionGroup* group : Groups()) {
        for (CollisionGroupMember* m = group->members; m != nullptr; m = m->link.next) {
          EXPECT_NE(m->body, still);
          ++members;
        }
      }
      EXPECT_EQ(members, 3);
      store.BeginStep(false);  // the groups go, and with them their hold on the bodies
    }
  }
}

// The solvers take a group's pairs and members in the order linking leaves them, so a merge must
// give the same order whichever group is larger: the second group's members and pairs last to
// first, then the first group's, as if each had been moved in turn to the front of the first
// group. The model below links the same pairs that way on plain lists; the pairs make small
// groups merge into large ones and large into small, several times over (so that lists held
// back to front are read and merged again), add bodies to merged groups, and link more pairs
// into the groups of an earlier pass.
TEST_F(CollisionGroupTest, MergedGroupsKeepTheOrderOfMovingTheSecondGroupToTheFrontOfTheFirst) {
  constexpr int kBodies = 30;
  std::vector<DynamicObject*> box;
  for (int i = 0; i < kBodies; ++i) box.push_back(AddBox(Vec3(3.0f * static_cast<float>(i), 5, 0)));
  physics->SetupSimulation();
  CollisionManager& store = *physics->collisionStore;

  struct ModelGroup {
    std::vector<DynamicObject*> members;
    std::vector<ObjectPair*> pairs;
  };
  std::vector<ModelGroup*> modelGroups;  // newest first, as the store lists them
  std::vector<std::unique_ptr<ModelGroup>> owned;
  std::map<DynamicObject*, ModelGroup*> groupOf;
  auto putFirst = [](auto& list, auto item) { list.insert(list.begin(), item); };
  auto link = [&](ObjectPair* pair) {
    DynamicObject* a = pair->bodyA;
    DynamicObject* b = pair->bodyB;
    ModelGroup* groupA = groupOf.count(a) != 0 ? groupOf[a] : nullptr;
    ModelGroup* groupB = groupOf.count(b) != 0 ? groupOf[b] : nullptr;
    ModelGroup* group = nullptr;
    if (groupA != nullptr && groupB != nullptr && groupA != groupB) {
      for (DynamicObject* body : groupB->members) {
        putFirst(groupA->members, body);
        groupOf[body] = groupA;
      }
      for (ObjectPair* p : groupB->pairs) putFirst(groupA->pairs, p);
      modelGroups.erase(std::find(modelGroups.begin(), modelGroups.end(), groupB));
      group = groupA;
    } else if (groupA != nullptr || groupB != nullptr) {
      group = groupA != nullptr ? groupA : groupB;
      for (DynamicObject* body : {a, b}) {
        if (groupOf.count(body) == 0) {
          putFirst(group->members, body);
          groupOf[body] = group;
        }
      }
    } else {
      owned.push_back(std::make_unique<ModelGroup>());
      group = owned.back().get();
      putFirst(modelGroups, group);
      for (DynamicObject* body : {a, b}) {
        putFirst(group->members, body);
        groupOf[body] = group;
      }
    }
    putFirst(group->pairs, pair);
  };
  // Pairs {a, b} as the narrow phase stores them, linked in this order by one pass.
  auto touchAll = [&](const std::vector<std::pair<int, int>>& pairs) {
    for (auto [i, j] : pairs) {
      ObjectPair* pair = store.CreatePair(box[i], box[j]);
      ASSERT_NE(pair, nullptr);
      ASSERT_EQ(store.PopPending(), pair);
      Collision contact{};
      contact.Initialise(box[i], box[j], 0.0f, 0.01f, Vec3(0, 0, 0), Vec3(0, 1, 0));
      ASSERT_NE(store.StoreContactSet(*pair, contact), nullptr);
      link(pair);
    }
  };
  auto expectModelOrder = [&](const char* when) {
    SCOPED_TRACE(when);
    size_t index = 0;
    for (CollisionGroup* group = store.GetFirstGroup(); group != nullptr; group = group->link.next, ++index) {
      ASSERT_LT(index, modelGroups.size()) << "more groups than linking gives";
      std::vector<DynamicObject*> members;
      for (CollisionGroupMember* m = group->members; m != nullptr; m = m->link.next) {
        members.push_back(m->body);
        EXPECT_EQ(m->body->group, group) << "a member labelled with another group";
      }
      std::vector<ObjectPair*> pairs;
      for (ObjectPair* pair = group->pairs; pair != nullptr; pair = pair->link.next) {
        pairs.push_back(pair);
        EXPECT_EQ(pair->group, group) << "a pair labelled with another group";
      }
      EXPECT_EQ(members, modelGroups[index]->members) << "group " << index;
      EXPECT_EQ(pairs, modelGroups[index]->pairs) << "group " << index;
    }
    EXPECT_EQ(index, modelGroups.size());
  };

  store.BeginStep(false);
  touchAll({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5},  // a chain of six
            {6, 7},                                  // a pair, merged into the larger chain ...
            {6, 0},                                  // ... as the first group of the merge
            {8, 9}, {9, 10},                         // and again, the large group reversed
            {8, 2},
            {1, 11},                                 // a body joins the merged group
            {12, 13}, {13, 14}, {14, 15}, {15, 16},  // two groups of five and three merge ...
            {17, 18}, {18, 19},
            {19, 12},                                // ... the larger as the second
            {16, 3},                                 // two large groups
            {24, 25}, {26, 27}, {27, 28}, {24, 26},  // a small merged group ...
            {4, 25}});                               // ... merged into the large one as the second
  CollisionGroupBuilder::BuildGroups(store);
  expectModelOrder("after one pass");
  // A later pass links more pairs into the group the first left: merged twice as the larger,
  // and joined by a body in between.
  touchAll({{20, 21}, {21, 5}, {29, 5}, {22, 23}, {22, 10}});
  CollisionGroupBuilder::BuildGroups(store);
  expectModelOrder("after a second pass");
  store.BeginStep(false);
}

// The directions from which contacts against bodies at rest press on a group enclose it when
// no direction lies within about 84 degrees (cosine 0.1) of every one of them: two more than
// 168 degrees apart, three that nearly span a plane through the origin, or a fourth that turns
// an open cone into one around the origin. Each case is decided from that geometry: the best
// direction's least cosine to the set is at least 0.16 in the open cases and at most 0.08 in
// the enclosed ones.
TEST(SupportDirectionsTest, TellsAnOpenConeFromOneThatEnclosesTheGroup) {
  // A direction `angle` radians from +y, turned `around` radians about it.
  auto tipped = [](float angle, float around) {
    return Vec3(std::sin(angle) * std::cos(around), std::cos(angle), std::sin(angle) * std::sin(around));
  };
  constexpr float kThird = 2.0943951f;  // 120 degrees
  struct Case {
    const char* what;
    std::vector<Vec3> directions;
    bool enclosed;
  };
  const Case cases[] = {
      {"one", {Vec3(0, 1, 0)}, false},
      {"the same twice", {Vec3(0, 1, 0), tipped(0.1f, 0)}, false},
      {"opposite", {Vec3(0, 1, 0), Vec3(0, -1, 0)}, true},
      {"nearly opposite", {Vec3(0, 1, 0), tipped(3.0f, 0)}, true},                 // cosine -0.99
      {"a right angle apart", {Vec3(0, 1, 0), Vec3(1, 0, 0)}, false},
      {"three in a cone of 30 degrees", {tipped(0.52f, 0), tipped(0.52f, kThird), tipped(0.52f, 2 * kThird)}, false},
      {"three in a cone of 80 degrees", {tipped(1.4f, 0), tipped(1.4f, kThird), tipped(1.4f, 2 * kThird)}, false},
      {"three nearly in a plane through the origin",
       {tipped(1.5f, 0), tipped(1.5f, kThird), tipped(1.5f, 2 * kThird)}, true},  // cone of 86 degrees
      {"a cone of 30 degrees and its axis", {tipped(0.52f, 0), tipped(0.52f, kThird), tipped(0.52f, 2 * kThird), Vec3(0, 1, 0)},
       false},
      {"a cone of 30 degrees and a fourth at 60 between two",
       {tipped(0.52f, 0), tipped(0.52f, kThird), tipped(0.52f, 2 * kThird), tipped(1.05f, 0.5f * kThird)}, false},
      {"a cone of 60 degrees and its opposite", {tipped(1.05f, 0), tipped(1.05f, kThird), tipped(1.05f, 2 * kThird), Vec3(0, -1, 0)},
       true},
      {"a cone of 30 degrees and one at 115 between two, still all within 84 of one direction",
       {tipped(0.52f, 0), tipped(0.52f, kThird), tipped(0.52f, 2 * kThird), tipped(2.0f, 0.5f * kThird)}, false},
      {"a cone of 30 degrees and one at 160 between two",
       {tipped(0.52f, 0), tipped(0.52f, kThird), tipped(0.52f, 2 * kThird), tipped(2.8f, 0.5f * kThird)}, true},
      {"three about the equator and one below them", {tipped(1.57f, 0), tipped(1.3f, kThird), tipped(1.3f, 2 * kThird), tipped(2.0f, 0)},
       true},
  };
  for (const Case& c : cases) {
    SupportDirections supports;
    for (const Vec3& d : c.directions) supports.Add(d);
    EXPECT_EQ(supports.Enclosed(), c.enclosed) << c.what;
  }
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

// Equal keys come out in the heap's order, and that order is behaviour: the solver sweeps the
// contacts in it. It must be that of the textbook heap sort, which swaps an entry down past the
// larger child (the right one only when strictly larger) while that child outranks it, whatever
// way the sort finds the same places. Keys drawn from a few values, signed zeros among them,
// make ties meet at every depth; a NaN key (an ordering with holes) must not break it either.
TEST(HeapSortAscendingTest, PutsTiesInTheOrderOfTheSwappingHeapSort) {
  auto swappingHeapSort = [](std::vector<SortEntry>& e) {
    auto sift = [&e](size_t root, size_t n) {
      for (;;) {
        size_t child = 2 * root + 1;
        if (child >= n) return;
        if (child + 1 < n && e[child].key < e[child + 1].key) ++child;
        if (!(e[root].key < e[child].key)) return;
        std::swap(e[root], e[child]);
        root = child;
      }
    };
    for (size_t i = e.size() / 2; i-- > 0;) sift(i, e.size());
    for (size_t end = e.size(); end-- > 1;) {
      std::swap(e[0], e[end]);
      sift(0, end);
    }
  };
  const float values[] = {-1.5f, -0.0f, 0.0f, 0.25f, 0.25f, 3.0f, 7.0f};
  std::mt19937 random(7);
  for (int32_t count : {2, 3, 6, 7, 33, 64, 257, 1000}) {
    for (int32_t withNaN = 0; withNaN < 2; ++withNaN) {
      std::vector<int> items(static_cast<size_t>(count));
      std::vector<SortEntry> entries;
      for (int32_t i = 0; i < count; ++i) {
        float key = values[random() % std::size(values)];
        if (withNaN == 1 && i % 17 == 5) key = std::nanf("");
        entries.push_back({key, &items[static_cast<size_t>(i)]});
      }
      std::vector<SortEntry> expected = entries;
      swappingHeapSort(expected);
      HeapSortAscending(entries.data(), count);
      for (int32_t i = 0; i < count; ++i) {
        ASSERT_EQ(entries[static_cast<size_t>(i)].item, expected[static_cast<size_t>(i)].item)
            << "count " << count << (withNaN == 1 ? " with NaN keys" : "") << " at " << i;
      }
    }
  }
}

}  // namespace
}  // namespace ZO
