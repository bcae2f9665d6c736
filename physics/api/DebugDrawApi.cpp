// Exported functions of debug drawing: the host's callbacks for the Render functions.
#include "api/HostDebugDraw.h"

using namespace ZO;

ZO_API void ZoDebugDraw_SetLineCallBack(ZoDebugDrawLineCallBack callback, void* userData) { SetHostLineCallBack(callback, userData); }
ZO_API void ZoDebugDraw_SetTriangleCallBack(ZoDebugDrawTriangleCallBack callback, void* userData) { SetHostTriangleCallBack(callback, userData); }
ZO_API void ZoDebugDraw_SetContactCallBack(ZoDebugDrawContactCallBack callback, void* userData) { SetHostContactCallBack(callback, userData); }
