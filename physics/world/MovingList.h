// MovingList: the world's list of the bodies being simulated. Its nodes come from a pool
// sized by MaxNumMovingObjects; bodies are appended at the tail and the list is walked from
// the head, so bodies are simulated in the order they started moving.
#pragma once

#include "foundation/Assert.h"
#include "foundation/ListLink.h"

#include <cstddef>

namespace ZO {

class DynamicObject;

struct MovingListNode {
  DynamicObject* body = nullptr;
  ListLink<MovingListNode> link;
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

}  // namespace ZO
