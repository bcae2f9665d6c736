// Physics: the operations a body asks of the world it is registered with, when it wakes,
// rests, is moved by hand or changes in a way that invalidates its contacts.
#include "bodies/DynamicObject.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"
#include "world/SpaceDivision.h"

namespace ZO {

void Physics::AddToMovingList(DynamicObject* body, bool evict) {
  if (body->IsMovementDisabled()) return;  // such a body never moves
  if (body->movingNode != nullptr) return;
  if (evict && !movingNodePool.HasFreeNode()) {
    if (DynamicObject* victim = ChooseEvictionVictim()) victim->SetToResting();
  }
  MovingListNode* node = movingNodePool.Take(body);
  if (node == nullptr) return;  // the list is full: the body stays at rest
  movingList.Append(node);
  body->movingNode = node;
  body->flags = (body->flags | kBodyInMovingList) & ~(kBodyResting | kBodyRestCandidate | kBodyFrozen);
  if (context->pass != kNoUpdatePass && collisionStore != nullptr) collisionStore->RequeueParkedPairs(*body);
  body->restTimer = 0.0f;
}

void Physics::SetDynamicObjectAtRest(DynamicObject* body) {
  if (!IsRegisteredHere(body) || body->movingNode == nullptr) return;
  StopBody(body);
  LeaveMovingList(body);
}

void Physics::MarkObjectPairsChanged(DynamicObject* body) {
  if (collisionStore != nullptr) collisionStore->MarkPairsChanged(*body);
}

void Physics::ReplaceInSpaceDivision(DynamicObject* body) {
  if (spaceDivision == nullptr || !IsRegisteredHere(body)) return;
  if (snapshot.spacialDivisionType == kKeyedOctreeType && body->spaceDivisionRecord == nullptr) return;
  spaceDivision->Remove(body);
  spaceDivision->Update(body);
}

}  // namespace ZO
