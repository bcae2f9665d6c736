// CollisionIterator: the process's one walk over the contact sets of a body, pair by pair, the
// first Collision of each (ZoDynamicObject_InitializeCollisionIterator and GetNextCollision).
// The walk stands on records of the collision store, which frees pairs and contact sets as the
// world steps, rebuilds or goes, and which a host may change between two steps of the walk. So
// the store tells the walk before it lets go of a pair or a contact set, and a walk standing on
// it moves on to what follows: it never reads what is gone, and it ends (hands out null) once
// everything it walks is gone, as when its body leaves the world or the store is rebuilt.
#pragma once

namespace ZO {

class DynamicObject;
struct Collision;
struct ObjectPair;

namespace CollisionIteration {

// Starts the walk over the body's contact sets, abandoning any other, and returns the first
// Collision (null when the body has none); the first Next hands it out again.
Collision* Start(DynamicObject& body);
// The Collision the walk stands on, and the walk moved past it; null at the end.
Collision* Next();
// Ends the walk: Next hands out null until the next Start.
void End();

// Called by the store before it frees the pair (with whatever contact sets it still holds).
void PairGoes(const ObjectPair& pair);
// Called by the store before it frees the contact set whose first Collision is head.
void ContactSetGoes(const Collision& head);

}  // namespace CollisionIteration
}  // namespace ZO
