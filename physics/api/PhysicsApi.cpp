// Exported functions of the world: instance, settings, set-up, registration and the update.
#include "api/ApiSupport.h"
#include "api/BodyHandles.h"
#include "api/ExportChecks.h"
#include "api/PhysicsHandle.h"

using namespace ZO;

// Takes no handle because there is none yet: the host fetches it afterwards with
// ZoPhysics_GetInstance and passes it to the rest of the family.
ZO_API void ZoPhysics_CreateInstance(void) { Physics::CreateInstance(); }
// Both pointers may be null here, unlike in the setters below, which ask for ZO_FINITE. The
// HostValue temporaries live until the end of the full expression, so what Get returns may be used
// throughout CreateInstance2 but must not be kept after it. The flags are passed on as given,
// outside the checks.
ZO_API void ZoPhysics_CreateInstance2(const ZoAABB* worldDimensions, const ZoVec3* gravity, unsigned int flags, float spacialDivisionMinSize, int spacialDivisionMaxMemory) { ZO_CHECK(ZO_FINITE_OR_NULL(worldDimensions), ZO_FINITE_OR_NULL(gravity), ZO_FINITE(spacialDivisionMinSize), ZO_COUNT(spacialDivisionMaxMemory)); Physics::CreateInstance2(HostValue<AABB>(worldDimensions).Get(), HostValue<Vec3>(gravity).Get(), flags, spacialDivisionMinSize, spacialDivisionMaxMemory); }
ZO_API ZoPhysics* ZoPhysics_GetInstance(void) { return ToHost(Physics::GetInstance()); }
// Also without a handle. In a checked build ZO_WORLD asks that the world exists and is the one
// passed, so a handle kept from before this call is refused while there is no world.
ZO_API void ZoPhysics_DestroyInstance(void) { Physics::DestroyInstance(); }
ZO_API void ZoPhysics_SetupSimulation(ZoPhysics* physics) { ZO_CHECK(ZO_WORLD(physics)); ToPhysics(physics)->SetupSimulation(); }

// Null is refused here: a call that sets gravity must bring a value, while at creation it may be
// left out.
ZO_API void ZoPhysics_SetGravity(ZoPhysics* physics, const ZoVec3* gravity) { ZO_CHECK(ZO_WORLD(physics), ZO_FINITE(gravity)); ToPhysics(physics)->SetGravity(HostValue<Vec3>(gravity).Get()); }
// A refused call still returns a readable pointer, to a static zero vector, so a host that reads
// through the result at once does not fault on null.
ZO_API const ZoVec3* ZoPhysics_GetGravity(ZoPhysics* physics) { ZO_CHECK_OR(ZO_ZERO(ZoVec3), ZO_WORLD(physics)); return ToHost(ToPhysics(physics)->GetGravity()); }
ZO_API void ZoPhysics_SetWorldDimensions(ZoPhysics* physics, const ZoAABB* worldDimensions) { ZO_CHECK(ZO_WORLD(physics), ZO_FINITE(worldDimensions)); ToPhysics(physics)->SetWorldDimensions(HostValue<AABB>(worldDimensions).Get()); }
ZO_API const ZoAABB* ZoPhysics_GetWorldDimensions(ZoPhysics* physics) { ZO_CHECK_OR(ZO_ZERO(ZoAABB), ZO_WORLD(physics)); return ToHost(ToPhysics(physics)->GetWorldDimensions()); }
// ZO_COUNT refuses only negative numbers, so 0 passes and reaches the engine; the same holds for
// the other limits below.
ZO_API void ZoPhysics_SetMaxNumCollisions(ZoPhysics* physics, int maxNumCollisions) { ZO_CHECK(ZO_WORLD(physics), ZO_COUNT(maxNumCollisions)); ToPhysics(physics)->SetMaxNumCollisions(maxNumCollisions); }
// The refusal result 0 is also a limit the setter accepts, so 0 alone does not show that the call
// was refused.
ZO_API int ZoPhysics_GetMaxNumCollisions(ZoPhysics* physics) { ZO_CHECK_OR(0, ZO_WORLD(physics)); return ToPhysics(physics)->GetMaxNumCollisions(); }
ZO_API void ZoPhysics_SetMaxNumMovingObjects(ZoPhysics* physics, int maxNumMovingObjects) { ZO_CHECK(ZO_WORLD(physics), ZO_COUNT(maxNumMovingObjects)); ToPhysics(physics)->SetMaxNumMovingObjects(maxNumMovingObjects); }
ZO_API int ZoPhysics_GetMaxNumMovingObjects(ZoPhysics* physics) { ZO_CHECK_OR(0, ZO_WORLD(physics)); return ToPhysics(physics)->GetMaxNumMovingObjects(); }
// The slow solver has limits of its own for collisions and objects, set apart from the world's;
// this call forwards to its own setter and leaves the general one alone.
ZO_API void ZoPhysics_SetSlowSolverMaxNumCollisions(ZoPhysics* physics, int maxNumCollisions) { ZO_CHECK(ZO_WORLD(physics), ZO_COUNT(maxNumCollisions)); ToPhysics(physics)->SetSlowSolverMaxNumCollisions(maxNumCollisions); }
ZO_API int ZoPhysics_GetSlowSolverMaxNumCollisions(ZoPhysics* physics) { ZO_CHECK_OR(0, ZO_WORLD(physics)); return ToPhysics(physics)->GetSlowSolverMaxNumCollisions(); }
ZO_API void ZoPhysics_SetSlowSolverMaxNumObjects(ZoPhysics* physics, int maxNumObjects) { ZO_CHECK(ZO_WORLD(physics), ZO_COUNT(maxNumObjects)); ToPhysics(physics)->SetSlowSolverMaxNumObjects(maxNumObjects); }
ZO_API int ZoPhysics_GetSlowSolverMaxNumObjects(ZoPhysics* physics) { ZO_CHECK_OR(0, ZO_WORLD(physics)); return ToPhysics(physics)->GetSlowSolverMaxNumObjects(); }
ZO_API void ZoPhysics_SetMaxNumObjectPairs(ZoPhysics* physics, int maxNumObjectPairs) { ZO_CHECK(ZO_WORLD(physics), ZO_COUNT(maxNumObjectPairs)); ToPhysics(physics)->SetMaxNumObjectPairs(maxNumObjectPairs); }
ZO_API int ZoPhysics_GetMaxNumObjectPairs(ZoPhysics* physics) { ZO_CHECK_OR(0, ZO_WORLD(physics)); return ToPhysics(physics)->GetMaxNumObjectPairs(); }
// The type crosses as a plain int and the check names the world alone, so the number reaches the
// engine as the host gave it.
ZO_API void ZoPhysics_SetSpacialDivisionType(ZoPhysics* physics, int type) { ZO_CHECK(ZO_WORLD(physics)); ToPhysics(physics)->SetSpacialDivisionType(type); }
ZO_API int ZoPhysics_GetSpacialDivisionType(ZoPhysics* physics) { ZO_CHECK_OR(0, ZO_WORLD(physics)); return ToPhysics(physics)->GetSpacialDivisionType(); }
// ZO_FINITE rules out NaN and infinity and nothing else: 0.0f and -1.0f both pass on to the
// engine.
ZO_API void ZoPhysics_SetSpacialDivisionMinSize(ZoPhysics* physics, float minSize) { ZO_CHECK(ZO_WORLD(physics), ZO_FINITE(minSize)); ToPhysics(physics)->SetSpacialDivisionMinSize(minSize); }
ZO_API float ZoPhysics_GetSpacialDivisionMinSize(ZoPhysics* physics) { ZO_CHECK_OR(0.0f, ZO_WORLD(physics)); return ToPhysics(physics)->GetSpacialDivisionMinSize(); }
ZO_API void ZoPhysics_SetSpacialDivisionMaxMemory(ZoPhysics* physics, int maxMemory) { ZO_CHECK(ZO_WORLD(physics), ZO_COUNT(maxMemory)); ToPhysics(physics)->SetSpacialDivisionMaxMemory(maxMemory); }
ZO_API int ZoPhysics_GetSpacialDivisionMaxMemory(ZoPhysics* physics) { ZO_CHECK_OR(0, ZO_WORLD(physics)); return ToPhysics(physics)->GetSpacialDivisionMaxMemory(); }
// The C interface carries flags as int. ZoBool turns one into the engine's bool on the way in and
// ZoResult turns the answer back, so each new flag export needs the matching one of the two.
ZO_API void ZoPhysics_SetMovementPropagationEnabled(ZoPhysics* physics, int enabled) { ZO_CHECK(ZO_WORLD(physics)); ToPhysics(physics)->SetMovementPropagationEnabled(ZoBool(enabled)); }
// A refused call answers 0, the same as "not enabled".
ZO_API int ZoPhysics_IsMovementPropagationEnabled(ZoPhysics* physics) { ZO_CHECK_OR(0, ZO_WORLD(physics)); return ZoResult(ToPhysics(physics)->IsMovementPropagationEnabled()); }
ZO_API void ZoPhysics_SetRenderCollisionsEnabled(ZoPhysics* physics, int enabled) { ZO_CHECK(ZO_WORLD(physics)); ToPhysics(physics)->SetRenderCollisionsEnabled(ZoBool(enabled)); }
ZO_API int ZoPhysics_IsRenderCollisionsEnabled(ZoPhysics* physics) { ZO_CHECK_OR(0, ZO_WORLD(physics)); return ZoResult(ToPhysics(physics)->IsRenderCollisionsEnabled()); }

// The world is checked before the body, so when both are bad the report names physics. Neither
// object is touched unless both pass.
ZO_API void ZoPhysics_AddDynamicObject(ZoPhysics* physics, ZoDynamicObject* body, int moving) { ZO_CHECK(ZO_WORLD(physics), ZO_BODY(body)); ToPhysics(physics)->AddDynamicObject(ToBody(body), ZoBool(moving)); }
ZO_API void ZoPhysics_RemoveDynamicObject(ZoPhysics* physics, ZoDynamicObject* body) { ZO_CHECK(ZO_WORLD(physics), ZO_BODY(body)); ToPhysics(physics)->RemoveDynamicObject(ToBody(body)); }
// Static objects have their own pair of calls, and ZO_STATIC asks for that kind of handle: a
// dynamic body passed here is refused in a checked build instead of being cast to the wrong type
// by ToStatic.
ZO_API void ZoPhysics_AddStaticObject(ZoPhysics* physics, ZoStaticObject* object) { ZO_CHECK(ZO_WORLD(physics), ZO_STATIC(object)); ToPhysics(physics)->AddStaticObject(ToStatic(object)); }
ZO_API void ZoPhysics_RemoveStaticObject(ZoPhysics* physics, ZoStaticObject* object) { ZO_CHECK(ZO_WORLD(physics), ZO_STATIC(object)); ToPhysics(physics)->RemoveStaticObject(ToStatic(object)); }
// The engine's function is static and needs no world. With the checks compiled out nothing else
// would use physics, so the cast to void keeps those builds free of an unused-parameter warning.
ZO_API void ZoPhysics_SetDynamicObjectIsMoving(ZoPhysics* physics, ZoDynamicObject* body, int evict) { ZO_CHECK(ZO_WORLD(physics), ZO_BODY(body)); static_cast<void>(physics); Physics::SetDynamicObjectIsMoving(ToBody(body), ZoBool(evict)); }
// Unlike SetDynamicObjectIsMoving this goes through the world object, so here the handle is needed
// in every build.
ZO_API void ZoPhysics_SetDynamicObjectAtRest(ZoPhysics* physics, ZoDynamicObject* body) { ZO_CHECK(ZO_WORLD(physics), ZO_BODY(body)); ToPhysics(physics)->SetDynamicObjectAtRest(ToBody(body)); }
// The box is wrapped for this call only: its HostValue is gone once the statement ends, so the
// engine must finish with the pointer before it returns.
ZO_API void ZoPhysics_WakeUpAllIntersectingObjects(ZoPhysics* physics, const ZoAABB* box) { ZO_CHECK(ZO_WORLD(physics), ZO_FINITE(box)); ToPhysics(physics)->WakeUpAllIntersectingObjects(HostValue<AABB>(box).Get()); }

// The callback crosses without a cast, so the engine works with the C function type itself; the
// debug drawing callbacks, by contrast, travel as a plain function pointer and are cast back
// before use. Only the world is checked, so null is passed on too.
ZO_API void ZoPhysics_SetDynamicVsDynamicCollisionTestCallBack(ZoPhysics* physics, ZoDynamicVsDynamicCollisionTestCallBack callBack) { ZO_CHECK(ZO_WORLD(physics)); ToPhysics(physics)->SetDynamicVsDynamicCollisionTestCallBack(callBack); }
// Null is also the refusal result, so on its own it does not prove what the engine holds.
ZO_API ZoDynamicVsDynamicCollisionTestCallBack ZoPhysics_GetDynamicVsDynamicCollisionTestCallBack(ZoPhysics* physics) { ZO_CHECK_OR(nullptr, ZO_WORLD(physics)); return ToPhysics(physics)->GetDynamicVsDynamicCollisionTestCallBack(); }
ZO_API void ZoPhysics_SetPreProcessCollisionCallBack(ZoPhysics* physics, ZoPreProcessCollisionCallBack callBack) { ZO_CHECK(ZO_WORLD(physics)); ToPhysics(physics)->SetPreProcessCollisionCallBack(callBack); }
ZO_API ZoPreProcessCollisionCallBack ZoPhysics_GetPreProcessCollisionCallBack(ZoPhysics* physics) { ZO_CHECK_OR(nullptr, ZO_WORLD(physics)); return ToPhysics(physics)->GetPreProcessCollisionCallBack(); }
ZO_API void ZoPhysics_SetPostProcessCollisionCallBack(ZoPhysics* physics, ZoPostProcessCollisionCallBack callBack) { ZO_CHECK(ZO_WORLD(physics)); ToPhysics(physics)->SetPostProcessCollisionCallBack(callBack); }
ZO_API ZoPostProcessCollisionCallBack ZoPhysics_GetPostProcessCollisionCallBack(ZoPhysics* physics) { ZO_CHECK_OR(nullptr, ZO_WORLD(physics)); return ToPhysics(physics)->GetPostProcessCollisionCallBack(); }

// A NaN step would stay NaN through all arithmetic it enters, so it is stopped here before the
// update starts. Zero and negative steps are finite and pass.
ZO_API void ZoPhysics_Update(ZoPhysics* physics, float dt) { ZO_CHECK(ZO_WORLD(physics), ZO_FINITE(dt)); ToPhysics(physics)->Update(dt); }
// A call of its own, not made by the Update export, so the host decides when to draw.
ZO_API void ZoPhysics_Render(ZoPhysics* physics) { ZO_CHECK(ZO_WORLD(physics)); ToPhysics(physics)->Render(); }
