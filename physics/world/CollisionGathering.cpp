#include "world/CollisionGathering.h"

#include "bodies/DynamicObject.h"
#include "narrowphase/PairDispatch.h"
#include "shapes/CollisionObject.h"
#include "solver/ContactKernels.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"
#include "world/SpaceDivision.h"
#include "world/SpaceDivisionGrid2D.h"

#include <algorithm>

namespace ZO {

namespace {

// Contacts take this share of the smaller of the two sides' friction factors.
constexpr float kFrictionShare = 0.4f;
// Bodies slower than this (squared speed and turn rate) count as calm for extra stability.
constexpr float kCalmSpeedSquared = 0.2f;
// The second pass re-tests a pair only when the first solve changed its relative motion by
// this share of its size per step (squared), and the pair still moves at all.
constexpr float kRetestChangeShare = 0.01f;
constexpr float kRetestMotionShare = 0.0004f;
constexpr float kRetestTurnShare = 0.01f;

// Stamps mark the bodies a body must not be paired with while it looks for partners.
int32_t gatheringStamp = 0;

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

// The material an attribute index names: an entry of the world's table, or the default one for
// every index outside it.
const SurfaceAttribute& SurfaceAttributeFor(const Physics& world, uint32_t index) {
  return *world.surfaceAttributes.Get(static_cast<int32_t>(index));
}

bool FileableInSpaceDivision(const Physics& world, const DynamicObject& body) {
  if (world.spaceDivision == nullptr) return false;
  return !(world.GetSettingsInForce().spacialDivisionType == kKeyedOctreeType && body.spaceDivisionRecord == nullptr);
}

// Whether the first solve changed the pair's relative motion enough to look again.
bool MotionChangedNotably(const DynamicObject& a, const DynamicObject& b, float dt) {
  const float r = std::min(a.boundingRadius, b.boundingRadius);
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
  if (!Overlaps(x.worldAABB, y.worldAABB)) return;
  if (y.stamp == x.stamp) return;  // itself, already paired, or jointed without collision
  if (!x.IsAllowedToCollideWith(y) || y.IsCollisionDisabled()) return;
  ObjectPair* pair = CollisionGathering::CreatePairMakingRoom(*seeker.world, x, y, seeker.pass);
  if (pair != nullptr) y.stamp = x.stamp;  // found once, paired once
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
      if (body->HasFlag(kBodyRestCandidate) || body->IsCollisionDisabled()) continue;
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
      // Joints add their rows here once they exist.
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
  const int32_t stamp = ++gatheringStamp;
  body.stamp = stamp;
  body.StampPairBodies(stamp);
  body.StampJointedBodies(stamp);
  if (world.spaceDivision == nullptr) return;
  Seeker seeker{&world, &body, pass};
  world.spaceDivision->QueryBox(&body.worldAABB, ConsiderCandidate, &seeker);
}

void CollisionGathering::TestPending(Physics& world, int32_t pass) {
  CollisionManager& store = *world.collisionStore;
  while (ObjectPair* pair = store.PopPending()) TestPair(world, *pair, pass);
}

void CollisionGathering::TestPair(Physics& world, ObjectPair& pair, int32_t pass) {
  DynamicObject* a = pair.bodyA;
  DynamicObject* b = pair.bodyB;
  if (!IsActiveBody(*a) && !IsActiveBody(*b)) return;
  const float dt = world.context->timeStep;
  if (pass == 1) {
    if (!Overlaps(a->worldAABB, b->worldAABB) || !a->IsAllowedToCollideWith(*b) || b->IsCollisionDisabled()) return;
    if (!MotionChangedNotably(*a, *b, dt)) return;
  }
  CollisionObject* shapeA = a->collisionObject;
  CollisionObject* shapeB = b->collisionObject;
  if (shapeA == nullptr || shapeB == nullptr) return;
  const bool comboA = shapeA->GetType() == kCollisionObjectTypeCombo;
  const bool comboB = shapeB->GetType() == kCollisionObjectTypeCombo;
  if (!(comboA && comboB) && !(comboA && IsMesh(*b)) && !(comboB && IsMesh(*a))) return;
  pairReferenceRadius = std::min(a->boundingRadius, b->boundingRadius);

  // The first body has the larger ID; on a tie the pair's own order stands.
  DynamicObject* first = a;
  DynamicObject* second = b;
  if (b->GetID() > a->GetID()) std::swap(first, second);
  if (world.dynamicVsDynamicCollisionTestCallBack != nullptr &&
      world.dynamicVsDynamicCollisionTestCallBack(HostBody(first), HostBody(second)) == 0) {
    return;
  }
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

int CollisionGathering::ReceiveContact(Collision* contact, void* userData) {
  PairUnderTest& test = *static_cast<PairUnderTest*>(userData);
  Physics& world = *test.world;
  DynamicObject* a = test.bodyA;
  DynamicObject* b = test.bodyB;
  for (Collision* c = contact; c != nullptr; c = c->next) {
    c->objectA = a;
    c->objectB = b;
    c->flags |= kCollisionOccurred;
  }
  const PreProcessCollisionCallBack preProcess = world.preProcessCollisionCallBack;
  const uint32_t kind = contact->flags & kCollisionKindMask;

  if (kind == LINE_CONTACT) {
    // Turn the contact round so that the line list's body is A, with the position in its
    // space and the normal the outward normal of the surface it touched, in world space.
    const CollisionObject* shapeB = contact->collisionObjectB;
    if (shapeB != nullptr && shapeB->GetType() == kCollisionObjectTypeLineList) {
      contact->SwapSides();
      contact->normal = -Rotate(contact->normal, contact->objectA->frame);
    } else {
      contact->position = InverseTransformPoint(TransformPoint(contact->position, b->frame), a->frame);
      contact->normal = -Rotate(contact->normal, b->frame);
    }
    if (preProcess != nullptr && preProcess(HostCollision(contact)) == 0) return 1;
    if (contact->objectA->IsGhost() || (contact->objectB != nullptr && contact->objectB->IsGhost())) return 0;
    // The line's index is the line list's attribute; the other side's attribute names what it hit.
    contact->objectA->RecordLineCollision(static_cast<int32_t>(contact->attributeA), contact->objectB,
                                          contact->collisionObjectB, contact->attributeB,
                                          contact->intersectingDepth, contact->position, contact->normal);
    return 1;
  }

  if (IsImmovable(*a)) contact->flags |= kCollisionBodyAImmovable;
  if (IsImmovable(*b)) contact->flags |= kCollisionBodyBImmovable;
  constexpr uint32_t kBothImmovable = kCollisionBodyAImmovable | kCollisionBodyBImmovable;
  if ((contact->flags & kBothImmovable) == kBothImmovable) return 0;
  uint32_t addedFlags = contact->flags & kBothImmovable;
  if ((a->IsExtraStability() || b->IsExtraStability()) && LengthSquared(a->linearVelocity) < kCalmSpeedSquared &&
      LengthSquared(a->angularVelocity) < kCalmSpeedSquared && LengthSquared(b->linearVelocity) < kCalmSpeedSquared &&
      LengthSquared(b->angularVelocity) < kCalmSpeedSquared) {
    addedFlags |= kCollisionRestingSlow;
  }
  CollisionManager& store = *world.collisionStore;
  ObjectPair& pair = *test.pair;

  float restitutionSum = 0.0f;
  if (kind == kJointRowKindPoint) {
    addedFlags |= kCollisionTwoSided | kCollisionNoFriction | kCollisionSolveFourTimes;
  } else if (kind == kJointRowKindSoft) {
    addedFlags |= kCollisionNoFriction | kCollisionSoftContact;
  } else if (kind == kJointRowKindRotationLimit || kind == kJointRowKindRotationLocked) {
    addedFlags |= kCollisionNoFriction | kCollisionRotationOnly;
  } else {
    const float restitutionA = IsMesh(*a) ? SurfaceAttributeFor(world, contact->attributeA).restitution : a->restitution;
    const float restitutionB = IsMesh(*b) ? SurfaceAttributeFor(world, contact->attributeB).restitution : b->restitution;
    restitutionSum = restitutionA + restitutionB;
    for (Collision* c = contact; c != nullptr; c = c->next) {
      c->position = TransformPoint(c->position, b->frame);
      c->normal = Rotate(c->normal, b->frame);
    }
    if (a->IsGhost() || b->IsGhost()) {
      // Ghost contacts are reported, never solved: stored as found.
      if (preProcess != nullptr && preProcess(HostCollision(contact)) == 0) return 1;
      Collision alone = *contact;
      alone.next = nullptr;
      store.StoreContactSet(pair, alone);
      return 1;
    }
  }
  const float frictionA = a->friction * SurfaceAttributeFor(world, contact->attributeA).collisionFriction;
  const float frictionB = b->friction * SurfaceAttributeFor(world, contact->attributeB).collisionFriction;
  const float friction = kFrictionShare * std::min(frictionA, frictionB);
  const float restitution = std::clamp(0.5f * restitutionSum, 0.0f, 1.0f);
  for (Collision* c = contact; c != nullptr; c = c->next) {
    c->restitution = restitution;
    c->frictionCoefficient = friction;
    c->flags |= addedFlags;
  }
  if (preProcess != nullptr && preProcess(HostCollision(contact)) == 0) return 1;
  if ((contact->flags & kBothImmovable) == kBothImmovable) return 1;
  if ((world.flags & Physics::Gathering) != 0) world.TransferPush(a, b);

  StoredCollision* stored = store.StoreContactSet(pair, *contact);
  if (stored == nullptr) return 1;  // the store is full: the contact is dropped
  const float dt = world.context->timeStep;
  for (Collision* c = &stored->collision; c != nullptr; c = c->next) PrepareContact(dt, *c);
  return 1;
}

}  // namespace ZO
