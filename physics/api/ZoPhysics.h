/* ZoPhysics: a rigid-body physics engine behind a flat C interface (C99 and C++).
 *
 * Every function is named Zo + class + _ + operation and takes the object it acts on first.
 *
 * A host's life with the engine:
 *  1. ZoPhysics_CreateInstance() (or ZoPhysics_CreateInstance2(...)), then
 *     physics = ZoPhysics_GetInstance(); null means memory ran out. Change settings with the
 *     ZoPhysics_Set... functions before the first update.
 *  2. Make shapes: combo = ZoCollisionObjectCombo_CreateNew(), then one of its InitialiseAs...
 *     functions, or ZoCollisionObjectCombo_Initialise and ZoCollisionObjectCombo_AddCollisionObject
 *     for a compound. A body can also make its own one-shape combo (ZoDynamicObject_InitialiseAs...).
 *  3. Make bodies: body = ZoDynamicObject_CreateNew(); ZoDynamicObject_Initialise(body, combo);
 *     place it with ZoDynamicObject_SetFrame or ZoDynamicObject_SetPosition. Level geometry:
 *     ZoStaticObject_CreateNew(), then ZoStaticObject_Initialise before it is added.
 *  4. Add them: ZoPhysics_AddDynamicObject(physics, body, 1), ZoPhysics_AddStaticObject(physics, object).
 *  5. Each frame: apply impulses or set velocities, ZoPhysics_Update(physics, dt), then read each
 *     body's pose through ZoDynamicObject_GetFrame.
 *  6. Release: drop your references as soon as you no longer need them (the world keeps what it
 *     holds alive). ZoPhysics_DestroyInstance() removes every body and static object and drops the
 *     world's references; release whatever you still hold afterwards.
 *
 * Ownership. Bodies, static objects and collision objects are reference counted. CreateNew returns
 * an object holding one reference, the caller's; each Release drops one and the last frees the
 * object. Every holder takes its own reference: a body on its shape, a combo on each child, a
 * static object on its internal body, the world on each body and static object added to it. So
 * after ZoPhysics_AddDynamicObject(physics, body, 1) the host may call ZoDynamicObject_Release(body)
 * and the body lives until it leaves the world. There is no add-reference function: every pointer
 * the engine returns other than from CreateNew (a combo's child, a body's shape, a static object's
 * internal body, the world) is lent and never released by the host.
 *
 * Rules for every function:
 *  - One thread. Call everything from the same thread; nothing is locked, and callbacks run on that
 *    thread inside the call that triggers them.
 *  - Booleans are 32-bit ints. An argument counts by its low byte only ((x & 0xFF) != 0, so 0x100 is
 *    false); a result is always 0 or 1.
 *  - Checking. A Release build validates nothing: a null, released or foreign object pointer is
 *    undefined behaviour, and values are stored as given unless a function says that it clamps them
 *    or what it does with them. A checked build (Debug and sanitizer builds) refuses such calls and
 *    says why: see ZoDiagnostics_ below.
 *  - Vectors, matrices, frames and boxes cross by pointer. A ZoVec3 is four floats: always pass 16
 *    bytes. Setters copy from the caller's value. Getters return pointers into the engine object's
 *    own storage: they show the current value (copy it to keep it) and stay valid while the object
 *    lives (a static object's, while its geometry does).
 *  - Alignment. Every ZoVec3, ZoMat33, ZoFrame and ZoAABB pointer the host passes needs only the
 *    alignment of a float (4 bytes): a value inside a host struct, or in an array of another
 *    language, is fine. That holds for arrays of points (16 bytes per point, packed), for the
 *    outputs the engine writes (the CalculateMass functions) and for a ZoCollision record the host
 *    keeps itself too. Every pointer the engine returns, objects and getters alike, is 16-byte
 *    aligned, except that the getters of a host's own ZoCollision point into it, with its alignment.
 *
 * Units and conventions:
 *  - Lengths in metres, time in seconds, angles in radians; velocities in m/s and rad/s. Mass is in
 *    the host's unit: bodies built from shapes weigh 10 per cubic metre of volume. Gravity defaults
 *    to (0, -9.81, 0), so y is up unless the host sets another gravity.
 *  - Matrices act on row vectors: v' = v * M. Row i of a rotation is local axis i seen in the parent
 *    space, and A * B applies A first, then B. A point p in a frame's local space lies at
 *    p * rotation + position in the parent space.
 *  - Handedness: the engine has none of its own. Cross products are the usual formula (x cross y = z)
 *    and a positive turn about +z takes +x towards +y. In left-handed game coordinates (x right,
 *    y up, z forward) turns and cross products therefore follow the left-hand rule; in right-handed
 *    ones, the right-hand rule. An angular velocity is the world-space turn axis times the rate.
 *  - Boxes (ZoAABB) are a centre and a half extent.
 *
 * Bodies collide, bounce, slide, stack and sleep: every shape kind against every other (but line
 * lists against line lists) and against the polygons of static meshes. A body's line list records
 * per line the nearest thing it touched in the step (wheel rays on terrain). Joints tie bodies
 * together or to the world: hinges, sockets, sliders and orientation limits. A group of touching
 * and jointed bodies within the slow solver's limits (ZoPhysics_SetSlowSolverMaxNumCollisions and
 * ZoPhysics_SetSlowSolverMaxNumObjects, 128 contacts and 129 bodies by default) is solved exactly:
 * balls bounce to e squared of their drop, head-on meetings keep their momentum, joints hold
 * tighter. Bigger groups, and any group whose exact solve fails or would raise its energy by more
 * than a fifth, are solved by the iterative solver in the same update; limits of 0 send every
 * group there.
 *
 * Limits worth knowing (measured at 60 updates per second and Earth gravity):
 *  - Small bodies. Balls down to 0.05 mm radius and boxes down to 0.2 mm half side stay on what they
 *    land on, a moving or resting body as much as a static one; smaller boxes may pass through a
 *    moving or resting body, and bodies under 1e-7 m may. On a static box or mesh every kind of body
 *    stays down to 1e-12 m. A contact is left alone until it is 2 % of the smaller body's size deep,
 *    and no body counts as smaller than a point (whose box grows by 1 cm a side): bodies under about
 *    1 cm rest up to 0.35 mm deep in what holds them, or that far above it. A shape far smaller than
 *    the float spacing of its coordinates in what it touches (about 1e-7 of its distance from that
 *    object's origin) acts there as a point, a cylinder as the ball it fills. A cylinder of no
 *    length touches nothing, and points spanning less than about 1e-11 m give the box 8 cm across
 *    that stands in for a hull that cannot be built.
 *  - Long and thin bodies. The size a contact is measured against is, for a body more than about 3.5
 *    times longer than thick, four of its half thicknesses rather than the half-diagonal of its box:
 *    a log, pipe, plank or rod lying on a floor rests within 8 % of its half thickness of touching
 *    it, however long. Rods and planks at least 2 mm thick stay on box floors and meshes at up to
 *    10 000 times longer than thick (measured up to 10 km long); thinner ones may sink through.
 *  - Large bodies. Every kind of body up to 1e6 m across lands and stays on a box floor or a mesh, in
 *    a world whose dimensions hold it.
 *  - Overlaps. Bodies created overlapping (respawns, explosions, level loads) are pushed apart at
 *    up to about |gravity| / 10 m/s per contact, and a push never sends a body away faster than
 *    about 3.4 m/s at Earth gravity, however many bodies it overlaps; it scales with |gravity|,
 *    and without gravity overlaps are not pushed apart at all. A body moving faster than that
 *    along the contact is not pushed out any further. Balls whose centres lie within 1 cm of each
 *    other (and capsules whose axes do) are not pushed apart: create them apart.
 *
 * Where the parts live in the source: the contact store, collision gathering and collision groups in
 * physics/world; the pair tests in physics/narrowphase (their dispatch, one file per family of
 * routines, and the geometry helpers they share); joints in physics/joints; the contact kernels and
 * the fast and slow solvers in physics/solver; the recorder in physics/world. Each exported family
 * has its own file in physics/api.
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

/* ======== Value types (layouts are fixed; the engine hands out pointers to its own copies) ======== */

/// A 3-vector stored as four floats; the fourth (w) is padding. Pass all 16 bytes; setters copy w as given, so do not rely on its value.
typedef struct ZoVec3 { float x, y, z, w; } ZoVec3;
/// A 3x3 matrix of three rows, each stored as a ZoVec3; vectors multiply from the left (v' = v * M).
typedef struct ZoMat33 { ZoVec3 row[3]; } ZoMat33;
/// A rigid frame, 64 bytes: the rotation (row i is local axis i in the parent space), then the position.
typedef struct ZoFrame { ZoMat33 rotation; ZoVec3 position; } ZoFrame;
/// An axis-aligned box, 32 bytes: centre, then half extent.
typedef struct ZoAABB { ZoVec3 centre; ZoVec3 halfExtent; } ZoAABB;

/* ======== Opaque handles ======== */
typedef struct ZoPhysics ZoPhysics;
typedef struct ZoDynamicObject ZoDynamicObject;
typedef struct ZoStaticObject ZoStaticObject;
typedef struct ZoPhysicsJoint ZoPhysicsJoint;
typedef struct ZoCollision ZoCollision;
typedef struct ZoLineIntersection ZoLineIntersection;
typedef struct ZoSurfaceAttribute ZoSurfaceAttribute;
/// A recording in progress (ZoRecorder_Start).
typedef struct ZoRecorder ZoRecorder;
/// Any collision object; the family names below are the same handle, so no casts are needed.
typedef struct ZoCollisionObject ZoCollisionObject;
typedef ZoCollisionObject ZoCollisionObjectSimple;
typedef ZoCollisionObject ZoCollisionObjectCombo;
typedef ZoCollisionObject ZoCollisionObjectAABBMesh;
typedef ZoCollisionObject ZoCollisionObjectLineList;

/* ======== Callbacks ======== */
/* The host callbacks the world takes; each boolean result is 8 bits (0 false). The records they
 * receive belong to the engine and are valid only during the call. A callback runs while the
 * world is walking its own lists, so what it may do to the world is limited, and what it may not
 * do is refused or put off rather than left to break the walk:
 *  - From any of the four below, ZoPhysics_Update and ZoPhysics_DestroyInstance do nothing: call
 *    them once the call that ran the callback has returned.
 *  - The three collision callbacks run inside ZoPhysics_Update. A body or static object they
 *    remove (ZoPhysics_RemoveDynamicObject, ZoPhysics_RemoveStaticObject) stays in the world until
 *    the update ends, alive even if the host releases its own last reference at once: its contacts
 *    of this update are still solved and reported, and it leaves right after the post-process
 *    callbacks (adding it back before then does nothing). Sizing settings set there wait for the first set-up after the update; box visits
 *    and ZoPhysics_WakeUpAllIntersectingObjects do nothing there. Bodies may be added, and
 *    velocities, frames, options and materials set, with effect at once. */
/* The pair test runs while the world looks for contacts, before the pair's shapes are tested:
 * there ZoDynamicObject_Finalise, the ZoDynamicObject_Initialise... functions,
 * ZoDynamicObject_SetCollisionObject and the ZoDynamicObject_ReinitCollisionAs... functions do
 * nothing to a body of the world (the tests use its shape and pairs), and a shape a body of the
 * world holds must not be changed (a combo's children added, removed or re-initialised). */
/// Called for each candidate pair of dynamic bodies (the first has the larger or equal ID); return 0 to skip the pair this step.
typedef unsigned char (*ZoDynamicVsDynamicCollisionTestCallBack)(ZoDynamicObject* first, ZoDynamicObject* second);
/* The pre-process callback runs in the middle of a pair's test, with the same limits as the pair
 * test. It may change any field of the contact but the two bodies it is between: whatever it
 * writes into objects A and B (null included), the contact stays between the pair's bodies. */
/// Called for each new contact before it is stored; return 0 to discard it.
typedef unsigned char (*ZoPreProcessCollisionCallBack)(ZoCollision* collision);
/* The post-process callback runs once every pair has been tested and solved: a body finalised,
 * re-initialised or given a new shape there takes the change at once, but the contacts handed
 * over after that may still name the shapes it had (do not use those). */
/// Called after the step with the first contact of every contact set.
typedef void (*ZoPostProcessCollisionCallBack)(ZoCollision* collision);
/* A box visit's callback runs outside the update. It may remove bodies (at once), finalise them or
 * give them new shapes, and the visit still hands over every body once; it may not ask for the
 * bodies in a box again (ZoPhysics_ForAllIntersectingObjects and
 * ZoPhysics_WakeUpAllIntersectingObjects do nothing inside it). */
/// Called by ZoPhysics_ForAllIntersectingObjects for each body near the box, with the host's value passed through unchanged (pointer-sized: a pointer, or any integer that fits one).
typedef void (*ZoIntersectingObjectCallBack)(ZoDynamicObject* body, void* userData);
/// Debug drawing: a line from one point to another in colour 0xAARRGGBB, with the host's value given to ZoDebugDraw_SetLineCallBack.
typedef void (*ZoDebugDrawLineCallBack)(const ZoVec3* from, const ZoVec3* to, unsigned int colour, void* userData);
/// Debug drawing: a triangle of a shape's surface, corners counter-clockwise seen from outside the solid.
typedef void (*ZoDebugDrawTriangleCallBack)(const ZoVec3* a, const ZoVec3* b, const ZoVec3* c, unsigned int colour, void* userData);
/// Debug drawing: a stored contact, its world-space point and unit normal.
typedef void (*ZoDebugDrawContactCallBack)(const ZoVec3* position, const ZoVec3* normal, unsigned int colour, void* userData);
/// A checked build's report of a refused call: the function's name ("ZoDynamicObject_SetMass") and what is wrong ("body is null"); both texts are valid only during the call.
typedef void (*ZoMisuseCallBack)(const char* function, const char* fault, void* userData);

/* ======== The world (ZoPhysics_): instance, settings, registration, update ======== */
// ---- ZoPhysics_ begin
/* The world is a singleton: the four instance functions act on it, and every other ZoPhysics_
 * function takes the instance pointer first. Sizing settings (the world dimensions and the eight
 * limits from ZoPhysics_SetMaxNumCollisions to ZoPhysics_SetSpacialDivisionMaxMemory) are stored at
 * once without a range check and take effect at the next ZoPhysics_SetupSimulation, which the next
 * update, body registration or removal also runs; their getters return the stored value, which may
 * not be in force yet. Only the structures whose settings changed are rebuilt, and registered
 * bodies stay registered. */

/// Creates the world with the default settings if none exists; does nothing otherwise. If memory runs out no world exists afterwards. A new world steps exactly as the first world of the process did (body ids and user groups keep counting).
ZO_API void ZoPhysics_CreateInstance(void);
/// Creates the world if none exists, with these dimensions (metres), gravity (m/s^2), smallest cell size (metres) and broad-phase memory budget (bytes), and sets it up; bits 0x1E0 of flags choose the broad phase (0x20: 2, 0x40: 3, 0x60: 4, 0x80: 0, 0x100 or anything else: 1) and the other bits are ignored. Ignores all arguments if a world exists; leaves no world if memory runs out. A new world steps exactly as the first one made with the same arguments did.
ZO_API void ZoPhysics_CreateInstance2(const ZoAABB* worldDimensions, const ZoVec3* gravity, unsigned int flags, float spacialDivisionMinSize, int spacialDivisionMaxMemory);
/// The world, or null when there is none (before creation, after ZoPhysics_DestroyInstance, or when creation ran out of memory).
ZO_API ZoPhysics* ZoPhysics_GetInstance(void);
/// Destroys the world: removes every body and static object (dropping the world's references) and frees the rest; does nothing if there is no world, or from inside one of its callbacks (see Callbacks). Objects the host still holds stay valid and are the host's to release.
ZO_API void ZoPhysics_DestroyInstance(void);
/// Applies changed sizing settings now, rebuilding only the structures they size; does nothing if no setting changed. Inside ZoPhysics_Update (its callbacks included) the change waits for the first set-up after it. A structure whose new settings cannot be built for lack of memory (say a moving body limit of 2^30) keeps its old form and settings (in a world never set up, it gets the defaults), so the world goes on with what it has; the settings are not tried again until one of them is set to a new value.
ZO_API void ZoPhysics_SetupSimulation(ZoPhysics* physics);

/// Sets gravity (m/s^2, all four floats copied); takes effect at once. Default (0, -9.81, 0).
ZO_API void ZoPhysics_SetGravity(ZoPhysics* physics, const ZoVec3* gravity);
/// Pointer to the stored gravity; valid while the world lives.
ZO_API const ZoVec3* ZoPhysics_GetGravity(ZoPhysics* physics);
/// Sets the box the simulation covers (centre and half extent, metres): a moving body whose world box centre is not strictly inside it is frozen at rest. Default centre 0, half extent 1000.
ZO_API void ZoPhysics_SetWorldDimensions(ZoPhysics* physics, const ZoAABB* worldDimensions);
/// Pointer to the stored world dimensions (the value set, which may not be in force yet); valid while the world lives.
ZO_API const ZoAABB* ZoPhysics_GetWorldDimensions(ZoPhysics* physics);
/// Sets how many contact records the world can hold. Default 4096.
ZO_API void ZoPhysics_SetMaxNumCollisions(ZoPhysics* physics, int maxNumCollisions);
/// The stored contact record limit.
ZO_API int ZoPhysics_GetMaxNumCollisions(ZoPhysics* physics);
/// Sets how many bodies can move at once: a body woken while the list is full stays at rest unless a still or touching moving body can be put to rest for it, and a smaller limit puts the moving bodies beyond it to rest. Default 1024.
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
/// Sets how many touching body pairs the world can track; in force when the contact store is next rebuilt, which only a change of ZoPhysics_SetMaxNumCollisions does. Default 8192.
ZO_API void ZoPhysics_SetMaxNumObjectPairs(ZoPhysics* physics, int maxNumObjectPairs);
/// The stored body pair limit.
ZO_API int ZoPhysics_GetMaxNumObjectPairs(ZoPhysics* physics);
/// Chooses the broad phase: 0 octree within the memory budget, 1 keyed octree, 2/3/4 grid over the x-y/x-z/y-z axes (any other value: an x-z grid). Default 0.
ZO_API void ZoPhysics_SetSpacialDivisionType(ZoPhysics* physics, int type);
/// The stored broad-phase type.
ZO_API int ZoPhysics_GetSpacialDivisionType(ZoPhysics* physics);
/// Sets the smallest broad-phase cell size (metres) of types 0 and 2 to 4. Default 1.
ZO_API void ZoPhysics_SetSpacialDivisionMinSize(ZoPhysics* physics, float minSize);
/// The stored smallest cell size.
ZO_API float ZoPhysics_GetSpacialDivisionMinSize(ZoPhysics* physics);
/// Sets the broad-phase memory budget (bytes) of types 0 and 2 to 4. Type 0 clamps it to 1 GiB (1073741824 bytes, more than a million bodies use) and takes memory from it only as its bodies need nodes (the budget counts its nodes in 32-bit words, 44 and 16 bytes; with 64-bit pointers and the bounds each node keeps of what it holds, the octree takes up to about 3.6 times the budget): give it about 100 bytes per body for bodies spread like a town's or a crowd's (the default holds some 2 500), and up to 60 bytes per level of its tree (11 at the default dimensions and cell size) for each body far from all others. Short of that, bodies are filed high in the tree, where every pair search and query near them meets them all: a body beside 10 000 resting ones costs some 50 times what it costs alone at the default budget, and the same as alone at 1000000 bytes. Default 262144.
ZO_API void ZoPhysics_SetSpacialDivisionMaxMemory(ZoPhysics* physics, int maxMemory);
/// The stored memory budget.
ZO_API int ZoPhysics_GetSpacialDivisionMaxMemory(ZoPhysics* physics);
/// On: a resting body touched by a moving one wakes only if pushed harder than its mass while the contact store is under half full, and quiet bodies are put to rest early to keep contact records free. Off: a touched resting body wakes whenever the moving list has room. Takes effect at once. Default on.
ZO_API void ZoPhysics_SetMovementPropagationEnabled(ZoPhysics* physics, int enabled);
/// 1 if movement propagation is on, else 0.
ZO_API int ZoPhysics_IsMovementPropagationEnabled(ZoPhysics* physics);
/// On: each contact the update stores is drawn as it is stored, through the contact callback of ZoDebugDraw_SetContactCallBack (world-space point and normal, colour 0xFF00FF00); nothing is drawn without that callback. Default off.
ZO_API void ZoPhysics_SetRenderCollisionsEnabled(ZoPhysics* physics, int enabled);
/// 1 if contacts are passed to the debug drawing hook, else 0.
ZO_API int ZoPhysics_IsRenderCollisionsEnabled(ZoPhysics* physics);

/* -- Callbacks: each takes effect at once; null removes it. They run inside ZoPhysics_Update on
 * the caller's thread; what they may do to the world is said with their types above. The
 * pre-process callback may edit the contact (setting flags 0x1000 and 0x2000 together drops it);
 * removals asked for from any of them wait until the update's post-process calls are done. -- */
/// Sets the test asked once per candidate pair before its contacts are looked for (0 skips the pair this pass).
ZO_API void ZoPhysics_SetDynamicVsDynamicCollisionTestCallBack(ZoPhysics* physics, ZoDynamicVsDynamicCollisionTestCallBack callBack);
/// The pair test last set, or null.
ZO_API ZoDynamicVsDynamicCollisionTestCallBack ZoPhysics_GetDynamicVsDynamicCollisionTestCallBack(ZoPhysics* physics);
/// Sets the callback each new contact passes before it is stored, in world space with its combined friction and restitution (0 drops it).
ZO_API void ZoPhysics_SetPreProcessCollisionCallBack(ZoPhysics* physics, ZoPreProcessCollisionCallBack callBack);
/// The pre-process callback last set, or null.
ZO_API ZoPreProcessCollisionCallBack ZoPhysics_GetPreProcessCollisionCallBack(ZoPhysics* physics);
/// Sets the callback that sees the first contact of every contact set once both passes of an update are done (its impulse is the one the solvers applied).
ZO_API void ZoPhysics_SetPostProcessCollisionCallBack(ZoPhysics* physics, ZoPostProcessCollisionCallBack callBack);
/// The post-process callback last set, or null.
ZO_API ZoPostProcessCollisionCallBack ZoPhysics_GetPostProcessCollisionCallBack(ZoPhysics* physics);

/* -- Registration, rest and wake. The world holds one reference on every registered body and
 * static object, so the host may release its own after adding it; removal drops the world's. -- */
/// Registers the body (one reference taken) and files it in the broad phase. With moving it joins the moving list, a full list first putting a still or touching body to rest if it has one; it starts at rest without moving, when the list stays full, or with movement disabled. A body already in a world is left alone.
ZO_API void ZoPhysics_AddDynamicObject(ZoPhysics* physics, ZoDynamicObject* body, int moving);
/// Unregisters the body and drops the world's reference; called from a collision callback, the removal happens once the update's post-process calls are done (the body stays valid until then). Bodies resting on it are not woken and hover where they are until something touches them: ZoPhysics_WakeUpAllIntersectingObjects over its world box (ZoDynamicObject_GetWorldAABB, grown a little) wakes them, before or after the removal. A body not in this world is left alone.
ZO_API void ZoPhysics_RemoveDynamicObject(ZoPhysics* physics, ZoDynamicObject* body);
/// Registers the static object (one reference taken) and its internal body, at rest; adding it twice does nothing. Initialise it first: geometry it is given later does not enter the world.
ZO_API void ZoPhysics_AddStaticObject(ZoPhysics* physics, ZoStaticObject* object);
/// Unregisters the static object and its internal body and drops the world's references (from a collision callback, the body leaves once the update's post-process calls are done); a static object not in the world is left alone. Bodies resting on it hover where they are, as for ZoPhysics_RemoveDynamicObject: ZoPhysics_WakeUpAllIntersectingObjects over its world box (ZoStaticObject_GetWorldAABB) wakes them.
ZO_API void ZoPhysics_RemoveStaticObject(ZoPhysics* physics, ZoStaticObject* object);
/// The same as ZoDynamicObject_SetToMoving(body, evict); physics is not used.
ZO_API void ZoPhysics_SetDynamicObjectIsMoving(ZoPhysics* physics, ZoDynamicObject* body, int evict);
/// Puts a moving body of this world to rest where it is (velocities zero, next frame = frame, line results cleared); does nothing for a body that is not moving or not in this world. ZoDynamicObject_SetToMoving wakes it again.
ZO_API void ZoPhysics_SetDynamicObjectAtRest(ZoPhysics* physics, ZoDynamicObject* body);
/// Wakes the broad phase's candidates for box (centre and half extent): every registered body whose world box overlaps it, and possibly nearby ones the broad phase does not tell apart, each once however often the broad phase finds it; movement-disabled bodies stay at rest. Does nothing inside an update or its callbacks, or inside a ZoPhysics_ForAllIntersectingObjects callback.
ZO_API void ZoPhysics_WakeUpAllIntersectingObjects(ZoPhysics* physics, const ZoAABB* box);

/* -- Stepping. An update follows each body from its pose at the start of the step to the pose its
 * velocities take it to, and stops it where it first meets something on the way, so fast bodies do
 * not pass through what they hit. Thrown at a floor at 30 to 1000 m/s (the most the engine allows)
 * and spinning at up to its 50 rad/s, bodies of every kind from 5 cm to 1 m across stayed on a
 * static box 5 cm thick and on a mesh in all of 10 800 throws made at steps of 1/60 s, in all of
 * them at 1/30 s and in all but one at 1/15 s. The way is followed along straight lines while the
 * body falls and turns, so the longer the step, the deeper a landing body is pressed into what it
 * lands on before the contacts push back: one pressed past the middle of a thin floor is pushed
 * out below it, and one pressed wholly behind a mesh falls through. At steps of 1/10 s, 8 of the
 * 10 800 throws went through. -- */
/// Advances the world by dt seconds as given (no sub-steps, no clamping), after ZoPhysics_SetupSimulation; a dt that is not above 0 (NaN included, which a checked build refuses) only counts the call, and a call from inside one of the world's callbacks (see Callbacks) does nothing at all. Moving bodies whose world box centre has left the world dimensions are frozen at rest.
ZO_API void ZoPhysics_Update(ZoPhysics* physics, float dt);
/// Draws every registered body's shape in its frame (ZoDynamicObject_Render), static objects' included but for polygon meshes, then every joint of those bodies as lines (from each body's centre to its anchor and between the anchors, a hinge's axis, a slider's track, a vector constraint's direction), through the ZoDebugDraw_ callbacks; does nothing without a line or triangle callback.
ZO_API void ZoPhysics_Render(ZoPhysics* physics);

/* -- Queries: line tests and visits of the bodies near a box. The line tests fill a ZoCollision the
 * host holds: ZoCollision_CollisionOccurred is 1 after a hit, and then ZoCollision_GetPosition and
 * ZoCollision_GetNormal give the world-space point and outward surface normal, ZoCollision_GetObjectA
 * the body hit, ZoCollision_GetCollisionObjectA the shape hit, ZoCollision_GetIntersectingDepth the
 * distance from start and ZoCollision_GetTime that distance as a fraction of the length. After a
 * miss the record holds the limits of the test: occurred 0, depth = length, time 1, position at the
 * end point, normal = -direction. Of several hits the nearest wins. A body is tested only if the
 * flags admit its kind (the ZO_LINE_TEST_ bits; other bits are ignored); bodies with collision
 * disabled are never hit. Static objects are tested through their internal bodies. -- */
/// Also test bodies whose shape is a combo: every body made by a ZoDynamicObject_InitialiseAs... function, and most static objects.
#define ZO_LINE_TEST_COMBOS 0x1u
/// Also test bodies whose shape is a polygon mesh.
#define ZO_LINE_TEST_MESHES 0x2u
/// Also test ghost bodies.
#define ZO_LINE_TEST_GHOSTS 0x8u
/// Tests the segment start .. start + direction * length (direction of unit length, length in metres) against the bodies the flags admit and leaves the nearest hit in result (see above); 1 if there was one, else 0.
ZO_API int ZoPhysics_TestLineForCollision(ZoPhysics* physics, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* result, unsigned int flags);
/// ZoPhysics_TestLineForCollision for the segment from start to end; a segment of length 0 (below 1.2e-38) is taken to point along +y.
ZO_API int ZoPhysics_TestLineForCollision2(ZoPhysics* physics, const ZoVec3* start, const ZoVec3* end, ZoCollision* result, unsigned int flags);
/// Calls callback(body, userData) once for each body the broad phase finds near box (centre and half extent): every body whose world box overlaps it, and possibly nearby ones (test the overlap yourself where it matters); a static object shows up as its internal body, and a body the broad phase finds more than once (filed in several of its cells) is handed over once. The callback may remove the body it is given, or any other, from the world, but may not ask for the bodies in a box again: from inside the callback this function and ZoPhysics_WakeUpAllIntersectingObjects do nothing, and the visit under way still hands over every body once. Does nothing with a null callback or inside ZoPhysics_Update (its callbacks included).
ZO_API void ZoPhysics_ForAllIntersectingObjects(ZoPhysics* physics, const ZoAABB* box, ZoIntersectingObjectCallBack callback, void* userData);
// ---- ZoPhysics_ end

/* ======== Rigid bodies (ZoDynamicObject_) ======== */
// ---- ZoDynamicObject_ begin
/* A body is built on a collision object, usually a combo: the InitialiseAs... functions make a
 * one-shape combo that the body alone holds (if memory runs out while it is built, they and the
 * ReinitCollisionAs... functions leave the body as it was). A combo gives the body its mass at
 * density 10, its centre of mass (the centre offset, in body coordinates) and its inertia about
 * that centre. The mass stays within [1e-9, 1e9]: a solid shape without volume (a ball of radius
 * 0, a cylinder of no length) makes the body a point of mass 1e-9, and one whose moments leave
 * the float range (far under a micrometre) turns like the solid box of its bounds. No moment is
 * held below 1e-5 of the largest, so a rod more than about 400 times longer than thick spins about
 * its own axis less readily than the solid would. Frames place the body's origin; velocities are world space, of the centre of mass.
 * A body does nothing until it is added to the world (ZoPhysics_AddDynamicObject), and one in no
 * world feels no gravity. Setters do not wake a resting body: ZoDynamicObject_SetToMoving does. */

/* -- Creation, shape and lifetime. From inside the pair test or the pre-process callback, Finalise,
 * the Initialise functions, SetCollisionObject and the ReinitCollisionAs... functions do nothing to
 * a body in the world (see Callbacks). -- */
/// A new empty body (reference count 1, no shape, mass 0), to be initialised before use; null when memory is exhausted.
ZO_API ZoDynamicObject* ZoDynamicObject_CreateNew(void);
/// Drops one reference; the last one finalises and frees the body (a registered body is held by the world's reference).
ZO_API void ZoDynamicObject_Release(ZoDynamicObject* body);
/// Gives the body the shape (one reference taken; null leaves it without one), a new id and default friction, restitution, gravity factor and group settings; a moving body is put to rest first. A combo sets the centre offset and, unless it holds only line lists, mass and inertia; another shape keeps mass and inertia and puts the centre of mass at the origin. Frames identity, velocities and forces zero; option flags stay.
ZO_API void ZoDynamicObject_Initialise(ZoDynamicObject* body, ZoCollisionObject* shape);
/// The immovable form used for static geometry: as ZoDynamicObject_Initialise, then mass 1e9, unit inertia, infinite mass and movement disabled.
ZO_API void ZoDynamicObject_Initialise2(ZoDynamicObject* body, ZoCollisionObject* shape);
/// ZoDynamicObject_Initialise on a new combo holding one box (centre and half extent, body coordinates).
ZO_API void ZoDynamicObject_InitialiseAsABox(ZoDynamicObject* body, const ZoAABB* box);
/// ZoDynamicObject_Initialise on a new combo holding one box (centre and half extent) moved by frame.
ZO_API void ZoDynamicObject_InitialiseAsAnOrientedBox(ZoDynamicObject* body, const ZoAABB* box, const ZoFrame* frame);
/// ZoDynamicObject_Initialise on a new combo holding one capsule: the segment end0..end1 (body coordinates) swept by a ball of radius.
ZO_API void ZoDynamicObject_InitialiseAsACapsule(ZoDynamicObject* body, const ZoVec3* end0, const ZoVec3* end1, float radius);
/// ZoDynamicObject_Initialise on a new combo holding one sphere of radius around centre (body coordinates).
ZO_API void ZoDynamicObject_InitialiseAsASphere(ZoDynamicObject* body, const ZoVec3* centre, float radius);
/// ZoDynamicObject_Initialise on a new combo holding one flat-ended cylinder of radius around the segment end0..end1.
ZO_API void ZoDynamicObject_InitialiseAsACylinder(ZoDynamicObject* body, const ZoVec3* end0, const ZoVec3* end1, float radius);
/// ZoDynamicObject_Initialise on a new combo holding the convex hull of count points (16 bytes each), or a box around them when no hull can be built; a hull of more than 128 vertices leaves the shape empty and the mass and inertia unchanged.
ZO_API void ZoDynamicObject_InitialiseFromPointList(ZoDynamicObject* body, const ZoVec3* points, int count);
/// ZoDynamicObject_Initialise on a new combo loaded from the named collision file (tag "ZOColObjCombo"); 1 when it was read. 0 when the file cannot be opened or is not a regular file (never waited on), is not a combo file, is from a newer library, is short or damaged in any way (a hull whose faces, planes, edges or centre are not those of its vertices, more faces or edges than its vertices allow, or a combined box that leaves out a child included), or holds a length beyond the range of collision files (coordinates, radii and half extents at most 1e6 m from zero, boxes around them at most 4e6 m); the body is then left as it was.
ZO_API int ZoDynamicObject_InitialiseFromFile(ZoDynamicObject* body, const char* fileName);
/// Puts a moving body to rest, releases the shape and the line results, and zeroes mass, velocities, flags, host value and centre offset with the current and next frame at identity; the body can be initialised again. A registered body stays registered.
ZO_API void ZoDynamicObject_Finalise(ZoDynamicObject* body);
/// Frames to identity; centre offset, centres of mass, velocities, force and torque to zero; world inertia recomputed. Mass, inertia, shape and flags stay; the world box and broad-phase entry are not refreshed.
ZO_API void ZoDynamicObject_Clear(ZoDynamicObject* body);
/// Replaces the shape (one reference taken, the old one released), then ZoDynamicObject_SetCollisionObjectChanged(changeFlags).
ZO_API void ZoDynamicObject_SetCollisionObject(ZoDynamicObject* body, ZoCollisionObject* shape, int changeFlags);
/// Replaces the shape by a new one-box combo (as ZoDynamicObject_InitialiseAsABox), then ZoDynamicObject_SetCollisionObjectChanged(changeFlags).
ZO_API void ZoDynamicObject_ReinitCollisionAsABox(ZoDynamicObject* body, const ZoAABB* box, int changeFlags);
/// Replaces the shape by a new one-oriented-box combo, then ZoDynamicObject_SetCollisionObjectChanged(changeFlags).
ZO_API void ZoDynamicObject_ReinitCollisionAsAnOrientedBox(ZoDynamicObject* body, const ZoAABB* box, const ZoFrame* frame, int changeFlags);
/// Replaces the shape by a new one-capsule combo, then ZoDynamicObject_SetCollisionObjectChanged(changeFlags).
ZO_API void ZoDynamicObject_ReinitCollisionAsACapsule(ZoDynamicObject* body, const ZoVec3* end0, const ZoVec3* end1, float radius, int changeFlags);
/// Replaces the shape by a new one-sphere combo, then ZoDynamicObject_SetCollisionObjectChanged(changeFlags).
ZO_API void ZoDynamicObject_ReinitCollisionAsASphere(ZoDynamicObject* body, const ZoVec3* centre, float radius, int changeFlags);
/// Replaces the shape by a new one-cylinder combo, then ZoDynamicObject_SetCollisionObjectChanged(changeFlags).
ZO_API void ZoDynamicObject_ReinitCollisionAsACylinder(ZoDynamicObject* body, const ZoVec3* end0, const ZoVec3* end1, float radius, int changeFlags);
/// Re-derives from a combo shape what changeFlags name: 1 its mass, 2 its inertia (scaled to the present mass unless 1 is set too), 4 its centre offset; a combo of only line lists gives no mass or inertia. The line results follow the combo's line list; a shape that is not a combo only drops them.
ZO_API void ZoDynamicObject_SetCollisionObjectChanged(ZoDynamicObject* body, int changeFlags);
/// The shape if it is a combo, else null; lent, the body keeps its reference.
ZO_API ZoCollisionObjectCombo* ZoDynamicObject_GetCollisionObjectCombo(ZoDynamicObject* body);
/// The shape if it is a polygon mesh, else null; lent, the body keeps its reference.
ZO_API ZoCollisionObjectAABBMesh* ZoDynamicObject_GetCollisionObjectComplex(ZoDynamicObject* body);
/// The world the body is registered with, or null.
ZO_API ZoPhysics* ZoDynamicObject_GetPhysics(ZoDynamicObject* body);

/* -- Mass properties and material -- */
/// Sets the mass, clamped to [1e-9, 1e9] (NaN gives 1e-9); the inertia is scaled by the same ratio (left as it is for a body without mass yet).
ZO_API void ZoDynamicObject_SetMass(ZoDynamicObject* body, float mass);
/// The mass (0 for a body never given one).
ZO_API float ZoDynamicObject_GetMass(ZoDynamicObject* body);
/// 1 / mass (0 for a body never given one).
ZO_API float ZoDynamicObject_GetInverseMass(ZoDynamicObject* body);
/// Sets the inertia to that of a solid box of the present mass (centre and half extent, body coordinates) and moves the centre offset to the box centre; the world centres of mass follow only at the next SetFrame, SetPosition or SetCenterOffset.
ZO_API void ZoDynamicObject_SetInertiaFromBox(ZoDynamicObject* body, const ZoAABB* box);
/// Sets the inertia to that of a solid box of the present mass from its full width (x), height (y) and depth (z); the centre offset stays.
ZO_API void ZoDynamicObject_SetInertiaFromBox2(ZoDynamicObject* body, float width, float height, float depth);
/// Pointer to the inertia tensor in body axes, about the centre of mass (10000 times stiffer while rotation is disabled).
ZO_API const ZoMat33* ZoDynamicObject_GetInertia(ZoDynamicObject* body);
/// Pointer to the inverse of the body-space inertia.
ZO_API const ZoMat33* ZoDynamicObject_GetInverseInertia(ZoDynamicObject* body);
/// Pointer to the inertia in world axes, as last computed for the current rotation (by SetFrame, ApplyNextFrame, the update and every inertia or mass change).
ZO_API const ZoMat33* ZoDynamicObject_GetWorldSpaceInertia(ZoDynamicObject* body);
/// Pointer to the inverse of the world-space inertia.
ZO_API const ZoMat33* ZoDynamicObject_GetWorldSpaceInverseInertia(ZoDynamicObject* body);
/// Recomputes the world-space inertia and its inverse from the current rotation.
ZO_API void ZoDynamicObject_UpdateWorldSpaceInertialTensor(ZoDynamicObject* body);
/// Sets the centre of mass in body coordinates; the world centres of mass at the current and next frame follow at once.
ZO_API void ZoDynamicObject_SetCenterOffset(ZoDynamicObject* body, const ZoVec3* offset);
/// Pointer to the centre of mass in body coordinates.
ZO_API const ZoVec3* ZoDynamicObject_GetCenterOffset(ZoDynamicObject* body);
/// Pointer to the centre of mass in world space at the current frame.
ZO_API const ZoVec3* ZoDynamicObject_GetCenterOfMass(ZoDynamicObject* body);
/// Pointer to the centre of mass in world space at the next frame.
ZO_API const ZoVec3* ZoDynamicObject_GetNextCenterOfMass(ZoDynamicObject* body);
/// On: impulses leave the body's motion alone (mass and inertia unchanged).
ZO_API void ZoDynamicObject_SetInfiniteMass(ZoDynamicObject* body, int on);
/// 1 if the body has infinite mass, else 0.
ZO_API int ZoDynamicObject_InfiniteMass(ZoDynamicObject* body);
/// On: the angular velocity is zeroed now and at every integration, and the tensor is made 10000 times stiffer; off gives the former tensor back.
ZO_API void ZoDynamicObject_SetRotationDisabled(ZoDynamicObject* body, int on);
/// 1 if rotation is disabled, else 0.
ZO_API int ZoDynamicObject_RotationDisabled(ZoDynamicObject* body);
/// On: velocities zero, the body is put to rest and cannot be woken; off allows waking again but does not wake it.
ZO_API void ZoDynamicObject_SetMovementDisabled(ZoDynamicObject* body, int on);
/// 1 if movement is disabled, else 0.
ZO_API int ZoDynamicObject_MovementDisabled(ZoDynamicObject* body);
/// Sets the per-body friction factor combined into each contact (not range-checked). Default 1.
ZO_API void ZoDynamicObject_SetFriction(ZoDynamicObject* body, float friction);
/// The friction factor.
ZO_API float ZoDynamicObject_GetFriction(ZoDynamicObject* body);
/// Sets the per-body restitution, clamped to [-1, 1]. Default -1.
ZO_API void ZoDynamicObject_SetRestitution(ZoDynamicObject* body, float restitution);
/// The restitution.
ZO_API float ZoDynamicObject_GetRestitution(ZoDynamicObject* body);
/// Sets the factor on the world gravity for this body (0: no gravity). Default 1.
ZO_API void ZoDynamicObject_SetGravityMult(ZoDynamicObject* body, float gravityMult);
/// The gravity factor.
ZO_API float ZoDynamicObject_GetGravityMult(ZoDynamicObject* body);
/// Scales how soon a still body is put to rest: larger values rest sooner and at higher speeds, 0 never. Default 1.
ZO_API void ZoDynamicObject_SetRestTimeMultiplier(ZoDynamicObject* body, float multiplier);
/// The rest time multiplier.
ZO_API float ZoDynamicObject_GetRestTimeMultiplier(ZoDynamicObject* body);
/// Recomputes the world box: the shape's local box placed at the current frame, merged with it at the next frame (a point at the position for a body without a shape).
ZO_API void ZoDynamicObject_CalculateWorldAABB(ZoDynamicObject* body);
/// Pointer to the world box (centre and half extent) as last computed.
ZO_API const ZoAABB* ZoDynamicObject_GetWorldAABB(ZoDynamicObject* body);

/* -- Frames, velocities, forces and stepping -- */
/// Pointer to the current frame: the pose to draw after ZoPhysics_Update.
ZO_API const ZoFrame* ZoDynamicObject_GetFrame(ZoDynamicObject* body);
/// The same pointer as ZoDynamicObject_GetFrame.
ZO_API const ZoFrame* ZoDynamicObject_GetGraphicsFrame(ZoDynamicObject* body);
/// Pointer to the frame at the end of the step in progress (between updates the current frame, unless set from outside).
ZO_API const ZoFrame* ZoDynamicObject_GetNextFrame(ZoDynamicObject* body);
/// Pointer to the frame before the last step (after a teleport, the teleport's frame).
ZO_API const ZoFrame* ZoDynamicObject_GetPreviousFrame(ZoDynamicObject* body);
/// Pointer to the position of the current frame.
ZO_API const ZoVec3* ZoDynamicObject_GetPosition(ZoDynamicObject* body);
/// Teleports the body: current, next and previous frame, centres of mass, world inertia, world box and broad-phase entry follow; velocities stay.
ZO_API void ZoDynamicObject_SetFrame(ZoDynamicObject* body, const ZoFrame* frame);
/// ZoDynamicObject_SetFrame with the present rotation and this position.
ZO_API void ZoDynamicObject_SetPosition(ZoDynamicObject* body, const ZoVec3* position);
/// Sets only the current frame and its centre of mass; next and previous frame, world inertia, world box and broad-phase entry stay.
ZO_API void ZoDynamicObject_SetFrameDirect(ZoDynamicObject* body, const ZoFrame* frame);
/// Ends a step: the current frame becomes the previous one and the next frame (re-orthonormalised) the current one; the centre of mass and world inertia follow.
ZO_API void ZoDynamicObject_ApplyNextFrame(ZoDynamicObject* body);
/// Pointer to the linear velocity of the centre of mass (world space, m/s).
ZO_API const ZoVec3* ZoDynamicObject_GetLinearVelocity(ZoDynamicObject* body);
/// Pointer to the angular velocity (world-space axis times rad/s).
ZO_API const ZoVec3* ZoDynamicObject_GetAngularVelocity(ZoDynamicObject* body);
/// Sets the linear velocity (all four floats copied).
ZO_API void ZoDynamicObject_SetLinearVelocity(ZoDynamicObject* body, const ZoVec3* velocity);
/// Sets the angular velocity (all four floats copied).
ZO_API void ZoDynamicObject_SetAngularVelocity(ZoDynamicObject* body, const ZoVec3* velocity);
/// The velocity of the body's material at a world point, linear + angular x (point - centre of mass), by value.
ZO_API ZoVec3 ZoDynamicObject_GetVelocityAtWorldPosition(ZoDynamicObject* body, const ZoVec3* point);
/// Sets the next frame to target and the velocities that carry the body there in dt seconds; does nothing unless dt > 0.
ZO_API void ZoDynamicObject_SetVelocitiesToMoveToFrame(ZoDynamicObject* body, const ZoFrame* target, float dt);
/// Sets the angular velocity that turns the body from its current rotation to target in dt seconds; dt is not checked and must not be 0.
ZO_API void ZoDynamicObject_SetAngularVelocityToMoveToRot(ZoDynamicObject* body, const ZoMat33* target, float dt);
/// Applies a world-space impulse at a world point to the velocities; ignored unless the body is moving, movement-enabled and of finite mass.
ZO_API void ZoDynamicObject_ApplyImpulse(ZoDynamicObject* body, const ZoVec3* impulse, const ZoVec3* point);
/// Applies a world-space impulse at the centre of mass; ignored as for ZoDynamicObject_ApplyImpulse.
ZO_API void ZoDynamicObject_ApplyLinearImpulse(ZoDynamicObject* body, const ZoVec3* impulse);
/// Applies a world-space angular impulse; ignored as for ZoDynamicObject_ApplyImpulse.
ZO_API void ZoDynamicObject_ApplyAngularImpulse(ZoDynamicObject* body, const ZoVec3* angularImpulse);
/// Adds the body's weight (world gravity x gravity factor x mass) to the force; nothing for a body in no world. ZoPhysics_Update adds gravity to the velocity itself, not through the force.
ZO_API void ZoDynamicObject_AccumulateGravity(ZoDynamicObject* body);
/// Adds a world-space force acting at a world point to the force, and its moment about the centre of mass to the torque.
ZO_API void ZoDynamicObject_AccumulateForceAndTorque(ZoDynamicObject* body, const ZoVec3* force, const ZoVec3* point);
/// Adds a world-space force acting at the centre of mass.
ZO_API void ZoDynamicObject_AccumulateLinearForce(ZoDynamicObject* body, const ZoVec3* force);
/// Changes a moving body's velocities by the accumulated force and torque over dt; the accumulators stay. ZoPhysics_Update never applies them: call this before the update, then ZoDynamicObject_ClearForceAndTorque.
ZO_API void ZoDynamicObject_ApplyForceAndTorqueToVelocities(ZoDynamicObject* body, float dt);
/// Sets the accumulated force and torque to zero.
ZO_API void ZoDynamicObject_ClearForceAndTorque(ZoDynamicObject* body);
/// Does nothing.
ZO_API void ZoDynamicObject_AssertForceAndTorqueCleared(ZoDynamicObject* body);
/// One step of the body alone, as the update's pre-step runs it: gravity into the velocity (in a world), then ZoDynamicObject_ApplyVelocityToNextFrame; with find-velocity-from-next-frame on, instead the velocities that reach the next frame (dt must not be 0 then).
ZO_API void ZoDynamicObject_Update(ZoDynamicObject* body, float dt);
/// Has no effect on anything the interface exposes.
ZO_API void ZoDynamicObject_UpdateGraphics(ZoDynamicObject* body, float time, float blend);
/// Computes the next frame from the velocities over dt, turning about the centre of mass, after cutting them to 50 rad/s and 1000 m/s and multiplying the angular velocity by 0.998 unless all damping is disabled (ZoPhysics_Update calls this up to three times per step for a body outside a group). Zeroes the angular velocity with rotation disabled; does nothing with find-velocity-from-next-frame on.
ZO_API void ZoDynamicObject_ApplyVelocityToNextFrame(ZoDynamicObject* body, float dt);
/// Steers the body so that after dt it lies where the quadratic through two given states (frames, velocities) puts it at t past the newer one; teleports it there when it is too far away to be steered in one step.
ZO_API void ZoDynamicObject_Extrapolate(ZoDynamicObject* body, const ZoFrame* older, const ZoFrame* newer, const ZoVec3* olderVelocity, const ZoVec3* newerVelocity, float dt, float t);
/// Tests the world-space segment start .. start + direction * length (direction of unit length) against the shape; a hit counts only if nearer than the one record already holds, and then record gets the world-space point and normal and names this body. 1 on a hit, else 0 (also without a shape).
ZO_API int ZoDynamicObject_TestLineForCollision(ZoDynamicObject* body, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record);
/// Draws the body's shape in the body's frame through the ZoDebugDraw_ callbacks (a polygon mesh draws nothing here: see ZoCollisionObjectAABBMesh_Render).
ZO_API void ZoDynamicObject_Render(ZoDynamicObject* body);

/* -- Options: each setter takes a boolean (low byte counts), each getter returns 0 or 1 -- */
/// On: the slow solver adds no rigid friction rows for this body's contacts.
ZO_API void ZoDynamicObject_SetRigidFrictionDisabled(ZoDynamicObject* body, int on);
/// 1 if rigid friction is disabled, else 0.
ZO_API int ZoDynamicObject_RigidFrictionDisabled(ZoDynamicObject* body);
/// On: contacts of the body are marked calm while it moves slowly.
ZO_API void ZoDynamicObject_SetExtraStability(ZoDynamicObject* body, int on);
/// 1 if extra stability is on, else 0.
ZO_API int ZoDynamicObject_ExtraStability(ZoDynamicObject* body);
/// On: the body is not tested against other bodies nor hit by world line queries, and the update no longer refreshes its world box or broad-phase entry as it moves.
ZO_API void ZoDynamicObject_SetCollisionDisabled(ZoDynamicObject* body, int on);
/// 1 if collision is disabled, else 0.
ZO_API int ZoDynamicObject_CollisionDisabled(ZoDynamicObject* body);
/// On: the body's contacts are found and reported but never solved.
ZO_API void ZoDynamicObject_SetGhost(ZoDynamicObject* body, int on);
/// 1 if the body is a ghost, else 0.
ZO_API int ZoDynamicObject_Ghost(ZoDynamicObject* body);
/// On: the update's pre-step skips ZoDynamicObject_Update for the body, so it gets no gravity, but it still moves by the velocities it has.
ZO_API void ZoDynamicObject_SetUpdateDisabled(ZoDynamicObject* body, int on);
/// 1 if updating is disabled, else 0.
ZO_API int ZoDynamicObject_UpdateDisabled(ZoDynamicObject* body);
/// On: each step derives the velocities from a next frame set from outside instead of integrating them (as a moved static object does).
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

/* -- Collision groups, host values and ids -- */
/// Sets the body's collision filter group (any value; -1 by default and after each initialisation).
ZO_API void ZoDynamicObject_SetUserGroup(ZoDynamicObject* body, int group);
/// The collision filter group.
ZO_API int ZoDynamicObject_GetUserGroup(ZoDynamicObject* body);
/// Sets the body's item id inside its group, taken modulo 32 (one bit of a 32-bit mask).
ZO_API void ZoDynamicObject_SetUserGroupItemId(ZoDynamicObject* body, int itemId);
/// The item bit, 1 << (item id mod 32): the mask, not the id (0 before an id is set).
ZO_API unsigned int ZoDynamicObject_GetUserGroupItemId(ZoDynamicObject* body);
/// Stops the body colliding with the bodies of its own group that have this item id (mod 32).
ZO_API void ZoDynamicObject_DisallowCollisionWithUserGroupItemId(ZoDynamicObject* body, int itemId);
/// Lets the body collide with the item id (mod 32) of its own group again.
ZO_API void ZoDynamicObject_AllowCollisionWithUserGroupItemId(ZoDynamicObject* body, int itemId);
/// A new group number, unique for the process: 1, 2, 3, ...
ZO_API int ZoDynamicObject_CreateUserGroup(void);
/// 1 if the bodies are in different groups or this body does not disallow the other's item bit, else 0; only this body's mask is asked, so the answer may be one-sided.
ZO_API int ZoDynamicObject_IsAllowedToCollideWith(ZoDynamicObject* body, ZoDynamicObject* other);
/// Stores a host value with the body; it survives initialisation and is cleared by ZoDynamicObject_Finalise.
ZO_API void ZoDynamicObject_SetUserData(ZoDynamicObject* body, void* userData);
/// The stored host value (null by default).
ZO_API void* ZoDynamicObject_GetUserData(ZoDynamicObject* body);
/// The same field as ZoDynamicObject_SetUserData.
ZO_API void ZoDynamicObject_SetCollisionUserData(ZoDynamicObject* body, void* userData);
/// The same field as ZoDynamicObject_GetUserData.
ZO_API void* ZoDynamicObject_GetCollisionUserData(ZoDynamicObject* body);
/// Sets the body's number; the next initialisation replaces it.
ZO_API void ZoDynamicObject_SetID(ZoDynamicObject* body, int id);
/// The body's number: each initialisation gives a new one (1, 2, 3, ... across the process); 0 before the first.
ZO_API int ZoDynamicObject_GetID(ZoDynamicObject* body);
/// Starts the process's one collision iteration over the body's contacts (abandoning any other) and returns the first: the first contact of each contact set of each body the body touches, touching body by touching body; null when it touches nothing. The records are the engine's and stay valid until the next update.
ZO_API ZoCollision* ZoDynamicObject_InitializeCollisionIterator(ZoDynamicObject* body);
/// The next contact of the iteration; the first call after the start returns the start's contact again; null at the end. Contacts the world drops while the iteration is open (in an update, or with a body that leaves) are skipped, and once nothing of what it walks is left (the body left the world, the contact store was rebuilt by a new contact limit, the world was destroyed) it returns null.
ZO_API ZoCollision* ZoDynamicObject_GetNextCollision(void);
// ---- ZoDynamicObject_ end

/* ======== Rigid bodies (ZoDynamicObject_): moving and resting ======== */
// ---- ZoDynamicObject_ rest begin
/// Wakes the body into its world's moving list and restarts its rest timer; with evict (low byte counts) a full list first puts a still or touching body to rest if it has one, otherwise the body stays at rest. Does nothing for a body in no world or with movement disabled.
ZO_API void ZoDynamicObject_SetToMoving(ZoDynamicObject* body, int evict);
/// Puts the body to rest where it is (velocities zero, next frame = frame, line results cleared); does nothing for a body in no world or not moving.
ZO_API void ZoDynamicObject_SetToResting(ZoDynamicObject* body);
/// 1 while the body is moving (in its world's moving list), else 0.
ZO_API int ZoDynamicObject_IsInMovingList(ZoDynamicObject* body);
// ---- ZoDynamicObject_ rest end

/* ======== Static geometry (ZoStaticObject_) ======== */
// ---- ZoStaticObject_ begin
/* A static object is a counted handle around an immovable internal body that the world collides
 * bodies with. Initialise it before adding it to the world, and do not initialise or finalise it
 * again while it is in the world: the world keeps the old internal body. Given a new next frame
 * before an update it moves kinematically; given its own frame it is immovable again. Without
 * geometry (before ZoStaticObject_Initialise, after ZoStaticObject_Finalise) the setters do
 * nothing, the getters return null and the line test misses; the pointers it returned end with
 * its geometry. */

/// A new handle (reference count 1) without geometry; null when memory is exhausted.
ZO_API ZoStaticObject* ZoStaticObject_CreateNew(void);
/// Drops one reference; the last one releases the internal body and frees the handle.
ZO_API void ZoStaticObject_Release(ZoStaticObject* object);
/// Replaces any geometry by a new immovable internal body on the shape (the body takes a reference; see ZoDynamicObject_Initialise2); the host value goes with the old body. Without memory the handle is left without geometry.
ZO_API void ZoStaticObject_Initialise(ZoStaticObject* object, ZoCollisionObject* shape);
/// Releases the internal body; the handle can be initialised again.
ZO_API void ZoStaticObject_Finalise(ZoStaticObject* object);
/// Teleports the geometry to frame (as ZoDynamicObject_SetFrame).
ZO_API void ZoStaticObject_SetFrame(ZoStaticObject* object, const ZoFrame* frame);
/// Pointer to the current frame; null without geometry.
ZO_API const ZoFrame* ZoStaticObject_GetFrame(ZoStaticObject* object);
/// Moves the geometry to frame over the next update, with the velocities that motion implies; a frame exactly equal to the current one makes it immovable and at rest again. In no world, or with the moving list full, it stays where it is.
ZO_API void ZoStaticObject_SetNextFrame(ZoStaticObject* object, const ZoFrame* frame);
/// Pointer to the frame at the end of the step in progress; null without geometry.
ZO_API const ZoFrame* ZoStaticObject_GetNextFrame(ZoStaticObject* object);
/// Pointer to the world box swept over the step; null without geometry.
ZO_API const ZoAABB* ZoStaticObject_GetWorldAABB(ZoStaticObject* object);
/// The shape if it is a polygon mesh, otherwise (or without geometry) null; lent, the internal body keeps its reference.
ZO_API ZoCollisionObjectAABBMesh* ZoStaticObject_GetCollisionObject(ZoStaticObject* object);
/// The internal body, or null without geometry; lent, the handle keeps its reference.
ZO_API ZoDynamicObject* ZoStaticObject_GetDynamicObject(ZoStaticObject* object);
/// The internal body's line test (see ZoDynamicObject_TestLineForCollision); 0 without geometry.
ZO_API int ZoStaticObject_TestLineForCollision(ZoStaticObject* object, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record);
/// Stores a host value with the internal body (ZoDynamicObject_GetUserData on that body reads it too); nothing without geometry.
ZO_API void ZoStaticObject_SetUserData(ZoStaticObject* object, void* userData);
/// The stored host value; null without geometry.
ZO_API void* ZoStaticObject_GetUserData(ZoStaticObject* object);
// ---- ZoStaticObject_ end

/* ======== Rigid bodies (ZoDynamicObject_): joints ======== */
// ---- ZoDynamicObject_ joints begin
/* A joint belongs to the body it is added to (body A); the second body B, or the fixed world when B
 * is null, is only named by it. The joint lives until it is removed or either body is finalised or
 * destroyed. Joints take no references on their bodies, and their handles are lent: never release
 * one. A joint acts only while both its bodies are in the same world; a body taken out of the world
 * keeps its joints. */

/// A new joint owned by body, naming other (null: the fixed world), or null when memory ran out. It does nothing (it reports broken) until one of its ZoPhysicsJoint_ set-up functions is called.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJoint(ZoDynamicObject* body, ZoDynamicObject* other);
/// A new Euler constraint (see ZoPhysicsJoint_Reset) with these body-space anchors, joint frame (used for both bodies) and three angle ranges (three floats each, radians); null when memory ran out.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJoint2(ZoDynamicObject* body, ZoDynamicObject* other, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, const float* minAngles, const float* maxAngles);
/// A new hinge (see ZoPhysicsJoint_ResetAsTypeHinge) with body-space anchors, turning about d1 (made square to the unit vector d2) within [minAngle, maxAngle] radians; null when memory ran out.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJointTypeHinge(ZoDynamicObject* body, ZoDynamicObject* other, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoVec3* d1, const ZoVec3* d2, float minAngle, float maxAngle);
/// A new ball and socket (see ZoPhysicsJoint_ResetAsTypeSocket) with body-space anchors and centre directions and a cone of maxAngle radians; null when memory ran out.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJointTypeSocket(ZoDynamicObject* body, ZoDynamicObject* other, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoVec3* dirOnA, const ZoVec3* dirOnB, float maxAngle);
/// A new limited ball and socket (see ZoPhysicsJoint_ResetAsTypeLimitedSocket) with body-space anchors, one joint frame for both bodies, twist limit a and tilt limit b; null when memory ran out.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJointTypeLimitedSocket(ZoDynamicObject* body, ZoDynamicObject* other, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, float a, float b);
/// A new square socket (see ZoPhysicsJoint_ResetAsTypeSquareSocket) with body-space anchors, one joint frame for both bodies and three angle ranges; null when memory ran out.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJointTypeSquareSocket(ZoDynamicObject* body, ZoDynamicObject* other, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, float min0, float max0, float min1, float max1, float min2, float max2);
/// A new slider (see ZoPhysicsJoint_ResetAsTypeSlider): the point posOnA of body kept on the track between trackEnd0 and trackEnd1, given in other's space (world space for the fixed world); null when memory ran out.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddJointTypeSlider(ZoDynamicObject* body, ZoDynamicObject* other, const ZoVec3* posOnA, const ZoVec3* trackEnd0, const ZoVec3* trackEnd1);
/// A new rotation constraint of body against the fixed world (see ZoPhysicsJoint_ResetAsTypeRotationConstraint); ignored takes no part. Null when memory ran out.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddRotationConstraint(ZoDynamicObject* body, ZoDynamicObject* ignored, const ZoMat33* orientation, const float* minAngles, const float* maxAngles);
/// A new vector constraint of body against the fixed world (see ZoPhysicsJoint_ResetAsTypeVectorConstraint); ignored takes no part. Null when memory ran out.
ZO_API ZoPhysicsJoint* ZoDynamicObject_AddVectorConstraint(ZoDynamicObject* body, ZoDynamicObject* ignored, const ZoVec3* dirOnA, const ZoVec3* dirOnB, float maxAngle);
/// Removes and frees the joint if body owns it (it was added to body); does nothing otherwise. Its handle is invalid afterwards. Allowed inside the contact callbacks.
ZO_API void ZoDynamicObject_RemoveJoint(ZoDynamicObject* body, ZoPhysicsJoint* joint);
/// Removes every joint body owns that names other (null: its joints to the fixed world), and every joint other owns that names body.
ZO_API void ZoDynamicObject_RemoveJointsToObject(ZoDynamicObject* body, ZoDynamicObject* other);
/// Removes every joint body owns and every joint of another body that names it. ZoDynamicObject_Finalise and the last release do it too.
ZO_API void ZoDynamicObject_RemoveAllJoints(ZoDynamicObject* body);
// ---- ZoDynamicObject_ joints end

/* ======== Joints between bodies (ZoPhysicsJoint_) ======== */
// ---- ZoPhysicsJoint_ begin
/* Kinds (ZoPhysicsJoint_GetType): 0 ball and socket with a cone limit, 1 limited ball and socket,
 * 2 square socket, 4 slider, 5 rotation constraint, 6 vector constraint, 31 Euler constraint (a
 * hinge is one). Each set-up function chooses the kind, clears every flag (so it revives a broken
 * joint) and applies at the next update.
 *
 * Three forms set a joint up. The world-space forms (Initialise...) take a point, directions and a
 * joint frame in world space and read the bodies' present frames, so they need the bodies placed
 * first. The body-space forms (Initialise...Ex) take each body's own values; a joint frame is given
 * in world space together with the two body rotations it is to be taken in. The reset forms take
 * body-space values and one joint frame for both bodies. Without body B, "B's space" is world
 * space.
 *
 * A joint frame is a rotation whose rows are its axes; each body carries its own. Angle limits are
 * in radians, three floats per array, one per axis: the first is the tilt about axis 0, the second
 * the turn about axis 1 (a hinge's angle), the third the turn about axis 2 of B's frame against A's.
 * A maximum of the largest float (3.402823466e38) leaves its axis free; a maximum at or below its
 * minimum holds the axis fixed at the minimum. A cone or vector limit (maxAngle) of the largest
 * float is no limit; 0 holds the direction.
 *
 * Joints are solved with contacts and may stretch a little under load; anchors that drift apart by
 * more than 0.15 of the smaller body's bounding radius are pulled back together after each update. */

/// World-space Euler constraint: the anchors meet at point, the joint frame is orientation for both bodies, and the three relative angles stay within minAngles to maxAngles (three floats each).
ZO_API void ZoPhysicsJoint_InitialiseEulerConstraint(ZoPhysicsJoint* joint, const ZoVec3* point, const ZoMat33* orientation, const float* minAngles, const float* maxAngles);
/// World-space hinge at point turning about axis (a unit vector) within [minAngle, maxAngle]: an Euler constraint whose frame has axis as row 1, row 0 = normalised(axis x e), row 2 = row 0 x axis, e the coordinate axis along axis's smallest component (ties: x, then y); its second angle alone turns.
ZO_API void ZoPhysicsJoint_InitialiseHinge(ZoPhysicsJoint* joint, const ZoVec3* point, const ZoVec3* axis, float minAngle, float maxAngle);
/// World-space ball and socket at point: A's centre direction is direction, B's its opposite, and A's may lean at most maxAngle from the straight line.
ZO_API void ZoPhysicsJoint_InitialiseBallAndSocket(ZoPhysicsJoint* joint, const ZoVec3* point, const ZoVec3* direction, float maxAngle);
/// World-space limited ball and socket at point with joint frame orientation: B's axis 1 may tilt at most b from A's, and its twist (B's axis 2, tilt undone, measured from A's axis 0 towards axis 2: pi/2 without twist) stays within [0, a]. Stores minAngles (-b, a, 0) and maxAngles (b, 0, 0).
ZO_API void ZoPhysicsJoint_InitialiseLimitedBallAndSocket(ZoPhysicsJoint* joint, const ZoVec3* point, const ZoMat33* orientation, float a, float b);
/// World-space square socket at point with joint frame orientation: B's axis 1 stays inside the four-sided pyramid about A's whose edges lean min0/max0 about axis 0 and min2/max2 about axis 2, and its twist within [min1, max1]. Each minimum is stored at most -0.01 and each maximum at least 0.01.
ZO_API void ZoPhysicsJoint_InitialiseSquareSocket(ZoPhysicsJoint* joint, const ZoVec3* point, const ZoMat33* orientation, float min0, float max0, float min1, float max1, float min2, float max2);
/// World-space slider: the point of A now at point stays on the track from end0 to end1, which moves with B (the fixed world without B); it may turn freely.
ZO_API void ZoPhysicsJoint_InitialiseSlider(ZoPhysicsJoint* joint, const ZoVec3* point, const ZoVec3* end0, const ZoVec3* end1);
/// World-space rotation constraint: the bodies' relative orientation (joint frame orientation for both) stays within the three angle ranges; nothing holds their positions.
ZO_API void ZoPhysicsJoint_InitialiseRotationConstraint(ZoPhysicsJoint* joint, const ZoMat33* orientation, const float* minAngles, const float* maxAngles);
/// World-space vector constraint: A's direction now along direction stays within maxAngle of B's direction along it (of the world's without B); turning about it is free.
ZO_API void ZoPhysicsJoint_InitialiseVectorConstraint(ZoPhysicsJoint* joint, const ZoVec3* direction, float maxAngle);
/// Body-space ball and socket: anchors posOnA and posOnB, centre directions dirOnA and dirOnB (pointing against each other when straight), cone maxAngle.
ZO_API void ZoPhysicsJoint_InitialiseBallAndSocketEx(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoVec3* dirOnA, const ZoVec3* dirOnB, float maxAngle);
/// Body-space slider: point posOnA of A on the track from end0 to end1 in B's space.
ZO_API void ZoPhysicsJoint_InitialiseSliderEx(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* end0, const ZoVec3* end1);
/// Body-space vector constraint: direction dirOnA of A within maxAngle of direction dirOnB of B.
ZO_API void ZoPhysicsJoint_InitialiseVectorConstraintEx(ZoPhysicsJoint* joint, const ZoVec3* dirOnA, const ZoVec3* dirOnB, float maxAngle);
/// Body-space Euler constraint: anchors posOnA and posOnB; the world joint frame orientation is stored relative to rotationA for A and rotationB for B.
ZO_API void ZoPhysicsJoint_InitialiseEulerConstraintEx(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, const ZoMat33* rotationA, const ZoMat33* rotationB, const float* minAngles, const float* maxAngles);
/// Body-space limited ball and socket (limits as in ZoPhysicsJoint_InitialiseLimitedBallAndSocket); the joint frame is taken relative to rotationA and rotationB.
ZO_API void ZoPhysicsJoint_InitialiseLimitedBallAndSocketEx(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, const ZoMat33* rotationA, const ZoMat33* rotationB, float a, float b);
/// Body-space square socket (limits as in ZoPhysicsJoint_InitialiseSquareSocket); the joint frame is taken relative to rotationA and rotationB.
ZO_API void ZoPhysicsJoint_InitialiseSquareSocketEx(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, const ZoMat33* rotationA, const ZoMat33* rotationB, float min0, float max0, float min1, float max1, float min2, float max2);
/// Body-space rotation constraint; the joint frame is taken relative to rotationA and rotationB.
ZO_API void ZoPhysicsJoint_InitialiseRotationConstraintEx(ZoPhysicsJoint* joint, const ZoMat33* orientation, const ZoMat33* rotationA, const ZoMat33* rotationB, const float* minAngles, const float* maxAngles);
/// Body-space hinge with the frame ZoPhysicsJoint_ResetAsTypeHinge builds from d1 and d2, taken relative to rotationA and rotationB.
ZO_API void ZoPhysicsJoint_InitialiseHingeEx(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoVec3* d1, const ZoVec3* d2, const ZoMat33* rotationA, const ZoMat33* rotationB, float minAngle, float maxAngle);
/// Euler constraint from body-space anchors with orientation as the joint frame of both bodies.
ZO_API void ZoPhysicsJoint_Reset(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, const float* minAngles, const float* maxAngles);
/// Hinge from body-space anchors: the frame has d2 as row 2, normalised(d1 x d2) as row 0 and d2 x row 0 as row 1 (the hinge axis), or is the identity when d1 and d2 are parallel; the second angle turns within [minAngle, maxAngle].
ZO_API void ZoPhysicsJoint_ResetAsTypeHinge(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoVec3* d1, const ZoVec3* d2, float minAngle, float maxAngle);
/// The same as ZoPhysicsJoint_InitialiseBallAndSocketEx.
ZO_API void ZoPhysicsJoint_ResetAsTypeSocket(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoVec3* dirOnA, const ZoVec3* dirOnB, float maxAngle);
/// Limited ball and socket from body-space anchors with orientation as the joint frame of both bodies.
ZO_API void ZoPhysicsJoint_ResetAsTypeLimitedSocket(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, float a, float b);
/// Square socket from body-space anchors with orientation as the joint frame of both bodies.
ZO_API void ZoPhysicsJoint_ResetAsTypeSquareSocket(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* posOnB, const ZoMat33* orientation, float min0, float max0, float min1, float max1, float min2, float max2);
/// The same as ZoPhysicsJoint_InitialiseSliderEx.
ZO_API void ZoPhysicsJoint_ResetAsTypeSlider(ZoPhysicsJoint* joint, const ZoVec3* posOnA, const ZoVec3* end0, const ZoVec3* end1);
/// Rotation constraint with orientation as the joint frame of both bodies.
ZO_API void ZoPhysicsJoint_ResetAsTypeRotationConstraint(ZoPhysicsJoint* joint, const ZoMat33* orientation, const float* minAngles, const float* maxAngles);
/// The same as ZoPhysicsJoint_InitialiseVectorConstraintEx.
ZO_API void ZoPhysicsJoint_ResetAsTypeVectorConstraint(ZoPhysicsJoint* joint, const ZoVec3* dirOnA, const ZoVec3* dirOnB, float maxAngle);
/// Makes the joint treat A as immovable (low byte counts): its rows move only B.
ZO_API void ZoPhysicsJoint_SetObjectASolid(ZoPhysicsJoint* joint, int on);
/// 1 when the joint treats A as immovable, else 0.
ZO_API int ZoPhysicsJoint_IsObjectASolid(ZoPhysicsJoint* joint);
/// Makes the joint treat B as immovable unless A is treated so already (low byte counts).
ZO_API void ZoPhysicsJoint_SetObjectBSolid(ZoPhysicsJoint* joint, int on);
/// 1 when the joint treats B as immovable, else 0.
ZO_API int ZoPhysicsJoint_IsObjectBSolid(ZoPhysicsJoint* joint);
/// With on (low byte counts) the two bodies never collide with each other.
ZO_API void ZoPhysicsJoint_SetCollisionDisabledBetweenObjects(ZoPhysicsJoint* joint, int on);
/// 1 when the two bodies never collide with each other, else 0.
ZO_API int ZoPhysicsJoint_IsCollisionDisabledBetweenObjects(ZoPhysicsJoint* joint);
/// Lets the joint break (low byte counts): it does once one of its rows needed a larger impulse in one update than its break force.
ZO_API void ZoPhysicsJoint_SetBreakable(ZoPhysicsJoint* joint, int on);
/// 1 when the joint may break, else 0.
ZO_API int ZoPhysicsJoint_IsBreakable(ZoPhysicsJoint* joint);
/// Breaks the joint (it then does nothing but stays with its bodies) or, with 0, mends it.
ZO_API void ZoPhysicsJoint_SetBroken(ZoPhysicsJoint* joint, int on);
/// 1 when the joint is broken or was never set up, else 0.
ZO_API int ZoPhysicsJoint_IsBroken(ZoPhysicsJoint* joint);
/// Pointer to A's anchor in A's space.
ZO_API const ZoVec3* ZoPhysicsJoint_GetPosOnObjectA(ZoPhysicsJoint* joint);
/// Pointer to B's anchor in B's space (world space without B).
ZO_API const ZoVec3* ZoPhysicsJoint_GetPosOnObjectB(ZoPhysicsJoint* joint);
/// Pointer to a slider's first track end in B's space (the same value as ZoPhysicsJoint_GetPosOnObjectB).
ZO_API const ZoVec3* ZoPhysicsJoint_GetSliderPos0(ZoPhysicsJoint* joint);
/// Pointer to A's centre direction of a ball and socket, or the direction of a vector constraint, in A's space.
ZO_API const ZoVec3* ZoPhysicsJoint_GetCenterDirectionOnObjectA(ZoPhysicsJoint* joint);
/// The same pointer as ZoPhysicsJoint_GetCenterDirectionOnObjectA.
ZO_API const ZoVec3* ZoPhysicsJoint_GetLimitNormalOnObjectA(ZoPhysicsJoint* joint);
/// Pointer to a slider's second track end in B's space (the same storage as A's centre direction).
ZO_API const ZoVec3* ZoPhysicsJoint_GetSliderPos1(ZoPhysicsJoint* joint);
/// Pointer to B's centre direction in B's space (world space without B).
ZO_API const ZoVec3* ZoPhysicsJoint_GetCenterDirectionOnObjectB(ZoPhysicsJoint* joint);
/// The same pointer as ZoPhysicsJoint_GetCenterDirectionOnObjectB.
ZO_API const ZoVec3* ZoPhysicsJoint_GetLimitNormalOnObjectB(ZoPhysicsJoint* joint);
/// Pointer to A's joint frame relative to A.
ZO_API const ZoMat33* ZoPhysicsJoint_GetJointOrientationA(ZoPhysicsJoint* joint);
/// Pointer to B's joint frame relative to B (the world orientation without B).
ZO_API const ZoMat33* ZoPhysicsJoint_GetJointOrientationB(ZoPhysicsJoint* joint);
/// Pointer to the three lower angle limits (radians).
ZO_API const float* ZoPhysicsJoint_GetMinAngles(ZoPhysicsJoint* joint);
/// Pointer to the three upper angle limits (radians).
ZO_API const float* ZoPhysicsJoint_GetMaxAngles(ZoPhysicsJoint* joint);
/// The cone or vector limit, radians.
ZO_API float ZoPhysicsJoint_GetMaxAngle(ZoPhysicsJoint* joint);
/// The break force: the impulse (N s) a row may need in one update before a breakable joint breaks.
ZO_API float ZoPhysicsJoint_GetBreakForce(ZoPhysicsJoint* joint);
/// Sets the break force (see ZoPhysicsJoint_GetBreakForce); stored as given.
ZO_API void ZoPhysicsJoint_SetBreakForce(ZoPhysicsJoint* joint, float breakForce);
/// The stored host value (initially null).
ZO_API void* ZoPhysicsJoint_GetUserData(ZoPhysicsJoint* joint);
/// Stores a host value with the joint.
ZO_API void ZoPhysicsJoint_SetUserData(ZoPhysicsJoint* joint, void* userData);
/// The joint's kind (see the list above); 0 before the first set-up.
ZO_API int ZoPhysicsJoint_GetType(ZoPhysicsJoint* joint);
/// The body that owns the joint.
ZO_API ZoDynamicObject* ZoPhysicsJoint_GetObjectA(ZoPhysicsJoint* joint);
/// The second body, or null for the fixed world.
ZO_API ZoDynamicObject* ZoPhysicsJoint_GetObjectB(ZoPhysicsJoint* joint);
// ---- ZoPhysicsJoint_ end

/* ======== Contact and constraint records handed to callbacks (ZoCollision_) ======== */
// ---- ZoCollision_ begin
/* One contact point or joint constraint row: where, along which normal, between which bodies and
 * shapes, with the material values and solver results the world attaches to it. Records handed to
 * callbacks belong to the engine and are valid only during the call. A host may also keep records
 * of its own (on its stack or in its memory, for line tests): start one with ZoCollision_Clear or
 * ZoCollision_Initialise. The type is complete only so that it can be held; its bytes are private,
 * so read and write it only through these functions. Normals point from body B's surface towards
 * body A. Flag bits (the value of ZoCollision_GetFlags):
 *   0x1 two-sided row, 0x2 disabled (the solvers ignore the record and it is not kept for the next
 *   step; only the host sets it), 0x4 friction without the Coulomb limit, 0x8 no friction,
 *   0x10 row solved four times per sweep, 0x20 soft row, 0x30 (either bit) joint row: the joint
 *   sits where collision object A would, 0x40 collision occurred, 0x80 resting contact between
 *   slow bodies, 0x100 sticking, 0x600 solver working bits, 0x1000 body A cannot move, 0x2000 body B
 *   cannot move (with both the world drops the record), 0x4000 hit by a mesh line test,
 *   0x8000 rotation-only row, 0x10000 never take body B as the upper body when relaxing (host-set),
 *   0x40000 the bias is a positional correction, 0x700000 the kind (0x100000 solid contact,
 *   0x600000 line contact, 0x200000 to 0x500000 joint rows); once contacts are grouped for solving,
 *   0x80000 and 0x100000 instead mean that side A or side B takes no impulse. */
#if defined(__cplusplus)
#define ZO_ALIGNED_16 alignas(16)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define ZO_ALIGNED_16 _Alignas(16)
#else
#define ZO_ALIGNED_16 __attribute__((aligned(16)))
#endif
/// A contact record, 160 bytes aligned to 16 (a record the host places itself needs only 4-byte alignment); opaque: use only the ZoCollision_ functions on it.
struct ZoCollision { ZO_ALIGNED_16 unsigned char opaque[160]; };

/// Starts a record afresh: position, normal, times, depth, impulse, bias, restitution, flags, bodies, shapes, attributes and the next link all 0 or null, friction coefficient 1; the collision ids are kept.
ZO_API void ZoCollision_Clear(ZoCollision* collision);
/// Makes a new contact: stores the bodies, time (fraction of the step), depth and the position and normal (all four floats copied); flags exactly 0x40; attributes, impulse, bias and restitution 0, next null, friction coefficient 1. The shapes and collision ids are kept.
ZO_API void ZoCollision_Initialise(ZoCollision* collision, ZoDynamicObject* objectA, ZoDynamicObject* objectB, float time, float depth, const ZoVec3* position, const ZoVec3* normal);
/// Pointer to the contact point (world space in stored contacts and callbacks); valid while the record lives.
ZO_API const ZoVec3* ZoCollision_GetPosition(ZoCollision* collision);
/// Sets the contact point (all four floats copied).
ZO_API void ZoCollision_SetPosition(ZoCollision* collision, const ZoVec3* position);
/// Pointer to the unit normal, from body B's surface towards body A; valid while the record lives.
ZO_API const ZoVec3* ZoCollision_GetNormal(ZoCollision* collision);
/// Sets the normal (all four floats copied; give it unit length).
ZO_API void ZoCollision_SetNormal(ZoCollision* collision, const ZoVec3* normal);
/// The first body, or null.
ZO_API ZoDynamicObject* ZoCollision_GetObjectA(ZoCollision* collision);
/// The second body, or null.
ZO_API ZoDynamicObject* ZoCollision_GetObjectB(ZoCollision* collision);
/// Sets the first body (no reference is taken).
ZO_API void ZoCollision_SetObjectA(ZoCollision* collision, ZoDynamicObject* object);
/// Sets the second body (no reference is taken).
ZO_API void ZoCollision_SetObjectB(ZoCollision* collision, ZoDynamicObject* object);
/// The shape of side A (a combo's child or a mesh, never the combo), or null for a joint row; lent.
ZO_API ZoCollisionObject* ZoCollision_GetCollisionObjectA(ZoCollision* collision);
/// The same as ZoCollision_GetCollisionObjectA.
ZO_API ZoCollisionObject* ZoCollision_GetCollisionObjectA2(ZoCollision* collision);
/// The shape of side B, or null for a joint row; lent.
ZO_API ZoCollisionObject* ZoCollision_GetCollisionObjectB(ZoCollision* collision);
/// The same as ZoCollision_GetCollisionObjectB.
ZO_API ZoCollisionObject* ZoCollision_GetCollisionObjectB2(ZoCollision* collision);
/// Sets the shape of side A (no reference taken, no flag test: on a joint row it replaces the joint).
ZO_API void ZoCollision_SetCollisionObjectA(ZoCollision* collision, ZoCollisionObject* object);
/// Sets the shape of side B (no reference taken).
ZO_API void ZoCollision_SetCollisionObjectB(ZoCollision* collision, ZoCollisionObject* object);
/// The joint a joint row (flags 0x30) belongs to, or null for a contact; lent.
ZO_API ZoPhysicsJoint* ZoCollision_GetJoint(ZoCollision* collision);
/// The same as ZoCollision_GetJoint.
ZO_API ZoPhysicsJoint* ZoCollision_GetJoint2(ZoCollision* collision);
/// The flag bits (listed above).
ZO_API unsigned int ZoCollision_GetFlags(ZoCollision* collision);
/// Replaces all the flag bits.
ZO_API void ZoCollision_SetFlags(ZoCollision* collision, unsigned int flags);
/// Pointer to the flag word, for editing bits in place; valid while the record lives.
ZO_API unsigned int* ZoCollision_Flags(ZoCollision* collision);
/// 1 if flag 0x40 (collision occurred) is set, else 0; after a line test, 1 means something was hit.
ZO_API int ZoCollision_CollisionOccurred(ZoCollision* collision);
/// The combined restitution (0 no bounce, 1 elastic).
ZO_API float ZoCollision_GetRestitution(ZoCollision* collision);
/// Sets the restitution, stored without clamping.
ZO_API void ZoCollision_SetRestitution(ZoCollision* collision, float restitution);
/// The impulse applied along the normal this step (0 before solving).
ZO_API float ZoCollision_GetImpulse(ZoCollision* collision);
/// Sets the normal impulse.
ZO_API void ZoCollision_SetImpulse(ZoCollision* collision, float impulse);
/// The combined friction coefficient.
ZO_API float ZoCollision_GetFrictionCoefficient(ZoCollision* collision);
/// Sets the friction coefficient.
ZO_API void ZoCollision_SetFrictionCoefficient(ZoCollision* collision, float frictionCoefficient);
/// Fraction of the step (0 to 1) at which the contact begins, 0 if present at the start; for a line test, the fraction of the line's length.
ZO_API float ZoCollision_GetTime(ZoCollision* collision);
/// Sets the time.
ZO_API void ZoCollision_SetTime(ZoCollision* collision, float time);
/// Penetration depth along the normal (metres, not negative); for a line test, the distance from the line's start.
ZO_API float ZoCollision_GetIntersectingDepth(ZoCollision* collision);
/// Sets the depth.
ZO_API void ZoCollision_SetIntersectingDepth(ZoCollision* collision, float depth);
/// The feature identifier of side A: free for the host, 0 unless the host sets it.
ZO_API unsigned int ZoCollision_GetCollisionIdA(ZoCollision* collision);
/// The feature identifier of side B.
ZO_API unsigned int ZoCollision_GetCollisionIdB(ZoCollision* collision);
/// Sets the feature identifier of side A.
ZO_API void ZoCollision_SetCollisionIdA(ZoCollision* collision, unsigned int id);
/// Sets the feature identifier of side B.
ZO_API void ZoCollision_SetCollisionIdB(ZoCollision* collision, unsigned int id);
/// The surface attribute index of side A (for a polygon, its attribute word; for a line contact, the segment index).
ZO_API int ZoCollision_GetAttributeA(ZoCollision* collision);
/// The surface attribute index of side B.
ZO_API int ZoCollision_GetAttributeB(ZoCollision* collision);
/// Sets the surface attribute index of side A.
ZO_API void ZoCollision_SetAttributeA(ZoCollision* collision, int attribute);
/// Sets the surface attribute index of side B.
ZO_API void ZoCollision_SetAttributeB(ZoCollision* collision, int attribute);
/// The next record of the same contact set (rows of one joint come chained), or null at the end.
ZO_API ZoCollision* ZoCollision_GetNext(ZoCollision* collision);
// ---- ZoCollision_ end

/* ======== Per-segment results of line-list bodies (ZoLineIntersection_) ======== */
// ---- ZoLineIntersection_ begin
/* A body whose combo holds a line list (wheel rays, feelers) keeps one result per line: the nearest
 * thing the line touched in the last step. The records belong to the body. A record's depth is -1
 * when its line touched nothing; otherwise it names the body and shape touched and holds a
 * reference on each, so both stay valid while the record names them, even after the touched body
 * left the world and the host released it. The records are cleared (depth -1, references dropped)
 * at the start of every step of a moving body, when it is put to rest and when it leaves the world,
 * and made afresh when the combo's number of lines has changed by then. */
/// The number of line results: the lines of the body's combo's line list (0 without one).
ZO_API int ZoDynamicObject_GetNumLineCollisions(ZoDynamicObject* body);
/// The result of line index, 0 <= index < ZoDynamicObject_GetNumLineCollisions (not checked); valid until the results are made afresh (a change of the line count, or a new shape).
ZO_API ZoLineIntersection* ZoDynamicObject_GetLineCollision(ZoDynamicObject* body, int index);
/// -1 when the line touched nothing in the last step; otherwise where along the line it first touched, as a fraction of the line's length (0 at its start, 1 at its end).
ZO_API float ZoLineIntersection_GetIntersectionDepth(ZoLineIntersection* record);
/// The body touched, or null (no touch, or a touch of something that is no body); lent, the record keeps its reference.
ZO_API ZoDynamicObject* ZoLineIntersection_GetDynamicObject(ZoLineIntersection* record);
/// The shape touched, or null without a touch; lent, the record keeps its reference.
ZO_API ZoCollisionObject* ZoLineIntersection_GetCollisionObject(ZoLineIntersection* record);
/// The touched side's attribute: for a polygon mesh the polygon's surface attribute index (see ZoPhysics_GetSurfaceAttribute), for other shapes a small marker value of the line test.
ZO_API int ZoLineIntersection_GetAttribute(ZoLineIntersection* record);
/// Pointer to the touch point in the local space of the body that owns the line list.
ZO_API const ZoVec3* ZoLineIntersection_GetPosition(ZoLineIntersection* record);
/// Pointer to the touched surface's outward normal at the touch point, in world space.
ZO_API const ZoVec3* ZoLineIntersection_GetNormal(ZoLineIntersection* record);
// ---- ZoLineIntersection_ end

/* ======== Surface materials (ZoSurfaceAttribute_) ======== */
// ---- ZoSurfaceAttribute_ begin
/* A surface attribute is a material: a collision friction that multiplies the bodies' friction in
 * contacts on it, a restitution used where one side is a polygon mesh, two tire values and a user
 * value that the engine stores for the host's own models. Polygon meshes tag their polygons with
 * attribute indices into the world's table; any index outside the table (negative or too large)
 * names the world's default attribute. Defaults: collision friction 1, restitution 0.5, tire
 * friction 1, tire friction fall-off 1, user value 0.
 *
 * Free-standing records (ZoSurfaceAttribute_CreateNew) are plain blocks, not reference counted: the
 * host frees each with ZoSurfaceAttribute_Release. The world's table always holds its own copies.
 *
 * What a host may keep: indices stay valid while the table grows (they change only when an entry
 * before them is removed). Pointers from ZoPhysics_GetSurfaceAttribute to an entry are good only
 * until the next add that grows the table (the one past 8, 16, 32, ... entries) or the next remove
 * (which moves the later entries down, so the pointer then shows another entry or none); look an
 * entry up again by index instead of keeping its pointer. The default attribute never moves: its
 * pointer (ZoPhysics_GetDefaultSurfaceAttribute, or ZoPhysics_GetSurfaceAttribute with an index
 * outside the table) stays valid while the world lives. */
/// A new free-standing record in the default state; null when memory is exhausted.
ZO_API ZoSurfaceAttribute* ZoSurfaceAttribute_CreateNew(void);
/// A new free-standing record, a copy of source; null when memory is exhausted.
ZO_API ZoSurfaceAttribute* ZoSurfaceAttribute_CreateNew2(const ZoSurfaceAttribute* source);
/// Frees a record made by a CreateNew function; null is ignored. Never pass a table entry or the default attribute.
ZO_API void ZoSurfaceAttribute_Release(ZoSurfaceAttribute* attribute);
/// Restores the defaults.
ZO_API void ZoSurfaceAttribute_Clear(ZoSurfaceAttribute* attribute);
/// Sets the factor on the bodies' friction for contacts on this surface (stored as given).
ZO_API void ZoSurfaceAttribute_SetCollisionFriction(ZoSurfaceAttribute* attribute, float friction);
/// The collision friction factor.
ZO_API float ZoSurfaceAttribute_GetCollisionFriction(ZoSurfaceAttribute* attribute);
/// Sets the restitution; values above 1 are stored as 1, lower values as given (no lower bound).
ZO_API void ZoSurfaceAttribute_SetRestitution(ZoSurfaceAttribute* attribute, float restitution);
/// The restitution.
ZO_API float ZoSurfaceAttribute_GetRestitution(ZoSurfaceAttribute* attribute);
/// Sets the tire friction, stored for the host; the engine does not read it.
ZO_API void ZoSurfaceAttribute_SetTireFriction(ZoSurfaceAttribute* attribute, float friction);
/// The tire friction.
ZO_API float ZoSurfaceAttribute_GetTireFriction(ZoSurfaceAttribute* attribute);
/// Sets the tire friction fall-off, stored for the host; the engine does not read it.
ZO_API void ZoSurfaceAttribute_SetTireFrictionFallOff(ZoSurfaceAttribute* attribute, float fallOff);
/// The tire friction fall-off.
ZO_API float ZoSurfaceAttribute_GetTireFrictionFallOff(ZoSurfaceAttribute* attribute);
/// Sets the 32-bit host value.
ZO_API void ZoSurfaceAttribute_SetUserData(ZoSurfaceAttribute* attribute, int userData);
/// The host value (0 by default).
ZO_API int ZoSurfaceAttribute_GetUserData(ZoSurfaceAttribute* attribute);

/* -- The world's table (ZoPhysics_). It starts empty with room for 8 entries and doubles when full. -- */
/// Appends a copy of source (a free-standing record or any entry of the table, even while the table grows) and returns its index, the count before the call; -1 (which names the default attribute) when memory ran out.
ZO_API int ZoPhysics_AddSurfaceAttribute(ZoPhysics* physics, const ZoSurfaceAttribute* source);
/// Appends an entry in the default state and returns its index; -1 when memory ran out.
ZO_API int ZoPhysics_AddSurfaceAttribute2(ZoPhysics* physics);
/// Removes the entry at index; every later entry moves down one index. An index outside 0 .. count - 1 changes nothing.
ZO_API void ZoPhysics_RemoveSurfaceAttribute(ZoPhysics* physics, int index);
/// The entry at index, or the default attribute for an index outside 0 .. count - 1; see above for how long the pointer stays valid.
ZO_API ZoSurfaceAttribute* ZoPhysics_GetSurfaceAttribute(ZoPhysics* physics, int index);
/// The number of entries in the table.
ZO_API int ZoPhysics_GetNumSurfaceAttributes(ZoPhysics* physics);
/// Copies source into the default attribute; null restores the defaults.
ZO_API void ZoPhysics_SetDefaultSurfaceAttribute(ZoPhysics* physics, const ZoSurfaceAttribute* source);
/// The default attribute, valid while the world lives.
ZO_API ZoSurfaceAttribute* ZoPhysics_GetDefaultSurfaceAttribute(ZoPhysics* physics);
// ---- ZoSurfaceAttribute_ end

/* ======== Simple collision shapes (ZoCollisionObjectSimple_): spheres, capsules, cylinders, boxes, convex hulls ======== */
// ---- ZoCollisionObjectSimple_ begin
/* Spheres, capsules, cylinders and convex shapes are made inside combos by the
 * ZoCollisionObjectCombo_InitialiseAs... functions and reached through
 * ZoCollisionObjectCombo_GetCollisionObject; line lists are simple shapes too. GetAABB,
 * GetZoCollisionObject and Release take any collision object; the two Calculate functions take
 * simple shapes and line lists only, never a combo or mesh. */
/// Pointer to the object's local-space box (a shape's own box, kept up to date by its initialise functions; a combo's combined box); valid while the object lives.
ZO_API const ZoAABB* ZoCollisionObjectSimple_GetAABB(ZoCollisionObjectSimple* object);
/// The shape's local-space bounding box computed from its current geometry, by value (all zero for an empty shape).
ZO_API ZoAABB ZoCollisionObjectSimple_CalculateBoundingBox(ZoCollisionObjectSimple* object);
/// Writes the mass (volume times density), the local centre of mass and the inertia about it in local axes (all zero for a line list); returns centreOfMass.
ZO_API ZoVec3* ZoCollisionObjectSimple_CalculateMass(ZoCollisionObjectSimple* object, float density, float* mass, ZoVec3* centreOfMass, ZoMat33* inertia);
/// The same pointer, typed as any collision object.
ZO_API ZoCollisionObject* ZoCollisionObjectSimple_GetZoCollisionObject(ZoCollisionObjectSimple* object);
/// Drops one reference; the last one destroys the shape. A child lent by a combo is not the host's to release.
ZO_API void ZoCollisionObjectSimple_Release(ZoCollisionObjectSimple* object);
// ---- ZoCollisionObjectSimple_ end

/* ======== Compound shapes (ZoCollisionObjectCombo_) ======== */
// ---- ZoCollisionObjectCombo_ begin
/* A combo holds one counted reference to each child; Finalise and the last Release drop them all.
 * Its combined box is the union of the children's boxes grown by 0.01 on every side, recomputed
 * when it is initialised or a child is added. The InitialiseAs... functions replace the content by
 * one new child (sizes stored as given, unchecked); if memory runs out the combo is left without a
 * usable child. */
/// A new empty combo (reference count 1) without a child list; call an initialise function first. Null when memory is exhausted.
ZO_API ZoCollisionObjectCombo* ZoCollisionObjectCombo_CreateNew(void);
/// Drops any old content and starts an empty child list (if memory runs out there is none, and adding does nothing).
ZO_API void ZoCollisionObjectCombo_Initialise(ZoCollisionObjectCombo* combo);
/// Replaces the content by one convex box of full sizes width x height x depth centred on the origin.
ZO_API void ZoCollisionObjectCombo_InitialiseAsABox(ZoCollisionObjectCombo* combo, float width, float height, float depth);
/// Replaces the content by one convex box given by centre and half extent.
ZO_API void ZoCollisionObjectCombo_InitialiseAsABox2(ZoCollisionObjectCombo* combo, const ZoAABB* box);
/// Replaces the content by one convex box (centre and half extent) moved by frame; a null frame is the identity.
ZO_API void ZoCollisionObjectCombo_InitialiseAsAnOrientedBox(ZoCollisionObjectCombo* combo, const ZoAABB* box, const ZoFrame* frame);
/// Replaces the content by one sphere of radius around centre.
ZO_API void ZoCollisionObjectCombo_InitialiseAsASphere(ZoCollisionObjectCombo* combo, const ZoVec3* centre, float radius);
/// Replaces the content by one capsule: the segment from pointA to pointB swept by a ball of radius.
ZO_API void ZoCollisionObjectCombo_InitialiseAsACapsule(ZoCollisionObjectCombo* combo, const ZoVec3* pointA, const ZoVec3* pointB, float radius);
/// Replaces the content by one flat-ended cylinder of radius around the segment from pointA to pointB.
ZO_API void ZoCollisionObjectCombo_InitialiseAsACylinder(ZoCollisionObjectCombo* combo, const ZoVec3* pointA, const ZoVec3* pointB, float radius);
/// Replaces the content by the convex hull of count points (16 bytes each); 0 if no hull could be built and a box around the points was used instead, or memory ran out (a list that is not 16-byte aligned is copied first; without memory for the copy the combo is left as it was). A hull of more than 128 vertices gives 1 but leaves the child empty.
ZO_API int ZoCollisionObjectCombo_InitialiseFromPointList(ZoCollisionObjectCombo* combo, const ZoVec3* points, int count);
/// Appends a simple shape or line list, takes a reference to it and regrows the combined box; returns the child count. A null child or any other kind of object is refused; a combo without a child list returns 0.
ZO_API int ZoCollisionObjectCombo_AddCollisionObject(ZoCollisionObjectCombo* combo, ZoCollisionObject* child);
/// Removes the first entry equal to child, keeping the order of the rest. The reference the combo took is not dropped but passes to the caller, who releases the child once more; the combined box is kept. A removed line list no longer counts in ZoCollisionObjectCombo_GetMaxNumLineCollisions.
ZO_API void ZoCollisionObjectCombo_RemoveCollisionObject(ZoCollisionObjectCombo* combo, ZoCollisionObject* child);
/// Removes the entry at index as ZoCollisionObjectCombo_RemoveCollisionObject does; an index outside 0 .. count - 1 is ignored.
ZO_API void ZoCollisionObjectCombo_RemoveCollisionObject2(ZoCollisionObjectCombo* combo, int index);
/// Number of children (0 without a child list).
ZO_API int ZoCollisionObjectCombo_GetNumCollisionObjects(ZoCollisionObjectCombo* combo);
/// The child at index, or null when index is outside 0 .. count - 1; lent, the combo keeps its reference.
ZO_API ZoCollisionObjectSimple* ZoCollisionObjectCombo_GetCollisionObject(ZoCollisionObjectCombo* combo, int index);
/// Number of lines of the combo's line-list child (the last one added), or 0 without one.
ZO_API int ZoCollisionObjectCombo_GetMaxNumLineCollisions(ZoCollisionObjectCombo* combo);
/// Writes the total mass at density, the combined centre of mass and the inertia about it in the combo's axes; returns centreOfMass.
ZO_API ZoVec3* ZoCollisionObjectCombo_CalculateMass(ZoCollisionObjectCombo* combo, float density, float* mass, ZoVec3* centreOfMass, ZoMat33* inertia);
/// Releases every child and the child list and zeroes the combined box; the combo can be initialised again.
ZO_API void ZoCollisionObjectCombo_Finalise(ZoCollisionObjectCombo* combo);
/// Pointer to the combined local-space box; valid while the combo lives.
ZO_API const ZoAABB* ZoCollisionObjectCombo_GetAABB(ZoCollisionObjectCombo* combo);
/// Tests the local-space segment start .. start + direction * length (direction of unit length) against every child; a hit counts only if nearer than the one record already holds, so record ends with the nearest. 1 on a hit.
ZO_API int ZoCollisionObjectCombo_TestLineForCollision(ZoCollisionObjectCombo* combo, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record);
/// Draws every child in frame through the ZoDebugDraw_ callbacks.
ZO_API void ZoCollisionObjectCombo_Render(ZoCollisionObjectCombo* combo, const ZoFrame* frame);
/// 1: combos can be written to collision files.
ZO_API int ZoCollisionObjectCombo_Serialisable(ZoCollisionObjectCombo* combo);
/// The same pointer, typed as any collision object.
ZO_API ZoCollisionObject* ZoCollisionObjectCombo_GetZoCollisionObject(ZoCollisionObjectCombo* combo);
/// Drops one reference; the last one releases the children and destroys the combo.
ZO_API void ZoCollisionObjectCombo_Release(ZoCollisionObjectCombo* combo);
// ---- ZoCollisionObjectCombo_ end

/* ======== Polygon meshes (ZoCollisionObjectAABBMesh_) ======== */
// ---- ZoCollisionObjectAABBMesh_ begin
/* A mesh is static polygon geometry (level terrain, buildings) for ZoStaticObject_Initialise: convex
 * polygons of up to 31 corners over one vertex array, indexed by a box tree. Build it with Initialise,
 * AddVertex for every vertex, AddPolygon for every polygon (after the vertices it names), then
 * FinishedAddingGeometry; or load it with InitialiseFromFile. A polygon collides on its front side
 * only: its corners run clockwise seen from the side its normal points to. Only polygons in the tree
 * take part in queries, so polygons added after FinishedAddingGeometry count once it is called again.
 * Files are the engine's collision-object files (tag "ZOColObjAABBMesh", version 1015); loading one
 * checks every count, index, offset and value against the file and the mesh it builds, each
 * polygon's normal and degenerate mark against its corners, each tree box against what it holds,
 * and every length against the range of collision files: coordinates, radii and half extents at
 * most 1e6 m from zero (boxes around them reaching at most 4e6 m), within which inertias and the
 * solvers' products stay inside the float range. It refuses a short, damaged, out-of-range or
 * foreign file as a whole, so the mesh is either the file's or left as it was. */
/// A new empty mesh (reference count 1) with no mesh data yet; call ZoCollisionObjectAABBMesh_Initialise or a file load first. Null when memory is exhausted.
ZO_API ZoCollisionObjectAABBMesh* ZoCollisionObjectAABBMesh_CreateNew(void);
/// Drops any old mesh and starts an empty one sized for the given numbers of vertices, polygons and corner indices (all polygons' corners together); negative counts count as 0. The sizes are a first allocation, not limits: adding more makes the arrays grow. If even a small mesh cannot be had (memory exhausted) the mesh stays without data and the functions below do nothing.
ZO_API void ZoCollisionObjectAABBMesh_Initialise(ZoCollisionObjectAABBMesh* mesh, int vertexCapacity, int polygonCapacity, int cornerIndexCapacity);
/// Appends a vertex (all 16 bytes copied; 4-byte alignment is enough); vertices are numbered from 0 in the order added. Returns the stored vertex, valid until a later AddVertex grows the array past its size; null when there is no mesh data or memory ran out.
ZO_API ZoVec3* ZoCollisionObjectAABBMesh_AddVertex(ZoCollisionObjectAABBMesh* mesh, const ZoVec3* vertex);
/// Appends a convex polygon of cornerCount corners (a longer one keeps its first 31), each the number of a vertex already added, clockwise seen from the front; attribute keeps its low 28 bits and is reported with line hits and contacts. Polygons are numbered from 0 in the order added. Fewer than 3 corners are ignored; corners on one line make a degenerate polygon that is stored but never collides. Indices are not checked.
ZO_API void ZoCollisionObjectAABBMesh_AddPolygon(ZoCollisionObjectAABBMesh* mesh, int cornerCount, const int* cornerIndices, int attribute);
/// Builds the box tree from every polygon added so far that is not degenerate; call it once the geometry is complete (again after adding more).
ZO_API void ZoCollisionObjectAABBMesh_FinishedAddingGeometry(ZoCollisionObjectAABBMesh* mesh);
/// Frees the mesh data; the mesh can be initialised or loaded again.
ZO_API void ZoCollisionObjectAABBMesh_Finalise(ZoCollisionObjectAABBMesh* mesh);
/// Pointer to the box around every polygon in the tree (each polygon's box grown by 0.1 % of its largest half extent); all zero while the tree is empty. Valid until the mesh is built, loaded or finalised again.
ZO_API const ZoAABB* ZoCollisionObjectAABBMesh_GetAABB(ZoCollisionObjectAABBMesh* mesh);
/// Tests the mesh-space segment start .. start + direction * length (direction of unit length) against the front of every polygon; a hit counts if its fraction of the length is at most the record's time, so the record ends with the nearest hit (of equal ones, the last found). On a hit the record's flags gain 0x4040 and its time, distance, position, normal, attribute B (the polygon's attribute), object A (the mesh) and id A (the polygon's number) are written; 1 on a hit.
ZO_API int ZoCollisionObjectAABBMesh_TestLineForCollision(ZoCollisionObjectAABBMesh* mesh, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record);
/// 1: meshes can be written to collision files.
ZO_API int ZoCollisionObjectAABBMesh_Serialisable(ZoCollisionObjectAABBMesh* mesh);
/// Draws every polygon's edges, in mesh space, as lines of colour 0xFFFF0000 through the ZoDebugDraw_ line callback (an edge two polygons share is drawn by each).
ZO_API void ZoCollisionObjectAABBMesh_Render(ZoCollisionObjectAABBMesh* mesh);
/// Replaces the mesh by the one in the named file; 1 when it was read. 0 when the file cannot be opened or is not a regular file (a FIFO or a device is refused at once, never waited on), is not a mesh file, is from a newer library, is short or damaged in any way (a normal or box that disagrees with the polygons included), or holds a length beyond the 1e6 m range of collision files; the mesh is then unchanged.
ZO_API int ZoCollisionObjectAABBMesh_InitialiseFromFile(ZoCollisionObjectAABBMesh* mesh, const char* fileName);
/// Writes the mesh, its tree included, to the named file (created or replaced); 1 when the whole file was written, 0 when it could not be opened (a FIFO that nobody reads is refused at once, never waited on) or written (a partly written file may be left).
ZO_API int ZoCollisionObjectAABBMesh_SaveToFile(ZoCollisionObjectAABBMesh* mesh, const char* fileName);
/// The same pointer, typed as any collision object.
ZO_API ZoCollisionObject* ZoCollisionObjectAABBMesh_GetZoCollisionObjectComplex(ZoCollisionObjectAABBMesh* mesh);
/// Drops one reference; the last one frees the mesh and its data.
ZO_API void ZoCollisionObjectAABBMesh_Release(ZoCollisionObjectAABBMesh* mesh);
// ---- ZoCollisionObjectAABBMesh_ end

/* ======== Line lists (ZoCollisionObjectLineList_): ray sets such as wheel rays ======== */
// ---- ZoCollisionObjectLineList_ begin
/* A line list is a set of segments with no volume or mass, never hit by line tests. In a body's
 * combo each of its lines keeps a per-step result on the body for the nearest thing it cuts; the body
 * sizes those results at ZoDynamicObject_Initialise and ZoDynamicObject_SetCollisionObjectChanged. */
/// A new empty line list (reference count 1); null when memory is exhausted.
ZO_API ZoCollisionObjectLineList* ZoCollisionObjectLineList_CreateNew(void);
/// Replaces the lines by a copy of count lines, each a start point then an end point (2 * count ZoVec3s), in local space; a negative count, or running out of memory, leaves no lines.
ZO_API void ZoCollisionObjectLineList_Initialise(ZoCollisionObjectLineList* lines, const ZoVec3* points, int count);
/// Number of lines.
ZO_API int ZoCollisionObjectLineList_GetNumLines(ZoCollisionObjectLineList* lines);
/// Frees the lines (count 0, box zero); the list can be initialised again.
ZO_API void ZoCollisionObjectLineList_Finalise(ZoCollisionObjectLineList* lines);
/// The local-space box of all end points, by value; all zero without lines.
ZO_API ZoAABB ZoCollisionObjectLineList_CalculateBoundingBox(ZoCollisionObjectLineList* lines);
/// Lines have no volume: mass 0, centre 0 and a zero inertia for any density; returns centreOfMass.
ZO_API ZoVec3* ZoCollisionObjectLineList_CalculateMass(ZoCollisionObjectLineList* lines, float density, float* mass, ZoVec3* centreOfMass, ZoMat33* inertia);
/// The common collision-object line test; for a line list always 0 with the record untouched.
ZO_API int ZoCollisionObjectLineList_TestLineForCollision(ZoCollisionObjectLineList* lines, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record);
/// 1: line lists can be written to collision files.
ZO_API int ZoCollisionObjectLineList_Serialisable(ZoCollisionObjectLineList* lines);
/// Draws each line in frame as a line of colour 0xFF0000FF through the ZoDebugDraw_ line callback.
ZO_API void ZoCollisionObjectLineList_Render(ZoCollisionObjectLineList* lines, const ZoFrame* frame);
/// Drops one reference; the last one destroys the line list.
ZO_API void ZoCollisionObjectLineList_Release(ZoCollisionObjectLineList* lines);
// ---- ZoCollisionObjectLineList_ end

/* ======== Debug drawing (ZoDebugDraw_): where the Render functions draw ======== */
// ---- ZoDebugDraw_ begin
/* One set of callbacks for the process, kept across worlds. The Render functions draw through them:
 * ZoPhysics_Render and ZoDynamicObject_Render in world space, ZoCollisionObjectCombo_Render and
 * ZoCollisionObjectLineList_Render in the frame they are given, ZoCollisionObjectAABBMesh_Render in
 * mesh space; with ZoPhysics_SetRenderCollisionsEnabled on, the update draws each contact it stores.
 * What each shape draws (colour 0xFFFFFFFF unless said): a box or hull, every edge once as a line
 * and each face as a fan of triangles; a sphere, its three great circles in its axis planes (24
 * lines each) and a surface of 528 triangles; a capsule, the rings where its caps meet its side, four
 * side lines and two half circles over each cap (100 lines) and a surface of 576 triangles; a
 * cylinder, both rims and four side lines (52 lines) and its end disks and side (96 triangles); a
 * combo, each child in the combo's frame; a line list, each line in 0xFF0000FF; a polygon mesh, each
 * polygon's edges in 0xFFFF0000. Without a callback for them, lines or triangles are not made at
 * all, and with no line or triangle callback the Render functions return at once. Points are lent
 * for the call. The callbacks run inside the call that draws and must not change the world. */
/// Sets the callback that receives lines (null: none); userData is passed to it unchanged.
ZO_API void ZoDebugDraw_SetLineCallBack(ZoDebugDrawLineCallBack callback, void* userData);
/// Sets the callback that receives the triangles of shapes' surfaces (null: none).
ZO_API void ZoDebugDraw_SetTriangleCallBack(ZoDebugDrawTriangleCallBack callback, void* userData);
/// Sets the callback that receives stored contacts while ZoPhysics_SetRenderCollisionsEnabled is on (null: none).
ZO_API void ZoDebugDraw_SetContactCallBack(ZoDebugDrawContactCallBack callback, void* userData);
// ---- ZoDebugDraw_ end

/* ======== Recording for the replay viewer (ZoRecorder_) ======== */
// ---- ZoRecorder_ begin
/* A recorder writes a world to a file that tools/replay-page turns into a web page playing it back:
 * every body's shape once (spheres, boxes, capsules, cylinders, hulls, compounds, meshes and line
 * lists), then after each step the pose and velocity of every body that moved, and, with
 * ZO_RECORD_CONTACTS, every contact point. The file format is described in
 * physics/world/RecordingFormat.h. The host calls ZoRecorder_RecordStep after each update, so an
 * update costs nothing more with a recorder or without one; the recorder reads the world and
 * changes nothing in it. Stop a recorder before ZoPhysics_DestroyInstance; one whose world is gone
 * records nothing more. */
/// Also write the contacts of every step.
#define ZO_RECORD_CONTACTS 0x1u
/// Starts recording the world into the named file (created or replaced), with options ZO_RECORD_CONTACTS or 0; writes every body registered now (as time 0). Null when the file cannot be opened or memory runs out.
ZO_API ZoRecorder* ZoRecorder_Start(ZoPhysics* physics, const char* fileName, unsigned int options);
/// Records the world after an update of dt seconds (pass the dt given to ZoPhysics_Update): bodies that joined or left it, the pose of each body that moved, and the contacts if asked. A dt that is not above 0 records nothing. 1 when written; 0 once a write has failed (nothing more is written) or when the recorder's world no longer exists.
ZO_API int ZoRecorder_RecordStep(ZoRecorder* recorder, float dt);
/// Number of steps recorded so far.
ZO_API int ZoRecorder_GetNumSteps(ZoRecorder* recorder);
/// Finishes and closes the file and frees the recorder (a recording never stopped reads as cut short). 1 when the whole file was written, else 0.
ZO_API int ZoRecorder_Stop(ZoRecorder* recorder);
// ---- ZoRecorder_ end

/* ======== Reports of misuse (ZoDiagnostics_) ======== */
// ---- ZoDiagnostics_ begin
/* A checked build of the library (by default its Debug and sanitizer builds; the CMake option
 * ZO_CHECKED_API chooses) checks the arguments of every function before acting and refuses a call
 * that would misuse the engine:
 *  - an object pointer that is null where the function does not allow null, released, or of
 *    another kind than the function takes: a combo where a body is expected, a sphere or a mesh
 *    where only combos will do. The functions every collision object has (GetAABB,
 *    TestLineForCollision, Serialisable, InitialiseFromFile, SaveToFile, GetZoCollisionObject,
 *    Release, and the combo's and line list's Render) take any collision object, whatever family
 *    they are named after. A surface attribute is one the host made or an entry of the world's
 *    table (an entry's pointer is refused once the table has moved it), but only one the host made
 *    may be released. A joint is live from the AddJoint... that made it until it is removed
 *    (RemoveJoint, RemoveJointsToObject, RemoveAllJoints, or either body's Finalise or last
 *    release). A contact record or line result is refused only when null or an object;
 *  - a ZoPhysics_ function or ZoRecorder_Start when there is no world (before ZoPhysics_CreateInstance,
 *    after ZoPhysics_DestroyInstance), or given a pointer that is not the world;
 *  - a float, vector, matrix, frame or box holding a NaN or an infinity (the fourth float of a
 *    vector is not looked at); a ZoPhysics_Update dt included; a joint's angle array (three
 *    floats) that is null or holds one;
 *  - a negative count (where a function says what it does with one, ZoCollisionObjectLineList_Initialise,
 *    ZoCollisionObjectAABBMesh_Initialise and AddPolygon, it does so in every build), a null array
 *    of a positive count, another null pointer the function needs (a file name, an output), an
 *    index or polygon corner outside the object's range.
 * A refused call reports its function's name and the fault to the misuse callback (by default a
 * line on stderr, "ZoPhysics: ZoDynamicObject_SetMass: body is null") and returns having changed
 * nothing, with a neutral result: 0 for numbers and booleans (-1 from the surface attribute adds,
 * as when memory runs out); null for objects, records, host values, callbacks and writable
 * pointers; from getters of vectors, matrices, frames, boxes and angle arrays, a pointer to an
 * all-zero value that stays valid; an all-zero value from functions returning a vector or box by
 * value. A released object is known as released until its memory holds a new object of the same
 * kind. A Release build checks and reports nothing. */
/// Sets where refused calls are reported (null: back to the line on stderr); userData is passed to the callback unchanged. Kept across worlds; a Release build never calls it.
ZO_API void ZoDiagnostics_SetMisuseCallBack(ZoMisuseCallBack callback, void* userData);
/// 1 if this build of the library checks arguments and reports misuse, else 0.
ZO_API int ZoDiagnostics_IsChecked(void);
// ---- ZoDiagnostics_ end

#ifdef __cplusplus
}
#endif

#endif /* ZOPHYSICS_H */
