// The set-up forms of a joint: world-space forms that read the bodies' present frames,
// body-space forms that store what they are given, and reset forms with one orientation for
// both sides.
#include "bodies/DynamicObject.h"
#include "joints/PhysicsJoint.h"

#include <algorithm>
#include <cmath>

namespace ZO {

namespace {

// A square socket's limits keep at least this much room on either side of the rest pose, so
// that the pyramid of its four tilt faces always holds the untilted axis strictly inside.
constexpr float kSquareSocketLeastRange = 0.01f;
// Below this length of d1 × d2 a hinge's two directions do not span a frame.
constexpr float kHingeDirectionsDegenerate = 1e-6f;

// Each minimum at most -0.01 and each maximum at least 0.01.
void WidenSquareSocketLimits(JointAngles& minimum, JointAngles& maximum) {
  // The twist axis is widened along with the two tilts. A minimum of 0.2 becomes -0.01 and a
  // maximum of 0.005 becomes 0.01, while a range of -0.5 to 0.5 passes unchanged.
  for (int axis = 0; axis < 3; ++axis) {
    minimum[axis] = std::min(minimum[axis], -kSquareSocketLeastRange);
    maximum[axis] = std::max(maximum[axis], kSquareSocketLeastRange);
  }
}

}  // namespace

void PhysicsJoint::BeginSetUp(JointType kind) {
  type = kind;
  // Every bit goes, not just the broken one: solid sides, disabled collision and breakability must
  // be set again after a set-up. The bodies, breakForce, userData and lastUpdate keep their
  // values.
  jointFlags = 0;
  // A joint set up again starts its angles afresh: kept angles of an earlier frame would make
  // the next build pick the wrong turn of a full circle.
  previousAngles = JointAngles();
}

void PhysicsJoint::SetUpFramed(JointType kind, const Vec3& anchorA, const Vec3& anchorB, const Mat33& frameA,
                               const Mat33& frameB) {
  // Angle limits are not touched here, and the pairs are not marked: each caller stores its own
  // limits and then calls MarkPairsChanged itself.
  BeginSetUp(kind);
  posOnA = anchorA;
  posOnB = anchorB;
  orientationA = frameA;
  orientationB = frameB;
}

Mat33 PhysicsJoint::HingeFrameFromAxis(const Vec3& axis) {
  // e: the coordinate axis along the smallest component of the axis (ties go to x, then y).
  Vec3 e;
  // Crossing with the coordinate axis least aligned with the hinge keeps the product well away
  // from zero. For the axis (0, 0, 1), x and y tie at 0, so e is x and the rows come out as (0, 1,
  // 0), (0, 0, 1) and (1, 0, 0).
  const Vec3 size = Abs(axis);
  if (size.z < size.x && size.z < size.y) {
    e.z = 1.0f;
  } else if (size.y < size.x) {
    e.y = 1.0f;
  } else {
    e.x = 1.0f;
  }
  Mat33 frame;
  frame.row[1] = {axis.x, axis.y, axis.z};
  // Only this row is normalised. Rows 1 and 2 carry the length of the axis, so the axis must have
  // unit length for the frame to be a pure rotation.
  frame.row[0] = GetNormalised(Cross(axis, e));
  frame.row[2] = Cross(frame.row[0], axis);
  return frame;
}

Mat33 PhysicsJoint::HingeFrameFromDirections(const Vec3& d1, const Vec3& d2) {
  const Vec3 across = Cross(d1, d2);
  // Parallel or zero directions leave the hinge's axis undefined. The identity stands in, which
  // makes row 1, the axis the hinge turns about, the frame's plain y axis.
  if (Length(across) < kHingeDirectionsDegenerate) return Mat33::Identity();
  Mat33 frame;
  frame.row[2] = {d2.x, d2.y, d2.z};
  frame.row[0] = GetNormalised(across);
  // This is d1 with its part along d2 removed, so d1 need not be square to d2: d1 = (1, 1, 0) and
  // d2 = (0, 1, 0) give row 0 = (0, 0, 1) and row 1 = (1, 0, 0). Row 2 is d2 as given, so d2 must
  // have unit length.
  frame.row[1] = Cross(d2, frame.row[0]);
  return frame;
}

// ---- World-space forms

namespace {

// A world point in a body's space, or unchanged for the fixed world.
Vec3 PointOn(const DynamicObject* body, const Vec3& point) {
  return body != nullptr ? InverseTransformPoint(point, body->frame) : point;
}

// A world direction in a body's space, or unchanged for the fixed world.
Vec3 DirectionOn(const DynamicObject* body, const Vec3& direction) {
  // Only the rotation is undone; a direction has no place, so the body's position must not enter
  // into it.
  return body != nullptr ? InverseRotate(direction, body->frame.rotation) : direction;
}

// A world orientation relative to a body, or unchanged for the fixed world.
Mat33 OrientationOn(const DynamicObject* body, const Mat33& orientation) {
  // The rows of an orientation are the joint's axes. Multiplying by the transposed rotation
  // expresses each of them in the body's space, and multiplying by the body's rotation brings them
  // back to world space.
  return body != nullptr ? MultiplyByTranspose(orientation, body->frame.rotation) : orientation;
}

}  // namespace

void PhysicsJoint::InitialiseEulerConstraint(const Vec3& point, const Mat33& orientation, const JointAngles& minimum,
                                             const JointAngles& maximum) {
  // Both sides get the same world point and orientation, so the anchors coincide and the two joint
  // frames agree at the moment of the call. The limits therefore count from the bodies' present
  // pose, and both bodies must be attached and placed beforehand.
  SetUpFramed(kJointEulerConstraint, PointOn(objectA, point), PointOn(objectB, point),
              OrientationOn(objectA, orientation), OrientationOn(objectB, orientation));
  minAngles = minimum;
  maxAngles = maximum;
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseHinge(const Vec3& point, const Vec3& axis, float minAngle, float maxAngle) {
  // Equal limits of 0 lock the first and third angles. The parameter maxAngle hides the member of
  // that name, which stays as it was: a hinge's range is in minAngles[1] and maxAngles[1], and its
  // type reads as the Euler constraint.
  InitialiseEulerConstraint(point, HingeFrameFromAxis(axis), JointAngles(0.0f, minAngle, 0.0f), JointAngles(0.0f, maxAngle, 0.0f));
}

void PhysicsJoint::InitialiseBallAndSocket(const Vec3& point, const Vec3& direction, float maxAngleIn) {
  BeginSetUp(kJointBallAndSocket);
  posOnA = PointOn(objectA, point);
  posOnB = PointOn(objectB, point);
  // The two directions point against each other while the joint is straight.
  dirOnA = DirectionOn(objectA, direction);
  // A world direction of (0, 0, 1) is stored from (0, 0, 1) on A and from (0, 0, -1) on B. The
  // vector constraint differs: it stores the same direction on both sides.
  dirOnB = DirectionOn(objectB, -direction);
  maxAngle = maxAngleIn;
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseLimitedBallAndSocket(const Vec3& point, const Mat33& orientation, float a, float b) {
  SetUpFramed(kJointLimitedBallAndSocket, PointOn(objectA, point), PointOn(objectB, point),
              OrientationOn(objectA, orientation), OrientationOn(objectB, orientation));
  // Slot 0 holds the tilt and slot 1 the twist, whose ends are stored crosswise: the rows treat
  // maxAngles[1] = 0 as the lower end and minAngles[1] = a as the upper. The twist is π/2 in the
  // set-up pose, so a must exceed π/2 for that pose to lie inside. With a = 2, the two depths
  // there are about -1.571 and -0.429 times the lever, both within the limits.
  minAngles = JointAngles(-b, a, 0.0f);
  maxAngles = JointAngles(b, 0.0f, 0.0f);
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseSquareSocket(const Vec3& point, const Mat33& orientation, float min0, float max0,
                                          float min1, float max1, float min2, float max2) {
  SetUpFramed(kJointSquareSocket, PointOn(objectA, point), PointOn(objectB, point),
              OrientationOn(objectA, orientation), OrientationOn(objectB, orientation));
  minAngles = JointAngles(min0, min1, min2);
  maxAngles = JointAngles(max0, max1, max2);
  // The widening is done on the record itself, so GetMinAngles and GetMaxAngles return the widened
  // limits rather than the arguments.
  WidenSquareSocketLimits(minAngles, maxAngles);
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseSlider(const Vec3& point, const Vec3& end0, const Vec3& end1) {
  BeginSetUp(kJointSlider);
  posOnA = PointOn(objectA, point);
  posOnB = PointOn(objectB, end0);  // both ends of the track are fixed on B
  // Here dirOnA is a point in B's space, not a direction on A, so it is converted through objectB
  // with the position included. With B unrotated at (10, 0, 0), a world end of (12, 0, 0) is
  // stored as (2, 0, 0), and the track then travels with B.
  dirOnA = PointOn(objectB, end1);
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseRotationConstraint(const Mat33& orientation, const JointAngles& minimum,
                                                const JointAngles& maximum) {
  // This kind has no shared point; the zero vectors overwrite anchors that an earlier set-up of
  // another kind may have left.
  SetUpFramed(kJointRotationConstraint, Vec3(), Vec3(),
              OrientationOn(objectA, orientation), OrientationOn(objectB, orientation));
  minAngles = minimum;
  maxAngles = maximum;
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseVectorConstraint(const Vec3& direction, float maxAngleIn) {
  BeginSetUp(kJointVectorConstraint);
  posOnA = Vec3();
  posOnB = Vec3();
  dirOnA = DirectionOn(objectA, direction);
  // The two world directions coincide at the call, so the angle that maxAngle limits starts at 0.
  dirOnB = DirectionOn(objectB, direction);
  maxAngle = maxAngleIn;
  MarkPairsChanged();
}

// ---- Body-space forms

void PhysicsJoint::InitialiseBallAndSocketEx(const Vec3& posOnAIn, const Vec3& posOnBIn, const Vec3& dirOnAIn,
                                             const Vec3& dirOnBIn, float maxAngleIn) {
  // No body frame is read here, so the result does not depend on where the bodies are. The two
  // directions are stored unchanged: the caller must already have them pointing against each other
  // for a straight joint.
  BeginSetUp(kJointBallAndSocket);
  posOnA = posOnAIn;
  posOnB = posOnBIn;
  dirOnA = dirOnAIn;
  dirOnB = dirOnBIn;
  maxAngle = maxAngleIn;
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseSliderEx(const Vec3& posOnAIn, const Vec3& end0, const Vec3& end1) {
  BeginSetUp(kJointSlider);
  posOnA = posOnAIn;
  // Both ends are expected in B's space, even though the second one goes into dirOnA; only posOnA
  // is in A's space.
  posOnB = end0;
  dirOnA = end1;
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseVectorConstraintEx(const Vec3& dirOnAIn, const Vec3& dirOnBIn, float maxAngleIn) {
  BeginSetUp(kJointVectorConstraint);
  posOnA = Vec3();
  posOnB = Vec3();
  dirOnA = dirOnAIn;
  dirOnB = dirOnBIn;
  maxAngle = maxAngleIn;
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseEulerConstraintEx(const Vec3& posOnAIn, const Vec3& posOnBIn, const Mat33& orientation,
                                               const Mat33& rotationA, const Mat33& rotationB,
                                               const JointAngles& minimum, const JointAngles& maximum) {
  // The rotations are the caller's and may differ from the bodies' present ones. For a joint to
  // the fixed world, an identity rotationB leaves the orientation in world space, as the record
  // needs it.
  SetUpFramed(kJointEulerConstraint, posOnAIn, posOnBIn,
              MultiplyByTranspose(orientation, rotationA), MultiplyByTranspose(orientation, rotationB));
  minAngles = minimum;
  maxAngles = maximum;
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseLimitedBallAndSocketEx(const Vec3& posOnAIn, const Vec3& posOnBIn,
                                                    const Mat33& orientation, const Mat33& rotationA,
                                                    const Mat33& rotationB, float a, float b) {
  // The anchors are not checked against each other. If B's lies 0.1 along world x from A's, the
  // first point row starts with a depth of 0.1 and the other two with 0.
  SetUpFramed(kJointLimitedBallAndSocket, posOnAIn, posOnBIn,
              MultiplyByTranspose(orientation, rotationA), MultiplyByTranspose(orientation, rotationB));
  minAngles = JointAngles(-b, a, 0.0f);
  maxAngles = JointAngles(b, 0.0f, 0.0f);
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseSquareSocketEx(const Vec3& posOnAIn, const Vec3& posOnBIn, const Mat33& orientation,
                                            const Mat33& rotationA, const Mat33& rotationB, float min0, float max0,
                                            float min1, float max1, float min2, float max2) {
  SetUpFramed(kJointSquareSocket, posOnAIn, posOnBIn,
              MultiplyByTranspose(orientation, rotationA), MultiplyByTranspose(orientation, rotationB));
  minAngles = JointAngles(min0, min1, min2);
  maxAngles = JointAngles(max0, max1, max2);
  // The arguments arrive by value and may be zero or of either sign; the widening must follow both
  // stores, since it works on the stored pairs.
  WidenSquareSocketLimits(minAngles, maxAngles);
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseRotationConstraintEx(const Mat33& orientation, const Mat33& rotationA,
                                                  const Mat33& rotationB, const JointAngles& minimum,
                                                  const JointAngles& maximum) {
  SetUpFramed(kJointRotationConstraint, Vec3(), Vec3(),
              MultiplyByTranspose(orientation, rotationA), MultiplyByTranspose(orientation, rotationB));
  minAngles = minimum;
  maxAngles = maximum;
  MarkPairsChanged();
}

void PhysicsJoint::InitialiseHingeEx(const Vec3& posOnAIn, const Vec3& posOnBIn, const Vec3& d1, const Vec3& d2,
                                     const Mat33& rotationA, const Mat33& rotationB, float minAngle, float maxAngle) {
  // Unlike the anchors, d1 and d2 are world directions here: the frame built from them is turned
  // into each body's space by rotationA and rotationB.
  InitialiseEulerConstraintEx(posOnAIn, posOnBIn, HingeFrameFromDirections(d1, d2), rotationA, rotationB,
                              JointAngles(0.0f, minAngle, 0.0f), JointAngles(0.0f, maxAngle, 0.0f));
}

// ---- Reset forms

void PhysicsJoint::Reset(const Vec3& posOnAIn, const Vec3& posOnBIn, const Mat33& orientation,
                         const JointAngles& minimum, const JointAngles& maximum) {
  // With one orientation on both sides, the joint frames agree when the two bodies have equal
  // rotations, whatever their pose at the call. If B is already turned by 0.3 radians about a
  // hinge's axis relative to A, the hinge starts 0.3 away from zero.
  SetUpFramed(kJointEulerConstraint, posOnAIn, posOnBIn, orientation, orientation);
  minAngles = minimum;
  maxAngles = maximum;
  MarkPairsChanged();
}

void PhysicsJoint::ResetAsTypeHinge(const Vec3& posOnAIn, const Vec3& posOnBIn, const Vec3& d1, const Vec3& d2,
                                    float minAngle, float maxAngle) {
  // The frame goes to both bodies as it is, so d1 and d2 are read in each body's own space.
  // InitialiseHingeEx gives the same joint when both its rotations are the identity.
  Reset(posOnAIn, posOnBIn, HingeFrameFromDirections(d1, d2), JointAngles(0.0f, minAngle, 0.0f),
        JointAngles(0.0f, maxAngle, 0.0f));
}

void PhysicsJoint::ResetAsTypeSocket(const Vec3& posOnAIn, const Vec3& posOnBIn, const Vec3& dirOnAIn,
                                     const Vec3& dirOnBIn, float maxAngleIn) {
  InitialiseBallAndSocketEx(posOnAIn, posOnBIn, dirOnAIn, dirOnBIn, maxAngleIn);
}

void PhysicsJoint::ResetAsTypeLimitedSocket(const Vec3& posOnAIn, const Vec3& posOnBIn, const Mat33& orientation,
                                            float a, float b) {
  // The twist reads π/2 when the bodies' rotations are equal, so the range from 0 to a is placed
  // about that pose rather than the present one.
  SetUpFramed(kJointLimitedBallAndSocket, posOnAIn, posOnBIn, orientation, orientation);
  minAngles = JointAngles(-b, a, 0.0f);
  maxAngles = JointAngles(b, 0.0f, 0.0f);
  MarkPairsChanged();
}

void PhysicsJoint::ResetAsTypeSquareSocket(const Vec3& posOnAIn, const Vec3& posOnBIn, const Mat33& orientation,
                                           float min0, float max0, float min1, float max1, float min2, float max2) {
  SetUpFramed(kJointSquareSocket, posOnAIn, posOnBIn, orientation, orientation);
  minAngles = JointAngles(min0, min1, min2);
  maxAngles = JointAngles(max0, max1, max2);
  WidenSquareSocketLimits(minAngles, maxAngles);
  MarkPairsChanged();
}

void PhysicsJoint::ResetAsTypeSlider(const Vec3& posOnAIn, const Vec3& end0, const Vec3& end1) {
  InitialiseSliderEx(posOnAIn, end0, end1);
}

void PhysicsJoint::ResetAsTypeRotationConstraint(const Mat33& orientation, const JointAngles& minimum,
                                                 const JointAngles& maximum) {
  // The three ranges likewise count from equal body rotations; without B, from A having no
  // rotation in the world.
  SetUpFramed(kJointRotationConstraint, Vec3(), Vec3(), orientation, orientation);
  minAngles = minimum;
  maxAngles = maximum;
  MarkPairsChanged();
}

void PhysicsJoint::ResetAsTypeVectorConstraint(const Vec3& dirOnAIn, const Vec3& dirOnBIn, float maxAngleIn) {
  // No orientation is involved in this kind, so the body-space form already does all that a reset
  // needs, including marking the pairs.
  InitialiseVectorConstraintEx(dirOnAIn, dirOnBIn, maxAngleIn);
}

}  // namespace ZO
