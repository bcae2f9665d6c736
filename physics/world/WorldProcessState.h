// WorldProcessState: what the world keeps for the whole process: the one world a host drives
// and the one collision iterator hosts walk a body's contacts with. Neither steers results; the
// rest of the engine's process-wide state is in foundation/ProcessState.h.
#pragma once

namespace ZO {

class DynamicObject;
class Physics;
struct Collision;
struct ObjectPair;

// Where the walk over one body's contact sets stands: the body, the pair reached in its list
// and the Collision to hand out next (CollisionIterator.cpp).
struct CollisionIterator {
  DynamicObject* body = nullptr;
  ObjectPair* pair = nullptr;
  Collision* current = nullptr;
};

struct WorldProcessState {
  // The Physics singleton (Physics.cpp: CreateInstance, GetInstance, DestroyInstance).
  Physics* instance = nullptr;
  // Initialised by a body's InitializeCollisionIterator, advanced by GetNextCollision, moved on
  // by the collision store past every pair and contact set it frees, and emptied when the world
  // goes.
  CollisionIterator collisionIterator;
};

extern WorldProcessState worldProcessState;

}  // namespace ZO
