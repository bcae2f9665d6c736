// The three-float vector in which positions and directions cross into the engine.
#pragma once

#include <cmath>

namespace ZO {

// Host coordinates: left-handed, +x right, +y up, +z ahead of a listener that looks along +z.
struct SoundVector {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  SoundVector() = default;
  SoundVector(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

  void Zero() { x = y = z = 0.0f; }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

// OpenAL is right-handed with the listener looking along -z; mirroring z maps one onto the other
// and keeps "right of the listener" on the right.
struct OpenALVector {
  float x, y, z;
};
inline OpenALVector ToOpenAL(const SoundVector& v) { return {v.x, v.y, -v.z}; }

}  // namespace ZO
