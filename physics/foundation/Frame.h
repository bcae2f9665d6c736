// Frame: a rigid placement, rotation rows then position, 64 bytes. A point p in the
// frame's local space lies at p·R + t in the parent space.
#pragma once

#include "foundation/Mat33.h"

namespace ZO {

struct alignas(16) Frame {
  Mat33 rotation;
  Vec3 position;

  static Frame Identity() { return {Mat33::Identity(), Vec3()}; }
};

static_assert(sizeof(Frame) == 64 && alignof(Frame) == 16);
static_assert(offsetof(Frame, rotation) == 0 && offsetof(Frame, position) == 48);

inline Vec3 TransformPoint(const Vec3& p, const Frame& f) { return Rotate(p, f.rotation) + f.position; }
// p := p·R + t in place; the pad of p is left as it was.
inline void TransformPointInPlace(Vec3& p, const Frame& f) {
  RotateInPlace(p, f.rotation);
  p += f.position;
}
inline Vec3 InverseTransformPoint(const Vec3& p, const Frame& f) { return InverseRotate(p - f.position, f.rotation); }

// Directions turn with the frame's rotation alone; the position takes no part.
inline Vec3 Rotate(const Vec3& direction, const Frame& f) { return Rotate(direction, f.rotation); }
inline Vec3 InverseRotate(const Vec3& direction, const Frame& f) { return InverseRotate(direction, f.rotation); }

// Transforming with the result equals transforming with a and then with b: with a given
// relative to b and b in world space, the result is a's world frame.
inline Frame Compose(const Frame& a, const Frame& b) {
  return {Multiply(a.rotation, b.rotation), Rotate(a.position, b.rotation) + b.position};
}

// Frame a expressed in the local space of frame b, so that Compose(RelativeTo(a, b), b) == a.
inline Frame RelativeTo(const Frame& a, const Frame& b) {
  return {MultiplyByTranspose(a.rotation, b.rotation), InverseRotate(a.position - b.position, b.rotation)};
}

inline Frame Inverse(const Frame& f) {
  const Mat33 inverseRotation = Transpose(f.rotation);
  return {inverseRotation, -Rotate(f.position, inverseRotation)};
}

inline bool operator==(const Frame& a, const Frame& b) { return a.rotation == b.rotation && a.position == b.position; }
inline bool operator!=(const Frame& a, const Frame& b) { return !(a == b); }

}  // namespace ZO
