// Exported functions of a body's place in the world's moving list: waking, resting, asking.
#include "api/ApiSupport.h"
#include "api/BodyHandles.h"

using namespace ZO;

ZO_API void ZoDynamicObject_SetToMoving(ZoDynamicObject* body, int evict) { ToBody(body)->SetToMoving(ZoBool(evict)); }
ZO_API void ZoDynamicObject_SetToResting(ZoDynamicObject* body) { ToBody(body)->SetToResting(); }
ZO_API int ZoDynamicObject_IsInMovingList(ZoDynamicObject* body) { return ZoResult(ToBody(body)->IsInMovingList()); }
