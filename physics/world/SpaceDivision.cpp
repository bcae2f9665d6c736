#include "world/SpaceDivision.h"

#include "foundation/Memory.h"
#include "world/SpaceDivisionOctree.h"

namespace ZO {

void SpaceDivision::Destroy(SpaceDivision* division) {
  if (division == nullptr) return;
  division->~SpaceDivision();
  FreeAligned(division);
}

SpaceDivision* CreateSpaceDivision(int32_t type, const AABB& worldDimensions, float minSize, int32_t maxMemory) {
  (void)type;
  return SpaceDivisionOctree::Create(minSize, maxMemory, worldDimensions);
}

uint32_t SpaceDivisionKindForType(int32_t type) {
  switch (type) {
    case 2:
      return 0x20;
    case 3:
      return 0x40;
    case 4:
      return 0x60;
    default:
      return 0;
  }
}

}  // namespace ZO
