// Vec3: three floats and a pad float, 16 bytes, 16-byte aligned. The pad is written 0 by
// everything that builds a new vector, left alone by in-place changes and never read.
#pragma once

#include <cmath>
#include <cstddef>

namespace ZO {

struct alignas(16) Vec3 {
  float x;
  float y;
  float z;
  float w;  // pad

  constexpr Vec3() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
  constexpr Vec3(float xIn, float yIn, float zIn) : x(xIn), y(yIn), z(zIn), w(0.0f) {}

  float& operator[](int axis) { return (&x)[axis]; }
  float operator[](int axis) const { return (&x)[axis]; }

  Vec3& operator+=(const Vec3& other) {
    x += other.x;
    y += other.y;
    z += other.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& other) {
    x -= other.x;
    y -= other.y;
    z -= other.z;
    return *this;
  }
  Vec3& operator*=(float scale) {
    x *= scale;
    y *= scale;
    z *= scale;
    return *this;
  }

  // Multiplies by 1/Length; a zero vector gives non-finite components.
  void Normalise() {
    const float inverseLength = 1.0f / std::sqrt(x * x + y * y + z * z);
    x *= inverseLength;
    y *= inverseLength;
    z *= inverseLength;
  }
};

static_assert(sizeof(Vec3) == 16 && alignof(Vec3) == 16);
static_assert(offsetof(Vec3, x) == 0 && offsetof(Vec3, y) == 4 && offsetof(Vec3, z) == 8 && offsetof(Vec3, w) == 12);

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, const Vec3& a) { return {a.x * s, a.y * s, a.z * s}; }
// One division and three products, as the reciprocal is formed once.
inline Vec3 operator/(const Vec3& a, float s) {
  const float inverse = 1.0f / s;
  return {a.x * inverse, a.y * inverse, a.z * inverse};
}
// Exact comparison of the three components; the pad takes no part.
inline bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Vec3& a, const Vec3& b) { return !(a == b); }

inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float LengthSquared(const Vec3& v) { return Dot(v, v); }
inline float Length(const Vec3& v) { return std::sqrt(Dot(v, v)); }
inline Vec3 GetNormalised(const Vec3& v) { return v * (1.0f / Length(v)); }
inline Vec3 Abs(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Branch-free minimum and maximum, each rounded to single precision.
inline float MinBranchFree(float a, float b) { return (a + b - std::fabs(a - b)) * 0.5f; }
inline float MaxBranchFree(float a, float b) { return (a + b + std::fabs(a - b)) * 0.5f; }
inline Vec3 ComponentMin(const Vec3& a, const Vec3& b) {
  return {MinBranchFree(a.x, b.x), MinBranchFree(a.y, b.y), MinBranchFree(a.z, b.z)};
}
inline Vec3 ComponentMax(const Vec3& a, const Vec3& b) {
  return {MaxBranchFree(a.x, b.x), MaxBranchFree(a.y, b.y), MaxBranchFree(a.z, b.z)};
}

// Index of the component of largest magnitude; ties go to the later axis.
inline int DominantAxis(const Vec3& v) {
  const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  if (ax > ay && ax > az) return 0;
  if (ay >= ax && ay > az) return 1;
  return 2;
}

struct AxisOrder {
  int first;
  int middle;
  int last;
};

// The axes by decreasing magnitude of their components; every tie puts the later axis first.
inline AxisOrder SortAxesByMagnitude(const Vec3& v) {
  const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  if (ay < ax) {
    if (az >= ax) return {2, 0, 1};
    if (ay <= az) return {0, 2, 1};
    return {0, 1, 2};
  }
  if (az >= ay) return {2, 1, 0};
  if (az >= ax) return {1, 2, 0};
  return {1, 0, 2};
}

// The largest magnitude among the three components (compare and select: std::fmax is a
// library call).
inline float MaxMagnitude(const Vec3& v) {
  const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  const float xy = ax > ay ? ax : ay;
  return xy > az ? xy : az;
}

// The unit vector along v however long v is: v is first divided by its largest component,
// so that the squared length cannot overflow (GetNormalised gives 0 beyond about 1.8e19).
// A zero vector gives non-finite components.
inline Vec3 GetNormalisedAtAnyLength(const Vec3& v) {
  const float largest = MaxMagnitude(v);
  return GetNormalised(Vec3(v.x / largest, v.y / largest, v.z / largest));
}

// Clamps value into [-limit, limit] in place.
inline void ClampMagnitude(float& value, float limit) {
  if (value > limit) {
    value = limit;
  } else if (value < -limit) {
    value = -limit;
  }
}

}  // namespace ZO
