// The host's debug drawing callbacks, installed in the engine's drawing sink behind functions
// that know the C types and hand each point on as the host's vector.
#pragma once

#include "api/ZoPhysics.h"

namespace ZO {

// Each replaces one callback (null removes it) and installs the sink the engine draws through.
void SetHostLineCallBack(ZoDebugDrawLineCallBack callback, void* userData);
void SetHostTriangleCallBack(ZoDebugDrawTriangleCallBack callback, void* userData);
void SetHostContactCallBack(ZoDebugDrawContactCallBack callback, void* userData);

}  // namespace ZO
