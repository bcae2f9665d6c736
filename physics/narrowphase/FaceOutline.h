// FaceOutline: one flat convex face, a face of a hull or a polygon of a mesh, as the curved
// shapes' routines walk it; and FaceContactSink, which decides what becomes of the contacts
// those routines find on it. Against a hull a contact is reported at once; against a mesh,
// where a shape touches many polygons that share edges and corners, contacts on edges and
// corners wait for the polygon contact filter.
#pragma once

#include "foundation/Vec3.h"
#include "narrowphase/PairContext.h"
#include "shapes/CollisionObjectCachedPolyData.h"
#include "shapes/CollisionObjectConvex.h"

#include <cstdint>

namespace ZO {

struct FaceOutline {
  Vec3 normal;          // unit, out of the solid (the mesh polygon's front)
  float planeDistance;  // normal · a point of the face
  int32_t cornerCount;

  // The face of a hull, in the hull's space.
  static FaceOutline OfHull(const ConvexHull& hull, int32_t face) {
    const ConvexFace& record = hull.GetFace(face);
    FaceOutline outline;
    outline.normal = record.normal;
    outline.planeDistance = record.planeDistance;
    outline.cornerCount = record.vertexCount;
    outline.hullCorners = hull.GetCorners(face);
    outline.hullVertices = hull.vertices.data;
    return outline;
  }
  // A cached mesh polygon, in the mesh's space; its plane runs through its first corner.
  static FaceOutline OfPolygon(const CachedPolygon& polygon) {
    FaceOutline outline;
    outline.polygonCorners = CollisionObjectCachedPolyData::GetCorners(&polygon);
    outline.normal = polygon.normal;
    outline.planeDistance = Dot(polygon.normal, outline.polygonCorners[0].position);
    outline.cornerCount = polygon.vertexCount;
    return outline;
  }

  const Vec3& Corner(int32_t i) const {
    return polygonCorners != nullptr ? polygonCorners[i].position : hullVertices[hullCorners[i].vertexIndex];
  }
  // In the plane, across the edge from corner i to corner i + 1, pointing into the face.
  const Vec3& EdgeNormal(int32_t i) const {
    return polygonCorners != nullptr ? polygonCorners[i].edgeNormal : hullCorners[i].edgeNormal;
  }
  int32_t Next(int32_t i) const { return i + 1 == cornerCount ? 0 : i + 1; }
  int32_t Previous(int32_t i) const { return i == 0 ? cornerCount - 1 : i - 1; }

  // Signed height above the plane: negative behind the face.
  float Height(const Vec3& p) const { return Dot(normal, p) - planeDistance; }
  // How far p lies beyond edge i's line, out of the face (negative on the face's side).
  float Outside(int32_t i, const Vec3& p) const { return Dot(EdgeNormal(i), Corner(i) - p); }
  // Whether a normal leaving corner i points into the face's own corner (between the two edges
  // that meet there): then the face itself, not an edge beyond it, is what is touched.
  bool NormalWithinCorner(int32_t i, const Vec3& direction) const {
    return Dot(direction, EdgeNormal(i)) >= 0.0f && Dot(direction, EdgeNormal(Previous(i))) >= 0.0f;
  }
  // Whether a point of the plane lies inside the face; its edges count as inside.
  bool Contains(const Vec3& p) const {
    for (int32_t i = 0; i < cornerCount; ++i) {
      if (!(Dot(p - Corner(i), EdgeNormal(i)) >= 0.0f)) return false;
    }
    return true;
  }

 private:
  const CachedPolygonCorner* polygonCorners = nullptr;
  const ConvexFaceCorner* hullCorners = nullptr;
  const Vec3* hullVertices = nullptr;
};

// Feature families of the curved shapes, which keep the edges each family covers apart: the
// ball of a sphere and a capsule's segment or a cylinder's side, a capsule's end balls and a
// cylinder's end caps.
constexpr int32_t kFamilyBody = 0;
constexpr int32_t kFamilyEndA = 1;
constexpr int32_t kFamilyEndB = 2;
constexpr int32_t kFamilyBall = kFamilyEndA;
// The two covered-corner lists: corners a face contact (or a corner contact turned into one)
// shows to lie under the shape, and corners whose contact was bent off an edge.
constexpr int32_t kCornerCovered = 0;
constexpr int32_t kCornerBent = 1;

// Where the contacts found on one face go. Positions and normals are in the face's space,
// normals from the face towards the shape; a swept contact has its time and depth 0.
class FaceContactSink {
 public:
  // On the face's interior: always reported at once.
  virtual void FaceContact(float time, float depth, const Vec3& position, const Vec3& normal) = 0;
  // On the edge from corner `edge` to the next, found by feature family `family`.
  virtual void EdgeContact(float time, float depth, int32_t edge, const Vec3& position, const Vec3& normal,
                           int32_t family) = 0;
  // The shape lies over the edge from the face's side: no neighbour should catch it there.
  virtual void CoveredEdge(int32_t edge, int32_t family) = 0;
  // On corner `corner`; with `bend`, a normal pointing across an edge of the face at the corner
  // is bent off that edge.
  virtual void CornerContact(float time, float depth, int32_t corner, bool bend, const Vec3& position,
                             const Vec3& normal) = 0;
  virtual void CoveredCorner(int32_t corner, int32_t list) = 0;
  // A contact that stands for the face, found at `position` as deep as `depth`, which belongs
  // at `foot` as deep as footDepth wherever the surface runs on in the face's plane under foot:
  // a face feature ahead of a rolling shape touches it where its surface moves down towards the
  // face, while the shape presses on the face further back. A hull's face reports it where it
  // was found.
  virtual void FaceContactOver(float time, float depth, const Vec3& position, const Vec3& normal, const Vec3& foot,
                               float footDepth) = 0;
  // A contact on corner `corner` (with bend) that, where its normal lies within the corner and
  // so stands for the face, belongs at `foot` in the same way.
  virtual void CornerContactOver(float time, float depth, int32_t corner, const Vec3& position, const Vec3& normal,
                                 const Vec3& foot, float footDepth) = 0;

 protected:
  ~FaceContactSink() = default;
};

// A hull's face: every contact is reported at once, and nothing is covered.
class ReportingFaceSink final : public FaceContactSink {
 public:
  explicit ReportingFaceSink(const PairContext& contextIn) : context(contextIn) {}
  void FaceContact(float time, float depth, const Vec3& position, const Vec3& normal) override {
    result = ReportSolidContact(context, time, depth, position, normal);
  }
  void EdgeContact(float time, float depth, int32_t, const Vec3& position, const Vec3& normal, int32_t) override {
    result = ReportSolidContact(context, time, depth, position, normal);
  }
  void CoveredEdge(int32_t, int32_t) override {}
  void CornerContact(float time, float depth, int32_t, bool, const Vec3& position, const Vec3& normal) override {
    result = ReportSolidContact(context, time, depth, position, normal);
  }
  void CoveredCorner(int32_t, int32_t) override {}
  void FaceContactOver(float time, float depth, const Vec3& position, const Vec3& normal, const Vec3&,
                       float) override {
    FaceContact(time, depth, position, normal);
  }
  void CornerContactOver(float time, float depth, int32_t corner, const Vec3& position, const Vec3& normal,
                         const Vec3&, float) override {
    CornerContact(time, depth, corner, true, position, normal);
  }

  int result = 0;  // the last callback's

 private:
  const PairContext& context;
};

}  // namespace ZO
