// CollisionGroup: an island of moving bodies that stored Collisions (contacts and joint rows)
// link together, solved by itself. The collision store links pairs into groups at the end of
// each gathering pass, prepares each Collision for the solvers (which side takes impulses),
// marks the groups the slow solver would handle badly and puts each group into the order its
// solver wants, so that a step does not depend on the order in which bodies were found. The
// solvers read the record, so everything they use is in this header.
#pragma once

#include "foundation/ListLink.h"
#include "foundation/Vec3.h"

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
  // Phase 1 links every active pair that holds Collisions into a group (merging groups a pair
  // bridges); phase 2 sets each Collision's impulse sides, counts the group's Collisions and
  // members, marks the groups for the fast solver and dissolves the empty ones.
  static void BuildGroups(CollisionManager& store);
  // The pair's group by the linking rule: the group of either qualifying body (merging the two
  // when they differ), else a new one. Null when a merge would overflow the store.
  static CollisionGroup* LinkPair(CollisionManager& store, ObjectPair& pair);
  // Sorts the group's pairs (slow-solver groups) and members for the solver of this pass.
  static void OrderForSolver(CollisionGroup& group, int32_t pass);

  // Whether the group goes to the fast solver whatever its size.
  bool IsFast() const { return fast != 0; }
  // Whether the body may become a member of a group: moving, movable, of finite mass.
  static bool Qualifies(const DynamicObject& body);

  SimulationContext* context = nullptr;
  ObjectPair* pairs = nullptr;
  CollisionGroupMember* members = nullptr;
  int32_t numCollisions = 0;  // stored Collisions of the group's pairs, chained ones included
  int32_t numMembers = 0;
  CollisionManager* owner = nullptr;
  uint8_t fast = 0;
  uint8_t fixedBodyMoving = 0;  // a body that takes no impulse in a Collision moves
  ListLink<CollisionGroup> link;  // in the store's group list

 private:
  static void AddMember(CollisionManager& store, CollisionGroup& group, DynamicObject& body);
  static CollisionGroup* Merge(CollisionManager& store, CollisionGroup& into, CollisionGroup& from);
  // Phase 2 for one group; false when it held no Collision and was dissolved.
  static bool Prepare(CollisionManager& store, CollisionGroup& group);
};

// The directions from which contacts against bodies at rest press on a group. Once they
// enclose it (two nearly opposite, or a cone around the origin) the state stays enclosed.
class SupportDirections {
 public:
  void Add(const Vec3& direction);
  bool Enclosed() const { return spread == kEnclosed; }
  void SetEnclosed() { spread = kEnclosed; }

 private:
  static constexpr int32_t kEnclosed = 4;
  int32_t spread = 0;
  Vec3 d0, d1, d2;
  Vec3 plane;
};

}  // namespace ZO
