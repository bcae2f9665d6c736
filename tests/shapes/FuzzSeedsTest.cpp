// The seed corpus of the loader fuzz targets (tests/fuzz): saved files of every kind, each of
// which must load. With ZO_FUZZ_SEED_DIR set the seeds are kept there, one folder per target
// (tools/run-fuzz sets it); otherwise they are made in a scratch folder and only checked.
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"
#include "shapes/ReadChecks.h"
#include "support/FileBytes.h"
#include "support/MemoryStream.h"
#include "support/MeshBuilders.h"
#include "support/OldMeshFile.h"
#include "support/ShapeHandle.h"
#include "support/ShapeSamples.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ZO {
namespace {

// The combo file the payload targets wrap their input in (tests/fuzz/FuzzLoader.cpp).
std::vector<uint8_t> ComboFileWithChild(int32_t type, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> file(13 + 4 + 4 + 32 + 4 + 4, 0);
  std::memcpy(file.data(), "ZOColObjCombo", 13);
  PutAt<uint32_t>(file, 17, 1015);
  PutAt(file, 21, AABB{Vec3(), Vec3(kLargestStoredBoxReach, kLargestStoredBoxReach, kLargestStoredBoxReach)});
  PutAt<int32_t>(file, 53, 1);
  PutAt<int32_t>(file, 57, type);
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

class SeedWriter {
 public:
  explicit SeedWriter(const std::string& rootIn) : root(rootIn) {}

  void Add(const std::string& target, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(root + "/" + target);
    WriteFileBytes(root + "/" + target + "/seed-" + std::to_string(++count), bytes);
  }

 private:
  std::string root;
  int count = 0;
};

bool Loads(CollisionObject& into, const std::vector<uint8_t>& file, const std::string& path) {
  WriteFileBytes(path, file);
  return into.InitialiseFromFile(path.c_str());
}

TEST(FuzzSeedsTest, EveryLoaderGetsSeedsThatLoad) {
  ScratchFolder scratch("zo-fuzz-seeds");
  const char* kept = std::getenv("ZO_FUZZ_SEED_DIR");
  SeedWriter seeds(kept != nullptr && kept[0] != '\0' ? std::string(kept) : scratch.File("seeds"));
  const std::string path = scratch.File("check.col");

  // the simple shapes, each as the payload of a combo's only child
  const std::vector<CollisionObjectSimple*> shapes = OneShapeOfEachKind();
  const char* const targets[] = {"ConvexPayload", "ConvexPayload", "LineListPayload",
                                 "CapsulePayload", "SpherePayload", "CylinderPayload"};
  std::vector<std::pair<const char*, CollisionObjectSimple*>> payloads;
  for (size_t i = 0; i < shapes.size(); ++i) payloads.emplace_back(targets[i], shapes[i]);
  for (const auto& [target, shape] : payloads) {
    const std::vector<uint8_t> payload = WritePayload(*shape, 1015);
    Counted<CollisionObjectCombo> combo(CollisionObjectCombo::CreateNew());
    EXPECT_TRUE(Loads(*combo, ComboFileWithChild(shape->GetType(), payload), path)) << target;
    seeds.Add(target, payload);
  }

  // whole combo files: one child, every kind of child, none
  Counted<CollisionObjectCombo> every(CollisionObjectCombo::CreateNew());
  every->Initialise();
  for (const auto& payload : payloads) every->AddCollisionObject(payload.second);
  Counted<CollisionObjectCombo> one(CollisionObjectCombo::CreateNew());
  one->InitialiseAsASphere(Vec3(1, 2, 3), 2.0f);
  Counted<CollisionObjectCombo> none(CollisionObjectCombo::CreateNew());
  none->Initialise();
  for (CollisionObjectCombo* combo : {one.get(), every.get(), none.get()}) {
    ASSERT_TRUE(combo->SaveToFile(path.c_str()));
    const std::vector<uint8_t> file = ReadFileBytes(path);
    Counted<CollisionObjectCombo> copy(CollisionObjectCombo::CreateNew());
    EXPECT_TRUE(Loads(*copy, file, path));
    seeds.Add("ComboFile", file);
  }

  // whole mesh files: a terrain, a soup, a mesh without data, and the layout before 1012
  Counted<CollisionObjectAABBMesh> terrain(MeshBuilders::BumpyGrid(4, 1.0f));
  Counted<CollisionObjectAABBMesh> soup(MeshBuilders::RandomTriangles(12, 3.0f, 1.0f, 4));
  Counted<CollisionObjectAABBMesh> bare(CollisionObjectAABBMesh::CreateNew());
  std::vector<std::vector<uint8_t>> meshFiles;
  for (CollisionObjectAABBMesh* mesh : {terrain.get(), soup.get(), bare.get()}) {
    ASSERT_TRUE(mesh->SaveToFile(path.c_str()));
    meshFiles.push_back(ReadFileBytes(path));
  }
  meshFiles.push_back(OldMeshFile(*soup, 1011));
  for (const std::vector<uint8_t>& file : meshFiles) {
    Counted<CollisionObjectAABBMesh> copy(CollisionObjectAABBMesh::CreateNew());
    EXPECT_TRUE(Loads(*copy, file, path));
    seeds.Add("MeshFile", file);
  }
  for (const auto& payload : payloads) payload.second->Release();
}

}  // namespace
}  // namespace ZO
