/*
 * Holds an array of line segments that has bounds and can be saved and drawn, but has no mass and
 * is never hit by a line test. Initialise, Finalise and a reading Serialise replace or drop the
 * array and then refresh the box, on their failure paths too, so the box follows whatever the
 * array ends up holding. Reading reports damage by marking the stream corrupt, as Serialise
 * returns nothing.
 */
#include "shapes/CollisionObjectLineList.h"

#include "foundation/DebugDraw.h"
#include "foundation/Memory.h"
#include "shapes/CollisionObjectFileTags.h"
#include "shapes/ReadChecks.h"

#include <cstring>

namespace ZO {

namespace {
constexpr int32_t kGrowByDoubling = -1;
// More lines than any body casts (wheel rays and the like number a handful); a larger count
// in a file is damage and is refused before the lines are allocated.
constexpr int32_t kLargestStoredLineCount = 1 << 16;
}  // namespace

CollisionObjectLineList::~CollisionObjectLineList() { lines.Finalise(); }

CollisionObjectLineList* CollisionObjectLineList::CreateNew() { return CreateAligned<CollisionObjectLineList>(); }

bool CollisionObjectLineList::Initialise(const LineSegment* linesIn, int32_t count) {
  // A negative count becomes an empty list; left alone, it would turn into a huge size when cast
  // for the copy. With a count of zero linesIn is not read, so it may be null.
  if (count < 0) count = 0;
  const bool stored = lines.Initialise(count, count, kGrowByDoubling);
  if (stored && count > 0) std::memcpy(static_cast<void*>(lines.data), linesIn, sizeof(LineSegment) * static_cast<size_t>(count));
  RefreshAABB();
  return stored;
}

void CollisionObjectLineList::Finalise() {
  lines.Finalise();
  RefreshAABB();
}

void CollisionObjectLineList::Serialise(StreamBase& stream, uint32_t* version) {
  static_cast<void>(version);
  int32_t count = lines.GetCount();
  stream.ReadOrWrite(&count, sizeof(count));
  if (stream.IsReading()) {
    // The old lines go before the new count is judged, so a refused count cannot leave them
    // behind.
    lines.Finalise();
    // A count the storage cannot hold (a negative or a damaged one) leaves the list empty.
    if (count == 0 || !CountFitsInStream(stream, count, sizeof(LineSegment)) || count > kLargestStoredLineCount ||
        !lines.Initialise(count, count, kGrowByDoubling)) {
      // Zero is a valid empty list and leaves the stream unmarked. Other counts that get here are
      // damage or a failed allocation: 65537, for instance, is one over the limit.
      if (count != 0) stream.MarkCorrupt();
      RefreshAABB();
      return;
    }
  }
  // Both directions share this call, which moves the segments as raw 32-byte records, so the
  // layout of LineSegment is also the file layout.
  stream.ReadOrWrite(lines.data, sizeof(LineSegment) * static_cast<size_t>(lines.GetCount()));
  if (!stream.IsReading()) return;
  for (const LineSegment& line : lines) {
    // The lines stay in the array even when a point fails; the mark on the stream is what makes
    // InitialiseFromStream discard the loaded object.
    if (!IsStoredPoint(line.start) || !IsStoredPoint(line.end)) stream.MarkCorrupt();
  }
  RefreshAABB();
}

bool CollisionObjectLineList::TestLineForCollision(const Vec3& start, const Vec3& direction, float length,
                                                   Collision& record) {
  static_cast<void>(start);
  static_cast<void>(direction);
  static_cast<void>(length);
  static_cast<void>(record);
  return false;
}

const char* CollisionObjectLineList::GetFileTag() const { return kFileTagLineList; }

void CollisionObjectLineList::Render(const Frame& frame) {
  if (!IsDrawingLines()) return;
  for (int32_t i = 0; i < lines.GetCount(); ++i) {
    DrawLine(TransformPoint(lines[i].start, frame), TransformPoint(lines[i].end, frame), kDebugColourLineList);
  }
}

AABB& CollisionObjectLineList::CalculateBoundingBox(AABB& box) const {
  box = AABB();
  if (lines.GetCount() == 0) return box;
  // The box starts at the first point so that the origin is not drawn in. A single line from x = 4
  // to x = 6 gives centre 5 and half extent 1, where a start at the origin would cover 0 to 6.
  box.centre = Vec3(lines[0].start.x, lines[0].start.y, lines[0].start.z);
  for (const LineSegment& line : lines) {
    box.ExpandToInclude(line.start);
    box.ExpandToInclude(line.end);
  }
  return box;
}

Vec3* CollisionObjectLineList::CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const {
  static_cast<void>(density);
  mass = 0.0f;
  centreOfMass = Vec3();
  inertia = Mat33::Zero();
  return &centreOfMass;
}

}  // namespace ZO
