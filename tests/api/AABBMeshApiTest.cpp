// Polygon meshes and collision files through the C interface: a mesh built from host vectors
// that are only 4-byte aligned, its box and line test, its file round trip, a refused file
// that leaves it as it was, and a body loaded from a combo file.
#include "api/ZoPhysics.h"
#include "contacts/Collision.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Host vectors at an address 4 past a 16-byte boundary, as a host struct or FFI array has them.
class MisalignedVectors {
 public:
  ZoVec3* At(int index, float x, float y, float z) {
    ZoVec3* slot = reinterpret_cast<ZoVec3*>(storage + 4 + 20 * index);
    const float values[4] = {x, y, z, 0.0f};
    std::memcpy(static_cast<void*>(slot), values, sizeof(values));
    return slot;
  }

 private:
  alignas(16) unsigned char storage[4 + 20 * 8];
};

ZoAABB CopyOf(const ZoAABB* box) {
  ZoAABB copy;
  std::memcpy(&copy, box, sizeof(copy));
  return copy;
}

class AABBMeshApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mesh = ZoCollisionObjectAABBMesh_CreateNew();
    ASSERT_NE(mesh, nullptr);
    ZoCollisionObjectAABBMesh_Initialise(mesh, 2, 1, 4);  // smaller than what follows
    // a 2 x 2 grid of unit squares at y = 1, facing up
    MisalignedVectors host;
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        const ZoVec3* stored = ZoCollisionObjectAABBMesh_AddVertex(mesh, host.At(i, static_cast<float>(i), 1, static_cast<float>(j)));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(stored) % 16, 0u) << "what the engine hands out stays aligned";
      }
    }
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        const int corner = 3 * j + i;
        const int square[4] = {corner, corner + 1, corner + 4, corner + 3};
        ZoCollisionObjectAABBMesh_AddPolygon(mesh, 4, square, 10 + 2 * j + i);
      }
    }
    ZoCollisionObjectAABBMesh_FinishedAddingGeometry(mesh);
  }
  void TearDown() override { ZoCollisionObjectAABBMesh_Release(mesh); }

  std::string TempFile(const char* name) const {
    return (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(getpid()))).string();
  }

  ZoCollisionObjectAABBMesh* mesh = nullptr;
};

TEST_F(AABBMeshApiTest, AMeshBuiltFromMisalignedVectorsAnswersBoxAndLineQueries) {
  const ZoAABB box = CopyOf(ZoCollisionObjectAABBMesh_GetAABB(mesh));
  EXPECT_FLOAT_EQ(box.centre.x, 1.0f);
  EXPECT_FLOAT_EQ(box.centre.y, 1.0f);
  EXPECT_FLOAT_EQ(box.halfExtent.x, 1.0f + 0.0005f);  // each square's box grows by 0.1 % of 0.5
  EXPECT_EQ(ZoCollisionObjectAABBMesh_Serialisable(mesh), 1);
  EXPECT_EQ(ZoCollisionObjectAABBMesh_GetZoCollisionObjectComplex(mesh), mesh);
  ZoCollisionObjectAABBMesh_Render(mesh);

  MisalignedVectors line;
  ZO::Collision record;
  record.Clear();
  record.time = 1.0f;
  ZoCollision* host = reinterpret_cast<ZoCollision*>(&record);
  // straight down onto the square (1, 1): polygon 3
  EXPECT_EQ(ZoCollisionObjectAABBMesh_TestLineForCollision(mesh, line.At(0, 1.5f, 3, 1.5f), line.At(1, 0, -1, 0), 4.0f, host), 1);
  EXPECT_FLOAT_EQ(record.time, 0.5f);
  EXPECT_EQ(record.collisionIdA, 3u);
  EXPECT_EQ(record.attributeB, 13u);
  EXPECT_EQ(record.flags & 0x4040u, 0x4040u);
  // from below, the back of the squares is never hit
  record.Clear();
  record.time = 1.0f;
  EXPECT_EQ(ZoCollisionObjectAABBMesh_TestLineForCollision(mesh, line.At(2, 0.5f, -1, 0.5f), line.At(3, 0, 1, 0), 4.0f, host), 0);
}

TEST_F(AABBMeshApiTest, AFileRoundTripsAndARefusedFileLeavesTheMeshAsItWas) {
  const std::string path = TempFile("zo-mesh-api-");
  ASSERT_EQ(ZoCollisionObjectAABBMesh_SaveToFile(mesh, path.c_str()), 1);
  ZoCollisionObjectAABBMesh* copy = ZoCollisionObjectAABBMesh_CreateNew();
  ASSERT_EQ(ZoCollisionObjectAABBMesh_InitialiseFromFile(copy, path.c_str()), 1);
  const ZoAABB original = CopyOf(ZoCollisionObjectAABBMesh_GetAABB(mesh));
  const ZoAABB loaded = CopyOf(ZoCollisionObjectAABBMesh_GetAABB(copy));
  EXPECT_EQ(std::memcmp(&original, &loaded, sizeof(ZoAABB)), 0);

  // cut the file short: refused, and the mesh keeps what it had
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
  EXPECT_EQ(ZoCollisionObjectAABBMesh_InitialiseFromFile(copy, path.c_str()), 0);
  const ZoAABB after = CopyOf(ZoCollisionObjectAABBMesh_GetAABB(copy));
  EXPECT_EQ(std::memcmp(&after, &loaded, sizeof(ZoAABB)), 0);
  EXPECT_EQ(ZoCollisionObjectAABBMesh_InitialiseFromFile(copy, (path + ".missing").c_str()), 0);
  ZoCollisionObjectAABBMesh_Finalise(copy);
  EXPECT_EQ(ZoCollisionObjectAABBMesh_GetAABB(copy)->halfExtent.x, 0.0f);
  ZoCollisionObjectAABBMesh_Release(copy);
  std::filesystem::remove(path);
}

// A combo file written as a level tool would: one sphere of radius 2 at (1, 2, 3).
std::vector<unsigned char> SphereComboFile() {
  std::vector<unsigned char> bytes;
  auto put = [&](const void* data, size_t size) {
    const unsigned char* from = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), from, from + size);
  };
  put("ZOColObjCombo\0\0\0\0", 17);
  const uint32_t version = 1015;
  put(&version, 4);
  const float box[8] = {1, 2, 3, 0, 2.01f, 2.01f, 2.01f, 0};
  put(box, sizeof(box));
  const int32_t count = 1;
  const int32_t type = 3;
  put(&count, 4);
  put(&type, 4);
  const float sphere[5] = {1, 2, 3, 0, 2};
  put(sphere, sizeof(sphere));
  return bytes;
}

TEST(DynamicObjectFileTest, ABodyTakesTheComboInTheFileOrStaysAsItWas) {
  const std::string path = (std::filesystem::temp_directory_path() / ("zo-body-api-" + std::to_string(getpid()))).string();
  const std::vector<unsigned char> bytes = SphereComboFile();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  ZoDynamicObject* fromFile = ZoDynamicObject_CreateNew();
  ZoDynamicObject* built = ZoDynamicObject_CreateNew();
  ASSERT_EQ(ZoDynamicObject_InitialiseFromFile(fromFile, path.c_str()), 1);
  const ZoVec3 centre = {1, 2, 3, 0};
  ZoDynamicObject_InitialiseAsASphere(built, &centre, 2.0f);
  EXPECT_GT(ZoDynamicObject_GetMass(fromFile), 0.0f);
  EXPECT_EQ(ZoDynamicObject_GetMass(fromFile), ZoDynamicObject_GetMass(built));
  ZoCollisionObjectCombo* combo = ZoDynamicObject_GetCollisionObjectCombo(fromFile);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(ZoCollisionObjectCombo_GetNumCollisionObjects(combo), 1);

  // a damaged file (a radius that is not a number) and a missing one change nothing
  std::vector<unsigned char> damaged = bytes;
  const uint32_t notANumber = 0x7FC00000u;
  std::memcpy(damaged.data() + damaged.size() - 4, &notANumber, 4);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
  EXPECT_EQ(ZoDynamicObject_InitialiseFromFile(built, path.c_str()), 0);
  EXPECT_EQ(ZoDynamicObject_InitialiseFromFile(built, (path + ".missing").c_str()), 0);
  EXPECT_EQ(ZoDynamicObject_GetMass(built), ZoDynamicObject_GetMass(fromFile));
  EXPECT_EQ(ZoCollisionObjectCombo_GetNumCollisionObjects(ZoDynamicObject_GetCollisionObjectCombo(built)), 1);
  ZoDynamicObject_Release(fromFile);
  ZoDynamicObject_Release(built);
  std::filesystem::remove(path);
}

}  // namespace
