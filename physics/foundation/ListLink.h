// ListLink: an intrusive link {next, prevNext}. prevNext is the address of the pointer that
// points at this node (the previous node's next, or the list head), so a node unlinks itself
// in constant time without knowing its list.
#pragma once

#include "foundation/Assert.h"

namespace ZO {

template <class T>
struct ListLink {
  T* next = nullptr;
  T** prevNext = nullptr;
};

template <auto Link, class T>
void InsertAtHead(T*& head, T* node) {
  ListLink<T>& link = node->*Link;
  link.next = head;
  if (head != nullptr) (head->*Link).prevNext = &link.next;
  head = node;
  link.prevNext = &head;
}

template <auto Link, class T>
void Unlink(T* node) {
  ListLink<T>& link = node->*Link;
  ZO_ASSERT(link.prevNext != nullptr);  // a node unlinked twice, or never linked
  *link.prevNext = link.next;
  if (link.next != nullptr) (link.next->*Link).prevNext = link.prevNext;
  link.next = nullptr;
  link.prevNext = nullptr;
}

template <auto Link, class T>
bool IsLinked(const T* node) {
  return (node->*Link).prevNext != nullptr;
}

}  // namespace ZO
