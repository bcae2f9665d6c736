#include "world/CollisionGroupBuilder.h"

#include "bodies/DynamicObject.h"
#include "foundation/Random.h"
#include "solver/FastSolver.h"
#include "world/CollisionManager.h"
#include "world/PairFetchAhead.h"
#include "world/Physics.h"
#include "world/SimulationContext.h"

#include <cstddef>

namespace ZO {

namespace {

// Weight of a joint row to a body at rest against the group's Collisions: it ties the group
// as firmly as five contacts.
constexpr int32_t kJointRowSupportWeight = 5;
// Supports are "nearly the same direction" above this cosine and "nearly opposite" below the
// negated second one.
constexpr float kSameSupportDot = 0.99f;
constexpr float kOppositeSupportDot = -0.98f;
// The tips of the support directions must stand this far from the origin's plane before the
// cone they span counts as open.
constexpr float kOpenConeHeight = 0.1f;
constexpr float kPlaneSideSlack = -0.01f;
// Share of |gravity| by which the sort direction is jittered on each axis, so that equal
// heights are not always taken in the same order.
constexpr float kProbeJitter = 0.2f;

// A body at rest in a pair: not moving, but it could move, so the group presses on it.
bool AtRestInPair(const DynamicObject* body) {
  return body != nullptr && body->movingNode == nullptr && !body->IsMovementDisabled();
}

int32_t ChainLength(const Collision& head) {
  int32_t k = 0;
  for (const Collision* c = &head; c != nullptr; c = c->next) ++k;
  return k;
}

bool MovesAtAll(const DynamicObject* body) {
  return body->movingNode != nullptr &&
         (LengthSquared(body->linearVelocity) > 0.0f || LengthSquared(body->angularVelocity) > 0.0f);
}

// ---- A group's members and pairs while pairs are linked: held first to last, or last to first.

// The node before this one, or null for the first: the link's prevNext is the previous node's
// next field, or the list head.
template <class T>
T* Before(T* node, T* const& head) {
  T** const prevNext = node->link.prevNext;
  if (prevNext == &head) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(prevNext) - offsetof(T, link));
}

template <class T>
void PushFront(T*& head, T*& last, T* node) {
  InsertAtHead<&T::link>(head, node);
  if (last == nullptr) last = node;
}

template <class T>
void PushBack(T*& head, T*& last, T* node) {
  if (last == nullptr) {
    PushFront(head, last, node);
    return;
  }
  node->link.next = nullptr;
  node->link.prevNext = &last->link.next;
  last->link.next = node;
  last = node;
}

// Puts the node first in the order the list stands for, or last.
template <class T>
void Put(T*& head, T*& last, bool reversed, bool first, T* node) {
  if (reversed == first) {
    PushBack(head, last, node);
  } else {
    PushFront(head, last, node);
  }
}

// Visits the nodes in the order the list stands for; the visit may move the node elsewhere.
template <class T, class Visit>
void ForEachInOrder(T* const& head, T* last, bool reversed, Visit visit) {
  if (!reversed) {
    for (T* node = head; node != nullptr;) {
      T* const next = node->link.next;
      visit(node);
      node = next;
    }
    return;
  }
  for (T* node = last; node != nullptr;) {
    T* const before = Before(node, head);
    visit(node);
    node = before;
  }
}

template <class T>
void Reverse(T*& head) {
  T* list = head;
  head = nullptr;
  while (list != nullptr) {
    T* const next = list->link.next;
    InsertAtHead<&T::link>(head, list);
    list = next;
  }
}

// A body that joins the group: its reference is taken on its first group.
void Relabel(DynamicObject& body, CollisionGroup& group) {
  if (body.group == nullptr) body.AddRef();
  body.group = &group;
}

// Moves every member and pair of from, first to last, to the front of into's order (each in
// turn, so that they end up last to first), or to its back.
void MoveAll(CollisionGroup& into, CollisionGroup& from, bool toFront) {
  const bool reversed = into.reversed != 0;
  ForEachInOrder(from.members, from.lastMember, from.reversed != 0, [&](CollisionGroupMember* member) {
    Put(into.members, into.lastMember, reversed, toFront, member);
    Relabel(*member->body, into);
  });
  ForEachInOrder(from.pairs, from.lastPair, from.reversed != 0, [&](ObjectPair* pair) {
    Put(into.pairs, into.lastPair, reversed, toFront, pair);
    pair->group = &into;
  });
  into.linkedCount += from.linkedCount;
  into.numCollisions += from.numCollisions;
  into.fast = into.fast | from.fast;
  from.members = nullptr;
  from.pairs = nullptr;
}

}  // namespace

bool CollisionGroupBuilder::Qualifies(const DynamicObject& body) {
  return (body.flags & (kBodyInMovingList | kBodyMovementDisabled | kBodyInfiniteMass)) == kBodyInMovingList;
}

void CollisionGroupBuilder::AddMember(CollisionManager& store, CollisionGroup& group, DynamicObject& body) {
  CollisionGroupMember* member = store.TakeMember();
  if (member == nullptr) return;  // no node left: the body stays out of the group this pass
  member->body = &body;
  Put(group.members, group.lastMember, group.reversed != 0, true, member);
  ++group.linkedCount;
  Relabel(body, group);
}

void CollisionGroupBuilder::ParkPair(CollisionGroup& group, ObjectPair& pair) {
  Put(group.pairs, group.lastPair, group.reversed != 0, true, &pair);
  ++group.linkedCount;
  pair.group = &group;
}

// The merged group holds from's members and pairs last to first, then into's, as if each of
// from's had been moved in turn to the front of into. The smaller group's members and pairs
// are the ones moved and relabelled: the larger keeps its lists, read back to front where that
// gives the order, so that a group grown by merges costs what its size does, not its square.
CollisionGroup* CollisionGroupBuilder::Merge(CollisionManager& store, CollisionGroup& into, CollisionGroup& from) {
  if (static_cast<int64_t>(into.numCollisions) + from.numCollisions + 1 > store.GetMaxNumCollisions()) return nullptr;
  if (from.linkedCount <= into.linkedCount) {
    MoveAll(into, from, true);
    store.ReturnGroup(&from);
    return &into;
  }
  // from's lists read the other way round are its members and pairs last to first; into's go
  // after them. from's record then stands for the merged group, in into's place and with the
  // rest of into's state.
  from.reversed = from.reversed != 0 ? 0 : 1;
  MoveAll(from, into, false);
  from.fixedBodyMoving = into.fixedBodyMoving;
  from.numMembers = into.numMembers;
  store.ReplaceGroup(&into, &from);
  return &from;
}

void CollisionGroupBuilder::BeginLinking(CollisionManager& store) {
  for (CollisionGroup* group = store.groups; group != nullptr; group = group->link.next) {
    group->reversed = 0;
    group->linkedCount = 0;
    group->lastMember = nullptr;
    for (CollisionGroupMember* member = group->members; member != nullptr; member = member->link.next) {
      group->lastMember = member;
      ++group->linkedCount;
    }
    group->lastPair = nullptr;
    for (ObjectPair* pair = group->pairs; pair != nullptr; pair = pair->link.next) {
      group->lastPair = pair;
      ++group->linkedCount;
    }
  }
}

void CollisionGroupBuilder::EndLinking(CollisionManager& store) {
  for (CollisionGroup* group = store.groups; group != nullptr; group = group->link.next) {
    if (group->reversed == 0) continue;
    Reverse(group->members);
    Reverse(group->pairs);
    group->reversed = 0;
  }
}

CollisionGroup* CollisionGroupBuilder::LinkPair(CollisionManager& store, ObjectPair& pair) {
  DynamicObject& a = *pair.bodyA;
  DynamicObject& b = *pair.bodyB;
  const bool aQualifies = Qualifies(a);
  const bool bQualifies = Qualifies(b);
  CollisionGroup* groupA = aQualifies ? a.group : nullptr;
  CollisionGroup* groupB = bQualifies ? b.group : nullptr;
  if (groupA != nullptr && groupB != nullptr) return groupA == groupB ? groupA : Merge(store, *groupA, *groupB);
  if (groupA != nullptr) {
    if (bQualifies) AddMember(store, *groupA, b);
    return groupA;
  }
  if (groupB != nullptr) {
    if (aQualifies) AddMember(store, *groupB, a);
    return groupB;
  }
  CollisionGroup* group = store.TakeGroup();
  if (group == nullptr) return nullptr;
  if (aQualifies) AddMember(store, *group, a);
  if (bQualifies) AddMember(store, *group, b);
  return group;
}

void CollisionGroupBuilder::BuildGroups(CollisionManager& store) {
  BeginLinking(store);
  PairFetchAhead<PairReads::kBodies> fetch(store.active.head);
  for (ObjectPair* pair = store.active.head; pair != nullptr; fetch.Advance()) {
    ObjectPair* const next = pair->link.next;
    // Ghosts are reported to the host but never solved.
    if (pair->HasCollisions() && !pair->bodyA->IsGhost() && !pair->bodyB->IsGhost()) {
      if (CollisionGroup* group = LinkPair(store, *pair)) {
        store.active.Remove(pair);
        pair->flags &= ~kPairActive;
        ParkPair(*group, *pair);
      }
    }
    pair = next;
  }
  EndLinking(store);
  for (CollisionGroup* group = store.groups; group != nullptr;) {
    CollisionGroup* const next = group->link.next;
    Prepare(store, *group);
    group = next;
  }
}

bool CollisionGroupBuilder::Prepare(CollisionManager& store, CollisionGroup& group) {
  int32_t n = 0;
  int32_t supportWeight = 0;
  SupportDirections supports;
  group.jointRows = 0;
  PairFetchAhead<PairReads::kRecordsAndBodies> fetch(group.pairs);
  for (ObjectPair* pair = group.pairs; pair != nullptr; fetch.Advance()) {
    ObjectPair* const nextPair = pair->link.next;
    if (!pair->HasCollisions()) {
      Unlink<&ObjectPair::link>(pair);
      pair->group = nullptr;
      store.MakeActive(pair);
      pair = nextPair;
      continue;
    }
    for (StoredCollision* record = pair->collisions; record != nullptr;) {
      StoredCollision* const nextSet = record->link.next;
      Collision& c = record->collision;
      uint32_t sides = 0;
      if (c.objectA->movingNode == nullptr || (c.flags & kCollisionBodyAImmovable) != 0) sides |= kCollisionSideANoImpulse;
      if (c.objectB->movingNode == nullptr || (c.flags & kCollisionBodyBImmovable) != 0) sides |= kCollisionSideBNoImpulse;
      for (Collision* row = &c; row != nullptr; row = row->next) {
        row->flags = (row->flags & ~(kCollisionSideANoImpulse | kCollisionSideBNoImpulse)) | sides;
      }
      if (sides == (kCollisionSideANoImpulse | kCollisionSideBNoImpulse)) {
        store.FreeContactSet(*pair, record);
        record = nextSet;
        continue;
      }
      // The side that takes no impulse is always B.
      if (sides == kCollisionSideANoImpulse) {
        for (Collision* row = &c; row != nullptr; row = row->next) row->SwapSides();
      }
      const int32_t k = ChainLength(c);
      if (c.IsJointRow()) group.jointRows = 1;
      DynamicObject* a = c.objectA;
      DynamicObject* b = c.objectB;
      if (AtRestInPair(a) || AtRestInPair(b)) {
        supportWeight += k;
        if ((c.flags & kCollisionSolveFourTimes) != 0) {
          supportWeight += (kJointRowSupportWeight - 1) * k;
          supports.SetEnclosed();
        } else if ((c.flags & kCollisionDisabled) == 0) {
          supports.Add(a->movingNode != nullptr ? c.normal : -c.normal);
        }
      }
      if (group.fast == 0 && group.fixedBodyMoving == 0) {
        if ((a->IsInfiniteMass() || (c.flags & kCollisionBodyAImmovable) != 0) && MovesAtAll(a)) group.fixedBodyMoving = 1;
        if ((b->IsInfiniteMass() || (c.flags & kCollisionBodyBImmovable) != 0) && MovesAtAll(b)) group.fixedBodyMoving = 1;
      }
      n += k;
      record = nextSet;
    }
    if (pair->bodyA->IsForceFastSolverEnabled() || pair->bodyB->IsForceFastSolverEnabled()) group.fast = 1;
    pair = nextPair;
  }
  group.numCollisions = n;
  // Supports against bodies at rest that enclose the group make up much of it: the slow
  // solver would fight them, so the fast one takes it.
  if (supports.Enclosed() && 3 * supportWeight > n) group.fast = 1;
  int32_t members = 0;
  for (CollisionGroupMember* member = group.members; member != nullptr; member = member->link.next) ++members;
  group.numMembers = members;
  if (n != 0) return true;
  store.ReleaseGroup(&group, false);
  return false;
}

void CollisionGroupBuilder::OrderForSolver(CollisionGroup& group, int32_t pass) {
  const SimulationContext& context = *group.context;
  const Physics& world = *context.physics;
  Vec3 probe = world.gravity;
  for (int axis = 0; axis < 3; ++axis) {
    const float u = static_cast<float>(NextRandom()) * (1.0f / 4294967296.0f);
    probe[axis] += (2.0f * u - 1.0f) * kProbeJitter * world.gravityMagnitude;
  }
  const bool goesFast = group.IsFast() || group.numCollisions > context.slowSolverMaxNumCollisions ||
                        group.numMembers > context.slowSolverMaxNumObjects;
  FastSolverTables& tables = group.owner->GetSolverTables();
  if (!goesFast) {
    // Lowest contacts first: the slow solver's rows then run from the ground up.
    int32_t count = 0;
    while (ObjectPair* pair = group.pairs) {
      Unlink<&ObjectPair::link>(pair);
      float sum = 0.0f;
      int32_t sets = 0;
      for (Collision* c = FirstCollision(*pair); c != nullptr; c = NextContactSet(c)) {
        sum += Dot(c->position, probe);
        ++sets;
      }
      tables.entries[count++] = {sets > 0 ? -sum / static_cast<float>(sets) : 0.0f, pair};
    }
    HeapSortAscending(tables.entries, count);
    for (int32_t i = count - 1; i >= 0; --i) {
      InsertAtHead<&ObjectPair::link>(group.pairs, static_cast<ObjectPair*>(tables.entries[i].item));
    }
  }
  if (goesFast && pass == 0) return;
  // Members by ID, so that the solve does not depend on the order bodies were found in. Of a
  // fast group only the jointed members need it: the joints are corrected in member order.
  int32_t count = 0;
  for (CollisionGroupMember* member = group.members; member != nullptr;) {
    CollisionGroupMember* const next = member->link.next;
    const DynamicObject* body = member->body;
    if (!goesFast || body->joints.head != nullptr || body->jointRefs.head != nullptr) {
      Unlink<&CollisionGroupMember::link>(member);
      tables.entries[count++] = {static_cast<float>(body->GetID()), member};
    }
    member = next;
  }
  if (count == 0) return;
  HeapSortAscending(tables.entries, count);
  for (int32_t i = count - 1; i >= 0; --i) {
    InsertAtHead<&CollisionGroupMember::link>(group.members, static_cast<CollisionGroupMember*>(tables.entries[i].item));
  }
}

// ---- Support directions

void SupportDirections::Add(const Vec3& d) {
  switch (spread) {
    case 0:
      d0 = d;
      spread = 1;
      return;
    case 1:
      if (Dot(d0, d) < kSameSupportDot) {
        d1 = d;
        spread = Dot(d0, d) < kOppositeSupportDot ? kEnclosed : 2;
      }
      return;
    case 2: {
      if (!(Dot(d0, d) < kSameSupportDot && Dot(d1, d) < kSameSupportDot)) return;
      d2 = d;
      spread = 3;
      plane = GetNormalised(Cross(d2 - d0, d1 - d0));
      float height = Dot(plane, d2);
      if (height < 0.0f) {
        plane = -plane;
        height = -height;
      }
      if (height < kOpenConeHeight) spread = kEnclosed;
      return;
    }
    case 3: {
      if (!(Dot(plane, d - d0) < kPlaneSideSlack)) return;
      // The tip of d lies on the origin's side of the plane through the three tips: keep the
      // plane through d and two old tips that stays lowest.
      Vec3 dropD2 = GetNormalised(Cross(d0 - d, d1 - d));
      Vec3 dropD0 = GetNormalised(Cross(d1 - d, d2 - d));
      Vec3 dropD1 = GetNormalised(Cross(d2 - d, d0 - d));
      if (Dot(dropD2, plane) < 0.0f) dropD2 = -dropD2;
      if (Dot(dropD0, plane) < 0.0f) dropD0 = -dropD0;
      if (Dot(dropD1, plane) < 0.0f) dropD1 = -dropD1;
      const float a = Dot(d - d2, dropD2);
      const float b = Dot(d - d0, dropD0);
      const float c = Dot(d - d1, dropD1);
      if (a < b && a < c) {
        plane = dropD2;
        d2 = d;
      } else if (b <= a && b < c) {
        plane = dropD0;
        d0 = d;
      } else {
        plane = dropD1;
        d1 = d;
      }
      if (Dot(plane, d2) < kOpenConeHeight) spread = kEnclosed;
      return;
    }
    default:
      return;
  }
}

}  // namespace ZO
