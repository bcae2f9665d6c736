// JointRows: the constraint rows a joint produces in an update. A row is a Collision record in
// world space between the joint's two bodies that the solvers treat like a contact: two-sided
// point rows hold an anchor or a locked angle, one-sided limit rows keep an angle or a point
// within its range. A row's depth is the error it is to remove, measured so that a positive
// depth asks body A to move along the normal. The rows of one build come as contact sets: each
// limit row alone, then the chain of the point rows and the locked angles.
#pragma once

#include "contacts/Collision.h"

#include <cstdint>

namespace ZO {

class DynamicObject;
class PhysicsJoint;

// The rows of one build, in the order they are to be stored.
struct JointRowSet {
  static constexpr int32_t kMaxRows = 16;  // the most any kind makes is nine
  Collision rows[kMaxRows];
  Collision* sets[kMaxRows];  // the first Collision of each contact set
  int32_t numRows = 0;
  int32_t numSets = 0;
};

// Builds the rows of a joint that is not broken and whose bodies are both in the world: b is its
// object B, or the world's own body when it has none. The joint's angles are carried on to the
// next build.
void BuildJointRows(PhysicsJoint& joint, DynamicObject& b, JointRowSet& rows);

}  // namespace ZO
