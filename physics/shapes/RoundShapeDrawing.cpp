#include "shapes/RoundShapeDrawing.h"

#include "foundation/DebugDraw.h"

#include <cmath>

namespace ZO {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kCircleStep = 2.0f * kPi / static_cast<float>(kDrawnCircleSegments);

// The angle of a point around a circle, from its number: neighbouring segments and triangles
// then meet in the very same point, the last one in the first.
float CircleAngle(int32_t point) { return kCircleStep * static_cast<float>(point % kDrawnCircleSegments); }

// An axis with two unit vectors across it, u × v = axis, so that a surface turned from u
// towards v faces outwards (see TurnProfile).
struct RevolutionAxis {
  Vec3 base;  // height 0 of the profile
  Vec3 axis;
  Vec3 u;
  Vec3 v;

  Vec3 At(float height, float distance, float angle) const {
    return base + axis * height + (u * std::cos(angle) + v * std::sin(angle)) * distance;
  }
};

RevolutionAxis AxisThrough(const Vec3& pointA, const Vec3& pointB) {
  const Vec3 along = pointB - pointA;
  const Vec3 axis = LengthSquared(along) > 0.0f ? GetNormalised(along) : Vec3(0.0f, 1.0f, 0.0f);
  const Mat33 basis = BasisFromNormal(axis);
  return {pointA, axis, basis.row[0], basis.row[1]};
}

// One point of a profile: height along the axis and distance from it.
struct ProfilePoint {
  float height;
  float distance;
};

void Line(const Vec3& from, const Vec3& to, const Frame& frame) {
  DrawLine(TransformPoint(from, frame), TransformPoint(to, frame), kDebugColourShape);
}

// The circle of the given distance around the axis at a height.
void DrawRing(const RevolutionAxis& axis, float height, float distance, const Frame& frame) {
  for (int32_t i = 0; i < kDrawnCircleSegments; ++i) {
    Line(axis.At(height, distance, CircleAngle(i)), axis.At(height, distance, CircleAngle(i + 1)), frame);
  }
}

// The side of a capsule or cylinder of the given length: the rings at both ends and four lines
// between them a quarter turn apart.
void DrawSide(const RevolutionAxis& axis, float length, float radius, const Frame& frame) {
  DrawRing(axis, 0.0f, radius, frame);
  DrawRing(axis, length, radius, frame);
  for (int32_t quarter = 0; quarter < 4; ++quarter) {
    const float angle = 0.5f * kPi * static_cast<float>(quarter);
    Line(axis.At(0.0f, radius, angle), axis.At(length, radius, angle), frame);
  }
}

// Successive profile points, the first nearest +axis, turned once around the axis: each band
// between two points is a ring of quads, split into two triangles, or one where a point lies
// on the axis.
void TurnProfile(const RevolutionAxis& axis, const ProfilePoint* profile, int32_t count, const Frame& frame) {
  if (!IsDrawingTriangles()) return;
  for (int32_t band = 0; band + 1 < count; ++band) {
    const ProfilePoint upper = profile[band];
    const ProfilePoint lower = profile[band + 1];
    for (int32_t i = 0; i < kDrawnCircleSegments; ++i) {
      const float angle0 = CircleAngle(i);
      const float angle1 = CircleAngle(i + 1);
      const Vec3 a = TransformPoint(axis.At(upper.height, upper.distance, angle0), frame);
      const Vec3 b = TransformPoint(axis.At(lower.height, lower.distance, angle0), frame);
      const Vec3 c = TransformPoint(axis.At(lower.height, lower.distance, angle1), frame);
      const Vec3 d = TransformPoint(axis.At(upper.height, upper.distance, angle1), frame);
      if (lower.distance > 0.0f) DrawTriangle(a, b, c, kDebugColourShape);
      if (upper.distance > 0.0f) DrawTriangle(a, c, d, kDebugColourShape);
    }
  }
}

// The cap of a sphere of radius around height `centre`, from its pole (facing `direction`,
// +1 or -1) to its equator, appended to the profile in order from +axis to -axis.
int32_t AppendCap(ProfilePoint* profile, int32_t count, float centre, float radius, float direction) {
  for (int32_t step = 0; step <= kDrawnCapSteps; ++step) {
    const int32_t fromPole = direction > 0.0f ? step : kDrawnCapSteps - step;
    const float polar = 0.5f * kPi * static_cast<float>(fromPole) / static_cast<float>(kDrawnCapSteps);
    profile[count++] = {centre + direction * radius * std::cos(polar), radius * std::sin(polar)};
  }
  return count;
}

}  // namespace

void DrawSphereShape(const Vec3& centre, float radius, const Frame& frame) {
  // Outline: the three great circles in the planes of the shape's axes.
  const RevolutionAxis aroundX{centre, Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};
  const RevolutionAxis aroundY{centre, Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(1.0f, 0.0f, 0.0f)};
  const RevolutionAxis aroundZ{centre, Vec3(0.0f, 0.0f, 1.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)};
  if (IsDrawingLines()) {
    DrawRing(aroundX, 0.0f, radius, frame);
    DrawRing(aroundY, 0.0f, radius, frame);
    DrawRing(aroundZ, 0.0f, radius, frame);
  }
  ProfilePoint profile[kDrawnSphereSteps + 1];
  for (int32_t step = 0; step <= kDrawnSphereSteps; ++step) {
    const float polar = kPi * static_cast<float>(step) / static_cast<float>(kDrawnSphereSteps);
    profile[step] = {radius * std::cos(polar), step == kDrawnSphereSteps ? 0.0f : radius * std::sin(polar)};
  }
  TurnProfile(aroundY, profile, kDrawnSphereSteps + 1, frame);
}

void DrawCapsuleShape(const Vec3& pointA, const Vec3& pointB, float radius, const Frame& frame) {
  const RevolutionAxis axis = AxisThrough(pointA, pointB);
  const float length = Length(pointB - pointA);
  if (IsDrawingLines()) {
    // The side, and two half circles over each cap.
    DrawSide(axis, length, radius, frame);
    const float halfStep = kPi / static_cast<float>(kDrawnCircleSegments / 2);
    for (int32_t plane = 0; plane < 2; ++plane) {
      const Vec3 across = plane == 0 ? axis.u : axis.v;
      for (int32_t i = 0; i < kDrawnCircleSegments / 2; ++i) {
        const float angle0 = halfStep * static_cast<float>(i);
        const float angle1 = halfStep * static_cast<float>(i + 1);
        // from one side of the ring over the pole to the other
        auto capPoint = [&](float centre, float direction, float angle) {
          return axis.base + axis.axis * (centre + direction * radius * std::sin(angle)) + across * (radius * std::cos(angle));
        };
        Line(capPoint(length, 1.0f, angle0), capPoint(length, 1.0f, angle1), frame);
        Line(capPoint(0.0f, -1.0f, angle0), capPoint(0.0f, -1.0f, angle1), frame);
      }
    }
  }
  ProfilePoint profile[2 * (kDrawnCapSteps + 1)];
  int32_t count = AppendCap(profile, 0, length, radius, 1.0f);
  count = AppendCap(profile, count, 0.0f, radius, -1.0f);
  TurnProfile(axis, profile, count, frame);
}

void DrawCylinderShape(const Vec3& pointA, const Vec3& pointB, float radius, const Frame& frame) {
  const RevolutionAxis axis = AxisThrough(pointA, pointB);
  const float length = Length(pointB - pointA);
  if (IsDrawingLines()) DrawSide(axis, length, radius, frame);
  // The end disk at pointB, the side, the end disk at pointA.
  const ProfilePoint profile[] = {{length, 0.0f}, {length, radius}, {0.0f, radius}, {0.0f, 0.0f}};
  TurnProfile(axis, profile, 4, frame);
}

}  // namespace ZO
