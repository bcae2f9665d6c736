// JointPositionCorrection: after a group's second solve, the anchors of its jointed bodies that
// drifted further apart than the rows can be trusted to close are pulled back together by
// moving the bodies themselves. The joints are put in an order that starts at the joints to
// fixed or quiet bodies and spreads outwards joint by joint, so that each joint moves the body
// farther from where the order started; then a few rounds of ever stronger corrections sweep
// the order backwards and forwards.
#pragma once

#include <cstdint>

namespace ZO {

class CollisionGroup;
class PhysicsJoint;

// Scratch for the order, sized by the collision store for the largest group.
struct JointOrderTable {
  PhysicsJoint** joints = nullptr;
  int32_t capacity = 0;
};

// One correction of one joint by the share fraction of the separation beyond the allowance;
// forward chooses which side the joint's order mark says to move.
void CorrectJointPosition(PhysicsJoint& joint, bool forward, float fraction);

// Orders the joints of the group's bodies and corrects them in rounds.
void OrderAndCorrectJoints(CollisionGroup& group, JointOrderTable& table);

}  // namespace ZO
