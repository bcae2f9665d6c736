// Physics: registering and removing bodies and static objects, filing them in the space
// division, the moving list with its eviction rule, and waking the bodies in a box.
#include "bodies/DynamicObject.h"
#include "bodies/StaticObject.h"
#include "foundation/Memory.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"
#include "world/SpaceDivision.h"

namespace ZO {

// ---- Dynamic objects

void Physics::AddDynamicObject(DynamicObject* body, bool moving) {
  SetupSimulation();
  if (body->context != nullptr || body->IsRegistered()) return;  // already in a world

  if (!AppendRegistered(body)) return;  // no memory for the list node: not registered
  body->AddRef();
  body->context = context;
  if (moving) AddToMovingList(body, true);
  body->registered = true;
  body->CalculateWorldAABB();
  if (spaceDivision != nullptr) PlaceInSpaceDivision(body, snapshot.spacialDivisionType == kKeyedOctreeType);
}

void Physics::RemoveDynamicObject(DynamicObject* body) {
  if ((flags & CallbacksRunning) != 0) {
    // The callbacks may still be looking at the body: it leaves once they are done, and
    // the extra reference keeps it alive until then.
    if (!body->HasFlag(kBodyOnWorkList)) {
      body->workListLink = pendingRemovals;
      pendingRemovals = body;
      body->SetFlag(kBodyOnWorkList, true);
      body->AddRef();
    }
    return;
  }
  SetupSimulation();
  if (!IsRegisteredHere(body)) return;
  Unregister(body);
}

void Physics::Unregister(DynamicObject* body) {
  SetDynamicObjectAtRest(body);
  // A body that lost its node to a moving-pool rebuild that found no memory still carries
  // the sign that it was moving; it must not take it into another world.
  body->SetFlag(kBodyInMovingList, false);
  TakeOutOfSpaceDivision(body, snapshot.spacialDivisionType == kKeyedOctreeType);
  UnlinkRegistered(body);
  body->registered = false;
  body->ResetLineCollisions();
  if (collisionStore != nullptr) collisionStore->DestroyPairs(*body);
  body->context = nullptr;
  body->Release();
}

bool Physics::IsRegisteredHere(const DynamicObject* body) const {
  return body->IsRegistered() && body->context == context && body != worldObject;
}

bool Physics::AppendRegistered(DynamicObject* body) {
  if (!dynamicObjects.Append(body)) return false;
  ++numDynamicObjects;
  return true;
}

void Physics::UnlinkRegistered(DynamicObject* body) {
  if (dynamicObjects.Remove(body)) {
    --numDynamicObjects;
    return;
  }
  ZO_ASSERT(false && "a registered body is missing from the registered list");
}

// ---- The space division

void Physics::PlaceInSpaceDivision(DynamicObject* body, bool keyedOctree) {
  // The keyed octree keeps its nodes in a record the body lends it while attached. Without
  // one the body cannot be filed; it stays registered but is found by no query.
  if (keyedOctree && !body->AttachSpaceDivisionRecord()) return;
  spaceDivision->Add(body);
  spaceDivision->Update(body);
}

void Physics::TakeOutOfSpaceDivision(DynamicObject* body, bool keyedOctree) {
  if (spaceDivision == nullptr) return;
  if (keyedOctree && body->spaceDivisionRecord == nullptr) return;  // never filed
  spaceDivision->Remove(body);
  spaceDivision->Detach(body);
  if (keyedOctree) body->DetachSpaceDivisionRecord();
}

// ---- Static objects

void Physics::AddStaticObject(StaticObject* object) {
  if (object->IsRegistered()) return;
  if (!staticObjects.Append(object)) return;  // no memory for the list node: not registered
  object->AddRef();
  ++numStaticObjects;
  object->registered = true;
  if (object->body != nullptr) AddDynamicObject(object->body, false);
}

void Physics::RemoveStaticObject(StaticObject* object) {
  SetupSimulation();
  if (object->body != nullptr) RemoveDynamicObject(object->body);
  if (!object->IsRegistered()) return;
  if (!staticObjects.Remove(object)) return;
  --numStaticObjects;
  object->registered = false;
  object->Release();
}

void Physics::ReleaseStaticObjects() {
  while (staticObjects.head != nullptr) {
    auto* node = staticObjects.head;
    staticObjects.head = node->next;
    node->object->registered = false;
    node->object->Release();
    DestroyAligned(node);
  }
  staticObjects.tail = nullptr;
  numStaticObjects = 0;
}

// ---- Moving and resting

void Physics::SetDynamicObjectIsMoving(DynamicObject* body, bool evict) { body->SetToMoving(evict); }

DynamicObject* Physics::ChooseEvictionVictim() const {
  // The quietest candidate goes first: among the bodies found still, the one the solvers
  // pushed hardest (it is held by its contacts), the earlier one on a tie.
  DynamicObject* victim = nullptr;
  for (const MovingListNode* node = movingList.head; node != nullptr; node = node->link.next) {
    DynamicObject* body = node->body;
    if (!body->HasFlag(kBodyRestCandidate)) continue;
    if (victim == nullptr || body->accumulatedImpulse > victim->accumulatedImpulse) victim = body;
  }
  if (victim != nullptr) return victim;
  // Otherwise the slowest of the bodies that touch something.
  float slowest = 0.0f;
  for (const MovingListNode* node = movingList.head; node != nullptr; node = node->link.next) {
    DynamicObject* body = node->body;
    if (!CollisionManager::HasCollisions(*body)) continue;
    const float speed = LengthSquared(body->linearVelocity) + LengthSquared(body->angularVelocity);
    if (victim == nullptr || speed < slowest) {
      victim = body;
      slowest = speed;
    }
  }
  return victim;
}

void Physics::LeaveMovingList(DynamicObject* body) {
  MovingListNode* node = body->movingNode;
  body->movingNode = nullptr;
  body->flags = (body->flags & ~kBodyInMovingList) | kBodyRestCandidate | kBodyResting;
  movingList.Remove(node);
  movingNodePool.Return(node);
}

// ---- Waking

void Physics::WakeUpAllIntersectingObjects(const AABB* box) {
  // The bodies are gathered through their work links, which the update and its callbacks
  // use for their own lists.
  if (context->pass != kNoUpdatePass || (flags & CallbacksRunning) != 0) return;
  if (spaceDivision == nullptr) return;
  DynamicObject* found = nullptr;
  struct Gathered {
    DynamicObject** head;
  } gathered{&found};
  spaceDivision->QueryBox(
      box,
      [](SpaceDivisionObject* object, void* list) {
        DynamicObject* body = static_cast<DynamicObject*>(object);
        if (body->HasFlag(kBodyOnWorkList)) return;  // reported twice: one link cannot hold it twice
        DynamicObject*& head = *static_cast<Gathered*>(list)->head;
        body->AddRef();
        body->SetFlag(kBodyOnWorkList, true);
        body->workListLink = head;
        head = body;
      },
      &gathered);
  while (found != nullptr) {
    DynamicObject* body = found;
    found = body->workListLink;
    body->workListLink = nullptr;
    body->SetFlag(kBodyOnWorkList, false);
    if (body->movingNode == nullptr && IsRegisteredHere(body)) AddToMovingList(body, true);
    body->Release();
  }
}

// ---- Deferred removals

void Physics::EndPostProcessCallbacks() {
  flags &= ~static_cast<uint32_t>(CallbacksRunning);
  while (pendingRemovals != nullptr) {
    DynamicObject* body = pendingRemovals;
    pendingRemovals = body->workListLink;
    body->workListLink = nullptr;
    body->SetFlag(kBodyOnWorkList, false);
    RemoveDynamicObject(body);
    body->Release();  // the reference taken when the removal was deferred
  }
}

}  // namespace ZO
