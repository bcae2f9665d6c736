#include "foundation/DebugDraw.h"

namespace ZO {

namespace {
DebugDrawSink gSink;
}  // namespace

void SetDebugDrawSink(const DebugDrawSink& sink) { gSink = sink; }
const DebugDrawSink& GetDebugDrawSink() { return gSink; }

void DrawLine(const Vec3& from, const Vec3& to, uint32_t colour) {
  if (gSink.line != nullptr) gSink.line(from, to, colour, gSink.context);
}

void DrawTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t colour) {
  if (gSink.triangle != nullptr) gSink.triangle(a, b, c, colour, gSink.context);
}

void DrawContact(const Vec3& position, const Vec3& normal, uint32_t colour) {
  if (gSink.contact != nullptr) gSink.contact(position, normal, colour, gSink.context);
}

}  // namespace ZO
