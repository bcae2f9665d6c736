// Exports of surface materials: the free-standing ZoSurfaceAttribute_ records and the world's
// table of them (the ZoPhysics_ table functions).
#include "api/ApiSupport.h"
#include "api/ExportChecks.h"
#include "api/PhysicsHandle.h"
#include "world/SurfaceAttribute.h"

using namespace ZO;

namespace {

// The host's ZoSurfaceAttribute pointer is the engine's record.
SurfaceAttribute* ToAttribute(ZoSurfaceAttribute* attribute) { return reinterpret_cast<SurfaceAttribute*>(attribute); }
// Overload for sources that are only read, such as those of CreateNew2 and AddSurfaceAttribute: it
// keeps the const through the cast, so the engine receives no writable pointer to them.
const SurfaceAttribute* ToAttribute(const ZoSurfaceAttribute* attribute) { return reinterpret_cast<const SurfaceAttribute*>(attribute); }
ZoSurfaceAttribute* ToHost(SurfaceAttribute* attribute) { return reinterpret_cast<ZoSurfaceAttribute*>(attribute); }

}  // namespace

// ---- Free-standing records

ZO_API ZoSurfaceAttribute* ZoSurfaceAttribute_CreateNew(void) { return ToHost(SurfaceAttribute::CreateNew()); }
// The source is dereferenced to pass it by reference, so null is not allowed here. The copy is a
// separate record that needs its own release.
ZO_API ZoSurfaceAttribute* ZoSurfaceAttribute_CreateNew2(const ZoSurfaceAttribute* source) { ZO_CHECK_OR(nullptr, ZO_ATTRIBUTE(source)); return ToHost(SurfaceAttribute::CreateNew(*ToAttribute(source))); }
// The static call lets a null pointer through. The ownership check is narrower than ZO_ATTRIBUTE:
// a table entry is accepted by the setters and getters but must not be freed here, since the world
// owns its storage.
ZO_API void ZoSurfaceAttribute_Release(ZoSurfaceAttribute* attribute) { ZO_CHECK(ZO_OWN_ATTRIBUTE_OR_NULL(attribute)); SurfaceAttribute::Release(ToAttribute(attribute)); }
ZO_API void ZoSurfaceAttribute_Clear(ZoSurfaceAttribute* attribute) { ZO_CHECK(ZO_ATTRIBUTE(attribute)); ToAttribute(attribute)->Clear(); }
ZO_API void ZoSurfaceAttribute_SetCollisionFriction(ZoSurfaceAttribute* attribute, float friction) { ZO_CHECK(ZO_ATTRIBUTE(attribute), ZO_FINITE(friction)); ToAttribute(attribute)->SetCollisionFriction(friction); }
// A refused call gives 0, which differs from the default of 1 but can also be a stored value; only
// the misuse report tells the two apart.
ZO_API float ZoSurfaceAttribute_GetCollisionFriction(ZoSurfaceAttribute* attribute) { ZO_CHECK_OR(0.0f, ZO_ATTRIBUTE(attribute)); return ToAttribute(attribute)->GetCollisionFriction(); }
// Only finiteness is checked here. The record applies the upper limit, so 1.5 reads back as 1,
// while -0.5 reads back unchanged.
ZO_API void ZoSurfaceAttribute_SetRestitution(ZoSurfaceAttribute* attribute, float restitution) { ZO_CHECK(ZO_ATTRIBUTE(attribute), ZO_FINITE(restitution)); ToAttribute(attribute)->SetRestitution(restitution); }
ZO_API float ZoSurfaceAttribute_GetRestitution(ZoSurfaceAttribute* attribute) { ZO_CHECK_OR(0.0f, ZO_ATTRIBUTE(attribute)); return ToAttribute(attribute)->GetRestitution(); }
ZO_API void ZoSurfaceAttribute_SetTireFriction(ZoSurfaceAttribute* attribute, float friction) { ZO_CHECK(ZO_ATTRIBUTE(attribute), ZO_FINITE(friction)); ToAttribute(attribute)->SetTireFriction(friction); }
ZO_API float ZoSurfaceAttribute_GetTireFriction(ZoSurfaceAttribute* attribute) { ZO_CHECK_OR(0.0f, ZO_ATTRIBUTE(attribute)); return ToAttribute(attribute)->GetTireFriction(); }
ZO_API void ZoSurfaceAttribute_SetTireFrictionFallOff(ZoSurfaceAttribute* attribute, float fallOff) { ZO_CHECK(ZO_ATTRIBUTE(attribute), ZO_FINITE(fallOff)); ToAttribute(attribute)->SetTireFrictionFallOff(fallOff); }
ZO_API float ZoSurfaceAttribute_GetTireFrictionFallOff(ZoSurfaceAttribute* attribute) { ZO_CHECK_OR(0.0f, ZO_ATTRIBUTE(attribute)); return ToAttribute(attribute)->GetTireFrictionFallOff(); }
ZO_API void ZoSurfaceAttribute_SetUserData(ZoSurfaceAttribute* attribute, int userData) { ZO_CHECK(ZO_ATTRIBUTE(attribute)); ToAttribute(attribute)->SetUserData(userData); }
ZO_API int ZoSurfaceAttribute_GetUserData(ZoSurfaceAttribute* attribute) { ZO_CHECK_OR(0, ZO_ATTRIBUTE(attribute)); return ToAttribute(attribute)->GetUserData(); }

// ---- The world's table

ZO_API int ZoPhysics_AddSurfaceAttribute(ZoPhysics* physics, const ZoSurfaceAttribute* source) { ZO_CHECK_OR(-1, ZO_WORLD(physics), ZO_ATTRIBUTE(source)); return ToPhysics(physics)->AddSurfaceAttribute(*ToAttribute(source)); }
// Failure is -1 because 0 is the index of the first entry.
ZO_API int ZoPhysics_AddSurfaceAttribute2(ZoPhysics* physics) { ZO_CHECK_OR(-1, ZO_WORLD(physics)); return ToPhysics(physics)->AddSurfaceAttribute2(); }
// The index needs no check, since one outside the table changes nothing. With four entries,
// removing index 1 turns 2 and 3 into 1 and 2, so polygons tagged with the old numbers then name
// other materials.
ZO_API void ZoPhysics_RemoveSurfaceAttribute(ZoPhysics* physics, int index) { ZO_CHECK(ZO_WORLD(physics)); ToPhysics(physics)->RemoveSurfaceAttribute(index); }
// An index of -1 kept from a failed add can be passed straight in and gives the default attribute,
// not null.
ZO_API ZoSurfaceAttribute* ZoPhysics_GetSurfaceAttribute(ZoPhysics* physics, int index) { ZO_CHECK_OR(nullptr, ZO_WORLD(physics)); return ToHost(ToPhysics(physics)->GetSurfaceAttribute(index)); }
ZO_API int ZoPhysics_GetNumSurfaceAttributes(ZoPhysics* physics) { ZO_CHECK_OR(0, ZO_WORLD(physics)); return ToPhysics(physics)->GetNumSurfaceAttributes(); }
// Passes the pointer itself, where AddSurfaceAttribute passes a reference, so that null can reach
// the world as the request to restore the defaults.
ZO_API void ZoPhysics_SetDefaultSurfaceAttribute(ZoPhysics* physics, const ZoSurfaceAttribute* source) { ZO_CHECK(ZO_WORLD(physics), ZO_ATTRIBUTE_OR_NULL(source)); ToPhysics(physics)->SetDefaultSurfaceAttribute(ToAttribute(source)); }
ZO_API ZoSurfaceAttribute* ZoPhysics_GetDefaultSurfaceAttribute(ZoPhysics* physics) { ZO_CHECK_OR(nullptr, ZO_WORLD(physics)); return ToHost(ToPhysics(physics)->GetDefaultSurfaceAttribute()); }
