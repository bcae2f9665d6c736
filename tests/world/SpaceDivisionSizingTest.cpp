#include "world/SpaceDivision.h"

#include "support/MathPrinters.h"
#include "world/SpaceDivisionGrid2D.h"
#include "world/SpaceDivisionKeyedOctree.h"
#include "world/SpaceDivisionOctree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace ZO {
namespace {

struct DivisionDeleter {
  void operator()(SpaceDivision* division) const { SpaceDivision::Destroy(division); }
};
using DivisionPointer = std::unique_ptr<SpaceDivision, DivisionDeleter>;

DivisionPointer Make(int32_t type, const Vec3& centre, const Vec3& halfExtent, float minSize, int32_t maxMemory) {
  return DivisionPointer(CreateSpaceDivision(type, AABB{centre, halfExtent}, minSize, maxMemory));
}

const Vec3 kDefaultHalfExtent(1000, 1000, 1000);

// ---- The pointer octree

struct OctreeCase {
  Vec3 halfExtent;
  float minSize;
  int32_t levels;
  float rootHalfSize;
};

// Levels = bits of (world side / minimum size + 1), capped at 65536 cells; the root is the
// larger of minimum size × levels and the world side.
TEST(SpaceDivisionSizingTest, OctreeLevelsAndRootFollowTheWorldAndTheMinimumSize) {
  const OctreeCase cases[] = {
      {kDefaultHalfExtent, 1.0f, 11, 1000.0f},         // the defaults: n = 2001
      {Vec3(1000, 10, 10), 0.5f, 12, 1000.0f},         // the dominant axis decides: n = 4001
      {Vec3(3, 1, 1), 1.0f, 3, 3.0f},                  // n = 7
      {Vec3(5, 5, 5), 10.0f, 2, 10.0f},                // n = 2; 2 levels of 10 beat a side of 10
      {Vec3(1e6f, 1e6f, 1e6f), 0.001f, 17, 1e6f},      // capped at 65536 cells
      {Vec3(1000, 1000, 1000), 5000.0f, 1, 2500.0f},   // n = 1; the minimum size wins
      {Vec3(1000, 1000, 1000), 0.0f, 17, 1000.0f},     // no minimum: as many cells as allowed
      {Vec3(1000, 1000, 1000), -1e-30f, 1, 1000.0f},   // a negative minimum: n is at least 1
  };
  for (const OctreeCase& c : cases) {
    const Vec3 centre(7, -3, 11);
    DivisionPointer division = Make(0, centre, c.halfExtent, c.minSize, 262144);
    ASSERT_NE(division, nullptr);
    const auto* octree = static_cast<const SpaceDivisionOctree*>(division.get());
    EXPECT_EQ(octree->GetLevels(), c.levels) << c.halfExtent << " / " << c.minSize;
    EXPECT_FLOAT_EQ(octree->GetRootHalfSize(), c.rootHalfSize) << c.halfExtent << " / " << c.minSize;
    EXPECT_TRUE(VecNear(octree->GetRootCentre(), centre, 0.0f));
  }
}

// The budget is counted in 32-bit words: an 11-word full node and a 4-word compact node at a
// time, and never less than one full node.
TEST(SpaceDivisionSizingTest, OctreeArenaIsCarvedFromTheBudget) {
  struct ArenaCase {
    int32_t maxMemory;
    int32_t fullNodes;
    int32_t compactNodes;
  };
  for (auto [memory, full, compact] : {ArenaCase{262144, 4369, 4369}, {44, 1, 0}, {0, 1, 0}, {60, 1, 1}}) {
    DivisionPointer division = Make(0, Vec3(), kDefaultHalfExtent, 1.0f, memory);
    ASSERT_NE(division, nullptr);
    const auto* octree = static_cast<const SpaceDivisionOctree*>(division.get());
    EXPECT_EQ(octree->GetFullNodeCapacity(), full) << memory << " bytes";
    EXPECT_EQ(octree->GetCompactNodeCapacity(), compact) << memory << " bytes";
    EXPECT_EQ(octree->GetFreeFullNodeCount(), full);
    EXPECT_EQ(octree->GetFreeCompactNodeCount(), compact);
  }
}

// The carving rule taken a node at a time, for every budget up to a few pairs of nodes and a
// few large ones.
TEST(SpaceDivisionSizingTest, OctreeArenaCarvingFollowsTheAlternatingRuleForEveryBudget) {
  auto carve = [](int32_t maxMemory, int32_t& full, int32_t& compact) {
    int32_t remaining = (maxMemory > 44 ? maxMemory : 44) / 4;
    full = compact = 0;
    for (bool fullTurn = true;; fullTurn = !fullTurn) {
      if (fullTurn && remaining >= 11) {
        ++full;
        remaining -= 11;
      } else if (remaining >= 4) {
        ++compact;
        remaining -= 4;
      } else {
        break;
      }
    }
  };
  std::vector<int32_t> budgets;
  for (int32_t bytes = 0; bytes <= 400; ++bytes) budgets.push_back(bytes);
  for (int32_t bytes : {4095, 262144, 262147, 1000003}) budgets.push_back(bytes);
  for (int32_t memory : budgets) {
    int32_t full = 0;
    int32_t compact = 0;
    carve(memory, full, compact);
    DivisionPointer division = Make(0, Vec3(), kDefaultHalfExtent, 1.0f, memory);
    ASSERT_NE(division, nullptr);
    const auto* octree = static_cast<const SpaceDivisionOctree*>(division.get());
    ASSERT_EQ(octree->GetFullNodeCapacity(), full) << memory << " bytes";
    ASSERT_EQ(octree->GetCompactNodeCapacity(), compact) << memory << " bytes";
  }
}

// ---- The keyed octree

// The cube is twice the largest half extent, centred on the origin whatever the world's
// centre; positions beyond it are clamped onto its faces.
TEST(SpaceDivisionSizingTest, KeyedOctreeIgnoresTheWorldCentre) {
  DivisionPointer division = Make(1, Vec3(5000, 0, 0), Vec3(1000, 300, 50), 1.0f, 262144);
  ASSERT_NE(division, nullptr);
  const auto* octree = static_cast<const SpaceDivisionKeyedOctree*>(division.get());
  EXPECT_FLOAT_EQ(octree->GetHalfSize(), 1000.0f);
  EXPECT_FLOAT_EQ(octree->GetScale(), 1073741824.0f / 2000.0f);

  constexpr uint32_t kHalfSpan = 1u << 29;  // the origin
  constexpr uint32_t kSpan = 1u << 30;
  struct KeyCase {
    Vec3 centre;
    uint32_t x;
  };
  // Points get the smallest size code, 2, and a coordinate rounded down to a multiple of 4
  // plus 2.
  for (auto [centre, x] : {KeyCase{Vec3(0, 0, 0), kHalfSpan + 2}, {Vec3(-1000, 0, 0), 2}, {Vec3(-3000, 0, 0), 2},
                           {Vec3(1000, 0, 0), kSpan + 2}, {Vec3(5000, 0, 0), kSpan + 2}}) {
    const KeyedOctreeKey key = octree->KeyFor(AABB{centre, Vec3()});
    EXPECT_EQ(key.size, 2u) << centre;
    EXPECT_EQ(key.x, x) << centre;
    EXPECT_EQ(key.y, kHalfSpan + 2) << centre;
    EXPECT_EQ(key.z, kHalfSpan + 2) << centre;
  }
}

// The size code is twice the highest power of two in the box's dominant half extent, in
// integer units, so the key's cube always holds the box; boxes reaching past the cube's
// half side all get the largest key.
TEST(SpaceDivisionSizingTest, KeyedOctreeKeySizeHoldsTheBox) {
  DivisionPointer division = Make(1, Vec3(), kDefaultHalfExtent, 1.0f, 262144);
  const auto* octree = static_cast<const SpaceDivisionKeyedOctree*>(division.get());
  struct SizeCase {
    Vec3 halfExtent;
    uint32_t size;
  };
  // 2 world units are 1073741.8 integer units, whose highest bit is 2^20.
  for (auto [extent, size] : {SizeCase{Vec3(0.5f, 2, 1), 1u << 21}, {Vec3(0, 0, -2), 1u << 21},
                              {Vec3(600, 1, 1), 1u << 29}, {Vec3(1200, 1, 1), 1u << 30},
                              {Vec3(1e9f, 0, 0), 1u << 30}}) {
    const KeyedOctreeKey key = octree->KeyFor(AABB{Vec3(10, 20, 30), extent});
    EXPECT_EQ(key.size, size) << extent;
    EXPECT_EQ(key.x % (2 * key.size), key.size) << "a key sits at the centre of an aligned cube";
  }
}

// ---- The grids

struct GridCase {
  int32_t type;
  Vec3 halfExtent;
  float minSize;
  int32_t maxMemory;
  int axisA;
  int axisB;
  int32_t cellsA;
  int32_t cellsB;
};

TEST(SpaceDivisionSizingTest, GridCellsFollowTheMinimumSizeAndTheBudget) {
  const GridCase cases[] = {
      // 2000 × 2000 cells of four bytes are far over the budget: f = 0.128 gives 256 × 256.
      {3, kDefaultHalfExtent, 1.0f, 262144, 0, 2, 256, 256},
      {2, Vec3(100, 50, 10), 1.0f, 262144, 0, 1, 200, 100},
      {4, Vec3(100, 50, 10), 1.0f, 262144, 1, 2, 100, 20},
      {5, Vec3(100, 50, 10), 1.0f, 262144, 0, 2, 200, 20},
      {9, Vec3(100, 50, 10), 1.0f, 262144, 0, 2, 200, 20},
      // f = sqrt(196 / 40000) = 0.07 exactly, so 100 × 100 wanted cells become 7 × 7.
      {3, Vec3(50, 1, 50), 1.0f, 196, 0, 2, 7, 7},
      // A budget below one row leaves one row (or column) of budget / 4 cells.
      {3, Vec3(1000, 1, 0.5f), 1.0f, 400, 0, 2, 100, 1},
      {3, Vec3(0.5f, 1, 1000), 1.0f, 400, 0, 2, 1, 100},
      // Budgets under four bytes still buy one cell; cells larger than the world are one.
      {3, kDefaultHalfExtent, 1.0f, 0, 0, 2, 1, 1},
      {3, kDefaultHalfExtent, 5000.0f, 262144, 0, 2, 1, 1},
  };
  for (const GridCase& c : cases) {
    DivisionPointer division = Make(c.type, Vec3(-40, 3, 8), c.halfExtent, c.minSize, c.maxMemory);
    ASSERT_NE(division, nullptr);
    const auto* grid = static_cast<const SpaceDivisionGrid2D*>(division.get());
    EXPECT_EQ(grid->GetAxisA(), c.axisA) << "type " << c.type;
    EXPECT_EQ(grid->GetAxisB(), c.axisB) << "type " << c.type;
    EXPECT_EQ(grid->GetCellCountA(), c.cellsA) << "type " << c.type << ", " << c.halfExtent << ", " << c.maxMemory;
    EXPECT_EQ(grid->GetCellCountB(), c.cellsB) << "type " << c.type << ", " << c.halfExtent << ", " << c.maxMemory;
  }
}

TEST(SpaceDivisionSizingTest, OnlyTheThreeNamedGridsSetKindBits) {
  struct KindCase {
    int32_t type;
    uint32_t kind;
  };
  for (auto [type, kind] : {KindCase{0, 0u}, {1, 0u}, {2, 0x20u}, {3, 0x40u}, {4, 0x60u}, {5, 0u}, {12, 0u}})
    EXPECT_EQ(SpaceDivisionKindForType(type), kind) << "type " << type;
}

// ---- Ordering the MovingList for the grids

TEST(SpaceDivisionSizingTest, GridOrderKeyIsTheLargerHalfExtentOfTheKindsAxes) {
  const AABB box{Vec3(1, 2, 3), Vec3(3, 5, 7)};
  EXPECT_EQ(GridOrderKey(box, 0x20), 5.0f);  // x and y
  EXPECT_EQ(GridOrderKey(box, 0x40), 7.0f);  // y and z
  EXPECT_EQ(GridOrderKey(box, 0x60), 5.0f);  // bit 0x20 decides
}

// Each body in turn goes to the front when its key is not above the first key, else in front
// of the first body whose key is at least its own; the result is ascending and the list stays
// usable (its tail and back links are right).
TEST(SpaceDivisionSizingTest, MovingListIsSortedByInsertion) {
  const float keys[] = {3, 1, 2, 1, 5, 2};
  MovingListNode nodes[6];
  MovingList list;
  for (MovingListNode& node : nodes) list.Append(&node);
  SortMovingListForGrid(list, [&](const MovingListNode* node) { return keys[node - nodes]; });

  std::vector<long> order;
  for (MovingListNode* node = list.head; node != nullptr; node = node->link.next) order.push_back(node - nodes);
  // The second 1 goes in front of the first, the second 2 in front of the first.
  EXPECT_EQ(order, (std::vector<long>{3, 1, 5, 2, 0, 4}));
  EXPECT_EQ(list.tail, &nodes[4]);
  list.Remove(&nodes[4]);
  list.Remove(&nodes[3]);
  list.Append(&nodes[4]);
  order.clear();
  for (MovingListNode* node = list.head; node != nullptr; node = node->link.next) order.push_back(node - nodes);
  EXPECT_EQ(order, (std::vector<long>{1, 5, 2, 0, 4}));
  EXPECT_EQ(list.tail, &nodes[4]);
}

// The written rule, one body at a time, as the reference: to the front when the key is not
// above the first key, else in front of the first key at least as large, else at the back.
std::vector<int> InsertionOrder(const std::vector<float>& keys) {
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
    const float key = keys[static_cast<size_t>(i)];
    size_t place = order.size();
    if (!order.empty()) {
      if (key <= keys[static_cast<size_t>(order.front())]) {
        place = 0;
      } else if (!(key > keys[static_cast<size_t>(order.back())])) {
        for (size_t j = 1; j < order.size(); ++j) {
          if (keys[static_cast<size_t>(order[j])] >= key) {
            place = j;
            break;
          }
        }
      }
    }
    order.insert(order.begin() + static_cast<long>(place), i);
  }
  return order;
}

// Sorts nodes carrying keys through the world's sort; the order found, and how often a key
// was asked for.
struct SortedKeys {
  std::vector<int> order;
  size_t keyRequests = 0;
};
SortedKeys SortThroughTheWorld(const std::vector<float>& keys) {
  std::vector<MovingListNode> nodes(keys.size());
  MovingList list;
  for (MovingListNode& node : nodes) list.Append(&node);
  SortedKeys result;
  SortMovingListForGrid(list, [&](const MovingListNode* node) {
    ++result.keyRequests;
    return keys[static_cast<size_t>(node - nodes.data())];
  });
  const MovingListNode* previous = nullptr;
  for (MovingListNode* node = list.head; node != nullptr; node = node->link.next) {
    // the back links must let every node unlink itself
    EXPECT_EQ(*node->link.prevNext, node);
    result.order.push_back(static_cast<int>(node - nodes.data()));
    previous = node;
  }
  EXPECT_EQ(list.tail, previous);
  return result;
}

// Random lists with many ties, and keys that are infinite or not a number (a body whose frame
// the host set to NaN): the sort gives exactly the order the insertion rule gives.
TEST(SpaceDivisionSizingTest, MovingListSortGivesTheInsertionOrderOnRandomLists) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const float fewKeys[] = {0.0f, -0.0f, 0.5f, 1.0f, 1.0f, 2.0f, 3.0f, infinity, nan};
  std::mt19937 random(1234u);
  for (int trial = 0; trial < 400; ++trial) {
    const size_t count = static_cast<size_t>(random() % 120);
    std::vector<float> keys(count);
    const bool withTies = trial % 2 == 0;
    for (float& key : keys) {
      if (withTies) {
        key = fewKeys[random() % (trial % 4 == 0 ? 9 : 8)];
      } else {
        key = std::uniform_real_distribution<float>(0.0f, 10.0f)(random);
      }
    }
    if (trial % 7 == 0 && count > 0) keys[0] = nan;  // a key-less body first
    EXPECT_EQ(SortThroughTheWorld(keys).order, InsertionOrder(keys)) << "trial " << trial;
  }
}

// Each body's key is worked out once, so re-sorting a large list costs O(n log n) rather than
// a walk of the sorted part for every body.
TEST(SpaceDivisionSizingTest, MovingListSortAsksForEachKeyOnce) {
  std::mt19937 random(99u);
  std::vector<float> keys(5000);
  for (float& key : keys) key = std::uniform_real_distribution<float>(0.0f, 4.0f)(random);
  const SortedKeys sorted = SortThroughTheWorld(keys);
  EXPECT_EQ(sorted.keyRequests, keys.size());
  EXPECT_EQ(sorted.order, InsertionOrder(keys));
}

}  // namespace
}  // namespace ZO
