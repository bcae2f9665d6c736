/*
 * Stores a polygon mesh as a vertex array plus one packed array of variable-length polygon
 * records, and finds the polygons near a box or along a line through a bounding-box tree. Calls
 * come in a fixed order: Initialise, the vertices, the polygons that index them, then
 * FinishedAddingGeometry; until that last call the tree is empty and queries find nothing. The
 * tree's leaves are pointers into the record array, so code that moves the records must also move
 * those pointers. Box queries, line queries and the copy into a polygon cache hand a callback to
 * the tree walks, while edge drawing steps through the records directly. A null meshData means
 * there is no mesh, and queries then give an empty answer.
 */
#include "shapes/CollisionObjectAABBMesh.h"

#include "contacts/Collision.h"
#include "foundation/DebugDraw.h"
#include "foundation/Memory.h"
#include "shapes/CollisionObjectCachedPolyData.h"
#include "shapes/CollisionObjectFileTags.h"

#include <cmath>
#include <cstring>

namespace ZO {

namespace {

constexpr int32_t kGrowByDoubling = -1;
constexpr int64_t kLargestArrayCount = 0x7FFFFFFF;
// A polygon is degenerate when its fan's summed normal is no longer than this fraction of
// its farthest corner's distance from the first one.
constexpr float kDegenerateNormalFraction = 0.0001f;
// Leaf boxes are grown on every axis by this fraction of their largest half extent, so that
// a polygon lying in an axis plane still has a box with some thickness.
constexpr float kLeafBoxGrowth = 0.001f;
// A line with a component this close to 1 runs nearly along an axis, where clipping the ray
// against boxes degenerates; the box walk with the segment's box serves it instead.
constexpr float kAxisParallelComponent = 0.999f;
// A hit this far outside an edge (measured against the unnormalised edge normal) still counts,
// so that a line through the shared edge of two polygons cannot slip between them.
constexpr float kEdgeTolerance = 0.005f;

// Takes 64-bit sums so that they cannot wrap before the clamp. A negative wish becomes 0: a mesh
// of no polygons asks for 2 * 0 - 1 = -1 boxes.
int32_t ClampedCapacity(int64_t wanted) {
  if (wanted < 0) return 0;
  return wanted > kLargestArrayCount ? static_cast<int32_t>(kLargestArrayCount) : static_cast<int32_t>(wanted);
}

int32_t NonNegative(int32_t value) { return value < 0 ? 0 : value; }

AABB LeafBox(const MeshPolygon& polygon, const Array<Vec3>& vertices) {
  const int32_t* corners = polygon.GetCorners();
  const Vec3& first = vertices[corners[0]];
  AABB box;
  box.centre = Vec3(first.x, first.y, first.z);
  for (int32_t i = 1; i < polygon.cornerCount; ++i) box.ExpandToInclude(vertices[corners[i]]);
  // One growth serves all three axes, because a flat polygon's thin axis has nothing of its own to
  // scale. Half extents (2, 0, 1) grow by 0.002 to (2.002, 0.002, 1.002); without that the strict
  // overlap test would miss a flat leaf box against a segment box that is also flat on that axis.
  const float growth = kLeafBoxGrowth * std::fmax(box.extent.x, std::fmax(box.extent.y, box.extent.z));
  box.extent.x += growth;
  box.extent.y += growth;
  box.extent.z += growth;
  return box;
}

// The segment against one polygon's front side; on a hit at or before the record's time
// the record takes it.
bool TestLineAgainstPolygon(const MeshPolygon& polygon, const Array<Vec3>& vertices, const Vec3& start,
                            const Vec3& direction, float length, CollisionObject* mesh, Collision& record) {
  const Vec3 normal = polygon.GetNormal();
  const int32_t* corners = polygon.GetCorners();
  const float startHeight = Dot(normal, start) - Dot(normal, vertices[corners[0]]);
  const float endHeight = startHeight + Dot(normal, direction) * length;
  // Only a crossing from strictly in front to strictly behind counts, so lines from the back,
  // lines parallel to the plane and lines that merely touch it are refused. It also makes the
  // divisor below positive. With heights 2 and -6 the fraction is 2 / 8 = 0.25, and on a line of
  // length 8 the hit lies 2 from the start.
  if (!(startHeight > 0.0f && endHeight < 0.0f)) return false;
  const float fraction = startHeight / (startHeight - endHeight);
  // record.time is the limit on entry and the best hit so far afterwards, as a fraction of the
  // line's length. An equal fraction passes, so of two polygons hit at the same point the one
  // visited later is kept.
  if (fraction > record.time) return false;
  const Vec3 hit = start + direction * (fraction * length);
  // The hit must lie inside every edge, the last one running back to the first corner. The edge
  // normal is as long as the edge, so the allowed overshoot shrinks with edge length: 0.005 / 2 =
  // 0.0025 for an edge of length 2.
  for (int32_t i = 0; i < polygon.cornerCount; ++i) {
    const Vec3& corner = vertices[corners[i]];
    const Vec3& next = vertices[corners[i + 1 < polygon.cornerCount ? i + 1 : 0]];
    // corners run clockwise seen from the front, so normal × edge points out of the polygon
    if (Dot(hit - corner, Cross(normal, next - corner)) > kEdgeTolerance) return false;
  }
  record.flags |= kCollisionOccurred | kCollisionFromLineTest;
  record.time = fraction;
  record.intersectingDepth = fraction * length;
  record.attributeB = polygon.attribute;
  record.position = hit;
  record.normal = normal;
  record.collisionObjectA = mesh;
  record.collisionIdA = static_cast<uint32_t>(polygon.index);
  return true;
}

template <class Visit>
void WalkAlongLine(const MeshTree& tree, const Vec3& start, const Vec3& direction, float length, Visit& visit) {
  const Vec3 reach = direction * length;
  const bool alongAnAxis = std::fabs(direction.x) > kAxisParallelComponent ||
                           std::fabs(direction.y) > kAxisParallelComponent ||
                           std::fabs(direction.z) > kAxisParallelComponent;
  if (alongAnAxis) {
    // The box is stored as centre and half extents: from the origin along (0, 0, 1) for length 10,
    // the centre is (0, 0, 5) and the half extents are (0, 0, 5).
    const AABB segmentBox{start + reach * 0.5f, Abs(reach) * 0.5f};
    MeshTreeBoxWalk<Visit>(tree, segmentBox, visit).Run();
  } else {
    MeshTreeRayWalk<Visit>(tree, start, direction, length, visit).Run();
  }
}

}  // namespace

CollisionObjectAABBMesh::~CollisionObjectAABBMesh() { Finalise(); }

// The new object has no mesh yet; Initialise must succeed before geometry can be added.
CollisionObjectAABBMesh* CollisionObjectAABBMesh::CreateNew() { return CreateAligned<CollisionObjectAABBMesh>(); }

bool CollisionObjectAABBMesh::Initialise(int32_t vertexCapacity, int32_t polygonCapacity, int32_t cornerIndexCapacity) {
  // Any earlier mesh is dropped first, so pointers to its vertices, polygons or bounding box end
  // here.
  Finalise();
  meshData = CreateAligned<MeshData>();
  if (meshData == nullptr) return false;
  const int32_t polygons = NonNegative(polygonCapacity);
  // Headers and corner indices share one word array, so its capacity is the sum of both. The tree
  // needs a box per leaf and per inner node: 12 polygons take 23 boxes.
  const int32_t words = ClampedCapacity(int64_t{NonNegative(cornerIndexCapacity)} + int64_t{kMeshPolygonHeaderWords} * polygons);
  const int32_t boxes = ClampedCapacity(2 * int64_t{polygons} - 1);
  MeshData& mesh = *meshData;
  bool sized = mesh.vertices.Initialise(0, NonNegative(vertexCapacity), kGrowByDoubling) &&
               mesh.polygonData.Initialise(0, words, kGrowByDoubling) &&
               mesh.tree.boxes.Initialise(0, boxes, kGrowByDoubling) &&
               mesh.tree.polygons.Initialise(0, polygons, kGrowByDoubling);
  if (!sized) {
    // Capacities that cannot be had are only a first size: start small and grow.
    sized = mesh.vertices.Initialise(0, 1, kGrowByDoubling) && mesh.polygonData.Initialise(0, 1, kGrowByDoubling) &&
            mesh.tree.boxes.Initialise(0, 1, kGrowByDoubling) && mesh.tree.polygons.Initialise(0, 1, kGrowByDoubling);
  }
  if (!sized) {
    Finalise();
    return false;
  }
  mesh.tree.root = -1;
  mesh.tree.leafCount = polygons;
  return true;
}

// A vertex's index is its place in the order of adding, from 0. AddPolygon reads the corners'
// positions at once for the normal, so a polygon's vertices must be added before it.
Vec3* CollisionObjectAABBMesh::AddVertex(const Vec3& vertex) {
  if (meshData == nullptr) return nullptr;
  return meshData->vertices.Append(vertex);
}

// Writes one record, a header followed directly by its corner indices, at the end of the words.
// The caller must have checked meshData. On false the stored words and the tree's pointers are
// unchanged.
bool CollisionObjectAABBMesh::AppendPolygonWords(const MeshPolygon& header, const int32_t* corners, int32_t cornerCount) {
  Array<int32_t>& words = meshData->polygonData;
  const int64_t needed = int64_t{words.count} + kMeshPolygonHeaderWords + cornerCount;
  if (needed > kLargestArrayCount) return false;
  if (needed > words.capacity) {
    // Grown here rather than word by word, so that the tree's pointers into the records
    // can follow the move.
    Array<int32_t> grown;
    // Doubling keeps repeated growth rare, unless the record needs more: from capacity 100, a need
    // of 130 gives 200 and a need of 250 gives 250.
    const int64_t doubled = 2 * int64_t{words.capacity};
    if (!grown.Initialise(words.count, ClampedCapacity(doubled > needed ? doubled : needed), kGrowByDoubling)) return false;
    if (words.count > 0) std::memcpy(grown.data, words.data, sizeof(int32_t) * static_cast<size_t>(words.count));
    // The old base is taken before the swap, and the old block lives on in `grown` until the loop
    // is done. Each leaf keeps its word offset: one that pointed 40 words into the old block
    // points 40 words into the new one.
    const int32_t* oldBase = words.data;
    words.Swap(grown);
    for (const MeshPolygon*& leaf : meshData->tree.polygons) {
      leaf = reinterpret_cast<const MeshPolygon*>(words.data + (reinterpret_cast<const int32_t*>(leaf) - oldBase));
    }
  }
  MeshPolygon* record = reinterpret_cast<MeshPolygon*>(words.data + words.count);
  *record = header;
  std::memcpy(record->GetCorners(), corners, sizeof(int32_t) * static_cast<size_t>(cornerCount));
  words.count += kMeshPolygonHeaderWords + cornerCount;
  return true;
}

// Sums the cross products of the triangles fanned out from the first corner, so a single collinear
// triple does not spoil the normal. The operand order makes clockwise corners face the viewer:
// (0,0,0), (0,1,0), (1,0,0) give (0,0,1). On false, `normal` is left as it was.
bool PolygonNormal(const Array<Vec3>& vertices, const int32_t* corners, int32_t cornerCount, Vec3& normal) {
  const Vec3& first = vertices[corners[0]];
  Vec3 normalSum;
  for (int32_t k = 1; k + 1 < cornerCount; ++k) {
    normalSum += Cross(vertices[corners[k + 1]] - first, vertices[corners[k]] - first);
  }
  float farthest = 0.0f;
  for (int32_t k = 2; k < cornerCount; ++k) farthest = std::fmax(farthest, Length(vertices[corners[k]] - first));
  const float normalLength = Length(normalSum);
  // The comparisons are negated so that a NaN length also counts as degenerate.
  if (!(farthest > 0.0f) || !(normalLength > kDegenerateNormalFraction * farthest)) return false;
  normal = normalSum / normalLength;
  return true;
}

// Fewer than three corners are ignored, and corners beyond kMeshPolygonMaxCorners are dropped. The
// indices must refer to vertices already added, as they are not checked here.
void CollisionObjectAABBMesh::AddPolygon(int32_t cornerCount, const int32_t* cornerIndices, int32_t attribute) {
  if (meshData == nullptr || cornerCount < 3) return;
  const int32_t count = cornerCount < kMeshPolygonMaxCorners ? cornerCount : kMeshPolygonMaxCorners;
  MeshPolygon header{};
  header.index = meshData->polygonCounter;
  header.attribute = static_cast<uint32_t>(attribute) & kMeshAttributeMask;
  header.cornerCount = count;
  Vec3 normal;
  if (PolygonNormal(meshData->vertices, cornerIndices, count, normal)) {
    header.normal[0] = normal.x;
    header.normal[1] = normal.y;
    header.normal[2] = normal.z;
  } else {
    // A degenerate polygon is still stored, with a zero normal, and takes a polygon index, so the
    // numbering of later polygons does not depend on it. The flag keeps it out of the tree.
    header.attribute |= kMeshPolygonDegenerate;
  }
  // The counter moves only when the record was stored, so a failed append leaves no gap in the
  // indices.
  if (AppendPolygonWords(header, cornerIndices, count)) ++meshData->polygonCounter;
}

// Rebuilds the tree from all the records, so it can be called again after more polygons are added;
// until then queries do not see them. The build reorders only the leaf pointers, and the records
// stay in the order of adding.
void CollisionObjectAABBMesh::FinishedAddingGeometry() {
  if (meshData == nullptr) return;
  MeshTree& tree = meshData->tree;
  tree.boxes.Reset();
  tree.polygons.Reset();
  bool stored = true;
  for (const MeshPolygon* polygon = FirstPolygon(); polygon != nullptr && stored; polygon = NextPolygon(polygon)) {
    if (polygon->IsDegenerate()) continue;
    // Box and pointer are appended as a pair because the build expects box i to belong to polygon
    // i.
    stored = tree.boxes.Append(LeafBox(*polygon, meshData->vertices)) != nullptr && tree.polygons.Append(polygon) != nullptr;
  }
  // A partly filled leaf list is thrown away. The build then sees no leaves and leaves an empty
  // tree, as it also does when all polygons are degenerate.
  if (!stored) {
    tree.boxes.Reset();
    tree.polygons.Reset();
  }
  BuildMeshTree(tree);
}

void CollisionObjectAABBMesh::Finalise() {
  DestroyAligned(meshData);
  meshData = nullptr;
}

// Draws from the records, not the tree, so degenerate polygons show too and an edge shared by two
// polygons is drawn twice.
void CollisionObjectAABBMesh::RenderEdges() const {
  if (!IsDrawingLines()) return;
  for (const MeshPolygon* polygon = FirstPolygon(); polygon != nullptr; polygon = NextPolygon(polygon)) {
    const int32_t* corners = polygon->GetCorners();
    for (int32_t i = 0; i < polygon->cornerCount; ++i) {
      const int32_t next = i + 1 < polygon->cornerCount ? i + 1 : 0;
      DrawLine(GetVertex(corners[i]), GetVertex(corners[next]), kDebugColourMeshEdge);
    }
  }
}

const MeshPolygon* CollisionObjectAABBMesh::FirstPolygon() const {
  if (meshData == nullptr || meshData->polygonData.count == 0) return nullptr;
  return reinterpret_cast<const MeshPolygon*>(meshData->polygonData.data);
}

// Records have no fixed size: the next one starts right after this one's last corner index. The
// pointer must come from the current word array, since adding a polygon can move the records.
const MeshPolygon* CollisionObjectAABBMesh::NextPolygon(const MeshPolygon* polygon) const {
  const int32_t* next = polygon->GetCorners() + polygon->cornerCount;
  const Array<int32_t>& words = meshData->polygonData;
  return next < words.data + words.count ? reinterpret_cast<const MeshPolygon*>(next) : nullptr;
}

// The test is against leaf boxes, so the visitor can be given polygons that do not themselves
// reach into the box. Boxes that only touch do not count.
void CollisionObjectAABBMesh::VisitPolygonsInBox(const AABB& box, PolygonVisitor visit, void* context) const {
  if (meshData == nullptr) return;
  auto forward = [&](const MeshPolygon* polygon) { visit(*polygon, context); };
  MeshTreeBoxWalk<decltype(forward)>(meshData->tree, box, forward).Run();
}

void CollisionObjectAABBMesh::VisitPolygonsAlongLine(const Vec3& start, const Vec3& direction, float length,
                                                     PolygonVisitor visit, void* context) const {
  if (meshData == nullptr) return;
  auto forward = [&](const MeshPolygon* polygon) { visit(*polygon, context); };
  WalkAlongLine(meshData->tree, start, direction, length, forward);
}

// The pointer leads into the tree's own boxes, so it holds only until the tree is rebuilt or the
// mesh is dropped. The box is slightly larger than the geometry because the leaf boxes were grown.
const AABB* CollisionObjectAABBMesh::GetAABB() const {
  static const AABB kEmptyBox;
  if (meshData == nullptr || meshData->tree.IsEmpty()) return &kEmptyBox;
  return &meshData->tree.boxes[meshData->tree.root];
}

// The caller sets record.time to the limit, 1 for the whole line. Polygons come in tree order, not
// by distance, and each taken hit lowers the limit: hits at 0.6, 0.25 and 0.4 are taken, taken and
// refused, leaving 0.25.
bool CollisionObjectAABBMesh::TestLineForCollision(const Vec3& start, const Vec3& direction, float length,
                                                   Collision& record) {
  if (meshData == nullptr) return false;
  bool hit = false;
  auto test = [&](const MeshPolygon* polygon) {
    hit |= TestLineAgainstPolygon(*polygon, meshData->vertices, start, direction, length, this, record);
  };
  WalkAlongLine(meshData->tree, start, direction, length, test);
  return hit;
}

const char* CollisionObjectAABBMesh::GetFileTag() const { return kFileTagAABBMesh; }

// Copies positions and normals by value, so the cached polygons do not refer to the mesh's
// vertices. A polygon the cache refuses is skipped and the walk goes on.
void CollisionObjectAABBMesh::CachePolygonsInAABB(CollisionObjectCachedPolyData& cache, const AABB& box, void* unused) {
  static_cast<void>(unused);
  if (meshData == nullptr) return;
  const Array<Vec3>& vertices = meshData->vertices;
  auto copy = [&](const MeshPolygon* polygon) {
    const int32_t count = polygon->cornerCount;
    CachedPolygon* cached = cache.AddPolygon(count);
    if (cached == nullptr) return;  // the cache notes the refusal
    const Vec3 normal = polygon->GetNormal();
    cached->normal = normal;
    cached->attribute = polygon->attribute;
    cached->vertexCount = count;
    cached->polygonIndex = polygon->index;
    cached->unused = 0;
    CachedPolygonCorner* corners = CollisionObjectCachedPolyData::GetCorners(cached);
    const int32_t* indices = polygon->GetCorners();
    for (int32_t i = 0; i < count; ++i) {
      const Vec3& corner = vertices[indices[i]];
      const Vec3& next = vertices[indices[i + 1 < count ? i + 1 : 0]];
      // The edge is taken backwards, which turns the normal into the polygon: with normal (0,0,1),
      // corner (0,0,0) and next (0,1,0) it is (1,0,0), towards a third corner at (1,0,0).
      const Vec3 inward = Cross(normal, corner - next);
      const float inwardLength = Length(inward);
      corners[i].position = corner;
      // an edge of no length bounds nothing: its zero normal lets every point pass it
      corners[i].edgeNormal = inwardLength > 0.0f ? inward / inwardLength : Vec3();
    }
  };
  MeshTreeBoxWalk<decltype(copy)>(meshData->tree, box, copy).Run();
}

}  // namespace ZO
