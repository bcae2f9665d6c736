// FastSolver: the iterative solver that takes every group the slow solver does not. The first
// pass orders the group from the ground up in levels, sweeps the contact sets and propagates
// shocks upwards level by level with the levels below frozen; the second pass sweeps every
// Collision in order of height and relaxes the stack, each contact pushing only its upper
// body. It keeps no state between groups: its tables are scratch lent by the collision store.
#pragma once

#include "joints/JointPositionCorrection.h"

#include <cstdint>

namespace ZO {

class CollisionGroup;
class DynamicObject;
struct Collision;
struct ObjectPair;

// An item with a sort key; sorted by HeapSortAscending.
struct SortEntry {
  float key;
  void* item;
};
// Ascending by key with a max-heap (not stable): equal keys come out in the heap's order.
void HeapSortAscending(SortEntry* entries, int32_t count);

// Scratch for one group at a time, sized once for the largest group the store can hold.
struct FastSolverTables {
  DynamicObject** bodies = nullptr;   // bodies level by level, each level closed by null
  Collision** contactSets = nullptr;  // first Collisions of contact sets, levels closed by null
  SortEntry* entries = nullptr;       // Collisions by height, or pairs and members to sort
  ObjectPair** pairs = nullptr;       // the pairs not yet placed while levels are built
  JointOrderTable jointOrder;         // the group's joints in the order of their position correction
  int32_t bodyCapacity = 0;
  int32_t contactSetCapacity = 0;
  int32_t entryCapacity = 0;
  int32_t pairCapacity = 0;
};

class FastSolver {
 public:
  // Solves the group for this pass and marks it as fast-solved.
  static void Solve(CollisionGroup& group, int32_t pass, float dt, FastSolverTables& tables);
  // After either solver: moves the group's bodies on to their corrected next frames and, on
  // the second pass, damps the over-driven bodies of fast-solved groups and pulls the anchors
  // of the group's joints back together.
  static void GroupPostSolve(float dt, bool secondPass, CollisionGroup& group, FastSolverTables& tables);

  // The stages, in the order Solve runs them.
  struct Levels {
    int32_t numBodies = 0;
    int32_t numContactSets = 0;
  };
  static Levels BuildContactLevels(CollisionGroup& group, FastSolverTables& tables);
  static void SweepContactSets(Collision* const* contactSets, int32_t count, float dt);
  static void PropagateShock(DynamicObject* const* bodies, Collision* const* contactSets, int32_t count, float dt);
  // The number of entries: one per Collision of the group.
  static int32_t SortContactsByHeight(CollisionGroup& group, SortEntry* entries);
  static void SweepSortedContacts(const SortEntry* entries, int32_t count, int32_t iterations, float dt);
  static void RelaxByHeight(const SortEntry* entries, int32_t count, int32_t iterations, const CollisionGroup& group,
                            float dt);
};

}  // namespace ZO
