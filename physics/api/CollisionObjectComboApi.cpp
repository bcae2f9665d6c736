// Exports of the ZoCollisionObjectCombo_ family.
#include "api/CollisionObjectHandles.h"

using namespace ZO;

ZO_API ZoCollisionObjectCombo* ZoCollisionObjectCombo_CreateNew(void) { return ToHost(CollisionObjectCombo::CreateNew()); }
ZO_API void ZoCollisionObjectCombo_Initialise(ZoCollisionObjectCombo* combo) { ToCombo(combo)->Initialise(); }
ZO_API void ZoCollisionObjectCombo_InitialiseAsABox(ZoCollisionObjectCombo* combo, float width, float height, float depth) { ToCombo(combo)->InitialiseAsABox(width, height, depth); }
ZO_API void ZoCollisionObjectCombo_InitialiseAsABox2(ZoCollisionObjectCombo* combo, const ZoAABB* box) { ToCombo(combo)->InitialiseAsABox(LoadAABB(box)); }
ZO_API void ZoCollisionObjectCombo_InitialiseAsAnOrientedBox(ZoCollisionObjectCombo* combo, const ZoAABB* box, const ZoFrame* frame) { ToCombo(combo)->InitialiseAsAnOrientedBox(LoadAABB(box), HostValue<Frame>(frame).Get()); }
ZO_API void ZoCollisionObjectCombo_InitialiseAsASphere(ZoCollisionObjectCombo* combo, const ZoVec3* centre, float radius) { ToCombo(combo)->InitialiseAsASphere(LoadVec3(centre), radius); }
ZO_API void ZoCollisionObjectCombo_InitialiseAsACapsule(ZoCollisionObjectCombo* combo, const ZoVec3* pointA, const ZoVec3* pointB, float radius) { ToCombo(combo)->InitialiseAsACapsule(LoadVec3(pointA), LoadVec3(pointB), radius); }
ZO_API void ZoCollisionObjectCombo_InitialiseAsACylinder(ZoCollisionObjectCombo* combo, const ZoVec3* pointA, const ZoVec3* pointB, float radius) { ToCombo(combo)->InitialiseAsACylinder(LoadVec3(pointA), LoadVec3(pointB), radius); }
ZO_API int ZoCollisionObjectCombo_InitialiseFromPointList(ZoCollisionObjectCombo* combo, const ZoVec3* points, int count) { const HostArray<Vec3> list(points, count); return ZoResult(list.Ready() && ToCombo(combo)->InitialiseFromPointList(list.Get(), count)); }
ZO_API int ZoCollisionObjectCombo_AddCollisionObject(ZoCollisionObjectCombo* combo, ZoCollisionObject* child) { return ToCombo(combo)->AddCollisionObject(ToCollisionObject(child)); }
ZO_API void ZoCollisionObjectCombo_RemoveCollisionObject(ZoCollisionObjectCombo* combo, ZoCollisionObject* child) { ToCombo(combo)->RemoveCollisionObject(ToCollisionObject(child)); }
ZO_API void ZoCollisionObjectCombo_RemoveCollisionObject2(ZoCollisionObjectCombo* combo, int index) { ToCombo(combo)->RemoveCollisionObject(index); }
ZO_API int ZoCollisionObjectCombo_GetNumCollisionObjects(ZoCollisionObjectCombo* combo) { return ToCombo(combo)->GetNumCollisionObjects(); }
ZO_API ZoCollisionObjectSimple* ZoCollisionObjectCombo_GetCollisionObject(ZoCollisionObjectCombo* combo, int index) { return ToHost(ToCombo(combo)->GetCollisionObject(index)); }
ZO_API int ZoCollisionObjectCombo_GetMaxNumLineCollisions(ZoCollisionObjectCombo* combo) { return ToCombo(combo)->GetMaxNumLineCollisions(); }
ZO_API ZoVec3* ZoCollisionObjectCombo_CalculateMass(ZoCollisionObjectCombo* combo, float density, float* mass, ZoVec3* centreOfMass, ZoMat33* inertia) { return CalculateMassIntoHost(*ToCombo(combo), density, mass, centreOfMass, inertia); }
ZO_API void ZoCollisionObjectCombo_Finalise(ZoCollisionObjectCombo* combo) { ToCombo(combo)->Finalise(); }
ZO_API const ZoAABB* ZoCollisionObjectCombo_GetAABB(ZoCollisionObjectCombo* combo) { return ToHost(ToCollisionObject(combo)->GetAABB()); }
ZO_API int ZoCollisionObjectCombo_TestLineForCollision(ZoCollisionObjectCombo* combo, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record) { return ZoResult(ToCollisionObject(combo)->TestLineForCollision(LoadVec3(start), LoadVec3(direction), length, *HostRecord(record))); }
ZO_API void ZoCollisionObjectCombo_Render(ZoCollisionObjectCombo* combo, const ZoFrame* frame) { ToCollisionObject(combo)->Render(LoadFrame(frame)); }
ZO_API int ZoCollisionObjectCombo_Serialisable(ZoCollisionObjectCombo* combo) { return ZoResult(ToCollisionObject(combo)->Serialisable()); }
ZO_API ZoCollisionObject* ZoCollisionObjectCombo_GetZoCollisionObject(ZoCollisionObjectCombo* combo) { return combo; }
ZO_API void ZoCollisionObjectCombo_Release(ZoCollisionObjectCombo* combo) { ToCollisionObject(combo)->Release(); }
