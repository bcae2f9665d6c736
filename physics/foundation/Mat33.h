// Mat33: three rows stored as Vec3s, 48 bytes. Vectors are rows and multiply from the
// left (v' = v·M), so row i is the image of local axis i in the parent space.
#pragma once

#include "foundation/Vec3.h"

namespace ZO {

struct alignas(16) Mat33 {
  Vec3 row[3];

  static Mat33 Identity() { return Diagonal(1.0f, 1.0f, 1.0f); }
  static Mat33 Zero() { return Mat33{}; }
  static Mat33 Diagonal(float x, float y, float z) {
    Mat33 m;
    m.row[0] = {x, 0.0f, 0.0f};
    m.row[1] = {0.0f, y, 0.0f};
    m.row[2] = {0.0f, 0.0f, z};
    return m;
  }
  static Mat33 FromRows(const Vec3& row0, const Vec3& row1, const Vec3& row2) {
    Mat33 m;
    m.row[0] = {row0.x, row0.y, row0.z};
    m.row[1] = {row1.x, row1.y, row1.z};
    m.row[2] = {row2.x, row2.y, row2.z};
    return m;
  }

  Vec3& operator[](int index) { return row[index]; }
  const Vec3& operator[](int index) const { return row[index]; }

  Mat33& operator+=(const Mat33& other) {
    for (int i = 0; i < 3; ++i) row[i] += other.row[i];
    return *this;
  }
  Mat33& operator-=(const Mat33& other) {
    for (int i = 0; i < 3; ++i) row[i] -= other.row[i];
    return *this;
  }
  Mat33& operator*=(float scale) {
    for (int i = 0; i < 3; ++i) row[i] *= scale;
    return *this;
  }
  Mat33& operator/=(float scale) { return *this *= 1.0f / scale; }
  // In place A := A·B; like every in-place change it leaves the row pads as they were.
  Mat33& operator*=(const Mat33& other);
};

static_assert(sizeof(Mat33) == 48 && alignof(Mat33) == 16);
static_assert(offsetof(Mat33, row) == 0 && sizeof(Mat33::row) == 3 * sizeof(Vec3));

// v·M: a local direction into the parent space.
inline Vec3 Rotate(const Vec3& v, const Mat33& m) {
  return {v.x * m.row[0].x + v.y * m.row[1].x + v.z * m.row[2].x,
          v.x * m.row[0].y + v.y * m.row[1].y + v.z * m.row[2].y,
          v.x * m.row[0].z + v.y * m.row[1].z + v.z * m.row[2].z};
}

// v := v·M in place; the pad of v is left as it was.
inline void RotateInPlace(Vec3& v, const Mat33& m) {
  const Vec3 rotated = Rotate(v, m);
  v.x = rotated.x;
  v.y = rotated.y;
  v.z = rotated.z;
}

// v·transpose(M): a parent-space direction into local space for a rotation; for any
// matrix it is the product of the matrix and a column vector.
inline Vec3 InverseRotate(const Vec3& v, const Mat33& m) {
  return {Dot(m.row[0], v), Dot(m.row[1], v), Dot(m.row[2], v)};
}

// A·B: applying the result equals applying A and then B.
inline Mat33 Multiply(const Mat33& a, const Mat33& b) {
  // Written out rather than looped: the loop form is vectorised into partial stores that
  // the next product of a chain reads back slowly.
  Mat33 result;
  result.row[0] = Rotate(a.row[0], b);
  result.row[1] = Rotate(a.row[1], b);
  result.row[2] = Rotate(a.row[2], b);
  return result;
}

// A·transpose(B): element [i][j] is row i of A dotted with row j of B.
inline Mat33 MultiplyByTranspose(const Mat33& a, const Mat33& b) {
  Mat33 result;  // written out for the same reason as Multiply
  result.row[0] = InverseRotate(a.row[0], b);
  result.row[1] = InverseRotate(a.row[1], b);
  result.row[2] = InverseRotate(a.row[2], b);
  return result;
}

inline Mat33& Mat33::operator*=(const Mat33& other) {
  const Mat33 product = Multiply(*this, other);  // whole product first: other may be this matrix
  for (int i = 0; i < 3; ++i) {
    row[i].x = product.row[i].x;
    row[i].y = product.row[i].y;
    row[i].z = product.row[i].z;
  }
  return *this;
}

inline Mat33 Transpose(const Mat33& m) {
  Mat33 result;
  result.row[0] = {m.row[0].x, m.row[1].x, m.row[2].x};
  result.row[1] = {m.row[0].y, m.row[1].y, m.row[2].y};
  result.row[2] = {m.row[0].z, m.row[1].z, m.row[2].z};
  return result;
}

inline Mat33 operator*(const Mat33& a, const Mat33& b) { return Multiply(a, b); }
inline Vec3 operator*(const Vec3& v, const Mat33& m) { return Rotate(v, m); }
inline Mat33 operator+(Mat33 a, const Mat33& b) { return a += b; }
inline Mat33 operator-(Mat33 a, const Mat33& b) { return a -= b; }
inline Mat33 operator*(Mat33 a, float s) { return a *= s; }
inline bool operator==(const Mat33& a, const Mat33& b) {
  return a.row[0] == b.row[0] && a.row[1] == b.row[1] && a.row[2] == b.row[2];
}
inline bool operator!=(const Mat33& a, const Mat33& b) { return !(a == b); }

// General inverse: adjugate over the determinant expanded along row 0. A matrix of tiny or
// huge entries is scaled first, so that an inertia tensor of normal floats of any size has a
// finite inverse. A singular matrix gives non-finite elements; callers only pass inertia
// tensors and well-posed solver blocks.
Mat33 Inverse(const Mat33& m);

// Re-orthogonalises a rotation in place: row 0 keeps its direction, row 1 keeps its part
// orthogonal to row 0, row 2 is rebuilt from the two.
void Orthonormalise(Mat33& m);

// Rotation by angle radians about a unit axis, right-hand rule, for row vectors.
Mat33 FromAxisAngle(const Vec3& axis, float angle);

// Unit axis and angle in (-pi, pi] of a rotation; a vanishing axis becomes (0, 1, 0).
void ToAxisAngle(const Mat33& m, Vec3& axis, float& angle);

// A turn by a2 about z, then by a0 about x, then by -a1 about y.
Mat33 FromEulerAngles(float a0, float a1, float a2);

// Rows 0 and 1 span the plane across the unit normal n, row 2 is n.
Mat33 BasisFromNormal(const Vec3& n);

}  // namespace ZO
