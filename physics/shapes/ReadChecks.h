// The checks a reader applies to what it takes from a collision-object file: files come from
// level tools, mods and downloads, so every count is held against the bytes the file still
// has before anything is allocated for it, and every coordinate, size and centre must be a
// finite number before a shape is built from it.
#pragma once

#include "foundation/AABB.h"
#include "shapes/StreamBase.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace ZO {

// x, y and z; the fourth float carries no data and is kept as read.
inline bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A box with a finite centre and a finite half extent that is not negative.
inline bool IsUsableBox(const AABB& box) {
  return IsFinite(box.centre) && IsFinite(box.extent) && box.extent.x >= 0.0f && box.extent.y >= 0.0f &&
         box.extent.z >= 0.0f;
}

// Whether a count read from the stream can be right: not negative, and its elements (of at
// least elementSize bytes each) still in the stream. Writers hold any count.
inline bool CountFitsInStream(const StreamBase& stream, int32_t count, size_t elementSize) {
  if (count < 0) return false;
  return elementSize == 0 || static_cast<uint64_t>(count) <= stream.BytesRemaining() / elementSize;
}

}  // namespace ZO
