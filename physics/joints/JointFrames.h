// JointFrames: the two joint frames of a joint in world space and how B's turns against A's,
// for the kinds that limit the relative orientation. The relative Euler angles are kept
// continuous from one build to the next, so that a hinge turned past half a turn goes on
// counting rather than jumping by a full circle.
#pragma once

#include "foundation/Mat33.h"
#include "foundation/Vec3.h"
#include "joints/PhysicsJoint.h"

#include <cstdint>

namespace ZO {

class JointRowBuilder;

struct JointFrames {
  Mat33 frameA;    // A's joint frame: row i is its axis i in world space
  Mat33 frameB;    // B's joint frame
  Mat33 relative;  // B's frame in A's: row i is B's axis i in A's joint frame
};

// The joint frames from the joint's orientations and the bodies' present rotations.
JointFrames MeasureJointFrames(const JointRowBuilder& builder);

// How far B's axis 1 leans from A's: the length of its part across A's axis 1, and the angle.
struct JointTilt {
  float across;
  float angle;
};
JointTilt TiltOf(const Mat33& relative);
// B's axis 2 in A's joint frame with the tilt undone (turned back about the axis across both
// axes 1), or as it is when the tilt's part across is at most `untilted`, where the axis to turn
// about is not defined and the tilt hardly matters.
Vec3 UntiltedAxis2(const Mat33& relative, const JointTilt& tilt, float untilted);

// The three Euler angles of a relative rotation: the second is the turn about A's axis 1 (a
// hinge's angle), the first the tilt of B's axis 2 out of A's plane across axis 1, the third
// the turn about B's axis 2.
JointAngles EulerAnglesOf(const Mat33& relative);
// Of the angles and the other triple that describes the same rotation, each moved by whole
// turns to lie within half a turn of the previous angles, the one nearer to them; stored back
// as the previous angles.
JointAngles ContinueAngles(const JointAngles& angles, JointAngles& previous);

// The rows that hold each of the three angles within the joint's [minimum, maximum], third axis
// first, placed a lever from jointPoint: a free axis (maximum the largest float) gets none, a
// range two one-sided rows of limitKind each stored alone, a locked axis (maximum at most
// minimum) one two-sided row in the chain.
void BuildAngleRows(JointRowBuilder& builder, const JointFrames& frames, const JointAngles& angles,
                    uint32_t limitKind, const Vec3& jointPoint);

}  // namespace ZO
