// SimulationContext: the record every registered body and the solvers point to. It says
// which world a body belongs to and which limits are in force, and it carries the time step
// and pass of the update in progress.
#pragma once

#include "foundation/Vec3.h"

#include <cstddef>
#include <cstdint>

namespace ZO {

class Physics;

// pass outside an update; inside one it is 0 or 1
constexpr int32_t kNoUpdatePass = -1;

struct SimulationContext {
  // First member: a body reaches its world by reading it (GetPhysics).
  Physics* physics = nullptr;
  // The limits the current structures were built with, which may lag behind the settings
  // until the next set-up.
  int32_t maxNumCollisions = 0;
  int32_t maxNumMovingObjects = 0;
  int32_t maxNumObjectPairs = 0;
  int32_t slowSolverMaxNumCollisions = 0;
  int32_t slowSolverMaxNumObjects = 0;
  float timeStep = 0.0f;  // seconds, of the update in progress
  int32_t pass = kNoUpdatePass;
  // The world's gravity (m/s²) and its length, kept here for the solvers, which lie beneath
  // the world.
  Vec3 gravity;
  float gravityMagnitude = 0.0f;
};

static_assert(offsetof(SimulationContext, physics) == 0);

}  // namespace ZO
