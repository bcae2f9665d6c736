// Meshes for the mesh tests, benchmarks and fuzz seeds: bumpy grid terrains as games use
// them, and random triangle soups. Every triangle faces up (+y) in the terrain, and faces a
// random way in the soup; corners run clockwise seen from the front, as meshes want them.
#pragma once

#include "shapes/CollisionObjectAABBMesh.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace ZO::MeshBuilders {

// The terrain's height at (x, z): a few smooth hills and a little noise-like ripple.
inline float TerrainHeight(float x, float z) {
  return 2.0f * std::sin(0.11f * x) * std::cos(0.07f * z) + 0.3f * std::sin(1.3f * x + 0.7f * z);
}

// cells x cells squares of side `spacing` from `origin` along +x and +z, at the heights
// height(x, z) of their corners (x, z measured from the origin), two triangles each
// (2 cells^2 triangles, attribute (i + j) % 4 for square i, j), finished.
template <typename Height>
CollisionObjectAABBMesh* HeightGrid(int32_t cells, float spacing, const Vec3& origin, Height&& height) {
  CollisionObjectAABBMesh* mesh = CollisionObjectAABBMesh::CreateNew();
  const int32_t side = cells + 1;
  mesh->Initialise(side * side, 2 * cells * cells, 6 * cells * cells);
  for (int32_t j = 0; j < side; ++j) {
    for (int32_t i = 0; i < side; ++i) {
      const float x = static_cast<float>(i) * spacing;
      const float z = static_cast<float>(j) * spacing;
      mesh->AddVertex(origin + Vec3(x, height(x, z), z));
    }
  }
  for (int32_t j = 0; j < cells; ++j) {
    for (int32_t i = 0; i < cells; ++i) {
      const int32_t corner = j * side + i;
      // (i, j), (i + 1, j), (i, j + 1) and (i + 1, j), (i + 1, j + 1), (i, j + 1) face +y
      const int32_t first[3] = {corner, corner + 1, corner + side};
      const int32_t second[3] = {corner + 1, corner + side + 1, corner + side};
      mesh->AddPolygon(3, first, (i + j) % 4);
      mesh->AddPolygon(3, second, (i + j) % 4);
    }
  }
  mesh->FinishedAddingGeometry();
  return mesh;
}

// The bumpy terrain of TerrainHeight from the origin.
inline CollisionObjectAABBMesh* BumpyGrid(int32_t cells, float spacing) {
  return HeightGrid(cells, spacing, Vec3(), [](float x, float z) { return TerrainHeight(x, z); });
}

// A flat grid at height 0 centred on the origin.
inline CollisionObjectAABBMesh* FlatGrid(int32_t cells, float spacing) {
  const float half = 0.5f * static_cast<float>(cells) * spacing;
  return HeightGrid(cells, spacing, Vec3(-half, 0, -half), [](float, float) { return 0.0f; });
}

// count triangles of edge up to `size` scattered in a cube of half extent `extent`, finished.
inline CollisionObjectAABBMesh* RandomTriangles(int32_t count, float extent, float size, uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> place(-extent, extent);
  std::uniform_real_distribution<float> offset(-size, size);
  CollisionObjectAABBMesh* mesh = CollisionObjectAABBMesh::CreateNew();
  mesh->Initialise(3 * count, count, 3 * count);
  for (int32_t t = 0; t < count; ++t) {
    // one draw per statement, so that every compiler makes the same mesh
    Vec3 centre;
    for (int axis = 0; axis < 3; ++axis) centre[axis] = place(generator);
    int32_t corners[3];
    for (int32_t& corner : corners) {
      Vec3 vertex = centre;
      for (int axis = 0; axis < 3; ++axis) vertex[axis] += offset(generator);
      mesh->AddVertex(vertex);
      corner = mesh->GetVertexCount() - 1;
    }
    mesh->AddPolygon(3, corners, t);
  }
  mesh->FinishedAddingGeometry();
  return mesh;
}

}  // namespace ZO::MeshBuilders
