// GoogleTest printers and near-equality helpers for the math types.
#pragma once

#include "foundation/AABB.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ZO {

// The printers build on one another, Frame on Mat33 and Mat33 on Vec3, and the helpers below use
// them for their failure messages.
inline std::ostream& operator<<(std::ostream& out, const Vec3& v) {
  return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& out, const Mat33& m) {
  return out << "[" << m.row[0] << " " << m.row[1] << " " << m.row[2] << "]";
}
inline std::ostream& operator<<(std::ostream& out, const Frame& f) {
  return out << "{" << f.rotation << " @ " << f.position << "}";
}
inline std::ostream& operator<<(std::ostream& out, const AABB& b) {
  return out << "{centre " << b.centre << " extent " << b.extent << "}";
}

// Compares component by component, not by distance: with tolerance 0.1, a difference of (0.09,
// 0.09, 0.09) passes although its length is about 0.156. A NaN component fails, since its
// comparison is false.
inline ::testing::AssertionResult VecNear(const Vec3& a, const Vec3& b, float tolerance) {
  if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " differs from " << b << " by more than " << tolerance;
}

inline ::testing::AssertionResult MatNear(const Mat33& a, const Mat33& b, float tolerance) {
  for (int i = 0; i < 3; ++i) {
    // The row's own message is dropped so that the failure shows both matrices whole.
    if (!VecNear(a.row[i], b.row[i], tolerance)) return ::testing::AssertionFailure() << a << " differs from " << b;
  }
  return ::testing::AssertionSuccess();
}

// One tolerance serves both parts, as a bound on each rotation element and on each position
// component.
inline ::testing::AssertionResult FrameNear(const Frame& a, const Frame& b, float tolerance) {
  if (MatNear(a.rotation, b.rotation, tolerance) && VecNear(a.position, b.position, tolerance))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " differs from " << b;
}

}  // namespace ZO
