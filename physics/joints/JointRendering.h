// JointRendering: how a joint shows in the debug drawing: lines from each body's centre to its
// anchor and between the two anchors, the hinge's axis, a slider's track and the direction a
// vector constraint holds.
#pragma once

namespace ZO {

class PhysicsJoint;

// Draws the joint through the debug-draw sink's line function; nothing while none is installed.
void RenderJoint(const PhysicsJoint& joint);

}  // namespace ZO
