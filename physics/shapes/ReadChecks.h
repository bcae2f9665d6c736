// The checks a reader applies to what it takes from a collision-object file: files come from
// level tools, mods and downloads, so every count is held against the bytes the file still
// has before anything is allocated for it, every length must lie in the range the engine can
// compute with, and what can be derived from the geometry must agree with it, before a shape
// is built from it.
#pragma once

#include "foundation/AABB.h"
#include "shapes/StreamBase.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace ZO {

// The largest length a collision file may hold: every coordinate, radius, half extent and plane
// distance lies within this of zero. At the density bodies are given, a solid this large has an
// inertia (density times the fifth power of its size) near 1e32, far inside the float range the
// solvers multiply it in; a hundred times larger the inertia of a sphere overflows and the
// first step gives NaN. Floats place a point this far out only to about 6 cm, so no sensible
// shape comes near it.
constexpr float kLargestStoredLength = 1.0e6f;
// Boxes in a file only surround its geometry (a mesh's tree, a combo's box, each grown by a
// margin): on every axis they may reach this far from zero, which holds every box around
// shapes within the range.
constexpr float kLargestStoredBoxReach = 4.0f * kLargestStoredLength;
// A box the engine computes from what it holds may leave out a face of its content by a few
// roundings of its own reach (|centre| + half extent); a stored box is taken to hold its
// content when it does so within this fraction of its reach on every axis.
constexpr float kBoundingSlack = 8.0f * FLT_EPSILON;
// Stored normals are unit vectors computed in float, a few roundings off length 1; one further
// off was not made as a normal, and every depth measured along it would be scaled.
constexpr float kUnitLengthTolerance = 1.0e-3f;
// How far (as a distance between unit vectors, about radians) a stored normal may point from
// the one its corners give: roundings, and writers that computed it in double or from other
// corners, stay far inside it; a contact plane tilted by this much rises 1 cm over a metre.
constexpr float kNormalDirectionTolerance = 0.01f;

// x, y and z; the fourth float carries no data and is kept as read.
inline bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A coordinate or distance within the range (NaN is not).
inline bool IsStoredLength(float value) { return std::fabs(value) <= kLargestStoredLength; }
inline bool IsStoredPoint(const Vec3& v) { return IsStoredLength(v.x) && IsStoredLength(v.y) && IsStoredLength(v.z); }
// A radius: not negative, and within the range.
inline bool IsStoredSize(float size) { return size >= 0.0f && size <= kLargestStoredLength; }
// A box with a half extent that is not negative, within the reach of stored boxes.
inline bool IsUsableBox(const AABB& box) {
  for (int axis = 0; axis < 3; ++axis) {
    const float extent = box.extent[axis];
    if (!(extent >= 0.0f && std::fabs(box.centre[axis]) + extent <= kLargestStoredBoxReach)) return false;
  }
  return true;
}

// Whether the box holds everything between lower and upper, within the slack of its reach.
inline bool BoxHolds(const AABB& box, const Vec3& lower, const Vec3& upper) {
  for (int axis = 0; axis < 3; ++axis) {
    const float centre = box.centre[axis];
    const float extent = box.extent[axis];
    const float slack = kBoundingSlack * (std::fabs(centre) + extent);
    if (!(lower[axis] >= centre - extent - slack && upper[axis] <= centre + extent + slack)) return false;
  }
  return true;
}
inline bool BoxHolds(const AABB& box, const Vec3& point) { return BoxHolds(box, point, point); }
inline bool BoxHolds(const AABB& box, const AABB& inner) { return BoxHolds(box, inner.Min(), inner.Max()); }

inline bool IsUnitLength(const Vec3& v) { return std::fabs(Length(v) - 1.0f) <= kUnitLengthTolerance; }
// Whether a stored normal points the way of the unit normal derived from the geometry (a
// derived normal that is not a number, from corners on one line, agrees with nothing).
inline bool PointsTheSameWay(const Vec3& stored, const Vec3& derived) {
  return Length(stored - derived) <= kNormalDirectionTolerance;
}

// Whether a count read from the stream can be right: not negative, and its elements (of at
// least elementSize bytes each) still in the stream. Writers hold any count.
inline bool CountFitsInStream(const StreamBase& stream, int32_t count, size_t elementSize) {
  if (count < 0) return false;
  return elementSize == 0 || static_cast<uint64_t>(count) <= stream.BytesRemaining() / elementSize;
}

}  // namespace ZO
