/*
 * Picks the routine for each pair of shapes and runs it with the frames and context it expects.
 * CollideObjects sorts a pair into combo against combo or combo against mesh; the first looks up
 * every pair of children in PairTestTable, the second gathers the mesh's polygons into the cache
 * and runs each child against them through PolygonTestTable. Where the routine's order is not the
 * caller's, the frames are inverted and swapped and backFrame are set, so that reporting can turn
 * contacts back. The polygon cache is shared state, filled and emptied within one call.
 */
#include "narrowphase/PairDispatch.h"

#include "foundation/Assert.h"
#include "foundation/ProcessState.h"
#include "narrowphase/CapsuleCollisions.h"
#include "narrowphase/ConvexCollisions.h"
#include "narrowphase/CylinderCollisions.h"
#include "narrowphase/LineListCollisions.h"
#include "narrowphase/PolygonCollisions.h"
#include "narrowphase/SphereCollisions.h"
#include "shapes/CollisionObjectCachedPolyData.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectComplex.h"

namespace ZO {

namespace {

// The relative position may move this fraction of the pair's size, squared, before the pair
// counts as moving.
constexpr float kStillDisplacementSquared = 0.0004f;
// Below this dot product of an axis at the start with itself at the end, the pair turns.
constexpr float kStillAxisDot = 0.95f;

// A null routine makes CollideComboPair skip the pair, so two line lists never give contacts.
constexpr PairTestEntry kNone = {nullptr, 0};
constexpr PairTestEntry Natural(PairRoutine routine) { return {routine, 0}; }
constexpr PairTestEntry Swapped(PairRoutine routine) { return {routine, kPairTestSwapped}; }

}  // namespace

// Rows: the type of a child of the first combo; columns: the type of a child of the second.
const PairTestEntry PairTestTable[25] = {
    // 0 convex
    Natural(CollideConvexConvex), Swapped(CollideLineListConvex), Swapped(CollideCapsuleConvex),
    Swapped(CollideSphereConvex), Swapped(CollideCylinderConvex),
    // 1 line list
    Natural(CollideLineListConvex), kNone, Swapped(CollideCapsuleLineList), Swapped(CollideSphereLineList),
    Swapped(CollideCylinderLineList),
    // 2 capsule
    Natural(CollideCapsuleConvex), Natural(CollideCapsuleLineList), Natural(CollideCapsuleCapsule),
    Swapped(CollideSphereCapsule), Natural(CollideCapsuleCylinder),
    // 3 sphere
    Natural(CollideSphereConvex), Natural(CollideSphereLineList), Natural(CollideSphereCapsule),
    Natural(CollideSphereSphere), Natural(CollideSphereCylinder),
    // 4 cylinder
    Natural(CollideCylinderConvex), Natural(CollideCylinderLineList), Swapped(CollideCapsuleCylinder),
    Swapped(CollideSphereCylinder), Natural(CollideCylinderCylinder),
};

// Indexed by the child's type in the same order as PairTestTable's rows. No flag is needed, as the
// child is objectA in each call.
const PairRoutine PolygonTestTable[5] = {CollideConvexWithPolygons, CollideLineListWithPolygons,
                                         CollideCapsuleWithPolygons, CollideSphereWithPolygons,
                                         CollideCylinderWithPolygons};

// Compares the two poses of the step. With a reference radius of 0.5 the squared limit is 0.0004 *
// 0.25 = 0.0001, so a shift of more than 0.01 counts as moving. The radius is only read here and
// must already suit the pair.
bool MotionTest(const Frame& frame0, const Frame& frame1) {
  const float radius = processState.simulation.pairReferenceRadius;
  if (LengthSquared(frame0.position - frame1.position) > kStillDisplacementSquared * radius * radius) return true;
  // All three axes are checked because a turn about one of them leaves that axis's dot product at
  // 1. The limit of 0.95 is a turn of about 18 degrees.
  for (int i = 0; i < 3; ++i) {
    if (Dot(frame0.rotation.row[i], frame1.rotation.row[i]) < kStillAxisDot) return true;
  }
  return false;
}

// The frames place shapeA in shapeB's space. At least one shape must be a combo, and a shape that
// is not one is cast to a mesh unchecked, so nothing else may be passed.
void CollideObjects(CollisionObjectCachedPolyData* polygonCache, CollisionObject* shapeA, const Frame& frame0,
                    const Frame& frame1, CollisionObject* shapeB, int32_t unused, ContactCallback callback,
                    void* userData) {
  static_cast<void>(unused);
  const bool comboA = shapeA->GetType() == kCollisionObjectTypeCombo;
  const bool comboB = shapeB->GetType() == kCollisionObjectTypeCombo;
  if (comboA && comboB) {
    CollideComboPair(*static_cast<const CollisionObjectCombo*>(shapeA), frame0, frame1,
                     *static_cast<const CollisionObjectCombo*>(shapeB), callback, userData);
  } else if (comboA) {
    CollideComboWithPolygons(polygonCache, *static_cast<const CollisionObjectCombo*>(shapeA), frame0, frame1,
                             *static_cast<CollisionObjectComplex*>(shapeB), callback, userData, nullptr, false);
  } else {
    ZO_ASSERT(comboB);
    // the inverted frames place the combo in the mesh's space
    CollideComboWithPolygons(polygonCache, *static_cast<const CollisionObjectCombo*>(shapeB), Inverse(frame0),
                             Inverse(frame1), *static_cast<CollisionObjectComplex*>(shapeA), callback, userData,
                             nullptr, true);
  }
}

void CollideComboPair(const CollisionObjectCombo& comboA, const Frame& frame0, const Frame& frame1,
                      const CollisionObjectCombo& comboB, ContactCallback callback, void* userData) {
  PairContext context;
  context.callback = callback;
  context.userData = userData;
  // Motion is judged once for the whole pair, so all children take the same branches, swept or
  // not.
  context.moving = MotionTest(frame0, frame1) ? 1 : 0;
  const int32_t countA = comboA.GetNumCollisionObjects();
  const int32_t countB = comboB.GetNumCollisionObjects();
  // B's pose in A's space, for the routines that take the pair the other way round; worked
  // out once, on first need.
  bool haveInverse = false;
  Frame inverse0, inverse1;
  for (int32_t i = 0; i < countA; ++i) {
    CollisionObjectSimple* a = comboA.GetCollisionObject(i);
    ZO_ASSERT(IsSimpleCollisionObjectType(a->GetType()));
    for (int32_t k = 0; k < countB; ++k) {
      CollisionObjectSimple* b = comboB.GetCollisionObject(k);
      ZO_ASSERT(IsSimpleCollisionObjectType(b->GetType()));
      // The row is A's child and the column B's: a capsule (2) against a sphere (3) gives entry 5
      // * 2 + 3 = 13, the sphere-capsule routine run swapped.
      const PairTestEntry& entry = PairTestTable[5 * a->GetType() + b->GetType()];
      if (entry.routine == nullptr) continue;
      context.reserved = 0;
      if ((entry.flags & kPairTestSwapped) == 0) {
        context.objectA = a;
        context.objectB = b;
        context.swapped = 0;
        // The result is dropped: a callback that asks to stop ends at most the current routine,
        // and the next child pair is still tested.
        entry.routine(frame0, frame1, context);
        continue;
      }
      if (!haveInverse) {
        inverse0 = Inverse(frame0);
        inverse1 = Inverse(frame1);
        haveInverse = true;
      }
      // The routine now works in A's space and the caller expects B's, which is where frame0 takes
      // points. The start pose is used for swept contacts too.
      context.backFrame = frame0;
      context.objectA = b;
      context.objectB = a;
      context.swapped = 1;
      entry.routine(inverse0, inverse1, context);
    }
  }
}

// The box is in the mesh's space, because the frames place the combo there. A still pair is
// queried at its start pose only.
AABB PolygonQueryBox(const CollisionObjectCombo& combo, const Frame& frame0, const Frame& frame1, bool moving) {
  AABB box = Transform(*combo.GetAABB(), frame0);
  if (moving) box.Merge(Transform(*combo.GetAABB(), frame1));
  return box;
}

// Here the frames must place the combo in the mesh's space, whichever shape the caller named
// first; swapped says that the combo was the caller's second.
void CollideComboWithPolygons(CollisionObjectCachedPolyData* polygonCache, const CollisionObjectCombo& combo,
                              const Frame& frame0, const Frame& frame1, CollisionObjectComplex& mesh,
                              ContactCallback callback, void* userData, void* gatherArgument, bool swapped) {
  if (polygonCache == nullptr) return;  // a world without a cache has no mesh pairs
  PairContext context;
  context.callback = callback;
  context.userData = userData;
  context.moving = MotionTest(frame0, frame1) ? 1 : 0;
  mesh.CachePolygonsInAABB(*polygonCache, PolygonQueryBox(combo, frame0, frame1, context.moving != 0),
                           gatherArgument);
  // With no polygon near, the children are skipped, but the cache is still emptied below.
  if (polygonCache->FirstPolygon() != nullptr) {
    context.swapped = swapped ? 1 : 0;
    context.objectB = polygonCache;
    // Set before any routine runs, because ReportPolygonContact reads it to name the mesh in place
    // of the cache.
    polygonCache->sourceObject = &mesh;
    // The caller then expects contacts in the combo's space, and frame0 leads from there to the
    // mesh, so its inverse leads back.
    if (swapped) context.backFrame = Inverse(frame0);
    const int32_t count = combo.GetNumCollisionObjects();
    for (int32_t i = 0; i < count; ++i) {
      CollisionObjectSimple* child = combo.GetCollisionObject(i);
      ZO_ASSERT(IsSimpleCollisionObjectType(child->GetType()));
      context.reserved = 0;
      context.objectA = child;
      PolygonTestTable[child->GetType()](frame0, frame1, context);
    }
  }
  // The cache serves the next mesh pair; it names no mesh between pairs.
  polygonCache->Empty();
  // Cleared only after the last routine, since a contact reported later would name a null shape
  // for the mesh.
  polygonCache->sourceObject = nullptr;
}

}  // namespace ZO
