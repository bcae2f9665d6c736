// WorldSettings: the sizing settings of a world, the world dimensions and the eight limits that
// size its structures (the space division, the collision store, the moving-node pool and the
// slow solver), with their defaults. The world keeps the values set, the values in force at
// the last set-up, and the values a set-up could not build.
#pragma once

#include "foundation/AABB.h"

#include <cstddef>
#include <cstdint>

namespace ZO {

// Defaults of the sizing settings.
constexpr float kDefaultWorldHalfExtent = 1000.0f;            // metres on each axis, centred on the origin
constexpr int32_t kDefaultMaxNumMovingObjects = 1024;
constexpr int32_t kDefaultMaxNumCollisions = 4096;
constexpr int32_t kDefaultSlowSolverMaxNumObjects = 129;
constexpr int32_t kDefaultSlowSolverMaxNumCollisions = 128;
constexpr int32_t kDefaultMaxNumObjectPairs = 8192;
constexpr int32_t kDefaultSpacialDivisionType = 0;            // the pointer octree
constexpr int32_t kKeyedOctreeType = 1;                       // its nodes live in records the bodies lend
constexpr float kDefaultSpacialDivisionMinSize = 1.0f;        // metres
constexpr int32_t kDefaultSpacialDivisionMaxMemory = 262144;  // bytes

// One block of 16 words.
struct alignas(16) WorldSettings {
  AABB worldDimensions;
  int32_t maxNumMovingObjects = 0;
  int32_t maxNumCollisions = 0;
  int32_t slowSolverMaxNumObjects = 0;
  int32_t slowSolverMaxNumCollisions = 0;
  int32_t maxNumObjectPairs = 0;
  int32_t spacialDivisionType = 0;
  float spacialDivisionMinSize = 0.0f;
  int32_t spacialDivisionMaxMemory = 0;
};
static_assert(sizeof(WorldSettings) == 16 * 4);
static_assert(offsetof(WorldSettings, maxNumMovingObjects) == 8 * 4);
static_assert(offsetof(WorldSettings, spacialDivisionMaxMemory) == 15 * 4);

// The defaults: the world a host that sets nothing gets.
WorldSettings DefaultWorldSettings();

// Whether two blocks hold the same bits: whether the host changed a setting between them (a
// NaN it set again is no change).
bool SameSettings(const WorldSettings& a, const WorldSettings& b);

}  // namespace ZO
