#include "foundation/Mat33.h"

#include <cmath>

namespace ZO {

namespace {
constexpr float kDegenerateAxisLength = 1e-6f;  // axes shorter than this carry no direction
constexpr float kWrapAngle = 3.14159f;          // angles above this are taken the other way round
constexpr float kFullTurn = 6.28318f;
}  // namespace

Mat33 Inverse(const Mat33& m) {
  const Vec3& a = m.row[0];
  const Vec3& b = m.row[1];
  const Vec3& c = m.row[2];
  // Cofactors of row 0, then the determinant expanded along it.
  const float c00 = b.y * c.z - b.z * c.y;
  const float c01 = b.z * c.x - b.x * c.z;
  const float c02 = b.x * c.y - b.y * c.x;
  const float inverseDeterminant = 1.0f / (a.x * c00 + a.y * c01 + a.z * c02);
  Mat33 result;
  result.row[0] = Vec3(c00, c.y * a.z - c.z * a.y, a.y * b.z - a.z * b.y) * inverseDeterminant;
  result.row[1] = Vec3(c01, c.z * a.x - c.x * a.z, a.z * b.x - a.x * b.z) * inverseDeterminant;
  result.row[2] = Vec3(c02, c.x * a.y - c.y * a.x, a.x * b.y - a.y * b.x) * inverseDeterminant;
  return result;
}

void Orthonormalise(Mat33& m) {
  const float pad0 = m.row[0].w;
  m.row[0] = GetNormalised(m.row[0]);
  m.row[0].w = pad0;
  m.row[1] = GetNormalised(Cross(Cross(m.row[0], m.row[1]), m.row[0]));
  m.row[2] = Cross(m.row[0], m.row[1]);
}

Mat33 FromAxisAngle(const Vec3& axis, float angle) {
  const float s = std::sin(angle * 0.5f);
  const float w = std::cos(angle * 0.5f);
  const float x = axis.x * s, y = axis.y * s, z = axis.z * s;
  Mat33 m;
  m.row[0] = {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w)};
  m.row[1] = {2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w)};
  m.row[2] = {2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y)};
  return m;
}

void ToAxisAngle(const Mat33& m, Vec3& axis, float& angle) {
  const float trace = m.row[0].x + m.row[1].y + m.row[2].z;
  Vec3 result;
  float w;
  if (trace > 0.0f) {
    w = std::sqrt(trace + 1.0f) * 0.5f;
    result = {m.row[1].z - m.row[2].y, m.row[2].x - m.row[0].z, m.row[0].y - m.row[1].x};
  } else {
    int i = 0;
    if (m.row[0].x < m.row[1].y) i = 1;
    if (m.row[i][i] < m.row[2].z) i = 2;
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    const float s = std::sqrt(m.row[i][i] - (m.row[k][k] + m.row[j][j]) + 1.0f);
    const float r = 0.5f / s;
    result[i] = s * 0.5f;
    result[j] = (m.row[j][i] + m.row[i][j]) * r;
    result[k] = (m.row[k][i] + m.row[i][k]) * r;
    w = (m.row[j][k] - m.row[k][j]) * r;
  }
  ClampMagnitude(w, 1.0f);
  angle = 2.0f * std::acos(w);
  const float length = Length(result);
  axis = length <= kDegenerateAxisLength ? Vec3(0.0f, 1.0f, 0.0f) : result * (1.0f / length);
  if (angle > kWrapAngle) angle -= kFullTurn;
}

Mat33 FromEulerAngles(float a0, float a1, float a2) {
  const float s0 = std::sin(a0), c0 = std::cos(a0);
  const float s1 = std::sin(a1), c1 = std::cos(a1);
  const float s2 = std::sin(a2), c2 = std::cos(a2);
  Mat33 m;
  m.row[0] = {c2 * c1 - s1 * s2 * s0, s2 * c0, s2 * s0 * c1 + c2 * s1};
  m.row[1] = {-s2 * c1 - s1 * c2 * s0, c2 * c0, c2 * s0 * c1 - s2 * s1};
  m.row[2] = {-s1 * c0, -s0, c1 * c0};
  return m;
}

Mat33 BasisFromNormal(const Vec3& n) {
  Vec3 middleAxis;
  middleAxis[SortAxesByMagnitude(n).middle] = 1.0f;
  Mat33 basis;
  basis.row[0] = GetNormalised(Cross(n, middleAxis));
  basis.row[1] = Cross(n, basis.row[0]);
  basis.row[2] = {n.x, n.y, n.z};
  return basis;
}

}  // namespace ZO
