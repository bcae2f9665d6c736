#include "shapes/CollisionObjectConvex.h"

#include "contacts/Collision.h"
#include "foundation/DebugDraw.h"
#include "foundation/Memory.h"
#include "foundation/Random.h"
#include "shapes/CollisionObjectFileTags.h"
#include "shapes/ConvexHullChecks.h"
#include "shapes/HullBuilder.h"
#include "shapes/ReadChecks.h"
#include "shapes/StreamBase.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace ZO {

namespace {

// A frame whose rotation rows are this close to the unit axes leaves a box axis-aligned.
constexpr float kAxisAlignedTolerance = 0.00001f;

// Hull retries: attempts, the starting merge tolerance, the jitter added when the surface
// folded (or when merging is already off and still fails), how fast merging backs off, and
// the tolerance below which merging is switched off.
constexpr int kHullAttempts = 20;
constexpr float kStartMergeTolerance = 0.125f;
constexpr float kJitterStepForFold = 0.00002f;
constexpr float kJitterStepWithoutMerging = 0.00001f;
constexpr float kMergeBackOff = 0.75f;
constexpr float kSmallestMergeTolerance = 0.001f;
// The box that replaces a hull that could not be built is at least this thick on every
// axis (half extent), so that a flat or single-point cloud still gives a usable solid.
constexpr float kFallbackMinimumHalfExtent = 0.04f;
// With no points at all, the unit cube.
constexpr float kEmptyCloudHalfExtent = 0.5f;

// Files from this version on store isAxisAlignedBox.
constexpr uint32_t kAxisAlignedFlagVersion = 1015;
constexpr uint32_t kFileVersionMask = 0xFFFF;

// Box vertex i = centre + signs[i] * half extent.
constexpr float kBoxSigns[8][3] = {
    {+1, +1, +1}, {-1, +1, +1}, {-1, +1, -1}, {+1, +1, -1}, {+1, -1, +1}, {-1, -1, +1}, {-1, -1, -1}, {+1, -1, -1},
};
// Corners of the six faces, counter-clockwise from outside: +y, −y, +z, −x, −z, +x.
constexpr int32_t kBoxFaces[6][4] = {
    {3, 2, 1, 0}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7},
};
constexpr int32_t kBoxFaceCount = 6;
constexpr int32_t kBoxCornersPerFace = 4;

ConvexFace& FaceAt(ConvexHull& hull, int32_t face) {
  return *reinterpret_cast<ConvexFace*>(hull.faceData.data + hull.faceOffsets[face]);
}
ConvexFaceCorner* CornersAt(ConvexHull& hull, int32_t face) {
  return reinterpret_cast<ConvexFaceCorner*>(hull.faceData.data + hull.faceOffsets[face] + sizeof(ConvexFace));
}

// Room for faceCount face records with cornerTotal corners between them.
bool AllocateFaces(ConvexHull& hull, int32_t faceCount, int32_t cornerTotal) {
  const int32_t bytes = static_cast<int32_t>(sizeof(ConvexFace)) * (faceCount + cornerTotal);
  return hull.faceOffsets.Initialise(0, faceCount, -1) && hull.faceData.Initialise(bytes, bytes, -1);
}

// Appends the face record at byte offset `offset`; normals are filled in later.
void WriteFace(ConvexHull& hull, int32_t& offset, int32_t cornerCount) {
  hull.faceOffsets.Append(offset);
  ConvexFace& face = *reinterpret_cast<ConvexFace*>(hull.faceData.data + offset);
  face = ConvexFace();
  face.vertexCount = cornerCount;
  offset += static_cast<int32_t>(sizeof(ConvexFace) + sizeof(ConvexFaceCorner) * static_cast<size_t>(cornerCount));
}

void ComputeFacePlanes(ConvexHull& hull) {
  for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
    ConvexFace& face = FaceAt(hull, f);
    ConvexFaceCorner* corners = CornersAt(hull, f);
    face.normal = hull.FaceNormalFromCorners(f);
    face.planeDistance = Dot(face.normal, hull.vertices[corners[0].vertexIndex]);
    for (int32_t i = 0; i < face.vertexCount; ++i) corners[i].edgeNormal = hull.EdgeNormalFromCorners(f, i, face.normal);
  }
}

AABB BoxOfVertices(const ConvexHull& hull) {
  AABB box;
  if (hull.GetVertexCount() == 0) return box;
  const Vec3& first = hull.vertices[0];
  box.centre = Vec3(first.x, first.y, first.z);
  for (int32_t v = 1; v < hull.GetVertexCount(); ++v) box.ExpandToInclude(hull.vertices[v]);
  return box;
}

void ComputeCentreAndBox(ConvexHull& hull) {
  hull.box = hull.isAxisAlignedBox == 1 ? BoxOfVertices(hull) : AABB();
  hull.centre = hull.CentreFromVertices();
}

// For each vertex in order: a count, then the other vertex of every edge that touches it,
// in the order of the edge list.
bool BuildVertexNeighbours(ConvexHull& hull) {
  const int32_t vertexCount = hull.GetVertexCount();
  const int32_t bytes = 4 * (vertexCount + 2 * hull.GetEdgeCount());
  if (!hull.vertexNeighbourOffsets.Initialise(vertexCount, vertexCount, -1) ||
      !hull.vertexNeighbours.Initialise(bytes, bytes, -1)) {
    return false;
  }
  int32_t offset = 0;
  for (int32_t v = 0; v < vertexCount; ++v) {
    hull.vertexNeighbourOffsets[v] = offset;
    int32_t* list = reinterpret_cast<int32_t*>(hull.vertexNeighbours.data + offset);
    int32_t count = 0;
    for (const ConvexEdge& edge : hull.edges) {
      if (edge.vertexA == v) list[1 + count++] = edge.vertexB;
      if (edge.vertexB == v) list[1 + count++] = edge.vertexA;
    }
    list[0] = count;
    offset += 4 * (1 + count);
  }
  return true;
}

bool FinishTables(ConvexHull& hull) {
  ComputeFacePlanes(hull);
  ComputeCentreAndBox(hull);
  return BuildVertexNeighbours(hull);
}

bool FinitePlanes(ConvexHull& hull) {
  const auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
    const ConvexFace& face = FaceAt(hull, f);
    if (!finite(face.normal)) return false;
    const ConvexFaceCorner* corners = CornersAt(hull, f);
    for (int32_t i = 0; i < face.vertexCount; ++i) {
      if (!finite(corners[i].edgeNormal)) return false;
    }
  }
  return true;
}

// A box without extent on some axis, or so small that the cross products of its edges
// cannot be squared in floats (half extents under about 1e-12 m), has no face direction to
// find from its corners. Its faces face the way those of a unit box turned the same way do:
// their directions are taken from one, with the planes through the box's own corners.
void TakeUnitBoxDirections(ConvexHull& hull, const Frame* frame) {
  Vec3 corners[8];
  for (int v = 0; v < 8; ++v) {
    corners[v] = hull.vertices[v];
    const Vec3 unit(kBoxSigns[v][0], kBoxSigns[v][1], kBoxSigns[v][2]);
    hull.vertices[v] = frame != nullptr ? Rotate(unit, frame->rotation) : unit;
  }
  ComputeFacePlanes(hull);
  for (int v = 0; v < 8; ++v) hull.vertices[v] = corners[v];
  for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
    ConvexFace& face = FaceAt(hull, f);
    face.planeDistance = Dot(face.normal, hull.vertices[CornersAt(hull, f)[0].vertexIndex]);
  }
}

// Empties every table of the record, for a shape that could not be built.
void EmptyHull(ConvexHull& hull) {
  hull.isAxisAlignedBox = 0;
  hull.centre = Vec3();
  hull.box = AABB();
  hull.vertices.Finalise();
  hull.faceOffsets.Finalise();
  hull.faceData.Finalise();
  hull.edges.Finalise();
  hull.vertexNeighbourOffsets.Finalise();
  hull.vertexNeighbours.Finalise();
}

// No table of a usable hull comes near this size (at most 128 vertices); a larger count in
// a file is damage, and is refused before anything is allocated for it.
constexpr size_t kLargestStoredArrayBytes = size_t{1} << 20;

// An int32 element count, then the elements as raw bytes. False when a read count cannot be
// right or cannot be held; the array is then left empty and nothing more is read into it.
template <class T>
bool SerialiseArray(StreamBase& stream, Array<T>& array) {
  int32_t count = array.count;
  stream.ReadOrWrite(&count, sizeof(count));
  if (stream.IsReading()) {
    array.Finalise();
    if (!CountFitsInStream(stream, count, sizeof(T)) || static_cast<size_t>(count) > kLargestStoredArrayBytes / sizeof(T) ||
        !array.Initialise(count, count, -1)) {
      return false;
    }
  }
  if (count > 0) stream.ReadOrWrite(array.data, sizeof(T) * static_cast<size_t>(count));
  return true;
}

// Fan-triangle terms of the polyhedral volume integrals for one coordinate.
struct IntegralTerms {
  float f1, f2, f3, g0, g1, g2;
};

IntegralTerms ComputeTerms(float w0, float w1, float w2) {
  IntegralTerms terms;
  const float sum01 = w0 + w1;
  terms.f1 = sum01 + w2;
  const float square0 = w0 * w0;
  const float partial = square0 + w1 * sum01;
  terms.f2 = partial + w2 * terms.f1;
  terms.f3 = w0 * square0 + w1 * partial + w2 * terms.f2;
  terms.g0 = terms.f2 + w0 * (terms.f1 + w0);
  terms.g1 = terms.f2 + w1 * (terms.f1 + w1);
  terms.g2 = terms.f2 + w2 * (terms.f1 + w2);
  return terms;
}

}  // namespace

Vec3 ConvexHull::FaceNormalFromCorners(int32_t face) const {
  const ConvexFaceCorner* corners = GetCorners(face);
  const int32_t n = GetFace(face).vertexCount;
  const Vec3& corner0 = vertices[corners[0].vertexIndex];
  Vec3 normalSum;
  for (int32_t k = 1; k + 1 < n; ++k) {
    normalSum += Cross(vertices[corners[k].vertexIndex] - corner0, vertices[corners[k + 1].vertexIndex] - corner0);
  }
  return GetNormalised(normalSum);
}

Vec3 ConvexHull::EdgeNormalFromCorners(int32_t face, int32_t corner, const Vec3& faceNormal) const {
  const ConvexFaceCorner* corners = GetCorners(face);
  const int32_t n = GetFace(face).vertexCount;
  const Vec3& here = vertices[corners[corner].vertexIndex];
  const Vec3& next = vertices[corners[(corner + 1) % n].vertexIndex];
  return GetNormalised(Cross(faceNormal, next - here));
}

Vec3 ConvexHull::CentreFromVertices() const {
  if (isAxisAlignedBox == 1) return BoxOfVertices(*this).centre;
  Vec3 sum;
  for (const Vec3& vertex : vertices) sum += vertex;
  return GetVertexCount() > 0 ? sum / static_cast<float>(GetVertexCount()) : Vec3();
}

CollisionObjectConvex::~CollisionObjectConvex() { FreeHull(); }

CollisionObjectConvex* CollisionObjectConvex::CreateNew() { return CreateAligned<CollisionObjectConvex>(); }

void CollisionObjectConvex::FreeHull() {
  DestroyAligned(hull);
  hull = nullptr;
}

ConvexHull* CollisionObjectConvex::ReplaceHull() {
  FreeHull();
  hull = CreateAligned<ConvexHull>();
  return hull;
}

bool CollisionObjectConvex::InitialiseAsABox(float width, float height, float depth) {
  AABB box;
  box.extent = Vec3(width * 0.5f, height * 0.5f, depth * 0.5f);
  return InitialiseAsAnOrientedBox(box, nullptr);
}

bool CollisionObjectConvex::InitialiseAsABox(const AABB& box) { return InitialiseAsAnOrientedBox(box, nullptr); }

bool CollisionObjectConvex::InitialiseAsAnOrientedBox(const AABB& box, const Frame* frame) {
  ConvexHull* record = ReplaceHull();
  if (record == nullptr) {
    RefreshAABB();
    return false;
  }
  record->isAxisAlignedBox = 1;
  if (frame != nullptr) {
    for (int axis = 0; axis < 3; ++axis) {
      for (int component = 0; component < 3; ++component) {
        const float unit = axis == component ? 1.0f : 0.0f;
        if (std::fabs(frame->rotation.row[axis][component] - unit) > kAxisAlignedTolerance) record->isAxisAlignedBox = 0;
      }
    }
  }
  bool ok = record->vertices.Initialise(8, 8, -1) &&
            AllocateFaces(*record, kBoxFaceCount, kBoxFaceCount * kBoxCornersPerFace) &&
            record->edges.Initialise(0, 12, -1);
  if (ok) {
    for (int v = 0; v < 8; ++v) {
      Vec3 vertex(box.centre.x + kBoxSigns[v][0] * box.extent.x, box.centre.y + kBoxSigns[v][1] * box.extent.y,
                  box.centre.z + kBoxSigns[v][2] * box.extent.z);
      if (frame != nullptr) vertex = TransformPoint(vertex, *frame);
      record->vertices[v] = vertex;
    }
    int32_t offset = 0;
    for (int f = 0; f < kBoxFaceCount; ++f) {
      WriteFace(*record, offset, kBoxCornersPerFace);
      ConvexFaceCorner* corners = CornersAt(*record, f);
      for (int i = 0; i < kBoxCornersPerFace; ++i) {
        corners[i] = ConvexFaceCorner();
        corners[i].vertexIndex = kBoxFaces[f][i];
        corners[i].neighbourFace = -1;
      }
    }
    // Each edge is found from the first face that has it, by searching the later faces.
    for (int32_t f = 0; f < kBoxFaceCount && ok; ++f) {
      ConvexFaceCorner* corners = CornersAt(*record, f);
      for (int32_t i = 0; i < kBoxCornersPerFace; ++i) {
        if (corners[i].neighbourFace != -1) continue;
        const int32_t a = corners[i].vertexIndex;
        const int32_t b = corners[(i + 1) % kBoxCornersPerFace].vertexIndex;
        bool matched = false;
        for (int32_t g = f + 1; g < kBoxFaceCount && !matched; ++g) {
          ConvexFaceCorner* other = CornersAt(*record, g);
          for (int32_t j = 0; j < kBoxCornersPerFace; ++j) {
            const int32_t c = other[j].vertexIndex;
            const int32_t d = other[(j + 1) % kBoxCornersPerFace].vertexIndex;
            if ((c == a && d == b) || (c == b && d == a)) {
              corners[i].neighbourFace = g;
              other[j].neighbourFace = f;
              ok = record->edges.Append(ConvexEdge{a, b, f, g}) != nullptr;
              matched = true;
              break;
            }
          }
        }
      }
    }
  }
  ok = ok && FinishTables(*record);
  if (ok && !FinitePlanes(*record)) TakeUnitBoxDirections(*record, frame);
  if (!ok) EmptyHull(*record);
  RefreshAABB();
  return ok;
}

bool CollisionObjectConvex::InitialiseFromPointList(const Vec3* points, int32_t count) {
  // Reseeded every time, so that the same points always give the same shape.
  SeedRandom(0);
  if (count > 0) {
    HullResult result;
    float jitter = 0.0f;
    float mergeTolerance = kStartMergeTolerance;
    for (int attempt = 0; attempt < kHullAttempts; ++attempt) {
      if (BuildHull(points, count, jitter, mergeTolerance, kHullCornerLimit, result)) {
        // a hull too large to use leaves the shape empty, but it was built
        const bool tooLarge = result.GetVertexCount() > kConvexMaxVertices;
        return InitialiseFromHull(result) || tooLarge;
      }
      if (result.needsJitter == 0 && result.needsLessMerging == 0) break;
      if (result.needsJitter != 0) jitter += kJitterStepForFold;
      if (result.needsLessMerging != 0) {
        if (mergeTolerance == 0.0f) jitter += kJitterStepWithoutMerging;
        mergeTolerance *= kMergeBackOff;
        if (mergeTolerance < kSmallestMergeTolerance) mergeTolerance = 0.0f;
      }
    }
  }
  // The hull could not be built: a box around the points, thick enough to be a solid.
  AABB box;
  if (count > 0) {
    box.centre = Vec3(points[0].x, points[0].y, points[0].z);
    for (int32_t k = 1; k < count; ++k) box.ExpandToInclude(points[k]);
    for (int axis = 0; axis < 3; ++axis) {
      if (box.extent[axis] < kFallbackMinimumHalfExtent) box.extent[axis] = kFallbackMinimumHalfExtent;
    }
  } else {
    box.extent = Vec3(kEmptyCloudHalfExtent, kEmptyCloudHalfExtent, kEmptyCloudHalfExtent);
  }
  InitialiseAsABox(box);
  return false;
}

bool CollisionObjectConvex::InitialiseFromHull(const HullResult& result) {
  ConvexHull* record = ReplaceHull();
  if (record == nullptr) {
    RefreshAABB();
    return false;
  }
  const int32_t vertexCount = result.GetVertexCount();
  if (vertexCount > kConvexMaxVertices) {
    RefreshAABB();
    return false;
  }
  const int32_t faceCount = result.GetFaceCount();
  int32_t cornerTotal = 0;
  for (int32_t f = 0; f < faceCount; ++f) cornerTotal += result.GetCornerCount(f);
  bool ok = record->vertices.Initialise(vertexCount, vertexCount, -1) &&
            AllocateFaces(*record, faceCount, cornerTotal) && record->edges.Initialise(0, cornerTotal / 2, -1);
  if (ok) {
    for (int32_t v = 0; v < vertexCount; ++v) {
      const Vec3& vertex = result.vertices[v];
      record->vertices[v] = Vec3(vertex.x, vertex.y, vertex.z);
    }
    int32_t offset = 0;
    for (int32_t f = 0; f < faceCount; ++f) {
      const int32_t cornerCount = result.GetCornerCount(f);
      WriteFace(*record, offset, cornerCount);
      ConvexFaceCorner* corners = CornersAt(*record, f);
      for (int32_t i = 0; i < cornerCount; ++i) {
        corners[i] = ConvexFaceCorner();
        corners[i].vertexIndex = result.GetCornerVertex(f, i);
        corners[i].neighbourFace = result.GetCornerNeighbour(f, i);
      }
    }
    // Every edge once, from the first face that walks it.
    for (int32_t f = 0; f < faceCount && ok; ++f) {
      const ConvexFaceCorner* corners = CornersAt(*record, f);
      const int32_t cornerCount = FaceAt(*record, f).vertexCount;
      for (int32_t i = 0; i < cornerCount && ok; ++i) {
        const int32_t a = corners[i].vertexIndex;
        const int32_t b = corners[(i + 1) % cornerCount].vertexIndex;
        bool present = false;
        for (const ConvexEdge& edge : record->edges) {
          if ((edge.vertexA == a && edge.vertexB == b) || (edge.vertexA == b && edge.vertexB == a)) {
            present = true;
            break;
          }
        }
        if (!present) ok = record->edges.Append(ConvexEdge{a, b, f, corners[i].neighbourFace}) != nullptr;
      }
    }
  }
  ok = ok && FinishTables(*record);
  if (!ok) EmptyHull(*record);
  RefreshAABB();
  return ok;
}

void CollisionObjectConvex::Serialise(StreamBase& stream, uint32_t* version) {
  const bool reading = stream.IsReading();
  ConvexHull emptyRecord;  // what a shape without a record writes
  ConvexHull* record = reading ? ReplaceHull() : (hull != nullptr ? hull : &emptyRecord);
  if (record == nullptr) {
    if (reading) stream.MarkCorrupt();  // no room for what the file holds
    RefreshAABB();
    return;
  }
  // The centre is stored twice; both transfers use the same field.
  stream.ReadOrWrite(&record->centre, sizeof(record->centre));
  stream.ReadOrWrite(&record->centre, sizeof(record->centre));
  if ((*version & kFileVersionMask) >= kAxisAlignedFlagVersion) {
    stream.ReadOrWrite(&record->isAxisAlignedBox, sizeof(record->isAxisAlignedBox));
  } else if (reading) {
    record->isAxisAlignedBox = 0;
  }
  const bool complete = SerialiseArray(stream, record->vertices) && SerialiseArray(stream, record->faceOffsets) &&
                        SerialiseArray(stream, record->faceData) && SerialiseArray(stream, record->edges) &&
                        SerialiseArray(stream, record->vertexNeighbourOffsets) &&
                        SerialiseArray(stream, record->vertexNeighbours);
  if (!reading) return;
  if (!complete || !HullTablesAreConsistent(*record) || !HullAgreesWithItself(*record)) {
    // tables that would send line tests or collisions outside their arrays are not kept
    stream.MarkCorrupt();
    EmptyHull(*record);
  } else if (record->isAxisAlignedBox == 1) {
    // the box is not stored; the vertices give it back
    record->box = BoxOfVertices(*record);
  }
  RefreshAABB();
}

bool CollisionObjectConvex::TestLineForCollision(const Vec3& start, const Vec3& direction, float length,
                                                 Collision& record) {
  if (hull == nullptr) return false;
  const int32_t faceCount = hull->GetFaceCount();
  const Vec3 end = start + direction * length;
  for (int32_t f = 0; f < faceCount; ++f) {
    // only a segment that enters through a face's plane from the outside can hit the face
    float fraction;
    Vec3 hit;
    if (!hull->SegmentEntersFace(f, start, end, fraction, hit)) continue;
    if (!(fraction < record.time)) continue;
    record.flags |= kCollisionOccurred;
    record.position = hit;
    record.normal = hull->GetFace(f).normal;
    record.time = fraction;
    record.intersectingDepth = fraction * length;
    record.collisionObjectA = this;
    return true;
  }
  return false;
}

const char* CollisionObjectConvex::GetFileTag() const { return kFileTagConvex; }

void CollisionObjectConvex::Render(const Frame& frame) {
  if (hull == nullptr || !IsDrawingShapes()) return;
  const ConvexHull& shape = *hull;
  if (IsDrawingLines()) {
    for (int32_t i = 0; i < shape.GetEdgeCount(); ++i) {
      const ConvexEdge& edge = shape.edges[i];
      DrawLine(TransformPoint(shape.vertices[edge.vertexA], frame), TransformPoint(shape.vertices[edge.vertexB], frame),
               kDebugColourShape);
    }
  }
  if (!IsDrawingTriangles()) return;
  // Corners run counter-clockwise seen from outside, so a fan from the first keeps that turn.
  for (int32_t face = 0; face < shape.GetFaceCount(); ++face) {
    const ConvexFaceCorner* corners = shape.GetCorners(face);
    const Vec3 first = TransformPoint(shape.vertices[corners[0].vertexIndex], frame);
    for (int32_t i = 1; i + 1 < shape.GetFace(face).vertexCount; ++i) {
      DrawTriangle(first, TransformPoint(shape.vertices[corners[i].vertexIndex], frame),
                   TransformPoint(shape.vertices[corners[i + 1].vertexIndex], frame), kDebugColourShape);
    }
  }
}

AABB& CollisionObjectConvex::CalculateBoundingBox(AABB& box) const {
  box = hull != nullptr ? BoxOfVertices(*hull) : AABB();
  return box;
}

Vec3* CollisionObjectConvex::CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const {
  mass = 0.0f;
  centreOfMass = Vec3();
  inertia = Mat33::Zero();
  if (hull == nullptr || hull->GetFaceCount() == 0) return &centreOfMass;
  // The integrals are taken about the shape's own centre rather than the local origin: the
  // second moments about a far origin are large and nearly equal, and single precision would
  // lose the inertia in their difference for a shape placed away from its origin.
  const Vec3 reference = hull->centre;
  // I0 volume, I1..I3 first moments, I4..I6 x², y², z², I7..I9 xy, yz, zx (unscaled).
  float integral[10] = {};
  for (int32_t f = 0; f < hull->GetFaceCount(); ++f) {
    const ConvexFace& face = hull->GetFace(f);
    const ConvexFaceCorner* corners = hull->GetCorners(f);
    const Vec3 p0 = hull->vertices[corners[0].vertexIndex] - reference;
    for (int32_t k = 1; k + 1 < face.vertexCount; ++k) {
      const Vec3 p1 = hull->vertices[corners[k].vertexIndex] - reference;
      const Vec3 p2 = hull->vertices[corners[k + 1].vertexIndex] - reference;
      const Vec3 edge1 = p1 - p0;
      const Vec3 edge2 = p2 - p0;
      const Vec3 d = Cross(edge1, edge2);
      const IntegralTerms x = ComputeTerms(p0.x, p1.x, p2.x);
      const IntegralTerms y = ComputeTerms(p0.y, p1.y, p2.y);
      const IntegralTerms z = ComputeTerms(p0.z, p1.z, p2.z);
      integral[0] += d.x * x.f1;
      integral[1] += d.x * x.f2;
      integral[2] += d.y * y.f2;
      integral[3] += d.z * z.f2;
      integral[4] += d.x * x.f3;
      integral[5] += d.y * y.f3;
      integral[6] += d.z * z.f3;
      integral[7] += d.x * (p0.y * x.g0 + p1.y * x.g1 + p2.y * x.g2);
      integral[8] += d.y * (p0.z * y.g0 + p1.z * y.g1 + p2.z * y.g2);
      integral[9] += d.z * (p0.x * z.g0 + p1.x * z.g1 + p2.x * z.g2);
    }
  }
  constexpr float kSixth = 1.0f / 6.0f;
  constexpr float kSixtieth = 1.0f / 60.0f;
  constexpr float kOneHundredTwentieth = 1.0f / 120.0f;
  const float volume = integral[0] * kSixth;
  Vec3 c;  // centre of mass relative to the reference
  // A volume whose multiple is below the smallest normal float (a shape far under a
  // micrometre, or one of no thickness) has no float reciprocal: its centre of mass is taken
  // to be the shape's own centre.
  if (std::fabs(24.0f * volume) >= FLT_MIN) c = Vec3(integral[1], integral[2], integral[3]) / (24.0f * volume);
  const float xx = (integral[5] + integral[6]) * kSixtieth - volume * (c.y * c.y + c.z * c.z);
  const float yy = (integral[4] + integral[6]) * kSixtieth - volume * (c.z * c.z + c.x * c.x);
  const float zz = (integral[4] + integral[5]) * kSixtieth - volume * (c.x * c.x + c.y * c.y);
  const float xy = volume * c.x * c.y - integral[7] * kOneHundredTwentieth;
  const float yz = volume * c.y * c.z - integral[8] * kOneHundredTwentieth;
  const float zx = volume * c.z * c.x - integral[9] * kOneHundredTwentieth;
  inertia.row[0] = Vec3(xx, xy, zx);
  inertia.row[1] = Vec3(xy, yy, yz);
  inertia.row[2] = Vec3(zx, yz, zz);
  centreOfMass = reference + c;
  mass = volume * density;
  inertia *= density;
  return &centreOfMass;
}

}  // namespace ZO
