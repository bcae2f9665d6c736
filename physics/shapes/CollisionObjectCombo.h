// CollisionObjectCombo: a compound of simple shapes in one local space with one combined
// box. It is the collision object of every body built from a shape, and the unit that
// collision files store.
#pragma once

#include "foundation/Array.h"
#include "shapes/CollisionObjectSimple.h"

namespace ZO {

class CollisionObjectLineList;

class CollisionObjectCombo : public CollisionObject {
 public:
  CollisionObjectCombo() : CollisionObject(kCollisionObjectTypeCombo), lineListChild(nullptr), children(nullptr), comboAABB() {}
  ~CollisionObjectCombo() override;

  static CollisionObjectCombo* CreateNew();

  // Drops any old content and starts an empty child list. False when memory ran out
  // (the combo is then left without a child list).
  bool Initialise();
  // Each of these replaces the content by one new child built from the arguments. False
  // when memory ran out, which leaves the combo without children (or, for a box whose
  // geometry could not be stored, with one empty convex child).
  bool InitialiseAsABox(float width, float height, float depth);
  bool InitialiseAsABox(const AABB& box);
  bool InitialiseAsAnOrientedBox(const AABB& box, const Frame* frame);
  bool InitialiseAsASphere(const Vec3& centre, float radius);
  bool InitialiseAsACapsule(const Vec3& pointA, const Vec3& pointB, float radius);
  bool InitialiseAsACylinder(const Vec3& pointA, const Vec3& pointB, float radius);
  // The convex hull of the points; false when the hull could not be built and a box
  // around the points was used instead (or when memory ran out).
  bool InitialiseFromPointList(const Vec3* points, int32_t count);

  // Appends a simple shape and takes a reference to it; returns the child count. The
  // combo needs a child list (Initialise first). Objects that are not simple shapes are
  // refused, since the combo asks every child for its bounds and mass.
  int32_t AddCollisionObject(CollisionObject* child);
  // Removing gives nothing back: the child keeps the reference the combo took, and the
  // combined box stays as it was. A removed line list stops counting as lineListChild (the
  // caller may free it at any time); the last line list still held takes its place.
  void RemoveCollisionObject(const CollisionObject* child);
  void RemoveCollisionObject(int32_t index);
  int32_t GetNumCollisionObjects() const { return children != nullptr ? children->GetCount() : 0; }
  // Null for an index outside 0 .. count - 1.
  CollisionObjectSimple* GetCollisionObject(int32_t index) const;
  // The number of lines of lineListChild, or 0 without one.
  int32_t GetMaxNumLineCollisions() const;
  // Total mass, centre of mass and inertia about it in the combo's axes, from every child
  // at the given density. Returns &centreOfMass.
  Vec3* CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const;
  // Releases every child, frees the child list, zeroes the box and clears lineListChild.
  void Finalise();

  void Serialise(StreamBase& stream, uint32_t* version) override;
  void Render(const Frame& frame) override;
  const AABB* GetAABB() const override { return &comboAABB; }
  // Every child in order with the same record; each keeps it only for a nearer hit.
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& record) override;
  const char* GetFileTag() const override;

  CollisionObjectLineList* lineListChild;  // the last line list added or loaded; not a reference of its own
  Array<CollisionObjectSimple*>* children;  // null before Initialise
  AABB comboAABB;  // union of the children's boxes, grown by kComboAABBMargin per side

 private:
  bool StartSingleChild(CollisionObjectSimple* child);
  void RecomputeComboAABB();
};

}  // namespace ZO
