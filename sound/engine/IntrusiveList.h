// A doubly linked list threaded through its elements, so that adding and removing never allocate.
#pragma once

namespace ZO {

// T has members `T* next` and `T* previous`, both null while the element is in no list.
template <class T>
struct IntrusiveList {
  T* head = nullptr;
  int count = 0;

  void PushFront(T* element) {
    element->previous = nullptr;
    element->next = head;
    if (head) head->previous = element;
    head = element;
    ++count;
  }

  void Remove(T* element) {
    if (element->previous) element->previous->next = element->next;
    else head = element->next;
    if (element->next) element->next->previous = element->previous;
    element->next = element->previous = nullptr;
    --count;
  }
};

}  // namespace ZO
