// BodyWorldHooks: everything a body asks of the world it belongs to. The body folder lies
// beneath the world, so it reaches the world only through these functions (besides the
// space-division object and the simulation context, which both sides share); the world folder
// implements them, and the tests of the folders beneath the world link a double instead.
//
// Each takes a body that belongs to a world: GetPhysics() is non-null, and for every hook but
// Gravity the body is registered there.
#pragma once

#include "foundation/Vec3.h"

namespace ZO {

class DynamicObject;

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

}  // namespace BodyWorld
}  // namespace ZO
