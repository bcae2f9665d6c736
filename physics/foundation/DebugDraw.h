// DebugDraw: the sink that the Render operations of shapes, bodies and the world draw through.
// The library itself draws nowhere: a host installs its callbacks through the flat interface,
// and until it does every Render operation returns before doing any work.
#pragma once

#include "foundation/Vec3.h"

#include <cstdint>

namespace ZO {

// Colours are 0xAARRGGBB.
constexpr uint32_t kDebugColourShape = 0xFFFFFFFF;     // outlines and surfaces of solid shapes
constexpr uint32_t kDebugColourMeshEdge = 0xFFFF0000;  // polygon mesh edges
constexpr uint32_t kDebugColourLineList = 0xFF0000FF;  // the segments of line lists
constexpr uint32_t kDebugColourContact = 0xFF00FF00;   // stored contacts, point and normal
constexpr uint32_t kDebugColourJoint = 0xFFFFFF00;     // joints, drawn as lines between their anchors

// What the installer of a sink function keeps with it: a callback of its own and a value for it
// (the flat interface keeps the host's callbacks here), so that drawing keeps no state elsewhere.
struct DebugDrawChannel {
  void (*callback)() = nullptr;  // turned back into its own type by the sink function
  void* userData = nullptr;
};

// Points arrive in world space (or in the space of the frame a shape was asked to draw in).
struct DebugDrawSink {
  using LineFunction = void (*)(const Vec3& from, const Vec3& to, uint32_t colour, const DebugDrawChannel& channel);
  // The corners run counter-clockwise seen from outside a solid, so the face normal points out.
  using TriangleFunction = void (*)(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t colour,
                                    const DebugDrawChannel& channel);
  using ContactFunction = void (*)(const Vec3& position, const Vec3& normal, uint32_t colour, const DebugDrawChannel& channel);

  LineFunction line = nullptr;
  DebugDrawChannel lineChannel;
  TriangleFunction triangle = nullptr;
  DebugDrawChannel triangleChannel;
  ContactFunction contact = nullptr;
  DebugDrawChannel contactChannel;
};

// The sink is process-wide, like the world, and kept in the process state's services: shapes
// drawn outside any world use it too.
void SetDebugDrawSink(const DebugDrawSink& sink);
const DebugDrawSink& GetDebugDrawSink();

// Whether a shape drawn now would reach anything; Render operations ask first.
inline bool IsDrawingShapes() {
  const DebugDrawSink& sink = GetDebugDrawSink();
  return sink.line != nullptr || sink.triangle != nullptr;
}
inline bool IsDrawingLines() { return GetDebugDrawSink().line != nullptr; }
inline bool IsDrawingTriangles() { return GetDebugDrawSink().triangle != nullptr; }
inline bool IsDrawingContacts() { return GetDebugDrawSink().contact != nullptr; }

// Each does nothing while its function is not installed.
void DrawLine(const Vec3& from, const Vec3& to, uint32_t colour);
void DrawTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t colour);
void DrawContact(const Vec3& position, const Vec3& normal, uint32_t colour);

}  // namespace ZO
