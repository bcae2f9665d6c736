// The inertia tensor of a body symmetric about an axis, from its moments across and along
// that axis, and the solid cylinder's part in it; shared by the capsule and the cylinder, so
// that a capsule's middle weighs exactly what the cylinder on the same segment does.
#pragma once

#include "foundation/Mat33.h"

#include <cfloat>
#include <cmath>

namespace ZO {

// Mass of the solid cylinder of the given axis length and squared radius: pi r^2 l density,
// with the single-precision pi the segment shapes' volumes use.
inline float SolidCylinderMass(float axisLength, float radiusSquared, float density) {
  constexpr float kPi = 3.14159f;
  return kPi * axisLength * radiusSquared * density;
}

// The cylinder's moment about a line across its axis through its centre: m (r^2/4 + l^2/12).
inline float SolidCylinderMomentAcross(float axisLength, float radiusSquared, float mass) {
  constexpr float kOneTwelfth = 0.0833333f;
  return (0.25f * radiusSquared + axisLength * axisLength * kOneTwelfth) * mass;
}

// The unit direction and length of a segment's axis. An axis shorter than about 1e-19 has
// no direction a float can hold (its squared length underflows, or its end points differ by
// less than their rounding): the result is then false, with a zero direction and length,
// and the shape counts as having no length at all.
inline bool UnitAxisOf(const Vec3& axis, Vec3& unitAxis, float& length) {
  static const float kShortestAxis = std::sqrt(FLT_MIN);
  length = Length(axis);
  if (length >= kShortestAxis) {
    unitAxis = axis / length;
    return true;
  }
  unitAxis = Vec3();
  length = 0.0f;
  return false;
}

// I = across * (E - a a^T) + along * (a a^T) for the unit axis a.
inline Mat33 AxialInertia(const Vec3& unitAxis, float across, float along) {
  Mat33 inertia;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const float outer = unitAxis[i] * unitAxis[j];
      inertia.row[i][j] = (i == j ? across : 0.0f) + (along - across) * outer;
    }
  }
  return inertia;
}

}  // namespace ZO
