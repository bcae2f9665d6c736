/*
 * Derives one contact's friction and restitution by reading the world's attribute table and both
 * bodies, changing neither.
 */
#include "world/ContactMaterial.h"

#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "shapes/CollisionObject.h"
#include "world/Physics.h"

#include <algorithm>

namespace ZO {

namespace {

// Contacts take this share of the smaller of the two sides' friction factors.
constexpr float kFrictionShare = 0.4f;

// The result is dereferenced unchecked, so Get must return an entry for every index, even one past
// the table.
const SurfaceAttribute& SurfaceAttributeFor(const Physics& world, uint32_t index) {
  return *world.surfaceAttributes.Get(static_cast<int32_t>(index));
}

float SideRestitution(const Physics& world, const DynamicObject& body, uint32_t attribute) {
  // A body without a collision object falls back to its own restitution.
  const bool mesh = body.collisionObject != nullptr && body.collisionObject->GetType() == kCollisionObjectTypeAABBMesh;
  return mesh ? SurfaceAttributeFor(world, attribute).restitution : body.restitution;
}

}  // namespace

ContactMaterial CombineMaterials(const Physics& world, const DynamicObject& a, const DynamicObject& b,
                                 const Collision& contact) {
  const float frictionA = a.friction * SurfaceAttributeFor(world, contact.attributeA).collisionFriction;
  const float frictionB = b.friction * SurfaceAttributeFor(world, contact.attributeB).collisionFriction;
  float restitutionSum = 0.0f;
  // Joint rows leave the sum at zero; their friction is still computed.
  if (!IsJointRowKind(contact.flags & kCollisionKindMask)) {
    restitutionSum = SideRestitution(world, a, contact.attributeA) + SideRestitution(world, b, contact.attributeB);
  }
  // Frictions 1.0 and 0.5 give 0.4 * 0.5 = 0.2; restitutions 0.5 and 2.0 average 1.25, clamped to
  // 1.
  return {kFrictionShare * std::min(frictionA, frictionB), std::clamp(0.5f * restitutionSum, 0.0f, 1.0f)};
}

}  // namespace ZO
