// CollisionObjectAABBMesh: static polygon geometry, a soup of convex polygons over a shared
// vertex array indexed by a bounding-box tree (AABBMeshTree.h). It is the usual shape of
// static objects. The narrow phase asks it for the polygons overlapping a box, copied into
// the world's polygon cache; line queries walk its tree directly.
#pragma once

#include "foundation/Array.h"
#include "shapes/AABBMeshTree.h"
#include "shapes/CollisionObjectComplex.h"

#include <cstdint>

namespace ZO {

// The header of a polygon record in the mesh's word array; the corners' vertex indices
// follow it directly, one word each.
struct MeshPolygon {
  float normal[3];     // unit; all 0 for a degenerate polygon
  int32_t index;       // the order in which the polygon was added
  uint32_t attribute;  // the caller's attribute with its top four bits cleared; bit 31 marks a degenerate polygon
  int32_t cornerCount;

  Vec3 GetNormal() const { return Vec3(normal[0], normal[1], normal[2]); }
  const int32_t* GetCorners() const { return reinterpret_cast<const int32_t*>(this + 1); }
  int32_t* GetCorners() { return reinterpret_cast<int32_t*>(this + 1); }
  bool IsDegenerate() const;
};
static_assert(sizeof(MeshPolygon) == 24, "six words precede the corners");

constexpr int32_t kMeshPolygonHeaderWords = 6;
// Longer polygons keep their first corners only.
constexpr int32_t kMeshPolygonMaxCorners = 31;
// Word 4 keeps the low 28 bits of the caller's attribute; bit 31 marks degenerate polygons.
constexpr uint32_t kMeshAttributeMask = 0x0FFFFFFFu;
constexpr uint32_t kMeshPolygonDegenerate = 0x80000000u;

inline bool MeshPolygon::IsDegenerate() const { return (attribute & kMeshPolygonDegenerate) != 0; }

// The unit normal of the polygon whose corners name these vertices, clockwise seen from its
// front: the normalised sum of its corner fan. False (normal untouched) when the corners lie
// on one line, or so nearly that the sum is no normal: the polygon is then degenerate.
bool PolygonNormal(const Array<Vec3>& vertices, const int32_t* corners, int32_t cornerCount, Vec3& normal);

// The mesh record. Polygons are added after the vertices they use.
struct MeshData {
  Array<int32_t> polygonData;  // the polygon records back to back, 6 + corners words each
  Array<Vec3> vertices;
  int32_t polygonCounter = 0;  // the index of the next polygon added
  MeshTree tree;
};

class CollisionObjectAABBMesh : public CollisionObjectComplex {
 public:
  CollisionObjectAABBMesh() : CollisionObjectComplex(kCollisionObjectTypeAABBMesh), meshData(nullptr) {}
  ~CollisionObjectAABBMesh() override;

  static CollisionObjectAABBMesh* CreateNew();

  // Drops any old mesh and starts an empty one with room for the given numbers of vertices,
  // polygons and corner indices (negative counts as 0). The capacities are a first size: adding
  // more makes the arrays grow. False when no mesh record could be made at all.
  bool Initialise(int32_t vertexCapacity, int32_t polygonCapacity, int32_t cornerIndexCapacity);
  // Appends a vertex (all four floats copied). Returns the stored vertex, valid until the
  // vertex array grows; null without a mesh record or when memory ran out.
  Vec3* AddVertex(const Vec3& vertex);
  // Appends a polygon of cornerCount corners (the first 31 of a longer one) naming vertices
  // already added, clockwise seen from the side it collides on. Fewer than 3 corners are
  // ignored; corners on one line make a degenerate polygon, stored but never in the tree.
  void AddPolygon(int32_t cornerCount, const int32_t* cornerIndices, int32_t attribute);
  // Builds the tree from every polygon that is not degenerate. Polygons added afterwards are
  // in the tree only once it is built again.
  void FinishedAddingGeometry();
  // Frees the mesh record; the mesh can be initialised again.
  void Finalise();
  // Debug drawing of every polygon's edges, in mesh space, as lines in the mesh-edge colour
  // (an edge two polygons share is drawn by both). The virtual Render draws nothing: level
  // geometry is drawn once by the host, not again with every body.
  void RenderEdges() const;

  int32_t GetVertexCount() const { return meshData != nullptr ? meshData->vertices.count : 0; }
  const Vec3& GetVertex(int32_t index) const { return meshData->vertices[index]; }
  // The polygon records in the order they were added: null when there is none / after the last.
  const MeshPolygon* FirstPolygon() const;
  const MeshPolygon* NextPolygon(const MeshPolygon* polygon) const;

  using PolygonVisitor = void (*)(const MeshPolygon& polygon, void* context);
  // Calls visit for every polygon in the tree whose box overlaps `box` (in mesh space).
  void VisitPolygonsInBox(const AABB& box, PolygonVisitor visit, void* context) const;
  // Calls visit for every polygon in the tree whose box the segment may cross: the box walk
  // with the segment's box for a line nearly parallel to an axis, else the ray walk.
  void VisitPolygonsAlongLine(const Vec3& start, const Vec3& direction, float length, PolygonVisitor visit,
                              void* context) const;

  // The polygon record and the tree, or nothing for a mesh without a record.
  void Serialise(StreamBase& stream, uint32_t* version) override;
  // The root box of the tree; a zero box while the tree is empty.
  const AABB* GetAABB() const override;
  // Only a polygon's front side is hit: the segment must pass from the side its normal points
  // to, to the other. A hit at the record's time is taken, so of polygons hit at the same
  // fraction the last one found wins; the record's fields are written in place.
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& record) override;
  const char* GetFileTag() const override;
  // Appends every polygon whose tree box overlaps `box` (mesh space) to the cache; polygons
  // that do not fit are dropped, which the cache notes.
  void CachePolygonsInAABB(CollisionObjectCachedPolyData& cache, const AABB& box, void* unused) override;

  MeshData* meshData;  // null until Initialise or a file load

 private:
  friend class MeshReader;
  bool AppendPolygonWords(const MeshPolygon& header, const int32_t* corners, int32_t cornerCount);
};

}  // namespace ZO
