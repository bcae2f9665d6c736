/*
 * Fills a settings block with the defaults and tells whether two blocks differ in any bit.
 */
#include "world/WorldSettings.h"

#include <cstring>

namespace ZO {

WorldSettings DefaultWorldSettings() {
  WorldSettings defaults;
  defaults.worldDimensions.centre = Vec3();
  defaults.worldDimensions.extent = Vec3(kDefaultWorldHalfExtent, kDefaultWorldHalfExtent, kDefaultWorldHalfExtent);
  // SameSettings compares this fourth word too, so blocks that differ only here count as changed.
  defaults.worldDimensions.extent.w = kDefaultWorldHalfExtent;
  defaults.maxNumMovingObjects = kDefaultMaxNumMovingObjects;
  defaults.maxNumCollisions = kDefaultMaxNumCollisions;
  defaults.slowSolverMaxNumObjects = kDefaultSlowSolverMaxNumObjects;
  defaults.slowSolverMaxNumCollisions = kDefaultSlowSolverMaxNumCollisions;
  defaults.maxNumObjectPairs = kDefaultMaxNumObjectPairs;
  defaults.spacialDivisionType = kDefaultSpacialDivisionType;
  defaults.spacialDivisionMinSize = kDefaultSpacialDivisionMinSize;
  defaults.spacialDivisionMaxMemory = kDefaultSpacialDivisionMaxMemory;
  return defaults;
}

// Comparing bits makes 0.0f and -0.0f differ although == calls them equal, so flipping the sign of
// a zero counts as a change.
bool SameSettings(const WorldSettings& a, const WorldSettings& b) {
  // sixteen words without padding
  return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(WorldSettings)) == 0;
}

}  // namespace ZO
