// ConeRows: the rows that keep a direction of A within a cone about a direction of B, which the
// ball and socket (its cone limit) and the vector constraint share.
#pragma once

#include "foundation/Vec3.h"

#include <cstdint>

namespace ZO {

class JointRowBuilder;

// Keeps the angle between directionA and -directionB (unit vectors in world space) at most
// maxAngle, with rows of the given kind placed about centre; a zero cone also holds the two
// directions against each other. Each row is stored alone.
void BuildConeRows(JointRowBuilder& builder, const Vec3& directionA, const Vec3& directionB, const Vec3& centre,
                   float maxAngle, uint32_t kind);

}  // namespace ZO
