/*
 * Sets or streams a round shape's own fields through pointers and a reference, so even const
 * methods change the shape.
 */
#include "shapes/RoundShapeFields.h"

#include "shapes/ReadChecks.h"

namespace ZO {

void RoundShapeFields::Store(const Vec3* const* values, float radiusValue) const {
  for (int32_t i = 0; i < pointCount; ++i) *points[i] = *values[i];
  radius = radiusValue;
}

bool RoundShapeFields::Serialise(StreamBase& stream) const {
  for (int32_t i = 0; i < pointCount; ++i) stream.ReadOrWrite(points[i], sizeof(Vec3));
  stream.ReadOrWrite(&radius, sizeof(radius));
  if (!stream.IsReading()) return false;
  bool inRange = IsStoredSize(radius);
  for (int32_t i = 0; i < pointCount; ++i) inRange = inRange && IsStoredPoint(*points[i]);
  // NaN fails the range tests too; the rejected values stay in the fields and the result is still
  // true.
  if (!inRange) stream.MarkCorrupt();
  return true;
}

}  // namespace ZO
