/*
 * Forwards lines, triangles and contacts to the sink functions that processState holds at the
 * moment of each call, handing each function the channel stored beside it.
 */
#include "foundation/DebugDraw.h"

#include "foundation/ProcessState.h"

namespace ZO {

// Replaces all three functions and their channels together, so changing just one means starting
// from a copy of GetDebugDrawSink().
void SetDebugDrawSink(const DebugDrawSink& sink) { processState.services.debugDraw = sink; }
const DebugDrawSink& GetDebugDrawSink() { return processState.services.debugDraw; }

void DrawLine(const Vec3& from, const Vec3& to, uint32_t colour) {
  const DebugDrawSink& sink = processState.services.debugDraw;
  if (sink.line != nullptr) sink.line(from, to, colour, sink.lineChannel);
}

void DrawTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t colour) {
  const DebugDrawSink& sink = processState.services.debugDraw;
  if (sink.triangle != nullptr) sink.triangle(a, b, c, colour, sink.triangleChannel);
}

void DrawContact(const Vec3& position, const Vec3& normal, uint32_t colour) {
  const DebugDrawSink& sink = processState.services.debugDraw;
  if (sink.contact != nullptr) sink.contact(position, normal, colour, sink.contactChannel);
}

}  // namespace ZO
