// DynamicObject: user collision groups. The flag setters and the host values are inline in
// the header.
#include "bodies/DynamicObject.h"

namespace ZO {

// One counter for the whole process, never reset, so group numbers stay unique across worlds.
int32_t DynamicObject::CreateUserGroup() { return static_cast<int32_t>(++processState.counters.lastUserGroup); }

bool DynamicObject::IsAllowedToCollideWith(const DynamicObject& other) const {
  // Bodies of different groups always meet. Within a group only this body's mask is asked,
  // so a refusal may be one-sided; bodies left in the default group all collide.
  if (userGroup != other.userGroup) return true;
  return (disallowedItemMask & other.userGroupItemBit) == 0;
}

}  // namespace ZO
