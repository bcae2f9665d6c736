#include "world/SpaceDivision.h"

#include "foundation/Memory.h"
#include "world/SpaceDivisionGrid2D.h"
#include "world/SpaceDivisionKeyedOctree.h"
#include "world/SpaceDivisionOctree.h"

#include <cmath>

namespace ZO {

namespace {

constexpr int32_t kTypePointerOctree = 0;
constexpr int32_t kTypeKeyedOctree = 1;

struct GridAxes {
  int a;
  int b;
  uint32_t kind;
};

// Types 2 to 4 pick the pair of axes; any other type gets the (x, z) grid but no kind bits,
// so the world does not order its bodies for it.
GridAxes GridAxesForType(int32_t type) {
  switch (type) {
    case 2:
      return {0, 1, 0x20};
    case 3:
      return {0, 2, 0x40};
    case 4:
      return {1, 2, 0x60};
    default:
      return {0, 2, 0};
  }
}

}  // namespace

void SpaceDivision::Destroy(SpaceDivision* division) {
  if (division == nullptr) return;
  division->~SpaceDivision();
  FreeAligned(division);
}

SpaceDivision* CreateSpaceDivision(int32_t type, const AABB& worldDimensions, float minSize, int32_t maxMemory) {
  if (type == kTypePointerOctree) return SpaceDivisionOctree::Create(minSize, maxMemory, worldDimensions);
  if (type == kTypeKeyedOctree) {
    const Vec3& extent = worldDimensions.extent;
    const float largest = std::fmax(std::fabs(extent.x), std::fmax(std::fabs(extent.y), std::fabs(extent.z)));
    return SpaceDivisionKeyedOctree::Create(2.0f * largest);
  }
  const GridAxes axes = GridAxesForType(type);
  return SpaceDivisionGrid2D::Create(minSize, maxMemory, worldDimensions, axes.a, axes.b);
}

uint32_t SpaceDivisionKindForType(int32_t type) {
  if (type == kTypePointerOctree || type == kTypeKeyedOctree) return 0;
  return GridAxesForType(type).kind;
}

}  // namespace ZO
