#include "world/SpaceDivisionGrid2D.h"

namespace ZO {

float GridOrderKey(const AABB& worldBox, uint32_t spaceDivisionKind) {
  const Vec3& extent = worldBox.extent;
  if ((spaceDivisionKind & 0x20u) != 0) return extent.x > extent.y ? extent.x : extent.y;
  return extent.y > extent.z ? extent.y : extent.z;
}

}  // namespace ZO
