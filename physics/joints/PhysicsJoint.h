// PhysicsJoint: a constraint that ties body A to body B, or to the fixed world when B is absent.
// The record keeps its parameters in the two bodies' own spaces (B absent: in world space); once
// per update the world turns it into constraint rows (JointRows.h) that the solvers treat like
// contacts. A joint belongs to body A: it is made through A (JointLists.h), kept in A's joints
// list and freed when it is removed from it; B only keeps a reference node in its jointRefs
// list. A joint holds no counted references to its bodies.
#pragma once

#include "foundation/Mat33.h"
#include "foundation/Vec3.h"

#include <cstddef>
#include <cstdint>

namespace ZO {

class DynamicObject;

// The joint kinds (PhysicsJoint::type); the values are part of the host interface.
enum JointType : uint16_t {
  kJointBallAndSocket = 0,         // a shared point, with a cone limit between two directions
  kJointLimitedBallAndSocket = 1,  // a shared point, with a tilt and a twist limit
  kJointSquareSocket = 2,          // a shared point, with a four-sided tilt limit and a twist limit
  kJointSlider = 4,                // a point of A kept on a track fixed on B, between its ends
  kJointRotationConstraint = 5,    // the relative orientation alone, within three angle ranges
  kJointVectorConstraint = 6,      // a direction of A kept within a cone about one of B
  kJointEulerConstraint = 31,      // a shared point and three angle ranges; the hinge is one
};

// Bits of PhysicsJoint::jointFlags; the host reads and writes them through the flag functions.
enum JointFlag : uint16_t {
  kJointObjectASolid = 0x1,     // the rows treat A as immovable
  kJointObjectBSolid = 0x2,     // the rows treat B as immovable (only when A is not solid)
  kJointCollisionDisabled = 0x4,  // A and B are never tested for contact with each other
  kJointPlaced = 0x8,           // placed in this step's position-correction order
  kJointForwardMovesB = 0x10,   // the forward correction moves B rather than A
  kJointBreakable = 0x20,
  kJointBroken = 0x40,          // produces no rows
};

// An angle limit of this value leaves its axis free.
constexpr float kJointFreeAngle = 3.402823466e38f;

// Three angles, one per axis of a joint frame, kept on a 16-byte boundary like every value the
// host is handed a pointer to.
struct alignas(16) JointAngles {
  JointAngles() = default;
  JointAngles(float angle0, float angle1, float angle2) : value{angle0, angle1, angle2} {}

  float value[3] = {0.0f, 0.0f, 0.0f};

  float& operator[](int axis) { return value[axis]; }
  float operator[](int axis) const { return value[axis]; }
};

class alignas(16) PhysicsJoint {
 public:
  PhysicsJoint();
  ~PhysicsJoint();
  PhysicsJoint(const PhysicsJoint&) = delete;
  PhysicsJoint& operator=(const PhysicsJoint&) = delete;

  // ---- Set-up (PhysicsJointSetup.cpp). Every form sets the kind, clears the flags (which
  // revives a broken joint), forgets the angles of the last row build, and marks the pairs of
  // both bodies changed so that their rows are built afresh.

  // World-space forms: a world point p and orientation M, turned into each body's space through
  // the bodies' present frames (B absent: kept in world space). They need objectA.
  void InitialiseEulerConstraint(const Vec3& point, const Mat33& orientation, const JointAngles& minimum,
                                 const JointAngles& maximum);
  // An Euler constraint whose second angle alone turns, within [minAngle, maxAngle], about axis.
  void InitialiseHinge(const Vec3& point, const Vec3& axis, float minAngle, float maxAngle);
  void InitialiseBallAndSocket(const Vec3& point, const Vec3& direction, float maxAngle);
  // Tilt limit b and twist limit a.
  void InitialiseLimitedBallAndSocket(const Vec3& point, const Mat33& orientation, float a, float b);
  void InitialiseSquareSocket(const Vec3& point, const Mat33& orientation, float min0, float max0, float min1,
                              float max1, float min2, float max2);
  void InitialiseSlider(const Vec3& point, const Vec3& end0, const Vec3& end1);
  void InitialiseRotationConstraint(const Mat33& orientation, const JointAngles& minimum, const JointAngles& maximum);
  void InitialiseVectorConstraint(const Vec3& direction, float maxAngle);

  // Body-space forms: points and directions as given; orientations from the world orientation
  // M and the two body rotations the points were taken in.
  void InitialiseBallAndSocketEx(const Vec3& posOnA, const Vec3& posOnB, const Vec3& dirOnA, const Vec3& dirOnB,
                                 float maxAngle);
  void InitialiseSliderEx(const Vec3& posOnA, const Vec3& end0, const Vec3& end1);
  void InitialiseVectorConstraintEx(const Vec3& dirOnA, const Vec3& dirOnB, float maxAngle);
  void InitialiseEulerConstraintEx(const Vec3& posOnA, const Vec3& posOnB, const Mat33& orientation,
                                   const Mat33& rotationA, const Mat33& rotationB, const JointAngles& minimum,
                                   const JointAngles& maximum);
  void InitialiseLimitedBallAndSocketEx(const Vec3& posOnA, const Vec3& posOnB, const Mat33& orientation,
                                        const Mat33& rotationA, const Mat33& rotationB, float a, float b);
  void InitialiseSquareSocketEx(const Vec3& posOnA, const Vec3& posOnB, const Mat33& orientation,
                                const Mat33& rotationA, const Mat33& rotationB, float min0, float max0, float min1,
                                float max1, float min2, float max2);
  void InitialiseRotationConstraintEx(const Mat33& orientation, const Mat33& rotationA, const Mat33& rotationB,
                                      const JointAngles& minimum, const JointAngles& maximum);
  void InitialiseHingeEx(const Vec3& posOnA, const Vec3& posOnB, const Vec3& d1, const Vec3& d2,
                         const Mat33& rotationA, const Mat33& rotationB, float minAngle, float maxAngle);

  // Reset forms: body-space values, one orientation for both sides.
  void Reset(const Vec3& posOnA, const Vec3& posOnB, const Mat33& orientation, const JointAngles& minimum,
             const JointAngles& maximum);
  void ResetAsTypeHinge(const Vec3& posOnA, const Vec3& posOnB, const Vec3& d1, const Vec3& d2, float minAngle,
                        float maxAngle);
  void ResetAsTypeSocket(const Vec3& posOnA, const Vec3& posOnB, const Vec3& dirOnA, const Vec3& dirOnB,
                         float maxAngle);
  void ResetAsTypeLimitedSocket(const Vec3& posOnA, const Vec3& posOnB, const Mat33& orientation, float a, float b);
  void ResetAsTypeSquareSocket(const Vec3& posOnA, const Vec3& posOnB, const Mat33& orientation, float min0,
                               float max0, float min1, float max1, float min2, float max2);
  void ResetAsTypeSlider(const Vec3& posOnA, const Vec3& end0, const Vec3& end1);
  void ResetAsTypeRotationConstraint(const Mat33& orientation, const JointAngles& minimum,
                                     const JointAngles& maximum);
  void ResetAsTypeVectorConstraint(const Vec3& dirOnA, const Vec3& dirOnB, float maxAngle);

  // The hinge's joint frame from its axis, as InitialiseHinge builds it: row 1 is the axis.
  static Mat33 HingeFrameFromAxis(const Vec3& axis);
  // The hinge's joint frame from two directions, as ResetAsTypeHinge builds it: row 2 is d2.
  static Mat33 HingeFrameFromDirections(const Vec3& d1, const Vec3& d2);

  // ---- Flags (PhysicsJoint.cpp). The setters of the bits that change the rows or the pairing
  // mark the pairs of both bodies changed, so that rows kept from an earlier step of two quiet
  // bodies give way to those of the new setting.
  void SetObjectASolid(bool on) { SetFlagMarkingPairs(kJointObjectASolid, on); }
  bool IsObjectASolid() const { return HasFlag(kJointObjectASolid); }
  void SetObjectBSolid(bool on) { SetFlagMarkingPairs(kJointObjectBSolid, on); }
  bool IsObjectBSolid() const { return HasFlag(kJointObjectBSolid); }
  void SetCollisionDisabledBetweenObjects(bool on) { SetFlagMarkingPairs(kJointCollisionDisabled, on); }
  bool IsCollisionDisabledBetweenObjects() const { return HasFlag(kJointCollisionDisabled); }
  void SetBreakable(bool on) { SetFlag(kJointBreakable, on); }
  bool IsBreakable() const { return HasFlag(kJointBreakable); }
  void SetBroken(bool on) { SetFlagMarkingPairs(kJointBroken, on); }
  bool IsBroken() const { return HasFlag(kJointBroken); }
  bool HasFlag(uint16_t bit) const { return (jointFlags & bit) != 0; }
  void SetFlag(uint16_t bit, bool on) {
    jointFlags = static_cast<uint16_t>(on ? (jointFlags | bit) : (jointFlags & ~bit));
  }
  // Makes the pairs of both bodies find their contacts and rows afresh.
  void MarkPairsChanged();

  // ---- Accessors
  const Vec3* GetPosOnObjectA() const { return &posOnA; }
  const Vec3* GetPosOnObjectB() const { return &posOnB; }
  const Vec3* GetSliderPos0() const { return &posOnB; }
  const Vec3* GetCenterDirectionOnObjectA() const { return &dirOnA; }
  const Vec3* GetLimitNormalOnObjectA() const { return &dirOnA; }
  const Vec3* GetSliderPos1() const { return &dirOnA; }
  const Vec3* GetCenterDirectionOnObjectB() const { return &dirOnB; }
  const Vec3* GetLimitNormalOnObjectB() const { return &dirOnB; }
  const Mat33* GetJointOrientationA() const { return &orientationA; }
  const Mat33* GetJointOrientationB() const { return &orientationB; }
  const float* GetMinAngles() const { return minAngles.value; }
  const float* GetMaxAngles() const { return maxAngles.value; }
  float GetMaxAngle() const { return maxAngle; }
  float GetBreakForce() const { return breakForce; }
  void SetBreakForce(float value) { breakForce = value; }
  uintptr_t GetUserData() const { return userData; }
  void SetUserData(uintptr_t value) { userData = value; }
  int32_t GetType() const { return type; }
  DynamicObject* GetObjectA() const { return objectA; }
  DynamicObject* GetObjectB() const { return objectB; }

  // ---- The record
  Vec3 posOnA;            // anchor in A's space
  Vec3 posOnB;            // anchor in B's space (world space without B); the slider's first track end
  Vec3 dirOnA;            // a direction in A's space; the slider's second track end (in B's space)
  Vec3 dirOnB;            // the matching direction in B's space (world space without B)
  Mat33 orientationA;     // joint frame relative to A
  Mat33 orientationB;     // joint frame relative to B (world orientation without B)
  JointAngles minAngles;  // lower angle limits, per kind
  JointAngles maxAngles;  // upper angle limits
  JointAngles previousAngles;  // relative angles of the last row build, to keep them continuous
  uint16_t type;
  uint16_t jointFlags;  // JointFlag bits; a joint that was never set up is broken
  DynamicObject* objectA;
  DynamicObject* objectB;  // null: the fixed world
  float maxAngle;          // cone or vector limit, radians
  float breakForce;        // a row impulse above this breaks a breakable joint
  int32_t lastUpdate;      // update count of the last row build
  uintptr_t userData;
  PhysicsJoint* next;  // in A's joints list

 private:
  // The common steps of every set-up: kind, flags cleared, angles forgotten.
  void BeginSetUp(JointType kind);
  // BeginSetUp, then the anchors and the two joint frames.
  void SetUpFramed(JointType kind, const Vec3& anchorA, const Vec3& anchorB, const Mat33& frameA, const Mat33& frameB);
  void SetFlagMarkingPairs(uint16_t bit, bool on);
};

// The host is handed pointers into the record, each 16-byte aligned.
static_assert(alignof(PhysicsJoint) == 16);
static_assert(offsetof(PhysicsJoint, orientationA) % 16 == 0 && offsetof(PhysicsJoint, minAngles) % 16 == 0);
static_assert(offsetof(PhysicsJoint, maxAngles) % 16 == 0);

}  // namespace ZO
