#include "world/MovingList.h"

namespace ZO {

namespace {

// Whether a node of the later run goes in front of a node of the earlier one. Equal keys put
// the later node first, as inserting it in front of the first equal key does; nodes without a
// key keep their order among themselves.
bool GoesInFront(const MovingListNode* later, const MovingListNode* earlier) {
  if (later->orderKey != earlier->orderKey) return later->orderKey < earlier->orderKey;
  if (later->orderClass != earlier->orderClass) return later->orderClass < earlier->orderClass;
  return later->orderClass == kOrderKeyed;
}

// Merges two sorted chains, every node of `earlier` having come before every node of `later`.
MovingListNode* Merge(MovingListNode* earlier, MovingListNode* later) {
  MovingListNode* head = nullptr;
  MovingListNode** tail = &head;
  while (earlier != nullptr && later != nullptr) {
    MovingListNode*& taken = GoesInFront(later, earlier) ? later : earlier;
    *tail = taken;
    tail = &taken->link.next;
    taken = taken->link.next;
  }
  *tail = earlier != nullptr ? earlier : later;
  return head;
}

// Enough runs for any list that fits in memory: run i holds 2^i nodes.
constexpr int kMaxRuns = 64;

}  // namespace

void MovingList::Relink(MovingListNode* first) {
  head = first;
  tail = nullptr;
  MovingListNode** prevNext = &head;
  for (MovingListNode* node = first; node != nullptr; node = node->link.next) {
    node->link.prevNext = prevNext;
    prevNext = &node->link.next;
    tail = node;
  }
}

void SortMovingListByOrder(MovingList& list) {
  // Bottom-up merge sort over the chain: each node joins as a run of one and equal runs merge,
  // the earlier run always on the left, so the merge's tie rule sees the nodes' old order.
  MovingListNode* runs[kMaxRuns] = {};
  for (MovingListNode* node = list.head; node != nullptr;) {
    MovingListNode* const next = node->link.next;
    node->link.next = nullptr;
    MovingListNode* run = node;
    int size = 0;
    for (; runs[size] != nullptr; ++size) {
      run = Merge(runs[size], run);
      runs[size] = nullptr;
    }
    runs[size] = run;
    node = next;
  }
  // The smaller runs hold the later nodes.
  MovingListNode* sorted = nullptr;
  for (MovingListNode* run : runs) {
    if (run != nullptr) sorted = sorted == nullptr ? run : Merge(run, sorted);
  }
  list.Relink(sorted);
}

}  // namespace ZO
