// Exports of the ZoPhysicsJoint_ family: setting a joint up, its flags and its accessors.
#include "api/BodyHandles.h"
#include "api/JointHandles.h"

using namespace ZO;

// ---- Set-up: world-space forms
ZO_API void ZoPhysicsJoint_InitialiseEulerConstraint(ZoPhysicsJoint* joint, const ZoVec3* point, const ZoMat33* orientation, const float* minAngles, const float* maxAngles) { ToJoint(joint)->InitialiseEulerConstraint(LoadVec3(point), LoadMat33(orientation), LoadAngles(minAngles), LoadAngles(maxAngles)); }
// The limits are two plain floats, minimum first, where the Euler form takes two arrays of three.
// Swapped limits would still compile.
ZO_API void ZoPhysicsJoint_InitialiseHinge(ZoPhysicsJoint* joint, const ZoVec3* point, const ZoVec3* axis, float minAngle, float maxAngle) { ToJoint(joint)->InitialiseHinge(LoadVec3(point), LoadVec3(axis), minAngle, maxAngle); }
// One angle and no minimum: the limit is given against a single direction, so no orientation
// matrix is needed.
ZO_API void ZoPhysicsJoint_InitialiseBallAndSocket(ZoPhysicsJoint* joint, const ZoVec3* point, const ZoVec3* direction, float maxAngle) { ToJoint(joint)->InitialiseBallAndSocket(LoadVec3(point), LoadVec3(direction), maxAngle); }
// Both a and b are floats, so only their order tells them apart; keep it the same here, in the
// header and in the engine's method.
ZO_API void ZoPhysicsJoint_InitialiseLimitedBallAndSocket(ZoPhysicsJoint* joint, const ZoVec3* point, const ZoMat33* orientation, float a, float b) { ToJoint(joint)->InitialiseLimitedBallAndSocket(LoadVec3(point), LoadMat33(orientation), a, b); }
// The six limits come in pairs, min0 and max0, then min1 and max1, then min2 and max2. The Euler
// form groups the same kind of numbers the other way, all minimums in one array and all maximums
// in another, so arguments cannot be copied across from one form to the other unchanged.
ZO_API void ZoPhysicsJoint_InitialiseSquareSocket(ZoPhysicsJoint* joint, const ZoVec3* point, const ZoMat33* orientation, float min0, float max0, float min1, float max1, float min2, float max2) { ToJoint(joint)->InitialiseSquareSocket(LoadVec3(point), LoadMat33(orientation), min0, max0, min1, max1, min2, max2); }
// Three points of one type and no angles: the order point, end0, end1 is the only thing that keeps
// them apart.
ZO_API void ZoPhysicsJoint_InitialiseSlider(ZoPhysicsJoint* joint, const ZoVec3* point, const ZoVec3* end0, const ZoVec3* end1) { ToJoint(joint)->InitialiseSlider(LoadVec3(point), LoadVec3(end0), LoadVec3(end1)); }
// No point is taken, as only the orientation is given. LoadAngles copies three floats out of each
// array before the joint is called, and needs only a float's alignment. A host may thus keep both
// limits in one float[6] and pass a and a + 3: the second starts 12 bytes in, which a 16-byte
// vector load could not rely on.
ZO_API void ZoPhysicsJoint_InitialiseRotationConstraint(ZoPhysicsJoint* joint, const ZoMat33* orientation, const float* minAngles, const float* maxAngles) { ToJoint(joint)->InitialiseRotationConstraint(LoadMat33(orientation), LoadAngles(minAngles), LoadAngles(maxAngles)); }
// The shortest set-up: a direction and one angle, with no point and no minimum.
ZO_API void ZoPhysicsJoint_InitialiseVectorConstraint(ZoPhysicsJoint* joint, const ZoVec3* direction, float maxAngle) { ToJoint(joint)->InitialiseVectorConstraint(LoadVec3(direction), maxAngle); }

// ---- Set-up: body-space forms
ZO_API void ZoPhysicsJoint_InitialiseBallAndSocketEx(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoVec3* dirOnA, const ZoVec3* dirOnB, float maxAngle) { ToJoint(joint)->InitialiseBallAndSocketEx(LoadVec3(posOnA), LoadVec3(posOnB), LoadVec3(dirOnA), LoadVec3(dirOnB), maxAngle); }
// Only object A gets a position; the two ends take the place of one on B. The argument count
// matches the world-space slider, so the two are told apart by name alone.
ZO_API void ZoPhysicsJoint_InitialiseSliderEx(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* end0, const ZoVec3* end1) { ToJoint(joint)->InitialiseSliderEx(LoadVec3(posOnA), LoadVec3(end0), LoadVec3(end1)); }
// The single direction of the world-space form becomes one for each body, A before B.
ZO_API void ZoPhysicsJoint_InitialiseVectorConstraintEx(ZoPhysicsJoint* joint, const ZoVec3* dirOnA, const ZoVec3* dirOnB, float maxAngle) { ToJoint(joint)->InitialiseVectorConstraintEx(LoadVec3(dirOnA), LoadVec3(dirOnB), maxAngle); }
// Three matrices of one type follow each other: orientation, rotationA, rotationB. The compiler
// cannot catch a swap, so any change to the order has to be made in the engine's method and in
// this call together. The same order holds in the other forms below that take all three.
ZO_API void ZoPhysicsJoint_InitialiseEulerConstraintEx(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, const ZoMat33* rotationA, const ZoMat33* rotationB, const float* minAngles, const float* maxAngles) { ToJoint(joint)->InitialiseEulerConstraintEx(LoadVec3(posOnA), LoadVec3(posOnB), LoadMat33(orientation), LoadMat33(rotationA), LoadMat33(rotationB), LoadAngles(minAngles), LoadAngles(maxAngles)); }
ZO_API void ZoPhysicsJoint_InitialiseLimitedBallAndSocketEx(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, const ZoMat33* rotationA, const ZoMat33* rotationB, float a, float b) { ToJoint(joint)->InitialiseLimitedBallAndSocketEx(LoadVec3(posOnA), LoadVec3(posOnB), LoadMat33(orientation), LoadMat33(rotationA), LoadMat33(rotationB), a, b); }
// Same leading arguments as the Euler form, but the limits are again six floats in min and max
// pairs instead of two arrays.
ZO_API void ZoPhysicsJoint_InitialiseSquareSocketEx(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, const ZoMat33* rotationA, const ZoMat33* rotationB, float min0, float max0, float min1, float max1, float min2, float max2) { ToJoint(joint)->InitialiseSquareSocketEx(LoadVec3(posOnA), LoadVec3(posOnB), LoadMat33(orientation), LoadMat33(rotationA), LoadMat33(rotationB), min0, max0, min1, max1, min2, max2); }
// The Euler form without the two positions; everything after them keeps its order.
ZO_API void ZoPhysicsJoint_InitialiseRotationConstraintEx(ZoPhysicsJoint* joint, const ZoMat33* orientation, const ZoMat33* rotationA, const ZoMat33* rotationB, const float* minAngles, const float* maxAngles) { ToJoint(joint)->InitialiseRotationConstraintEx(LoadMat33(orientation), LoadMat33(rotationA), LoadMat33(rotationB), LoadAngles(minAngles), LoadAngles(maxAngles)); }
// This form has no orientation matrix: d1 and d2 stand in its place, ahead of the two body
// rotations. The angles are plain floats, so LoadAngles plays no part.
ZO_API void ZoPhysicsJoint_InitialiseHingeEx(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoVec3* d1, const ZoVec3* d2, const ZoMat33* rotationA, const ZoMat33* rotationB, float minAngle, float maxAngle) { ToJoint(joint)->InitialiseHingeEx(LoadVec3(posOnA), LoadVec3(posOnB), LoadVec3(d1), LoadVec3(d2), LoadMat33(rotationA), LoadMat33(rotationB), minAngle, maxAngle); }

// ---- Set-up: reset forms
ZO_API void ZoPhysicsJoint_Reset(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, const float* minAngles, const float* maxAngles) { ToJoint(joint)->Reset(LoadVec3(posOnA), LoadVec3(posOnB), LoadMat33(orientation), LoadAngles(minAngles), LoadAngles(maxAngles)); }
// The arguments of InitialiseHingeEx without rotationA and rotationB. The reset forms take neither
// rotation, so a host moving from one to the other must drop both.
ZO_API void ZoPhysicsJoint_ResetAsTypeHinge(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoVec3* d1, const ZoVec3* d2, float minAngle, float maxAngle) { ToJoint(joint)->ResetAsTypeHinge(LoadVec3(posOnA), LoadVec3(posOnB), LoadVec3(d1), LoadVec3(d2), minAngle, maxAngle); }
// Takes the same list as InitialiseBallAndSocketEx, which has no rotations to leave out.
ZO_API void ZoPhysicsJoint_ResetAsTypeSocket(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoVec3* dirOnA, const ZoVec3* dirOnB, float maxAngle) { ToJoint(joint)->ResetAsTypeSocket(LoadVec3(posOnA), LoadVec3(posOnB), LoadVec3(dirOnA), LoadVec3(dirOnB), maxAngle); }
// The list of InitialiseLimitedBallAndSocketEx less the two rotations, with a still before b.
ZO_API void ZoPhysicsJoint_ResetAsTypeLimitedSocket(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, float a, float b) { ToJoint(joint)->ResetAsTypeLimitedSocket(LoadVec3(posOnA), LoadVec3(posOnB), LoadMat33(orientation), a, b); }
// The limits keep the paired order of the set-up forms: limits of -1 to 1, -2 to 2 and -3 to 3 are
// passed as -1, 1, -2, 2, -3, 3.
ZO_API void ZoPhysicsJoint_ResetAsTypeSquareSocket(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, float min0, float max0, float min1, float max1, float min2, float max2) { ToJoint(joint)->ResetAsTypeSquareSocket(LoadVec3(posOnA), LoadVec3(posOnB), LoadMat33(orientation), min0, max0, min1, max1, min2, max2); }
// As in InitialiseSliderEx, the one position is on A and the other two points are the ends.
ZO_API void ZoPhysicsJoint_ResetAsTypeSlider(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* end0, const ZoVec3* end1) { ToJoint(joint)->ResetAsTypeSlider(LoadVec3(posOnA), LoadVec3(end0), LoadVec3(end1)); }
// Both arrays are copied before the joint's method runs, so the host may reuse or free them as
// soon as the call returns.
ZO_API void ZoPhysicsJoint_ResetAsTypeRotationConstraint(ZoPhysicsJoint* joint, const ZoMat33* orientation, const float* minAngles, const float* maxAngles) { ToJoint(joint)->ResetAsTypeRotationConstraint(LoadMat33(orientation), LoadAngles(minAngles), LoadAngles(maxAngles)); }
// Two directions and one angle, in the order of InitialiseVectorConstraintEx.
ZO_API void ZoPhysicsJoint_ResetAsTypeVectorConstraint(ZoPhysicsJoint* joint, const ZoVec3* dirOnA, const ZoVec3* dirOnB, float maxAngle) { ToJoint(joint)->ResetAsTypeVectorConstraint(LoadVec3(dirOnA), LoadVec3(dirOnB), maxAngle); }

// ---- Flags
ZO_API void ZoPhysicsJoint_SetObjectASolid(ZoPhysicsJoint* joint, int on) { ToJoint(joint)->SetObjectASolid(ZoBool(on)); }
// ZoResult gives the host an int, as the C interface has no bool; the other flag getters do the
// same.
ZO_API int ZoPhysicsJoint_IsObjectASolid(ZoPhysicsJoint* joint) { return ZoResult(ToJoint(joint)->IsObjectASolid()); }
ZO_API void ZoPhysicsJoint_SetObjectBSolid(ZoPhysicsJoint* joint, int on) { ToJoint(joint)->SetObjectBSolid(ZoBool(on)); }
ZO_API int ZoPhysicsJoint_IsObjectBSolid(ZoPhysicsJoint* joint) { return ZoResult(ToJoint(joint)->IsObjectBSolid()); }
// The sense is negative: a true flag asks for collision between the two objects to be off, so a
// host with a "collide" setting has to invert it first.
ZO_API void ZoPhysicsJoint_SetCollisionDisabledBetweenObjects(ZoPhysicsJoint* joint, int on) { ToJoint(joint)->SetCollisionDisabledBetweenObjects(ZoBool(on)); }
ZO_API int ZoPhysicsJoint_IsCollisionDisabledBetweenObjects(ZoPhysicsJoint* joint) { return ZoResult(ToJoint(joint)->IsCollisionDisabledBetweenObjects()); }
// Whether the joint may break is kept apart from whether it is broken and from the force: this
// export forwards to its own setter and sets neither of the others.
ZO_API void ZoPhysicsJoint_SetBreakable(ZoPhysicsJoint* joint, int on) { ToJoint(joint)->SetBreakable(ZoBool(on)); }
ZO_API int ZoPhysicsJoint_IsBreakable(ZoPhysicsJoint* joint) { return ZoResult(ToJoint(joint)->IsBreakable()); }
// Lets the host set the broken state directly, in either direction, through the same int flag as
// the rest.
ZO_API void ZoPhysicsJoint_SetBroken(ZoPhysicsJoint* joint, int on) { ToJoint(joint)->SetBroken(ZoBool(on)); }
ZO_API int ZoPhysicsJoint_IsBroken(ZoPhysicsJoint* joint) { return ZoResult(ToJoint(joint)->IsBroken()); }

// ---- Accessors
ZO_API const ZoVec3* ZoPhysicsJoint_GetPosOnObjectA(ZoPhysicsJoint* joint) { return ToHost(ToJoint(joint)->GetPosOnObjectA()); }
ZO_API const ZoVec3* ZoPhysicsJoint_GetPosOnObjectB(ZoPhysicsJoint* joint) { return ToHost(ToJoint(joint)->GetPosOnObjectB()); }
// The joint's type is not looked at here, so a caller that handles several types should ask
// ZoPhysicsJoint_GetType before giving the slider positions a meaning. The other end is
// GetSliderPos1, further down.
ZO_API const ZoVec3* ZoPhysicsJoint_GetSliderPos0(ZoPhysicsJoint* joint) { return ToHost(ToJoint(joint)->GetSliderPos0()); }
ZO_API const ZoVec3* ZoPhysicsJoint_GetCenterDirectionOnObjectA(ZoPhysicsJoint* joint) { return ToHost(ToJoint(joint)->GetCenterDirectionOnObjectA()); }
ZO_API const ZoVec3* ZoPhysicsJoint_GetLimitNormalOnObjectA(ZoPhysicsJoint* joint) { return ToHost(ToJoint(joint)->GetLimitNormalOnObjectA()); }
ZO_API const ZoVec3* ZoPhysicsJoint_GetSliderPos1(ZoPhysicsJoint* joint) { return ToHost(ToJoint(joint)->GetSliderPos1()); }
ZO_API const ZoVec3* ZoPhysicsJoint_GetCenterDirectionOnObjectB(ZoPhysicsJoint* joint) { return ToHost(ToJoint(joint)->GetCenterDirectionOnObjectB()); }
ZO_API const ZoVec3* ZoPhysicsJoint_GetLimitNormalOnObjectB(ZoPhysicsJoint* joint) { return ToHost(ToJoint(joint)->GetLimitNormalOnObjectB()); }
// The matrix overload of ToHost is chosen by the type the engine returns, so the export's return
// type must follow if the engine's does.
ZO_API const ZoMat33* ZoPhysicsJoint_GetJointOrientationA(ZoPhysicsJoint* joint) { return ToHost(ToJoint(joint)->GetJointOrientationA()); }
ZO_API const ZoMat33* ZoPhysicsJoint_GetJointOrientationB(ZoPhysicsJoint* joint) { return ToHost(ToJoint(joint)->GetJointOrientationB()); }
// A float is the same on both sides, so the engine's pointer goes out without ToHost. It is const:
// this family has no setter for the limits alone, and they go in through the set-up and reset
// forms.
ZO_API const float* ZoPhysicsJoint_GetMinAngles(ZoPhysicsJoint* joint) { return ToJoint(joint)->GetMinAngles(); }
ZO_API const float* ZoPhysicsJoint_GetMaxAngles(ZoPhysicsJoint* joint) { return ToJoint(joint)->GetMaxAngles(); }
// One value, not an array: its name differs from ZoPhysicsJoint_GetMaxAngles by a single letter,
// but that one returns a pointer.
ZO_API float ZoPhysicsJoint_GetMaxAngle(ZoPhysicsJoint* joint) { return ToJoint(joint)->GetMaxAngle(); }
ZO_API float ZoPhysicsJoint_GetBreakForce(ZoPhysicsJoint* joint) { return ToJoint(joint)->GetBreakForce(); }
// Sets the force alone; the breakable flag has its own export, and the order of the two calls
// makes no difference to what is forwarded.
ZO_API void ZoPhysicsJoint_SetBreakForce(ZoPhysicsJoint* joint, float breakForce) { ToJoint(joint)->SetBreakForce(breakForce); }
ZO_API void* ZoPhysicsJoint_GetUserData(ZoPhysicsJoint* joint) { return ToHostUserData(ToJoint(joint)->GetUserData()); }
// ToUserData here and ToHostUserData in the getter are a pair: change one and the other must
// change with it, or the host will not get back the pointer it stored.
ZO_API void ZoPhysicsJoint_SetUserData(ZoPhysicsJoint* joint, void* userData) { ToJoint(joint)->SetUserData(ToUserData(userData)); }
// The type is returned without a cast. Were the engine's method to return a scoped enum, this
// would stop compiling and need a static_cast.
ZO_API int ZoPhysicsJoint_GetType(ZoPhysicsJoint* joint) { return ToJoint(joint)->GetType(); }
// The overload of ToHost for bodies makes this a ZoDynamicObject handle, which the host can pass
// to the ZoDynamicObject_ functions.
ZO_API ZoDynamicObject* ZoPhysicsJoint_GetObjectA(ZoPhysicsJoint* joint) { return ToHost(ToJoint(joint)->GetObjectA()); }
ZO_API ZoDynamicObject* ZoPhysicsJoint_GetObjectB(ZoPhysicsJoint* joint) { return ToHost(ToJoint(joint)->GetObjectB()); }
