// The world's side of the body-to-world hooks: each finds the body's world through its
// context and hands the request to it.
#include "world/BodyWorldHooks.h"

#include "bodies/DynamicObject.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"
#include "world/SpaceDivision.h"
#include "world/WorldProcessState.h"

namespace ZO {
namespace BodyWorld {

const Vec3& Gravity(const DynamicObject& body) { return *body.GetPhysics()->GetGravity(); }
void AddToMovingList(DynamicObject& body, bool evict) { body.GetPhysics()->AddToMovingList(&body, evict); }
void SetAtRest(DynamicObject& body) { body.GetPhysics()->SetDynamicObjectAtRest(&body); }
void MarkPairsChanged(DynamicObject& body) { body.GetPhysics()->MarkObjectPairsChanged(&body); }
void ReplaceInSpaceDivision(DynamicObject& body) { body.GetPhysics()->ReplaceInSpaceDivision(&body); }
void WorldBoxChanged(DynamicObject& body) {
  if (SpaceDivision* division = body.GetPhysics()->spaceDivision) division->BoxChanged(&body);
}

ObjectPair* FindPair(DynamicObject& body, DynamicObject& other, bool create) {
  // The shorter list is searched; a pair is in both.
  DynamicObject& owner = other.pairCount < body.pairCount ? other : body;
  for (ObjectPair* pair = owner.pairList; pair != nullptr; pair = pair->NextFor(&owner)) {
    if ((pair->bodyA == &body && pair->bodyB == &other) || (pair->bodyA == &other && pair->bodyB == &body)) return pair;
  }
  return create ? CreatePair(body, other) : nullptr;
}

ObjectPair* CreatePair(DynamicObject& body, DynamicObject& other) {
  CollisionManager* store = body.GetPhysics()->collisionStore;
  return store != nullptr ? store->CreatePair(&body, &other) : nullptr;
}

void StampPairBodies(DynamicObject& body, int32_t stamp) {
  for (ObjectPair* pair = body.pairList; pair != nullptr; pair = pair->NextFor(&body)) {
    pair->bodyA->stamp = stamp;
    pair->bodyB->stamp = stamp;
  }
}

void ReleasePairs(DynamicObject& body) {
  if (CollisionManager* store = body.GetPhysics()->collisionStore) store->DestroyPairs(body);
}

namespace {

// The process's one iterator.
CollisionIterator& iterator = worldProcessState.collisionIterator;

// From the iterator's pair on, the first pair that holds a Collision.
void SkipEmptyPairs() {
  while (iterator.pair != nullptr && !iterator.pair->HasCollisions()) iterator.pair = iterator.pair->NextFor(iterator.body);
  iterator.current = iterator.pair != nullptr ? FirstCollision(*iterator.pair) : nullptr;
}

}  // namespace

Collision* InitializeCollisionIterator(DynamicObject& body) {
  iterator.body = &body;
  iterator.pair = body.pairList;
  SkipEmptyPairs();
  return iterator.current;
}

Collision* GetNextCollision() {
  if (iterator.pair == nullptr) return nullptr;
  Collision* result = iterator.current;
  if (result != nullptr) {
    iterator.current = NextContactSet(result);
    if (iterator.current != nullptr) return result;
  }
  iterator.pair = iterator.pair->NextFor(iterator.body);
  SkipEmptyPairs();
  return result;
}

}  // namespace BodyWorld
}  // namespace ZO
