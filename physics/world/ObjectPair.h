// ObjectPair: the collision store's record of two bodies that may touch, kept from step to
// step while both stay quiet, with the Collisions their last test found. A stored Collision is
// the host-visible record followed by the store's own link, which chains the pair's contact
// sets; the further points of one test hang behind the first through its next pointer.
#pragma once

#include "foundation/ListLink.h"
#include "shapes/Collision.h"

#include <cstddef>
#include <cstdint>

namespace ZO {

class CollisionGroup;
class DynamicObject;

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

// Bits of ObjectPair::flags.
constexpr uint32_t kPairQueued = 0x1;   // in the pending queue, waiting for its test
constexpr uint32_t kPairChanged = 0x2;  // a body changed: the pair is never carried to the next step
constexpr uint32_t kPairActive = 0x4;   // in the store's active list

struct ObjectPair {
  DynamicObject* bodyA = nullptr;
  DynamicObject* bodyB = nullptr;
  CollisionGroup* group = nullptr;        // the group the pair is parked in, or null
  StoredCollision* collisions = nullptr;  // the first contact set
  ListLink<ObjectPair> linkA;             // in body A's pair list
  ListLink<ObjectPair> linkB;             // in body B's pair list
  uint32_t flags = 0;
  ListLink<ObjectPair> link;  // in the pending queue, the active list or its group's pairs

  bool HasCollisions() const { return collisions != nullptr; }
  // The link of this pair in the pair list of one of its two bodies.
  ListLink<ObjectPair>& BodyLink(const DynamicObject* body) { return body == bodyA ? linkA : linkB; }
  const ListLink<ObjectPair>& BodyLink(const DynamicObject* body) const { return body == bodyA ? linkA : linkB; }
  // The next pair in that body's list.
  ObjectPair* NextFor(const DynamicObject* body) const { return BodyLink(body).next; }
  DynamicObject* Other(const DynamicObject* body) const { return body == bodyA ? bodyB : bodyA; }
};

// The first Collision of a stored contact set, and the next contact set of the same pair.
inline Collision* FirstCollision(const ObjectPair& pair) {
  return pair.collisions != nullptr ? &pair.collisions->collision : nullptr;
}
inline Collision* NextContactSet(Collision* head) {
  StoredCollision* next = StoredRecordOf(head)->link.next;
  return next != nullptr ? &next->collision : nullptr;
}

}  // namespace ZO
