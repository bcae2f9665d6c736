// A group as the collision store leaves it for the solvers, made by hand: boxes that move, an
// immovable ground that does not, contacts and joint rows between them stored as contact sets of
// their pairs (the side that takes no impulse as B), and the moving boxes as the group's members.
// The solver tests build the smallest group that shows what they look at and run stages on it.
#pragma once

#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "contacts/CollisionGroup.h"
#include "contacts/ContactSet.h"
#include "contacts/ObjectPair.h"
#include "solver/ContactKernels.h"
#include "solver/ContactRounds.h"
#include "solver/FastSolver.h"
#include "solver/SolverRecords.h"
#include "support/WorldDouble.h"

#include <memory>
#include <vector>

namespace ZO {

class SolverScene {
 public:
  static constexpr float kStep = 1.0f / 60.0f;
  static constexpr float kGravity = 9.81f;

  SolverScene() {
    world.gravity = Vec3(0, -kGravity, 0);
    world.context.gravity = world.gravity;
    world.context.gravityMagnitude = kGravity;
    group.context = &world.context;
    tables.bodyCapacity = tables.contactSetCapacity = tables.entryCapacity = tables.pairCapacity = kRoom;
    tables.bodies = bodyTable;
    tables.contactSets = contactSetTable;
    tables.entries = entryTable;
    tables.pairs = pairTable;
    tables.solverBodyCapacity = tables.solverContactCapacity = kRoom;
    tables.solverBodies = solverBodyTable;
    tables.solverContacts = solverContactTable;
    tables.solverSets = solverSetTable;
    tables.schedule.lanes = scheduleLaneTable;
    roundStorage.resize(ContactRoundBytes(kMaxScheduleLanes) * kRoom / sizeof(RoundBlock) + 1);
    tables.rounds.storage = roundStorage.data();
    tables.rounds.lanes = WidestRoundLanes();
    tables.rounds.capacity = kRoom;
    tables.roundStates = roundStateTable;
    tables.scheduleLaneCapacity = kMaxScheduleLanes * kRoom;
    tables.scheduleSequence = scheduleSequenceTable;
    tables.scheduleSequenceCapacity = kJointRowRepeats * kRoom;
    tables.scheduleScratch = {scheduleBodyTable, scheduleOpenTable, scheduleFillTable};
  }
  ~SolverScene() {
    for (DynamicObject* body : bodies) {
      body->group = nullptr;
      body->Release();
    }
  }
  SolverScene(const SolverScene&) = delete;
  SolverScene& operator=(const SolverScene&) = delete;

  // A box of the given half extents at position; moving ones are members of the group, in the
  // order they are made.
  DynamicObject* Box(const Vec3& position, bool moving = true, const Vec3& halfExtent = Vec3(0.5f, 0.5f, 0.5f)) {
    DynamicObject* body = DynamicObject::CreateNew();
    body->InitialiseAsABox({Vec3(), halfExtent});
    body->SetPosition(position);
    body->context = &world.context;
    if (moving) {
      body->flags |= kBodyInMovingList;
      body->group = &group;
      members.push_back(std::make_unique<CollisionGroupMember>());
      CollisionGroupMember* member = members.back().get();
      member->body = body;
      CollisionGroupMember** last = &group.members;
      while (*last != nullptr) last = &(*last)->link.next;
      *last = member;
      member->link.prevNext = last;
      group.numMembers += 1;
    }
    bodies.push_back(body);
    return body;
  }
  DynamicObject* Ground() { return Box(Vec3(0, -1, 0), false, Vec3(20, 1, 20)); }

  // A contact set of one contact between a and b at position, its normal pointing from b to a,
  // prepared for the solver as gathering prepares it: the bodies' velocities must be set first.
  Collision& Touch(DynamicObject* a, DynamicObject* b, const Vec3& position, const Vec3& normal, float depth = 0.0f,
                   bool prepare = true) {
    Collision& c = NewRecord();
    c.Initialise(a, b, 0.0f, depth, position, normal);
    c.frictionCoefficient = 0.4f;
    if ((b->flags & kBodyInMovingList) == 0) c.flags |= kCollisionSideBNoImpulse;
    if (prepare) PrepareContact(kStep, c);
    Store(a, b, c);
    return c;
  }

  // A joint's three point rows between a and b at anchor, chained as one contact set, with the
  // flags gathering gives them (two-sided, no friction, solved four times) and the given depth
  // along each axis; b may be the ground. Prepared for the solver.
  Collision& PointRows(DynamicObject* a, DynamicObject* b, const Vec3& anchor, const Vec3& depths = Vec3()) {
    Collision* head = nullptr;
    for (int axis = 0; axis < 3; ++axis) {
      Vec3 normal;
      normal[axis] = 1.0f;
      ChainRow(head, a, b, anchor, normal, depths[axis]);
    }
    Store(a, b, *head);
    group.numCollisions += 2;  // Store counted the head
    return *head;
  }

  // A hinge about x at anchor: the three point rows, and two more a lever along the axis, across
  // it along y and z, which keep the bodies from turning apart about y and z, all in one chain.
  Collision& HingeRows(DynamicObject* a, DynamicObject* b, const Vec3& anchor, float lever) {
    Collision& head = PointRows(a, b, anchor);
    Collision* chain = &head;
    for (const Vec3& normal : {Vec3(0, 1, 0), Vec3(0, 0, 1)}) {
      ChainRow(chain, a, b, anchor + Vec3(lever, 0, 0), normal, 0.0f);
    }
    group.numCollisions += 2;
    return head;
  }

  // The normal speed at which a contact's two bodies part (negative: they still approach).
  static float Parting(const Collision& c) {
    Vec3 v = c.objectA->linearVelocity + Cross(c.objectA->angularVelocity, c.position - c.objectA->centreOfMass);
    if ((c.objectB->flags & kBodyInMovingList) != 0) {
      v -= c.objectB->linearVelocity + Cross(c.objectB->angularVelocity, c.position - c.objectB->centreOfMass);
    }
    return Dot(c.normal, v);
  }

  WorldDouble world;
  CollisionGroup group;
  FastSolverTables tables;
  std::vector<DynamicObject*> bodies;
  std::vector<std::unique_ptr<ObjectPair>> pairs;
  std::vector<std::unique_ptr<StoredCollision>> records;
  std::vector<std::unique_ptr<CollisionGroupMember>> members;

 private:
  static constexpr int32_t kRoom = 64;

  // Appends a joint point row to the chain that starts at head (or starts it).
  void ChainRow(Collision*& head, DynamicObject* a, DynamicObject* b, const Vec3& position, const Vec3& normal,
                float depth) {
    Collision& c = NewRecord();
    c.Initialise(a, b, 0.0f, depth, position, normal);
    c.flags = kCollisionOccurred | kJointRowKindPoint | kCollisionTwoSided | kCollisionNoFriction |
              kCollisionSolveFourTimes;
    if ((b->flags & kBodyInMovingList) == 0) c.flags |= kCollisionSideBNoImpulse;
    PrepareContact(kStep, c);
    if (head == nullptr) {
      head = &c;
      return;
    }
    Collision* last = head;
    while (last->next != nullptr) last = last->next;
    last->next = &c;
  }

  Collision& NewRecord() {
    records.push_back(std::make_unique<StoredCollision>());
    return records.back()->collision;
  }

  // Links a contact set (its first Collision) at the end of the pair's list.
  void Store(DynamicObject* a, DynamicObject* b, Collision& head) {
    ObjectPair* pair = PairOf(a, b);
    StoredCollision* record = StoredRecordOf(&head);
    StoredCollision** last = &pair->collisions;
    while (*last != nullptr) last = &(*last)->link.next;
    *last = record;
    record->link.prevNext = last;
    group.numCollisions += 1;
  }

  ObjectPair* PairOf(DynamicObject* a, DynamicObject* b) {
    for (const auto& pair : pairs) {
      if ((pair->bodyA == a && pair->bodyB == b) || (pair->bodyA == b && pair->bodyB == a)) return pair.get();
    }
    pairs.push_back(std::make_unique<ObjectPair>());
    ObjectPair* pair = pairs.back().get();
    pair->bodyA = a;
    pair->bodyB = b;
    pair->group = &group;
    ObjectPair** last = &group.pairs;
    while (*last != nullptr) last = &(*last)->link.next;
    *last = pair;
    pair->link.prevNext = last;
    return pair;
  }

  DynamicObject* bodyTable[kRoom];
  Collision* contactSetTable[kRoom];
  SortEntry entryTable[kRoom];
  ObjectPair* pairTable[kRoom];
  SolverBody solverBodyTable[kRoom];
  SolverContact solverContactTable[kRoom];
  SolverSet solverSetTable[kRoom];
  int32_t scheduleLaneTable[kMaxScheduleLanes * kRoom];
  struct alignas(64) RoundBlock {
    unsigned char bytes[64];
  };
  std::vector<RoundBlock> roundStorage;
  RoundContactState roundStateTable[kRoom];
  int32_t scheduleSequenceTable[kJointRowRepeats * kRoom];
  int32_t scheduleBodyTable[kRoom];
  int32_t scheduleOpenTable[kRoom + 1];
  int32_t scheduleFillTable[kRoom + 1];
};

}  // namespace ZO
