// CollisionObject: the polymorphic base of every collision shape. The narrow phase
// dispatches on `type`; bodies read bounds and mass through the virtual operations.
#pragma once

#include "foundation/AABB.h"
#include "foundation/HandleRegistry.h"
#include "foundation/RefCount.h"

#include <cstdint>

namespace ZO {

struct Collision;
class StreamBase;

// Stored in every collision object by its constructor and never changed afterwards; the
// values are also written into combo files, so they must not be renumbered.
enum CollisionObjectType : int32_t {
  kCollisionObjectTypeConvex = 0,
  kCollisionObjectTypeLineList = 1,
  kCollisionObjectTypeCapsule = 2,
  kCollisionObjectTypeSphere = 3,
  kCollisionObjectTypeCylinder = 4,
  kCollisionObjectTypeAABBMesh = 5,
  kCollisionObjectTypeCachedPolyData = 6,
  kCollisionObjectTypeCombo = 7,
};

// The types that derive from CollisionObjectSimple (and so can sit inside a combo).
inline bool IsSimpleCollisionObjectType(int32_t type) {
  return type >= kCollisionObjectTypeConvex && type <= kCollisionObjectTypeCylinder;
}

// Counted (the creator owns the first reference, Release frees); every instance comes
// from AllocateAligned so that its Vec3 members are 16-byte aligned.
class CollisionObject : public RefCount {
 public:
  explicit CollisionObject(int32_t typeIn) : aabb(), type(typeIn) { ZO_REGISTER_HANDLE(this, kCollisionObject); }
  ~CollisionObject() override { ZO_UNREGISTER_HANDLE(this); }

  // Moves the object's fields through the stream in one fixed order; the same routine
  // reads and writes, asking the stream which it does. `version` holds the file version
  // in its low 16 bits.
  virtual void Serialise(StreamBase& stream, uint32_t* version) = 0;
  // False only for scratch containers that cannot be written to a file.
  virtual bool Serialisable() const { return true; }
  // Debug drawing through the sink (foundation/DebugDraw.h) in the given frame: outlines as
  // lines, surfaces as triangles. Classes without a drawing of their own draw nothing, and
  // nothing is drawn, nor any work done, while no sink function is installed.
  virtual void Render(const Frame& frame) { static_cast<void>(frame); }
  // The object's bounding box in its own local space.
  virtual const AABB* GetAABB() const = 0;
  // Intersects the segment start .. start + direction * length (direction unit length)
  // with the shape. A hit is taken only when it is nearer than the limit the record
  // already holds, so one record passed through several shapes keeps the nearest hit.
  // Returns true and fills the record on a taken hit; leaves the record untouched otherwise.
  virtual bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& record) = 0;
  // The tag that opens a file of this class, or null for classes that have no files.
  virtual const char* GetFileTag() const = 0;

  int32_t GetType() const { return type; }

  // Collision-object files: the class's tag, zero padding to a multiple of four for tags of
  // 13 to 15 characters, a 32-bit version, then the fields Serialise moves.
  // Writes the object with version 1015. False for a class without files, or when the file
  // cannot be opened or fully written (with a diagnostic line for either of those).
  bool SaveToFile(const char* fileName);
  // Replaces the object by the one in the file, which must carry this class's tag. The file
  // is read whole into a new object that takes this one's place only when every count,
  // index and value checked out, so a missing, damaged or foreign file returns false and
  // leaves the object exactly as it was (a file that cannot be opened also gives a
  // diagnostic line).
  bool InitialiseFromFile(const char* fileName);
  // InitialiseFromFile on an open stream positioned at the header.
  bool InitialiseFromStream(StreamBase& stream);

  AABB aabb;     // local-space box, where the class keeps one (see GetAABB)
  int32_t type;  // a CollisionObjectType
};

}  // namespace ZO
