// The narrow phase's entry point: which pair routine serves which two shapes, the descent
// into combos and meshes, and the motion test that switches the swept branches on. Nothing
// here keeps state of its own between calls, and nothing allocates; the motion test reads the
// pair's reference radius, which the world writes into the process state before each pair.
#pragma once

#include "foundation/AABB.h"
#include "narrowphase/PairContext.h"

#include <cstdint>

namespace ZO {

class CollisionObject;
class CollisionObjectCachedPolyData;
class CollisionObjectCombo;
class CollisionObjectComplex;

// Whether the relative pose changes noticeably over the step: the position moves by more than
// 2 % of the pair's reference radius (processState.simulation.pairReferenceRadius: the smaller
// contact radius of the two bodies, their collision boxes' half-extent length unless they are
// long and thin), or some axis turns by roughly 18 degrees or more.
bool MotionTest(const Frame& frame0, const Frame& frame1);

// Entry flag: the routine takes the two shapes exchanged.
constexpr int32_t kPairTestSwapped = 2;
// The pair routines of simple shape types 0 to 4 (index 5 · type of the first + type of the
// second). Each routine has one natural order, named by its name; the other order runs it
// with the shapes exchanged. The one missing routine is a pair that never collides: two line
// lists.
struct PairTestEntry {
  PairRoutine routine;
  int32_t flags;
};
extern const PairTestEntry PairTestTable[25];
// The routines of a simple shape (by type) against the polygons of a mesh; every type has one.
extern const PairRoutine PolygonTestTable[5];

// Tests two collision objects of a pair for contacts at the start pose and, when moving, over
// the step. frame0 and frame1 place shapeA's space in shapeB's at the start and the end; every
// contact reaches the callback in shapeB's space, named shapeA's child first. At least one of
// the two is a combo; the other is a combo or a polygon mesh, whose polygons are gathered into
// the world's cache. The integer is not used.
void CollideObjects(CollisionObjectCachedPolyData* polygonCache, CollisionObject* shapeA, const Frame& frame0,
                    const Frame& frame1, CollisionObject* shapeB, int32_t unused, ContactCallback callback,
                    void* userData);

// Every child of comboA against every child of comboB, in list order.
void CollideComboPair(const CollisionObjectCombo& comboA, const Frame& frame0, const Frame& frame1,
                      const CollisionObjectCombo& comboB, ContactCallback callback, void* userData);

// The box, in the mesh's space, that the combo sweeps over the step: its own box at the start,
// grown to hold it at the end too when moving.
AABB PolygonQueryBox(const CollisionObjectCombo& combo, const Frame& frame0, const Frame& frame1, bool moving);

// Every child of the combo against the mesh's polygons near it: the mesh gathers those that
// touch the combo's box over the step into the world's cache, each child is tested against
// them, and the cache is emptied again. Contacts name the mesh, not the cache. With swapped
// set the combo is the caller's second shape, and the frames place it in the mesh's space.
void CollideComboWithPolygons(CollisionObjectCachedPolyData* polygonCache, const CollisionObjectCombo& combo,
                              const Frame& frame0, const Frame& frame1, CollisionObjectComplex& mesh,
                              ContactCallback callback, void* userData, void* gatherArgument, bool swapped);

}  // namespace ZO
