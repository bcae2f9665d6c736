// Exports of the ZoCollision_ family: the contact and constraint-row record.
#include "api/BodyHandles.h"
#include "api/CollisionObjectHandles.h"
#include "api/JointHandles.h"

using namespace ZO;

namespace {
// The host sees the record as an opaque block that it may hold on its stack, so the block must
// be exactly as large and as strictly aligned as the record.
static_assert(sizeof(ZoCollision) == sizeof(Collision) && alignof(ZoCollision) == alignof(Collision));

ZoCollision* ToHost(Collision* record) { return reinterpret_cast<ZoCollision*>(record); }
}  // namespace

ZO_API void ZoCollision_Clear(ZoCollision* collision) { ToCollisionRecord(collision)->Clear(); }
ZO_API void ZoCollision_Initialise(ZoCollision* collision, ZoDynamicObject* objectA, ZoDynamicObject* objectB, float time, float depth, const ZoVec3* position, const ZoVec3* normal) { ToCollisionRecord(collision)->Initialise(ToBody(objectA), ToBody(objectB), time, depth, LoadVec3(position), LoadVec3(normal)); }
ZO_API const ZoVec3* ZoCollision_GetPosition(ZoCollision* collision) { return ToHost(&ToCollisionRecord(collision)->position); }
ZO_API void ZoCollision_SetPosition(ZoCollision* collision, const ZoVec3* position) { ToCollisionRecord(collision)->position = LoadVec3(position); }
ZO_API const ZoVec3* ZoCollision_GetNormal(ZoCollision* collision) { return ToHost(&ToCollisionRecord(collision)->normal); }
ZO_API void ZoCollision_SetNormal(ZoCollision* collision, const ZoVec3* normal) { ToCollisionRecord(collision)->normal = LoadVec3(normal); }
ZO_API ZoDynamicObject* ZoCollision_GetObjectA(ZoCollision* collision) { return ToHost(ToCollisionRecord(collision)->objectA); }
ZO_API ZoDynamicObject* ZoCollision_GetObjectB(ZoCollision* collision) { return ToHost(ToCollisionRecord(collision)->objectB); }
ZO_API void ZoCollision_SetObjectA(ZoCollision* collision, ZoDynamicObject* object) { ToCollisionRecord(collision)->objectA = ToBody(object); }
ZO_API void ZoCollision_SetObjectB(ZoCollision* collision, ZoDynamicObject* object) { ToCollisionRecord(collision)->objectB = ToBody(object); }
ZO_API ZoCollisionObject* ZoCollision_GetCollisionObjectA(ZoCollision* collision) { return ToHost(ToCollisionRecord(collision)->GetCollisionObjectA()); }
ZO_API ZoCollisionObject* ZoCollision_GetCollisionObjectA2(ZoCollision* collision) { return ToHost(ToCollisionRecord(collision)->GetCollisionObjectA()); }
ZO_API ZoCollisionObject* ZoCollision_GetCollisionObjectB(ZoCollision* collision) { return ToHost(ToCollisionRecord(collision)->GetCollisionObjectB()); }
ZO_API ZoCollisionObject* ZoCollision_GetCollisionObjectB2(ZoCollision* collision) { return ToHost(ToCollisionRecord(collision)->GetCollisionObjectB()); }
ZO_API void ZoCollision_SetCollisionObjectA(ZoCollision* collision, ZoCollisionObject* object) { ToCollisionRecord(collision)->collisionObjectA = ToCollisionObject(object); }
ZO_API void ZoCollision_SetCollisionObjectB(ZoCollision* collision, ZoCollisionObject* object) { ToCollisionRecord(collision)->collisionObjectB = ToCollisionObject(object); }
ZO_API ZoPhysicsJoint* ZoCollision_GetJoint(ZoCollision* collision) { return ToHost(ToCollisionRecord(collision)->GetJoint()); }
ZO_API ZoPhysicsJoint* ZoCollision_GetJoint2(ZoCollision* collision) { return ToHost(ToCollisionRecord(collision)->GetJoint()); }
ZO_API unsigned int ZoCollision_GetFlags(ZoCollision* collision) { return ToCollisionRecord(collision)->flags; }
ZO_API void ZoCollision_SetFlags(ZoCollision* collision, unsigned int flags) { ToCollisionRecord(collision)->flags = flags; }
ZO_API unsigned int* ZoCollision_Flags(ZoCollision* collision) { return &ToCollisionRecord(collision)->flags; }
ZO_API int ZoCollision_CollisionOccurred(ZoCollision* collision) { return ZoResult(ToCollisionRecord(collision)->CollisionOccurred()); }
ZO_API float ZoCollision_GetRestitution(ZoCollision* collision) { return ToCollisionRecord(collision)->restitution; }
ZO_API void ZoCollision_SetRestitution(ZoCollision* collision, float restitution) { ToCollisionRecord(collision)->restitution = restitution; }
ZO_API float ZoCollision_GetImpulse(ZoCollision* collision) { return ToCollisionRecord(collision)->impulse; }
ZO_API void ZoCollision_SetImpulse(ZoCollision* collision, float impulse) { ToCollisionRecord(collision)->impulse = impulse; }
ZO_API float ZoCollision_GetFrictionCoefficient(ZoCollision* collision) { return ToCollisionRecord(collision)->frictionCoefficient; }
ZO_API void ZoCollision_SetFrictionCoefficient(ZoCollision* collision, float frictionCoefficient) { ToCollisionRecord(collision)->frictionCoefficient = frictionCoefficient; }
ZO_API float ZoCollision_GetTime(ZoCollision* collision) { return ToCollisionRecord(collision)->time; }
ZO_API void ZoCollision_SetTime(ZoCollision* collision, float time) { ToCollisionRecord(collision)->time = time; }
ZO_API float ZoCollision_GetIntersectingDepth(ZoCollision* collision) { return ToCollisionRecord(collision)->intersectingDepth; }
ZO_API void ZoCollision_SetIntersectingDepth(ZoCollision* collision, float depth) { ToCollisionRecord(collision)->intersectingDepth = depth; }
ZO_API unsigned int ZoCollision_GetCollisionIdA(ZoCollision* collision) { return ToCollisionRecord(collision)->collisionIdA; }
ZO_API unsigned int ZoCollision_GetCollisionIdB(ZoCollision* collision) { return ToCollisionRecord(collision)->collisionIdB; }
ZO_API void ZoCollision_SetCollisionIdA(ZoCollision* collision, unsigned int id) { ToCollisionRecord(collision)->collisionIdA = id; }
ZO_API void ZoCollision_SetCollisionIdB(ZoCollision* collision, unsigned int id) { ToCollisionRecord(collision)->collisionIdB = id; }
ZO_API int ZoCollision_GetAttributeA(ZoCollision* collision) { return static_cast<int>(ToCollisionRecord(collision)->attributeA); }
ZO_API int ZoCollision_GetAttributeB(ZoCollision* collision) { return static_cast<int>(ToCollisionRecord(collision)->attributeB); }
ZO_API void ZoCollision_SetAttributeA(ZoCollision* collision, int attribute) { ToCollisionRecord(collision)->attributeA = static_cast<uint32_t>(attribute); }
ZO_API void ZoCollision_SetAttributeB(ZoCollision* collision, int attribute) { ToCollisionRecord(collision)->attributeB = static_cast<uint32_t>(attribute); }
ZO_API ZoCollision* ZoCollision_GetNext(ZoCollision* collision) { return ToHost(ToCollisionRecord(collision)->next); }
