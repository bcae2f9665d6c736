// CollisionGroup: an island of moving bodies that stored Collisions (contacts and joint rows)
// link together, solved by itself. The collision store builds this pass's groups at the end
// of each gathering pass and puts each into the order its solver wants (BuildGroups); the
// update then hands each group to a solver. The solvers read the record, so everything they
// use is in this header.
#pragma once

#include "foundation/ListLink.h"

#include <cstdint>

namespace ZO {

class CollisionManager;
class DynamicObject;

// One body of a group.
struct CollisionGroupMember {
  DynamicObject* body = nullptr;
  ListLink<CollisionGroupMember> link;
};

class CollisionGroup {
 public:
  // Builds the groups of this pass from the store's Collisions and orders each for its solver.
  // The store holds no Collisions yet, so no group is built.
  static void BuildGroups(CollisionManager& store, int32_t pass);

  // Whether the group goes to the fast solver whatever its size.
  bool IsFast() const { return fast != 0; }

  CollisionGroupMember* members = nullptr;
  int32_t numCollisions = 0;  // stored Collisions of the group's pairs, chained ones included
  int32_t numMembers = 0;
  uint8_t fast = 0;
  ListLink<CollisionGroup> link;  // in the store's group list
};

}  // namespace ZO
