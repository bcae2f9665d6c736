// SpaceDivisionObject: the base through which a body is stored in the broad phase. The
// structures read the object's boxes through its virtual slots and chain it into their cell
// and node lists through the three bookkeeping words below, so storing a body costs the
// structure no memory of its own (the keyed octree excepted, whose nodes live in a record
// that each attached body owns).
#pragma once

#include "foundation/AABB.h"

#include <cstddef>
#include <cstdint>

namespace ZO {

class SpaceDivisionObject;

// A cube of the keyed octree's integer space: half side `size` (a power of two, at least 2)
// centred at (x, y, z). Two such cubes are either nested or disjoint.
struct KeyedOctreeKey {
  uint32_t size = 0;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;

  bool operator==(const KeyedOctreeKey& other) const {
    return size == other.size && x == other.x && y == other.y && z == other.z;
  }
};

// A node of the keyed octree: either a body's own node or an internal node lent by some
// body. Bodies whose key equals the node's key are chained through their division links.
struct KeyedOctreeNode {
  KeyedOctreeKey key;
  KeyedOctreeNode* parent = nullptr;
  SpaceDivisionObject* bodies = nullptr;
  KeyedOctreeNode* children[8] = {};
  // Links of the pool of free internal nodes while the node is in it.
  KeyedOctreeNode* poolNext = nullptr;
  KeyedOctreeNode** poolPrevNext = nullptr;
  uint8_t flags = 0;  // SpaceDivisionKeyedOctree's node flags
  uint8_t octant = 0;  // slot in the parent
  uint8_t childMask = 0;
  uint8_t childCount = 0;
};

// What a body keeps for the keyed octree: its own node, which can hold the bodies of its key
// in the tree as long as the body is one of them, and one spare internal node, which the
// body lends to the tree's pool for as long as it is attached.
struct SpaceDivisionRecord {
  KeyedOctreeNode own;
  KeyedOctreeNode spare;
};

class SpaceDivisionObject {
 public:
  // Slot 0: the box the object is filed under (for a body, its world box over the step).
  virtual const AABB* GetWorldAABB() = 0;
  // Slot 1: a second entry giving the same box as slot 0.
  virtual const AABB* GetSpaceDivisionAABB() = 0;
  // Slot 2: the local box of the object's shape; the grid sends objects whose shape is
  // larger than a cell to its overflow list.
  virtual AABB GetShapeAABB() = 0;
  // Slot 3: the record the keyed octree uses, or null while the object is not attached.
  virtual SpaceDivisionRecord* GetSpaceDivisionRecord() = 0;
  // Slot 4: the size of that record. The type-1 attach allocates this many bytes with
  // AllocateAligned and hands them out through slot 3; the keyed octree's add sets them up,
  // so they need no initialisation. The detach frees them after the octree's detach ran.
  virtual size_t GetSpaceDivisionRecordSize() { return sizeof(SpaceDivisionRecord); }

  // True while a space division holds the object (it can be found by queries).
  bool IsInSpaceDivision() const { return divisionPrevNext != nullptr; }

  // Takes the object out of the chain that holds it (it must be in one).
  void UnlinkFromDivision() {
    *divisionPrevNext = divisionNext;
    if (divisionNext != nullptr) divisionNext->divisionPrevNext = divisionPrevNext;
    divisionNext = nullptr;
    divisionPrevNext = nullptr;
    divisionNode = nullptr;
  }

  // Clears the links of every object of a chain whose structure is going away, so that none
  // points into freed memory; the chain's head is the caller's to clear.
  static void ForgetDivisionChain(SpaceDivisionObject* head) {
    for (SpaceDivisionObject* object = head; object != nullptr;) {
      SpaceDivisionObject* next = object->divisionNext;
      object->divisionNext = nullptr;
      object->divisionPrevNext = nullptr;
      object->divisionNode = nullptr;
      object = next;
    }
  }

  // Bookkeeping of the structure that holds the object; nobody else touches these.
  SpaceDivisionObject* divisionNext = nullptr;
  SpaceDivisionObject** divisionPrevNext = nullptr;  // null while not placed
  void* divisionNode = nullptr;                      // the node or record list holding it

 protected:
  SpaceDivisionObject() = default;
  // A copy is not filed anywhere: the links belong to the original's place.
  SpaceDivisionObject(const SpaceDivisionObject&) {}
  SpaceDivisionObject& operator=(const SpaceDivisionObject&) { return *this; }
  // Objects are destroyed through the class that derives from this one.
  ~SpaceDivisionObject() = default;
};

}  // namespace ZO
