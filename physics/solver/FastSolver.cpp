#include "solver/FastSolver.h"

#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "contacts/CollisionGroup.h"
#include "contacts/ContactSet.h"
#include "foundation/Assert.h"
#include "foundation/Random.h"
#include "solver/ContactKernelRules.h"
#include "solver/ContactKernels.h"
#include "solver/ContactRounds.h"
#include "solver/ContactSchedule.h"
#include "solver/SolverRecords.h"
#include "world/SimulationContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZO {

namespace {

// A body still to be placed in a level: moving, movable, of finite mass, not yet placed.
constexpr uint32_t kActiveMask = kBodyInMovingList | kBodyMovementDisabled | kBodyInfiniteMass | kBodyLevelMarkHigh;
constexpr uint32_t kLevelMarks = kBodyLevelMarkLow | kBodyLevelMarkHigh;

constexpr int32_t kFirstPassIterations = 4;
constexpr int32_t kTwoWayIterations = 2;
constexpr int32_t kSecondPassSweeps = 4;
constexpr int32_t kRelaxIterations = 3;
// The shock sweep pushes each level off the frozen ones below with this share of the impulse.
constexpr float kShockNormalScale = 0.4f;
// Share of |gravity| by which the height direction is jittered on each axis.
constexpr float kHeightJitter = 0.2f;
// Relaxation: the share of |gravity| the normal must make with gravity for a body to count as
// above the other, and the scales of each iteration.
constexpr float kAboveShare = 0.2f;
struct RelaxStage {
  float biasScale;
  float normalScale;
  float angularScale;
};
constexpr RelaxStage kFirstRelax = {3.5f, 0.25f, 1.05f};
constexpr RelaxStage kMiddleRelax = {3.5f, 0.25f, 0.65f};
constexpr RelaxStage kLastRelax = {0.05f, 0.65f, 0.05f};
constexpr float kRelaxFrictionShare = 0.4f;
constexpr float kBackwardBiasScale = 0.05f;
constexpr float kBackwardNormalScale = 0.3f;
// Stack damping: a body needing much more impulse than its weight while hardly moving is
// being crushed; its speeds decay at these rates per unit of excess (at most 10).
constexpr float kCrushSpeedShare = 0.02f;
constexpr float kCrushTurnShare = 0.5f;
constexpr float kCrushOffset = 0.5f;
constexpr float kCrushLimit = 10.0f;
constexpr float kCrushLinearRate = 1.5f;
constexpr float kCrushAngularRate = 1.75f;

bool InGroup(const DynamicObject* body, const CollisionGroup& group) { return body != nullptr && body->group == &group; }

bool IsActive(const DynamicObject* body) {
  return body != nullptr && (body->flags & kActiveMask) == kBodyInMovingList;
}

// Moving, movable and of finite mass: a body that takes impulses.
bool IsMovable(const DynamicObject* body) {
  return (body->flags & (kBodyInMovingList | kBodyMovementDisabled | kBodyInfiniteMass)) == kBodyInMovingList;
}

// Joint rows are solved several times per visit of their set.
int32_t RepeatsOf(const SolverContact& head) { return (head.flags & kCollisionSolveFourTimes) != 0 ? kJointRowRepeats : 1; }

void SolveSet(SolverContact* contacts, const SolverSet& set) {
  SolverContact* const first = contacts + set.first;
  const int32_t repeats = RepeatsOf(*first);
  for (int32_t i = 0; i < repeats; ++i) {
    for (int32_t k = 0; k < set.count; ++k) SolveContact(first[k]);
  }
}

void SolveSetRelaxed(SolverContact* contacts, const SolverSet& set, float normalScale, float frictionScale) {
  SolverContact* const first = contacts + set.first;
  const int32_t repeats = RepeatsOf(*first);
  for (int32_t i = 0; i < repeats; ++i) {
    for (int32_t k = 0; k < set.count; ++k) {
      ApplyRelaxedContactImpulse(ContactVelocityError(first[k]), normalScale, frictionScale, first[k]);
    }
  }
}

void SetFrozen(SolverBody* body, bool on) {
  if (body != nullptr) body->flags = on ? (body->flags | kBodyFrozen) : (body->flags & ~kBodyFrozen);
}

bool IsFrozen(const SolverBody* body) { return (body->flags & kBodyFrozen) != 0; }

// The copy of a body among the pass's copies, made on first sight. A body's solverIndex names
// its copy; one left from another group's pass names a copy of another body, or none.
SolverBody* CopyOf(DynamicObject* body, FastSolverTables& tables) {
  const int32_t index = body->solverIndex;
  if (index >= 0 && index < tables.numSolverBodies && tables.solverBodies[index].body == body) {
    return &tables.solverBodies[index];
  }
  ZO_ASSERT(tables.numSolverBodies < tables.solverBodyCapacity);
  SolverBody& copy = tables.solverBodies[tables.numSolverBodies];
  body->solverIndex = tables.numSolverBodies++;
  CopySolverBody(*body, copy);
  return &copy;
}

// Walks the first pass's contact sets as the shock sweep takes them, visiting each set: once a
// level is placed it stays still (frozen) while the levels above are pushed off it. No body
// stays frozen after the walk, as the second pass's plain sweeps must move every body.
template <class Visit>
void WalkShockLevels(FastSolverTables& tables, int32_t count, Visit visit) {
  DynamicObject* const* bodies = tables.bodies;
  int32_t nextBody = 0;
  for (int32_t i = 0; i < count; ++i) {
    const SolverSet& set = tables.solverSets[i];
    if (set.first >= 0) {
      visit(set);
      continue;
    }
    for (; bodies[nextBody] != nullptr; ++nextBody) SetFrozen(CopyOf(bodies[nextBody], tables), true);
    ++nextBody;
  }
  for (int32_t i = 0; i < nextBody; ++i) {
    if (bodies[i] != nullptr) SetFrozen(CopyOf(bodies[i], tables), false);
  }
}

// In order of height, the Collisions lie scattered through the store, and in a large group
// neither they nor their bodies are still in the cache: the sorted copy asks for the records
// 2 * kFetchAhead places ahead, and for the bodies of those kFetchAhead places ahead (whose
// records have arrived by then), while it copies the present one. Asking changes no value.
constexpr int32_t kFetchAhead = 8;

void FetchCollision(const Collision* c) {
  __builtin_prefetch(&c->position);
  __builtin_prefetch(&c->restitution);
}

// The fields copying reads: the flags and velocities, the centre of mass, the inertia and the
// radius, and the copy's index.
void FetchBody(const DynamicObject* body) {
  __builtin_prefetch(&body->flags);
  __builtin_prefetch(&body->worldInverseInertia);
  __builtin_prefetch(&body->solverIndex);
}

// Copies the Collision as the next of the pass's copies.
void CopyNext(Collision& c, FastSolverTables& tables) {
  ZO_ASSERT(tables.numSolverContacts < tables.solverContactCapacity);
  SolverBody* a = CopyOf(c.objectA, tables);
  SolverBody* b = c.objectB != nullptr ? CopyOf(c.objectB, tables) : nullptr;
  CopySolverContact(c, a, b, tables.solverContacts[tables.numSolverContacts++]);
}

// Whether a body may be frozen under (or over) the one the relaxation pushes: it takes no impulse
// at all, or the first pass placed it on the levels built up from what does not move. Freezing a
// body that nothing holds would push the other off it with nothing pushing back, and a heap of
// bodies touching only each other would lift itself.
bool Holds(const DynamicObject* body) {
  return body == nullptr || !IsMovable(body) || body->HasFlag(kBodyLevelMarkHigh);
}

// Whether the relaxation may freeze side B of c under or over A.
bool BHolds(const Collision& c) { return (c.flags & kCollisionSideBNoImpulse) != 0 || Holds(c.objectB); }

// Whether the relaxation takes c up at all: a body resting on another, or deep in one that does
// not move, which plainly holds it. The normal of a deep overlap between two moving bodies says
// nothing about which lies on which, so such overlaps are left to the plain sweeps.
bool Relaxes(const Collision& c) {
  return (c.flags & (kCollisionTwoSided | kCollisionSideBNoImpulse)) != 0 || !IsDeepOverlap(c);
}

// Whether B may be taken as the upper body of a relaxed Collision.
bool BMayBeUpper(const Collision& c) {
  return c.objectB != nullptr && (c.flags & (kCollisionBodyBNeverUpper | kCollisionSideBNoImpulse)) == 0;
}

// Places `entry` in the heap of `count` entries whose slot `hole` is free: the larger child
// moves up into the hole while it outranks the entry. This is a swapping sift-down that writes
// each moved entry once, so it gives exactly the order the swaps would.
void SiftDown(SortEntry* entries, int32_t hole, SortEntry entry, int32_t count) {
  int32_t child = 2 * hole + 1;
  while (child + 1 < count) {
    // The right child only if it is strictly larger; picked by arithmetic, as the outcome is
    // a coin toss the branch predictor cannot learn.
    child += static_cast<int32_t>(entries[child].key < entries[child + 1].key);
    if (!(entry.key < entries[child].key)) {
      entries[hole] = entry;
      return;
    }
    entries[hole] = entries[child];
    hole = child;
    child = 2 * hole + 1;
  }
  if (child + 1 == count && entry.key < entries[child].key) {
    // A lone last child, which has no children of its own.
    entries[hole] = entries[child];
    hole = child;
  }
  entries[hole] = entry;
}

}  // namespace

void HeapSortAscending(SortEntry* entries, int32_t count) {
  for (int32_t i = count / 2 - 1; i >= 0; --i) SiftDown(entries, i, entries[i], count);
  for (int32_t end = count - 1; end > 0; --end) {
    // The largest goes to the end; the entry it displaces sinks from the top.
    const SortEntry last = entries[end];
    entries[end] = entries[0];
    SiftDown(entries, 0, last, end);
  }
}

void FastSolver::Solve(CollisionGroup& group, int32_t pass, float dt, FastSolverTables& tables) {
  static_cast<void>(dt);
  group.fast = 1;
  if (pass == 0) {
    const Levels levels = BuildContactLevels(group, tables);
    CopyContactSets(levels, tables);
    ScheduleContactSets(tables, levels.numContactSets);
    SweepContactSets(tables, levels.numContactSets);
    PropagateShock(tables, levels.numContactSets);
    StoreCopies(tables);
    return;
  }
  const int32_t count = SortContactsByHeight(group, tables.entries);
  CopySortedContacts(tables.entries, count, group, tables);
  ScheduleSortedContacts(tables);
  SweepSortedContacts(tables, kSecondPassSweeps);
  RelaxByHeight(tables, kRelaxIterations, group);
  StoreCopies(tables);
}

FastSolver::Levels FastSolver::BuildContactLevels(CollisionGroup& group, FastSolverTables& tables) {
  Levels levels;
  int32_t numPairs = 0;
  for (ObjectPair* pair = group.pairs; pair != nullptr; pair = pair->link.next) {
    for (DynamicObject* body : {pair->bodyA, pair->bodyB}) {
      if (InGroup(body, group)) body->flags &= ~(kBodyFrozen | kLevelMarks);
    }
    if (numPairs < tables.pairCapacity) tables.pairs[numPairs++] = pair;
  }
  DynamicObject** bodies = tables.bodies;
  Collision** sets = tables.contactSets;
  const int32_t bodyRoom = tables.bodyCapacity - 1;  // room is kept for each level's null
  const int32_t setRoom = tables.contactSetCapacity - 1;
  auto appendSets = [&](ObjectPair* pair) {
    for (Collision* c = FirstCollision(*pair); c != nullptr; c = NextContactSet(c)) {
      if (levels.numContactSets < setRoom) sets[levels.numContactSets++] = c;
    }
  };
  for (;;) {
    const int32_t levelStart = levels.numBodies;
    bool tookAny = false;
    // Pairs with exactly one body still to place rest on what is placed: that body joins
    // this level.
    int32_t kept = 0;
    for (int32_t i = 0; i < numPairs; ++i) {
      ObjectPair* pair = tables.pairs[i];
      if (IsActive(pair->bodyA) == IsActive(pair->bodyB)) {
        tables.pairs[kept++] = pair;
        continue;
      }
      tookAny = true;
      for (DynamicObject* body : {pair->bodyA, pair->bodyB}) {
        if (!InGroup(body, group) || (body->flags & kLevelMarks) != 0) continue;
        if (levels.numBodies < bodyRoom) bodies[levels.numBodies++] = body;
        body->flags |= kBodyLevelMarkLow;
      }
      appendSets(pair);
    }
    numPairs = kept;
    // Contacts between bodies of the same level.
    kept = 0;
    for (int32_t i = 0; i < numPairs; ++i) {
      ObjectPair* pair = tables.pairs[i];
      const bool aHere = !InGroup(pair->bodyA, group) || pair->bodyA->HasFlag(kBodyLevelMarkLow);
      const bool bHere = !InGroup(pair->bodyB, group) || pair->bodyB->HasFlag(kBodyLevelMarkLow);
      if (aHere && bHere) {
        appendSets(pair);
        continue;  // nothing of it is left to place
      }
      tables.pairs[kept++] = pair;
    }
    numPairs = kept;
    for (int32_t i = levelStart; i < levels.numBodies; ++i) {
      bodies[i]->flags = (bodies[i]->flags | kBodyLevelMarkHigh) & ~kBodyLevelMarkLow;
    }
    bodies[levels.numBodies++] = nullptr;
    sets[levels.numContactSets++] = nullptr;
    if (!tookAny) return levels;
  }
}

void FastSolver::CopyContactSets(const Levels& levels, FastSolverTables& tables) {
  tables.numSolverBodies = 0;
  tables.numSolverContacts = 0;
  for (int32_t i = 0; i < levels.numContactSets; ++i) {
    Collision* head = tables.contactSets[i];
    if (head == nullptr) {
      tables.solverSets[i] = {-1, 0};
      continue;
    }
    const int32_t first = tables.numSolverContacts;
    for (Collision* c = head; c != nullptr; c = c->next) CopyNext(*c, tables);
    tables.solverSets[i] = {first, tables.numSolverContacts - first};
  }
  // The shock sweep freezes the levels' bodies.
  for (int32_t i = 0; i < levels.numBodies; ++i) {
    if (tables.bodies[i] != nullptr) CopyOf(tables.bodies[i], tables);
  }
}

namespace {

// The round kernels keep the copies' changing state apart while rounds run: taken up when the
// rounds are made, and given back before the one-contact kernels take every contact.
void RaiseRoundStates(FastSolverTables& tables) {
  LoadRoundStates(tables.solverContacts, tables.numSolverContacts, tables.roundStates);
  tables.statesRaised = true;
}

void SettleRoundStates(FastSolverTables& tables) {
  if (!tables.statesRaised) return;
  StoreRoundStates(tables.roundStates, tables.numSolverContacts, tables.solverContacts);
  tables.statesRaised = false;
}

// Puts the contact sets into the schedule's order for one sweep, each set's Collisions as often
// as it repeats, from the first set to the last or the other way; the length, or -1 when the
// sequence has no room.
int32_t SequenceOfSets(FastSolverTables& tables, int32_t count, bool backward) {
  int32_t length = 0;
  for (int32_t k = 0; k < count; ++k) {
    const SolverSet& set = tables.solverSets[backward ? count - 1 - k : k];
    if (set.first < 0) continue;
    const int32_t repeats = RepeatsOf(tables.solverContacts[set.first]);
    if (length + repeats * set.count > tables.scheduleSequenceCapacity) return -1;
    for (int32_t repeat = 0; repeat < repeats; ++repeat) {
      for (int32_t i = 0; i < set.count; ++i) tables.scheduleSequence[length++] = set.first + i;
    }
  }
  return length;
}

// Schedules the first length contacts of the sequence into rounds; false (the contacts are then
// swept one by one) when they do not fit or would leave the rounds mostly empty.
bool ScheduleSequence(FastSolverTables& tables, int32_t length, ContactRounds& rounds) {
  tables.schedule.width = rounds.lanes;
  rounds.states = tables.roundStates;
  if (length < 0 ||
      !BuildContactSchedule(tables.solverContacts, tables.scheduleSequence, length, tables.solverBodies,
                            tables.numSolverBodies, tables.scheduleScratch,
                            std::min(tables.scheduleLaneCapacity, rounds.lanes * rounds.capacity), tables.schedule)) {
    return false;
  }
  const int64_t lanesUsed = static_cast<int64_t>(tables.schedule.numRounds) * tables.schedule.width;
  if (static_cast<int64_t>(length) * 100 < lanesUsed * tables.minRoundFillPercent) return false;
  return BuildContactRounds(tables.schedule, tables.solverContacts, rounds);
}

// Whether the relaxation may take the contacts round by round: it freezes and thaws bodies
// around each of its pushes, which changes nothing a later contact reads only while no body is
// frozen between them.
bool NoBodyFrozen(const FastSolverTables& tables) {
  for (int32_t i = 0; i < tables.numSolverBodies; ++i) {
    if (IsFrozen(&tables.solverBodies[i])) return false;
  }
  return true;
}

// Marks the sides each contact of the shock sweep pushes: the shock sweep freezes each level's
// bodies once the level is placed, and pushes what is not frozen when a contact's turn comes.
void MarkShockSides(FastSolverTables& tables, int32_t count) {
  WalkShockLevels(tables, count, [&tables](const SolverSet& set) {
    for (int32_t k = 0; k < set.count; ++k) {
      SolverContact& c = tables.solverContacts[set.first + k];
      c.solverBits &= ~(kSolverShockATakes | kSolverShockBTakes);
      if ((c.objectA->flags & kRelaxedTakesMask) == kBodyInMovingList) c.solverBits |= kSolverShockATakes;
      if (c.objectB != nullptr && (c.flags & kCollisionSideBNoImpulse) == 0 &&
          (c.objectB->flags & kRelaxedTakesMask) == kBodyInMovingList) {
        c.solverBits |= kSolverShockBTakes;
      }
    }
  });
}

}  // namespace

bool FastSolver::ScheduleContactSets(FastSolverTables& tables, int32_t count) {
  tables.shockScheduled = false;
  const bool noneFrozen = NoBodyFrozen(tables);
  if (noneFrozen) MarkShockSides(tables, count);
  tables.scheduled = ScheduleSequence(tables, SequenceOfSets(tables, count, false), tables.rounds);
  tables.shockScheduled = tables.scheduled && noneFrozen;
  tables.backScheduled = false;
  if (!tables.scheduled) return false;
  // The backward sweeps' rounds, in the storage the forward ones leave.
  ContactRounds& back = tables.backRounds;
  back.lanes = tables.rounds.lanes;
  back.storage = static_cast<unsigned char*>(tables.rounds.storage) +
                 ContactRoundBytes(back.lanes) * static_cast<size_t>(tables.rounds.numRounds);
  back.capacity = tables.rounds.capacity - tables.rounds.numRounds;
  tables.backScheduled = ScheduleSequence(tables, SequenceOfSets(tables, count, true), back);
  RaiseRoundStates(tables);
  return true;
}

void FastSolver::SweepContactSets(FastSolverTables& tables, int32_t count) {
  SolverContact* const contacts = tables.solverContacts;
  const SolverSet* const sets = tables.solverSets;
  for (int32_t iteration = 0; iteration < kFirstPassIterations; ++iteration) {
    if (iteration < kTwoWayIterations && tables.backScheduled) {
      SolveContactRounds(tables.backRounds, contacts, false);
    } else if (iteration < kTwoWayIterations) {
      SettleRoundStates(tables);
      for (int32_t i = count - 1; i >= 0; --i) {
        if (sets[i].first >= 0) SolveSet(contacts, sets[i]);
      }
      if (tables.scheduled) RaiseRoundStates(tables);
    }
    if (tables.scheduled) {
      SolveContactRounds(tables.rounds, contacts, false);
      continue;
    }
    for (int32_t i = 0; i < count; ++i) {
      if (sets[i].first >= 0) SolveSet(contacts, sets[i]);
    }
  }
  if (!tables.shockScheduled) SettleRoundStates(tables);  // the shock sweep takes them one by one
}

void FastSolver::PropagateShock(FastSolverTables& tables, int32_t count) {
  if (tables.shockScheduled) {
    const RoundRelaxation shock{RoundRelaxation::kShock, kFullBias, kShockNormalScale, kFullTurning, 1.0f};
    RelaxContactRounds(tables.rounds, tables.solverContacts, false, shock);
    return;
  }
  SolverContact* const contacts = tables.solverContacts;
  WalkShockLevels(tables, count, [contacts](const SolverSet& set) {
    const SolverContact& head = contacts[set.first];
    const bool aFrozen = IsFrozen(head.objectA);
    const bool bFrozen = head.objectB == nullptr || IsFrozen(head.objectB);
    if (!(aFrozen && bFrozen)) SolveSetRelaxed(contacts, set, kShockNormalScale, 1.0f);
  });
}

int32_t FastSolver::SortContactsByHeight(CollisionGroup& group, SortEntry* entries) {
  const SimulationContext& context = *group.context;
  Vec3 down = context.gravity;
  for (int axis = 0; axis < 3; ++axis) {
    const float u = static_cast<float>(NextRandom()) * (1.0f / 4294967296.0f);
    down[axis] += (2.0f * u - 1.0f) * kHeightJitter * context.gravityMagnitude;
  }
  int32_t count = 0;
  for (ObjectPair* pair = group.pairs; pair != nullptr; pair = pair->link.next) {
    for (Collision* head = FirstCollision(*pair); head != nullptr; head = NextContactSet(head)) {
      for (Collision* c = head; c != nullptr; c = c->next) entries[count++] = {-Dot(c->position, down), c};
    }
  }
  HeapSortAscending(entries, count);
  return count;
}

void FastSolver::CopySortedContacts(const SortEntry* entries, int32_t count, const CollisionGroup& group,
                                    FastSolverTables& tables) {
  tables.numSolverBodies = 0;
  tables.numSolverContacts = 0;
  const Vec3 gravity = group.context->gravity;
  const float threshold = kAboveShare * group.context->gravityMagnitude;
  for (int32_t i = 0; i < count; ++i) {
    if (i + 2 * kFetchAhead < count) FetchCollision(static_cast<const Collision*>(entries[i + 2 * kFetchAhead].item));
    if (i + kFetchAhead < count) {
      const Collision& ahead = *static_cast<const Collision*>(entries[i + kFetchAhead].item);
      FetchBody(ahead.objectA);
      if (ahead.objectB != nullptr) FetchBody(ahead.objectB);
    }
    Collision& c = *static_cast<Collision*>(entries[i].item);
    CopyNext(c, tables);
    // Which body each sweep of the relaxation pushes off the other: the upper one going
    // forward, the lower one going backward. Joint rows judge by where the bodies' frames
    // stand; contacts by their normal.
    const DynamicObject* a = c.objectA;
    const DynamicObject* b = c.objectB;
    bool aAbove;
    bool bAbove;
    bool aBelow;
    bool bBelow;
    if ((c.flags & kCollisionTwoSided) != 0) {
      const float aHeight = Dot(gravity, a->frame.position - c.position);
      aAbove = aHeight < 0.0f;
      aBelow = aHeight > 0.0f;
      const float bHeight = BMayBeUpper(c) ? Dot(gravity, b->frame.position - c.position) : 0.0f;
      bAbove = bHeight < 0.0f;
      bBelow = bHeight > 0.0f;
    } else {
      const float along = Dot(c.normal, gravity);
      aAbove = along < -threshold;
      aBelow = along > threshold;
      bAbove = BMayBeUpper(c) && along > threshold;
      bBelow = BMayBeUpper(c) && along < -threshold;
    }
    const bool relaxes = Relaxes(c);
    uint32_t bits = 0;
    // The body pushed moves off the other, which is frozen meanwhile and must hold it.
    if (aAbove && relaxes && BHolds(c)) bits |= kSolverRelaxAAbove;
    if (bAbove && relaxes && Holds(a)) bits |= kSolverRelaxBAbove;
    if (aBelow && relaxes && Holds(a)) bits |= kSolverRelaxABelow;  // the body below is the one frozen
    if (bBelow && relaxes && BHolds(c)) bits |= kSolverRelaxBBelow;
    tables.solverContacts[tables.numSolverContacts - 1].solverBits |= bits;
  }
}

bool FastSolver::ScheduleSortedContacts(FastSolverTables& tables) {
  tables.scheduled = false;
  if (tables.numSolverContacts > tables.scheduleSequenceCapacity) return false;
  for (int32_t i = 0; i < tables.numSolverContacts; ++i) tables.scheduleSequence[i] = i;
  tables.scheduled = ScheduleSequence(tables, tables.numSolverContacts, tables.rounds);
  if (tables.scheduled) RaiseRoundStates(tables);
  return tables.scheduled;
}

void FastSolver::SweepSortedContacts(FastSolverTables& tables, int32_t iterations) {
  SolverContact* const contacts = tables.solverContacts;
  const int32_t count = tables.numSolverContacts;
  for (int32_t iteration = 0; iteration < iterations; ++iteration) {
    if (tables.scheduled) {
      SolveContactRounds(tables.rounds, contacts, true);
      SolveContactRounds(tables.rounds, contacts, false);
      continue;
    }
    for (int32_t i = count - 1; i >= 0; --i) SolveContact(contacts[i]);
    for (int32_t i = 0; i < count; ++i) SolveContact(contacts[i]);
  }
}

void FastSolver::RelaxByHeight(FastSolverTables& tables, int32_t iterations, const CollisionGroup& group) {
  static_cast<void>(group);
  SolverContact* const contacts = tables.solverContacts;
  const int32_t count = tables.numSolverContacts;
  const bool byRounds = tables.scheduled && NoBodyFrozen(tables);
  if (!byRounds) SettleRoundStates(tables);
  for (int32_t iteration = 0; iteration < iterations; ++iteration) {
    const bool last = iteration == iterations - 1 && iteration != 0;
    const RelaxStage stage = iteration == 0 ? kFirstRelax : (last ? kLastRelax : kMiddleRelax);
    // Forward, from the lowest Collision up, then backward from the top down.
    const RoundRelaxation up{RoundRelaxation::kUp, stage.biasScale, stage.normalScale, stage.angularScale,
                             kRelaxFrictionShare};
    if (byRounds) {
      RelaxContactRounds(tables.rounds, contacts, false, up);
    } else {
      for (int32_t i = 0; i < count; ++i) RelaxContact(contacts[i], up);
    }
    if (last) break;
    const RoundRelaxation down{RoundRelaxation::kDown, kBackwardBiasScale, kBackwardNormalScale, stage.angularScale,
                               0.0f};
    if (byRounds) {
      RelaxContactRounds(tables.rounds, contacts, true, down);
    } else {
      for (int32_t i = count - 1; i >= 0; --i) RelaxContact(contacts[i], down);
    }
  }
}

void FastSolver::StoreCopies(FastSolverTables& tables) {
  SettleRoundStates(tables);
  for (int32_t i = 0; i < tables.numSolverContacts; ++i) StoreSolverContact(tables.solverContacts[i]);
  for (int32_t i = 0; i < tables.numSolverBodies; ++i) StoreSolverBody(tables.solverBodies[i]);
  tables.numSolverContacts = 0;
  tables.numSolverBodies = 0;
  tables.scheduled = false;
  tables.backScheduled = false;
  tables.shockScheduled = false;
}

void FastSolver::GroupPostSolve(float dt, bool secondPass, CollisionGroup& group, FastSolverTables& tables) {
  const float gravityMagnitude = group.context->gravityMagnitude;
  for (CollisionGroupMember* member = group.members; member != nullptr; member = member->link.next) {
    DynamicObject* body = member->body;
    body->ApplyVelocityToNextFrame(dt);
    if (!secondPass) continue;
    body->flags &= ~kLevelMarks;  // the levels hold for this step only
    if (!body->HasFlag(kBodyRestCandidate)) body->ApplyNextFrame();
    if (body->IsAllDampingDisabled() || !group.IsFast()) continue;
    const float radius = body->boundingRadius;
    const float excess = body->accumulatedImpulse - gravityMagnitude * dt * body->mass;
    const float motion = kCrushSpeedShare * radius + Length(body->linearVelocity) / radius +
                         kCrushTurnShare * Length(body->angularVelocity);
    float q = excess / (motion * body->mass) - kCrushOffset;
    if (!(q > 0.0f)) continue;
    q = std::min(q, kCrushLimit);
    body->linearVelocity *= std::exp(-kCrushLinearRate * q * dt);
    body->angularVelocity *= std::exp(-kCrushAngularRate * q * dt);
  }
  if (secondPass) OrderAndCorrectJoints(group, tables.jointOrder);
}

}  // namespace ZO
