// A stand-in for the world behind the body-to-world hooks (world/BodyWorldHooks.h), for the
// tests of the folders beneath the world, which do not link it. A body reaches it the way it
// reaches a real world: through its context's world pointer. It supplies gravity and counts
// what the bodies asked of it.
#pragma once

#include "foundation/Vec3.h"
#include "world/SimulationContext.h"

namespace ZO {

class DynamicObject;

struct WorldDouble {
  Vec3 gravity;
  int movingListAdds = 0;
  int restRequests = 0;
  int pairChanges = 0;
  int replacements = 0;
  SimulationContext context;

  WorldDouble() { context.physics = reinterpret_cast<Physics*>(this); }
  WorldDouble(const WorldDouble&) = delete;
  WorldDouble& operator=(const WorldDouble&) = delete;

  // The double behind a body's context.
  static WorldDouble& Of(const DynamicObject& body);
};

}  // namespace ZO
