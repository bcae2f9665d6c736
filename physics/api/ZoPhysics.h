/* ZoPhysics: a rigid-body physics engine behind a flat C interface.
 *
 * Every function is named Zo + class + _ + operation and takes the object it acts on first.
 * Rules that hold for every function:
 *  - Call everything from one thread; callbacks run on that thread inside the call that triggers them.
 *  - Boolean arguments are ints of which only the low 8 bits count (0x100 is false); boolean results are 0 or 1.
 *  - Vectors, matrices, frames and boxes cross by pointer. A ZoVec3 is four floats: always pass 16 bytes.
 *    Getters return pointers into the engine object's own storage, valid while the object lives and the
 *    value is unchanged.
 *  - Matrices act on row vectors (v' = v * M): row i is the image of local axis i. A point p in a frame's
 *    local space lies at p * rotation + position in the parent space.
 *  - Nothing is validated: a null or foreign object pointer is undefined behaviour.
 *  - Objects follow create (CreateNew, null when memory is exhausted), initialise, finalise, release.
 *    Collision objects and bodies are reference counted; Release drops one reference.
 */
#ifndef ZOPHYSICS_H
#define ZOPHYSICS_H

#if defined(ZO_BUILDING_LIBRARY)
#define ZO_API __attribute__((visibility("default")))
#else
#define ZO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Value types (layouts are fixed; the engine hands out pointers to its own copies) ---- */

/// A 3-vector stored as four floats; the fourth (w) is padding, written 0 by the engine.
typedef struct ZoVec3 { float x, y, z, w; } ZoVec3;
/// A 3x3 matrix of three rows, each stored as a ZoVec3; vectors multiply from the left.
typedef struct ZoMat33 { ZoVec3 row[3]; } ZoMat33;
/// A rigid frame: rotation rows then position, 64 bytes.
typedef struct ZoFrame { ZoMat33 rotation; ZoVec3 position; } ZoFrame;
/// An axis-aligned box stored as centre and half extent, 32 bytes.
typedef struct ZoAABB { ZoVec3 centre; ZoVec3 halfExtent; } ZoAABB;

/* ---- Opaque handles ---- */
typedef struct ZoPhysics ZoPhysics;
typedef struct ZoDynamicObject ZoDynamicObject;
typedef struct ZoStaticObject ZoStaticObject;
typedef struct ZoPhysicsJoint ZoPhysicsJoint;
typedef struct ZoCollision ZoCollision;
typedef struct ZoLineIntersection ZoLineIntersection;
typedef struct ZoSurfaceAttribute ZoSurfaceAttribute;
/// Any collision object; the family names below are the same handle, so no casts are needed.
typedef struct ZoCollisionObject ZoCollisionObject;
typedef ZoCollisionObject ZoCollisionObjectSimple;
typedef ZoCollisionObject ZoCollisionObjectCombo;
typedef ZoCollisionObject ZoCollisionObjectAABBMesh;
typedef ZoCollisionObject ZoCollisionObjectLineList;

/* ---- Callbacks ---- */
/// Called for each candidate pair of dynamic bodies (the first has the larger or equal ID); return 0 to skip the pair this step.
typedef unsigned char (*ZoDynamicVsDynamicCollisionTestCallBack)(ZoDynamicObject* first, ZoDynamicObject* second);
/// Called for each new contact before it is stored; return 0 to discard it.
typedef unsigned char (*ZoPreProcessCollisionCallBack)(ZoCollision* collision);
/// Called after the step with the first contact of every contact set.
typedef void (*ZoPostProcessCollisionCallBack)(ZoCollision* collision);

/* ======== The world: instance, settings, registration, update ======== */
// ---- ZoPhysics_ begin
/* The world is a singleton: the four instance functions act on it; every other ZoPhysics_
 * function takes the instance pointer first. Sizing settings (world dimensions and the
 * limits) are stored at once and take effect at the next ZoPhysics_SetupSimulation, which the
 * next update or registration also runs; only the structures whose settings changed are
 * rebuilt, and registered bodies stay registered. */

/// Creates the world with the default settings if none exists; does nothing otherwise. No world exists afterwards if memory ran out.
ZO_API void ZoPhysics_CreateInstance(void);
/// Creates the world if none exists, with these dimensions, gravity, minimum cell size (metres) and broad-phase memory budget (bytes), and sets it up; flags bits 0x1E0 choose the broad phase (0x20: 2, 0x40: 3, 0x60: 4, 0x80: 0, 0x100 or anything else: 1). Ignores all arguments if a world exists.
ZO_API void ZoPhysics_CreateInstance2(const ZoAABB* worldDimensions, const ZoVec3* gravity, unsigned int flags, float spacialDivisionMinSize, int spacialDivisionMaxMemory);
/// The world, or null before ZoPhysics_CreateInstance and after ZoPhysics_DestroyInstance.
ZO_API ZoPhysics* ZoPhysics_GetInstance(void);
/// Destroys the world and everything it owns, releasing its references on registered bodies; does nothing if there is no world.
ZO_API void ZoPhysics_DestroyInstance(void);
/// Applies changed sizing settings now by rebuilding only the structures they size; does nothing if no setting changed. Called from a callback inside ZoPhysics_Update it waits: the first set-up after the callbacks (a registration, the next update) applies the change.
ZO_API void ZoPhysics_SetupSimulation(ZoPhysics* physics);

/// Sets gravity (m/s², all four floats copied); takes effect at once. Default (0, -9.81, 0).
ZO_API void ZoPhysics_SetGravity(ZoPhysics* physics, const ZoVec3* gravity);
/// Pointer to the stored gravity, valid while the world lives.
ZO_API const ZoVec3* ZoPhysics_GetGravity(ZoPhysics* physics);
/// Sets the box the simulation covers (centre and half extent, metres); bodies that leave it are frozen at rest. Default centre 0, half extent 1000.
ZO_API void ZoPhysics_SetWorldDimensions(ZoPhysics* physics, const ZoAABB* worldDimensions);
/// Pointer to the stored world dimensions (the value set, which may not be in force yet).
ZO_API const ZoAABB* ZoPhysics_GetWorldDimensions(ZoPhysics* physics);
/// Sets how many contact records the world can hold. Default 4096.
ZO_API void ZoPhysics_SetMaxNumCollisions(ZoPhysics* physics, int maxNumCollisions);
/// The stored contact record limit.
ZO_API int ZoPhysics_GetMaxNumCollisions(ZoPhysics* physics);
/// Sets how many bodies can move at once; beyond it bodies are put to rest. Default 1024.
ZO_API void ZoPhysics_SetMaxNumMovingObjects(ZoPhysics* physics, int maxNumMovingObjects);
/// The stored moving body limit.
ZO_API int ZoPhysics_GetMaxNumMovingObjects(ZoPhysics* physics);
/// Sets the largest contact count of a group that the exact (slow) solver takes. Default 128.
ZO_API void ZoPhysics_SetSlowSolverMaxNumCollisions(ZoPhysics* physics, int maxNumCollisions);
/// The stored slow solver contact limit.
ZO_API int ZoPhysics_GetSlowSolverMaxNumCollisions(ZoPhysics* physics);
/// Sets the largest body count of a group that the exact (slow) solver takes. Default 129.
ZO_API void ZoPhysics_SetSlowSolverMaxNumObjects(ZoPhysics* physics, int maxNumObjects);
/// The stored slow solver body limit.
ZO_API int ZoPhysics_GetSlowSolverMaxNumObjects(ZoPhysics* physics);
/// Sets how many touching body pairs the world can track. Default 8192.
ZO_API void ZoPhysics_SetMaxNumObjectPairs(ZoPhysics* physics, int maxNumObjectPairs);
/// The stored body pair limit.
ZO_API int ZoPhysics_GetMaxNumObjectPairs(ZoPhysics* physics);
/// Chooses the broad phase: 0 octree in a memory budget, 1 keyed octree, 2/3/4 grid over the x-y/x-z/y-z axes. Default 0.
ZO_API void ZoPhysics_SetSpacialDivisionType(ZoPhysics* physics, int type);
/// The stored broad-phase type.
ZO_API int ZoPhysics_GetSpacialDivisionType(ZoPhysics* physics);
/// Sets the smallest broad-phase cell size (metres). Default 1.
ZO_API void ZoPhysics_SetSpacialDivisionMinSize(ZoPhysics* physics, float minSize);
/// The stored smallest cell size.
ZO_API float ZoPhysics_GetSpacialDivisionMinSize(ZoPhysics* physics);
/// Sets the broad phase's memory budget (bytes) for types 0 and 2 to 4. Default 262144.
ZO_API void ZoPhysics_SetSpacialDivisionMaxMemory(ZoPhysics* physics, int maxMemory);
/// The stored memory budget.
ZO_API int ZoPhysics_GetSpacialDivisionMaxMemory(ZoPhysics* physics);
/// Lets moving bodies wake the resting bodies they push (low byte counts). Default on.
ZO_API void ZoPhysics_SetMovementPropagationEnabled(ZoPhysics* physics, int enabled);
/// 1 if moving bodies wake the resting bodies they push, else 0.
ZO_API int ZoPhysics_IsMovementPropagationEnabled(ZoPhysics* physics);
/// Passes contacts to the debug drawing hook as they are found (low byte counts). Default off.
ZO_API void ZoPhysics_SetRenderCollisionsEnabled(ZoPhysics* physics, int enabled);
/// 1 if contacts are passed to the debug drawing hook, else 0.
ZO_API int ZoPhysics_IsRenderCollisionsEnabled(ZoPhysics* physics);
/* Registration. The world holds one reference on every registered body and static object, so
 * the host may release its own after adding it; removal drops the world's reference. */
/// Registers the body and files it in the broad phase; with moving (low byte counts) it is simulated at once, putting the quietest moving body to rest if the moving list is full, else it starts at rest. A body already in a world is left alone.
ZO_API void ZoPhysics_AddDynamicObject(ZoPhysics* physics, ZoDynamicObject* body, int moving);
/// Unregisters the body and drops the world's reference; called from a post-process callback, the removal happens right after the callbacks. A body not in the world is left alone.
ZO_API void ZoPhysics_RemoveDynamicObject(ZoPhysics* physics, ZoDynamicObject* body);
/// Registers the static object (geometry that never moves by itself); adding it twice does nothing.
ZO_API void ZoPhysics_AddStaticObject(ZoPhysics* physics, ZoStaticObject* object);
/// Unregisters the static object and drops the world's reference.
ZO_API void ZoPhysics_RemoveStaticObject(ZoPhysics* physics, ZoStaticObject* object);
/// The same as ZoDynamicObject_SetToMoving(body, evict); physics is not used.
ZO_API void ZoPhysics_SetDynamicObjectIsMoving(ZoPhysics* physics, ZoDynamicObject* body, int evict);
/// Puts a moving body to rest where it is, with zero velocities; it is woken again by a hit, a push or ZoDynamicObject_SetToMoving.
ZO_API void ZoPhysics_SetDynamicObjectAtRest(ZoPhysics* physics, ZoDynamicObject* body);
/// Wakes every registered body whose broad-phase box overlaps box (centre and half extent); does nothing inside an update or its callbacks.
ZO_API void ZoPhysics_WakeUpAllIntersectingObjects(ZoPhysics* physics, const ZoAABB* box);

/* Stepping. */
/// Advances the world by dt seconds (used as given: no sub-steps, no clamping); dt <= 0 only counts the call. Bodies that leave the world dimensions are frozen at rest.
ZO_API void ZoPhysics_Update(ZoPhysics* physics, float dt);
/// Debug drawing of every registered body; no drawing sink is installed, so nothing is drawn.
ZO_API void ZoPhysics_Render(ZoPhysics* physics);
// ---- ZoPhysics_ end

/* ======== Rigid bodies ======== */
// ---- ZoDynamicObject_ begin
/* A body is built on a collision object (usually a combo): the InitialiseAs... functions make a one-shape
 * combo that the body alone holds (if memory runs out while it is built, they and the ReinitCollisionAs...
 * functions leave the body as it was). A combo gives the body its mass at density 10, its centre of mass
 * (the centre offset, in body coordinates) and its inertia about that centre. Frames place the body's
 * origin; velocities are world space, of the centre of mass (angular in radians per second). Bodies do
 * nothing until added to the world (ZoPhysics_AddDynamicObject); one in no world feels no gravity. */

/// A new empty body (reference count 1), to be initialised before use; null when memory is exhausted.
ZO_API ZoDynamicObject* ZoDynamicObject_CreateNew(void);
/// Drops one reference; the last one finalises and frees the body.
ZO_API void ZoDynamicObject_Release(ZoDynamicObject* body);
/// Gives the body a new id and the shape (one reference taken); a combo sets mass, centre offset and inertia, any other shape leaves mass and inertia and puts the centre of mass at the frame origin. Frames become identity, velocities zero.
ZO_API void ZoDynamicObject_Initialise(ZoDynamicObject* body, ZoCollisionObject* shape);
/// The immovable form used for static geometry: as Initialise, then mass 1e9, unit inertia, infinite mass and movement disabled.
ZO_API void ZoDynamicObject_Initialise2(ZoDynamicObject* body, ZoCollisionObject* shape);
/// Initialises the body on a new combo holding one box (centre and half extent, body coordinates).
ZO_API void ZoDynamicObject_InitialiseAsABox(ZoDynamicObject* body, const ZoAABB* box);
/// Initialises the body on a new combo holding one box (centre and half extent) moved by frame.
ZO_API void ZoDynamicObject_InitialiseAsAnOrientedBox(ZoDynamicObject* body, const ZoAABB* box, const ZoFrame* frame);
/// Initialises the body on a new combo holding one capsule: the segment end0..end1 swept by a ball of radius.
ZO_API void ZoDynamicObject_InitialiseAsACapsule(ZoDynamicObject* body, const ZoVec3* end0, const ZoVec3* end1, float radius);
/// Initialises the body on a new combo holding one sphere.
ZO_API void ZoDynamicObject_InitialiseAsASphere(ZoDynamicObject* body, const ZoVec3* centre, float radius);
/// Initialises the body on a new combo holding one flat-ended cylinder of radius around end0..end1.
ZO_API void ZoDynamicObject_InitialiseAsACylinder(ZoDynamicObject* body, const ZoVec3* end0, const ZoVec3* end1, float radius);
/// Initialises the body on a new combo holding the convex hull of count points (16 bytes each).
ZO_API void ZoDynamicObject_InitialiseFromPointList(ZoDynamicObject* body, const ZoVec3* points, int count);
/// Releases the shape and the line results and returns the body to its new state; it can be initialised again.
ZO_API void ZoDynamicObject_Finalise(ZoDynamicObject* body);
/// Frames to identity; centre offset, centres of mass, velocities, force and torque to zero. Mass, inertia and flags stay.
ZO_API void ZoDynamicObject_Clear(ZoDynamicObject* body);
/// Replaces the shape (one reference taken, the old one released), then ZoDynamicObject_SetCollisionObjectChanged(changeFlags).
ZO_API void ZoDynamicObject_SetCollisionObject(ZoDynamicObject* body, ZoCollisionObject* shape, int changeFlags);
/// Replaces the shape by a new one-box combo, then ZoDynamicObject_SetCollisionObjectChanged(changeFlags).
ZO_API void ZoDynamicObject_ReinitCollisionAsABox(ZoDynamicObject* body, const ZoAABB* box, int changeFlags);
/// Replaces the shape by a new one-oriented-box combo, then ZoDynamicObject_SetCollisionObjectChanged(changeFlags).
ZO_API void ZoDynamicObject_ReinitCollisionAsAnOrientedBox(ZoDynamicObject* body, const ZoAABB* box, const ZoFrame* frame, int changeFlags);
/// Replaces the shape by a new one-capsule combo, then ZoDynamicObject_SetCollisionObjectChanged(changeFlags).
ZO_API void ZoDynamicObject_ReinitCollisionAsACapsule(ZoDynamicObject* body, const ZoVec3* end0, const ZoVec3* end1, float radius, int changeFlags);
/// Replaces the shape by a new one-sphere combo, then ZoDynamicObject_SetCollisionObjectChanged(changeFlags).
ZO_API void ZoDynamicObject_ReinitCollisionAsASphere(ZoDynamicObject* body, const ZoVec3* centre, float radius, int changeFlags);
/// Replaces the shape by a new one-cylinder combo, then ZoDynamicObject_SetCollisionObjectChanged(changeFlags).
ZO_API void ZoDynamicObject_ReinitCollisionAsACylinder(ZoDynamicObject* body, const ZoVec3* end0, const ZoVec3* end1, float radius, int changeFlags);
/// After the shape changed: from a combo shape, flag 1 takes its mass, 2 its inertia (scaled to the present mass without 1), 4 its centre of mass; the line results follow its line list.
ZO_API void ZoDynamicObject_SetCollisionObjectChanged(ZoDynamicObject* body, int changeFlags);
/// The combo shape, or null if the shape is not a combo.
ZO_API ZoCollisionObjectCombo* ZoDynamicObject_GetCollisionObjectCombo(ZoDynamicObject* body);
/// The polygon-mesh shape, or null if the shape is not a mesh.
ZO_API ZoCollisionObjectAABBMesh* ZoDynamicObject_GetCollisionObjectComplex(ZoDynamicObject* body);
/// The world the body belongs to, or null.
ZO_API ZoPhysics* ZoDynamicObject_GetPhysics(ZoDynamicObject* body);

/// Sets the mass, clamped to [1e-9, 1e9]; the inertia is scaled by the same ratio (taken as 1 for a body without mass yet).
ZO_API void ZoDynamicObject_SetMass(ZoDynamicObject* body, float mass);
/// The mass.
ZO_API float ZoDynamicObject_GetMass(ZoDynamicObject* body);
/// 1 / mass (0 for a body without mass).
ZO_API float ZoDynamicObject_GetInverseMass(ZoDynamicObject* body);
/// Inertia of a solid box of the present mass (centre and half extent); the centre offset becomes the box centre, the centre of mass follows at the next SetFrame.
ZO_API void ZoDynamicObject_SetInertiaFromBox(ZoDynamicObject* body, const ZoAABB* box);
/// Inertia of a solid box of the present mass from its full width (x), height (y) and depth (z); the centre offset stays.
ZO_API void ZoDynamicObject_SetInertiaFromBox2(ZoDynamicObject* body, float width, float height, float depth);
/// Pointer to the inertia tensor in body axes, about the centre of mass.
ZO_API const ZoMat33* ZoDynamicObject_GetInertia(ZoDynamicObject* body);
/// Pointer to the inverse of the body-space inertia.
ZO_API const ZoMat33* ZoDynamicObject_GetInverseInertia(ZoDynamicObject* body);
/// Pointer to the inertia in world axes at the present rotation.
ZO_API const ZoMat33* ZoDynamicObject_GetWorldSpaceInertia(ZoDynamicObject* body);
/// Pointer to the inverse of the world-space inertia.
ZO_API const ZoMat33* ZoDynamicObject_GetWorldSpaceInverseInertia(ZoDynamicObject* body);
/// Recomputes the world-space inertia and its inverse from the present rotation.
ZO_API void ZoDynamicObject_UpdateWorldSpaceInertialTensor(ZoDynamicObject* body);
/// Sets the centre of mass in body coordinates; the world centres of mass follow at once.
ZO_API void ZoDynamicObject_SetCenterOffset(ZoDynamicObject* body, const ZoVec3* offset);
/// Pointer to the centre of mass in body coordinates.
ZO_API const ZoVec3* ZoDynamicObject_GetCenterOffset(ZoDynamicObject* body);
/// Pointer to the centre of mass in world space at the present frame.
ZO_API const ZoVec3* ZoDynamicObject_GetCenterOfMass(ZoDynamicObject* body);
/// Pointer to the centre of mass in world space at the next frame.
ZO_API const ZoVec3* ZoDynamicObject_GetNextCenterOfMass(ZoDynamicObject* body);
/// On: impulses and the solvers leave the body's motion alone (mass and inertia unchanged).
ZO_API void ZoDynamicObject_SetInfiniteMass(ZoDynamicObject* body, int on);
/// 1 if the body has infinite mass, else 0.
ZO_API int ZoDynamicObject_InfiniteMass(ZoDynamicObject* body);
/// On: the body stops turning and resists turning with a 10000 times stiffer tensor; off gives the tensor back.
ZO_API void ZoDynamicObject_SetRotationDisabled(ZoDynamicObject* body, int on);
/// 1 if rotation is disabled, else 0.
ZO_API int ZoDynamicObject_RotationDisabled(ZoDynamicObject* body);
/// On: velocities zero, the body is put at rest and is immovable; off lets it move again.
ZO_API void ZoDynamicObject_SetMovementDisabled(ZoDynamicObject* body, int on);
/// 1 if movement is disabled, else 0.
ZO_API int ZoDynamicObject_MovementDisabled(ZoDynamicObject* body);
/// Sets the per-body friction factor combined into each contact. Default 1.
ZO_API void ZoDynamicObject_SetFriction(ZoDynamicObject* body, float friction);
/// The friction factor.
ZO_API float ZoDynamicObject_GetFriction(ZoDynamicObject* body);
/// Sets the per-body restitution, clamped to [-1, 1]. Default -1.
ZO_API void ZoDynamicObject_SetRestitution(ZoDynamicObject* body, float restitution);
/// The restitution.
ZO_API float ZoDynamicObject_GetRestitution(ZoDynamicObject* body);
/// Sets the factor on the world gravity for this body. Default 1.
ZO_API void ZoDynamicObject_SetGravityMult(ZoDynamicObject* body, float gravityMult);
/// The gravity factor.
ZO_API float ZoDynamicObject_GetGravityMult(ZoDynamicObject* body);
/// Scales how quickly the body comes to rest (0: never). Default 1.
ZO_API void ZoDynamicObject_SetRestTimeMultiplier(ZoDynamicObject* body, float multiplier);
/// The rest time multiplier.
ZO_API float ZoDynamicObject_GetRestTimeMultiplier(ZoDynamicObject* body);
/// Recomputes the world box: the shape's box swept from the frame to the next frame.
ZO_API void ZoDynamicObject_CalculateWorldAABB(ZoDynamicObject* body);
/// Pointer to the world box (centre and half extent).
ZO_API const ZoAABB* ZoDynamicObject_GetWorldAABB(ZoDynamicObject* body);

/// Pointer to the current frame.
ZO_API const ZoFrame* ZoDynamicObject_GetFrame(ZoDynamicObject* body);
/// Pointer to the current frame (the same as ZoDynamicObject_GetFrame).
ZO_API const ZoFrame* ZoDynamicObject_GetGraphicsFrame(ZoDynamicObject* body);
/// Pointer to the frame at the end of the step in progress.
ZO_API const ZoFrame* ZoDynamicObject_GetNextFrame(ZoDynamicObject* body);
/// Pointer to the frame before the last step.
ZO_API const ZoFrame* ZoDynamicObject_GetPreviousFrame(ZoDynamicObject* body);
/// Pointer to the position of the current frame.
ZO_API const ZoVec3* ZoDynamicObject_GetPosition(ZoDynamicObject* body);
/// Teleports the body: current, next and previous frame, centres of mass, world inertia and world box follow; velocities stay.
ZO_API void ZoDynamicObject_SetFrame(ZoDynamicObject* body, const ZoFrame* frame);
/// Teleports the body to position, keeping its rotation.
ZO_API void ZoDynamicObject_SetPosition(ZoDynamicObject* body, const ZoVec3* position);
/// Sets only the current frame and the centre of mass; next and previous frame, inertia and box stay.
ZO_API void ZoDynamicObject_SetFrameDirect(ZoDynamicObject* body, const ZoFrame* frame);
/// Ends a step: the current frame becomes the previous one and the next frame (re-orthonormalised) the current one.
ZO_API void ZoDynamicObject_ApplyNextFrame(ZoDynamicObject* body);
/// Pointer to the linear velocity of the centre of mass (world space, units per second).
ZO_API const ZoVec3* ZoDynamicObject_GetLinearVelocity(ZoDynamicObject* body);
/// Pointer to the angular velocity (world space, radians per second).
ZO_API const ZoVec3* ZoDynamicObject_GetAngularVelocity(ZoDynamicObject* body);
/// Sets the linear velocity (all four floats copied).
ZO_API void ZoDynamicObject_SetLinearVelocity(ZoDynamicObject* body, const ZoVec3* velocity);
/// Sets the angular velocity (all four floats copied).
ZO_API void ZoDynamicObject_SetAngularVelocity(ZoDynamicObject* body, const ZoVec3* velocity);
/// The velocity of the body's material at a world point, by value.
ZO_API ZoVec3 ZoDynamicObject_GetVelocityAtWorldPosition(ZoDynamicObject* body, const ZoVec3* point);
/// Sets the next frame to target and the velocities that carry the body there in dt seconds; nothing for dt <= 0.
ZO_API void ZoDynamicObject_SetVelocitiesToMoveToFrame(ZoDynamicObject* body, const ZoFrame* target, float dt);
/// Sets the angular velocity that turns the body to the target rotation in dt seconds (dt must not be 0).
ZO_API void ZoDynamicObject_SetAngularVelocityToMoveToRot(ZoDynamicObject* body, const ZoMat33* target, float dt);
/// Applies a world-space impulse at a world point; ignored unless the body is moving, movable and of finite mass.
ZO_API void ZoDynamicObject_ApplyImpulse(ZoDynamicObject* body, const ZoVec3* impulse, const ZoVec3* point);
/// Applies a world-space impulse at the centre of mass; ignored as for ZoDynamicObject_ApplyImpulse.
ZO_API void ZoDynamicObject_ApplyLinearImpulse(ZoDynamicObject* body, const ZoVec3* impulse);
/// Applies a world-space angular impulse; ignored as for ZoDynamicObject_ApplyImpulse.
ZO_API void ZoDynamicObject_ApplyAngularImpulse(ZoDynamicObject* body, const ZoVec3* angularImpulse);
/// Adds the body's weight (world gravity x gravity factor x mass) to the force; nothing for a body in no world.
ZO_API void ZoDynamicObject_AccumulateGravity(ZoDynamicObject* body);
/// Adds a world-space force acting at a world point to the force and torque.
ZO_API void ZoDynamicObject_AccumulateForceAndTorque(ZoDynamicObject* body, const ZoVec3* force, const ZoVec3* point);
/// Adds a world-space force acting at the centre of mass.
ZO_API void ZoDynamicObject_AccumulateLinearForce(ZoDynamicObject* body, const ZoVec3* force);
/// Changes the velocities of a moving body by the accumulated force and torque over dt; the accumulators stay.
ZO_API void ZoDynamicObject_ApplyForceAndTorqueToVelocities(ZoDynamicObject* body, float dt);
/// Sets the accumulated force and torque to zero.
ZO_API void ZoDynamicObject_ClearForceAndTorque(ZoDynamicObject* body);
/// Does nothing.
ZO_API void ZoDynamicObject_AssertForceAndTorqueCleared(ZoDynamicObject* body);
/// One step of the body alone: gravity into the velocity, then ZoDynamicObject_ApplyVelocityToNextFrame (or, with find-velocity-from-next-frame, the velocities that reach the next frame).
ZO_API void ZoDynamicObject_Update(ZoDynamicObject* body, float dt);
/// Has no effect on anything the interface exposes.
ZO_API void ZoDynamicObject_UpdateGraphics(ZoDynamicObject* body, float time, float blend);
/// Computes the next frame from the velocities over dt, after cutting them to 50 rad/s and 1000 units/s and damping the turn by 0.998 per call.
ZO_API void ZoDynamicObject_ApplyVelocityToNextFrame(ZoDynamicObject* body, float dt);
/// Steers the body so that after dt it lies where the curve through two given states (frames, velocities) predicts at t past the newer one; teleports it when it is too far away.
ZO_API void ZoDynamicObject_Extrapolate(ZoDynamicObject* body, const ZoFrame* older, const ZoFrame* newer, const ZoVec3* olderVelocity, const ZoVec3* newerVelocity, float dt, float t);
/// Tests the world-space segment start .. start + direction * length (direction unit) against the shape; on a hit nearer than record holds, record gets the world-space point and normal. 1 on a hit.
ZO_API int ZoDynamicObject_TestLineForCollision(ZoDynamicObject* body, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record);
/// Debug drawing of the shape in the body's frame; no drawing sink is installed, so nothing is drawn.
ZO_API void ZoDynamicObject_Render(ZoDynamicObject* body);

/// On: the slow solver adds no rigid friction rows for this body's contacts.
ZO_API void ZoDynamicObject_SetRigidFrictionDisabled(ZoDynamicObject* body, int on);
/// 1 if rigid friction is disabled, else 0.
ZO_API int ZoDynamicObject_RigidFrictionDisabled(ZoDynamicObject* body);
/// On: contacts of the body are calmed while it moves slowly.
ZO_API void ZoDynamicObject_SetExtraStability(ZoDynamicObject* body, int on);
/// 1 if extra stability is on, else 0.
ZO_API int ZoDynamicObject_ExtraStability(ZoDynamicObject* body);
/// On: the body is never tested against other bodies nor hit by world line queries.
ZO_API void ZoDynamicObject_SetCollisionDisabled(ZoDynamicObject* body, int on);
/// 1 if collision is disabled, else 0.
ZO_API int ZoDynamicObject_CollisionDisabled(ZoDynamicObject* body);
/// On: the body's contacts are found and reported but never solved.
ZO_API void ZoDynamicObject_SetGhost(ZoDynamicObject* body, int on);
/// 1 if the body is a ghost, else 0.
ZO_API int ZoDynamicObject_Ghost(ZoDynamicObject* body);
/// On: the world's step does not integrate the body.
ZO_API void ZoDynamicObject_SetUpdateDisabled(ZoDynamicObject* body, int on);
/// 1 if updating is disabled, else 0.
ZO_API int ZoDynamicObject_UpdateDisabled(ZoDynamicObject* body);
/// On: each step derives the velocities from the next frame instead of integrating them.
ZO_API void ZoDynamicObject_SetFindVelocityFromNextFrame(ZoDynamicObject* body, int on);
/// 1 if velocities are found from the next frame, else 0.
ZO_API int ZoDynamicObject_GetFindVelocityFromNextFrame(ZoDynamicObject* body);
/// On: every group of touching bodies holding this one is solved by the fast solver.
ZO_API void ZoDynamicObject_SetForceFastSolverEnabled(ZoDynamicObject* body, int on);
/// 1 if the fast solver is forced, else 0.
ZO_API int ZoDynamicObject_IsForceFastSolverEnabled(ZoDynamicObject* body);
/// On: no damping of any kind (angular decay, stack damping, rest damping).
ZO_API void ZoDynamicObject_SetAllDampingDisabled(ZoDynamicObject* body, int on);
/// 1 if all damping is disabled, else 0.
ZO_API int ZoDynamicObject_IsAllDampingDisabled(ZoDynamicObject* body);
/// 1 for the world's own body (the partner of joints without a second body), else 0.
ZO_API int ZoDynamicObject_IsWorldObject(ZoDynamicObject* body);

/// Sets the body's collision filter group (any value; -1 by default).
ZO_API void ZoDynamicObject_SetUserGroup(ZoDynamicObject* body, int group);
/// The collision filter group.
ZO_API int ZoDynamicObject_GetUserGroup(ZoDynamicObject* body);
/// Sets the body's item id inside its group, taken modulo 32.
ZO_API void ZoDynamicObject_SetUserGroupItemId(ZoDynamicObject* body, int itemId);
/// The item bit, 1 << (item id mod 32) (the mask, not the id).
ZO_API unsigned int ZoDynamicObject_GetUserGroupItemId(ZoDynamicObject* body);
/// Stops the body colliding with the item id (mod 32) of its own group.
ZO_API void ZoDynamicObject_DisallowCollisionWithUserGroupItemId(ZoDynamicObject* body, int itemId);
/// Lets the body collide with the item id (mod 32) of its own group again.
ZO_API void ZoDynamicObject_AllowCollisionWithUserGroupItemId(ZoDynamicObject* body, int itemId);
/// A new group number for the whole process: 1, 2, 3, ...
ZO_API int ZoDynamicObject_CreateUserGroup(void);
/// 1 if the bodies are in different groups or this body allows the other's item bit, else 0 (the test is one-sided).
ZO_API int ZoDynamicObject_IsAllowedToCollideWith(ZoDynamicObject* body, ZoDynamicObject* other);
/// Stores a host value with the body.
ZO_API void ZoDynamicObject_SetUserData(ZoDynamicObject* body, void* userData);
/// The stored host value.
ZO_API void* ZoDynamicObject_GetUserData(ZoDynamicObject* body);
/// The same field as ZoDynamicObject_SetUserData.
ZO_API void ZoDynamicObject_SetCollisionUserData(ZoDynamicObject* body, void* userData);
/// The same field as ZoDynamicObject_GetUserData.
ZO_API void* ZoDynamicObject_GetCollisionUserData(ZoDynamicObject* body);
/// Sets the body's number (each initialisation gives a new one: 1, 2, 3, ... across the process).
ZO_API void ZoDynamicObject_SetID(ZoDynamicObject* body, int id);
/// The body's number.
ZO_API int ZoDynamicObject_GetID(ZoDynamicObject* body);
// ---- ZoDynamicObject_ end

// ---- ZoDynamicObject_ rest begin
/// Wakes the body into its world's moving list; with evict (low byte counts) a full list first puts its quietest body to rest. Does nothing for a body in no world or with movement disabled.
ZO_API void ZoDynamicObject_SetToMoving(ZoDynamicObject* body, int evict);
/// Puts the body to rest where it is, with zero velocities; does nothing for a body in no world or already at rest.
ZO_API void ZoDynamicObject_SetToResting(ZoDynamicObject* body);
/// 1 while the body is simulated (in its world's moving list), else 0.
ZO_API int ZoDynamicObject_IsInMovingList(ZoDynamicObject* body);
// ---- ZoDynamicObject_ rest end

/* ======== Static geometry ======== */
// ---- ZoStaticObject_ begin
/* Static geometry: a counted handle around an immovable body that the world collides bodies with.
 * Given a new next frame before each update it moves kinematically and carries resting bodies along;
 * given its own frame it becomes immovable and at rest again. */

/// A new handle (reference count 1) without geometry; null when memory is exhausted.
ZO_API ZoStaticObject* ZoStaticObject_CreateNew(void);
/// Drops one reference; the last one finalises and frees the handle.
ZO_API void ZoStaticObject_Release(ZoStaticObject* object);
/// Replaces any geometry by a new immovable body on the shape (one reference taken).
ZO_API void ZoStaticObject_Initialise(ZoStaticObject* object, ZoCollisionObject* shape);
/// Releases the internal body; the handle can be initialised again.
ZO_API void ZoStaticObject_Finalise(ZoStaticObject* object);
/// Teleports the geometry to frame.
ZO_API void ZoStaticObject_SetFrame(ZoStaticObject* object, const ZoFrame* frame);
/// Pointer to the current frame; null before initialisation.
ZO_API const ZoFrame* ZoStaticObject_GetFrame(ZoStaticObject* object);
/// Moves the geometry to frame over the next update, with the velocities that motion implies; its own frame makes it immovable again.
ZO_API void ZoStaticObject_SetNextFrame(ZoStaticObject* object, const ZoFrame* frame);
/// Pointer to the frame at the end of the step in progress; null before initialisation.
ZO_API const ZoFrame* ZoStaticObject_GetNextFrame(ZoStaticObject* object);
/// Pointer to the world box over the step; null before initialisation.
ZO_API const ZoAABB* ZoStaticObject_GetWorldAABB(ZoStaticObject* object);
/// The shape if it is a polygon mesh, otherwise (or before initialisation) null.
ZO_API ZoCollisionObjectAABBMesh* ZoStaticObject_GetCollisionObject(ZoStaticObject* object);
/// The internal body, or null before initialisation; the handle keeps its reference.
ZO_API ZoDynamicObject* ZoStaticObject_GetDynamicObject(ZoStaticObject* object);
/// The internal body's line test (see ZoDynamicObject_TestLineForCollision); 0 before initialisation.
ZO_API int ZoStaticObject_TestLineForCollision(ZoStaticObject* object, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record);
/// Stores a host value with the internal body (readable through ZoDynamicObject_GetUserData).
ZO_API void ZoStaticObject_SetUserData(ZoStaticObject* object, void* userData);
/// The stored host value; null before initialisation.
ZO_API void* ZoStaticObject_GetUserData(ZoStaticObject* object);
// ---- ZoStaticObject_ end

/* ======== Joints between bodies ======== */
// ---- ZoPhysicsJoint_ begin
// ---- ZoPhysicsJoint_ end

/* ======== Contact and constraint records handed to callbacks ======== */
// ---- ZoCollision_ begin
// ---- ZoCollision_ end

/* ======== Per-segment results of line-list bodies ======== */
// ---- ZoLineIntersection_ begin
// ---- ZoLineIntersection_ end

/* ======== Surface materials ======== */
// ---- ZoSurfaceAttribute_ begin
// ---- ZoSurfaceAttribute_ end

/* ======== Simple collision shapes: spheres, capsules, cylinders, boxes, convex hulls ======== */
// ---- ZoCollisionObjectSimple_ begin
/* Spheres, capsules, cylinders and convex shapes are made by the ZoCollisionObjectCombo_InitialiseAs...
 * functions and reached through ZoCollisionObjectCombo_GetCollisionObject. Line lists are simple too. */
/// Pointer to the object's local-space box (a shape's own box, kept up to date by its initialise functions; a combo's combined box); valid while the object lives.
ZO_API const ZoAABB* ZoCollisionObjectSimple_GetAABB(ZoCollisionObjectSimple* object);
/// The shape's local-space bounding box computed from its current geometry, by value.
ZO_API ZoAABB ZoCollisionObjectSimple_CalculateBoundingBox(ZoCollisionObjectSimple* object);
/// Mass (volume times density), local centre of mass and inertia about it in local axes; returns centreOfMass.
ZO_API ZoVec3* ZoCollisionObjectSimple_CalculateMass(ZoCollisionObjectSimple* object, float density, float* mass, ZoVec3* centreOfMass, ZoMat33* inertia);
/// The same pointer, typed as any collision object.
ZO_API ZoCollisionObject* ZoCollisionObjectSimple_GetZoCollisionObject(ZoCollisionObjectSimple* object);
/// Drops one reference; the last one destroys the shape.
ZO_API void ZoCollisionObjectSimple_Release(ZoCollisionObjectSimple* object);
// ---- ZoCollisionObjectSimple_ end

/* ======== Compound shapes ======== */
// ---- ZoCollisionObjectCombo_ begin
/* A combo holds one counted reference to each child; Finalise and the last Release drop them all.
 * Its combined box is the union of the children's boxes grown by 0.01 on every side. */
/// A new empty combo (reference count 1) without a child list; call an initialise function first. Null when memory is exhausted.
ZO_API ZoCollisionObjectCombo* ZoCollisionObjectCombo_CreateNew(void);
/// Drops any old content and starts an empty child list.
ZO_API void ZoCollisionObjectCombo_Initialise(ZoCollisionObjectCombo* combo);
/// Replaces the content by one convex box of full sizes width x height x depth centred on the origin.
ZO_API void ZoCollisionObjectCombo_InitialiseAsABox(ZoCollisionObjectCombo* combo, float width, float height, float depth);
/// Replaces the content by one convex box given by centre and half extent.
ZO_API void ZoCollisionObjectCombo_InitialiseAsABox2(ZoCollisionObjectCombo* combo, const ZoAABB* box);
/// Replaces the content by one convex box (centre and half extent) moved by frame; a null frame is the identity.
ZO_API void ZoCollisionObjectCombo_InitialiseAsAnOrientedBox(ZoCollisionObjectCombo* combo, const ZoAABB* box, const ZoFrame* frame);
/// Replaces the content by one sphere.
ZO_API void ZoCollisionObjectCombo_InitialiseAsASphere(ZoCollisionObjectCombo* combo, const ZoVec3* centre, float radius);
/// Replaces the content by one capsule: the segment from pointA to pointB swept by a ball of radius.
ZO_API void ZoCollisionObjectCombo_InitialiseAsACapsule(ZoCollisionObjectCombo* combo, const ZoVec3* pointA, const ZoVec3* pointB, float radius);
/// Replaces the content by one flat-ended cylinder of radius around the segment from pointA to pointB.
ZO_API void ZoCollisionObjectCombo_InitialiseAsACylinder(ZoCollisionObjectCombo* combo, const ZoVec3* pointA, const ZoVec3* pointB, float radius);
/// Replaces the content by the convex hull of count points (16 bytes each); 0 if the hull failed and a box around the points was used.
ZO_API int ZoCollisionObjectCombo_InitialiseFromPointList(ZoCollisionObjectCombo* combo, const ZoVec3* points, int count);
/// Appends a simple shape or line list and takes a reference to it; returns the child count. Other kinds of object are refused.
ZO_API int ZoCollisionObjectCombo_AddCollisionObject(ZoCollisionObjectCombo* combo, ZoCollisionObject* child);
/// Removes the first entry equal to child, keeping the order of the rest; the combo's reference stays with the child for the caller to release, and the combined box is kept. A removed line list no longer counts in ZoCollisionObjectCombo_GetMaxNumLineCollisions.
ZO_API void ZoCollisionObjectCombo_RemoveCollisionObject(ZoCollisionObjectCombo* combo, ZoCollisionObject* child);
/// Removes the entry at index if it exists, as ZoCollisionObjectCombo_RemoveCollisionObject does.
ZO_API void ZoCollisionObjectCombo_RemoveCollisionObject2(ZoCollisionObjectCombo* combo, int index);
/// Number of children.
ZO_API int ZoCollisionObjectCombo_GetNumCollisionObjects(ZoCollisionObjectCombo* combo);
/// The child at index, or null when index is outside 0 .. count - 1; the combo keeps its reference.
ZO_API ZoCollisionObjectSimple* ZoCollisionObjectCombo_GetCollisionObject(ZoCollisionObjectCombo* combo, int index);
/// Number of lines of the combo's line-list child, or 0 without one.
ZO_API int ZoCollisionObjectCombo_GetMaxNumLineCollisions(ZoCollisionObjectCombo* combo);
/// Total mass at density, combined centre of mass and inertia about it in the combo's axes; returns centreOfMass.
ZO_API ZoVec3* ZoCollisionObjectCombo_CalculateMass(ZoCollisionObjectCombo* combo, float density, float* mass, ZoVec3* centreOfMass, ZoMat33* inertia);
/// Releases every child and the child list and zeroes the combined box; the combo can be initialised again.
ZO_API void ZoCollisionObjectCombo_Finalise(ZoCollisionObjectCombo* combo);
/// Pointer to the combined local-space box; valid while the combo lives.
ZO_API const ZoAABB* ZoCollisionObjectCombo_GetAABB(ZoCollisionObjectCombo* combo);
/// Tests the segment start .. start + direction * length (direction unit) against every child; record keeps the nearest hit. 1 on a hit.
ZO_API int ZoCollisionObjectCombo_TestLineForCollision(ZoCollisionObjectCombo* combo, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record);
/// Debug drawing of every child in frame; no drawing sink is installed, so nothing is drawn.
ZO_API void ZoCollisionObjectCombo_Render(ZoCollisionObjectCombo* combo, const ZoFrame* frame);
/// 1: combos can be written to collision files.
ZO_API int ZoCollisionObjectCombo_Serialisable(ZoCollisionObjectCombo* combo);
/// The same pointer, typed as any collision object.
ZO_API ZoCollisionObject* ZoCollisionObjectCombo_GetZoCollisionObject(ZoCollisionObjectCombo* combo);
/// Drops one reference; the last one releases the children and destroys the combo.
ZO_API void ZoCollisionObjectCombo_Release(ZoCollisionObjectCombo* combo);
// ---- ZoCollisionObjectCombo_ end

/* ======== Polygon meshes ======== */
// ---- ZoCollisionObjectAABBMesh_ begin
// ---- ZoCollisionObjectAABBMesh_ end

/* ======== Line lists (ray sets such as wheel rays) ======== */
// ---- ZoCollisionObjectLineList_ begin
/* A line list has no volume or mass and is never hit by line tests; added to a body's combo, each of
 * its lines reports during a step the nearest thing it cuts. */
/// A new empty line list (reference count 1); null when memory is exhausted.
ZO_API ZoCollisionObjectLineList* ZoCollisionObjectLineList_CreateNew(void);
/// Replaces the lines by a copy of count lines, each a start point then an end point (2 * count ZoVec3s), in local space.
ZO_API void ZoCollisionObjectLineList_Initialise(ZoCollisionObjectLineList* lines, const ZoVec3* points, int count);
/// Number of lines.
ZO_API int ZoCollisionObjectLineList_GetNumLines(ZoCollisionObjectLineList* lines);
/// Frees the lines (count 0).
ZO_API void ZoCollisionObjectLineList_Finalise(ZoCollisionObjectLineList* lines);
/// The local-space box of all end points, by value; all zero without lines.
ZO_API ZoAABB ZoCollisionObjectLineList_CalculateBoundingBox(ZoCollisionObjectLineList* lines);
/// Lines have no volume: mass 0, centre 0 and a zero inertia for any density; returns centreOfMass.
ZO_API ZoVec3* ZoCollisionObjectLineList_CalculateMass(ZoCollisionObjectLineList* lines, float density, float* mass, ZoVec3* centreOfMass, ZoMat33* inertia);
/// The common collision-object line test; for a line list always 0 with the record untouched.
ZO_API int ZoCollisionObjectLineList_TestLineForCollision(ZoCollisionObjectLineList* lines, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record);
/// 1: line lists can be written to collision files.
ZO_API int ZoCollisionObjectLineList_Serialisable(ZoCollisionObjectLineList* lines);
/// Debug drawing of the lines in frame; no drawing sink is installed, so nothing is drawn.
ZO_API void ZoCollisionObjectLineList_Render(ZoCollisionObjectLineList* lines, const ZoFrame* frame);
/// Drops one reference; the last one destroys the line list.
ZO_API void ZoCollisionObjectLineList_Release(ZoCollisionObjectLineList* lines);
// ---- ZoCollisionObjectLineList_ end

#ifdef __cplusplus
}
#endif

#endif /* ZOPHYSICS_H */
