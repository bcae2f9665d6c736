// AABB: an axis-aligned box stored as centre and half extent, 32 bytes.
#pragma once

#include "foundation/Frame.h"

namespace ZO {

struct alignas(16) AABB {
  Vec3 centre;
  Vec3 extent;  // half extent, never negative in boxes the operations produce

  static AABB FromMinMax(const Vec3& lower, const Vec3& upper) {
    const Vec3 extent = (upper - lower) * 0.5f;
    return {lower + extent, extent};
  }

  Vec3 Min() const { return centre - extent; }
  Vec3 Max() const { return centre + extent; }

  // Grows in place to the smallest box holding both, with branch-free min and max.
  void Merge(const AABB& other) { SetFromBounds(ComponentMin(Min(), other.Min()), ComponentMax(Max(), other.Max())); }
  void ExpandToInclude(const Vec3& point) { SetFromBounds(ComponentMin(Min(), point), ComponentMax(Max(), point)); }

 private:
  void SetFromBounds(const Vec3& lower, const Vec3& upper) {
    const Vec3 halfSize = (upper - lower) * 0.5f;
    extent.x = halfSize.x;
    extent.y = halfSize.y;
    extent.z = halfSize.z;
    const Vec3 middle = lower + halfSize;
    centre.x = middle.x;
    centre.y = middle.y;
    centre.z = middle.z;
  }
};

static_assert(sizeof(AABB) == 32 && alignof(AABB) == 16);
static_assert(offsetof(AABB, centre) == 0 && offsetof(AABB, extent) == 16);

// The box of a box moved by a frame.
inline AABB Transform(const AABB& box, const Frame& f) {
  const Mat33& m = f.rotation;
  Vec3 extent;
  for (int j = 0; j < 3; ++j) {
    extent[j] = std::fabs(m.row[0][j]) * box.extent.x + std::fabs(m.row[1][j]) * box.extent.y +
                std::fabs(m.row[2][j]) * box.extent.z;
  }
  return {TransformPoint(box.centre, f), extent};
}

// Boxes that only touch do not overlap.
inline bool Overlaps(const AABB& a, const AABB& b) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!(std::fabs(a.centre[axis] - b.centre[axis]) - (a.extent[axis] + b.extent[axis]) < 0.0f)) return false;
  }
  return true;
}

// A point on the surface is outside.
inline bool ContainsPoint(const AABB& box, const Vec3& p) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!(std::fabs(box.centre[axis] - p[axis]) - box.extent[axis] < 0.0f)) return false;
  }
  return true;
}

inline bool operator==(const AABB& a, const AABB& b) { return a.centre == b.centre && a.extent == b.extent; }

}  // namespace ZO
