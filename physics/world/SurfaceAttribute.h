// SurfaceAttribute: a material record. Contacts and mesh polygons name one by its index in
// the world's table; the world keeps a default one for every index outside the table.
#pragma once

#include <cstdint>

namespace ZO {

struct SurfaceAttribute {
  static constexpr float kDefaultCollisionFriction = 1.0f;
  static constexpr float kDefaultRestitution = 0.5f;
  static constexpr float kDefaultTireFriction = 1.0f;
  static constexpr float kDefaultTireFrictionFallOff = 1.0f;

  float collisionFriction = kDefaultCollisionFriction;  // multiplies the body's friction
  float restitution = kDefaultRestitution;
  float tireFriction = kDefaultTireFriction;                // kept for the host's own models
  float tireFrictionFallOff = kDefaultTireFrictionFallOff;  // kept for the host's own models
  int32_t userData = 0;

  void Clear() { *this = SurfaceAttribute(); }
};

static_assert(sizeof(SurfaceAttribute) == 20);

}  // namespace ZO
