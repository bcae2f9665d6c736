// Independent references for the shape tests: signed distances of the solid primitives in
// double precision, a brute-force march along a segment, a grid integration of mass
// properties, and line-test records filled with a recognisable pattern.
#pragma once

#include "contacts/Collision.h"
#include "foundation/AABB.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace ZO::ShapeReference {

struct D3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
inline D3 ToD3(const Vec3& v) { return {v.x, v.y, v.z}; }
inline D3 operator+(const D3& a, const D3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline D3 operator-(const D3& a, const D3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline D3 operator*(const D3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(const D3& a) { return std::sqrt(Dot(a, a)); }

// Negative inside the solid, zero on its surface, the distance to it outside.
struct SphereDistance {
  D3 centre;
  double radius;
  double operator()(const D3& p) const { return Length(p - centre) - radius; }
};

struct CapsuleDistance {
  D3 a, b;
  double radius;
  double operator()(const D3& p) const {
    const D3 axis = b - a;
    const double t = std::clamp(Dot(p - a, axis) / Dot(axis, axis), 0.0, 1.0);
    return Length(p - (a + axis * t)) - radius;
  }
};

struct CylinderDistance {
  D3 a, b;
  double radius;
  double operator()(const D3& p) const {
    const D3 axis = b - a;
    const double length = Length(axis);
    const D3 unitAxis = axis * (1.0 / length);
    const double along = Dot(p - a, unitAxis);
    const double across = Length(p - (a + unitAxis * along));
    const double radialGap = across - radius;
    const double axialGap = std::max(-along, along - length);
    const double outside = std::hypot(std::max(radialGap, 0.0), std::max(axialGap, 0.0));
    return outside + std::min(std::max(radialGap, axialGap), 0.0);
  }
};

// What marching along the segment finds: whether it starts inside, the distance along it
// where it first enters the solid, and the deepest it gets (the most negative distance).
struct SegmentReference {
  bool startsInside = false;
  std::optional<double> entryDistance;
  double deepest = 0.0;
};

template <class Distance>
SegmentReference MarchSegment(const Distance& distance, const Vec3& startIn, const Vec3& directionIn, float length,
                              int samples = 4000) {
  const D3 start = ToD3(startIn);
  const D3 direction = ToD3(directionIn);
  SegmentReference result;
  result.startsInside = distance(start) <= 0.0;
  result.deepest = distance(start);
  double previous = 0.0;
  for (int i = 1; i <= samples; ++i) {
    const double t = length * static_cast<double>(i) / samples;
    const double d = distance(start + direction * t);
    result.deepest = std::min(result.deepest, d);
    if (!result.startsInside && !result.entryDistance && d <= 0.0) {
      double outside = previous, inside = t;
      for (int step = 0; step < 60; ++step) {
        const double middle = 0.5 * (outside + inside);
        (distance(start + direction * middle) <= 0.0 ? inside : outside) = middle;
      }
      result.entryDistance = 0.5 * (outside + inside);
    }
    previous = t;
  }
  return result;
}

// The outward surface normal as the gradient of the distance.
template <class Distance>
D3 Gradient(const Distance& distance, const D3& p) {
  constexpr double h = 1e-6;
  const D3 g{distance(p + D3{h, 0, 0}) - distance(p - D3{h, 0, 0}),
             distance(p + D3{0, h, 0}) - distance(p - D3{0, h, 0}),
             distance(p + D3{0, 0, h}) - distance(p - D3{0, 0, h})};
  return g * (1.0 / Length(g));
}

struct MassReference {
  double mass = 0.0;
  D3 centre;
  double inertia[3][3] = {};
};

// Midpoint-rule integration over cells x cells x cells of the box: mass, centre of mass
// and the inertia tensor about that centre. Cells cut by the surface make the error of the
// order of the cell size over the shape's size.
template <class Distance>
MassReference IntegrateMass(const Distance& distance, const AABB& box, double density, int cells) {
  const D3 lower = ToD3(box.Min());
  const D3 size = ToD3(box.extent) * 2.0;
  const D3 cell{size.x / cells, size.y / cells, size.z / cells};
  const double cellMass = cell.x * cell.y * cell.z * density;
  MassReference result;
  double firstMoment[3] = {}, secondMoment[3][3] = {};
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      for (int k = 0; k < cells; ++k) {
        const D3 p{lower.x + (i + 0.5) * cell.x, lower.y + (j + 0.5) * cell.y, lower.z + (k + 0.5) * cell.z};
        if (distance(p) > 0.0) continue;
        const double c[3] = {p.x, p.y, p.z};
        result.mass += cellMass;
        for (int r = 0; r < 3; ++r) {
          firstMoment[r] += cellMass * c[r];
          for (int s = 0; s < 3; ++s) secondMoment[r][s] += cellMass * c[r] * c[s];
        }
      }
    }
  }
  const double centre[3] = {firstMoment[0] / result.mass, firstMoment[1] / result.mass, firstMoment[2] / result.mass};
  result.centre = {centre[0], centre[1], centre[2]};
  // Second moments about the centre of mass, then I = trace(S) E - S.
  double about[3][3];
  for (int r = 0; r < 3; ++r)
    for (int s = 0; s < 3; ++s) about[r][s] = secondMoment[r][s] - result.mass * centre[r] * centre[s];
  const double trace = about[0][0] + about[1][1] + about[2][2];
  for (int r = 0; r < 3; ++r)
    for (int s = 0; s < 3; ++s) result.inertia[r][s] = (r == s ? trace : 0.0) - about[r][s];
  return result;
}

// A record whose every byte is a recognisable pattern, with the limits of a line test set.
inline Collision PatternedRecord(float depthLimit, float timeLimit = 1.0f) {
  Collision record;
  std::memset(static_cast<void*>(&record), 0xA5, sizeof(record));
  record.intersectingDepth = depthLimit;
  record.time = timeLimit;
  return record;
}

// A cleared record whose limits take any hit along the segment.
inline Collision OpenRecord() {
  Collision record;
  record.Clear();
  record.time = 1.0f;
  record.intersectingDepth = 1e30f;
  return record;
}

inline bool SameBytes(const Collision& a, const Collision& b) { return std::memcmp(&a, &b, sizeof(Collision)) == 0; }

}  // namespace ZO::ShapeReference
