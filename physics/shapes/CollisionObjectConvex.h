// CollisionObjectConvex: a convex polyhedron with an explicit boundary: vertices, faces with
// planes, edges with their two faces, and per-vertex neighbour lists so that support-point
// searches can climb from vertex to vertex. Every box in the engine is one, as is every
// shape made from a point cloud.
#pragma once

#include "foundation/Array.h"
#include "foundation/Frame.h"
#include "shapes/CollisionObjectSimple.h"

#include <cstdint>

namespace ZO {

struct HullResult;

// A hull with more vertices than this is not used: the narrow phase keeps the vertices of
// a pair of hulls in fixed buffers of this size.
constexpr int32_t kConvexMaxVertices = 128;

// One edge, with the two faces that share it.
struct ConvexEdge {
  int32_t vertexA;
  int32_t vertexB;
  int32_t faceA;
  int32_t faceB;
};
static_assert(sizeof(ConvexEdge) == 16);

// The 32-byte header of a face record; the face's corners follow it directly.
struct alignas(16) ConvexFace {
  Vec3 normal;  // unit, out of the solid
  int32_t vertexCount;
  float planeDistance;  // normal · first corner
  int32_t unused[2];
};
static_assert(sizeof(ConvexFace) == 32);
static_assert(offsetof(ConvexFace, vertexCount) == 16 && offsetof(ConvexFace, planeDistance) == 20);

// One corner of a face; corners run counter-clockwise seen from outside.
struct alignas(16) ConvexFaceCorner {
  Vec3 edgeNormal;  // normal × (next corner − this corner), unit, in the plane, pointing into the face
  int32_t vertexIndex;
  int32_t neighbourFace;  // the face across the edge from this corner to the next
  int32_t unused[2];
};
static_assert(sizeof(ConvexFaceCorner) == 32);
static_assert(offsetof(ConvexFaceCorner, vertexIndex) == 16 && offsetof(ConvexFaceCorner, neighbourFace) == 20);

// The hull record. All arrays share one vertex numbering; a point p of a face's plane lies
// inside the face when (p − corner)·edgeNormal ≥ 0 for every corner.
struct ConvexHull {
  int32_t isAxisAlignedBox = 0;  // 1 for a box whose axes are the local axes
  Vec3 centre;  // the box centre for an axis-aligned box, else the average of the vertices
  AABB box;     // the box of the vertices, kept only for an axis-aligned box (else zero)
  Array<Vec3> vertices;
  Array<int32_t> faceOffsets;  // byte offset of each face record in faceData
  Array<uint8_t> faceData;     // face records back to back, 32·(corners + 1) bytes each
  Array<ConvexEdge> edges;     // every edge once
  Array<int32_t> vertexNeighbourOffsets;  // byte offset of each vertex's list in vertexNeighbours
  Array<uint8_t> vertexNeighbours;        // per vertex: int32 count k, then k int32 vertex indices

  int32_t GetVertexCount() const { return vertices.count; }
  int32_t GetFaceCount() const { return faceOffsets.count; }
  int32_t GetEdgeCount() const { return edges.count; }
  const ConvexFace& GetFace(int32_t face) const {
    return *reinterpret_cast<const ConvexFace*>(faceData.data + faceOffsets[face]);
  }
  const ConvexFaceCorner* GetCorners(int32_t face) const {
    return reinterpret_cast<const ConvexFaceCorner*>(faceData.data + faceOffsets[face] + sizeof(ConvexFace));
  }
  // Whether a point of the face's plane lies inside the face; its edges count as inside.
  bool FaceContains(int32_t face, const Vec3& point) const {
    const int32_t cornerCount = GetFace(face).vertexCount;
    const ConvexFaceCorner* corners = GetCorners(face);
    for (int32_t i = 0; i < cornerCount; ++i) {
      if (!(Dot(point - vertices[corners[i].vertexIndex], corners[i].edgeNormal) >= 0.0f)) return false;
    }
    return true;
  }
  // Where the segment from start to end passes through the face's plane from its front side
  // to its back (the start may lie on the plane), if that point lies inside the face.
  bool SegmentEntersFace(int32_t face, const Vec3& start, const Vec3& end, float& fraction, Vec3& point) const {
    const ConvexFace& record = GetFace(face);
    const float startHeight = Dot(record.normal, start) - record.planeDistance;
    const float endHeight = Dot(record.normal, end) - record.planeDistance;
    if (!(startHeight >= 0.0f && endHeight < 0.0f)) return false;
    const float entry = startHeight / (startHeight - endHeight);
    const Vec3 crossing = start + (end - start) * entry;
    if (!FaceContains(face, crossing)) return false;
    fraction = entry;
    point = crossing;
    return true;
  }
  // What the vertices give, as the shape computes it when it is built: the unit normal of the
  // face's corner fan; the unit normal of the edge from the corner to the next, in the plane of
  // a face of the given normal and pointing into it; and the centre (the box centre for an
  // axis-aligned box, else the average of the vertices).
  Vec3 FaceNormalFromCorners(int32_t face) const;
  Vec3 EdgeNormalFromCorners(int32_t face, int32_t corner, const Vec3& faceNormal) const;
  Vec3 CentreFromVertices() const;
  int32_t GetNeighbourCount(int32_t vertex) const {
    return *reinterpret_cast<const int32_t*>(vertexNeighbours.data + vertexNeighbourOffsets[vertex]);
  }
  const int32_t* GetNeighbours(int32_t vertex) const {
    return reinterpret_cast<const int32_t*>(vertexNeighbours.data + vertexNeighbourOffsets[vertex]) + 1;
  }
};

class CollisionObjectConvex : public CollisionObjectSimple {
 public:
  CollisionObjectConvex() : CollisionObjectSimple(kCollisionObjectTypeConvex), hull(nullptr) {}
  ~CollisionObjectConvex() override;

  static CollisionObjectConvex* CreateNew();

  // The three box forms replace any old geometry; a box's vertices, faces and edges come
  // in one fixed order (face 0 is +y, then −y, +z, −x, −z, +x before any frame). False
  // only when memory ran out, which leaves the shape empty.
  // The axis-aligned box of full sizes width × height × depth centred on the origin.
  bool InitialiseAsABox(float width, float height, float depth);
  // The box given by centre and half extent.
  bool InitialiseAsABox(const AABB& box);
  // The box moved by a frame; a null frame means the identity.
  bool InitialiseAsAnOrientedBox(const AABB& box, const Frame* frame);
  // The convex hull of count points, retried with jitter and less merging as needed. True
  // if the hull was built (even when it had too many vertices to be used, which leaves the
  // shape empty); false if the shape fell back to a box around the points (or memory ran out).
  bool InitialiseFromPointList(const Vec3* points, int32_t count);
  // The shape from a hull builder result. A hull with more than kConvexMaxVertices vertices
  // leaves the shape empty. False when the shape was left empty.
  bool InitialiseFromHull(const HullResult& result);

  void Serialise(StreamBase& stream, uint32_t* version) override;
  // Faces in order; a face whose plane the segment enters from its front side is hit if the
  // entry point lies inside it and is strictly nearer (as a fraction of the length) than
  // the record's time. The record's other fields are kept.
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& record) override;
  const char* GetFileTag() const override;
  // Every edge once as a line; each face as a fan of triangles.
  void Render(const Frame& frame) override;
  // The box of the vertices; all zero for an empty shape.
  AABB& CalculateBoundingBox(AABB& box) const override;
  // Volume integrals of the closed polyhedron, every face split into a fan of triangles.
  Vec3* CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const override;

  ConvexHull* hull;  // null until initialised

 private:
  ConvexHull* ReplaceHull();
  void FreeHull();
};

}  // namespace ZO
