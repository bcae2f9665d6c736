// Exports of the ZoCollisionObjectCombo_ family.
#include "api/CollisionObjectHandles.h"
#include "api/ExportChecks.h"

using namespace ZO;

// The new combo is converted to its CollisionObject base before the handle is made, and ToCombo
// takes the same two steps in reverse. Casting a handle directly to CollisionObjectCombo would
// skip the base step.
ZO_API ZoCollisionObjectCombo* ZoCollisionObjectCombo_CreateNew(void) { return ToHost(CollisionObjectCombo::CreateNew()); }
ZO_API void ZoCollisionObjectCombo_Initialise(ZoCollisionObjectCombo* combo) { ZO_CHECK(ZO_COMBO(combo)); ToCombo(combo)->Initialise(); }
ZO_API void ZoCollisionObjectCombo_InitialiseAsABox(ZoCollisionObjectCombo* combo, float width, float height, float depth) { ZO_CHECK(ZO_COMBO(combo), ZO_FINITE(width), ZO_FINITE(height), ZO_FINITE(depth)); ToCombo(combo)->InitialiseAsABox(width, height, depth); }
// The C interface cannot overload, so the suffix 2 selects the engine overload that takes a box.
// The box is required, as LoadAABB copies from it without a null test.
ZO_API void ZoCollisionObjectCombo_InitialiseAsABox2(ZoCollisionObjectCombo* combo, const ZoAABB* box) { ZO_CHECK(ZO_COMBO(combo), ZO_FINITE(box)); ToCombo(combo)->InitialiseAsABox(LoadAABB(box)); }
// The frame may be null and reaches the combo as null, because HostValue keeps that meaning; the
// box may not. The aligned frame copy lasts only to the end of this call, so the combo must not
// keep the pointer it receives.
ZO_API void ZoCollisionObjectCombo_InitialiseAsAnOrientedBox(ZoCollisionObjectCombo* combo, const ZoAABB* box, const ZoFrame* frame) { ZO_CHECK(ZO_COMBO(combo), ZO_FINITE(box), ZO_FINITE_OR_NULL(frame)); ToCombo(combo)->InitialiseAsAnOrientedBox(LoadAABB(box), HostValue<Frame>(frame).Get()); }
ZO_API void ZoCollisionObjectCombo_InitialiseAsASphere(ZoCollisionObjectCombo* combo, const ZoVec3* centre, float radius) { ZO_CHECK(ZO_COMBO(combo), ZO_FINITE(centre), ZO_FINITE(radius)); ToCombo(combo)->InitialiseAsASphere(LoadVec3(centre), radius); }
ZO_API void ZoCollisionObjectCombo_InitialiseAsACapsule(ZoCollisionObjectCombo* combo, const ZoVec3* pointA, const ZoVec3* pointB, float radius) { ZO_CHECK(ZO_COMBO(combo), ZO_FINITE(pointA), ZO_FINITE(pointB), ZO_FINITE(radius)); ToCombo(combo)->InitialiseAsACapsule(LoadVec3(pointA), LoadVec3(pointB), radius); }
ZO_API void ZoCollisionObjectCombo_InitialiseAsACylinder(ZoCollisionObjectCombo* combo, const ZoVec3* pointA, const ZoVec3* pointB, float radius) { ZO_CHECK(ZO_COMBO(combo), ZO_FINITE(pointA), ZO_FINITE(pointB), ZO_FINITE(radius)); ToCombo(combo)->InitialiseAsACylinder(LoadVec3(pointA), LoadVec3(pointB), radius); }
// An aligned array is read in place and any other is copied first: 100 points at a 4-byte boundary
// need a 1600-byte block. The copy is freed when list goes out of scope, so the combo must not
// hold on to it. Ready() is tested first because a failed copy leaves Get() null while count is
// still positive; the host then gets 0, the same as when the combo itself fails.
ZO_API int ZoCollisionObjectCombo_InitialiseFromPointList(ZoCollisionObjectCombo* combo, const ZoVec3* points, int count) { ZO_CHECK_OR(0, ZO_COMBO(combo), ZO_COUNT(count), ZO_POINTS(points, count)); const HostArray<Vec3> list(points, count); return ZoResult(list.Ready() && ToCombo(combo)->InitialiseFromPointList(list.Get(), count)); }
// This is the combo's own int, passed on unchanged and not reduced to 0 or 1 by ZoResult. A
// refused call also gives 0.
ZO_API int ZoCollisionObjectCombo_AddCollisionObject(ZoCollisionObjectCombo* combo, ZoCollisionObject* child) { ZO_CHECK_OR(0, ZO_COMBO(combo), ZO_SHAPE_OR_NULL(child)); return ToCombo(combo)->AddCollisionObject(ToCollisionObject(child)); }
ZO_API void ZoCollisionObjectCombo_RemoveCollisionObject(ZoCollisionObjectCombo* combo, ZoCollisionObject* child) { ZO_CHECK(ZO_COMBO(combo), ZO_SHAPE_OR_NULL(child)); ToCombo(combo)->RemoveCollisionObject(ToCollisionObject(child)); }
// The int argument selects the overload that removes by position, where the export above removes
// by pointer. The index is not checked here but goes to the combo as it is.
ZO_API void ZoCollisionObjectCombo_RemoveCollisionObject2(ZoCollisionObjectCombo* combo, int index) { ZO_CHECK(ZO_COMBO(combo)); ToCombo(combo)->RemoveCollisionObject(index); }
ZO_API int ZoCollisionObjectCombo_GetNumCollisionObjects(ZoCollisionObjectCombo* combo) { ZO_CHECK_OR(0, ZO_COMBO(combo)); return ToCombo(combo)->GetNumCollisionObjects(); }
// The index is passed on unchecked, so what happens outside the range is decided by the combo. A
// refused combo gives null.
ZO_API ZoCollisionObjectSimple* ZoCollisionObjectCombo_GetCollisionObject(ZoCollisionObjectCombo* combo, int index) { ZO_CHECK_OR(nullptr, ZO_COMBO(combo)); return ToHost(ToCombo(combo)->GetCollisionObject(index)); }
ZO_API int ZoCollisionObjectCombo_GetMaxNumLineCollisions(ZoCollisionObjectCombo* combo) { ZO_CHECK_OR(0, ZO_COMBO(combo)); return ToCombo(combo)->GetMaxNumLineCollisions(); }
// All three outputs are required, since the results are stored without null tests. The mass is
// written straight through the host's float pointer, while the centre and inertia go through
// aligned copies. The returned pointer is the caller's own centreOfMass, so there is nothing to
// free, and it is null only when the call is refused.
ZO_API ZoVec3* ZoCollisionObjectCombo_CalculateMass(ZoCollisionObjectCombo* combo, float density, float* mass, ZoVec3* centreOfMass, ZoMat33* inertia) { ZO_CHECK_OR(nullptr, ZO_COMBO(combo), ZO_FINITE(density), ZO_PRESENT(mass), ZO_PRESENT(centreOfMass), ZO_PRESENT(inertia)); return CalculateMassIntoHost(*ToCombo(combo), density, mass, centreOfMass, inertia); }
ZO_API void ZoCollisionObjectCombo_Finalise(ZoCollisionObjectCombo* combo) { ZO_CHECK(ZO_COMBO(combo)); ToCombo(combo)->Finalise(); }
// From here on the exports, down to Release, use the common base and accept any shape handle. The
// box is handed out by address and not copied, so it must not be used after the combo is gone.
ZO_API const ZoAABB* ZoCollisionObjectCombo_GetAABB(ZoCollisionObjectCombo* combo) { ZO_CHECK_OR(ZO_ZERO(ZoAABB), ZO_SHAPE(combo)); return ToHost(ToCollisionObject(combo)->GetAABB()); }
// HostRecord lasts until the test has returned, and only then is an unaligned record copied back.
// That copy happens on a miss too, so the record must be writable either way.
ZO_API int ZoCollisionObjectCombo_TestLineForCollision(ZoCollisionObjectCombo* combo, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record) { ZO_CHECK_OR(0, ZO_SHAPE(combo), ZO_FINITE(start), ZO_FINITE(direction), ZO_FINITE(length), ZO_RECORD(record)); return ZoResult(ToCollisionObject(combo)->TestLineForCollision(LoadVec3(start), LoadVec3(direction), length, *HostRecord(record))); }
// Unlike the frame of InitialiseAsAnOrientedBox, this one is required: LoadFrame reads it without
// a null test.
ZO_API void ZoCollisionObjectCombo_Render(ZoCollisionObjectCombo* combo, const ZoFrame* frame) { ZO_CHECK(ZO_SHAPE(combo), ZO_FINITE(frame)); ToCollisionObject(combo)->Render(LoadFrame(frame)); }
ZO_API int ZoCollisionObjectCombo_Serialisable(ZoCollisionObjectCombo* combo) { ZO_CHECK_OR(0, ZO_SHAPE(combo)); return ZoResult(ToCollisionObject(combo)->Serialisable()); }
ZO_API ZoCollisionObject* ZoCollisionObjectCombo_GetZoCollisionObject(ZoCollisionObjectCombo* combo) { ZO_CHECK_OR(nullptr, ZO_SHAPE(combo)); return combo; }
ZO_API void ZoCollisionObjectCombo_Release(ZoCollisionObjectCombo* combo) { ZO_CHECK(ZO_SHAPE(combo)); ToCollisionObject(combo)->Release(); }
