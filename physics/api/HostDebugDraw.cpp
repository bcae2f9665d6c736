#include "api/HostDebugDraw.h"

#include "api/ApiSupport.h"
#include "foundation/DebugDraw.h"

namespace ZO {

namespace {

struct HostCallbacks {
  ZoDebugDrawLineCallBack line = nullptr;
  void* lineUserData = nullptr;
  ZoDebugDrawTriangleCallBack triangle = nullptr;
  void* triangleUserData = nullptr;
  ZoDebugDrawContactCallBack contact = nullptr;
  void* contactUserData = nullptr;
};
HostCallbacks gHost;

// The engine's points are its own 16-byte-aligned vectors, so they go to the host as they are.
void HostLine(const Vec3& from, const Vec3& to, uint32_t colour, void* context) {
  const HostCallbacks& host = *static_cast<const HostCallbacks*>(context);
  host.line(ToHost(&from), ToHost(&to), colour, host.lineUserData);
}

void HostTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t colour, void* context) {
  const HostCallbacks& host = *static_cast<const HostCallbacks*>(context);
  host.triangle(ToHost(&a), ToHost(&b), ToHost(&c), colour, host.triangleUserData);
}

void HostContact(const Vec3& position, const Vec3& normal, uint32_t colour, void* context) {
  const HostCallbacks& host = *static_cast<const HostCallbacks*>(context);
  host.contact(ToHost(&position), ToHost(&normal), colour, host.contactUserData);
}

// Only the functions of callbacks that are set go into the sink, so that the engine's
// "is anyone drawing?" questions see exactly what the host asked for.
void InstallSink() {
  DebugDrawSink sink;
  sink.line = gHost.line != nullptr ? HostLine : nullptr;
  sink.triangle = gHost.triangle != nullptr ? HostTriangle : nullptr;
  sink.contact = gHost.contact != nullptr ? HostContact : nullptr;
  sink.context = &gHost;
  SetDebugDrawSink(sink);
}

}  // namespace

void SetHostLineCallBack(ZoDebugDrawLineCallBack callback, void* userData) {
  gHost.line = callback;
  gHost.lineUserData = userData;
  InstallSink();
}

void SetHostTriangleCallBack(ZoDebugDrawTriangleCallBack callback, void* userData) {
  gHost.triangle = callback;
  gHost.triangleUserData = userData;
  InstallSink();
}

void SetHostContactCallBack(ZoDebugDrawContactCallBack callback, void* userData) {
  gHost.contact = callback;
  gHost.contactUserData = userData;
  InstallSink();
}

}  // namespace ZO
