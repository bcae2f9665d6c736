#include "world/CollisionGathering.h"

#include "bodies/DynamicObject.h"
#include "foundation/DebugDraw.h"
#include "foundation/ProcessState.h"
#include "narrowphase/PairDispatch.h"
#include "shapes/CollisionObject.h"
#include "solver/ContactKernels.h"
#include "world/CollisionManager.h"
#include "world/ContactMaterial.h"
#include "world/JointRowGathering.h"
#include "world/PairFilter.h"
#include "world/Physics.h"
#include "world/SpaceDivision.h"
#include "world/SpaceDivisionGrid2D.h"

#include <algorithm>

namespace ZO {

namespace {

// Bodies slower than this (squared speed and turn rate) count as calm for extra stability.
constexpr float kCalmSpeedSquared = 0.2f;
// The second pass re-tests a pair only when the first solve changed its relative motion by
// this share of its size per step (squared), and the pair still moves at all.
constexpr float kRetestChangeShare = 0.01f;
constexpr float kRetestMotionShare = 0.0004f;
constexpr float kRetestTurnShare = 0.01f;

// What the contact callback needs to know about the pair under test.
struct PairUnderTest {
  Physics* world;
  ObjectPair* pair;
  DynamicObject* bodyA;  // the first body handed to the narrow phase
  DynamicObject* bodyB;
};

// What the broad-phase query needs to know about the body looking for partners.
struct Seeker {
  Physics* world;
  DynamicObject* body;
  int32_t pass;
};

bool IsActiveBody(const DynamicObject& body) { return !body.HasFlag(kBodyRestCandidate | kBodyResting); }

bool IsImmovable(const DynamicObject& body) { return body.IsMovementDisabled() || body.IsInfiniteMass(); }

bool IsMesh(const DynamicObject& body) {
  return body.collisionObject != nullptr && body.collisionObject->GetType() == kCollisionObjectTypeAABBMesh;
}

bool FileableInSpaceDivision(const Physics& world, const DynamicObject& body) {
  if (world.spaceDivision == nullptr) return false;
  return !(world.GetSettingsInForce().spacialDivisionType == kKeyedOctreeType && body.spaceDivisionRecord == nullptr);
}

// Whether the first solve changed the pair's relative motion enough to look again.
bool MotionChangedNotably(const DynamicObject& a, const DynamicObject& b, float dt) {
  const float r = std::min(a.contactRadius, b.contactRadius);
  const float inverseStepSquared = 1.0f / (dt * dt);
  const float reference = r * r * inverseStepSquared;
  const Vec3 velocity = a.linearVelocity - b.linearVelocity;
  const Vec3 velocityChange = velocity - (a.savedLinearVelocity - b.savedLinearVelocity);
  if (LengthSquared(velocityChange) >= kRetestChangeShare * reference &&
      LengthSquared(velocity) >= kRetestMotionShare * reference) {
    return true;
  }
  const Vec3 turn = a.angularVelocity - b.angularVelocity;
  const Vec3 turnChange = turn - (a.savedAngularVelocity - b.savedAngularVelocity);
  return LengthSquared(turnChange) >= kRetestTurnShare * inverseStepSquared &&
         LengthSquared(turn) >= kRetestTurnShare * inverseStepSquared;
}

// Whether the pair test lets body, at rest, start to fall onto other: body can move, and its
// centre of mass lies above other's.
bool FallsOnto(const DynamicObject& body, const DynamicObject& other, const Vec3& gravity) {
  return body.movingNode == nullptr && !body.IsMovementDisabled() &&
         Dot(body.centreOfMass - other.centreOfMass, gravity) < 0.0f;
}

void ConsiderCandidate(SpaceDivisionObject* object, void* userData) {
  Seeker& seeker = *static_cast<Seeker*>(userData);
  DynamicObject& x = *seeker.body;
  DynamicObject& y = *static_cast<DynamicObject*>(object);
  if (!PairFilter::MayPair(x, y)) return;
  ObjectPair* pair = CollisionGathering::CreatePairMakingRoom(*seeker.world, x, y, seeker.pass);
  if (pair != nullptr) PairFilter::MarkPaired(x, y);
}

// ---- The steps of the contact callback, in the order it takes them

// Names the pair's bodies in the contact and in every contact chained behind it.
void AttachBodies(Collision& contact, DynamicObject& a, DynamicObject& b) {
  for (Collision* c = &contact; c != nullptr; c = c->next) {
    c->objectA = &a;
    c->objectB = &b;
    c->flags |= kCollisionOccurred;
  }
}

// The host's pre-process callback: false drops the contact with its chain. The host may change
// the record, but not which bodies it is between: the pair under test is what the store, the
// groups and the solvers file it under and read, so its bodies are put back.
bool HostKeeps(const Physics& world, Collision& contact) {
  const PreProcessCollisionCallBack preProcess = world.preProcessCollisionCallBack;
  if (preProcess == nullptr) return true;
  DynamicObject* const a = contact.objectA;
  DynamicObject* const b = contact.objectB;
  if (preProcess(HostCollision(&contact)) == 0) return false;
  for (Collision* c = &contact; c != nullptr; c = c->next) {
    c->objectA = a;
    c->objectB = b;
  }
  return true;
}

// A line-list segment entering a solid is not stored for the solvers but recorded on the line
// list's body. The contact is turned so that that body is A, with the position in its space and
// the normal the outward normal, in world space, of the surface the line touched.
int ReceiveLineContact(const Physics& world, Collision& contact, const DynamicObject& a, const DynamicObject& b) {
  const CollisionObject* shapeB = contact.collisionObjectB;
  if (shapeB != nullptr && shapeB->GetType() == kCollisionObjectTypeLineList) {
    contact.SwapSides();
    contact.normal = -Rotate(contact.normal, contact.objectA->frame);
  } else {
    contact.position = InverseTransformPoint(TransformPoint(contact.position, b.frame), a.frame);
    contact.normal = -Rotate(contact.normal, b.frame);
  }
  if (!HostKeeps(world, contact)) return 1;
  if (contact.objectA->IsGhost() || (contact.objectB != nullptr && contact.objectB->IsGhost())) return 0;
  // The line's index is the line list's attribute; the other side's attribute names what it hit.
  contact.objectA->RecordLineCollision(static_cast<int32_t>(contact.attributeA), contact.objectB,
                                       contact.collisionObjectB, contact.attributeB, contact.intersectingDepth,
                                       contact.position, contact.normal);
  return 1;
}

constexpr uint32_t kBothImmovable = kCollisionBodyAImmovable | kCollisionBodyBImmovable;

// The sides of a contact whose bodies no impulse moves.
uint32_t ImmovableSides(const DynamicObject& a, const DynamicObject& b) {
  return (IsImmovable(a) ? kCollisionBodyAImmovable : 0u) | (IsImmovable(b) ? kCollisionBodyBImmovable : 0u);
}

bool IsCalm(const DynamicObject& body) {
  return LengthSquared(body.linearVelocity) < kCalmSpeedSquared &&
         LengthSquared(body.angularVelocity) < kCalmSpeedSquared;
}

// Contacts between two calm bodies, one of them asking for extra stability, are resting contacts
// between slow bodies, which the solvers hold more gently.
uint32_t CalmPairFlag(const DynamicObject& a, const DynamicObject& b) {
  return (a.IsExtraStability() || b.IsExtraStability()) && IsCalm(a) && IsCalm(b) ? kCollisionRestingSlow : 0u;
}

// How the solvers treat each kind of joint row; contacts between solids ask for nothing.
uint32_t JointRowFlags(uint32_t kind) {
  switch (kind) {
    case kJointRowKindPoint:
      return kCollisionTwoSided | kCollisionNoFriction | kCollisionSolveFourTimes;
    case kJointRowKindSoft:
      return kCollisionNoFriction | kCollisionSoftContact;
    case kJointRowKindRotationLimit:
    case kJointRowKindRotationLocked:
      return kCollisionNoFriction | kCollisionRotationOnly;
    default:
      return 0;
  }
}

// A solid contact arrives in the second body's space; joint rows are in world space already.
void MoveToWorldSpace(Collision& contact, const DynamicObject& b) {
  for (Collision* c = &contact; c != nullptr; c = c->next) {
    c->position = TransformPoint(c->position, b.frame);
    c->normal = Rotate(c->normal, b.frame);
  }
}

// Ghost contacts are reported, never solved: the host sees the contact, and it is stored as
// found, alone, with no material, flags or solver preparation.
void StoreGhostContact(const Physics& world, ObjectPair& pair, Collision& contact) {
  if (!HostKeeps(world, contact)) return;
  Collision alone = contact;
  alone.next = nullptr;
  world.collisionStore->StoreContactSet(pair, alone);
}

// Gives the contact and every contact chained behind it the pair's material and flags.
void ApplyToChain(Collision& contact, const ContactMaterial& material, uint32_t addedFlags) {
  for (Collision* c = &contact; c != nullptr; c = c->next) {
    c->restitution = material.restitution;
    c->frictionCoefficient = material.friction;
    c->flags |= addedFlags;
  }
}

// Stores the contact set in the pair and prepares each of its records for the solvers of this
// step. A full store drops the contact.
void StoreForSolvers(const Physics& world, ObjectPair& pair, const Collision& contact) {
  StoredCollision* stored = world.collisionStore->StoreContactSet(pair, contact);
  if (stored == nullptr) return;
  const float dt = world.context->timeStep;
  for (Collision* c = &stored->collision; c != nullptr; c = c->next) PrepareContact(dt, *c);
  if (world.IsRenderCollisionsEnabled() && IsDrawingContacts()) {
    for (const Collision* c = &stored->collision; c != nullptr; c = c->next) DrawContact(c->position, c->normal, kDebugColourContact);
  }
}

}  // namespace

void CollisionGathering::Gather(Physics& world, int32_t pass) {
  CollisionManager* store = world.collisionStore;
  SimulationContext& context = *world.context;
  const float dt = context.timeStep;
  DynamicObject* work = nullptr;
  if (pass == 0) {
    // The grids file small bodies in cells and large ones in one shared list; querying and
    // re-filing the small ones first keeps that list short while they look.
    const uint32_t kind = world.flags & Physics::SpaceDivisionKind;
    if (kind != 0) {
      SortMovingListForGrid(world.movingList,
                            [kind](const MovingListNode* node) { return GridOrderKey(node->body->worldAABB, kind); });
    }
    for (MovingListNode* node = world.movingList.head; node != nullptr; node = node->link.next) {
      DynamicObject* body = node->body;
      body->lastUpdate = static_cast<int32_t>(world.updateCount);
      if (body->HasFlag(kBodyRestCandidate) || !PairFilter::LooksForPartners(*body)) continue;
      body->CalculateWorldAABB();
      body->SetFlag(kBodyOnWorkList, true);
      body->workListLink = work;
      work = body;
    }
  } else if (store != nullptr) {
    // The second pass looks again at the pairs the first one solved, before pushes count.
    for (CollisionGroup* group = store->GetFirstGroup(); group != nullptr; group = group->link.next) {
      for (ObjectPair* pair = group->pairs; pair != nullptr; pair = pair->link.next) TestPair(world, *pair, 1);
    }
    // It also looks again at the pairs that found no contact: the first solve may have stopped
    // a body that a partner, falling with it in the pre-step, is only now coming down onto.
    for (ObjectPair* pair = store->GetFirstActivePair(); pair != nullptr; pair = pair->link.next) {
      if (!pair->HasCollisions() && !pair->bodyA->IsGhost() && !pair->bodyB->IsGhost()) TestPair(world, *pair, 1);
    }
    work = world.wokenList;
  }
  world.flags |= Physics::Gathering;
  world.wokenList = nullptr;

  while (work != nullptr) {
    DynamicObject* looking = nullptr;
    for (DynamicObject* body = work; body != nullptr;) {
      DynamicObject* const next = body->workListLink;
      if (body->movingNode == nullptr && !world.WakePushedBody(body, dt)) {
        body->SetFlag(kBodyOnWorkList, false);
        body->workListLink = nullptr;
      } else {
        if (FileableInSpaceDivision(world, *body)) world.spaceDivision->Remove(body);
        body->workListLink = looking;
        looking = body;
      }
      body = next;
    }
    for (DynamicObject* body = looking; body != nullptr; body = body->workListLink) {
      if (store != nullptr) FindPartners(world, *body, pass);
      if (FileableInSpaceDivision(world, *body)) world.spaceDivision->Update(body);
    }
    if (store != nullptr) TestPending(world, pass);
    for (DynamicObject* body = looking; body != nullptr;) {
      DynamicObject* const next = body->workListLink;
      if (store != nullptr && body->HasJoints()) JointRowGathering::GatherRowsOf(world, *body);
      body->SetFlag(kBodyOnWorkList, false);
      body->workListLink = nullptr;
      body = next;
    }
    if (store != nullptr) store->MovePendingToActive();
    work = world.wokenList;
    world.wokenList = nullptr;
  }
  if (store != nullptr) store->MovePendingToActive();
  world.flags &= ~Physics::Gathering;

  // Bodies found resting in the last solve leave the moving list together.
  for (MovingListNode* node = world.movingList.head; node != nullptr;) {
    MovingListNode* const next = node->link.next;
    if (node->body->HasFlag(kBodyResting)) world.PutAtRestInStep(node->body, false);
    node = next;
  }
  if (store != nullptr) store->BuildGroups(pass);
}

ObjectPair* CollisionGathering::CreatePairMakingRoom(Physics& world, DynamicObject& x, DynamicObject& y, int32_t pass) {
  CollisionManager& store = *world.collisionStore;
  ObjectPair* pair = store.CreatePair(&x, &y);
  // A full pair pool makes room by testing pending pairs early and dropping the empty ones.
  while (pair == nullptr && store.HasPending()) {
    ObjectPair* tested = store.PopPending();
    TestPair(world, *tested, pass);
    if (!tested->HasCollisions()) store.DestroyPair(tested);
    pair = store.CreatePair(&x, &y);
  }
  return pair;
}

void CollisionGathering::FindPartners(Physics& world, DynamicObject& body, int32_t pass) {
  PairFilter::ExcludeKnownPartners(body);
  if (world.spaceDivision == nullptr) return;
  Seeker seeker{&world, &body, pass};
  world.spaceDivision->QueryOverlaps(&body.worldAABB, ConsiderCandidate, &seeker);
}

void CollisionGathering::TestPending(Physics& world, int32_t pass) {
  CollisionManager& store = *world.collisionStore;
  while (ObjectPair* pair = store.PopPending()) TestPair(world, *pair, pass);
}

void CollisionGathering::TestPair(Physics& world, ObjectPair& pair, int32_t pass) {
  DynamicObject* a = pair.bodyA;
  DynamicObject* b = pair.bodyB;
  if (!IsActiveBody(*a) && !IsActiveBody(*b)) return;
  if (PairFilter::JointKeepsApart(*a, *b)) return;
  const float dt = world.context->timeStep;
  if (pass == 1) {
    if (!PairFilter::MayCollide(*a, *b)) return;
    if (!MotionChangedNotably(*a, *b, dt)) return;
  }
  CollisionObject* shapeA = a->collisionObject;
  CollisionObject* shapeB = b->collisionObject;
  if (shapeA == nullptr || shapeB == nullptr) return;
  const bool comboA = shapeA->GetType() == kCollisionObjectTypeCombo;
  const bool comboB = shapeB->GetType() == kCollisionObjectTypeCombo;
  if (!(comboA && comboB) && !(comboA && IsMesh(*b)) && !(comboB && IsMesh(*a))) return;
  processState.simulation.pairReferenceRadius = std::min(a->contactRadius, b->contactRadius);

  // The first body has the larger ID; on a tie the pair's own order stands.
  DynamicObject* first = a;
  DynamicObject* second = b;
  if (b->GetID() > a->GetID()) std::swap(first, second);
  if (!PairFilter::HostAllowsTest(world, *first, *second)) return;
  const Frame frame0 = RelativeTo(first->frame, second->frame);
  Frame frame1 = RelativeTo(first->nextFrame, second->nextFrame);
  // A body at rest is tested as if it were starting to fall, so that what it rests on is
  // found before it sinks into it. Only a body lying above the other can rest on it: a body at
  // rest below a moving one is what that one comes down onto, and falling away from it there
  // would let the moving body pass into it unseen.
  const Vec3 fall = InverseRotate(world.gravity * dt, second->nextFrame);
  if (FallsOnto(*first, *second, world.gravity)) frame1.position += fall;
  if (FallsOnto(*second, *first, world.gravity)) frame1.position -= fall;
  if (first != a) std::swap(shapeA, shapeB);
  PairUnderTest test{&world, &pair, first, second};
  CollideObjects(world.polygonCache, shapeA, frame0, frame1, shapeB, 0, ReceiveContact, &test);
  world.MakeCollisionStoreHeadroom();
}

void CollisionGathering::ReceiveJointRows(Physics& world, ObjectPair& pair, DynamicObject& a, DynamicObject& b,
                                          Collision& rows) {
  PairUnderTest test{&world, &pair, &a, &b};
  ReceiveContact(&rows, &test);
}

int CollisionGathering::ReceiveContact(Collision* contact, void* userData) {
  PairUnderTest& test = *static_cast<PairUnderTest*>(userData);
  Physics& world = *test.world;
  DynamicObject& a = *test.bodyA;
  DynamicObject& b = *test.bodyB;
  AttachBodies(*contact, a, b);
  const uint32_t kind = contact->flags & kCollisionKindMask;
  if (kind == LINE_CONTACT) return ReceiveLineContact(world, *contact, a, b);

  contact->flags |= ImmovableSides(a, b);
  if ((contact->flags & kBothImmovable) == kBothImmovable) return 0;  // nothing can move: never stored
  const uint32_t addedFlags = (contact->flags & kBothImmovable) | CalmPairFlag(a, b) | JointRowFlags(kind);
  if (!IsJointRowKind(kind)) {
    MoveToWorldSpace(*contact, b);
    if (a.IsGhost() || b.IsGhost()) {
      StoreGhostContact(world, *test.pair, *contact);
      return 1;
    }
  }
  ApplyToChain(*contact, CombineMaterials(world, a, b, *contact), addedFlags);
  if (!HostKeeps(world, *contact)) return 1;
  if ((contact->flags & kBothImmovable) == kBothImmovable) return 1;  // the host made both sides immovable
  if ((world.flags & Physics::Gathering) != 0) world.TransferPush(&a, &b);
  StoreForSolvers(world, *test.pair, *contact);
  return 1;
}

}  // namespace ZO
