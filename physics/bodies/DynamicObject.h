// DynamicObject: the rigid body. It carries its mass properties in body and world space,
// three frames (current, end of the step in progress, before the last step), velocities
// and force accumulators, its collision shape, and the bookkeeping the world, the collision
// store, the solvers and the joints keep on it. The world reads and writes the record
// directly; the host reaches it through the flat functions.
#pragma once

#include "bodies/LineIntersection.h"
#include "bodies/PhysicsObject.h"
#include "foundation/AABB.h"
#include "foundation/Array.h"
#include "foundation/ProcessState.h"
#include "world/SpaceDivisionObject.h"

#include <cstdint>

namespace ZO {

class CollisionGroup;
class CollisionObject;
class CollisionObjectCombo;
struct ObjectPair;
class Physics;
class PhysicsJoint;
struct Collision;
struct MovingListNode;
struct SimulationContext;

// Bits of DynamicObject::flags. Bits not listed are never set.
enum BodyFlag : uint32_t {
  kBodyInMovingList = 0x1,              // simulated; the world keeps it with the moving node
  kBodyResting = 0x2,                   // to be taken out of the moving list
  kBodyRigidFrictionDisabled = 0x4,     // the slow solver adds no rigid friction rows
  kBodyRotationDisabled = 0x8,
  kBodyExtraStability = 0x10,           // contacts of slow bodies are marked calm
  kBodyCollisionDisabled = 0x20,        // never tested against bodies or by world line queries
  kBodyGhost = 0x40,                    // contacts are reported but never solved
  kBodyUpdateDisabled = 0x80,           // the pre-step does not call Update
  kBodyMovementDisabled = 0x100,
  kBodyFrozen = 0x400,                  // the relaxation kernels give it no impulse
  kBodyPendingRemoval = 0x800,          // its removal from the world waits for the update to end
  kBodyInfiniteMass = 0x1000,
  kBodyRestCandidate = 0x2000,          // found still, or not moving
  kBodyLevelMarkLow = 0x4000,           // contact-level marks of the fast solver
  kBodyLevelMarkHigh = 0x8000,
  kBodyFindVelocityFromNextFrame = 0x10000,  // Update derives velocities from the next frame
  kBodyWorldObject = 0x20000,           // the world's own body
  kBodyOnWorkList = 0x40000,            // on a world work list
  kBodyForceFastSolver = 0x100000,      // every group holding the body goes to the fast solver
  kBodyAllDampingDisabled = 0x200000,
};

// Which of the quantities a body derives from its shape are refreshed by
// SetCollisionObjectChanged.
enum ShapeChange : int32_t {
  kShapeChangeMass = 0x1,
  kShapeChangeInertia = 0x2,
  kShapeChangeCentreOffset = 0x4,
  kShapeChangeAll = 0x7,
};

// A joint owned by another body that names this body as its second object.
struct JointReference {
  PhysicsJoint* joint = nullptr;
  JointReference* next = nullptr;
};

class alignas(64) DynamicObject : public PhysicsObject, public SpaceDivisionObject {
 public:
  DynamicObject();
  ~DynamicObject() override;  // runs Finalise; Release frees the block

  // Null when memory is exhausted; otherwise a body with one reference, held by the caller.
  static DynamicObject* CreateNew();

  // ---- Lifetime and shape (DynamicObject.cpp)

  // Takes a reference on the shape; a combo gives the body its mass, inertia and centre of
  // mass at the default density.
  void Initialise(CollisionObject* shape);
  // The immovable variant used for static geometry: unit inertia, mass 1e9, infinite mass,
  // movement disabled.
  void Initialise2(CollisionObject* shape);
  // One-shape combos built here; the body holds the only reference to the combo. When
  // memory runs out the body is left as it was.
  void InitialiseAsABox(const AABB& box);
  void InitialiseAsAnOrientedBox(const AABB& box, const Frame& frame);
  void InitialiseAsACapsule(const Vec3& end0, const Vec3& end1, float radius);
  void InitialiseAsASphere(const Vec3& centre, float radius);
  void InitialiseAsACylinder(const Vec3& end0, const Vec3& end1, float radius);
  void InitialiseFromPointList(const Vec3* points, int32_t count);
  // A new combo loaded from a collision file. False, with the body left as it was, when the
  // file could not be read whole.
  bool InitialiseFromFile(const char* fileName);
  // Back to (almost) constructor state; the body may be initialised again. The marks and links
  // of a world's lists stay: the world is walking them.
  void Finalise();

  void SetCollisionObject(CollisionObject* shape, int32_t changeFlags);
  void ReinitCollisionAsABox(const AABB& box, int32_t changeFlags);
  void ReinitCollisionAsAnOrientedBox(const AABB& box, const Frame& frame, int32_t changeFlags);
  void ReinitCollisionAsACapsule(const Vec3& end0, const Vec3& end1, float radius, int32_t changeFlags);
  void ReinitCollisionAsASphere(const Vec3& centre, float radius, int32_t changeFlags);
  void ReinitCollisionAsACylinder(const Vec3& end0, const Vec3& end1, float radius, int32_t changeFlags);
  // Re-derives what the changeFlags (ShapeChange bits) name from a combo shape, and sizes
  // the line results to the combo's line list.
  void SetCollisionObjectChanged(int32_t changeFlags);
  CollisionObject* GetCollisionObject() const { return collisionObject; }
  CollisionObjectCombo* GetCollisionObjectCombo() const;
  CollisionObject* GetCollisionObjectComplex() const;

  // Frames at identity; centre offset, centres of mass, velocities and accumulators at
  // zero; mass, inertia and flags stay.
  void Clear();

  // worldAABB := the shape's box swept from frame to nextFrame.
  void CalculateWorldAABB();

  // The world this body belongs to, or null.
  Physics* GetPhysics() const;
  // Whether the body is registered in a world that is in one of its update's passes, whose
  // collision tests are using its shape and pairs: finalising, re-initialising or re-shaping it
  // then (from a host callback) does nothing.
  bool IsInWorldPass() const;
  bool IsInMovingList() const { return movingNode != nullptr; }
  // Wakes the body into the world's moving list; nothing for a body in no world or with
  // movement disabled.
  void SetToMoving(bool evict);
  // Takes the body out of the world's moving list; nothing for a body in no world.
  void SetToResting();
  // Makes the body's pairs find their contacts afresh.
  void MarkPairsChanged();
  // The body's side of the collision store's pairs: the pair with other (made when create and
  // none exists; null when the store has no room), a new pair, the stamp given to every body
  // paired with this one, the stamp given to every body a joint of this one keeps it from
  // colliding with, and every pair handed back to the store.
  ObjectPair* FindPair(DynamicObject& other, bool create);
  ObjectPair* CreatePair(DynamicObject& other);
  void StampPairBodies(uint32_t stamp);
  void StampJointedBodies(uint32_t stamp);
  void ReleasePairs();
  // Whether a joint names the body, as its owner or as its second body.
  bool HasJoints() const { return joints.head != nullptr || jointRefs.head != nullptr; }
  // The process-wide collision iterator: the first Collision of each contact set of each of
  // the body's pairs, pair by pair; null at the end. Starting it abandons any other iteration.
  Collision* InitializeCollisionIterator();
  static Collision* GetNextCollision();
  // The record the keyed octree files the body with: allocated when the body is attached to
  // that structure (false when memory ran out), freed when it is detached.
  bool AttachSpaceDivisionRecord();
  void DetachSpaceDivisionRecord();

  // ---- Line results: per line of the shape's line list, the nearest touch of the step

  // A touch of line lineIndex found in the step: kept only if the line holds no hit yet or
  // a farther one. The record then names bodyHit (may be null) and shapeHit with one
  // reference each, in place of what it held, and copies attribute, depth, position (local
  // to this body) and normal (world space). An index without a record is ignored.
  void RecordLineCollision(int32_t lineIndex, DynamicObject* bodyHit, CollisionObject* shapeHit, uint32_t attribute,
                           float depth, const Vec3& position, const Vec3& normal);
  // Every line result back to "no hit", with the references it held released; the
  // records themselves stay, one per line of the shape.
  void ResetLineCollisions();
  // ResetLineCollisions, then one record per line of a combo shape's line list if the count
  // no longer matches (the records are made afresh then). Called by the world at the start
  // of every step of a moving body, when it is put to rest and when it is removed.
  void SyncLineCollisions();
  int32_t GetNumLineCollisions() const { return lineCollisions.GetCount(); }
  // The record of a line; the index is not checked. Valid until the records are made afresh.
  LineIntersection* GetLineCollision(int32_t index) { return lineCollisions.data + index; }

  // Draws the shape in the body's frame through the debug drawing sink.
  void Render();
  // The line in world space against the shape; on a hit nearer than the record holds, the
  // record names this body as object A and carries world-space position and normal.
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& result);

  // ---- Mass properties (DynamicObjectMass.cpp)

  // Clamped to [kMinimumMass, kMaximumMass]; the inertia is scaled by the same ratio.
  void SetMass(float newMass);
  float GetMass() const { return mass; }
  float GetInverseMass() const { return inverseMass; }
  // The inertia of a solid box of the present mass; also moves the centre of mass to the
  // box centre.
  void SetInertiaFromBox(const AABB& box);
  // The same from full dimensions, leaving the centre offset alone.
  void SetInertiaFromBox2(float width, float height, float depth);
  const Mat33* GetInertia() const { return &inertia; }
  const Mat33* GetInverseInertia() const { return &inverseInertia; }
  const Mat33* GetWorldSpaceInertia() const { return &worldInertia; }
  const Mat33* GetWorldSpaceInverseInertia() const { return &worldInverseInertia; }
  void SetCenterOffset(const Vec3& offset);
  const Vec3* GetCenterOffset() const { return &centreOffset; }
  const Vec3* GetCenterOfMass() const { return &centreOfMass; }
  const Vec3* GetNextCenterOfMass() const { return &nextCentreOfMass; }
  void UpdateWorldSpaceInertialTensor();

  void SetInfiniteMass(bool on);
  bool IsInfiniteMass() const { return (flags & kBodyInfiniteMass) != 0; }
  void SetRotationDisabled(bool on);
  bool IsRotationDisabled() const { return (flags & kBodyRotationDisabled) != 0; }
  void SetMovementDisabled(bool on);
  bool IsMovementDisabled() const { return (flags & kBodyMovementDisabled) != 0; }

  void SetFriction(float value) { friction = value; }
  float GetFriction() const { return friction; }
  // Clamped to [-1, 1].
  void SetRestitution(float value);
  float GetRestitution() const { return restitution; }
  void SetGravityMult(float value) { gravityMult = value; }
  float GetGravityMult() const { return gravityMult; }
  void SetRestTimeMultiplier(float value) { restTimeMultiplier = value; }
  float GetRestTimeMultiplier() const { return restTimeMultiplier; }

  // ---- Motion (DynamicObjectMotion.cpp)

  const Frame* GetFrame() const { return &frame; }
  const Frame* GetNextFrame() const { return &nextFrame; }
  const Frame* GetPreviousFrame() const { return &previousFrame; }
  const Vec3* GetPosition() const { return &frame.position; }
  // A teleport: all three frames, the world tensors, the world box and the broad-phase
  // entry follow; the velocities stay.
  void SetFrame(const Frame& newFrame);
  void SetPosition(const Vec3& position);
  // Only frame and centreOfMass; nothing that derives from them is refreshed.
  void SetFrameDirect(const Frame& newFrame);
  // nextFrame and nextCentreOfMass.
  void SetNextFrame(const Frame& newFrame);
  // Ends a step: frame becomes nextFrame (re-orthonormalised), the old frame is kept.
  void ApplyNextFrame();

  const Vec3* GetLinearVelocity() const { return &linearVelocity; }
  const Vec3* GetAngularVelocity() const { return &angularVelocity; }
  void SetLinearVelocity(const Vec3& velocity) { linearVelocity = velocity; }
  void SetAngularVelocity(const Vec3& velocity) { angularVelocity = velocity; }
  Vec3 GetVelocityAtWorldPosition(const Vec3& point) const;
  // Velocities that carry the body to target in dt; nextFrame := target. Nothing for dt <= 0.
  void SetVelocitiesToMoveToFrame(const Frame& target, float dt);
  void SetAngularVelocityToMoveToRot(const Mat33& target, float dt);

  // True when the body is simulated and neither movement-disabled nor of infinite mass.
  bool TakesImpulses() const { return (flags & kTakesImpulsesMask) == kBodyInMovingList; }
  // A world-space impulse at a world point; angularScale multiplies the turning it gives (the
  // host's impulses turn the body in full).
  void ApplyImpulse(const Vec3& impulse, const Vec3& point, float angularScale = 1.0f);
  void ApplyLinearImpulse(const Vec3& impulse);
  void ApplyAngularImpulse(const Vec3& angularImpulse);

  void AccumulateGravity();
  void AccumulateForceAndTorque(const Vec3& appliedForce, const Vec3& point);
  void AccumulateLinearForce(const Vec3& appliedForce) { force += appliedForce; }
  void ApplyForceAndTorqueToVelocities(float dt);
  void ClearForceAndTorque();

  // Integrates gravity into the velocity and the velocities into nextFrame (or, for a body
  // whose next frame is given from outside, derives the velocities from it).
  virtual void Update(float dt);
  // Nothing the interface exposes depends on it.
  virtual void UpdateGraphics(float time, float blend);
  // nextFrame := frame advanced by the velocities over dt, after the speed limits and the
  // angular damping; the body turns about its centre of mass.
  virtual void ApplyVelocityToNextFrame(float dt);
  // Steers the body onto the quadratic through two given states, or teleports it when it
  // is too far away to be steered within one step.
  void Extrapolate(const Frame& older, const Frame& newer, const Vec3& olderVelocity, const Vec3& newerVelocity,
                   float dt, float t);

  void SaveVelocities();
  void RestoreVelocities();

  // ---- Flags, groups, host values (DynamicObjectFlags.cpp)

  void SetRigidFrictionDisabled(bool on) { SetFlag(kBodyRigidFrictionDisabled, on); }
  bool IsRigidFrictionDisabled() const { return HasFlag(kBodyRigidFrictionDisabled); }
  void SetExtraStability(bool on) { SetFlag(kBodyExtraStability, on); }
  bool IsExtraStability() const { return HasFlag(kBodyExtraStability); }
  void SetCollisionDisabled(bool on) { SetFlag(kBodyCollisionDisabled, on); }
  bool IsCollisionDisabled() const { return HasFlag(kBodyCollisionDisabled); }
  void SetGhost(bool on) { SetFlag(kBodyGhost, on); }
  bool IsGhost() const { return HasFlag(kBodyGhost); }
  void SetUpdateDisabled(bool on) { SetFlag(kBodyUpdateDisabled, on); }
  bool IsUpdateDisabled() const { return HasFlag(kBodyUpdateDisabled); }
  void SetFindVelocityFromNextFrame(bool on) { SetFlag(kBodyFindVelocityFromNextFrame, on); }
  bool IsFindVelocityFromNextFrame() const { return HasFlag(kBodyFindVelocityFromNextFrame); }
  void SetForceFastSolverEnabled(bool on) { SetFlag(kBodyForceFastSolver, on); }
  bool IsForceFastSolverEnabled() const { return HasFlag(kBodyForceFastSolver); }
  void SetAllDampingDisabled(bool on) { SetFlag(kBodyAllDampingDisabled, on); }
  bool IsAllDampingDisabled() const { return HasFlag(kBodyAllDampingDisabled); }
  bool IsWorldObject() const { return HasFlag(kBodyWorldObject); }

  void SetUserGroup(int32_t group) { userGroup = group; }
  int32_t GetUserGroup() const { return userGroup; }
  // Item ids are taken modulo 32: one bit of a 32-bit mask each.
  void SetUserGroupItemId(int32_t itemId) { userGroupItemBit = ItemBit(itemId); }
  uint32_t GetUserGroupItemId() const { return userGroupItemBit; }
  void DisallowCollisionWithUserGroupItemId(int32_t itemId) { disallowedItemMask |= ItemBit(itemId); }
  void AllowCollisionWithUserGroupItemId(int32_t itemId) { disallowedItemMask &= ~ItemBit(itemId); }
  // A new group number for the whole process: 1, 2, 3, ...
  static int32_t CreateUserGroup();
  // Judged from this body's mask and the other's item bit only.
  bool IsAllowedToCollideWith(const DynamicObject& other) const;

  void SetUserData(uintptr_t value) { userData = value; }
  uintptr_t GetUserData() const { return userData; }
  void SetID(int32_t value) { id = value; }
  int32_t GetID() const { return id; }

  bool HasFlag(uint32_t bit) const { return (flags & bit) != 0; }
  void SetFlag(uint32_t bit, bool on) {
    // the world ranks its still moving bodies once and reuses the ranking while this count stands
    if (on && (bit & kBodyRestCandidate) != 0) ++processState.counters.restCandidateMarks;
    flags = on ? (flags | bit) : (flags & ~bit);
  }

  // ---- The space-division side

  const AABB* GetWorldAABB() override { return &worldAABB; }
  const AABB* GetSpaceDivisionAABB() override { return &worldAABB; }
  // A body without a shape is filed as a point at its position.
  AABB GetShapeAABB() override;
  SpaceDivisionRecord* GetSpaceDivisionRecord() override { return spaceDivisionRecord; }

  // Bounds of SetMass, as single-precision constants.
  static constexpr float kMinimumMass = 1e-9f;
  static constexpr float kMaximumMass = 1e9f;
  // A mass brought into [kMinimumMass, kMaximumMass]; NaN becomes kMinimumMass.
  static float ClampedMass(float value);
  // The tensor of a solid box of the given mass and full dimensions, about its centre.
  static Mat33 BoxTensor(float boxMass, float width, float height, float depth);
  // Speeds are cut to these at every integration, so that no body outruns the broad phase or
  // turns too far for the rotation update to stay accurate within a step.
  static constexpr float kMaxAngularSpeed = 50.0f;    // radians per second
  static constexpr float kMaxLinearSpeed = 1000.0f;  // units per second
  static constexpr uint32_t kTakesImpulsesMask = kBodyInMovingList | kBodyMovementDisabled | kBodyInfiniteMass;

  // ---- The record
  //
  // The record is 64-byte aligned. After the two bases (48 bytes) and a few per-body factors,
  // the two cache lines from offset 64 hold what the contact kernels and the group builder
  // read for each contact: the flags, the mass terms, the velocities and the centre of mass,
  // then the world inverse inertia, the size and the moving node.
  float friction;           // per-body factor combined into each contact
  float restitution;        // per-body, in [-1, 1]
  float restTimer;          // seconds spent nearly still
  float restTimeMultiplier;
  uint32_t flags;           // BodyFlag bits
  float inverseMass;
  float mass;
  float accumulatedImpulse;  // impulse magnitudes the solvers applied this step
  Vec3 linearVelocity;       // world space, of the centre of mass
  Vec3 angularVelocity;      // world space, radians per second
  Vec3 centreOfMass;         // centreOffset through frame
  Mat33 worldInverseInertia;
  float boundingRadius;        // half-diagonal of the shape's box
  float contactRadius;         // "the body's size" of the contact thresholds, pair and rest tests
  MovingListNode* movingNode;  // non-null exactly while in the moving list
  float gravityMult;           // factor on the world gravity
  float push;                  // movement-propagation push accumulator
  int32_t solverIndex;         // row in the slow solver's body table
  int32_t id;
  CollisionGroup* group;       // holds a reference while set
  int32_t userGroup;
  uint32_t userGroupItemBit;
  uint32_t disallowedItemMask;
  int32_t supportCount;              // supporting contacts found by the group rest test
  CollisionObject* collisionObject;  // holds a reference
  DynamicObject* workListLink;       // next body on a world work list
  DynamicObject* pendingRemovalLink;  // next body whose removal waits for the update to end
  uintptr_t userData;
  ObjectPair* pairList;
  int32_t pairCount;
  uint32_t stamp;      // gathering stamp written by the world (PairFilter), compared for equality only
  int32_t lastUpdate;  // update count at which the world last handled the body
  SimulationContext* context;
  Array<LineIntersection> lineCollisions;  // one per line of the shape's line list
  struct {
    PhysicsJoint* head;
    PhysicsJoint* tail;
  } joints;  // the joints this body owns
  struct {
    JointReference* head;
    JointReference* tail;
  } jointRefs;  // joints of other bodies that name this one second
  Mat33 inertia;  // body space, about the centre of mass
  Mat33 inverseInertia;
  Mat33 worldInertia;
  Frame frame;
  Frame nextFrame;
  Frame previousFrame;
  Vec3 centreOffset;      // centre of mass in body coordinates
  Vec3 nextCentreOfMass;  // centreOffset through nextFrame
  Vec3 savedLinearVelocity;
  Vec3 savedAngularVelocity;
  Vec3 force;
  Vec3 torque;
  Vec3 smoothedStep;  // low-pass filtered step displacement
  AABB worldAABB;     // the box swept over the step
  SpaceDivisionRecord* spaceDivisionRecord;  // owned by the space division
  // The tensor the body had before rotation was disabled, kept so that enabling rotation
  // again gives it back exactly (dividing the stiffened tensor would not). Valid while
  // kBodyRotationDisabled is set.
  Mat33 rotationEnabledInertia;

 private:
  // Takes a body that is still in the world's moving list out of it.
  void GiveBackMovingNode();
  // The velocities that carry the body from frame to nextFrame in dt.
  void FindVelocitiesFromNextFrame(float dt);
  static uint32_t ItemBit(int32_t itemId) { return 1u << (static_cast<uint32_t>(itemId) & 31u); }

  // What Finalise does, which the destructor does whatever the world is doing.
  void ReleaseEverything();
  // The steps Initialise and Initialise2 share: Reset, then the shape and what a combo
  // gives the body (mass, inertia, centre offset, line results).
  void Reset();
  void TakeShapeAndDeriveFromIt(CollisionObject* shape);
  void TakeCollisionObject(CollisionObject* shape);
  void ReleaseCollisionObject();
  void ResizeLineCollisions(int32_t lineCount);
  void ReleaseLineCollisions();
  // The body's world when it is registered in one, else null: world-side steps are skipped
  // for a body that belongs to no world.
  Physics* GetRegisteredWorld() const;
  // The inverse and the world tensors after `inertia` changed.
  void RefreshInertia();
  // Stores a new body-space tensor (the shape's, or one computed from a box), stiffened if
  // rotation is disabled, and refreshes the inverse and world tensors.
  void SetBodyInertia(const Mat33& tensor);
  // Frames, offset, velocities and accumulators as Clear leaves them, but keeping the
  // centre offset the shape gave: the last step of both Initialise forms.
  void ClearKeepingCentreOffset();
};

}  // namespace ZO
