// SpaceDivision: the broad phase. It stores every registered body by its world box and
// answers which bodies may overlap a box and which may lie along a segment. Answers may hold
// more bodies than truly qualify; every caller applies its own exact test.
//
// How the world drives it: registration = Add then Update; removal = Remove then Detach;
// gathering = Remove before a body's query (QueryOverlaps) and Update after it; re-placing a
// body whose frame was set = Remove then Update; a box recomputed in place = BoxChanged. A body
// is found by the queries only while it is placed. Update, Remove and the queries allocate
// nothing.
#pragma once

#include "foundation/AABB.h"
#include "world/SpaceDivisionObject.h"

#include <cstdint>

namespace ZO {

// Called once for every candidate; the structure must not be changed from inside it.
using SpaceDivisionCallback = void (*)(SpaceDivisionObject* object, void* context);

class SpaceDivision {
 public:
  // Slot 0. Destroy frees a structure made by CreateSpaceDivision.
  virtual ~SpaceDivision() = default;
  // Slot 1: places the object according to its current box, re-placing it if it is placed.
  virtual void Update(SpaceDivisionObject* object) = 0;
  // Slot 2: unlinks the object; an object that is not placed is left alone.
  virtual void Remove(SpaceDivisionObject* object) = 0;
  // Slot 3: makes the object known to the structure, before its first Update. The keyed
  // octree needs the object's record (slot 3 of the object) from here until Detach.
  virtual void Add(SpaceDivisionObject* object) { (void)object; }
  // Slot 4: forgets the object, after its last Remove and before its record is freed.
  virtual void Detach(SpaceDivisionObject* object) { (void)object; }
  // Slot 5: calls callback(object, context) for every candidate that may overlap the box.
  virtual void QueryBox(const AABB* box, SpaceDivisionCallback callback, void* context) = 0;
  // Slot 6: calls callback(object, context) for every candidate near the segment.
  virtual void QuerySegment(const Vec3* start, const Vec3* end, SpaceDivisionCallback callback, void* context) = 0;
  // Slot 7: the placed object's box changed where it is (it stays filed as it was); a
  // structure that keeps bounds of its objects' boxes takes the new box into them.
  virtual void BoxChanged(SpaceDivisionObject* object) { (void)object; }
  // Slot 8: the candidates of QueryBox, in its order, less any whose box surely does not
  // overlap the box (boxes that only touch do not); what the pair search asks, since it pairs
  // no such candidate.
  virtual void QueryOverlaps(const AABB* box, SpaceDivisionCallback callback, void* context) {
    QueryBox(box, callback, context);
  }

  static void Destroy(SpaceDivision* division);

 protected:
  SpaceDivision() = default;
  SpaceDivision(const SpaceDivision&) = delete;
  SpaceDivision& operator=(const SpaceDivision&) = delete;
};

// The structure for a SpacialDivisionType: 0 the budgeted octree, 1 the keyed octree, 2 to 4
// the grids on axes (x, y), (x, z) and (y, z); any other value the grid on (x, z). Sized by
// the world dimensions, the minimum cell size and the memory budget in bytes. Null when the
// memory for it cannot be had.
SpaceDivision* CreateSpaceDivision(int32_t type, const AABB& worldDimensions, float minSize, int32_t maxMemory);

// The world's SpaceDivisionKind bits for a type: 0x20 for 2, 0x40 for 3, 0x60 for 4, else 0.
// While they are non-zero the world orders its MovingList by GridOrderKey (SpaceDivisionGrid2D.h).
uint32_t SpaceDivisionKindForType(int32_t type);

}  // namespace ZO
