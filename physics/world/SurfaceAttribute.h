// SurfaceAttribute: a material record. Contacts and mesh polygons name one by its index in
// the world's table; the world keeps a default one for every index outside the table. Host
// code may also make free-standing records (CreateNew), which are plain blocks, not counted.
#pragma once

#include <cstdint>

namespace ZO {

struct SurfaceAttribute {
  static constexpr float kDefaultCollisionFriction = 1.0f;
  static constexpr float kDefaultRestitution = 0.5f;
  static constexpr float kDefaultTireFriction = 1.0f;
  static constexpr float kDefaultTireFrictionFallOff = 1.0f;
  // A surface can soak up a bounce but never add energy to it.
  static constexpr float kMaximumRestitution = 1.0f;

  float collisionFriction = kDefaultCollisionFriction;  // multiplies the body's friction
  float restitution = kDefaultRestitution;
  float tireFriction = kDefaultTireFriction;                // kept for the host's own models
  float tireFrictionFallOff = kDefaultTireFrictionFallOff;  // kept for the host's own models
  int32_t userData = 0;

  // A free-standing record in its default state, or a copy of source; null when memory is
  // exhausted. Release frees one (null is ignored).
  static SurfaceAttribute* CreateNew();
  static SurfaceAttribute* CreateNew(const SurfaceAttribute& source);
  static void Release(SurfaceAttribute* attribute);

  void Clear() { *this = SurfaceAttribute(); }

  void SetCollisionFriction(float value) { collisionFriction = value; }
  float GetCollisionFriction() const { return collisionFriction; }
  // Values above kMaximumRestitution are cut to it; there is no lower bound.
  void SetRestitution(float value) { restitution = value > kMaximumRestitution ? kMaximumRestitution : value; }
  float GetRestitution() const { return restitution; }
  void SetTireFriction(float value) { tireFriction = value; }
  float GetTireFriction() const { return tireFriction; }
  void SetTireFrictionFallOff(float value) { tireFrictionFallOff = value; }
  float GetTireFrictionFallOff() const { return tireFrictionFallOff; }
  void SetUserData(int32_t value) { userData = value; }
  int32_t GetUserData() const { return userData; }
};

static_assert(sizeof(SurfaceAttribute) == 20);

}  // namespace ZO
