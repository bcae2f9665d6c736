#include "shapes/ConvexHullChecks.h"

#include "foundation/Assert.h"
#include "shapes/ReadChecks.h"

#include <cmath>
#include <cstdint>

namespace ZO {

namespace {

// A convex polyhedron of V vertices has at most 2V - 4 faces and 3V - 6 edges (Euler's formula
// with every face at least a triangle); a flat hull, one face each way, stays within both.
// Fewer than three vertices bound no face at all.
int32_t MostFaces(int32_t vertexCount) { return vertexCount >= 3 ? 2 * vertexCount - 4 : 0; }
int32_t MostEdges(int32_t vertexCount) { return vertexCount >= 3 ? 3 * vertexCount - 6 : 0; }
constexpr int32_t kMostHullFaces = 2 * kConvexMaxVertices - 4;
// Every edge is walked by two faces, once each way.
constexpr int32_t kMostHullCorners = 2 * (3 * kConvexMaxVertices - 6);
constexpr int32_t kAdjacencyWords = kConvexMaxVertices / 32;

// Planes and centres are computed in float from the vertices; a stored one may lie off the one
// derived here by roundings of the hull's reach (its largest coordinate), and by a writer that
// averaged or projected in another order.
constexpr float kDerivedLengthTolerance = 1.0e-4f;  // times the hull's reach
// The hull builder takes points within 2.5 % of the cloud's width of a face to lie on it and
// flattens merged faces only so far, so a vertex may stand a little outside the plane of a face
// that is not its own (up to 1.4 % of the hull's width over thousands of clouds, flat ones
// included). Twice the builder's own tolerance is accepted; a vertex further out makes the
// shape concave there, where support searches that climb from vertex to vertex stop short.
constexpr float kConvexityTolerance = 0.05f;  // times the hull's largest width

// Checks a hull whose tables are known to be walkable.
class HullCheck {
 public:
  explicit HullCheck(const ConvexHull& hullIn) : hull(hullIn) {}

  bool Run() {
    // the tables' checks hold these counts to what a convex polyhedron has, which the arrays
    // below are sized for
    ZO_ASSERT(hull.GetFaceCount() <= kMostHullFaces && 2 * hull.GetEdgeCount() <= kMostHullCorners);
    int32_t cornerTotal = 0;
    for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
      firstCorner[f] = cornerTotal;
      cornerTotal += hull.GetFace(f).vertexCount;
      // every face's corners walk edges of the list, so their total is bounded by it
      if (cornerTotal > 2 * hull.GetEdgeCount()) return false;
    }
    return cornerTotal == 2 * hull.GetEdgeCount() && FacesCloseUp() && EdgesAreThoseOfTheFaces() &&
           NeighbourListsAreThoseOfTheEdges() && GeometryAgrees();
  }

 private:
  int32_t Vertex(int32_t face, int32_t corner) const {
    return hull.GetCorners(face)[corner % hull.GetFace(face).vertexCount].vertexIndex;
  }
  // The corner of the face whose edge runs from vertex a to vertex b; -1 when it has none.
  int32_t CornerFromTo(int32_t face, int32_t a, int32_t b) const {
    for (int32_t i = 0; i < hull.GetFace(face).vertexCount; ++i) {
      if (Vertex(face, i) == a && Vertex(face, i + 1) == b) return i;
    }
    return -1;
  }

  // Each corner's edge is walked the other way by the face it names, which names this face
  // back: the faces close up into one surface.
  bool FacesCloseUp() const {
    for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
      const ConvexFaceCorner* corners = hull.GetCorners(f);
      for (int32_t i = 0; i < hull.GetFace(f).vertexCount; ++i) {
        const int32_t a = Vertex(f, i);
        const int32_t b = Vertex(f, i + 1);
        const int32_t neighbour = corners[i].neighbourFace;
        if (a == b || neighbour == f) return false;
        const int32_t back = CornerFromTo(neighbour, b, a);
        if (back < 0 || hull.GetCorners(neighbour)[back].neighbourFace != f) return false;
      }
    }
    return true;
  }

  // Every edge is a corner's edge of its first face, running from its first vertex to its
  // second, with its second face across it; and no two edges are the same one, so that with
  // as many edges as corner pairs every edge of the faces is listed once.
  bool EdgesAreThoseOfTheFaces() {
    for (const ConvexEdge& edge : hull.edges) {
      const int32_t forward = CornerFromTo(edge.faceA, edge.vertexA, edge.vertexB);
      if (forward < 0 || hull.GetCorners(edge.faceA)[forward].neighbourFace != edge.faceB) return false;
      const int32_t backward = CornerFromTo(edge.faceB, edge.vertexB, edge.vertexA);
      bool& forwardListed = listed[firstCorner[edge.faceA] + forward];
      bool& backwardListed = listed[firstCorner[edge.faceB] + backward];
      if (forwardListed || backwardListed) return false;
      forwardListed = true;
      backwardListed = true;
    }
    return true;
  }

  // Each vertex lists exactly the vertices an edge joins it to, each once: support searches
  // climb along these lists and stop where no neighbour is further out.
  bool NeighbourListsAreThoseOfTheEdges() const {
    const int32_t vertexCount = hull.GetVertexCount();
    uint32_t adjacency[kConvexMaxVertices][kAdjacencyWords] = {};
    int32_t degree[kConvexMaxVertices] = {};
    for (const ConvexEdge& edge : hull.edges) {
      adjacency[edge.vertexA][edge.vertexB / 32] |= 1u << (edge.vertexB % 32);
      adjacency[edge.vertexB][edge.vertexA / 32] |= 1u << (edge.vertexA % 32);
      ++degree[edge.vertexA];
      ++degree[edge.vertexB];
    }
    int32_t listedBy[kConvexMaxVertices];
    for (int32_t v = 0; v < vertexCount; ++v) listedBy[v] = -1;
    for (int32_t v = 0; v < vertexCount; ++v) {
      const int32_t count = hull.GetNeighbourCount(v);
      if (count != degree[v]) return false;
      const int32_t* neighbours = hull.GetNeighbours(v);
      for (int32_t i = 0; i < count; ++i) {
        const int32_t w = neighbours[i];
        if ((adjacency[v][w / 32] & (1u << (w % 32))) == 0 || listedBy[w] == v) return false;
        listedBy[w] = v;
      }
    }
    return true;
  }

  // Normals, planes and edge normals are what the corners give, every vertex lies behind
  // every face's plane, and the centre is the one the vertices give.
  bool GeometryAgrees() const {
    float reach = 0.0f;
    Vec3 lower = hull.GetVertexCount() > 0 ? hull.vertices[0] : Vec3();
    Vec3 upper = lower;
    for (const Vec3& vertex : hull.vertices) {
      reach = std::fmax(reach, MaxMagnitude(vertex));
      for (int axis = 0; axis < 3; ++axis) {
        lower[axis] = std::fmin(lower[axis], vertex[axis]);
        upper[axis] = std::fmax(upper[axis], vertex[axis]);
      }
    }
    const float lengthTolerance = kDerivedLengthTolerance * reach;
    const float convexityTolerance = kConvexityTolerance * MaxMagnitude(upper - lower);
    for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
      const ConvexFace& face = hull.GetFace(f);
      const ConvexFaceCorner* corners = hull.GetCorners(f);
      if (!IsUnitLength(face.normal) || !PointsTheSameWay(face.normal, hull.FaceNormalFromCorners(f))) return false;
      // an axis-aligned box has only faces square to the axes
      if (hull.isAxisAlignedBox == 1 && !(MaxMagnitude(face.normal) >= 1.0f - kNormalDirectionTolerance)) return false;
      const float planeOffset = face.planeDistance - Dot(face.normal, hull.vertices[corners[0].vertexIndex]);
      if (!(std::fabs(planeOffset) <= lengthTolerance)) return false;
      for (int32_t i = 0; i < face.vertexCount; ++i) {
        const Vec3& edgeNormal = corners[i].edgeNormal;
        if (!IsUnitLength(edgeNormal) || !PointsTheSameWay(edgeNormal, hull.EdgeNormalFromCorners(f, i, face.normal))) {
          return false;
        }
      }
      for (const Vec3& vertex : hull.vertices) {
        if (!(Dot(face.normal, vertex) - face.planeDistance <= convexityTolerance)) return false;
      }
    }
    return MaxMagnitude(hull.centre - hull.CentreFromVertices()) <= lengthTolerance;
  }

  const ConvexHull& hull;
  int32_t firstCorner[kMostHullFaces] = {};  // the number of each face's first corner, counting all faces' corners
  bool listed[kMostHullCorners] = {};         // whether an edge of the list is the edge of that corner
};

}  // namespace

bool HullTablesAreConsistent(const ConvexHull& hull) {
  const int32_t vertexCount = hull.GetVertexCount();
  const int32_t faceCount = hull.GetFaceCount();
  if (vertexCount > kConvexMaxVertices) return false;
  // Every face and edge costs every collision with the shape; more than a convex polyhedron
  // of these vertices can have is damage.
  if (faceCount > MostFaces(vertexCount) || hull.GetEdgeCount() > MostEdges(vertexCount)) return false;
  if (hull.isAxisAlignedBox != 0 && hull.isAxisAlignedBox != 1) return false;
  if (!IsStoredPoint(hull.centre)) return false;
  for (const Vec3& vertex : hull.vertices) {
    if (!IsStoredPoint(vertex)) return false;
  }
  const int64_t faceBytes = hull.faceData.count;
  constexpr int64_t kFaceHeaderBytes = sizeof(ConvexFace);
  constexpr int64_t kCornerBytes = sizeof(ConvexFaceCorner);
  for (int32_t f = 0; f < faceCount; ++f) {
    const int64_t offset = hull.faceOffsets[f];
    if (offset < 0 || offset % 16 != 0 || offset > faceBytes - kFaceHeaderBytes) return false;
    const ConvexFace& face = hull.GetFace(f);
    // the corners that fit between the header and the end of the face data
    const int64_t cornerRoom = (faceBytes - offset - kFaceHeaderBytes) / kCornerBytes;
    if (face.vertexCount < 3 || face.vertexCount > cornerRoom) return false;
    if (!IsFinite(face.normal) || !std::isfinite(face.planeDistance)) return false;
    const ConvexFaceCorner* corners = hull.GetCorners(f);
    for (int32_t i = 0; i < face.vertexCount; ++i) {
      if (corners[i].vertexIndex < 0 || corners[i].vertexIndex >= vertexCount) return false;
      if (corners[i].neighbourFace < 0 || corners[i].neighbourFace >= faceCount) return false;
      if (!IsFinite(corners[i].edgeNormal)) return false;
    }
  }
  for (const ConvexEdge& edge : hull.edges) {
    if (edge.vertexA < 0 || edge.vertexA >= vertexCount || edge.vertexB < 0 || edge.vertexB >= vertexCount) return false;
    if (edge.faceA < 0 || edge.faceA >= faceCount || edge.faceB < 0 || edge.faceB >= faceCount) return false;
  }
  if (hull.vertexNeighbourOffsets.count != vertexCount) return false;
  const int64_t neighbourBytes = hull.vertexNeighbours.count;
  for (int32_t v = 0; v < vertexCount; ++v) {
    const int64_t offset = hull.vertexNeighbourOffsets[v];
    if (offset < 0 || offset % 4 != 0 || offset > neighbourBytes - 4) return false;
    const int32_t count = hull.GetNeighbourCount(v);
    if (count < 0 || count > (neighbourBytes - offset - 4) / 4) return false;
    const int32_t* neighbours = hull.GetNeighbours(v);
    for (int32_t i = 0; i < count; ++i) {
      if (neighbours[i] < 0 || neighbours[i] >= vertexCount) return false;
    }
  }
  return true;
}

bool HullAgreesWithItself(const ConvexHull& hull) { return HullCheck(hull).Run(); }

}  // namespace ZO
