/*
 * Keeps the fixed pools from which Collisions, pairs, groups and group members are taken, and
 * moves pairs between the lists of a step. BeginStep turns last step's pairs into the pending
 * queue, keeping only those between quiet bodies; PopPending moves a pair to the active list for
 * testing, StoreContactSet files its contacts, and BuildGroups parks pairs with contacts in
 * groups. A pair is in one of these lists at a time, since they share its one link, and its flags
 * and group pointer say which. Two further links chain it to its bodies.
 */
#include "world/CollisionManager.h"

#include "bodies/DynamicObject.h"
#include "foundation/Memory.h"
#include "shapes/CollisionObject.h"
#include "solver/SlowSolver.h"
#include "solver/SolverRecords.h"
#include "world/CollisionGroupBuilder.h"
#include "world/CollisionIterator.h"
#include "world/PairFetchAhead.h"
#include "world/Physics.h"
#include "world/SimulationContext.h"

#include <algorithm>

namespace ZO {

namespace {

// A supporting contact is one whose normal is within about 37 degrees of straight up (for
// the body above) or down (for the body below).
constexpr float kSupportNormalDot = 0.8f;

// The pair whose link.next the given pointer is.
ObjectPair* PairOfNextField(ObjectPair** next) {
  // The subtraction takes off the offset of link alone, so next has to be the first field of
  // ListLink. The address of a list head must not be passed: it lies in no pair.
  return reinterpret_cast<ObjectPair*>(reinterpret_cast<char*>(next) - offsetof(ObjectPair, link));
}

// Puts the pair at the front of the body's list. Neighbours are reached through BodyLink(body) as
// well, because the same body can be bodyA in one pair and bodyB in the next.
void LinkToBody(ObjectPair* pair, DynamicObject* body) {
  ListLink<ObjectPair>& link = pair->BodyLink(body);
  link.next = body->pairList;
  if (body->pairList != nullptr) body->pairList->BodyLink(body).prevNext = &link.next;
  body->pairList = pair;
  link.prevNext = &body->pairList;
  ++body->pairCount;
}

// Needs a pair still linked to this body. Clearing the link afterwards lets the assertion catch a
// second unlinking.
void UnlinkFromBody(ObjectPair* pair, DynamicObject* body) {
  ListLink<ObjectPair>& link = pair->BodyLink(body);
  ZO_ASSERT(link.prevNext != nullptr);
  *link.prevNext = link.next;
  if (link.next != nullptr) link.next->BodyLink(body).prevNext = link.prevNext;
  link.next = nullptr;
  link.prevNext = nullptr;
  --body->pairCount;
}

// Takes the node last pushed, or returns null when the pool is used up. Only the link is reset;
// the rest still holds what the previous user left, so the callers overwrite it.
template <class T>
T* PopFree(T*& freeList) {
  T* node = freeList;
  if (node == nullptr) return nullptr;
  freeList = node->link.next;
  // The node taken next is known now: fetch it while this one is filled.
  if (freeList != nullptr) __builtin_prefetch(&freeList->link, 1);
  node->link.next = nullptr;
  node->link.prevNext = nullptr;
  return node;
}

// Free nodes are chained through link.next alone, so a node must be out of its list before it
// comes here: its old neighbours could no longer be reached through it.
template <class T>
void PushFree(T*& freeList, T* node) {
  node->link.next = freeList;
  node->link.prevNext = nullptr;
  freeList = node;
}

// Every node of the array on the free list, the first node first out.
template <class T>
T* ChainFree(T* records, int32_t count) {
  T* freeList = nullptr;
  for (int32_t i = count - 1; i >= 0; --i) PushFree(freeList, &records[i]);
  return freeList;
}

// Null means either a count of zero or a failed allocation, so callers whose count may be zero
// test it too. The records are constructed in place, which gives them their default field values
// before they are chained.
template <class T>
T* AllocateRecords(int32_t count) {
  if (count <= 0) return nullptr;
  void* block = AllocateAligned(SaturatingArraySize(static_cast<size_t>(count), sizeof(T)),
                                alignof(T) > kAllocationAlignment ? alignof(T) : kAllocationAlignment);
  if (block == nullptr) return nullptr;
  T* records = static_cast<T*>(block);
  for (int32_t i = 0; i < count; ++i) new (&records[i]) T();
  return records;
}

}  // namespace

// ---- PairList

void PairList::Append(ObjectPair* pair) {
  // An empty list has no last pair to hang the new one on; PushFront sets head and tail together.
  if (tail == nullptr) {
    PushFront(pair);
    return;
  }
  pair->link.next = nullptr;
  pair->link.prevNext = &tail->link.next;
  tail->link.next = pair;
  tail = pair;
}

void PairList::PushFront(ObjectPair* pair) {
  InsertAtHead<&ObjectPair::link>(head, pair);
  if (tail == nullptr) tail = pair;
}

// The new tail has to be found before Unlink, while prevNext still leads to the previous pair.
// With A, B, C and C removed, prevNext is the address of B's next field, so B becomes the tail;
// with C alone it is the address of head, and the tail becomes null.
void PairList::Remove(ObjectPair* pair) {
  if (tail == pair) tail = pair->link.prevNext == &head ? nullptr : PairOfNextField(pair->link.prevNext);
  Unlink<&ObjectPair::link>(pair);
}

// The first pair of a list points back at the head field itself, so after the swap both first
// pairs must be pointed at their new list. Otherwise removing one would change the head of the
// other list.
void PairList::SwapWith(PairList& other) {
  std::swap(head, other.head);
  std::swap(tail, other.tail);
  if (head != nullptr) head->link.prevNext = &head;
  if (other.head != nullptr) other.head->link.prevNext = &other.head;
}

// ---- Building and tearing down

CollisionManager* CollisionManager::Create(SimulationContext* context, int32_t maxNumCollisions,
                                           int32_t maxNumObjectPairs) {
  CollisionManager* store = CreateAligned<CollisionManager>();
  if (store == nullptr) return nullptr;
  store->context = context;
  // Negative limits count as zero, which gives a working store whose pools are empty.
  store->maxNumCollisions = std::max(maxNumCollisions, 0);
  store->maxNumObjectPairs = std::max(maxNumObjectPairs, 0);
  // A failed Allocate can leave some pools allocated; destroying the store hands them back.
  if (!store->Allocate()) {
    DestroyAligned(store);
    return nullptr;
  }
  return store;
}

bool CollisionManager::Allocate() {
  const int32_t records = maxNumCollisions;
  // Each pool is given up on as soon as one cannot be had: the ones after it would only be
  // allocated and filled to be freed again, which for a limit too large for memory takes
  // seconds.
  collisionRecords = AllocateRecords<StoredCollision>(records);
  if (records > 0 && collisionRecords == nullptr) return false;
  memberRecords = AllocateRecords<CollisionGroupMember>(records);
  if (records > 0 && memberRecords == nullptr) return false;
  groupRecords = AllocateRecords<CollisionGroup>(records);
  if (records > 0 && groupRecords == nullptr) return false;
  pairRecords = AllocateRecords<ObjectPair>(maxNumObjectPairs);
  if (maxNumObjectPairs > 0 && pairRecords == nullptr) return false;
  // A group holds at most every Collision and every pair; its levels add one null each.
  tables.bodyCapacity = 2 * records + 2;
  tables.contactSetCapacity = 2 * records + 2;
  // OrderForSolver sorts either a group's pairs or its members through this one table, so it must
  // hold the larger of the two pools.
  tables.entryCapacity = std::max(records, maxNumObjectPairs);
  tables.pairCapacity = maxNumObjectPairs;
  tables.bodies = static_cast<DynamicObject**>(AllocateAligned(sizeof(DynamicObject*) * tables.bodyCapacity));
  tables.contactSets = static_cast<Collision**>(AllocateAligned(sizeof(Collision*) * tables.contactSetCapacity));
  // Asking for at least one entry keeps a limit of zero from becoming a request for no bytes, so
  // that null can be read as failure.
  tables.entries = static_cast<SortEntry*>(AllocateAligned(sizeof(SortEntry) * std::max(tables.entryCapacity, 1)));
  tables.pairs = static_cast<ObjectPair**>(AllocateAligned(sizeof(ObjectPair*) * std::max(tables.pairCapacity, 1)));
  // A group's joints are hardly ever more than its Collisions (each gives it a row or three);
  // the order stops at the table's end.
  tables.jointOrder.capacity = records;
  tables.jointOrder.joints = static_cast<PhysicsJoint**>(AllocateAligned(sizeof(PhysicsJoint*) * std::max(records, 1)));
  if (tables.bodies == nullptr || tables.contactSets == nullptr || tables.entries == nullptr || tables.pairs == nullptr ||
      tables.jointOrder.joints == nullptr || !AllocateSolverCopies(records)) {
    return false;
  }
  // The free lists are chained last, once nothing can fail any more.
  freeCollisions = ChainFree(collisionRecords, records);
  freeMembers = ChainFree(memberRecords, records);
  freeGroups = ChainFree(groupRecords, records);
  freePairs = ChainFree(pairRecords, maxNumObjectPairs);
  return true;
}

// Allocates the solvers' own tables; on false, Create destroys the store along with whatever was
// allocated up to then.
bool CollisionManager::AllocateSolverCopies(int32_t records) {
  // Each Collision names at most two bodies.
  tables.solverBodyCapacity = 2 * records + 2;
  // At least one, because AllocateRecords returns null for zero and the checks below would take
  // that for a failure.
  tables.solverContactCapacity = std::max(records, 1);
  tables.solverBodies = AllocateRecords<SolverBody>(tables.solverBodyCapacity);
  if (tables.solverBodies == nullptr) return false;
  tables.solverContacts = AllocateRecords<SolverContact>(tables.solverContactCapacity);
  if (tables.solverContacts == nullptr) return false;
  tables.roundStates = AllocateRecords<RoundContactState>(tables.solverContactCapacity);
  if (tables.roundStates == nullptr) return false;
  tables.solverSets = static_cast<SolverSet*>(AllocateAligned(sizeof(SolverSet) * tables.contactSetCapacity));
  // Rounds as wide as the processor runs, with room for them to be half full on average; a
  // pass whose schedule needs more sweeps its contacts one by one.
  tables.rounds.lanes = WidestRoundLanes();
  // For 1000 contacts and 8 lanes this gives 2000 / 8 + 1 = 251 rounds, or 2008 lane places. The
  // added round keeps the capacity above zero when the division rounds down to nothing.
  tables.rounds.capacity = 2 * tables.solverContactCapacity / tables.rounds.lanes + 1;
  tables.rounds.storage = AllocateAligned(ContactRoundBytes(tables.rounds.lanes) * tables.rounds.capacity, 64);
  if (tables.rounds.storage == nullptr) return false;
  tables.scheduleLaneCapacity = tables.rounds.lanes * tables.rounds.capacity;
  const int32_t scheduleRounds = tables.rounds.capacity + 1;
  tables.schedule.lanes = static_cast<int32_t*>(AllocateAligned(sizeof(int32_t) * tables.scheduleLaneCapacity));
  // A joint row's set is swept kJointRowRepeats times over in the first pass.
  tables.scheduleSequenceCapacity = kJointRowRepeats * tables.solverContactCapacity;
  tables.scheduleSequence = static_cast<int32_t*>(AllocateAligned(sizeof(int32_t) * tables.scheduleSequenceCapacity));
  tables.scheduleScratch.bodyRounds = static_cast<int32_t*>(AllocateAligned(sizeof(int32_t) * tables.solverBodyCapacity));
  tables.scheduleScratch.openRounds = static_cast<int32_t*>(AllocateAligned(sizeof(int32_t) * scheduleRounds));
  tables.scheduleScratch.roundFills = static_cast<int32_t*>(AllocateAligned(sizeof(int32_t) * scheduleRounds));
  return tables.solverSets != nullptr && tables.schedule.lanes != nullptr && tables.scheduleSequence != nullptr &&
         tables.scheduleScratch.bodyRounds != nullptr && tables.scheduleScratch.openRounds != nullptr &&
         tables.scheduleScratch.roundFills != nullptr;
}

// Releases memory only: pairs are not unlinked from their bodies and group references are not
// dropped. Destroy does that first, while the records still exist.
CollisionManager::~CollisionManager() {
  FreeAligned(collisionRecords);
  FreeAligned(memberRecords);
  FreeAligned(groupRecords);
  FreeAligned(pairRecords);
  FreeAligned(tables.bodies);
  FreeAligned(tables.contactSets);
  FreeAligned(tables.entries);
  FreeAligned(tables.pairs);
  FreeAligned(tables.jointOrder.joints);
  FreeAligned(tables.solverBodies);
  FreeAligned(tables.solverContacts);
  FreeAligned(tables.roundStates);
  FreeAligned(tables.solverSets);
  FreeAligned(tables.schedule.lanes);
  FreeAligned(tables.rounds.storage);
  FreeAligned(tables.scheduleSequence);
  FreeAligned(tables.scheduleScratch.bodyRounds);
  FreeAligned(tables.scheduleScratch.openRounds);
  FreeAligned(tables.scheduleScratch.roundFills);
}

// BeginStep(false) dissolves the groups, which releases their bodies, and destroys the pairs it
// finds queued. The two loops take what is left in either list. The context's Physics must still
// exist, because ReleaseGroup shares pushes through it.
void CollisionManager::Destroy(CollisionManager* store) {
  if (store == nullptr) return;
  store->BeginStep(false);
  while (store->active.head != nullptr) store->DestroyPair(store->active.head);
  while (store->pending.head != nullptr) store->DestroyPair(store->pending.head);
  DestroyAligned(store);
}

// ---- Records

StoredCollision* CollisionManager::StoreContactSet(ObjectPair& pair, const Collision& contact) {
  StoredCollision* head = PopFree(freeCollisions);
  if (head == nullptr) return nullptr;
  head->collision = contact;
  head->collision.next = nullptr;
  InsertAtHead<&StoredCollision::link>(pair.collisions, head);
  ++numCollisions;
  for (const Collision* chained = contact.next; chained != nullptr; chained = chained->next) {
    StoredCollision* record = PopFree(freeCollisions);
    if (record == nullptr) break;
    record->collision = *chained;
    // Each row goes in directly behind the head, so the chained rows end up reversed: r0, r1, r2
    // is stored as r0, r2, r1.
    record->collision.next = head->collision.next;
    head->collision.next = &record->collision;
    ++numCollisions;
  }
  return head;
}

// The walk is told first, while it can still step from this set to the next. Only the head is
// linked into the pair's list, so one Unlink takes out the whole set; the chained rows just go
// back to the pool, each counted off numCollisions.
void CollisionManager::FreeContactSet(ObjectPair& pair, StoredCollision* head) {
  static_cast<void>(pair);
  CollisionIteration::ContactSetGoes(head->collision);
  Unlink<&StoredCollision::link>(head);
  Collision* collision = &head->collision;
  while (collision != nullptr) {
    Collision* const next = collision->next;
    PushFree(freeCollisions, StoredRecordOf(collision));
    --numCollisions;
    collision = next;
  }
}

void CollisionManager::FreeCollisions(ObjectPair& pair) {
  while (pair.collisions != nullptr) FreeContactSet(pair, pair.collisions);
}

// A pair that loses its last contact set here stays parked in the group; the next Prepare is what
// moves empty pairs back to the active list.
void CollisionManager::FreeFrictionRows(CollisionGroup& group) {
  for (ObjectPair* pair = group.pairs; pair != nullptr; pair = pair->link.next) {
    for (StoredCollision* record = pair->collisions; record != nullptr;) {
      StoredCollision* const next = record->link.next;
      if (IsRigidFrictionRow(record->collision)) {
        FreeContactSet(*pair, record);
        --group.numCollisions;
      }
      record = next;
    }
  }
}

// Resetting the whole record keeps a reused group from inheriting lists, counts or the fast mark.
// Returns null when no group is free.
CollisionGroup* CollisionManager::TakeGroup() {
  CollisionGroup* group = PopFree(freeGroups);
  if (group == nullptr) return nullptr;
  *group = CollisionGroup();
  group->context = context;
  group->owner = this;
  InsertAtHead<&CollisionGroup::link>(groups, group);
  return group;
}

// The group must be empty of pairs and members by now, as it is after a merge or at the end of
// ReleaseGroup; nothing here gives them back.
void CollisionManager::ReturnGroup(CollisionGroup* group) {
  Unlink<&CollisionGroup::link>(group);
  PushFree(freeGroups, group);
}

// Puts the replacement at the group's place in the store's list, so that the order of groups does
// not depend on which record a merge kept.
void CollisionManager::ReplaceGroup(CollisionGroup* group, CollisionGroup* replacement) {
  // This must come before the group's link is used, since the two may be neighbours. With G, R, X
  // the unlinking leaves G, X, and R then takes G's place; a link copied earlier would make R
  // follow itself.
  Unlink<&CollisionGroup::link>(replacement);
  ListLink<CollisionGroup>& link = group->link;
  *link.prevNext = replacement;
  if (link.next != nullptr) link.next->link.prevNext = &replacement->link.next;
  replacement->link = link;
  PushFree(freeGroups, group);
}

CollisionGroupMember* CollisionManager::TakeMember() { return PopFree(freeMembers); }

// The member must already be unlinked from its group. The body's reference is not touched here;
// ReleaseGroup drops it.
void CollisionManager::ReturnMember(CollisionGroupMember* member) {
  member->body = nullptr;
  PushFree(freeMembers, member);
}

// Dissolves a group: its pairs go back to the pending queue or to the active list, its bodies
// leave it, and the record returns to the pool. Pairs go first, so their bodies are read while the
// group still holds its references.
void CollisionManager::ReleaseGroup(CollisionGroup* group, bool requeuePairs) {
  Physics* world = context->physics;
  while (ObjectPair* pair = group->pairs) {
    Unlink<&ObjectPair::link>(pair);
    pair->group = nullptr;
    if (!requeuePairs) {
      MakeActive(pair);
      continue;
    }
    // A pushed stack keeps passing its push on while its contacts are carried over.
    if (pair->HasCollisions() && !pair->bodyA->IsGhost() && !pair->bodyB->IsGhost()) {
      world->SharePush(pair->bodyA, pair->bodyB);
    }
    Queue(pair);
  }
  while (CollisionGroupMember* member = group->members) {
    Unlink<&CollisionGroupMember::link>(member);
    DynamicObject* body = member->body;
    // A body takes one reference when it joins its first group and keeps it through merges, so it
    // is released once. The pointer is cleared beforehand, as the body may not outlive the
    // release.
    if (body->group != nullptr) {
      body->group = nullptr;
      body->Release();
    }
    ReturnMember(member);
  }
  ReturnGroup(group);
}

// ---- Pairs

ObjectPair* CollisionManager::CreatePair(DynamicObject* a, DynamicObject* b) {
  ObjectPair* pair = PopFree(freePairs);
  if (pair == nullptr) return nullptr;
  *pair = ObjectPair();
  pair->bodyA = a;
  pair->bodyB = b;
  Queue(pair);
  LinkToBody(pair, a);
  LinkToBody(pair, b);
  return pair;
}

// The order matters: the walk steps on through the body links, so it is told before they are
// cleared. The lists are left while the flags still tell which one holds the pair, and the body
// pointers go last because unlinking needs them.
void CollisionManager::DestroyPair(ObjectPair* pair) {
  CollisionIteration::PairGoes(*pair);
  TakeOutOfList(pair);
  FreeCollisions(*pair);
  UnlinkFromBody(pair, pair->bodyA);
  UnlinkFromBody(pair, pair->bodyB);
  pair->bodyA = nullptr;
  pair->bodyB = nullptr;
  PushFree(freePairs, pair);
}

// Pending and active have a tail that Remove keeps right, so the correct list must be chosen. A
// parked pair has neither flag, and a plain Unlink is enough, because a group's lastPair is worked
// out afresh by BeginLinking.
void CollisionManager::TakeOutOfList(ObjectPair* pair) {
  if ((pair->flags & kPairQueued) != 0) {
    pending.Remove(pair);
  } else if ((pair->flags & kPairActive) != 0) {
    active.Remove(pair);
  } else if (pair->group != nullptr) {
    Unlink<&ObjectPair::link>(pair);
  }
  pair->flags &= ~(kPairQueued | kPairActive);
  pair->group = nullptr;
}

// The pair must be in no list and have its bodyA set, as the shape of that body decides the end it
// joins. Mesh pairs therefore come out in the reverse of the order they were queued in.
void CollisionManager::Queue(ObjectPair* pair) {
  pair->flags |= kPairQueued;
  // Pairs against meshes are tested first: their polygons are gathered once while the cache
  // is fresh.
  const CollisionObject* shape = pair->bodyA->collisionObject;
  if (shape != nullptr && shape->GetType() == kCollisionObjectTypeAABBMesh) {
    pending.PushFront(pair);
  } else {
    pending.Append(pair);
  }
}

// The pair counts as active from here on, before it has been tested. Appending keeps the active
// list in the order of testing.
ObjectPair* CollisionManager::PopPending() {
  ObjectPair* pair = pending.head;
  if (pair == nullptr) return nullptr;
  pending.Remove(pair);
  pair->flags &= ~kPairQueued;
  pair->flags |= kPairActive;
  active.Append(pair);
  return pair;
}

void CollisionManager::MovePendingToActive() {
  while (PopPending() != nullptr) {
  }
}

// The pair must be in no list, with kPairQueued already cleared: TakeOutOfList looks at that flag
// first and would otherwise remove the pair from the wrong list.
void CollisionManager::MakeActive(ObjectPair* pair) {
  pair->flags |= kPairActive;
  active.PushFront(pair);
}

// ---- The step

void CollisionManager::BeginStep(bool keepRestingContacts) {
  // Last step's pairs in no group wait in the queue; the grouped ones join them.
  // (Their flags say so once the walk below reaches them: nothing before it reads them.)
  pending.SwapWith(active);
  while (groups != nullptr) ReleaseGroup(groups, true);

  // No group exists at this point; those that CarryOver makes below are put in their final order
  // by EndLinking.
  CollisionGroupBuilder::BeginLinking(*this);
  PairFetchAhead<PairReads::kRecordsAndBodies> fetch(pending.head);
  // The next pair is read first, because the current one may be destroyed or moved into a group.
  for (ObjectPair* pair = pending.head; pair != nullptr; fetch.Advance()) {
    ObjectPair* const next = pair->link.next;
    // Pairs that came over from the active list still carry its flag. Were it left, DestroyPair
    // would remove them from active, and pending's tail could be left on a freed pair.
    pair->flags = (pair->flags & ~kPairActive) | kPairQueued;
    DynamicObject* a = pair->bodyA;
    DynamicObject* b = pair->bodyB;
    // Without a moving body on either side, or when nothing is to be kept, the pair goes; the
    // broad phase creates it again if it is needed.
    if (!keepRestingContacts || (a->movingNode == nullptr && b->movingNode == nullptr)) {
      DestroyPair(pair);
    } else if (a->HasFlag(kBodyRestCandidate) && b->HasFlag(kBodyRestCandidate) && (pair->flags & kPairChanged) == 0) {
      // Only pairs between quiet bodies survive; an empty one is simply tested again.
      if (pair->HasCollisions()) CarryOver(pair);
    } else {
      DestroyPair(pair);
    }
    pair = next;
  }
  CollisionGroupBuilder::EndLinking(*this);
}

// Keeps a quiet pair's contacts for the new step and parks the pair in a group at once, so it is
// not tested again. Solver results are wiped from each kept set, and sets that were disabled are
// freed.
void CollisionManager::CarryOver(ObjectPair* pair) {
  int32_t keptSets = 0;
  for (StoredCollision* record = pair->collisions; record != nullptr;) {
    StoredCollision* const next = record->link.next;
    Collision& head = record->collision;
    if ((head.flags & kCollisionDisabled) != 0) {
      FreeContactSet(*pair, record);
    } else {
      head.impulse = 0.0f;
      head.ClearEffectiveMass();
      head.flags &= ~(kCollisionUnlimitedFriction | kCollisionSolverWorkingBits);
      ++keptSets;
    }
    record = next;
  }
  // The pair still has its queued flag here, so DestroyPair takes it out of pending correctly.
  if (keptSets == 0) {
    DestroyPair(pair);
    return;
  }
  // Pending and a group's pairs use the same link, so the pair has to leave the queue before it is
  // parked.
  pending.Remove(pair);
  pair->flags &= ~kPairQueued;
  CollisionGroup* group = CollisionGroupBuilder::LinkPair(*this, *pair);
  // With no group free, or a merge too large for the store, the pair keeps its contacts and waits
  // in the active list for the next BuildGroups.
  if (group == nullptr) {
    MakeActive(pair);
    return;
  }
  CollisionGroupBuilder::ParkPair(*group, *pair);
  group->numCollisions += keptSets;
}

void CollisionManager::BuildGroups(int32_t pass) {
  CollisionGroupBuilder::BuildGroups(*this);
  // Ordering comes after all groups are prepared, since the counts and the fast mark set there
  // decide which solver a group is ordered for.
  for (CollisionGroup* group = groups; group != nullptr; group = group->link.next) {
    CollisionGroupBuilder::OrderForSolver(*group, pass);
  }
}

// Returns whether every body found in the group's contacts is a rest candidate, and leaves support
// counts on the bodies. A missing second body counts as still.
bool CollisionManager::CountSupports(CollisionGroup& group, const Vec3& gravity) const {
  for (CollisionGroupMember* member = group.members; member != nullptr; member = member->link.next) {
    member->body->supportCount = 0;
  }
  // The dot product below uses gravity at its full length, so the limit is scaled to match: for a
  // length of 10 it is 8.
  const float limit = kSupportNormalDot * Length(gravity);
  bool allCandidates = true;
  PairFetchAhead<PairReads::kFirstRecords> fetch(group.pairs);
  for (ObjectPair* pair = group.pairs; pair != nullptr; pair = pair->link.next, fetch.Advance()) {
    for (Collision* c = FirstCollision(*pair); c != nullptr; c = NextContactSet(c)) {
      DynamicObject* a = c->objectA;
      DynamicObject* b = c->objectB;
      const bool aStill = a->HasFlag(kBodyRestCandidate);
      const bool bStill = b == nullptr || b->HasFlag(kBodyRestCandidate);
      // Checked before the skip below, so contacts that cannot support anything still decide the
      // result.
      if (!aStill || !bStill) allCandidates = false;
      if ((c->flags & (kCollisionUnlimitedFriction | kCollisionSticking)) == 0 || !(aStill || bStill)) continue;
      const float along = Dot(c->normal, gravity);
      if (along < limit) ++a->supportCount;
      if (b != nullptr && along > -limit) ++b->supportCount;
    }
  }
  return allCandidates;
}

// ---- A body's pairs

bool CollisionManager::HasCollisions(const DynamicObject& body) {
  for (const ObjectPair* pair = body.pairList; pair != nullptr; pair = pair->NextFor(&body)) {
    if (pair->HasCollisions()) return true;
  }
  return false;
}

// BeginStep destroys a marked pair instead of carrying its contacts over, so the contact is found
// anew.
void CollisionManager::MarkPairsChanged(DynamicObject& body) {
  for (ObjectPair* pair = body.pairList; pair != nullptr; pair = pair->NextFor(&body)) pair->flags |= kPairChanged;
}

// Only contacts are freed. The pair stays linked to the body, so the walk can go on, and it also
// stays in whichever list it was in.
void CollisionManager::FreeQuietPairCollisions(DynamicObject& body) {
  constexpr uint32_t kQuiet = kBodyRestCandidate | kBodyResting;
  for (ObjectPair* pair = body.pairList; pair != nullptr; pair = pair->NextFor(&body)) {
    if (pair->bodyA->HasFlag(kQuiet) && pair->bodyB->HasFlag(kQuiet)) FreeCollisions(*pair);
  }
}

// Sends the body's grouped pairs back for testing with their contacts still stored. Pairs that are
// pending or active have no group and are left alone; the group keeps its members.
void CollisionManager::RequeueParkedPairs(DynamicObject& body) {
  for (ObjectPair* pair = body.pairList; pair != nullptr; pair = pair->NextFor(&body)) {
    if (pair->group == nullptr) continue;
    Unlink<&ObjectPair::link>(pair);
    pair->group = nullptr;
    Queue(pair);
  }
}

// Each DestroyPair unlinks the first pair from the body, which moves the list's head on until it
// is empty.
void CollisionManager::DestroyPairs(DynamicObject& body) {
  while (body.pairList != nullptr) DestroyPair(body.pairList);
}

}  // namespace ZO
