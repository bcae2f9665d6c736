// CollisionObjectLineList: line segments attached to a body (wheel rays and the like). It
// has no volume and no mass; the narrow phase reports where its segments cut other shapes.
#pragma once

#include "foundation/Array.h"
#include "shapes/CollisionObjectSimple.h"

namespace ZO {

struct alignas(16) LineSegment {
  Vec3 start;
  Vec3 end;
};
static_assert(sizeof(LineSegment) == 32 && alignof(LineSegment) == 16);

class CollisionObjectLineList : public CollisionObjectSimple {
 public:
  CollisionObjectLineList() : CollisionObjectSimple(kCollisionObjectTypeLineList) {}
  ~CollisionObjectLineList() override;

  static CollisionObjectLineList* CreateNew();
  // Replaces the lines by a copy of `count` records. False (and no lines) when the storage
  // cannot be had.
  bool Initialise(const LineSegment* linesIn, int32_t count);
  int32_t GetNumLines() const { return lines.GetCount(); }
  void Finalise();

  void Serialise(StreamBase& stream, uint32_t* version) override;
  // A line list is never hit by a line.
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& record) override;
  const char* GetFileTag() const override;
  // Each segment as a line in the line-list colour.
  void Render(const Frame& frame) override;
  AABB& CalculateBoundingBox(AABB& box) const override;
  // No volume: mass 0, centre 0 and a zero tensor for any density.
  Vec3* CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const override;

  Array<LineSegment> lines;
};

}  // namespace ZO
