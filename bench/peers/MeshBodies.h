// What the peers' ConvexVsMesh scenes share: the terrain as plain arrays, the bodies' masses at
// the scene's density, and the hull's points about its centre of mass (both peers put a body's
// origin at its centre of mass).
#ifndef ZO_BENCH_PEERS_MESH_BODIES_H
#define ZO_BENCH_PEERS_MESH_BODIES_H

#include <vector>

#include "SceneLayout.h"

struct TerrainArrays {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> corners;     // three vertex indices per triangle, counter-clockwise from above

  TerrainArrays() : vertices(3 * kTerrainVertices), corners(3 * kTerrainTriangles) {
    for (int index = 0; index < kTerrainVertices; ++index) TerrainVertex(index, &vertices[3 * index]);
    for (int index = 0; index < kTerrainTriangles; ++index) TerrainTriangle(index, &corners[3 * index]);
  }
};

inline float MeshBodyMass(MeshBodyKind kind) {
  const float pi = 3.14159265358979f;
  const float r = MESH_SPHERE_RADIUS;
  switch (kind) {
    case kMeshBox: return MESH_BODY_DENSITY * 8.0f * MESH_BOX_HALF_X * MESH_BOX_HALF_Y * MESH_BOX_HALF_Z;
    case kMeshSphere: return MESH_BODY_DENSITY * 4.0f / 3.0f * pi * r * r * r;
    case kMeshCapsule: return MeshCapsuleCylinderMass() + MeshCapsuleCapsMass();
    case kMeshHull: break;
  }
  return MESH_BODY_DENSITY * MESH_HULL_VOLUME;
}

// Hull point `index` with the centre of mass at the origin.
inline void MeshHullPointAboutCentre(int index, float point[3]) {
  MeshHullPoint(index, point);
  point[1] -= MESH_HULL_CENTRE_HEIGHT;
}

// Where body `index` starts, as the position of its centre of mass.
inline void MeshBodyCentreStart(int index, float centre[3]) {
  MeshBodyStart(index, centre);
  if (MeshBodyKindOf(index) == kMeshHull) centre[1] += MESH_HULL_CENTRE_HEIGHT;
}

#endif  // ZO_BENCH_PEERS_MESH_BODIES_H
