// The inertia tensor of a body symmetric about an axis, from its moments across and along
// that axis; shared by the capsule and the cylinder.
#pragma once

#include "foundation/Mat33.h"

namespace ZO {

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
