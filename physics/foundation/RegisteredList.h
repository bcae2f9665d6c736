// RegisteredList: a singly linked list of objects in the order they were added, one node per
// object, for lists that are walked in that order and seldom searched (the world's registered
// bodies and static objects).
#pragma once

#include "foundation/Memory.h"

namespace ZO {

template <class T>
struct RegisteredList {
  struct Node {
    T* object = nullptr;
    Node* next = nullptr;
  };
  Node* head = nullptr;
  Node* tail = nullptr;

  // Adds the object at the tail; false (and the list unchanged) when there is no memory for
  // its node.
  bool Append(T* object) {
    auto* node = CreateAligned<Node>();
    if (node == nullptr) return false;
    node->object = object;
    (tail == nullptr ? head : tail->next) = node;
    tail = node;
    return true;
  }

  // Unlinks and frees the object's node; false when the object is not in the list.
  bool Remove(const T* object) {
    Node* previous = nullptr;
    for (Node* node = head; node != nullptr; previous = node, node = node->next) {
      if (node->object != object) continue;
      (previous == nullptr ? head : previous->next) = node->next;
      if (tail == node) tail = previous;
      DestroyAligned(node);
      return true;
    }
    return false;
  }
};

}  // namespace ZO
