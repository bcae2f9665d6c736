// RoundShapeFields: what the sphere, capsule and cylinder have in common. Each is one or two
// points and a radius, stored exactly as given and moved through a stream as the points (all
// four floats of each) and then the radius. The shapes keep their own named fields; this view
// over them holds the one set-up and the one stream routine they share.
#pragma once

#include "foundation/Vec3.h"

#include <cstdint>

namespace ZO {

class StreamBase;

class RoundShapeFields {
 public:
  // A sphere's fields.
  RoundShapeFields(Vec3& centre, float& radiusIn) : points{&centre, nullptr}, pointCount(1), radius(radiusIn) {}
  // A capsule's or a cylinder's fields: the axis runs from pointA to pointB.
  RoundShapeFields(Vec3& pointA, Vec3& pointB, float& radiusIn) : points{&pointA, &pointB}, pointCount(2), radius(radiusIn) {}

  // Stores the values as given, without validation (a zero radius or coincident points
  // included); `values` holds as many points as the shape has.
  void Store(const Vec3* const* values, float radiusValue) const;
  // Moves the points then the radius through the stream. When reading, a coordinate outside
  // the stored range or a radius that is negative or outside it marks the stream corrupt: no
  // shape can be placed, bounded or weighed with it. Returns true when the fields were read
  // (the shape's own box then needs refreshing).
  bool Serialise(StreamBase& stream) const;

 private:
  Vec3* points[2];
  int32_t pointCount;
  float& radius;
};

}  // namespace ZO
