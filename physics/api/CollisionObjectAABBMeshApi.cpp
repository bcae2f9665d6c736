// Exports of the ZoCollisionObjectAABBMesh_ family. Host vectors are read with unaligned
// loads; the box and vertex pointers handed back point into the mesh's own 16-byte-aligned
// storage.
#include "api/CollisionObjectHandles.h"
#include "shapes/CollisionObjectAABBMesh.h"

using namespace ZO;

namespace {
// The caller promises the object is a mesh.
CollisionObjectAABBMesh* ToMesh(ZoCollisionObjectAABBMesh* mesh) { return static_cast<CollisionObjectAABBMesh*>(ToCollisionObject(mesh)); }
}  // namespace

ZO_API ZoCollisionObjectAABBMesh* ZoCollisionObjectAABBMesh_CreateNew(void) { return ToHost(CollisionObjectAABBMesh::CreateNew()); }
ZO_API void ZoCollisionObjectAABBMesh_Initialise(ZoCollisionObjectAABBMesh* mesh, int vertexCapacity, int polygonCapacity, int cornerIndexCapacity) { ToMesh(mesh)->Initialise(vertexCapacity, polygonCapacity, cornerIndexCapacity); }
ZO_API ZoVec3* ZoCollisionObjectAABBMesh_AddVertex(ZoCollisionObjectAABBMesh* mesh, const ZoVec3* vertex) { return ToHost(ToMesh(mesh)->AddVertex(LoadVec3(vertex))); }
ZO_API void ZoCollisionObjectAABBMesh_AddPolygon(ZoCollisionObjectAABBMesh* mesh, int cornerCount, const int* cornerIndices, int attribute) { ToMesh(mesh)->AddPolygon(cornerCount, cornerIndices, attribute); }
ZO_API void ZoCollisionObjectAABBMesh_FinishedAddingGeometry(ZoCollisionObjectAABBMesh* mesh) { ToMesh(mesh)->FinishedAddingGeometry(); }
ZO_API void ZoCollisionObjectAABBMesh_Finalise(ZoCollisionObjectAABBMesh* mesh) { ToMesh(mesh)->Finalise(); }
ZO_API const ZoAABB* ZoCollisionObjectAABBMesh_GetAABB(ZoCollisionObjectAABBMesh* mesh) { return ToHost(ToCollisionObject(mesh)->GetAABB()); }
ZO_API int ZoCollisionObjectAABBMesh_TestLineForCollision(ZoCollisionObjectAABBMesh* mesh, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record) { return ZoResult(ToCollisionObject(mesh)->TestLineForCollision(LoadVec3(start), LoadVec3(direction), length, *HostRecord(record))); }
ZO_API int ZoCollisionObjectAABBMesh_Serialisable(ZoCollisionObjectAABBMesh* mesh) { return ZoResult(ToCollisionObject(mesh)->Serialisable()); }
ZO_API void ZoCollisionObjectAABBMesh_Render(ZoCollisionObjectAABBMesh* mesh) { ToMesh(mesh)->RenderEdges(); }
ZO_API int ZoCollisionObjectAABBMesh_InitialiseFromFile(ZoCollisionObjectAABBMesh* mesh, const char* fileName) { return ZoResult(ToCollisionObject(mesh)->InitialiseFromFile(fileName)); }
ZO_API int ZoCollisionObjectAABBMesh_SaveToFile(ZoCollisionObjectAABBMesh* mesh, const char* fileName) { return ZoResult(ToCollisionObject(mesh)->SaveToFile(fileName)); }
ZO_API ZoCollisionObject* ZoCollisionObjectAABBMesh_GetZoCollisionObjectComplex(ZoCollisionObjectAABBMesh* mesh) { return mesh; }
ZO_API void ZoCollisionObjectAABBMesh_Release(ZoCollisionObjectAABBMesh* mesh) { ToCollisionObject(mesh)->Release(); }
