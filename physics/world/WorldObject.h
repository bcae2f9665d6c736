// WorldObject: the world's own body. It stands in for the missing second body of every joint
// that is fixed to the world: it never moves, has no shape and collides with nothing. It
// belongs to the world and points at the world's context, but it is in none of the world's
// lists, so nothing simulates, files or removes it.
#pragma once

namespace ZO {

class DynamicObject;
struct SimulationContext;

// A new world object pointed at context, with one reference for the world; null when memory
// is exhausted.
DynamicObject* CreateWorldObject(SimulationContext* context);

// Cuts the world object loose from its world and drops the world's reference.
void ReleaseWorldObject(DynamicObject* worldObject);

}  // namespace ZO
