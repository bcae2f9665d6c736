// PairFetchAhead: runs a few pairs ahead of a walk over a list of pairs and asks the cache for
// what the walk will read of each: the pair, the records of its contact sets and its two bodies.
// A large group's pairs, records and bodies lie anywhere in their pools and far outgrow the
// cache; a walk that waited for each of them in turn, one after the other, would spend most of
// its time waiting. Fetching only asks: it changes nothing the walk computes.
#pragma once

#include "bodies/DynamicObject.h"
#include "contacts/ContactSet.h"
#include "contacts/ObjectPair.h"

#include <cstdint>

namespace ZO {

// What a walk reads of each pair's contact sets, beyond the pair itself.
enum class PairReads {
  kBodies,            // the two bodies' flags and group
  kFirstRecords,      // the bodies' flags and support counts, and the first record of the first contact set
  kRecordsAndBodies,  // the records of the first contact set, and the bodies' flags and moving nodes
};

template <PairReads kReads>
class PairFetchAhead {
 public:
  // A walk from first on. The walk may unlink, move or free the pair it stands on; were pairs
  // ahead of it moved or freed, the fetching would only follow them and fetch in vain.
  explicit PairFetchAhead(ObjectPair* first) {
    for (int32_t stage = 0; stage < kStages; ++stage) {
      cursors[stage] = first;
      for (int32_t i = 0; i < kLeads[stage] && cursors[stage] != nullptr; ++i) Step(stage);
    }
  }

  // The walk moves on by one pair.
  void Advance() {
    for (int32_t stage = 0; stage < kStages; ++stage) {
      if (cursors[stage] != nullptr) Step(stage);
    }
  }

 private:
  // A contact set's records are chained one behind the other, so each can be asked for only
  // once the one before it has come: stage s, kLeads[s] pairs ahead of the walk, fetches the
  // s-th record behind each pair's first (stage 0 the pair's bodies and first record). The
  // leads cover a wait for memory with the work on the pairs between and are short enough that
  // what was fetched is still there when the walk comes.
  static constexpr int32_t kStages = kReads == PairReads::kRecordsAndBodies ? 4 : 1;
  static constexpr int32_t kLeads[4] = {12, 9, 6, 3};

  static void FetchBody(const DynamicObject* body) {
    if (body == nullptr) return;  // a pair freed ahead of the walk
    __builtin_prefetch(&body->flags);
    if (kReads == PairReads::kRecordsAndBodies) __builtin_prefetch(&body->movingNode);
    if (kReads == PairReads::kFirstRecords) __builtin_prefetch(&body->supportCount);
    if (kReads == PairReads::kBodies) __builtin_prefetch(&body->group);
  }

  static void FetchRecord(const Collision* record) {
    __builtin_prefetch(&record->flags);
    __builtin_prefetch(&StoredRecordOf(const_cast<Collision*>(record))->link);
  }

  void Step(int32_t stage) {
    ObjectPair* const pair = cursors[stage]->link.next;
    cursors[stage] = pair;
    if (pair == nullptr) return;
    if (stage == 0) {
      __builtin_prefetch(&pair->link);
      FetchBody(pair->bodyA);
      FetchBody(pair->bodyB);
    }
    if (kReads == PairReads::kBodies || pair->collisions == nullptr) return;
    const Collision* record = &pair->collisions->collision;
    for (int32_t i = 0; i < stage && record != nullptr; ++i) record = record->next;
    if (record != nullptr) FetchRecord(record);
  }

  ObjectPair* cursors[kStages] = {};
};

}  // namespace ZO
