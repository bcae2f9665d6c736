// Exported functions of a body's place in the world's moving list: waking, resting, asking.
#include "api/ApiSupport.h"
#include "api/BodyHandles.h"
#include "api/ExportChecks.h"

using namespace ZO;

ZO_API void ZoDynamicObject_SetToMoving(ZoDynamicObject* body, int evict) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetToMoving(ZoBool(evict)); }
ZO_API void ZoDynamicObject_SetToResting(ZoDynamicObject* body) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetToResting(); }
ZO_API int ZoDynamicObject_IsInMovingList(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsInMovingList()); }
