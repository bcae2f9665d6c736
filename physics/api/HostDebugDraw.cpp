#include "api/HostDebugDraw.h"

#include "api/ApiSupport.h"
#include "foundation/DebugDraw.h"

namespace ZO {

namespace {

// The host's callback travels in the sink's channel as a plain function pointer and is turned
// back into its own type here. The engine's points are its own 16-byte-aligned vectors, so they
// go to the host as they are.
template <class CallBack>
CallBack HostCallBack(const DebugDrawChannel& channel) {
  return reinterpret_cast<CallBack>(channel.callback);
}
template <class CallBack>
DebugDrawChannel ChannelFor(CallBack callback, void* userData) {
  return {reinterpret_cast<void (*)()>(callback), userData};
}

void HostLine(const Vec3& from, const Vec3& to, uint32_t colour, const DebugDrawChannel& channel) {
  HostCallBack<ZoDebugDrawLineCallBack>(channel)(ToHost(&from), ToHost(&to), colour, channel.userData);
}

void HostTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t colour, const DebugDrawChannel& channel) {
  HostCallBack<ZoDebugDrawTriangleCallBack>(channel)(ToHost(&a), ToHost(&b), ToHost(&c), colour, channel.userData);
}

void HostContact(const Vec3& position, const Vec3& normal, uint32_t colour, const DebugDrawChannel& channel) {
  HostCallBack<ZoDebugDrawContactCallBack>(channel)(ToHost(&position), ToHost(&normal), colour, channel.userData);
}

}  // namespace

// A sink function is installed only with a callback behind it, so that the engine's "is anyone
// drawing?" questions see exactly what the host asked for.
void SetHostLineCallBack(ZoDebugDrawLineCallBack callback, void* userData) {
  DebugDrawSink sink = GetDebugDrawSink();
  sink.line = callback != nullptr ? HostLine : nullptr;
  sink.lineChannel = ChannelFor(callback, userData);
  SetDebugDrawSink(sink);
}

void SetHostTriangleCallBack(ZoDebugDrawTriangleCallBack callback, void* userData) {
  DebugDrawSink sink = GetDebugDrawSink();
  sink.triangle = callback != nullptr ? HostTriangle : nullptr;
  sink.triangleChannel = ChannelFor(callback, userData);
  SetDebugDrawSink(sink);
}

void SetHostContactCallBack(ZoDebugDrawContactCallBack callback, void* userData) {
  DebugDrawSink sink = GetDebugDrawSink();
  sink.contact = callback != nullptr ? HostContact : nullptr;
  sink.contactChannel = ChannelFor(callback, userData);
  SetDebugDrawSink(sink);
}

}  // namespace ZO
