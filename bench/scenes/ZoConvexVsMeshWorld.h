/* ConvexVsMesh on our engine: the world of 1 764 boxes, spheres, capsules and hulls over a
 * height-field mesh of 20 000 triangles, built and ready to step. The scene program and the
 * allocation test share it. */
#ifndef ZO_BENCH_ZO_CONVEX_VS_MESH_WORLD_H
#define ZO_BENCH_ZO_CONVEX_VS_MESH_WORLD_H

#include "ZoSceneWorld.h"

/* Each body touches the mesh (one pair, a few polygons' contacts) and now and then a neighbour
 * in a valley; kept with room to spare. */
enum { kMeshPairs = 8192, kMeshCollisions = 32768 };

/* A contact's friction coefficient is 0.4 times the smaller friction factor of its two sides, and
 * its restitution the mean of theirs, the mesh's side being its polygons' surface material
 * (restitution 0.5 by default): these factors give every contact with the mesh friction 0.5 and
 * restitution 0.6, as in the peers' scenes, and every contact between two bodies friction 0.5 and
 * restitution 0.7. */
#define ZO_MESH_FRICTION_FACTOR (MESH_CONTACT_FRICTION / 0.4f)
#define ZO_BODY_RESTITUTION (2.0f * MESH_CONTACT_RESTITUTION - 0.5f)

typedef struct ZoConvexVsMesh {
  ZoPhysics* physics;
  ZoDynamicObject* bodies[kMeshBodies];
} ZoConvexVsMesh;

static inline void ZoConvexVsMeshAddTerrain(ZoPhysics* physics) {
  ZoCollisionObjectAABBMesh* mesh = ZoCollisionObjectAABBMesh_CreateNew();
  ZoStaticObject* terrain = ZoStaticObject_CreateNew();
  if (mesh == NULL || terrain == NULL) {
    fprintf(stderr, "out of memory building the terrain\n");
    exit(1);
  }
  ZoCollisionObjectAABBMesh_Initialise(mesh, kTerrainVertices, kTerrainTriangles, 3 * kTerrainTriangles);
  for (int index = 0; index < kTerrainVertices; ++index) {
    float vertex[3];
    TerrainVertex(index, vertex);
    const ZoVec3 at = SceneVec(vertex[0], vertex[1], vertex[2]);
    ZoCollisionObjectAABBMesh_AddVertex(mesh, &at);
  }
  for (int index = 0; index < kTerrainTriangles; ++index) {
    int corners[3];
    TerrainTriangle(index, corners);
    /* the mesh wants its corners clockwise seen from the side that collides */
    const int clockwise[3] = {corners[0], corners[2], corners[1]};
    ZoCollisionObjectAABBMesh_AddPolygon(mesh, 3, clockwise, 0);
  }
  ZoCollisionObjectAABBMesh_FinishedAddingGeometry(mesh);
  ZoStaticObject_Initialise(terrain, mesh);
  ZoDynamicObject_SetFriction(ZoStaticObject_GetDynamicObject(terrain), ZO_MESH_FRICTION_FACTOR);
  ZoPhysics_AddStaticObject(physics, terrain);
  ZoCollisionObjectAABBMesh_Release(mesh);
  ZoStaticObject_Release(terrain);
}

static inline void ZoConvexVsMeshBuild(ZoConvexVsMesh* scene) {
  scene->physics = SceneCreateWorld(kMeshBodies, kMeshCollisions, kMeshPairs);
  ZoConvexVsMeshAddTerrain(scene->physics);

  ZoCollisionObjectCombo* shapes[4] = {SceneNewShape(), SceneNewShape(), SceneNewShape(), SceneNewShape()};
  const ZoVec3 origin = SceneVec(0, 0, 0);
  const ZoAABB boxExtent = {origin, SceneVec(MESH_BOX_HALF_X, MESH_BOX_HALF_Y, MESH_BOX_HALF_Z)};
  const ZoVec3 capsuleBottom = SceneVec(0, -MESH_CAPSULE_HALF_HEIGHT, 0);
  const ZoVec3 capsuleTop = SceneVec(0, MESH_CAPSULE_HALF_HEIGHT, 0);
  ZoVec3 hull[kHullPoints];
  for (int index = 0; index < kHullPoints; ++index) {
    float point[3];
    MeshHullPoint(index, point);
    hull[index] = SceneVec(point[0], point[1], point[2]);
  }
  ZoCollisionObjectCombo_InitialiseAsABox2(shapes[kMeshBox], &boxExtent);
  ZoCollisionObjectCombo_InitialiseAsASphere(shapes[kMeshSphere], &origin, MESH_SPHERE_RADIUS);
  ZoCollisionObjectCombo_InitialiseAsACapsule(shapes[kMeshCapsule], &capsuleBottom, &capsuleTop, MESH_CAPSULE_RADIUS);
  ZoCollisionObjectCombo_InitialiseFromPointList(shapes[kMeshHull], hull, kHullPoints);

  for (int index = 0; index < kMeshBodies; ++index) {
    float start[3];
    MeshBodyStart(index, start);
    ZoDynamicObject* body = SceneAddBody(scene->physics, shapes[MeshBodyKindOf(index)], MESH_BODY_DENSITY, start);
    ZoDynamicObject_SetFriction(body, ZO_MESH_FRICTION_FACTOR);
    ZoDynamicObject_SetRestitution(body, ZO_BODY_RESTITUTION);
    scene->bodies[index] = body;
  }
  for (int kind = 0; kind < 4; ++kind) ZoCollisionObjectCombo_Release(shapes[kind]);
}

#endif /* ZO_BENCH_ZO_CONVEX_VS_MESH_WORLD_H */
