// Physics: the one way into and out of the moving list (its node, its flags and the pool's
// count move together), waking a body into it with the eviction rule of a full list, and
// putting a body to rest.
#include "bodies/DynamicObject.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"

namespace ZO {

namespace {

// Not in the moving list: resting, and a rest candidate as every body that does not move.
void MarkNotMoving(DynamicObject* body) {
  body->flags = (body->flags & ~kBodyInMovingList) | kBodyRestCandidate | kBodyResting;
}

}  // namespace

bool Physics::EnterMovingList(DynamicObject* body) {
  MovingListNode* node = movingNodePool.Take(body);
  if (node == nullptr) return false;
  movingList.Append(node);
  body->movingNode = node;
  body->flags = (body->flags | kBodyInMovingList) & ~(kBodyResting | kBodyRestCandidate);
  return true;
}

void Physics::LeaveMovingList(DynamicObject* body) {
  MovingListNode* node = body->movingNode;
  body->movingNode = nullptr;
  MarkNotMoving(body);
  movingList.Remove(node);
  movingNodePool.Return(node);
}

void Physics::ForgetMovingList() {
  // A body that was moving keeps its in-moving-list flag as the sign that the next pool must
  // give it a node again; its node pointer is cleared, since the node goes with the pool.
  for (auto* node = dynamicObjects.head; node != nullptr; node = node->next) node->object->movingNode = nullptr;
  movingList.Clear();
  evictionRanking.Clear();
}

void Physics::RefillMovingList() {
  // Every body that was moving takes a node again, in registration order; the others are
  // resting, and one that was moving but finds no free node is brought to rest where it is.
  for (auto* registered = dynamicObjects.head; registered != nullptr; registered = registered->next) {
    DynamicObject* body = registered->object;
    const bool wasMoving = body->HasFlag(kBodyInMovingList);
    if (wasMoving && EnterMovingList(body)) continue;
    if (wasMoving) StopBody(body);
    MarkNotMoving(body);
  }
}

void Physics::AddToMovingList(DynamicObject* body, bool evict) {
  if (body->IsMovementDisabled()) return;  // such a body never moves
  if (body->movingNode != nullptr) return;
  if (evict && !movingNodePool.HasFreeNode()) {
    if (DynamicObject* victim = ChooseEvictionVictim()) victim->SetToResting();
  }
  if (!EnterMovingList(body)) return;  // the list is full: the body stays at rest
  body->SetFlag(kBodyFrozen, false);
  if (context->pass != kNoUpdatePass && collisionStore != nullptr) collisionStore->RequeueParkedPairs(*body);
  body->restTimer = 0.0f;
}

void Physics::SetDynamicObjectAtRest(DynamicObject* body) {
  if (!IsRegisteredHere(body) || body->movingNode == nullptr) return;
  StopBody(body);
  LeaveMovingList(body);
}

void Physics::SetDynamicObjectIsMoving(DynamicObject* body, bool evict) { body->SetToMoving(evict); }

DynamicObject* Physics::ChooseEvictionVictim() {
  // The quietest candidate goes first: among the bodies found still, the one the solvers
  // pushed hardest (it is held by its contacts), the earlier one on a tie. Between updates one
  // ranking serves every wake; inside the passes the marks and impulses change under it.
  if (context->pass == kNoUpdatePass) {
    if (!evictionRanking.IsCurrent()) {
      ++workCounts.evictionScans;
      evictionRanking.Rank(movingList);
    }
    if (evictionRanking.IsCurrent()) {
      if (DynamicObject* victim = evictionRanking.Best()) return victim;
      return SlowestTouchingBody();
    }
  }
  ++workCounts.evictionScans;
  DynamicObject* victim = nullptr;
  for (const MovingListNode* node = movingList.head; node != nullptr; node = node->link.next) {
    DynamicObject* body = node->body;
    if (!body->HasFlag(kBodyRestCandidate)) continue;
    if (victim == nullptr || body->accumulatedImpulse > victim->accumulatedImpulse) victim = body;
  }
  return victim != nullptr ? victim : SlowestTouchingBody();
}

DynamicObject* Physics::SlowestTouchingBody() {
  // Only a body with a stored Collision can be chosen: with none stored, there is none.
  if (StoredCollisionCount() == 0) return nullptr;
  ++workCounts.evictionScans;
  DynamicObject* victim = nullptr;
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

}  // namespace ZO
