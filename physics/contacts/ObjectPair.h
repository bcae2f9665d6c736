// ObjectPair: the collision store's record of two bodies that may touch, kept from step to
// step while both stay quiet, with the contact sets its last test found (ContactSet.h walks
// them). The store in the world owns the records; the solvers and the joints read them.
#pragma once

#include "foundation/ListLink.h"

#include <cstdint>

namespace ZO {

class CollisionGroup;
class DynamicObject;
struct StoredCollision;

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

}  // namespace ZO
