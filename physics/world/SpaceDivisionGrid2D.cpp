#include "world/SpaceDivisionGrid2D.h"

#include "foundation/Assert.h"
#include "foundation/Memory.h"
#include "world/SpaceDivisionGeometry.h"

#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace ZO {

namespace {

// The budget pays four bytes per cell.
constexpr int64_t kCellBytes = 4;
constexpr int64_t kMinimumBudget = 4;
constexpr double kLargestCellCount = 2147483647.0;
// Cell counts are scaled down to the budget by a square root; this keeps a product that is
// a whole number in exact arithmetic (100 × 0.07 for 100 × 100 wanted cells and 196 bytes)
// from flooring one below it.
constexpr double kScaledCountSlack = 1e-6;
// An object filed in a cell has a half extent below one cell and its centre within half a
// cell of the cell's, so it reaches less than a cell and a half from the cell's centre; the
// hundredth covers rounding in the projections.
constexpr float kObjectReachCells = 1.51f;
// A box query's cell range is its reach plus half a cell, rounded to whole cells, and that
// rounding already reaches the half cell beyond: a reach of one cell more than the box meets
// every object that reaches into it.
constexpr float kBoxReachCells = 1.01f;
// A segment whose projection is shorter than this along both axes is treated as a point.
constexpr float kPointSegmentCells = 0.0001f;

// Cells along a world side of the given length, before the budget is applied.
double WantedCells(float side, float minSize) {
  const double cells = std::trunc(static_cast<double>(side) / static_cast<double>(minSize));
  if (!(cells >= 1.0)) return 1.0;  // NaN too
  return cells > kLargestCellCount ? kLargestCellCount : cells;
}

inline float Larger(float a, float b) { return a > b ? a : b; }

}  // namespace

SpaceDivisionGrid2D* SpaceDivisionGrid2D::Create(float minSize, int32_t maxMemory, const AABB& worldDimensions,
                                                 int axisA, int axisB) {
  void* block = AllocateAligned(sizeof(SpaceDivisionGrid2D));
  if (block == nullptr) return nullptr;
  SpaceDivisionGrid2D* grid = new (block) SpaceDivisionGrid2D();
  if (!grid->Initialise(minSize, maxMemory, worldDimensions, axisA, axisB)) {
    Destroy(grid);
    return nullptr;
  }
  return grid;
}

bool SpaceDivisionGrid2D::Initialise(float minSize, int32_t maxMemory, const AABB& worldDimensions, int axisAIn,
                                     int axisBIn) {
  axisA = axisAIn;
  axisB = axisBIn;
  const int64_t budget = maxMemory > kMinimumBudget ? maxMemory : kMinimumBudget;
  const float sideA = 2.0f * worldDimensions.extent[axisA];
  const float sideB = 2.0f * worldDimensions.extent[axisB];
  double countA = WantedCells(sideA, minSize);
  double countB = WantedCells(sideB, minSize);
  const double budgetCells = static_cast<double>(budget / kCellBytes);
  if (kCellBytes * countA * countB > static_cast<double>(budget)) {
    // Too many cells for the budget: both counts shrink by the same factor, and a budget
    // smaller than one row leaves a single row or column.
    const double factor = std::sqrt(static_cast<double>(budget) / (kCellBytes * countA * countB));
    countA = std::floor(countA * factor + kScaledCountSlack);
    countB = std::floor(countB * factor + kScaledCountSlack);
    if (countA < 1.0) {
      countA = 1.0;
      if (kCellBytes * countB > static_cast<double>(budget)) countB = budgetCells;
    }
    if (countB < 1.0) {
      countB = 1.0;
      if (kCellBytes * countA > static_cast<double>(budget)) countA = budgetCells;
    }
    while (countA * countB > budgetCells) {
      if (countA >= countB) {
        countA -= 1.0;
      } else {
        countB -= 1.0;
      }
    }
  }
  cellsA = static_cast<int32_t>(countA);
  cellsB = static_cast<int32_t>(countB);
  // A world without extent on an axis puts everything in the first cell along it.
  scaleA = sideA > 0.0f && std::isfinite(sideA) ? static_cast<float>(cellsA) / sideA : 0.0f;
  scaleB = sideB > 0.0f && std::isfinite(sideB) ? static_cast<float>(cellsB) / sideB : 0.0f;
  offsetA = -(worldDimensions.centre[axisA] - worldDimensions.extent[axisA]);
  offsetB = -(worldDimensions.centre[axisB] - worldDimensions.extent[axisB]);

  const size_t count = static_cast<size_t>(cellsA) * static_cast<size_t>(cellsB);
  const size_t bytes = SaturatingArraySize(count, sizeof(SpaceDivisionObject*));
  cells = static_cast<SpaceDivisionObject**>(AllocateAligned(bytes));
  if (cells == nullptr) return false;
  std::memset(static_cast<void*>(cells), 0, bytes);
  return true;
}

SpaceDivisionGrid2D::~SpaceDivisionGrid2D() {
  // The world takes every object out first; any still placed is unlinked so that it does not
  // point into the freed table.
  const int64_t count = static_cast<int64_t>(cellsA) * cellsB;
  for (int64_t index = -1; cells != nullptr && index < count; ++index) {
    SpaceDivisionObject::ForgetDivisionChain(index < 0 ? overflow : cells[index]);
  }
  FreeAligned(cells);
}

// ---- Placement

void SpaceDivisionGrid2D::Update(SpaceDivisionObject* object) {
  if (object->IsInSpaceDivision()) Remove(object);
  const AABB& box = *object->GetWorldAABB();
  const AABB shape = object->GetShapeAABB();
  // An object goes to a cell only when both its shape and its world box (which grows with
  // rotation and with the sweep over a step) are smaller than a cell, so that queries can
  // rely on how far it reaches out of its cell.
  const bool fitsCell = shape.extent[axisA] * scaleA < 1.0f && shape.extent[axisB] * scaleB < 1.0f &&
                        box.extent[axisA] * scaleA < 1.0f && box.extent[axisB] * scaleB < 1.0f;
  SpaceDivisionObject** head = &overflow;
  if (fitsCell) {
    const int32_t column = RoundToRange32((box.centre[axisA] + offsetA) * scaleA, 0, cellsA - 1);
    const int32_t row = RoundToRange32((box.centre[axisB] + offsetB) * scaleB, 0, cellsB - 1);
    head = &cells[static_cast<int64_t>(row) * cellsA + column];
  }
  object->divisionNext = *head;
  if (*head != nullptr) (*head)->divisionPrevNext = &object->divisionNext;
  *head = object;
  object->divisionPrevNext = head;
  object->divisionNode = head;
}

void SpaceDivisionGrid2D::Remove(SpaceDivisionObject* object) {
  if (!object->IsInSpaceDivision()) return;
  object->UnlinkFromDivision();
}

bool SpaceDivisionGrid2D::IsInOverflow(const SpaceDivisionObject* object) const {
  return object->divisionNode == &overflow;
}

bool SpaceDivisionGrid2D::GetCell(const SpaceDivisionObject* object, int32_t& column, int32_t& row) const {
  if (object->divisionNode == nullptr || object->divisionNode == &overflow) return false;
  const int64_t index = static_cast<SpaceDivisionObject**>(object->divisionNode) - cells;
  column = static_cast<int32_t>(index % cellsA);
  row = static_cast<int32_t>(index / cellsA);
  return true;
}

// ---- Queries

void SpaceDivisionGrid2D::VisitList(SpaceDivisionObject* head, SpaceDivisionCallback callback, void* context) {
  for (SpaceDivisionObject* object = head; object != nullptr;) {
    SpaceDivisionObject* next = object->divisionNext;
    callback(object, context);
    object = next;
  }
}

void SpaceDivisionGrid2D::VisitCells(int32_t column0, int32_t column1, int32_t row0, int32_t row1,
                                     SpaceDivisionCallback callback, void* context) {
  for (int32_t column = column0; column <= column1; ++column) {
    for (int32_t row = row0; row <= row1; ++row) {
      VisitList(cells[static_cast<int64_t>(row) * cellsA + column], callback, context);
    }
  }
}

void SpaceDivisionGrid2D::QueryBox(const AABB* box, SpaceDivisionCallback callback, void* context) {
  VisitList(overflow, callback, context);
  VisitCellsAroundBox(box->centre, box->extent, callback, context);
}

void SpaceDivisionGrid2D::VisitCellsAroundBox(const Vec3& centre, const Vec3& halfExtent,
                                              SpaceDivisionCallback callback, void* context) {
  // The box is doubled and made square on the two axes; around a small box it is grown
  // further, to reach every cell whose objects can reach the box.
  const float doubled = Larger(2.0f * halfExtent[axisA], 2.0f * halfExtent[axisB]);
  const float reachA = Larger(doubled * scaleA, halfExtent[axisA] * scaleA + kBoxReachCells);
  const float reachB = Larger(doubled * scaleB, halfExtent[axisB] * scaleB + kBoxReachCells);
  const float a = (centre[axisA] + offsetA) * scaleA;
  const float b = (centre[axisB] + offsetB) * scaleB;
  const int32_t column0 = RoundToRange32(a - reachA - 0.5f, 0, cellsA - 1);
  const int32_t column1 = RoundToRange32(a + reachA + 0.5f, 0, cellsA - 1);
  const int32_t row0 = RoundToRange32(b - reachB - 0.5f, 0, cellsB - 1);
  const int32_t row1 = RoundToRange32(b + reachB + 0.5f, 0, cellsB - 1);
  VisitCells(column0, column1, row0, row1, callback, context);
}

void SpaceDivisionGrid2D::QuerySegment(const Vec3* start, const Vec3* end, SpaceDivisionCallback callback,
                                       void* context) {
  VisitList(overflow, callback, context);
  float startA = ((*start)[axisA] + offsetA) * scaleA;
  float startB = ((*start)[axisB] + offsetB) * scaleB;
  float endA = ((*end)[axisA] + offsetA) * scaleA;
  float endB = ((*end)[axisB] + offsetB) * scaleB;
  if (std::fabs(endB - startB) >= std::fabs(endA - startA)) {
    // Rows lead (a tie goes to them).
    if (endB < startB) {
      std::swap(startA, endA);
      std::swap(startB, endB);
    }
    if (endB - startB < kPointSegmentCells) {
      VisitCellsAroundBox(*start, Vec3(), callback, context);
      return;
    }
    VisitBand(startB, endB, startA, endA, true, callback, context);
    return;
  }
  if (endA < startA) {
    std::swap(startA, endA);
    std::swap(startB, endB);
  }
  VisitBand(startA, endA, startB, endB, false, callback, context);
}

// Walks the segment's projection one lead line (row or column) at a time: every lead line
// whose objects can reach the segment, and on it every cell whose objects can reach the part
// of the segment near that line. Lines and cells on the border stand for everything beyond
// it, since objects outside the world are filed there.
void SpaceDivisionGrid2D::VisitBand(float leadStart, float leadEnd, float crossStart, float crossEnd, bool rowsLead,
                                    SpaceDivisionCallback callback, void* context) {
  const int32_t leadCount = rowsLead ? cellsB : cellsA;
  const int32_t crossCount = rowsLead ? cellsA : cellsB;
  const float slope = (crossEnd - crossStart) / (leadEnd - leadStart);
  const float offset = crossStart - slope * leadStart;
  const int32_t first = FloorToRange(leadStart - kObjectReachCells, 0, leadCount - 1);
  const int32_t last = CeilToRange(leadEnd + kObjectReachCells, 0, leadCount - 1);
  for (int32_t line = first; line <= last; ++line) {
    const float lineCentre = static_cast<float>(line);
    float from = leadStart;
    float to = leadEnd;
    if (line != 0) from = Larger(from, lineCentre - kObjectReachCells);
    if (line != leadCount - 1 && lineCentre + kObjectReachCells < to) to = lineCentre + kObjectReachCells;
    if (!(from <= to)) continue;
    const float crossFrom = from == leadStart ? crossStart : from * slope + offset;
    const float crossTo = to == leadEnd ? crossEnd : to * slope + offset;
    const float low = crossFrom < crossTo ? crossFrom : crossTo;
    const float high = crossFrom < crossTo ? crossTo : crossFrom;
    // Only cells whose objects can reach the segment's stretch near this line.
    const int32_t cross0 = CeilToRange(low - kObjectReachCells, 0, crossCount - 1);
    const int32_t cross1 = FloorToRange(high + kObjectReachCells, 0, crossCount - 1);
    for (int32_t cross = cross0; cross <= cross1; ++cross) {
      const int64_t row = rowsLead ? line : cross;
      const int64_t column = rowsLead ? cross : line;
      VisitList(cells[row * cellsA + column], callback, context);
    }
  }
}

float GridOrderKey(const AABB& worldBox, uint32_t spaceDivisionKind) {
  const Vec3& extent = worldBox.extent;
  if ((spaceDivisionKind & 0x20u) != 0) return extent.x > extent.y ? extent.x : extent.y;
  return extent.y > extent.z ? extent.y : extent.z;
}

}  // namespace ZO
