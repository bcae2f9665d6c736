// MovingList: the world's list of the bodies being simulated. Its nodes come from a pool
// sized by MaxNumMovingObjects; bodies are appended at the tail and the list is walked from
// the head, so bodies are simulated in the order they started moving.
#pragma once

#include "foundation/Assert.h"
#include "foundation/ListLink.h"

#include <cstddef>
#include <cstdint>

namespace ZO {

class DynamicObject;

struct MovingListNode {
  DynamicObject* body = nullptr;
  ListLink<MovingListNode> link;
  // Scratch of SortMovingListByOrder: the body's place in the order, worked out once.
  float orderKey = 0.0f;
  int32_t orderClass = 0;
};

struct MovingList {
  MovingListNode* head = nullptr;
  MovingListNode* tail = nullptr;

  MovingList() = default;
  // The first node points back at head, so the list must stay where it is.
  MovingList(const MovingList&) = delete;
  MovingList& operator=(const MovingList&) = delete;

  bool IsEmpty() const { return head == nullptr; }

  void Append(MovingListNode* node) {
    ZO_ASSERT(!IsLinked<&MovingListNode::link>(node));
    node->link.next = nullptr;
    if (tail == nullptr) {
      head = node;
      node->link.prevNext = &head;
    } else {
      tail->link.next = node;
      node->link.prevNext = &tail->link.next;
    }
    tail = node;
  }

  void Remove(MovingListNode* node) {
    ZO_ASSERT(IsLinked<&MovingListNode::link>(node));
    if (node == tail) tail = node->link.prevNext == &head ? nullptr : NodeOwning(node->link.prevNext);
    Unlink<&MovingListNode::link>(node);
  }

  // Links the nodes of a chain (through link.next, ending in null) as the whole list.
  void Relink(MovingListNode* first);

  // Forgets every node at once; the nodes are not touched (their pool is about to go).
  void Clear() {
    head = nullptr;
    tail = nullptr;
  }

 private:
  // The node whose link's next field lies at the given address.
  static MovingListNode* NodeOwning(MovingListNode** nextField) {
    constexpr size_t kNextOffset = offsetof(MovingListNode, link) + offsetof(ListLink<MovingListNode>, next);
    return reinterpret_cast<MovingListNode*>(reinterpret_cast<char*>(nextField) - kNextOffset);
  }
};

// Keys of the order a list is sorted into, written into each node's orderKey and orderClass.
// A key that is a number has class kOrderKeyed. The written insertion rule passes a key that
// is not a number over entirely, so such a node keeps its place behind the nodes that came
// before it: it gets class kOrderAfterKey and the largest key seen before it, or class
// kOrderFirst and minus infinity when no key came before it.
constexpr int32_t kOrderFirst = -1;
constexpr int32_t kOrderKeyed = 0;
constexpr int32_t kOrderAfterKey = 1;

// Sorts the list as inserting each node in turn, in the old order, in front of the first node
// whose key is greater or equal (at the back when there is none) would: ascending keys, and of
// equal keys the later node first. O(n log n) comparisons, no allocation.
void SortMovingListByOrder(MovingList& list);

}  // namespace ZO
