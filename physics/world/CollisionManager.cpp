#include "world/CollisionManager.h"

#include "bodies/DynamicObject.h"
#include "foundation/Memory.h"
#include "world/CollisionGroup.h"

namespace ZO {

CollisionManager* CollisionManager::Create(int32_t maxNumCollisions, int32_t maxNumObjectPairs) {
  CollisionManager* store = CreateAligned<CollisionManager>();
  if (store == nullptr) return nullptr;
  store->maxNumCollisions = maxNumCollisions;
  store->maxNumObjectPairs = maxNumObjectPairs;
  return store;
}

void CollisionManager::Destroy(CollisionManager* store) {
  if (store == nullptr) return;
  store->BeginStep(false);
  DestroyAligned(store);
}

bool CollisionManager::HasCollisions(const DynamicObject& body) {
  // No pair holds a Collision yet.
  static_cast<void>(body);
  return false;
}

void CollisionManager::BeginStep(bool keepRestingContacts) {
  static_cast<void>(keepRestingContacts);
  groups = nullptr;
}

void CollisionManager::BuildGroups(int32_t pass) { CollisionGroup::BuildGroups(*this, pass); }

bool CollisionManager::CountSupports(CollisionGroup& group, const Vec3& gravity) const {
  static_cast<void>(gravity);
  for (CollisionGroupMember* member = group.members; member != nullptr; member = member->link.next) {
    member->body->supportCount = 0;
  }
  return true;
}

void CollisionManager::MarkPairsChanged(DynamicObject& body) { static_cast<void>(body); }

void CollisionManager::FreeQuietPairCollisions(DynamicObject& body) { static_cast<void>(body); }

void CollisionManager::RequeueParkedPairs(DynamicObject& body) { static_cast<void>(body); }

void CollisionManager::DestroyPairs(DynamicObject& body) { static_cast<void>(body); }

}  // namespace ZO
