// A mesh file in the layout written before version 1012, for the tests and fuzz seeds of the
// reader that rebuilds such files' trees.
#pragma once

#include "shapes/CollisionObjectAABBMesh.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZO {

// The file of a mesh as written before version 1012: leaves in the order the build collects
// them (a box and a polygon offset each), then inner nodes of another layout.
inline std::vector<uint8_t> OldMeshFile(const CollisionObjectAABBMesh& mesh, uint32_t version) {
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>("ZOColObjAABBMesh"), reinterpret_cast<const uint8_t*>("ZOColObjAABBMesh") + 16);
  auto put = [&](const void* data, size_t size) {
    const uint8_t* from = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), from, from + size);
  };
  auto putInt = [&](int32_t value) { put(&value, 4); };
  put(&version, 4);
  const MeshData& data = *mesh.meshData;
  putInt(data.polygonData.count);
  put(data.polygonData.data, 4 * static_cast<size_t>(data.polygonData.count));
  putInt(data.vertices.count);
  put(data.vertices.data, 16 * static_cast<size_t>(data.vertices.count));
  std::vector<std::pair<AABB, int32_t>> leaves;
  for (int32_t i = 0; i < data.tree.GetLeafCount(); ++i) {
    const int32_t offset = static_cast<int32_t>(4 * (reinterpret_cast<const int32_t*>(data.tree.polygons[i]) - data.polygonData.data));
    leaves.emplace_back(data.tree.boxes[i], offset);
  }
  std::sort(leaves.begin(), leaves.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  putInt(static_cast<int32_t>(leaves.size()));
  putInt(0x5A5A5A5A);  // not used
  for (const auto& [box, offset] : leaves) {
    put(&box, 32);
    putInt(offset);
  }
  for (size_t i = 1; i < leaves.size(); ++i) bytes.insert(bytes.end(), 40, 0xA5);
  return bytes;
}

}  // namespace ZO
