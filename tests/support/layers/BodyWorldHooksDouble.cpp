// The body-to-world hooks answered by a WorldDouble: gravity from the double, and every
// request counted but not carried out, as no moving list or space division exists.
#include "bodies/DynamicObject.h"
#include "support/WorldDouble.h"
#include "world/BodyWorldHooks.h"

namespace ZO {

WorldDouble& WorldDouble::Of(const DynamicObject& body) {
  return *reinterpret_cast<WorldDouble*>(body.context->physics);
}

namespace BodyWorld {

const Vec3& Gravity(const DynamicObject& body) { return WorldDouble::Of(body).gravity; }
void AddToMovingList(DynamicObject& body, bool) { ++WorldDouble::Of(body).movingListAdds; }
void SetAtRest(DynamicObject& body) { ++WorldDouble::Of(body).restRequests; }
void MarkPairsChanged(DynamicObject& body) { ++WorldDouble::Of(body).pairChanges; }
void ReplaceInSpaceDivision(DynamicObject& body) { ++WorldDouble::Of(body).replacements; }
void WorldBoxChanged(DynamicObject&) {}
// No collision store exists beneath the world: a body has no pairs.
ObjectPair* FindPair(DynamicObject&, DynamicObject&, bool) { return nullptr; }
ObjectPair* CreatePair(DynamicObject&, DynamicObject&) { return nullptr; }
void StampPairBodies(DynamicObject&, uint32_t) {}
void ReleasePairs(DynamicObject&) {}
Collision* InitializeCollisionIterator(DynamicObject&) { return nullptr; }
Collision* GetNextCollision() { return nullptr; }

}  // namespace BodyWorld
}  // namespace ZO
