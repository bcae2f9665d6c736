// Exports of the ZoCollision_ family: the contact and constraint-row record.
#include "api/BodyHandles.h"
#include "api/CollisionObjectHandles.h"
#include "api/ExportChecks.h"
#include "api/JointHandles.h"

using namespace ZO;

namespace {
// The host sees the record as an opaque block that it may hold on its stack, so the block must
// be exactly as large and as strictly aligned as the record (a host that cannot align it so is
// served through HostRecord).
static_assert(sizeof(ZoCollision) == sizeof(Collision) && alignof(ZoCollision) == alignof(Collision));

// Only the pointer type changes, so the host gets the address of the engine's own record and not a
// copy, and null stays null.
ZoCollision* ToHost(Collision* record) { return reinterpret_cast<ZoCollision*>(record); }
}  // namespace

// Most exports of this family work through a temporary HostRecord, which lives to the end of the
// full expression. An aligned record is changed in place. One at an address such as 0x1004 leaves
// remainder 4 when divided by 16, so it is copied into an aligned record, cleared there and copied
// back when the temporary ends. Keep the HostRecord in the same expression as the work done on it.
ZO_API void ZoCollision_Clear(ZoCollision* collision) { ZO_CHECK(ZO_RECORD(collision)); HostRecord(collision)->Clear(); }
// Either body may be null, but position and normal may not, because LoadVec3 copies from them
// without a null test. Both vectors are copied before the call, so the host's originals may be
// unaligned and need not outlive it.
ZO_API void ZoCollision_Initialise(ZoCollision* collision, ZoDynamicObject* objectA, ZoDynamicObject* objectB, float time, float depth, const ZoVec3* position, const ZoVec3* normal) { ZO_CHECK(ZO_RECORD(collision), ZO_BODY_OR_NULL(objectA), ZO_BODY_OR_NULL(objectB), ZO_FINITE(time), ZO_FINITE(depth), ZO_FINITE(position), ZO_FINITE(normal)); HostRecord(collision)->Initialise(ToBody(objectA), ToBody(objectB), time, depth, LoadVec3(position), LoadVec3(normal)); }
// The pointer must lead into the host's own block, hence HostRecordField and not HostRecord: for
// an unaligned record, HostRecord's copy is gone once the return expression ends, and a pointer
// into it would dangle. The result is a live view, so a later SetPosition shows through it, and it
// is valid only as long as the record's storage. It has no better alignment than the host gave the
// record.
ZO_API const ZoVec3* ZoCollision_GetPosition(ZoCollision* collision) { ZO_CHECK_OR(ZO_ZERO(ZoVec3), ZO_RECORD(collision)); return HostRecordField<ZoVec3>(collision, offsetof(Collision, position)); }
// For an unaligned record the whole record is copied back, not just this field, so nothing else
// may be writing to the record during the call.
ZO_API void ZoCollision_SetPosition(ZoCollision* collision, const ZoVec3* position) { ZO_CHECK(ZO_RECORD(collision), ZO_FINITE(position)); HostRecord(collision)->position = LoadVec3(position); }
ZO_API const ZoVec3* ZoCollision_GetNormal(ZoCollision* collision) { ZO_CHECK_OR(ZO_ZERO(ZoVec3), ZO_RECORD(collision)); return HostRecordField<ZoVec3>(collision, offsetof(Collision, normal)); }
ZO_API void ZoCollision_SetNormal(ZoCollision* collision, const ZoVec3* normal) { ZO_CHECK(ZO_RECORD(collision), ZO_FINITE(normal)); HostRecord(collision)->normal = LoadVec3(normal); }
// The stored pointer is read out before the HostRecord temporary ends, so the result does not
// depend on the copy. HostRecord writes an unaligned record back even after a plain read like this
// one, so the record has to be in writable memory for getters too.
ZO_API ZoDynamicObject* ZoCollision_GetObjectA(ZoCollision* collision) { ZO_CHECK_OR(nullptr, ZO_RECORD(collision)); return ToHost(HostRecord(collision)->objectA); }
ZO_API ZoDynamicObject* ZoCollision_GetObjectB(ZoCollision* collision) { ZO_CHECK_OR(nullptr, ZO_RECORD(collision)); return ToHost(HostRecord(collision)->objectB); }
ZO_API void ZoCollision_SetObjectA(ZoCollision* collision, ZoDynamicObject* object) { ZO_CHECK(ZO_RECORD(collision), ZO_BODY_OR_NULL(object)); HostRecord(collision)->objectA = ToBody(object); }
ZO_API void ZoCollision_SetObjectB(ZoCollision* collision, ZoDynamicObject* object) { ZO_CHECK(ZO_RECORD(collision), ZO_BODY_OR_NULL(object)); HostRecord(collision)->objectB = ToBody(object); }
// The getter asks the record's method, while SetCollisionObjectA writes the field directly. A
// change to what GetCollisionObjectA does in the engine therefore shows here without any change to
// the setter.
ZO_API ZoCollisionObject* ZoCollision_GetCollisionObjectA(ZoCollision* collision) { ZO_CHECK_OR(nullptr, ZO_RECORD(collision)); return ToHost(HostRecord(collision)->GetCollisionObjectA()); }
// Same expression as ZoCollision_GetCollisionObjectA under a second exported name; change the two
// together. The B pair and the GetJoint pair follow the same rule.
ZO_API ZoCollisionObject* ZoCollision_GetCollisionObjectA2(ZoCollision* collision) { ZO_CHECK_OR(nullptr, ZO_RECORD(collision)); return ToHost(HostRecord(collision)->GetCollisionObjectA()); }
ZO_API ZoCollisionObject* ZoCollision_GetCollisionObjectB(ZoCollision* collision) { ZO_CHECK_OR(nullptr, ZO_RECORD(collision)); return ToHost(HostRecord(collision)->GetCollisionObjectB()); }
ZO_API ZoCollisionObject* ZoCollision_GetCollisionObjectB2(ZoCollision* collision) { ZO_CHECK_OR(nullptr, ZO_RECORD(collision)); return ToHost(HostRecord(collision)->GetCollisionObjectB()); }
// Null is accepted and stored as null. Nothing here releases the shape that was set before.
ZO_API void ZoCollision_SetCollisionObjectA(ZoCollision* collision, ZoCollisionObject* object) { ZO_CHECK(ZO_RECORD(collision), ZO_SHAPE_OR_NULL(object)); HostRecord(collision)->collisionObjectA = ToCollisionObject(object); }
ZO_API void ZoCollision_SetCollisionObjectB(ZoCollision* collision, ZoCollisionObject* object) { ZO_CHECK(ZO_RECORD(collision), ZO_SHAPE_OR_NULL(object)); HostRecord(collision)->collisionObjectB = ToCollisionObject(object); }
ZO_API ZoPhysicsJoint* ZoCollision_GetJoint(ZoCollision* collision) { ZO_CHECK_OR(nullptr, ZO_RECORD(collision)); return ToHost(HostRecord(collision)->GetJoint()); }
ZO_API ZoPhysicsJoint* ZoCollision_GetJoint2(ZoCollision* collision) { ZO_CHECK_OR(nullptr, ZO_RECORD(collision)); return ToHost(HostRecord(collision)->GetJoint()); }
ZO_API unsigned int ZoCollision_GetFlags(ZoCollision* collision) { ZO_CHECK_OR(0u, ZO_RECORD(collision)); return HostRecord(collision)->flags; }
// Replaces the whole word instead of adding bits: with flags at 0x5, setting 0x2 leaves 0x2 and
// not 0x7. To change one bit, combine it with GetFlags first or write through ZoCollision_Flags.
ZO_API void ZoCollision_SetFlags(ZoCollision* collision, unsigned int flags) { ZO_CHECK(ZO_RECORD(collision)); HostRecord(collision)->flags = flags; }
// Gives write access to the flags inside the host's block. Writes through it reach the record
// directly, without the checks or the copying that SetFlags goes through, and the pointer must not
// be used after the record's storage is gone.
ZO_API unsigned int* ZoCollision_Flags(ZoCollision* collision) { ZO_CHECK_OR(nullptr, ZO_RECORD(collision)); return HostRecordField<unsigned int>(collision, offsetof(Collision, flags)); }
// The answer is exactly 0 or 1. A refused record also gives 0, so the host cannot tell it from a
// record without a collision by this value alone.
ZO_API int ZoCollision_CollisionOccurred(ZoCollision* collision) { ZO_CHECK_OR(0, ZO_RECORD(collision)); return ZoResult(HostRecord(collision)->CollisionOccurred()); }
ZO_API float ZoCollision_GetRestitution(ZoCollision* collision) { ZO_CHECK_OR(0.0f, ZO_RECORD(collision)); return HostRecord(collision)->restitution; }
ZO_API void ZoCollision_SetRestitution(ZoCollision* collision, float restitution) { ZO_CHECK(ZO_RECORD(collision), ZO_FINITE(restitution)); HostRecord(collision)->restitution = restitution; }
ZO_API float ZoCollision_GetImpulse(ZoCollision* collision) { ZO_CHECK_OR(0.0f, ZO_RECORD(collision)); return HostRecord(collision)->impulse; }
ZO_API void ZoCollision_SetImpulse(ZoCollision* collision, float impulse) { ZO_CHECK(ZO_RECORD(collision), ZO_FINITE(impulse)); HostRecord(collision)->impulse = impulse; }
ZO_API float ZoCollision_GetFrictionCoefficient(ZoCollision* collision) { ZO_CHECK_OR(0.0f, ZO_RECORD(collision)); return HostRecord(collision)->frictionCoefficient; }
ZO_API void ZoCollision_SetFrictionCoefficient(ZoCollision* collision, float frictionCoefficient) { ZO_CHECK(ZO_RECORD(collision), ZO_FINITE(frictionCoefficient)); HostRecord(collision)->frictionCoefficient = frictionCoefficient; }
ZO_API float ZoCollision_GetTime(ZoCollision* collision) { ZO_CHECK_OR(0.0f, ZO_RECORD(collision)); return HostRecord(collision)->time; }
ZO_API void ZoCollision_SetTime(ZoCollision* collision, float time) { ZO_CHECK(ZO_RECORD(collision), ZO_FINITE(time)); HostRecord(collision)->time = time; }
ZO_API float ZoCollision_GetIntersectingDepth(ZoCollision* collision) { ZO_CHECK_OR(0.0f, ZO_RECORD(collision)); return HostRecord(collision)->intersectingDepth; }
ZO_API void ZoCollision_SetIntersectingDepth(ZoCollision* collision, float depth) { ZO_CHECK(ZO_RECORD(collision), ZO_FINITE(depth)); HostRecord(collision)->intersectingDepth = depth; }
ZO_API unsigned int ZoCollision_GetCollisionIdA(ZoCollision* collision) { ZO_CHECK_OR(0u, ZO_RECORD(collision)); return HostRecord(collision)->collisionIdA; }
ZO_API unsigned int ZoCollision_GetCollisionIdB(ZoCollision* collision) { ZO_CHECK_OR(0u, ZO_RECORD(collision)); return HostRecord(collision)->collisionIdB; }
ZO_API void ZoCollision_SetCollisionIdA(ZoCollision* collision, unsigned int id) { ZO_CHECK(ZO_RECORD(collision)); HostRecord(collision)->collisionIdA = id; }
ZO_API void ZoCollision_SetCollisionIdB(ZoCollision* collision, unsigned int id) { ZO_CHECK(ZO_RECORD(collision)); HostRecord(collision)->collisionIdB = id; }
ZO_API int ZoCollision_GetAttributeA(ZoCollision* collision) { ZO_CHECK_OR(0, ZO_RECORD(collision)); return static_cast<int>(HostRecord(collision)->attributeA); }
ZO_API int ZoCollision_GetAttributeB(ZoCollision* collision) { ZO_CHECK_OR(0, ZO_RECORD(collision)); return static_cast<int>(HostRecord(collision)->attributeB); }
// The record keeps attributes as unsigned 32-bit values while the host sees int. The bits survive
// the round trip: -1 is stored as 0xFFFFFFFF and GetAttributeA returns -1 again.
ZO_API void ZoCollision_SetAttributeA(ZoCollision* collision, int attribute) { ZO_CHECK(ZO_RECORD(collision)); HostRecord(collision)->attributeA = static_cast<uint32_t>(attribute); }
ZO_API void ZoCollision_SetAttributeB(ZoCollision* collision, int attribute) { ZO_CHECK(ZO_RECORD(collision)); HostRecord(collision)->attributeB = static_cast<uint32_t>(attribute); }
// The link is itself a record address, so it stays usable after the HostRecord temporary ends, and
// it can be passed straight back in to walk a chain until null. A refused record gives null as
// well, which ends such a walk.
ZO_API ZoCollision* ZoCollision_GetNext(ZoCollision* collision) { ZO_CHECK_OR(nullptr, ZO_RECORD(collision)); return ToHost(HostRecord(collision)->next); }
