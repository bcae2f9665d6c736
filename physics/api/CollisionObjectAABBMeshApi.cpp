// Exports of the ZoCollisionObjectAABBMesh_ family. Host vectors are read with unaligned
// loads; the box and vertex pointers handed back point into the mesh's own 16-byte-aligned
// storage.
#include "api/CollisionObjectHandles.h"
#include "api/ExportChecks.h"
#include "shapes/CollisionObjectAABBMesh.h"

using namespace ZO;

namespace {
// The caller promises the object is a mesh.
CollisionObjectAABBMesh* ToMesh(ZoCollisionObjectAABBMesh* mesh) { return static_cast<CollisionObjectAABBMesh*>(ToCollisionObject(mesh)); }

#if defined(ZO_CHECKED_API)
// Every corner the mesh reads must name a vertex added before; a mesh without data, or a polygon
// of fewer than 3 corners, reads none.
struct CornerCheck {
  // AddPolygon fills these fields by position, with the pointer before the count, the reverse of
  // the export's own parameter order. The mesh is held by reference, so a check must not outlive
  // the statement that builds it.
  const CollisionObjectAABBMesh& mesh;
  const int* cornerIndices;
  int cornerCount;
  // Returning without calling fault.Set means the corners passed. Only the first bad corner is
  // reported.
  void Inspect(Fault& fault) const {
    // This has to come before the null test: a call that reads no corners may pass a null index
    // array and must not be faulted for it.
    if (mesh.meshData == nullptr || cornerCount < 3) return;
    if (cornerIndices == nullptr) {
      fault.Set("cornerIndices is null");
      return;
    }
    // Corners past kMeshPolygonMaxCorners are not inspected, so a longer array is no fault in
    // itself and its tail may hold anything.
    const int read = cornerCount < kMeshPolygonMaxCorners ? cornerCount : kMeshPolygonMaxCorners;
    const int vertexCount = mesh.GetVertexCount();
    for (int k = 0; k < read; ++k) {
      // With 8 vertices, index 7 passes, while 8 and -1 are reported as outside 0 .. 7.
      if (cornerIndices[k] >= 0 && cornerIndices[k] < vertexCount) continue;
      // An empty mesh has its own message, since the other one would print the meaningless range 0
      // .. -1.
      if (vertexCount == 0) {
        fault.Set("cornerIndices[%d] is %d, but the mesh has no vertices", k, cornerIndices[k]);
      } else {
        fault.Set("cornerIndices[%d] is %d, outside the mesh's vertices 0 .. %d", k, cornerIndices[k], vertexCount - 1);
      }
      return;
    }
  }
};
#endif
}  // namespace

ZO_API ZoCollisionObjectAABBMesh* ZoCollisionObjectAABBMesh_CreateNew(void) { return ToHost(CollisionObjectAABBMesh::CreateNew()); }
ZO_API void ZoCollisionObjectAABBMesh_Initialise(ZoCollisionObjectAABBMesh* mesh, int vertexCapacity, int polygonCapacity, int cornerIndexCapacity) { ZO_CHECK(ZO_MESH(mesh)); ToMesh(mesh)->Initialise(vertexCapacity, polygonCapacity, cornerIndexCapacity); }
// The host gets a pointer to the vertex, not its index, yet AddPolygon names vertices by index, so
// the host has to know the indices itself.
ZO_API ZoVec3* ZoCollisionObjectAABBMesh_AddVertex(ZoCollisionObjectAABBMesh* mesh, const ZoVec3* vertex) { ZO_CHECK_OR(nullptr, ZO_MESH(mesh), ZO_FINITE(vertex)); return ToHost(ToMesh(mesh)->AddVertex(LoadVec3(vertex))); }
// The mesh is checked in a statement of its own first, because building CornerCheck already
// dereferences it. CornerCheck exists only under ZO_CHECKED_API, so ZO_CHECK must drop its
// arguments unevaluated in other builds. Vertices have to be added before the polygons that use
// them, as the check compares with the count at this moment.
ZO_API void ZoCollisionObjectAABBMesh_AddPolygon(ZoCollisionObjectAABBMesh* mesh, int cornerCount, const int* cornerIndices, int attribute) { ZO_CHECK(ZO_MESH(mesh)); ZO_CHECK(CornerCheck{*ToMesh(mesh), cornerIndices, cornerCount}); ToMesh(mesh)->AddPolygon(cornerCount, cornerIndices, attribute); }
ZO_API void ZoCollisionObjectAABBMesh_FinishedAddingGeometry(ZoCollisionObjectAABBMesh* mesh) { ZO_CHECK(ZO_MESH(mesh)); ToMesh(mesh)->FinishedAddingGeometry(); }
ZO_API void ZoCollisionObjectAABBMesh_Finalise(ZoCollisionObjectAABBMesh* mesh) { ZO_CHECK(ZO_MESH(mesh)); ToMesh(mesh)->Finalise(); }
// The box, line test, serialisation and file exports need only the common base, so they check for
// a shape and skip the downcast to a mesh.
ZO_API const ZoAABB* ZoCollisionObjectAABBMesh_GetAABB(ZoCollisionObjectAABBMesh* mesh) { ZO_CHECK_OR(ZO_ZERO(ZoAABB), ZO_SHAPE(mesh)); return ToHost(ToCollisionObject(mesh)->GetAABB()); }
// The temporary HostRecord outlives the line test, so what the test wrote reaches an unaligned
// host record before this function returns.
ZO_API int ZoCollisionObjectAABBMesh_TestLineForCollision(ZoCollisionObjectAABBMesh* mesh, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record) { ZO_CHECK_OR(0, ZO_SHAPE(mesh), ZO_FINITE(start), ZO_FINITE(direction), ZO_FINITE(length), ZO_RECORD(record)); return ZoResult(ToCollisionObject(mesh)->TestLineForCollision(LoadVec3(start), LoadVec3(direction), length, *HostRecord(record))); }
ZO_API int ZoCollisionObjectAABBMesh_Serialisable(ZoCollisionObjectAABBMesh* mesh) { ZO_CHECK_OR(0, ZO_SHAPE(mesh)); return ZoResult(ToCollisionObject(mesh)->Serialisable()); }
// Takes no frame and calls the mesh's own RenderEdges, unlike the combo and line-list versions,
// which hand a frame to the shape's Render. That is why a mesh is required here and not just a
// shape.
ZO_API void ZoCollisionObjectAABBMesh_Render(ZoCollisionObjectAABBMesh* mesh) { ZO_CHECK(ZO_MESH(mesh)); ToMesh(mesh)->RenderEdges(); }
// 0 stands both for a refused argument and for a load that failed.
ZO_API int ZoCollisionObjectAABBMesh_InitialiseFromFile(ZoCollisionObjectAABBMesh* mesh, const char* fileName) { ZO_CHECK_OR(0, ZO_SHAPE(mesh), ZO_PRESENT(fileName)); return ZoResult(ToCollisionObject(mesh)->InitialiseFromFile(fileName)); }
ZO_API int ZoCollisionObjectAABBMesh_SaveToFile(ZoCollisionObjectAABBMesh* mesh, const char* fileName) { ZO_CHECK_OR(0, ZO_SHAPE(mesh), ZO_PRESENT(fileName)); return ZoResult(ToCollisionObject(mesh)->SaveToFile(fileName)); }
// Every family shares one handle type, so the same pointer goes back unconverted, and no new
// object or reference is made.
ZO_API ZoCollisionObject* ZoCollisionObjectAABBMesh_GetZoCollisionObjectComplex(ZoCollisionObjectAABBMesh* mesh) { ZO_CHECK_OR(nullptr, ZO_SHAPE(mesh)); return mesh; }
ZO_API void ZoCollisionObjectAABBMesh_Release(ZoCollisionObjectAABBMesh* mesh) { ZO_CHECK(ZO_SHAPE(mesh)); ToCollisionObject(mesh)->Release(); }
