// The world's side of the body-to-world hooks: each finds the body's world through its
// context and hands the request to it.
#include "world/BodyWorldHooks.h"

#include "bodies/DynamicObject.h"
#include "world/CollisionIterator.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"
#include "world/SpaceDivision.h"

namespace ZO {
namespace BodyWorld {

const Vec3& Gravity(const DynamicObject& body) { return *body.GetPhysics()->GetGravity(); }
void AddToMovingList(DynamicObject& body, bool evict) { body.GetPhysics()->AddToMovingList(&body, evict); }
void SetAtRest(DynamicObject& body) { body.GetPhysics()->SetDynamicObjectAtRest(&body); }
void MarkPairsChanged(DynamicObject& body) { body.GetPhysics()->MarkObjectPairsChanged(&body); }
void ReplaceInSpaceDivision(DynamicObject& body) { body.GetPhysics()->ReplaceInSpaceDivision(&body); }
void WorldBoxChanged(DynamicObject& body) {
  // A world without a space division has no filed boxes to keep current, so the call does nothing.
  if (SpaceDivision* division = body.GetPhysics()->spaceDivision) division->BoxChanged(&body);
}

// With 3 pairs on one body and 40 on the other, only the 3 are walked; on a tie body's own list
// is.
ObjectPair* FindPair(DynamicObject& body, DynamicObject& other, bool create) {
  // The shorter list is searched; a pair is in both.
  DynamicObject& owner = other.pairCount < body.pairCount ? other : body;
  // The pair is linked into both bodies' lists, so each step must name the owner whose list is
  // being followed.
  for (ObjectPair* pair = owner.pairList; pair != nullptr; pair = pair->NextFor(&owner)) {
    // Either order matches, so swapping the arguments finds the same pair.
    if ((pair->bodyA == &body && pair->bodyB == &other) || (pair->bodyA == &other && pair->bodyB == &body)) return pair;
  }
  // Creating only after the search has failed keeps a second pair of the same two bodies from
  // being made here.
  return create ? CreatePair(body, other) : nullptr;
}

// Does not look for an existing pair, unlike FindPair; null also when the world has no collision
// store.
ObjectPair* CreatePair(DynamicObject& body, DynamicObject& other) {
  CollisionManager* store = body.GetPhysics()->collisionStore;
  return store != nullptr ? store->CreatePair(&body, &other) : nullptr;
}

// The body itself is stamped along with its partners, but a body without pairs stays unstamped.
void StampPairBodies(DynamicObject& body, uint32_t stamp) {
  for (ObjectPair* pair = body.pairList; pair != nullptr; pair = pair->NextFor(&body)) {
    pair->bodyA->stamp = stamp;
    pair->bodyB->stamp = stamp;
  }
}

void ReleasePairs(DynamicObject& body) {
  if (CollisionManager* store = body.GetPhysics()->collisionStore) store->DestroyPairs(body);
}

Collision* InitializeCollisionIterator(DynamicObject& body) { return CollisionIteration::Start(body); }
// Takes no body: it carries on the walk last begun by InitializeCollisionIterator, so one walk
// must end before another starts.
Collision* GetNextCollision() { return CollisionIteration::Next(); }

}  // namespace BodyWorld
}  // namespace ZO
