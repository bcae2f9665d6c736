// Exports of the per-line results of line-list bodies: the body's ZoDynamicObject_ accessors
// and the ZoLineIntersection_ record.
#include "api/ApiSupport.h"
#include "api/BodyHandles.h"
#include "api/CollisionObjectHandles.h"
#include "api/ExportChecks.h"
#include "bodies/LineIntersection.h"

using namespace ZO;

namespace {

// The host's ZoLineIntersection pointer is the engine's record, one of a body's.
const LineIntersection* ToRecord(ZoLineIntersection* record) { return reinterpret_cast<const LineIntersection*>(record); }
// The way out of the pair of casts. It is not const, since the host hands the pointer back to
// accessors that take a plain ZoLineIntersection*. It joins the ToHost overloads of namespace ZO,
// and the argument's type picks the cast.
ZoLineIntersection* ToHost(LineIntersection* record) { return reinterpret_cast<ZoLineIntersection*>(record); }

}  // namespace

ZO_API int ZoDynamicObject_GetNumLineCollisions(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ToBody(body)->GetNumLineCollisions(); }
// Two checks, not one: the arguments of a check are evaluated before any check runs, so with
// ZO_INDEX beside ZO_BODY the count would be read from a null body before the body could be
// refused.
ZO_API ZoLineIntersection* ZoDynamicObject_GetLineCollision(ZoDynamicObject* body, int index) { ZO_CHECK_OR(nullptr, ZO_BODY(body)); ZO_CHECK_OR(nullptr, ZO_INDEX(index, ToBody(body)->GetNumLineCollisions())); return ToHost(ToBody(body)->GetLineCollision(index)); }

ZO_API float ZoLineIntersection_GetIntersectionDepth(ZoLineIntersection* record) { ZO_CHECK_OR(0.0f, ZO_RECORD(record)); return ToRecord(record)->intersectionDepth; }
ZO_API ZoDynamicObject* ZoLineIntersection_GetDynamicObject(ZoLineIntersection* record) { ZO_CHECK_OR(nullptr, ZO_RECORD(record)); return ToHost(ToRecord(record)->dynamicObject); }
ZO_API ZoCollisionObject* ZoLineIntersection_GetCollisionObject(ZoLineIntersection* record) { ZO_CHECK_OR(nullptr, ZO_RECORD(record)); return ToHost(ToRecord(record)->collisionObject); }
// 0 is also the refusal result, so a host cannot tell it from an attribute of 0.
ZO_API int ZoLineIntersection_GetAttribute(ZoLineIntersection* record) { ZO_CHECK_OR(0, ZO_RECORD(record)); return static_cast<int>(ToRecord(record)->attribute); }
// The host gets the address of the field inside the record, not a copy, so the pointer is good
// only as long as the record is.
ZO_API const ZoVec3* ZoLineIntersection_GetPosition(ZoLineIntersection* record) { ZO_CHECK_OR(ZO_ZERO(ZoVec3), ZO_RECORD(record)); return ToHost(&ToRecord(record)->position); }
ZO_API const ZoVec3* ZoLineIntersection_GetNormal(ZoLineIntersection* record) { ZO_CHECK_OR(ZO_ZERO(ZoVec3), ZO_RECORD(record)); return ToHost(&ToRecord(record)->normal); }
