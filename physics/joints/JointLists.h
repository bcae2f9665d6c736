// JointLists: making and removing joints through their bodies. A joint is owned by body A: it
// sits in A's joints list and is freed when it leaves it. Body B, when there is one, keeps a
// reference node naming the joint in its jointRefs list. Every change marks the pairs of the
// bodies concerned changed, so that no rows of a joint outlive it in a step carried over.
#pragma once

#include "joints/PhysicsJoint.h"

namespace ZO {

class DynamicObject;

// A new joint owned by a (appended to its joints) and naming b, or the fixed world when b is
// null; it is broken until set up. Null, with nothing changed, when memory is exhausted.
PhysicsJoint* AddJoint(DynamicObject& a, DynamicObject* b);
// AddJoint, then set up as an Euler constraint by Reset with the same values.
PhysicsJoint* AddJoint2(DynamicObject& a, DynamicObject* b, const Vec3& posOnA, const Vec3& posOnB,
                        const Mat33& orientation, const JointAngles& minimum, const JointAngles& maximum);
// AddJoint, then the reset form of the kind named with the same values.
PhysicsJoint* AddJointTypeHinge(DynamicObject& a, DynamicObject* b, const Vec3& posOnA, const Vec3& posOnB,
                                const Vec3& d1, const Vec3& d2, float minAngle, float maxAngle);
PhysicsJoint* AddJointTypeSocket(DynamicObject& a, DynamicObject* b, const Vec3& posOnA, const Vec3& posOnB,
                                 const Vec3& dirOnA, const Vec3& dirOnB, float maxAngle);
PhysicsJoint* AddJointTypeLimitedSocket(DynamicObject& a, DynamicObject* b, const Vec3& posOnA, const Vec3& posOnB,
                                        const Mat33& orientation, float twistLimit, float tiltLimit);
PhysicsJoint* AddJointTypeSquareSocket(DynamicObject& a, DynamicObject* b, const Vec3& posOnA, const Vec3& posOnB,
                                       const Mat33& orientation, float min0, float max0, float min1, float max1,
                                       float min2, float max2);
PhysicsJoint* AddJointTypeSlider(DynamicObject& a, DynamicObject* b, const Vec3& posOnA, const Vec3& trackEnd0,
                                 const Vec3& trackEnd1);
// Joints of a alone, to the fixed world.
PhysicsJoint* AddRotationConstraint(DynamicObject& a, const Mat33& orientation, const JointAngles& minimum,
                                    const JointAngles& maximum);
PhysicsJoint* AddVectorConstraint(DynamicObject& a, const Vec3& dirOnA, const Vec3& dirOnB, float maxAngle);

// Removes and frees the joint if a owns it; nothing otherwise. Rows of it still stored for the
// step in progress are disabled and name no joint any more.
void RemoveJoint(DynamicObject& a, PhysicsJoint* joint);
// Every joint a owns that names other (null: the fixed world), and every joint other owns that
// names a.
void RemoveJointsToObject(DynamicObject& a, DynamicObject* other);
// Every joint a owns, then every joint of another body that names a.
void RemoveAllJoints(DynamicObject& a);

}  // namespace ZO
