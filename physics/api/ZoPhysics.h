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
// ---- ZoPhysics_ end

/* ======== Rigid bodies ======== */
// ---- ZoDynamicObject_ begin
// ---- ZoDynamicObject_ end

/* ======== Static geometry ======== */
// ---- ZoStaticObject_ begin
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
// ---- ZoCollisionObjectSimple_ end

/* ======== Compound shapes ======== */
// ---- ZoCollisionObjectCombo_ begin
// ---- ZoCollisionObjectCombo_ end

/* ======== Polygon meshes ======== */
// ---- ZoCollisionObjectAABBMesh_ begin
// ---- ZoCollisionObjectAABBMesh_ end

/* ======== Line lists (ray sets such as wheel rays) ======== */
// ---- ZoCollisionObjectLineList_ begin
// ---- ZoCollisionObjectLineList_ end

#ifdef __cplusplus
}
#endif

#endif /* ZOPHYSICS_H */
