// BodyWorldHooks: everything a body asks of the world it belongs to. The body folder lies
// beneath the world, so it reaches the world only through these functions (besides the
// space-division object and the simulation context, which both sides share); the world folder
// implements them, and the tests of the folders beneath the world link a double instead.
//
// Each takes a body that belongs to a world: GetPhysics() is non-null, and for every hook but
// Gravity the body is registered there.
#pragma once

#include "foundation/Vec3.h"

#include <cstdint>

namespace ZO {

class DynamicObject;
struct Collision;
struct ObjectPair;

namespace BodyWorld {

// The gravity of the body's world, m/s².
const Vec3& Gravity(const DynamicObject& body);
// Appends the body to the moving list; with evict, a full list first puts a victim to rest.
void AddToMovingList(DynamicObject& body, bool evict);
// Takes the body out of the moving list: velocities zero, next frame = frame, resting flags.
void SetAtRest(DynamicObject& body);
// Every pair of the body finds its contacts afresh.
void MarkPairsChanged(DynamicObject& body);
// Files the body again under its current world box.
void ReplaceInSpaceDivision(DynamicObject& body);
// The world box of a body filed in the space division was recomputed where it is filed.
void WorldBoxChanged(DynamicObject& body);

// The body's side of the collision store's pairs (the records belong to the store).
// The pair of the body and other, searched in the shorter of the two pair lists; with create,
// a new one when there is none (null when the store's pool is empty).
ObjectPair* FindPair(DynamicObject& body, DynamicObject& other, bool create);
ObjectPair* CreatePair(DynamicObject& body, DynamicObject& other);
// Gives both bodies of every pair of the body the stamp.
void StampPairBodies(DynamicObject& body, uint32_t stamp);
// Hands every pair of the body back to the store, which frees it with its Collisions.
void ReleasePairs(DynamicObject& body);

// The one collision iterator of the process: the first Collision of every contact set of the
// body's pairs, pair by pair. These two also serve a body in no world (it has no pairs).
Collision* InitializeCollisionIterator(DynamicObject& body);
Collision* GetNextCollision();

}  // namespace BodyWorld
}  // namespace ZO
