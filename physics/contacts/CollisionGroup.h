// CollisionGroup: an island of moving bodies that stored Collisions (contacts and joint rows)
// link together, solved by itself. The collision store builds the groups at the end of each
// gathering pass (world/CollisionGroupBuilder.h); the solvers read them, so everything they use
// is in this record.
#pragma once

#include "foundation/ListLink.h"

#include <cstdint>

namespace ZO {

class CollisionManager;
class DynamicObject;
struct ObjectPair;
struct SimulationContext;

// One body of a group.
struct CollisionGroupMember {
  DynamicObject* body = nullptr;
  ListLink<CollisionGroupMember> link;
};

class CollisionGroup {
 public:
  // Whether the group goes to the fast solver whatever its size.
  bool IsFast() const { return fast != 0; }

  SimulationContext* context = nullptr;
  ObjectPair* pairs = nullptr;
  CollisionGroupMember* members = nullptr;
  int32_t numCollisions = 0;  // stored Collisions of the group's pairs, chained ones included
  int32_t numMembers = 0;
  CollisionManager* owner = nullptr;
  uint8_t fast = 0;
  uint8_t fixedBodyMoving = 0;  // a body that takes no impulse in a Collision moves
  uint8_t jointRows = 0;        // some of its Collisions are joint rows, which may break their joint
  // Only while the group builder links pairs into groups: both lists are then held back to
  // front when reversed is set, so that a merge can keep the larger group's lists whichever
  // group it keeps; the last node of each list and the number of members and pairs.
  uint8_t reversed = 0;
  int32_t linkedCount = 0;
  CollisionGroupMember* lastMember = nullptr;
  ObjectPair* lastPair = nullptr;
  ListLink<CollisionGroup> link;  // in the store's group list
};

}  // namespace ZO
