/*
 * Checks the growable array, the node pool and the intrusive list, reading their fields directly
 * so that storage pointers, capacities and block layout are tested along with the contents. Array
 * and pool tests mostly set a starting size, take elements until the storage runs out, then look
 * at what growth did. Some make allocation fail through a countdown that stays in force until it
 * is set to -1, so each of these switches it off before it needs memory again.
 */
#include "foundation/Array.h"
#include "foundation/Pool.h"
#include "foundation/Vec3.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ZO {
namespace {

// The arguments of Initialise are count, capacity and grow step; a step of -1 selects doubling.
// Growth happens when an append finds the count equal to the capacity, so three appends take the
// capacity through 1, 2 and 4.
TEST(ArrayTest, InitialiseForcesRoomForOneAndDoublesFromThere) {
  Array<int> array;
  ASSERT_TRUE(array.Initialise(0, 0, -1));
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.capacity, 1);
  int* firstStorage = array.data;
  *array.Append() = 1;
  EXPECT_EQ(array.data, firstStorage);  // the first append fits
  EXPECT_EQ(array.capacity, 1);
  array.Append(2);
  EXPECT_EQ(array.capacity, 2);
  array.Append(3);
  EXPECT_EQ(array.capacity, 4);
  // The extra parentheses stop the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ((std::vector<int>(array.begin(), array.end())), (std::vector<int>{1, 2, 3}));
}

TEST(ArrayTest, InitialiseWithCountAndGrowStep) {
  Array<int> array;
  // The count wins over a smaller capacity: five elements get room for five, not two.
  array.Initialise(5, 2, -1);
  EXPECT_EQ(array.capacity, 5);
  EXPECT_EQ(array.GetCount(), 5);
  array.Initialise(1, 2, 3);
  // One element already sits in room for two, so the first append fits and the second grows the
  // array to 2 + 3 = 5; doubling would give 4.
  for (int i = 0; i < 2; ++i) array.Append(i);
  EXPECT_EQ(array.capacity, 5);  // grew by three, not doubled
}

TEST(ArrayTest, ZeroFilledArrayIsEmptyAndCanStillAppend) {
  Array<int> array;
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.data, nullptr);
  array.Append(42);
  EXPECT_EQ(array[0], 42);
}

TEST(ArrayTest, RemoveAtKeepsTheOrder) {
  Array<char> array;
  array.Initialise(0, 4, -1);
  for (char c : {'a', 'b', 'c', 'd'}) array.Append(c);
  // The later elements must shift down by one. Filling the gap with the last element instead would
  // give d, b, c.
  array.RemoveAt(0);
  EXPECT_EQ((std::vector<char>(array.begin(), array.end())), (std::vector<char>{'b', 'c', 'd'}));
  array.RemoveAt(1);
  EXPECT_EQ((std::vector<char>(array.begin(), array.end())), (std::vector<char>{'b', 'd'}));
  array.RemoveAt(1);
  EXPECT_EQ((std::vector<char>(array.begin(), array.end())), (std::vector<char>{'b'}));
}

TEST(ArrayTest, ClassElementsAreDefaultConstructedAndResetKeepsStorage) {
  Array<Vec3> array;
  array.Initialise(3, 3, -1);
  for (const Vec3& v : array) EXPECT_EQ(v.w, 0.0f);
  Vec3* storage = array.data;
  array.Reset();
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.data, storage);
  array.Finalise();
  EXPECT_EQ(array.data, nullptr);
  EXPECT_EQ(array.capacity, 0);
}

TEST(ArrayTest, FailedGrowthLeavesTheContentsAlone) {
  Array<int> array;
  array.Initialise(0, 1, -1);
  array.Append(7);
  SetAllocationFailureAfter(0);
  // Append without a value returns the new slot, or null when growth fails. The count must not
  // rise in that case, and the old storage must outlive the failed request, or the 7 would be
  // lost.
  EXPECT_EQ(array.Append(), nullptr);
  SetAllocationFailureAfter(-1);
  EXPECT_EQ(array.GetCount(), 1);
  EXPECT_EQ(array[0], 7);
}

TEST(ArrayTest, AppendingAnElementOfTheArrayItselfSurvivesGrowth) {
  Array<Vec3> array;
  array.Initialise(0, 1, -1);
  array.Append(Vec3(1, 2, 3));
  array.Append(array[0]);  // growing frees the storage the argument lives in
  array.Append(array[1]);
  ASSERT_EQ(array.GetCount(), 3);
  for (const Vec3& v : array) EXPECT_EQ(v, Vec3(1, 2, 3));
}

TEST(ArrayTest, GrowthKeepsTheElementsInOrderAcrossManyDoublings) {
  Array<int> array;
  array.Initialise(0, 0, -1);
  std::vector<int> capacities;
  for (int i = 0; i < 100; ++i) {
    array.Append(i * 3);
    // Notes a capacity only when it changes. The last change comes with the 65th element, which no
    // longer fits in 64, and 128 then holds all 100.
    if (capacities.empty() || capacities.back() != array.capacity) capacities.push_back(array.capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 8, 16, 32, 64, 128}));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(array[i], i * 3);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(array.data) % 16, 0u);
}

// The link lives inside the node, so putting a node on a list needs no allocation. The value lets
// a test see whether a node's contents survive being freed and handed out again.
struct Node {
  int value = 0;
  ListLink<Node> link;
};

// Each new block is as large as all earlier blocks together: 4, then 4, then 8. The total
// therefore doubles with every growth.
TEST(PoolTest, HandsOutTheLastNodeOfABlockFirstAndGrowsByDoublingBlocks) {
  Pool<Node> pool;
  ASSERT_TRUE(pool.Initialise(4));
  Node* first = pool.Allocate();
  EXPECT_EQ(first, &pool.firstBlock.nodes[3]);
  for (int i = 0; i < 3; ++i) pool.Allocate();
  EXPECT_EQ(pool.firstBlock.next, nullptr);
  Node* fifth = pool.Allocate();  // a second block of 4
  ASSERT_NE(pool.firstBlock.next, nullptr);
  EXPECT_EQ(fifth, &pool.firstBlock.next->nodes[3]);
  for (int i = 0; i < 3; ++i) pool.Allocate();
  EXPECT_EQ(pool.firstBlock.next->next, nullptr);
  Node* ninth = pool.Allocate();  // then a block of 8
  ASSERT_NE(pool.firstBlock.next->next, nullptr);
  EXPECT_EQ(ninth, &pool.firstBlock.next->next->nodes[7]);
}

TEST(PoolTest, FreedNodesComeBackFirstWithTheirContents) {
  Pool<Node> pool;
  pool.Initialise(2);
  Node* a = pool.Allocate();
  Node* b = pool.Allocate();
  a->value = 11;
  pool.Free(a);
  pool.Free(b);
  EXPECT_EQ(pool.Allocate(), b);
  Node* again = pool.Allocate();
  EXPECT_EQ(again, a);
  // Allocate does not reset a recycled node, so whoever takes one must set the fields it relies
  // on.
  EXPECT_EQ(again->value, 11);
}

TEST(PoolTest, AWholeListMovesIntoThePool) {
  Pool<Node> pool;
  pool.Initialise(3);
  Node* list = nullptr;
  Node* taken[3];
  for (Node*& node : taken) {
    node = pool.Allocate();
    InsertAtHead<&Node::link>(list, node);  // list order: taken[2], taken[1], taken[0]
  }
  pool.FreeAll(list);
  EXPECT_EQ(list, nullptr);
  // freed from the front, so the list's last node comes out first
  EXPECT_EQ(pool.Allocate(), taken[0]);
  EXPECT_EQ(pool.Allocate(), taken[1]);
  EXPECT_EQ(pool.Allocate(), taken[2]);
  EXPECT_EQ(pool.firstBlock.next, nullptr);  // no new block was needed
}

TEST(PoolTest, ClearForgetsEveryBlockAndInitialiseStartsOver) {
  Pool<Node> pool;
  pool.Initialise(1);
  for (int i = 0; i < 4; ++i) pool.Allocate();  // blocks of 1, 1, 2
  pool.Clear();
  EXPECT_EQ(pool.nodesPerBlock, 0);
  EXPECT_EQ(pool.freeList, nullptr);
  EXPECT_EQ(pool.firstBlock.nodes, nullptr);
  ASSERT_TRUE(pool.Initialise(2));
  Node* node = pool.Allocate();
  EXPECT_EQ(node, &pool.firstBlock.nodes[1]);  // ASan reports the old blocks if Clear leaked them
}

TEST(PoolTest, FailedGrowthReturnsNullAndTheNextGrowthStillDoubles) {
  Pool<Node> pool;
  pool.Initialise(2);
  Node* a = pool.Allocate();
  pool.Allocate();
  SetAllocationFailureAfter(1);  // the block header succeeds, its node array fails
  EXPECT_EQ(pool.Allocate(), nullptr);
  // Now the block header itself fails, the other place where growth can stop. Neither failure may
  // link a partial block or change nodesPerBlock, since that field gives the size of the next
  // block.
  SetAllocationFailureAfter(0);
  EXPECT_EQ(pool.Allocate(), nullptr);
  SetAllocationFailureAfter(-1);
  EXPECT_EQ(pool.firstBlock.next, nullptr);
  EXPECT_EQ(pool.nodesPerBlock, 2);
  pool.Free(a);
  EXPECT_EQ(pool.Allocate(), a);
  Node* grown = pool.Allocate();  // a block of 2, as if the failures had not happened
  ASSERT_NE(pool.firstBlock.next, nullptr);
  EXPECT_EQ(grown, &pool.firstBlock.next->nodes[1]);
  EXPECT_EQ(pool.nodesPerBlock, 4);
}

TEST(ListLinkTest, NodesUnlinkThemselvesFromAnyPlace) {
  Node nodes[3];
  Node* head = nullptr;
  for (Node& node : nodes) InsertAtHead<&Node::link>(head, &node);
  EXPECT_EQ(head, &nodes[2]);
  Unlink<&Node::link>(&nodes[1]);  // the middle
  EXPECT_EQ(head->link.next, &nodes[0]);
  // prevNext holds the address of whichever pointer leads to the node, be it a neighbour's next or
  // the head variable. That is how Unlink manages without being given the head, and why removing
  // the first node updates head too.
  EXPECT_EQ(nodes[0].link.prevNext, &nodes[2].link.next);
  Unlink<&Node::link>(&nodes[2]);  // the head
  EXPECT_EQ(head, &nodes[0]);
  EXPECT_EQ(nodes[0].link.prevNext, &head);
  Unlink<&Node::link>(&nodes[0]);
  EXPECT_EQ(head, nullptr);
}

}  // namespace
}  // namespace ZO
