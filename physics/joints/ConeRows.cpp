#include "joints/ConeRows.h"

#include "foundation/Mat33.h"
#include "joints/JointRowBuilder.h"

#include <cmath>

namespace ZO {

namespace {

// Directions whose cosine is at least this in size count as aligned (or opposed): the plane
// they span is too poorly defined to place a row in.
constexpr float kAlignedCosine = 0.99f;
// The cone rows sit this many metres from the centre, whatever the bodies' size.
constexpr float kConeRowOffset = 2.0f;

}  // namespace

void BuildConeRows(JointRowBuilder& builder, const Vec3& directionA, const Vec3& directionB, const Vec3& centre,
                   float maxAngle, uint32_t kind) {
  const float cosine = -Dot(directionA, directionB);  // of the angle between directionA and -directionB
  if (std::fabs(cosine) < kAlignedCosine) {
    const Vec3 middle = GetNormalised(directionA + directionB);
    const Vec3 apart = GetNormalised(directionA - directionB);
    // Positive once the angle is wider than the cone.
    builder.Alone(kind, centre - apart * kConeRowOffset, middle, (std::cos(maxAngle) - cosine) * builder.lever);
    if (maxAngle == 0.0f) builder.Alone(kind, centre - Cross(apart, middle) * kConeRowOffset, middle, 0.0f);
    return;
  }
  // Aligned or opposed: only a zero cone is held, across directionA both ways it can turn.
  if (maxAngle != 0.0f) return;
  const Mat33 across = BasisFromNormal(directionA);
  const Vec3 position = centre - directionA * kConeRowOffset;
  builder.Alone(kind, position, across.row[0], 0.0f);
  builder.Alone(kind, position, across.row[1], 0.0f);
}

}  // namespace ZO
