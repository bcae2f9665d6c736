#include "world/CollisionIterator.h"

#include "bodies/DynamicObject.h"
#include "contacts/ContactSet.h"
#include "world/WorldProcessState.h"

namespace ZO {
namespace CollisionIteration {

namespace {

// The process's one walk: it stands on `current`, the next Collision to hand out, in `pair`,
// or on nothing (both null).
CollisionIterator& walk = worldProcessState.collisionIterator;

// From the walk's pair on, the first pair of the body that holds a Collision; the walk stands
// on that pair's first contact set.
void SkipEmptyPairs() {
  while (walk.pair != nullptr && !walk.pair->HasCollisions()) walk.pair = walk.pair->NextFor(walk.body);
  walk.current = walk.pair != nullptr ? FirstCollision(*walk.pair) : nullptr;
}

// Moves the walk from the contact set it stands on to the next one of the body.
void StepPastCurrent() {
  walk.current = NextContactSet(walk.current);
  if (walk.current != nullptr) return;
  walk.pair = walk.pair->NextFor(walk.body);
  SkipEmptyPairs();
}

}  // namespace

Collision* Start(DynamicObject& body) {
  walk.body = &body;
  walk.pair = body.pairList;
  SkipEmptyPairs();
  return walk.current;
}

Collision* Next() {
  Collision* result = walk.current;
  if (result != nullptr) StepPastCurrent();
  return result;
}

void End() { walk = CollisionIterator(); }

void PairGoes(const ObjectPair& pair) {
  if (walk.pair != &pair) return;
  // The pair is still linked into the body's list: what follows it there is still there.
  walk.pair = pair.NextFor(walk.body);
  SkipEmptyPairs();
}

void ContactSetGoes(const Collision& head) {
  if (walk.current == &head) StepPastCurrent();
}

}  // namespace CollisionIteration
}  // namespace ZO
