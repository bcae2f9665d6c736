// SpaceDivisionGrid2D (types 2 to 4): a table of cells over two axes of the world, each cell
// the head of a list of the objects whose centre falls in it, plus one overflow list for
// objects too big for a cell. Placing an object is one index computation; a query visits the
// overflow list and a rectangle (or, for a segment, a band) of cells. Worlds that are wide
// on two axes and shallow on the third suit it.
#pragma once

#include "world/MovingList.h"
#include "world/SpaceDivision.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace ZO {

class SpaceDivisionGrid2D final : public SpaceDivision {
 public:
  // axisA and axisB index x, y, z. The cell count follows the minimum cell size and is cut
  // down to fit the memory budget in bytes (four per cell). Null when the cell table cannot
  // be had.
  static SpaceDivisionGrid2D* Create(float minSize, int32_t maxMemory, const AABB& worldDimensions, int axisA,
                                     int axisB);
  ~SpaceDivisionGrid2D() override;

  void Update(SpaceDivisionObject* object) override;
  void Remove(SpaceDivisionObject* object) override;
  void QueryBox(const AABB* box, SpaceDivisionCallback callback, void* context) override;
  void QuerySegment(const Vec3* start, const Vec3* end, SpaceDivisionCallback callback, void* context) override;

  int GetAxisA() const { return axisA; }
  int GetAxisB() const { return axisB; }
  int32_t GetCellCountA() const { return cellsA; }
  int32_t GetCellCountB() const { return cellsB; }
  // Whether the object is filed in the overflow list rather than in a cell.
  bool IsInOverflow(const SpaceDivisionObject* object) const;
  // The cell (column on axis a, row on axis b) the object is filed in; false when it is in
  // the overflow list or not placed.
  bool GetCell(const SpaceDivisionObject* object, int32_t& column, int32_t& row) const;

 private:
  SpaceDivisionGrid2D() = default;
  bool Initialise(float minSize, int32_t maxMemory, const AABB& worldDimensions, int axisAIn, int axisBIn);
  void VisitCells(int32_t column0, int32_t column1, int32_t row0, int32_t row1, SpaceDivisionCallback callback,
                  void* context);
  void VisitCellsAroundBox(const Vec3& centre, const Vec3& halfExtent, SpaceDivisionCallback callback,
                           void* context);
  void VisitBand(float leadStart, float leadEnd, float crossStart, float crossEnd, bool rowsLead,
                 SpaceDivisionCallback callback, void* context);
  static void VisitList(SpaceDivisionObject* head, SpaceDivisionCallback callback, void* context);

  int axisA = 0;
  int axisB = 2;
  int32_t cellsA = 1;
  int32_t cellsB = 1;
  float offsetA = 0.0f;  // minus the world's minimum corner on each axis
  float offsetB = 0.0f;
  float scaleA = 0.0f;  // cells per unit length
  float scaleB = 0.0f;
  SpaceDivisionObject** cells = nullptr;  // cellsA × cellsB list heads, row (b) after row
  SpaceDivisionObject* overflow = nullptr;
};

// The key by which the MovingList is kept in ascending order while a grid is in use, so that
// smaller bodies are queried and re-filed first: the larger of the body's world-box half
// extents on (x, y) when the kind bit 0x20 is set, else on (y, z).
float GridOrderKey(const AABB& worldBox, uint32_t spaceDivisionKind);

// Re-sorts the list as by insertion: each body, in the old order, goes to the front when its
// key is not greater than the current first key, else in front of the first body whose key is
// greater or equal (at the back when there is none). keyOf(const MovingListNode*) gives the
// key, normally GridOrderKey of the node's body; it is asked once per body. The result is
// that order, found in O(n log n) without allocation (SortMovingListByOrder).
template <class KeyOf>
void SortMovingListForGrid(MovingList& list, KeyOf keyOf) {
  bool anyKeyBefore = false;
  float largestKeyBefore = 0.0f;
  for (MovingListNode* node = list.head; node != nullptr; node = node->link.next) {
    const float key = keyOf(node);
    if (!std::isnan(key)) {
      node->orderKey = key;
      node->orderClass = kOrderKeyed;
      if (!anyKeyBefore || key > largestKeyBefore) largestKeyBefore = key;
      anyKeyBefore = true;
    } else {
      // Not a number: the insertion passes over it, so it stays behind every body with a key
      // up to the largest one before it, and in front of every larger one.
      node->orderKey = anyKeyBefore ? largestKeyBefore : -std::numeric_limits<float>::infinity();
      node->orderClass = anyKeyBefore ? kOrderAfterKey : kOrderFirst;
    }
  }
  SortMovingListByOrder(list);
}

}  // namespace ZO
