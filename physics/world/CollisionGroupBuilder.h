// CollisionGroupBuilder: sorts the collision store's pairs into CollisionGroups at the end of
// each gathering pass, prepares each Collision for the solvers (which side takes impulses),
// marks the groups the slow solver would handle badly and puts each group into the order its
// solver wants, so that a step does not depend on the order in which bodies were found.
#pragma once

#include "contacts/CollisionGroup.h"
#include "foundation/Vec3.h"

#include <cstdint>

namespace ZO {

class CollisionManager;
class DynamicObject;
struct ObjectPair;

class CollisionGroupBuilder {
 public:
  // Phase 1 links every active pair that holds Collisions into a group (merging groups a pair
  // bridges); phase 2 sets each Collision's impulse sides, counts the group's Collisions and
  // members, marks the groups for the fast solver and dissolves the empty ones.
  static void BuildGroups(CollisionManager& store);
  // The pair's group by the linking rule: the group of either qualifying body (merging the two
  // when they differ), else a new one. Null when a merge would overflow the store.
  static CollisionGroup* LinkPair(CollisionManager& store, ObjectPair& pair);
  // LinkPair and ParkPair run between these two: BeginLinking readies the store's groups for
  // linking, EndLinking leaves every group's lists in the order linking gave them.
  static void BeginLinking(CollisionManager& store);
  static void EndLinking(CollisionManager& store);
  // Parks the pair in the group, in front of its pairs.
  static void ParkPair(CollisionGroup& group, ObjectPair& pair);
  // Sorts the group's pairs (slow-solver groups) and members for the solver of this pass.
  static void OrderForSolver(CollisionGroup& group, int32_t pass);

  // Whether the body may become a member of a group: moving, movable, of finite mass.
  static bool Qualifies(const DynamicObject& body);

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
