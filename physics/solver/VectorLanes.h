// VectorLanes: a Vec3 held in the four lanes of one SIMD register (x, y, z and a lane no result
// reads), for the contact kernels, which run for every contact many times a step. Each routine
// does in every lane exactly the scalar operations of its Vec3 namesake in foundation/, in the
// same order, so that a kernel written with lanes gives the same bits as one written with Vec3s;
// only the work is shared out across the lanes. (Contraction into fused multiply-adds is off for
// vectors as for scalars.)
#pragma once

#include "foundation/Mat33.h"
#include "foundation/Vec3.h"

#include <cmath>
#include <cstring>

namespace ZO {

using Lanes = float __attribute__((vector_size(16)));

inline Lanes Load(const Vec3& v) {
  Lanes lanes;
  std::memcpy(&lanes, &v, sizeof lanes);
  return lanes;
}

// Writes x, y and z; the pad of v is left as it was.
inline void StoreXYZ(Vec3& v, Lanes lanes) {
  v.x = lanes[0];
  v.y = lanes[1];
  v.z = lanes[2];
}

inline Vec3 ToVec3(Lanes lanes) { return Vec3(lanes[0], lanes[1], lanes[2]); }

// (y, z, x): the lanes turned one place.
inline Lanes TurnLanes(Lanes a) { return __builtin_shufflevector(a, a, 1, 2, 0, 3); }

// Cross(a, b): a·turned(b) − turned(a)·b holds, lane by lane, the z, x and y components
// as Cross computes them (a.x·b.y − a.y·b.x and so on), which one more turn puts in place.
inline Lanes CrossLanes(Lanes a, Lanes b) { return TurnLanes(a * TurnLanes(b) - TurnLanes(a) * b); }

// Dot(a, b): the three products, summed x + y first, then + z.
inline float DotLanes(Lanes a, Lanes b) {
  const Lanes products = a * b;
  return products[0] + products[1] + products[2];
}

inline float LengthLanes(Lanes v) { return std::sqrt(DotLanes(v, v)); }

// Rotate(v, m) = v.x·row 0 + v.y·row 1, then + v.z·row 2, in each lane.
inline Lanes RotateLanes(Lanes v, const Mat33& m) {
  return Load(m.row[0]) * v[0] + Load(m.row[1]) * v[1] + Load(m.row[2]) * v[2];
}

}  // namespace ZO
