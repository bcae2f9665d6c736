// FastSolver: the iterative solver that takes every group the slow solver does not. The first
// pass orders the group from the ground up in levels, sweeps the contact sets and propagates
// shocks upwards level by level with the levels below frozen; the second pass sweeps every
// Collision in order of height and relaxes the stack, each contact pushing only its upper
// body. It keeps no state between groups: its tables are scratch lent by the collision store.
// Each pass sweeps copies of the group's Collisions and bodies (solver/SolverRecords.h), laid
// out in the order the pass takes them, and copies the results back at its end.
#pragma once

#include "joints/JointPositionCorrection.h"
#include "solver/ContactRounds.h"
#include "solver/ContactSchedule.h"

#include <cstdint>

namespace ZO {

class CollisionGroup;
class DynamicObject;
struct Collision;
struct ObjectPair;
struct SolverBody;
struct SolverContact;

// A contact set among a pass's copies: its first Collision and how many there are; a set
// with no first (−1) closes a level.
struct SolverSet {
  int32_t first;
  int32_t count;
};

// Joint rows are stiff: their sets are solved this often per visit.
constexpr int32_t kJointRowRepeats = 4;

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
  // The pass's copies: every body its Collisions name, the Collisions in the order the pass
  // sweeps them, and (in the first pass) the contact sets, one for each of contactSets.
  SolverBody* solverBodies = nullptr;
  SolverContact* solverContacts = nullptr;
  SolverSet* solverSets = nullptr;
  int32_t bodyCapacity = 0;
  int32_t contactSetCapacity = 0;
  int32_t entryCapacity = 0;
  int32_t pairCapacity = 0;
  int32_t solverBodyCapacity = 0;     // twice the Collisions of the largest group, and two
  int32_t solverContactCapacity = 0;  // the Collisions of the largest group
  int32_t numSolverBodies = 0;
  int32_t numSolverContacts = 0;
  // The rounds in which the second pass takes its copies (ContactSchedule.h), when scheduled.
  ContactSchedule schedule;
  ContactRounds rounds;      // the schedule's rounds laid out for the round kernels
  ContactRounds backRounds;  // the first pass's backward sweeps', in the storage after them
  RoundContactState* roundStates = nullptr;  // one per contact copy, for both
  ScheduleScratch scheduleScratch;
  int32_t* scheduleSequence = nullptr;  // the order the rounds keep
  int32_t scheduleSequenceCapacity = 0;  // kJointRowRepeats per contact copy
  int32_t scheduleLaneCapacity = 0;
  // Rounds pay for themselves only when most of their lanes hold a contact: a small group, or one
  // whose contacts nearly all share a body (a chain, a ragdoll), fills a lane or two a round and is
  // swept faster one contact at a time. Either way gives the same bits (tests set 0 to compare them).
  int32_t minRoundFillPercent = 50;
  bool scheduled = false;
  bool backScheduled = false;
  bool shockScheduled = false;  // the shock sweep runs in the forward sweeps' rounds
  bool statesRaised = false;  // the round states, not the copies, hold the contacts' state
};

class FastSolver {
 public:
  // Solves the group for this pass and marks it as fast-solved.
  static void Solve(CollisionGroup& group, int32_t pass, float dt, FastSolverTables& tables);
  // After either solver: moves the group's bodies on to their corrected next frames and, on
  // the second pass, damps the over-driven bodies of fast-solved groups and pulls the anchors
  // of the group's joints back together.
  static void GroupPostSolve(float dt, bool secondPass, CollisionGroup& group, FastSolverTables& tables);

  // The stages, in the order Solve runs them. The first pass:
  struct Levels {
    int32_t numBodies = 0;
    int32_t numContactSets = 0;
  };
  static Levels BuildContactLevels(CollisionGroup& group, FastSolverTables& tables);
  // Copies the levels' contact sets (their Collisions set by set) and bodies.
  static void CopyContactSets(const Levels& levels, FastSolverTables& tables);
  // Groups the sweeps' Collisions into rounds (ContactSchedule.h), as ScheduleSortedContacts
  // does for the second pass: the forward sweeps' and, where the storage has room, the backward
  // sweeps'.
  static bool ScheduleContactSets(FastSolverTables& tables, int32_t numContactSets);
  static void SweepContactSets(FastSolverTables& tables, int32_t numContactSets);
  static void PropagateShock(FastSolverTables& tables, int32_t numContactSets);
  // The second pass. SortContactsByHeight returns the number of entries: one per Collision of
  // the group.
  static int32_t SortContactsByHeight(CollisionGroup& group, SortEntry* entries);
  // Copies the sorted Collisions, with what the relaxation needs to know of each.
  static void CopySortedContacts(const SortEntry* entries, int32_t count, const CollisionGroup& group,
                                 FastSolverTables& tables);
  // Groups the copies into rounds of contacts that share no changing body; false (and the
  // sweeps take them one by one) when the schedule has no room.
  static bool ScheduleSortedContacts(FastSolverTables& tables);
  static void SweepSortedContacts(FastSolverTables& tables, int32_t iterations);
  static void RelaxByHeight(FastSolverTables& tables, int32_t iterations, const CollisionGroup& group);
  // After either pass: the copies' velocities, impulses and flags back to the bodies and the
  // Collisions.
  static void StoreCopies(FastSolverTables& tables);
};

}  // namespace ZO
