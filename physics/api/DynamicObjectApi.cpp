// Exports of the ZoDynamicObject_ family: creation and shape, mass properties, motion, flags,
// collision groups and host values.
#include "api/BodyHandles.h"
#include "api/CollisionObjectHandles.h"
#include "api/ExportChecks.h"
#include "api/PhysicsHandle.h"

using namespace ZO;

// ---- Creation, shape and lifetime

ZO_API ZoDynamicObject* ZoDynamicObject_CreateNew(void) { return ToHost(DynamicObject::CreateNew()); }
// ZO_BODY looks the address up in the registry of live objects, so as long as that registry is
// complete a checked build refuses a handle that was already released instead of dereferencing it.
ZO_API void ZoDynamicObject_Release(ZoDynamicObject* body) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->Release(); }
// A null shape passes the check and goes on to the body as null. A shape that is not null may be
// of any type, because only a live collision object is asked for, not a particular kind of shape.
ZO_API void ZoDynamicObject_Initialise(ZoDynamicObject* body, ZoCollisionObject* shape) { ZO_CHECK(ZO_BODY(body), ZO_SHAPE_OR_NULL(shape)); ToBody(body)->Initialise(ToCollisionObject(shape)); }
ZO_API void ZoDynamicObject_Initialise2(ZoDynamicObject* body, ZoCollisionObject* shape) { ZO_CHECK(ZO_BODY(body), ZO_SHAPE_OR_NULL(shape)); ToBody(body)->Initialise2(ToCollisionObject(shape)); }
// For a pointer argument ZO_FINITE covers null as well as NaN and infinity, so in a checked build
// LoadAABB is not reached with a null box. A ZoAABB holds a centre and a halfExtent, not two
// corners: the box from (0,0,0) to (2,4,6) is passed as centre (1,2,3) and halfExtent (1,2,3).
ZO_API void ZoDynamicObject_InitialiseAsABox(ZoDynamicObject* body, const ZoAABB* box) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(box)); ToBody(body)->InitialiseAsABox(LoadAABB(box)); }
// The three rotation rows and the position of the frame are all tested, but only for finite
// numbers. Nothing here tests that the rows form a proper rotation, so the host has to make sure
// of that.
ZO_API void ZoDynamicObject_InitialiseAsAnOrientedBox(ZoDynamicObject* body, const ZoAABB* box, const ZoFrame* frame) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(box), ZO_FINITE(frame)); ToBody(body)->InitialiseAsAnOrientedBox(LoadAABB(box), LoadFrame(frame)); }
// Both ends and the radius are checked one by one, so that a report can name the argument at
// fault. Equal ends or a negative radius are still finite and go on to the body's method.
ZO_API void ZoDynamicObject_InitialiseAsACapsule(ZoDynamicObject* body, const ZoVec3* end0, const ZoVec3* end1, float radius) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(end0), ZO_FINITE(end1), ZO_FINITE(radius)); ToBody(body)->InitialiseAsACapsule(LoadVec3(end0), LoadVec3(end1), radius); }
ZO_API void ZoDynamicObject_InitialiseAsASphere(ZoDynamicObject* body, const ZoVec3* centre, float radius) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(centre), ZO_FINITE(radius)); ToBody(body)->InitialiseAsASphere(LoadVec3(centre), radius); }
ZO_API void ZoDynamicObject_InitialiseAsACylinder(ZoDynamicObject* body, const ZoVec3* end0, const ZoVec3* end1, float radius) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(end0), ZO_FINITE(end1), ZO_FINITE(radius)); ToBody(body)->InitialiseAsACylinder(LoadVec3(end0), LoadVec3(end1), radius); }
// The two checks share the work: a negative count is reported by ZO_COUNT, while ZO_POINTS looks
// at the pointer and the coordinates only for a positive count. HostArray then presents the host's
// vectors as Vec3, and if it is not ready the body is left as it was, without any result to tell
// the host. The list ends with this function, so the body's method must take what it needs from it
// before returning.
ZO_API void ZoDynamicObject_InitialiseFromPointList(ZoDynamicObject* body, const ZoVec3* points, int count) { ZO_CHECK(ZO_BODY(body), ZO_COUNT(count), ZO_POINTS(points, count)); const HostArray<Vec3> list(points, count); if (list.Ready()) ToBody(body)->InitialiseFromPointList(list.Get(), count); }
// A refused call returns 0, the same as a false result from the body, so the return value alone
// does not separate a null fileName from a file that could not be used. In a checked build the
// misuse callback makes that difference.
ZO_API int ZoDynamicObject_InitialiseFromFile(ZoDynamicObject* body, const char* fileName) { ZO_CHECK_OR(0, ZO_BODY(body), ZO_PRESENT(fileName)); return ZoResult(ToBody(body)->InitialiseFromFile(fileName)); }
ZO_API void ZoDynamicObject_Finalise(ZoDynamicObject* body) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->Finalise(); }
ZO_API void ZoDynamicObject_Clear(ZoDynamicObject* body) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->Clear(); }
// changeFlags goes to the body as a plain int without a check, here and in the Reinit exports that
// follow, so the meaning of its bits is settled entirely by the body.
ZO_API void ZoDynamicObject_SetCollisionObject(ZoDynamicObject* body, ZoCollisionObject* shape, int changeFlags) { ZO_CHECK(ZO_BODY(body), ZO_SHAPE_OR_NULL(shape)); ToBody(body)->SetCollisionObject(ToCollisionObject(shape), changeFlags); }
// The Reinit exports repeat the checks and conversions of the matching InitialiseAs exports and
// add changeFlags at the end. A change to how a shape's arguments are checked or loaded therefore
// has to be made in both places.
ZO_API void ZoDynamicObject_ReinitCollisionAsABox(ZoDynamicObject* body, const ZoAABB* box, int changeFlags) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(box)); ToBody(body)->ReinitCollisionAsABox(LoadAABB(box), changeFlags); }
ZO_API void ZoDynamicObject_ReinitCollisionAsAnOrientedBox(ZoDynamicObject* body, const ZoAABB* box, const ZoFrame* frame, int changeFlags) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(box), ZO_FINITE(frame)); ToBody(body)->ReinitCollisionAsAnOrientedBox(LoadAABB(box), LoadFrame(frame), changeFlags); }
ZO_API void ZoDynamicObject_ReinitCollisionAsACapsule(ZoDynamicObject* body, const ZoVec3* end0, const ZoVec3* end1, float radius, int changeFlags) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(end0), ZO_FINITE(end1), ZO_FINITE(radius)); ToBody(body)->ReinitCollisionAsACapsule(LoadVec3(end0), LoadVec3(end1), radius, changeFlags); }
ZO_API void ZoDynamicObject_ReinitCollisionAsASphere(ZoDynamicObject* body, const ZoVec3* centre, float radius, int changeFlags) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(centre), ZO_FINITE(radius)); ToBody(body)->ReinitCollisionAsASphere(LoadVec3(centre), radius, changeFlags); }
ZO_API void ZoDynamicObject_ReinitCollisionAsACylinder(ZoDynamicObject* body, const ZoVec3* end0, const ZoVec3* end1, float radius, int changeFlags) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(end0), ZO_FINITE(end1), ZO_FINITE(radius)); ToBody(body)->ReinitCollisionAsACylinder(LoadVec3(end0), LoadVec3(end1), radius, changeFlags); }
ZO_API void ZoDynamicObject_SetCollisionObjectChanged(ZoDynamicObject* body, int changeFlags) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetCollisionObjectChanged(changeFlags); }
// An object getter answers a refused call with null, so the host must test the handle before using
// it. The getters that return vectors, matrices, boxes or frames follow a different rule and give
// the address of a zero value.
ZO_API ZoCollisionObjectCombo* ZoDynamicObject_GetCollisionObjectCombo(ZoDynamicObject* body) { ZO_CHECK_OR(nullptr, ZO_BODY(body)); return ToHost(ToBody(body)->GetCollisionObjectCombo()); }
ZO_API ZoCollisionObjectAABBMesh* ZoDynamicObject_GetCollisionObjectComplex(ZoDynamicObject* body) { ZO_CHECK_OR(nullptr, ZO_BODY(body)); return ToHost(ToBody(body)->GetCollisionObjectComplex()); }
ZO_API ZoPhysics* ZoDynamicObject_GetPhysics(ZoDynamicObject* body) { ZO_CHECK_OR(nullptr, ZO_BODY(body)); return ToHost(ToBody(body)->GetPhysics()); }

// ---- Mass properties

ZO_API void ZoDynamicObject_SetMass(ZoDynamicObject* body, float mass) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(mass)); ToBody(body)->SetMass(mass); }
// The scalar getters fall back to 0.0f. A property can hold that value in its own right, so a 0
// does not by itself prove that the call was refused.
ZO_API float ZoDynamicObject_GetMass(ZoDynamicObject* body) { ZO_CHECK_OR(0.0f, ZO_BODY(body)); return ToBody(body)->GetMass(); }
ZO_API float ZoDynamicObject_GetInverseMass(ZoDynamicObject* body) { ZO_CHECK_OR(0.0f, ZO_BODY(body)); return ToBody(body)->GetInverseMass(); }
ZO_API void ZoDynamicObject_SetInertiaFromBox(ZoDynamicObject* body, const ZoAABB* box) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(box)); ToBody(body)->SetInertiaFromBox(LoadAABB(box)); }
ZO_API void ZoDynamicObject_SetInertiaFromBox2(ZoDynamicObject* body, float width, float height, float depth) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(width), ZO_FINITE(height), ZO_FINITE(depth)); ToBody(body)->SetInertiaFromBox2(width, height, depth); }
// The result is a pointer and not a copy, so the fallback needs storage that outlives the call.
// ZO_ZERO supplies it, which lets a host read through the result without a null test even when the
// handle was refused. A host that needs the matrix as it stands now should copy it.
ZO_API const ZoMat33* ZoDynamicObject_GetInertia(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoMat33), ZO_BODY(body)); return ToHost(ToBody(body)->GetInertia()); }
ZO_API const ZoMat33* ZoDynamicObject_GetInverseInertia(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoMat33), ZO_BODY(body)); return ToHost(ToBody(body)->GetInverseInertia()); }
ZO_API const ZoMat33* ZoDynamicObject_GetWorldSpaceInertia(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoMat33), ZO_BODY(body)); return ToHost(ToBody(body)->GetWorldSpaceInertia()); }
ZO_API const ZoMat33* ZoDynamicObject_GetWorldSpaceInverseInertia(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoMat33), ZO_BODY(body)); return ToHost(ToBody(body)->GetWorldSpaceInverseInertia()); }
// No other export in this family calls this one. A host that changes the inertia or the
// orientation and then reads a world-space tensor cannot count on this layer to refresh it in
// between.
ZO_API void ZoDynamicObject_UpdateWorldSpaceInertialTensor(ZoDynamicObject* body) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->UpdateWorldSpaceInertialTensor(); }
ZO_API void ZoDynamicObject_SetCenterOffset(ZoDynamicObject* body, const ZoVec3* offset) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(offset)); ToBody(body)->SetCenterOffset(LoadVec3(offset)); }
ZO_API const ZoVec3* ZoDynamicObject_GetCenterOffset(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoVec3), ZO_BODY(body)); return ToHost(ToBody(body)->GetCenterOffset()); }
ZO_API const ZoVec3* ZoDynamicObject_GetCenterOfMass(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoVec3), ZO_BODY(body)); return ToHost(ToBody(body)->GetCenterOfMass()); }
ZO_API const ZoVec3* ZoDynamicObject_GetNextCenterOfMass(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoVec3), ZO_BODY(body)); return ToHost(ToBody(body)->GetNextCenterOfMass()); }
// The host side uses int for flags, so setters pass them through ZoBool on the way in and the
// matching getters use ZoResult on the way out. Keeping bool out of the exported signatures means
// that a host in another language need not agree on its size.
ZO_API void ZoDynamicObject_SetInfiniteMass(ZoDynamicObject* body, int on) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetInfiniteMass(ZoBool(on)); }
ZO_API int ZoDynamicObject_InfiniteMass(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsInfiniteMass()); }
ZO_API void ZoDynamicObject_SetRotationDisabled(ZoDynamicObject* body, int on) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetRotationDisabled(ZoBool(on)); }
ZO_API int ZoDynamicObject_RotationDisabled(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsRotationDisabled()); }
ZO_API void ZoDynamicObject_SetMovementDisabled(ZoDynamicObject* body, int on) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetMovementDisabled(ZoBool(on)); }
ZO_API int ZoDynamicObject_MovementDisabled(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsMovementDisabled()); }
// Only NaN and infinity are stopped here. A negative friction, or a restitution above 1 in the
// export further down, passes the check and reaches the body unchanged.
ZO_API void ZoDynamicObject_SetFriction(ZoDynamicObject* body, float friction) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(friction)); ToBody(body)->SetFriction(friction); }
ZO_API float ZoDynamicObject_GetFriction(ZoDynamicObject* body) { ZO_CHECK_OR(0.0f, ZO_BODY(body)); return ToBody(body)->GetFriction(); }
ZO_API void ZoDynamicObject_SetRestitution(ZoDynamicObject* body, float restitution) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(restitution)); ToBody(body)->SetRestitution(restitution); }
ZO_API float ZoDynamicObject_GetRestitution(ZoDynamicObject* body) { ZO_CHECK_OR(0.0f, ZO_BODY(body)); return ToBody(body)->GetRestitution(); }
ZO_API void ZoDynamicObject_SetGravityMult(ZoDynamicObject* body, float gravityMult) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(gravityMult)); ToBody(body)->SetGravityMult(gravityMult); }
ZO_API float ZoDynamicObject_GetGravityMult(ZoDynamicObject* body) { ZO_CHECK_OR(0.0f, ZO_BODY(body)); return ToBody(body)->GetGravityMult(); }
ZO_API void ZoDynamicObject_SetRestTimeMultiplier(ZoDynamicObject* body, float multiplier) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(multiplier)); ToBody(body)->SetRestTimeMultiplier(multiplier); }
ZO_API float ZoDynamicObject_GetRestTimeMultiplier(ZoDynamicObject* body) { ZO_CHECK_OR(0.0f, ZO_BODY(body)); return ToBody(body)->GetRestTimeMultiplier(); }
// This export returns nothing. The box is fetched separately through ZoDynamicObject_GetWorldAABB,
// which does not call this one, so a host that wants both the calculation and its result makes the
// two calls in that order.
ZO_API void ZoDynamicObject_CalculateWorldAABB(ZoDynamicObject* body) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->CalculateWorldAABB(); }
ZO_API const ZoAABB* ZoDynamicObject_GetWorldAABB(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoAABB), ZO_BODY(body)); return ToHost(ToBody(body)->GetWorldAABB()); }

// ---- Motion

ZO_API const ZoFrame* ZoDynamicObject_GetFrame(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoFrame), ZO_BODY(body)); return ToHost(ToBody(body)->GetFrame()); }
// Reads the body's GetFrame, exactly as ZoDynamicObject_GetFrame does, so the two exports give the
// same frame.
ZO_API const ZoFrame* ZoDynamicObject_GetGraphicsFrame(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoFrame), ZO_BODY(body)); return ToHost(ToBody(body)->GetFrame()); }
ZO_API const ZoFrame* ZoDynamicObject_GetNextFrame(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoFrame), ZO_BODY(body)); return ToHost(ToBody(body)->GetNextFrame()); }
ZO_API const ZoFrame* ZoDynamicObject_GetPreviousFrame(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoFrame), ZO_BODY(body)); return ToHost(ToBody(body)->GetPreviousFrame()); }
ZO_API const ZoVec3* ZoDynamicObject_GetPosition(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoVec3), ZO_BODY(body)); return ToHost(ToBody(body)->GetPosition()); }
ZO_API void ZoDynamicObject_SetFrame(ZoDynamicObject* body, const ZoFrame* frame) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(frame)); ToBody(body)->SetFrame(LoadFrame(frame)); }
ZO_API void ZoDynamicObject_SetPosition(ZoDynamicObject* body, const ZoVec3* position) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(position)); ToBody(body)->SetPosition(LoadVec3(position)); }
// The check and the conversion match ZoDynamicObject_SetFrame, but a different method of the body
// is called. The two must not be merged on the strength of their equal signatures.
ZO_API void ZoDynamicObject_SetFrameDirect(ZoDynamicObject* body, const ZoFrame* frame) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(frame)); ToBody(body)->SetFrameDirect(LoadFrame(frame)); }
ZO_API void ZoDynamicObject_ApplyNextFrame(ZoDynamicObject* body) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->ApplyNextFrame(); }
ZO_API const ZoVec3* ZoDynamicObject_GetLinearVelocity(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoVec3), ZO_BODY(body)); return ToHost(ToBody(body)->GetLinearVelocity()); }
ZO_API const ZoVec3* ZoDynamicObject_GetAngularVelocity(ZoDynamicObject* body) { ZO_CHECK_OR(ZO_ZERO(ZoVec3), ZO_BODY(body)); return ToHost(ToBody(body)->GetAngularVelocity()); }
ZO_API void ZoDynamicObject_SetLinearVelocity(ZoDynamicObject* body, const ZoVec3* velocity) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(velocity)); ToBody(body)->SetLinearVelocity(LoadVec3(velocity)); }
ZO_API void ZoDynamicObject_SetAngularVelocity(ZoDynamicObject* body, const ZoVec3* velocity) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(velocity)); ToBody(body)->SetAngularVelocity(LoadVec3(velocity)); }
// The velocity is worked out for this point and held in a local, so it has to be returned by
// value. ToHost only views the local as a ZoVec3, and the dereference copies it before the local
// goes out of scope; returning the pointer itself would leave it dangling.
ZO_API ZoVec3 ZoDynamicObject_GetVelocityAtWorldPosition(ZoDynamicObject* body, const ZoVec3* point) { ZO_CHECK_OR(ZoVec3{}, ZO_BODY(body), ZO_FINITE(point)); const Vec3 velocity = ToBody(body)->GetVelocityAtWorldPosition(LoadVec3(point)); return *ToHost(&velocity); }
// The check on dt asks only for a finite number, so zero and negative steps go on to the body's
// method. The host is expected to supply a sensible time step.
ZO_API void ZoDynamicObject_SetVelocitiesToMoveToFrame(ZoDynamicObject* body, const ZoFrame* target, float dt) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(target), ZO_FINITE(dt)); ToBody(body)->SetVelocitiesToMoveToFrame(LoadFrame(target), dt); }
// The target is a rotation alone, loaded as a 3x3 matrix. A host that also has a position to reach
// uses ZoDynamicObject_SetVelocitiesToMoveToFrame, which takes a whole frame.
ZO_API void ZoDynamicObject_SetAngularVelocityToMoveToRot(ZoDynamicObject* body, const ZoMat33* target, float dt) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(target), ZO_FINITE(dt)); ToBody(body)->SetAngularVelocityToMoveToRot(LoadMat33(target), dt); }
// The impulse comes first and the point second. Both are vectors, so swapping them would compile
// and pass every check; the same order holds for the force and point of
// ZoDynamicObject_AccumulateForceAndTorque.
ZO_API void ZoDynamicObject_ApplyImpulse(ZoDynamicObject* body, const ZoVec3* impulse, const ZoVec3* point) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(impulse), ZO_FINITE(point)); ToBody(body)->ApplyImpulse(LoadVec3(impulse), LoadVec3(point)); }
ZO_API void ZoDynamicObject_ApplyLinearImpulse(ZoDynamicObject* body, const ZoVec3* impulse) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(impulse)); ToBody(body)->ApplyLinearImpulse(LoadVec3(impulse)); }
ZO_API void ZoDynamicObject_ApplyAngularImpulse(ZoDynamicObject* body, const ZoVec3* angularImpulse) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(angularImpulse)); ToBody(body)->ApplyAngularImpulse(LoadVec3(angularImpulse)); }
ZO_API void ZoDynamicObject_AccumulateGravity(ZoDynamicObject* body) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->AccumulateGravity(); }
ZO_API void ZoDynamicObject_AccumulateForceAndTorque(ZoDynamicObject* body, const ZoVec3* force, const ZoVec3* point) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(force), ZO_FINITE(point)); ToBody(body)->AccumulateForceAndTorque(LoadVec3(force), LoadVec3(point)); }
ZO_API void ZoDynamicObject_AccumulateLinearForce(ZoDynamicObject* body, const ZoVec3* force) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(force)); ToBody(body)->AccumulateLinearForce(LoadVec3(force)); }
// Accumulating, applying and clearing are separate exports, and nothing at this layer chains them
// together. A host that steps a body by hand is therefore responsible for their order, and for
// clearing the sums before it gathers the next step's forces.
ZO_API void ZoDynamicObject_ApplyForceAndTorqueToVelocities(ZoDynamicObject* body, float dt) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(dt)); ToBody(body)->ApplyForceAndTorqueToVelocities(dt); }
ZO_API void ZoDynamicObject_ClearForceAndTorque(ZoDynamicObject* body) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->ClearForceAndTorque(); }
// The cast to void counts as a use of body, so the parameter causes no unused warning in a build
// where the check does not mention it.
ZO_API void ZoDynamicObject_AssertForceAndTorqueCleared(ZoDynamicObject* body) { ZO_CHECK(ZO_BODY(body)); static_cast<void>(body); }
ZO_API void ZoDynamicObject_Update(ZoDynamicObject* body, float dt) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(dt)); ToBody(body)->Update(dt); }
ZO_API void ZoDynamicObject_UpdateGraphics(ZoDynamicObject* body, float time, float blend) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(time), ZO_FINITE(blend)); ToBody(body)->UpdateGraphics(time, blend); }
ZO_API void ZoDynamicObject_ApplyVelocityToNextFrame(ZoDynamicObject* body, float dt) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(dt)); ToBody(body)->ApplyVelocityToNextFrame(dt); }
// All the inputs are tested before the first one is loaded, so a bad last argument still leaves
// the body untouched in a checked build. Within each pair the older value goes before the newer
// one. dt and t are neighbouring floats, which the compiler cannot tell apart if a caller swaps
// them.
ZO_API void ZoDynamicObject_Extrapolate(ZoDynamicObject* body, const ZoFrame* older, const ZoFrame* newer, const ZoVec3* olderVelocity, const ZoVec3* newerVelocity, float dt, float t) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(older), ZO_FINITE(newer), ZO_FINITE(olderVelocity), ZO_FINITE(newerVelocity), ZO_FINITE(dt), ZO_FINITE(t)); ToBody(body)->Extrapolate(LoadFrame(older), LoadFrame(newer), LoadVec3(olderVelocity), LoadVec3(newerVelocity), dt, t); }
// The record is an output, so its old contents do not matter and need not be finite. The check
// asks only that it is not null and is not the address of a registered object, which a write would
// damage. HostRecord gives the engine's view of the host's memory, and the body receives it by
// reference. The host should read it only after a nonzero result.
ZO_API int ZoDynamicObject_TestLineForCollision(ZoDynamicObject* body, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record) { ZO_CHECK_OR(0, ZO_BODY(body), ZO_FINITE(start), ZO_FINITE(direction), ZO_FINITE(length), ZO_RECORD(record)); return ZoResult(ToBody(body)->TestLineForCollision(LoadVec3(start), LoadVec3(direction), length, *HostRecord(record))); }
ZO_API void ZoDynamicObject_Render(ZoDynamicObject* body) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->Render(); }

// ---- Flags

ZO_API void ZoDynamicObject_SetRigidFrictionDisabled(ZoDynamicObject* body, int on) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetRigidFrictionDisabled(ZoBool(on)); }
ZO_API int ZoDynamicObject_RigidFrictionDisabled(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsRigidFrictionDisabled()); }
ZO_API void ZoDynamicObject_SetExtraStability(ZoDynamicObject* body, int on) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetExtraStability(ZoBool(on)); }
ZO_API int ZoDynamicObject_ExtraStability(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsExtraStability()); }
ZO_API void ZoDynamicObject_SetCollisionDisabled(ZoDynamicObject* body, int on) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetCollisionDisabled(ZoBool(on)); }
ZO_API int ZoDynamicObject_CollisionDisabled(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsCollisionDisabled()); }
ZO_API void ZoDynamicObject_SetGhost(ZoDynamicObject* body, int on) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetGhost(ZoBool(on)); }
ZO_API int ZoDynamicObject_Ghost(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsGhost()); }
ZO_API void ZoDynamicObject_SetUpdateDisabled(ZoDynamicObject* body, int on) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetUpdateDisabled(ZoBool(on)); }
ZO_API int ZoDynamicObject_UpdateDisabled(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsUpdateDisabled()); }
ZO_API void ZoDynamicObject_SetFindVelocityFromNextFrame(ZoDynamicObject* body, int on) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetFindVelocityFromNextFrame(ZoBool(on)); }
ZO_API int ZoDynamicObject_GetFindVelocityFromNextFrame(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsFindVelocityFromNextFrame()); }
ZO_API void ZoDynamicObject_SetForceFastSolverEnabled(ZoDynamicObject* body, int on) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetForceFastSolverEnabled(ZoBool(on)); }
ZO_API int ZoDynamicObject_IsForceFastSolverEnabled(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsForceFastSolverEnabled()); }
ZO_API void ZoDynamicObject_SetAllDampingDisabled(ZoDynamicObject* body, int on) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetAllDampingDisabled(ZoBool(on)); }
ZO_API int ZoDynamicObject_IsAllDampingDisabled(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsAllDampingDisabled()); }
// This is the one flag in the section without a setter, so a host can ask for it but cannot change
// it through these exports.
ZO_API int ZoDynamicObject_IsWorldObject(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ZoResult(ToBody(body)->IsWorldObject()); }

// ---- Collision groups and host values

ZO_API void ZoDynamicObject_SetUserGroup(ZoDynamicObject* body, int group) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetUserGroup(group); }
// Groups cross the interface as plain ints without a range check. The fallback 0 has the same form
// as a real answer, so a host should not take it as a sign that the body has no group.
ZO_API int ZoDynamicObject_GetUserGroup(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ToBody(body)->GetUserGroup(); }
ZO_API void ZoDynamicObject_SetUserGroupItemId(ZoDynamicObject* body, int itemId) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetUserGroupItemId(itemId); }
// The setter takes a signed int but this getter returns an unsigned one, so a host that compares
// the two values should convert one of them first.
ZO_API unsigned int ZoDynamicObject_GetUserGroupItemId(ZoDynamicObject* body) { ZO_CHECK_OR(0u, ZO_BODY(body)); return ToBody(body)->GetUserGroupItemId(); }
// Only this body is handed the item id, and no other body is looked up or altered at this layer.
// One id is handled in each call, so a host with several ids to exclude makes one call for each.
ZO_API void ZoDynamicObject_DisallowCollisionWithUserGroupItemId(ZoDynamicObject* body, int itemId) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->DisallowCollisionWithUserGroupItemId(itemId); }
ZO_API void ZoDynamicObject_AllowCollisionWithUserGroupItemId(ZoDynamicObject* body, int itemId) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->AllowCollisionWithUserGroupItemId(itemId); }
// The method belongs to the class and not to a body, so there is no handle to check. The number it
// returns is of the type that ZoDynamicObject_SetUserGroup takes.
ZO_API int ZoDynamicObject_CreateUserGroup(void) { return DynamicObject::CreateUserGroup(); }
// Here other is not optional: it is turned into a reference, so it gets the same check as body. A
// refused call returns 0, which reads as not allowed.
ZO_API int ZoDynamicObject_IsAllowedToCollideWith(ZoDynamicObject* body, ZoDynamicObject* other) { ZO_CHECK_OR(0, ZO_BODY(body), ZO_BODY(other)); return ZoResult(ToBody(body)->IsAllowedToCollideWith(*ToBody(other))); }
// ToUserData changes the host's pointer into the form the body keeps, and ToHostUserData changes
// it back in the getter. The two have to remain exact inverses, or the host gets back a different
// pointer from the one it stored. This layer does not read or free what the pointer refers to.
ZO_API void ZoDynamicObject_SetUserData(ZoDynamicObject* body, void* userData) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetUserData(ToUserData(userData)); }
ZO_API void* ZoDynamicObject_GetUserData(ZoDynamicObject* body) { ZO_CHECK_OR(nullptr, ZO_BODY(body)); return ToHostUserData(ToBody(body)->GetUserData()); }
// There is one user value for each body, shared with ZoDynamicObject_SetUserData, and the later
// write wins. If a host stores A through that export and then B through this one, both getters
// return B.
ZO_API void ZoDynamicObject_SetCollisionUserData(ZoDynamicObject* body, void* userData) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetUserData(ToUserData(userData)); }
ZO_API void* ZoDynamicObject_GetCollisionUserData(ZoDynamicObject* body) { ZO_CHECK_OR(nullptr, ZO_BODY(body)); return ToHostUserData(ToBody(body)->GetUserData()); }
ZO_API void ZoDynamicObject_SetID(ZoDynamicObject* body, int id) { ZO_CHECK(ZO_BODY(body)); ToBody(body)->SetID(id); }
// Starts an iteration that ZoDynamicObject_GetNextCollision continues. The cast hands out the
// engine's own record as a ZoCollision without copying it, so the two layouts have to agree, and
// the host must not treat the record as memory of its own.
ZO_API ZoCollision* ZoDynamicObject_InitializeCollisionIterator(ZoDynamicObject* body) { ZO_CHECK_OR(nullptr, ZO_BODY(body)); return reinterpret_cast<ZoCollision*>(ToBody(body)->InitializeCollisionIterator()); }
// No body is passed, so the position of the iteration has to be kept outside the arguments, and
// ZoDynamicObject_InitializeCollisionIterator must come first. A host should finish one body's
// collisions before starting on another's, because this call cannot say which iteration it means.
ZO_API ZoCollision* ZoDynamicObject_GetNextCollision(void) { return reinterpret_cast<ZoCollision*>(DynamicObject::GetNextCollision()); }
// Since 0 is also what a refused call returns, a host that depends on ids does better to keep 0
// out of the values it gives to ZoDynamicObject_SetID.
ZO_API int ZoDynamicObject_GetID(ZoDynamicObject* body) { ZO_CHECK_OR(0, ZO_BODY(body)); return ToBody(body)->GetID(); }
