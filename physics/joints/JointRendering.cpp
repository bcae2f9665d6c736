/*
 * Draws one joint as debug lines in world space, reading the joint and its bodies without changing
 * them. The joint's type picks the shape: a slider shows its track, a vector constraint one
 * direction, and the anchored kinds a path from A's centre through both anchors to B's centre.
 */
#include "joints/JointRendering.h"

#include "bodies/DynamicObject.h"
#include "foundation/DebugDraw.h"
#include "joints/PhysicsJoint.h"

namespace ZO {

namespace {

// Axes and directions are drawn this many times A's bounding radius long.
constexpr float kDrawnAxisRadii = 1.0f;

Vec3 PointOnB(const PhysicsJoint& joint, const Vec3& point) {
  return joint.objectB != nullptr ? TransformPoint(point, joint.objectB->frame) : point;
}

}  // namespace

void RenderJoint(const PhysicsJoint& joint) {
  if (!IsDrawingLines() || joint.objectA == nullptr) return;
  const DynamicObject& a = *joint.objectA;
  const Vec3 anchorA = TransformPoint(joint.posOnA, a.frame);
  const float length = kDrawnAxisRadii * a.boundingRadius;
  switch (joint.type) {
    case kJointSlider:
      // For a slider, dirOnA is used as a point in B's space, so it is moved as well as rotated.
      DrawLine(PointOnB(joint, joint.posOnB), PointOnB(joint, joint.dirOnA), kDebugColourJoint);
      DrawLine(a.centreOfMass, anchorA, kDebugColourJoint);
      return;
    case kJointVectorConstraint:
      DrawLine(a.centreOfMass, a.centreOfMass + Rotate(joint.dirOnA, a.frame.rotation) * length, kDebugColourJoint);
      return;
    case kJointRotationConstraint:
      return;  // nothing of it has a place
    default:
      break;
  }
  const Vec3 anchorB = PointOnB(joint, joint.posOnB);
  DrawLine(a.centreOfMass, anchorA, kDebugColourJoint);
  // Its length is the gap between the anchors.
  DrawLine(anchorA, anchorB, kDebugColourJoint);
  if (joint.objectB != nullptr) DrawLine(anchorB, joint.objectB->centreOfMass, kDebugColourJoint);
  if (joint.type == kJointEulerConstraint) {
    // The joint frame's axis 1, about which a hinge turns.
    const Vec3 axis = Rotate(joint.orientationA.row[1], a.frame.rotation) * (0.5f * length);
    // Half the length goes each way: a bounding radius of 2 gives 1 per side.
    DrawLine(anchorA - axis, anchorA + axis, kDebugColourJoint);
  }
}

}  // namespace ZO
