// The contact sets of a pair and the walk over them. One narrow-phase test of a pair stores its
// contacts as one contact set: the first Collision, with the further points of the same test
// hanging behind it through its next pointer. A stored Collision is the host-visible record
// followed by the store's own link, which chains the pair's contact sets.
#pragma once

#include "contacts/Collision.h"
#include "contacts/ObjectPair.h"
#include "foundation/ListLink.h"

#include <cstddef>

namespace ZO {

// Each record starts a cache line, so that the fields the solver reads for every contact (the
// first 112 bytes) always take two lines; packed at 176 bytes, a record straddled three about
// half the time.
struct alignas(64) StoredCollision {
  Collision collision;
  ListLink<StoredCollision> link;  // in the pair's list of contact sets, or the store's free list
};
static_assert(offsetof(StoredCollision, collision) == 0);

// The stored record a Collision of a contact set belongs to (every stored Collision is one).
inline StoredCollision* StoredRecordOf(Collision* collision) { return reinterpret_cast<StoredCollision*>(collision); }

// The first Collision of a stored contact set, and the next contact set of the same pair.
inline Collision* FirstCollision(const ObjectPair& pair) {
  return pair.collisions != nullptr ? &pair.collisions->collision : nullptr;
}
inline Collision* NextContactSet(Collision* head) {
  StoredCollision* next = StoredRecordOf(head)->link.next;
  return next != nullptr ? &next->collision : nullptr;
}

}  // namespace ZO
