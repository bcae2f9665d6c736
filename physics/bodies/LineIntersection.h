// LineIntersection: the nearest thing one segment of a body's line list touched in the
// step. The body keeps one per segment; the host reads them through returned pointers,
// so the layout is fixed.
#pragma once

#include "foundation/Vec3.h"

#include <cstddef>
#include <cstdint>

namespace ZO {

class CollisionObject;
class DynamicObject;

// Depth of a record whose segment touched nothing.
constexpr float kNoLineIntersection = -1.0f;

struct alignas(16) LineIntersection {
  // kNoLineIntersection, or the fraction of the segment's length at the first touch.
  float intersectionDepth = kNoLineIntersection;
  DynamicObject* dynamicObject = nullptr;      // holds a reference while set
  CollisionObject* collisionObject = nullptr;  // holds a reference while set
  uint32_t attribute = 0;
  Vec3 position;  // in the local space of the body that owns the line list
  Vec3 normal;    // world space, outward from the touched surface
};

static_assert(sizeof(LineIntersection) == 64 && alignof(LineIntersection) == 16);
static_assert(offsetof(LineIntersection, intersectionDepth) == 0 && offsetof(LineIntersection, dynamicObject) == 8 &&
              offsetof(LineIntersection, collisionObject) == 16 && offsetof(LineIntersection, attribute) == 24 &&
              offsetof(LineIntersection, position) == 32 && offsetof(LineIntersection, normal) == 48);

}  // namespace ZO
