// RoundShapeDrawing: how the sphere, capsule and cylinder draw themselves through the debug
// drawing sink. Each is a solid of revolution about an axis: its outline is a few circles and
// lines, its surface a profile of (height along the axis, distance from it) turned once around.
#pragma once

#include "foundation/Frame.h"

#include <cstdint>

namespace ZO {

// Segments of every full circle drawn; enough for a round look at the sizes of game objects.
constexpr int32_t kDrawnCircleSegments = 24;
// Profile steps from pole to pole of a drawn sphere, and from pole to equator of a capsule's cap.
constexpr int32_t kDrawnSphereSteps = 12;
constexpr int32_t kDrawnCapSteps = kDrawnSphereSteps / 2;

void DrawSphereShape(const Vec3& centre, float radius, const Frame& frame);
// The capsule and the cylinder run from pointA to pointB; coincident points stand along y.
void DrawCapsuleShape(const Vec3& pointA, const Vec3& pointB, float radius, const Frame& frame);
void DrawCylinderShape(const Vec3& pointA, const Vec3& pointB, float radius, const Frame& frame);

}  // namespace ZO
