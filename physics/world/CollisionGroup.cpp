/*
 * Defines a BuildGroups overload that ignores both arguments and leaves the store untouched.
 */
#include "world/CollisionGroup.h"

#include "world/CollisionManager.h"

namespace ZO {

void CollisionGroup::BuildGroups(CollisionManager& store, int32_t pass) {
  static_cast<void>(store);
  static_cast<void>(pass);
}

}  // namespace ZO
