// CollisionManager: the collision store. It keeps the ObjectPairs of bodies that may touch
// with their Collisions, in fixed pools sized by MaxNumCollisions and MaxNumObjectPairs, carries
// the pairs of quiet bodies from step to step, and holds the CollisionGroups the solvers take.
// Gathering fills it, the group builder sorts it into groups, and the world calls it in the
// update's order; nothing in it allocates after it is built.
#pragma once

#include "contacts/CollisionGroup.h"
#include "contacts/ContactSet.h"
#include "foundation/ListLink.h"
#include "foundation/Vec3.h"
#include "solver/FastSolver.h"

#include <cstdint>

namespace ZO {

class DynamicObject;
struct SimulationContext;

// A list of pairs with a tail, so that pairs can be appended and popped in order.
struct PairList {
  ObjectPair* head = nullptr;
  ObjectPair* tail = nullptr;

  void Append(ObjectPair* pair);
  void PushFront(ObjectPair* pair);
  void Remove(ObjectPair* pair);
  void SwapWith(PairList& other);
};

class CollisionManager {
 public:
  // A store with room for maxNumCollisions Collisions (and as many group members and groups)
  // and maxNumObjectPairs pairs; null when the memory cannot be had.
  static CollisionManager* Create(SimulationContext* context, int32_t maxNumCollisions, int32_t maxNumObjectPairs);
  // Dissolves every group and destroys every pair (unlinking it from its bodies), then frees
  // the store.
  static void Destroy(CollisionManager* store);

  int32_t GetMaxNumCollisions() const { return maxNumCollisions; }
  int32_t GetMaxNumObjectPairs() const { return maxNumObjectPairs; }
  SimulationContext* GetContext() const { return context; }

  // How many Collisions are stored now.
  int32_t GetNumCollisions() const { return numCollisions; }
  // Whether any pair of the body holds a Collision.
  static bool HasCollisions(const DynamicObject& body);

  // The start of a step: the last step's groups are dissolved, and each of its pairs is
  // carried over (with keepRestingContacts, when both bodies are quiet) or freed.
  void BeginStep(bool keepRestingContacts);
  // Builds this pass's groups at the end of a gathering pass and orders each for its solver.
  void BuildGroups(int32_t pass);
  // This pass's groups, in the order they are solved.
  CollisionGroup* GetFirstGroup() const { return groups; }
  // The pairs tested in this step that are in no group.
  ObjectPair* GetFirstActivePair() const { return active.head; }
  // Sets every member's support count from the group's Collisions; whether every Collision
  // links two bodies found still.
  bool CountSupports(CollisionGroup& group, const Vec3& gravity) const;

  // Every pair of the body finds its contacts afresh.
  void MarkPairsChanged(DynamicObject& body);
  // Frees the Collisions of each pair of the body whose two bodies are both quiet or resting.
  void FreeQuietPairCollisions(DynamicObject& body);
  // A body woken inside an update: its pairs parked in groups are queued for testing again.
  void RequeueParkedPairs(DynamicObject& body);
  // Destroys every pair of a body leaving the world, with its Collisions.
  void DestroyPairs(DynamicObject& body);

  // ---- Pairs and records, for gathering and the group builder

  // A new pair {a, b} linked into both bodies' pair lists and queued; null when the pool is
  // empty.
  ObjectPair* CreatePair(DynamicObject* a, DynamicObject* b);
  // Unlinks the pair from its list and both bodies, frees its Collisions and returns it.
  void DestroyPair(ObjectPair* pair);
  // Puts the pair in the pending queue: pairs against polygon meshes go first.
  void Queue(ObjectPair* pair);
  // The next pending pair, moved to the active list; null when the queue is empty.
  ObjectPair* PopPending();
  bool HasPending() const { return pending.head != nullptr; }
  // Moves every pending pair to the active list untested.
  void MovePendingToActive();
  // Takes the pair out of the list that holds it (queue, active list or group).
  void TakeOutOfList(ObjectPair* pair);
  void MakeActive(ObjectPair* pair);  // to the head of the active list

  // Stores a copy of the contact, and of every contact chained behind it, as one contact set
  // at the head of the pair's list. The chain is stored first record first, then the chained
  // ones in reverse order behind it; records that find the pool empty are dropped with the
  // rest of the chain. The first stored record, or null when the pool was empty.
  StoredCollision* StoreContactSet(ObjectPair& pair, const Collision& contact);
  // Unlinks one contact set from the pair and frees it with its chain.
  void FreeContactSet(ObjectPair& pair, StoredCollision* head);
  void FreeCollisions(ObjectPair& pair);
  // Frees the slow solver's rigid friction rows of the group's pairs once the second pass has
  // solved them, so that no host callback or collision iterator meets them.
  void FreeFrictionRows(CollisionGroup& group);

  CollisionGroup* TakeGroup();
  void ReturnGroup(CollisionGroup* group);
  // replacement, a group of this pass, leaves its place in the group list and takes group's;
  // group returns to the pool.
  void ReplaceGroup(CollisionGroup* group, CollisionGroup* replacement);
  CollisionGroupMember* TakeMember();
  void ReturnMember(CollisionGroupMember* member);
  // Takes every pair out of the group and every member out with its body's reference, and
  // returns the group to the pool.
  void ReleaseGroup(CollisionGroup* group, bool requeuePairs);

  // Scratch for the fast solver and the group ordering, sized for the largest group.
  FastSolverTables& GetSolverTables() { return tables; }

  CollisionManager() = default;
  ~CollisionManager();
  CollisionManager(const CollisionManager&) = delete;
  CollisionManager& operator=(const CollisionManager&) = delete;

  CollisionGroup* groups = nullptr;  // this pass's groups, newest first
  PairList active;                   // pairs taken from the queue in this step, in no group

 private:
  void CarryOver(ObjectPair* pair);
  bool Allocate();
  bool AllocateSolverCopies(int32_t records);

  SimulationContext* context = nullptr;
  StoredCollision* collisionRecords = nullptr;
  StoredCollision* freeCollisions = nullptr;
  CollisionGroupMember* memberRecords = nullptr;
  CollisionGroupMember* freeMembers = nullptr;
  CollisionGroup* groupRecords = nullptr;
  CollisionGroup* freeGroups = nullptr;
  ObjectPair* pairRecords = nullptr;
  ObjectPair* freePairs = nullptr;
  PairList pending;  // pairs waiting for their narrow-phase test
  FastSolverTables tables;
  int32_t maxNumCollisions = 0;
  int32_t maxNumObjectPairs = 0;
  int32_t numCollisions = 0;
};

}  // namespace ZO
