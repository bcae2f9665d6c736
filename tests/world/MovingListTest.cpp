/*
 * Checks that a list linked through its nodes' own link member keeps its order, head and tail as
 * nodes are appended and removed. The nodes are locals of each test, so no world or body is
 * needed.
 */
#include "world/MovingList.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZO {
namespace {

// Follows only the next links from the head, so the tests check the tail separately.
std::vector<MovingListNode*> Walk(const MovingList& list) {
  std::vector<MovingListNode*> nodes;
  for (MovingListNode* node = list.head; node != nullptr; node = node->link.next) nodes.push_back(node);
  return nodes;
}

TEST(MovingListTest, NodesAreWalkedInTheOrderTheyWereAppended) {
  MovingListNode a, b, c;
  MovingList list;
  EXPECT_TRUE(list.IsEmpty());
  list.Append(&a);
  list.Append(&b);
  list.Append(&c);
  EXPECT_EQ(Walk(list), (std::vector<MovingListNode*>{&a, &b, &c}));
  EXPECT_EQ(list.tail, &c);
}

// Removing any node keeps the order of the rest and a tail that later appends follow.
TEST(MovingListTest, RemovingANodeKeepsTheOrderAndTheTail) {
  for (int removed = 0; removed < 3; ++removed) {
    MovingListNode nodes[4];
    MovingList list;
    for (int i = 0; i < 3; ++i) list.Append(&nodes[i]);
    list.Remove(&nodes[removed]);
    // With removed == 2 the tail must first have stepped back to nodes[1], or this node would be
    // unreachable from the head.
    list.Append(&nodes[3]);
    std::vector<MovingListNode*> expected;
    for (int i = 0; i < 4; ++i)
      if (i != removed) expected.push_back(&nodes[i]);
    EXPECT_EQ(Walk(list), expected) << "removed node " << removed;
    EXPECT_EQ(list.tail, &nodes[3]);
    EXPECT_FALSE(IsLinked<&MovingListNode::link>(&nodes[removed]));
  }
}

TEST(MovingListTest, RemovingTheOnlyNodeEmptiesTheList) {
  MovingListNode a, b;
  MovingList list;
  list.Append(&a);
  list.Remove(&a);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.tail, nullptr);
  // Appending to an emptied list must set the head again as well as the tail.
  list.Append(&b);
  EXPECT_EQ(Walk(list), (std::vector<MovingListNode*>{&b}));
  EXPECT_EQ(list.tail, &b);
}

}  // namespace
}  // namespace ZO
