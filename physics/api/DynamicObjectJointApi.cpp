// Exports of the ZoDynamicObject_ family that make and remove a body's joints.
#include "api/BodyHandles.h"
#include "api/JointHandles.h"
#include "joints/JointLists.h"

using namespace ZO;

// The body becomes a reference here, so it has to be a live handle that is not null. The other
// body stays a pointer and reaches the joint function as one; the exports below that use other
// follow the same pattern.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJoint(ZoDynamicObject* body, ZoDynamicObject* other) { return ToHost(AddJoint(*ToBody(body), ToBody(other))); }
// minAngles and maxAngles each point at an array that LoadAngles reads, not at a single float, so
// the host must pass complete arrays.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJoint2(ZoDynamicObject* body, ZoDynamicObject* other, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, const float* minAngles, const float* maxAngles) { return ToHost(AddJoint2(*ToBody(body), ToBody(other), LoadVec3(posOnA), LoadVec3(posOnB), LoadMat33(orientation), LoadAngles(minAngles), LoadAngles(maxAngles))); }
// The range is a single pair of floats passed by value, minimum first. They go on without
// conversion, so the host must use the angle unit that the joint function expects.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJointTypeHinge(ZoDynamicObject* body, ZoDynamicObject* other, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoVec3* d1, const ZoVec3* d2, float minAngle, float maxAngle) { return ToHost(AddJointTypeHinge(*ToBody(body), ToBody(other), LoadVec3(posOnA), LoadVec3(posOnB), LoadVec3(d1), LoadVec3(d2), minAngle, maxAngle)); }
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJointTypeSocket(ZoDynamicObject* body, ZoDynamicObject* other, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoVec3* dirOnA, const ZoVec3* dirOnB, float maxAngle) { return ToHost(AddJointTypeSocket(*ToBody(body), ToBody(other), LoadVec3(posOnA), LoadVec3(posOnB), LoadVec3(dirOnA), LoadVec3(dirOnB), maxAngle)); }
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJointTypeLimitedSocket(ZoDynamicObject* body, ZoDynamicObject* other, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, float a, float b) { return ToHost(AddJointTypeLimitedSocket(*ToBody(body), ToBody(other), LoadVec3(posOnA), LoadVec3(posOnB), LoadMat33(orientation), a, b)); }
// The six limits are passed by position as three pairs, each with its minimum before its maximum.
// All are floats, so two of them in the wrong order would compile and set a different range.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJointTypeSquareSocket(ZoDynamicObject* body, ZoDynamicObject* other, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, float min0, float max0, float min1, float max1, float min2, float max2) { return ToHost(AddJointTypeSquareSocket(*ToBody(body), ToBody(other), LoadVec3(posOnA), LoadVec3(posOnB), LoadMat33(orientation), min0, max0, min1, max1, min2, max2)); }
// A slider has no second anchor point: the two ends of the track take the place of posOnB.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJointTypeSlider(ZoDynamicObject* body, ZoDynamicObject* other, const ZoVec3* posOnA, const ZoVec3* trackEnd0, const ZoVec3* trackEnd1) { return ToHost(AddJointTypeSlider(*ToBody(body), ToBody(other), LoadVec3(posOnA), LoadVec3(trackEnd0), LoadVec3(trackEnd1))); }
// The second body has no parameter name because it is not passed on. The constraint is made from
// body, the orientation and the limits, so whatever the host gives in that place makes no
// difference; ZoDynamicObject_AddVectorConstraint works the same way.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddRotationConstraint(ZoDynamicObject* body, ZoDynamicObject*, const ZoMat33* orientation, const float* minAngles, const float* maxAngles) { return ToHost(AddRotationConstraint(*ToBody(body), LoadMat33(orientation), LoadAngles(minAngles), LoadAngles(maxAngles))); }
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddVectorConstraint(ZoDynamicObject* body, ZoDynamicObject*, const ZoVec3* dirOnA, const ZoVec3* dirOnB, float maxAngle) { return ToHost(AddVectorConstraint(*ToBody(body), LoadVec3(dirOnA), LoadVec3(dirOnB), maxAngle)); }
ZO_API void ZoDynamicObject_RemoveJoint(ZoDynamicObject* body, ZoPhysicsJoint* joint) { RemoveJoint(*ToBody(body), ToJoint(joint)); }
ZO_API void ZoDynamicObject_RemoveJointsToObject(ZoDynamicObject* body, ZoDynamicObject* other) { RemoveJointsToObject(*ToBody(body), ToBody(other)); }
ZO_API void ZoDynamicObject_RemoveAllJoints(ZoDynamicObject* body) { RemoveAllJoints(*ToBody(body)); }
