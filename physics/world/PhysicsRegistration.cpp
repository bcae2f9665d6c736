// Physics: registering and removing bodies and static objects, filing them in the space
// division, and waking the bodies in a box.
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
  if (!IsOutsideUpdate()) {
    // Asked from a callback of the update: the update is still testing, solving or reporting
    // the body's pairs, so it leaves once the update is done, and the extra reference keeps it
    // alive until then. The list has a link of its own: in the passes the body may be on one
    // of gathering's work lists.
    if (!body->HasFlag(kBodyPendingRemoval)) {
      body->pendingRemovalLink = pendingRemovals;
      pendingRemovals = body;
      body->SetFlag(kBodyPendingRemoval, true);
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
  TakeOutOfSpaceDivision(body, snapshot.spacialDivisionType == kKeyedOctreeType);
  UnlinkRegistered(body);
  body->registered = false;
  body->SyncLineCollisions();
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

void Physics::ReplaceInSpaceDivision(DynamicObject* body) {
  if (spaceDivision == nullptr || !IsRegisteredHere(body)) return;
  if (snapshot.spacialDivisionType == kKeyedOctreeType && body->spaceDivisionRecord == nullptr) return;
  spaceDivision->Remove(body);
  spaceDivision->Update(body);
}

void Physics::MarkObjectPairsChanged(DynamicObject* body) {
  if (collisionStore != nullptr) collisionStore->MarkPairsChanged(*body);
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

// ---- Waking

void Physics::WakeUpAllIntersectingObjects(const AABB* box) {
  // The bodies are gathered through their work links, which the update and its callbacks
  // use for their own lists.
  if (!IsOutsideUpdate()) return;
  DynamicObject* found = queries.GatherBoxCandidates(*box);
  while (DynamicObject* body = WorldQueries::TakeCandidate(found)) {
    if (body->movingNode == nullptr && IsRegisteredHere(body)) AddToMovingList(body, true);
    body->Release();
  }
}

// ---- Deferred removals

void Physics::EndPostProcessCallbacks() {
  flags &= ~static_cast<uint32_t>(CallbacksRunning);
  while (pendingRemovals != nullptr) {
    DynamicObject* body = pendingRemovals;
    pendingRemovals = body->pendingRemovalLink;
    body->pendingRemovalLink = nullptr;
    body->SetFlag(kBodyPendingRemoval, false);
    RemoveDynamicObject(body);
    body->Release();  // the reference taken when the removal was deferred
  }
}

}  // namespace ZO
