// Exports of the ZoStaticObject_ family: static geometry, optionally moved kinematically.
#include "api/BodyHandles.h"
#include "api/CollisionObjectHandles.h"
#include "api/ExportChecks.h"

using namespace ZO;

// Checks the handle, converts the arguments and forwards each call to the engine's StaticObject,
// whose geometry lives in an internal body. Initialise must therefore come before the frame, host
// value and line test calls have any effect, and Finalise or a second Initialise ends the pointers
// handed out earlier.
ZO_API ZoStaticObject* ZoStaticObject_CreateNew(void) { return ToHost(StaticObject::CreateNew()); }
ZO_API void ZoStaticObject_Release(ZoStaticObject* object) { ZO_CHECK(ZO_STATIC(object)); ToStatic(object)->Release(); }
ZO_API void ZoStaticObject_Initialise(ZoStaticObject* object, ZoCollisionObject* shape) { ZO_CHECK(ZO_STATIC(object), ZO_SHAPE_OR_NULL(shape)); ToStatic(object)->Initialise(ToCollisionObject(shape)); }
ZO_API void ZoStaticObject_Finalise(ZoStaticObject* object) { ZO_CHECK(ZO_STATIC(object)); ToStatic(object)->Finalise(); }
// The frame goes through LoadFrame rather than a pointer cast, because a host's ZoFrame may be
// aligned to only 4 bytes.
ZO_API void ZoStaticObject_SetFrame(ZoStaticObject* object, const ZoFrame* frame) { ZO_CHECK(ZO_STATIC(object), ZO_FINITE(frame)); ToStatic(object)->SetFrame(LoadFrame(frame)); }
// A refused handle gives a readable all-zero frame, whose rotation is not the identity, while a
// valid handle without geometry gives null. Callers still have to test for null.
ZO_API const ZoFrame* ZoStaticObject_GetFrame(ZoStaticObject* object) { ZO_CHECK_OR(ZO_ZERO(ZoFrame), ZO_STATIC(object)); return ToHost(ToStatic(object)->GetFrame()); }
ZO_API void ZoStaticObject_SetNextFrame(ZoStaticObject* object, const ZoFrame* frame) { ZO_CHECK(ZO_STATIC(object), ZO_FINITE(frame)); ToStatic(object)->SetNextFrame(LoadFrame(frame)); }
ZO_API const ZoFrame* ZoStaticObject_GetNextFrame(ZoStaticObject* object) { ZO_CHECK_OR(ZO_ZERO(ZoFrame), ZO_STATIC(object)); return ToHost(ToStatic(object)->GetNextFrame()); }
ZO_API const ZoAABB* ZoStaticObject_GetWorldAABB(ZoStaticObject* object) { ZO_CHECK_OR(ZO_ZERO(ZoAABB), ZO_STATIC(object)); return ToHost(ToStatic(object)->GetWorldAABB()); }
ZO_API ZoCollisionObjectAABBMesh* ZoStaticObject_GetCollisionObject(ZoStaticObject* object) { ZO_CHECK_OR(nullptr, ZO_STATIC(object)); return ToHost(ToStatic(object)->GetCollisionObject()); }
ZO_API ZoDynamicObject* ZoStaticObject_GetDynamicObject(ZoStaticObject* object) { ZO_CHECK_OR(nullptr, ZO_STATIC(object)); return ToHost(ToStatic(object)->GetDynamicObject()); }
// The record is read as well as written: one that already holds a hit at 3 m keeps it when this
// object is hit at 5 m, so a record passed along several objects ends with the nearest. The checks
// cover only finite values, so a direction of the wrong length is not noticed.
ZO_API int ZoStaticObject_TestLineForCollision(ZoStaticObject* object, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record) { ZO_CHECK_OR(0, ZO_STATIC(object), ZO_FINITE(start), ZO_FINITE(direction), ZO_FINITE(length), ZO_RECORD(record)); return ZoResult(ToStatic(object)->TestLineForCollision(LoadVec3(start), LoadVec3(direction), length, *HostRecord(record))); }
ZO_API void ZoStaticObject_SetUserData(ZoStaticObject* object, void* userData) { ZO_CHECK(ZO_STATIC(object)); ToStatic(object)->SetUserData(ToUserData(userData)); }
ZO_API void* ZoStaticObject_GetUserData(ZoStaticObject* object) { ZO_CHECK_OR(nullptr, ZO_STATIC(object)); return ToHostUserData(ToStatic(object)->GetUserData()); }
