#include "world/EvictionRanking.h"

#include "bodies/DynamicObject.h"
#include "foundation/Assert.h"
#include "foundation/Memory.h"
#include "foundation/ProcessState.h"
#include "world/MovingList.h"

#include <algorithm>
#include <cmath>

namespace ZO {

namespace {

// Heap order: the entry that ranks lower sorts first, so that the best is at the top.
struct RanksBelow {
  template <class Entry>
  bool operator()(const Entry& a, const Entry& b) const {
    if (a.impulse != b.impulse) return a.impulse < b.impulse;
    return a.position > b.position;  // the earlier body wins a tie
  }
};

}  // namespace

bool EvictionRanking::Initialise(int32_t capacityIn) {
  Clear();
  const int32_t wanted = capacityIn < 1 ? 1 : capacityIn;
  entries = static_cast<Entry*>(AllocateAligned(SaturatingArraySize(static_cast<size_t>(wanted), sizeof(Entry))));
  if (entries == nullptr) return false;
  capacity = wanted;
  return true;
}

void EvictionRanking::Clear() {
  FreeAligned(entries);
  entries = nullptr;
  capacity = 0;
  count = 0;
  current = false;
}

bool EvictionRanking::IsCurrent() const { return current && marksWhenRanked == processState.counters.restCandidateMarks; }

void EvictionRanking::Rank(const MovingList& list) {
  count = 0;
  current = false;
  marksWhenRanked = processState.counters.restCandidateMarks;
  if (entries == nullptr) return;
  int32_t position = 0;
  for (MovingListNode* node = list.head; node != nullptr; node = node->link.next, ++position) {
    DynamicObject* body = node->body;
    if (!body->HasFlag(kBodyRestCandidate)) continue;
    if (std::isnan(body->accumulatedImpulse) || count == capacity) return;
    entries[count++] = Entry{body->accumulatedImpulse, position, node, body};
  }
  std::make_heap(entries, entries + count, RanksBelow());
  current = true;
}

bool EvictionRanking::IsStillCandidate(const Entry& entry) const {
  // A node handed back to the pool forgets its body, and one taken again names its new body.
  if (entry.node->body != entry.body || entry.body->movingNode != entry.node) return false;
  if (!entry.body->HasFlag(kBodyRestCandidate)) return false;
  ZO_ASSERT(entry.body->accumulatedImpulse == entry.impulse && "impulses change only inside an update");
  return true;
}

DynamicObject* EvictionRanking::Best() {
  // Entries only ever drop out between rankings, so one that has is dropped for good.
  while (count > 0 && !IsStillCandidate(entries[0])) {
    std::pop_heap(entries, entries + count, RanksBelow());
    --count;
  }
  return count > 0 ? entries[0].body : nullptr;
}

}  // namespace ZO
