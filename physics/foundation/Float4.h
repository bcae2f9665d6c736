// Float4: four floats worked on side by side, for running one scalar formula on four inputs at
// once, and Vec3Lanes: four vectors kept axis by axis. Every operation rounds each lane exactly
// as the scalar operation on floats does (single precision, one rounding per operation, no
// fused multiply-add), so a formula written with them in the scalar formula's order gives each
// lane the scalar formula's bits: the same answers, four at a time. SSE where the compiler has
// it, plain loops elsewhere.
#pragma once

#include "foundation/Vec3.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#define ZO_FLOAT4_SSE 1
#include <emmintrin.h>
#else
#define ZO_FLOAT4_SSE 0
#endif

namespace ZO {

// Which lanes a comparison held in: bit i for lane i.
using LaneMask = uint32_t;
constexpr LaneMask kAllLanes = 0xF;
constexpr LaneMask kVec3Lanes = 0x7;  // x, y and z of a vector loaded with LoadVec3

#if ZO_FLOAT4_SSE

struct Float4 {
  __m128 v;

  static Float4 Broadcast(float value) { return {_mm_set1_ps(value)}; }
  // Lanes 0 to 3 from four floats in a row (any alignment).
  static Float4 Load(const float* lanes) { return {_mm_loadu_ps(lanes)}; }
  // x, y and z in lanes 0 to 2 and 0 in lane 3, whatever the pad holds.
  static Float4 LoadVec3(const Vec3& vector) {
    return {_mm_and_ps(_mm_load_ps(&vector.x), _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)))};
  }
  void Store(float* lanes) const { _mm_storeu_ps(lanes, v); }
};

inline Float4 operator+(Float4 a, Float4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline Float4 operator-(Float4 a, Float4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline Float4 operator*(Float4 a, Float4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline Float4 operator/(Float4 a, Float4 b) { return {_mm_div_ps(a.v, b.v)}; }
// Flips the sign bits, as scalar negation does.
inline Float4 operator-(Float4 a) { return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))}; }
// Clears the sign bits, as std::fabs does.
inline Float4 Abs(Float4 a) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)}; }
inline Float4 Sqrt(Float4 a) { return {_mm_sqrt_ps(a.v)}; }
// Ordered comparisons: a lane holding NaN fails every one, as in scalar code.
inline LaneMask operator<(Float4 a, Float4 b) { return static_cast<LaneMask>(_mm_movemask_ps(_mm_cmplt_ps(a.v, b.v))); }
inline LaneMask operator>(Float4 a, Float4 b) { return static_cast<LaneMask>(_mm_movemask_ps(_mm_cmpgt_ps(a.v, b.v))); }
inline LaneMask operator<=(Float4 a, Float4 b) { return static_cast<LaneMask>(_mm_movemask_ps(_mm_cmple_ps(a.v, b.v))); }
inline LaneMask operator>=(Float4 a, Float4 b) { return static_cast<LaneMask>(_mm_movemask_ps(_mm_cmpge_ps(a.v, b.v))); }

#else

struct Float4 {
  float lane[4];

  static Float4 Broadcast(float value) { return {{value, value, value, value}}; }
  static Float4 Load(const float* lanes) { return {{lanes[0], lanes[1], lanes[2], lanes[3]}}; }
  static Float4 LoadVec3(const Vec3& vector) { return {{vector.x, vector.y, vector.z, 0.0f}}; }
  void Store(float* lanes) const {
    for (int i = 0; i < 4; ++i) lanes[i] = lane[i];
  }
};

template <typename Operation>
Float4 EachLane(Float4 a, Float4 b, Operation operation) {
  Float4 result;
  for (int i = 0; i < 4; ++i) result.lane[i] = operation(a.lane[i], b.lane[i]);
  return result;
}
template <typename Comparison>
LaneMask EachLaneHolds(Float4 a, Float4 b, Comparison comparison) {
  LaneMask mask = 0;
  for (int i = 0; i < 4; ++i) mask |= comparison(a.lane[i], b.lane[i]) ? LaneMask{1} << i : 0u;
  return mask;
}

inline Float4 operator+(Float4 a, Float4 b) { return EachLane(a, b, [](float x, float y) { return x + y; }); }
inline Float4 operator-(Float4 a, Float4 b) { return EachLane(a, b, [](float x, float y) { return x - y; }); }
inline Float4 operator*(Float4 a, Float4 b) { return EachLane(a, b, [](float x, float y) { return x * y; }); }
inline Float4 operator/(Float4 a, Float4 b) { return EachLane(a, b, [](float x, float y) { return x / y; }); }
inline Float4 operator-(Float4 a) { return EachLane(a, a, [](float x, float) { return -x; }); }
inline Float4 Abs(Float4 a) { return EachLane(a, a, [](float x, float) { return std::fabs(x); }); }
inline Float4 Sqrt(Float4 a) { return EachLane(a, a, [](float x, float) { return std::sqrt(x); }); }
inline LaneMask operator<(Float4 a, Float4 b) { return EachLaneHolds(a, b, [](float x, float y) { return x < y; }); }
inline LaneMask operator>(Float4 a, Float4 b) { return EachLaneHolds(a, b, [](float x, float y) { return x > y; }); }
inline LaneMask operator<=(Float4 a, Float4 b) { return EachLaneHolds(a, b, [](float x, float y) { return x <= y; }); }
inline LaneMask operator>=(Float4 a, Float4 b) { return EachLaneHolds(a, b, [](float x, float y) { return x >= y; }); }

#endif

// +1 in the lanes of `mask` left out and -1 in those it holds: multiplying by it negates just
// those lanes, to the bits of negation (x · −1 is −x and x · 1 is x, exactly).
inline Float4 NegatingIn(LaneMask mask) {
  float lanes[4];
  for (int i = 0; i < 4; ++i) lanes[i] = (mask & (LaneMask{1} << i)) != 0 ? -1.0f : 1.0f;
  return Float4::Load(lanes);
}

// Four vectors, axis by axis; the operations are Vec3's, term for term.
struct Vec3Lanes {
  Float4 x;
  Float4 y;
  Float4 z;

  static Vec3Lanes Broadcast(const Vec3& v) { return {Float4::Broadcast(v.x), Float4::Broadcast(v.y), Float4::Broadcast(v.z)}; }
};

// Axis by axis storage for four vectors, to fill lane by lane and load as Vec3Lanes.
struct alignas(16) Vec3LaneStore {
  float x[4];
  float y[4];
  float z[4];

  void Set(int lane, const Vec3& v) {
    x[lane] = v.x;
    y[lane] = v.y;
    z[lane] = v.z;
  }
  Vec3Lanes Load() const { return {Float4::Load(x), Float4::Load(y), Float4::Load(z)}; }
};

inline Vec3Lanes operator+(const Vec3Lanes& a, const Vec3Lanes& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3Lanes operator-(const Vec3Lanes& a, const Vec3Lanes& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3Lanes operator*(const Vec3Lanes& a, Float4 s) { return {a.x * s, a.y * s, a.z * s}; }
// As Vec3's division: one reciprocal, then three products.
inline Vec3Lanes operator/(const Vec3Lanes& a, Float4 s) {
  const Float4 inverse = Float4::Broadcast(1.0f) / s;
  return {a.x * inverse, a.y * inverse, a.z * inverse};
}
inline Float4 Dot(const Vec3Lanes& a, const Vec3Lanes& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3Lanes Cross(const Vec3Lanes& a, const Vec3Lanes& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace ZO
