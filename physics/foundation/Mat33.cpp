#include "foundation/Mat33.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace ZO {

namespace {
constexpr float kDegenerateAxisLength = 1e-6f;  // axes shorter than this carry no direction
constexpr float kWrapAngle = 3.14159f;          // angles above this are taken the other way round
constexpr float kFullTurn = 6.28318f;

// Entries that are zero or within 2^40 of 1 either way: no product of two or three of them
// leaves the float range, so the direct inverse needs no scaling.
constexpr uint32_t kExponentShift = 23;
constexpr uint32_t kExponentBias = 127;
constexpr uint32_t kDirectExponentReach = 40;

bool WithinDirectRange(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value) & 0x7FFFFFFFu;
  const uint32_t exponent = bits >> kExponentShift;
  return bits == 0 || (exponent + kDirectExponentReach >= kExponentBias && exponent <= kExponentBias + kDirectExponentReach);
}

// Adjugate over the determinant expanded along row 0.
Mat33 InverseByCofactors(const Mat33& m) {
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

// The power of two d for which d^2 |m[i][i]| lies in [1, 4), from the exponent bits alone
// (a diagonal entry that is zero or not normal falls back on the row's largest magnitude).
float DiagonalScale(const Mat33& m, int i) {
  const float diagonal = std::fabs(m.row[i][i]);
  const float size = std::isnormal(diagonal) ? diagonal : MaxMagnitude(m.row[i]);
  const int exponent = static_cast<int>((std::bit_cast<uint32_t>(size) >> kExponentShift) & 0xFF) - static_cast<int>(kExponentBias);
  const int half = exponent >> 1;  // rounds down for negative exponents too; within [-64, 64]
  return std::bit_cast<float>(static_cast<uint32_t>(static_cast<int>(kExponentBias) - half) << kExponentShift);
}

}  // namespace

Mat33 Inverse(const Mat33& m) {
  bool direct = true;
  for (const Vec3& row : m.row) direct = direct && WithinDirectRange(row.x) && WithinDirectRange(row.y) && WithinDirectRange(row.z);
  if (direct) return InverseByCofactors(m);

  // The determinant is a product of three entries, so it leaves the float range long before
  // the entries or the inverse do (a sphere of 1 mm has a tensor near 1e-17). The matrix is
  // scaled on both sides by the diagonal D that brings its diagonal near 1 (for a tensor,
  // every entry then lies below 4), inverted, and scaled back: M^-1 = D (D M D)^-1 D. D holds
  // powers of two, which scale exactly, so where nothing leaves the range the result is the
  // same to the bit as the direct one.
  const float scale[3] = {DiagonalScale(m, 0), DiagonalScale(m, 1), DiagonalScale(m, 2)};
  Mat33 scaled;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) scaled.row[i][j] = m.row[i][j] * scale[i] * scale[j];
  }
  Mat33 result = InverseByCofactors(scaled);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) result.row[i][j] = result.row[i][j] * scale[i] * scale[j];
  }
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
