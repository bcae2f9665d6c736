// Collision-object files: the exact header and bytes, round trips of every class, the version
// rule, the two diagnostic lines, and a loader that refuses damaged files and then leaves the
// object exactly as it was.
#include "contacts/Collision.h"
#include "foundation/Diagnostics.h"
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"
#include "support/FileBytes.h"
#include "support/MathPrinters.h"
#include "support/MemoryStream.h"
#include "support/MeshBuilders.h"
#include "support/OldMeshFile.h"
#include "support/ShapeHandle.h"
#include "support/ShapeSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ZO {
namespace {

using ComboPtr = Counted<CollisionObjectCombo>;
using MeshPtr = Counted<CollisionObjectAABBMesh>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Where the fields of a one-sphere combo file lie.
constexpr size_t kComboBoxAt = 13 + 4 + 4;
constexpr size_t kComboCountAt = kComboBoxAt + 32;
constexpr size_t kComboFirstTypeAt = kComboCountAt + 4;
constexpr size_t kComboFirstPayloadAt = kComboFirstTypeAt + 4;

std::vector<std::string> gDiagnostics;
void CollectDiagnostic(int level, const char* line) {
  EXPECT_EQ(level, 1);
  gDiagnostics.emplace_back(line);
}

class CollisionObjectFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDiagnostics.clear();
    SetDiagnosticSink(CollectDiagnostic);
  }
  void TearDown() override { SetDiagnosticSink(nullptr); }

  ComboPtr SphereCombo() {
    ComboPtr combo(CollisionObjectCombo::CreateNew());
    combo->InitialiseAsASphere(Vec3(1, 2, 3), 2.0f);
    return combo;
  }

  ScratchFolder folder{"zo-files-test"};
};

// What an object holds, as its payload: equal payloads, equal objects.
std::vector<uint8_t> Contents(CollisionObject& object) { return WritePayload(object, 1015); }

TEST_F(CollisionObjectFilesTest, ASphereInAComboIsTheTagPaddingVersionBoxCountTypeCentreAndRadius) {
  ComboPtr combo = SphereCombo();
  const std::string path = folder.File("sphere.col");
  ASSERT_TRUE(combo->SaveToFile(path.c_str()));
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 13u + 4 + 4 + 32 + 4 + 4 + 16 + 4);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 13), "ZOColObjCombo");
  EXPECT_EQ(GetAt<uint32_t>(bytes, 13), 0u);
  EXPECT_EQ(GetAt<uint32_t>(bytes, 17), 0x3F7u);
  EXPECT_EQ(GetAt<AABB>(bytes, kComboBoxAt), *combo->GetAABB());
  EXPECT_EQ(GetAt<int32_t>(bytes, kComboCountAt), 1);
  EXPECT_EQ(GetAt<int32_t>(bytes, kComboFirstTypeAt), kCollisionObjectTypeSphere);
  EXPECT_EQ(GetAt<Vec3>(bytes, kComboFirstPayloadAt), Vec3(1, 2, 3));
  EXPECT_EQ(GetAt<float>(bytes, kComboFirstPayloadAt + 12), 0.0f);
  EXPECT_EQ(GetAt<float>(bytes, kComboFirstPayloadAt + 16), 2.0f);
  EXPECT_TRUE(gDiagnostics.empty());
}

TEST_F(CollisionObjectFilesTest, SixteenCharacterTagsHaveNoPadding) {
  MeshPtr mesh(MeshBuilders::BumpyGrid(2, 1.0f));
  const std::string path = folder.File("mesh.col");
  ASSERT_TRUE(mesh->SaveToFile(path.c_str()));
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), "ZOColObjAABBMesh");
  EXPECT_EQ(GetAt<uint32_t>(bytes, 16), 1015u);
  EXPECT_EQ(GetAt<int32_t>(bytes, 20), mesh->meshData->polygonData.count);
}

// A combo of every child kind, and every class saved as a file of its own, come back equal.
TEST_F(CollisionObjectFilesTest, EveryClassRoundTripsThroughItsFile) {
  ComboPtr combo(CollisionObjectCombo::CreateNew());
  combo->Initialise();
  const std::vector<CollisionObjectSimple*> children = OneShapeOfEachKind();
  for (CollisionObjectSimple* child : children) combo->AddCollisionObject(child);

  std::vector<CollisionObject*> originals{combo.get()};
  originals.insert(originals.end(), children.begin(), children.end());
  for (CollisionObject* original : originals) {
    SCOPED_TRACE(original->GetFileTag());
    const std::string path = folder.File(std::string(original->GetFileTag()) + ".col");
    ASSERT_TRUE(original->SaveToFile(path.c_str()));
    // the copy starts as a different object of the same class, which the load replaces
    CollisionObjectCombo* emptyCombo = CollisionObjectCombo::CreateNew();
    CollisionObject* copy = original == combo.get() ? static_cast<CollisionObject*>(emptyCombo) : nullptr;
    switch (original->GetType()) {
      case kCollisionObjectTypeConvex: copy = CollisionObjectConvex::CreateNew(); break;
      case kCollisionObjectTypeLineList: copy = CollisionObjectLineList::CreateNew(); break;
      case kCollisionObjectTypeCapsule: copy = CollisionObjectCapsule::CreateNew(); break;
      case kCollisionObjectTypeSphere: copy = CollisionObjectSphere::CreateNew(); break;
      case kCollisionObjectTypeCylinder: copy = CollisionObjectCylinder::CreateNew(); break;
      default: break;
    }
    if (copy != emptyCombo) emptyCombo->Release();
    ASSERT_TRUE(copy->InitialiseFromFile(path.c_str()));
    EXPECT_EQ(Contents(*copy), Contents(*original));
    EXPECT_EQ(*copy->GetAABB(), *original->GetAABB());
    copy->Release();
  }
  ComboPtr loaded(CollisionObjectCombo::CreateNew());
  ASSERT_TRUE(loaded->InitialiseFromFile(folder.File("ZOColObjCombo.col").c_str()));
  ASSERT_EQ(loaded->GetNumCollisionObjects(), 6);
  EXPECT_EQ(loaded->GetMaxNumLineCollisions(), 2);
  for (CollisionObjectSimple* child : children) child->Release();
}

// A mesh of polygons of every corner count from 3 to 31, with a degenerate one among them.
MeshPtr MeshOfEveryPolygonSize() {
  MeshPtr mesh(CollisionObjectAABBMesh::CreateNew());
  mesh->Initialise(8, 4, 16);  // small on purpose: the arrays grow
  for (int32_t corners = 3; corners <= 31; ++corners) {
    const Vec3 centre(static_cast<float>(corners % 6) * 3.0f, static_cast<float>(corners) * 0.1f, static_cast<float>(corners / 6) * 3.0f);
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < corners; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
      Vec3 vertex = centre + Vec3(std::cos(angle), 0.05f * std::sin(3.0f * angle), std::sin(angle));
      vertex.w = static_cast<float>(i);  // the fourth float is kept through a file as well
      mesh->AddVertex(vertex);
      indices.push_back(mesh->GetVertexCount() - 1);
    }
    mesh->AddPolygon(corners, indices.data(), corners * 17);
    if (corners == 10) {
      const int32_t line[3] = {indices[0], indices[0], indices[1]};
      mesh->AddPolygon(3, line, 1);  // degenerate
    }
  }
  mesh->FinishedAddingGeometry();
  return mesh;
}

void ExpectSameMesh(const CollisionObjectAABBMesh& copy, const CollisionObjectAABBMesh& original) {
  ASSERT_NE(copy.meshData, nullptr);
  const MeshData& a = *copy.meshData;
  const MeshData& b = *original.meshData;
  ASSERT_EQ(a.polygonData.count, b.polygonData.count);
  EXPECT_EQ(std::memcmp(a.polygonData.data, b.polygonData.data, 4 * static_cast<size_t>(a.polygonData.count)), 0);
  ASSERT_EQ(a.vertices.count, b.vertices.count);
  EXPECT_EQ(std::memcmp(a.vertices.data, b.vertices.data, 16 * static_cast<size_t>(a.vertices.count)), 0);
  EXPECT_EQ(a.tree.root, b.tree.root);
  EXPECT_EQ(a.tree.leafCount, b.tree.leafCount);
  ASSERT_EQ(a.tree.boxes.count, b.tree.boxes.count);
  EXPECT_EQ(std::memcmp(a.tree.boxes.data, b.tree.boxes.data, 32 * static_cast<size_t>(a.tree.boxes.count)), 0);
  ASSERT_EQ(a.tree.polygons.count, b.tree.polygons.count);
  for (int32_t i = 0; i < a.tree.polygons.count; ++i) {
    EXPECT_EQ(reinterpret_cast<const int32_t*>(a.tree.polygons[i]) - a.polygonData.data,
              reinterpret_cast<const int32_t*>(b.tree.polygons[i]) - b.polygonData.data)
        << "leaf " << i;
  }
}

TEST_F(CollisionObjectFilesTest, AMeshWithPolygonsOfThreeToThirtyOneCornersRoundTrips) {
  MeshPtr original = MeshOfEveryPolygonSize();
  ASSERT_EQ(original->meshData->tree.GetLeafCount(), 29);
  const std::string path = folder.File("every-size.col");
  ASSERT_TRUE(original->SaveToFile(path.c_str()));
  MeshPtr copy(MeshBuilders::BumpyGrid(3, 1.0f));  // old content, replaced
  ASSERT_TRUE(copy->InitialiseFromFile(path.c_str()));
  ExpectSameMesh(*copy, *original);
  Collision a, b;
  for (Collision* record : {&a, &b}) {
    record->Clear();
    record->time = 1.0f;
  }
  const Vec3 down = GetNormalised(Vec3(0.01f, -1, 0.02f));
  EXPECT_TRUE(copy->TestLineForCollision(Vec3(3, 5, 3), down, 10, a));
  EXPECT_TRUE(original->TestLineForCollision(Vec3(3, 5, 3), down, 10, b));
  EXPECT_EQ(a.collisionIdA, b.collisionIdA);

  // a mesh without a record is saved as the header alone, and loads back without one
  MeshPtr bare(CollisionObjectAABBMesh::CreateNew());
  ASSERT_TRUE(bare->SaveToFile(path.c_str()));
  EXPECT_EQ(ReadFileBytes(path).size(), 20u);
  ASSERT_TRUE(copy->InitialiseFromFile(path.c_str()));
  EXPECT_EQ(copy->meshData, nullptr);
}

TEST_F(CollisionObjectFilesTest, OlderMeshFilesRebuildTheSameTree) {
  for (uint32_t version : {1011u, 1000u, 0x00020100u}) {
    SCOPED_TRACE(version);
    MeshPtr original(MeshBuilders::RandomTriangles(200, 10.0f, 1.5f, 21));
    const std::string path = folder.File("old-mesh.col");
    WriteFileBytes(path, OldMeshFile(*original, version));
    MeshPtr copy(CollisionObjectAABBMesh::CreateNew());
    ASSERT_TRUE(copy->InitialiseFromFile(path.c_str()));
    ExpectSameMesh(*copy, *original);
  }
}

TEST_F(CollisionObjectFilesTest, AConvexShapeFromBeforeVersion1015IsAGeneralHull) {
  Counted<CollisionObjectConvex> box(CollisionObjectConvex::CreateNew());
  box->InitialiseAsABox(2, 4, 6);
  const std::string path = folder.File("box.col");
  ASSERT_TRUE(box->SaveToFile(path.c_str()));
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  PutAt<uint32_t>(bytes, 18, 1014);
  bytes.erase(bytes.begin() + 22 + 32, bytes.begin() + 22 + 32 + 4);  // no flag in such files
  WriteFileBytes(path, bytes);
  Counted<CollisionObjectConvex> copy(CollisionObjectConvex::CreateNew());
  ASSERT_TRUE(copy->InitialiseFromFile(path.c_str()));
  EXPECT_EQ(copy->hull->isAxisAlignedBox, 0);
  EXPECT_EQ(copy->hull->GetVertexCount(), 8);
}

TEST_F(CollisionObjectFilesTest, OnlyAVersionNewerOnBothHalvesIsRefused) {
  const std::string path = folder.File("sphere.col");
  ASSERT_TRUE(SphereCombo()->SaveToFile(path.c_str()));
  const std::vector<uint8_t> good = ReadFileBytes(path);
  struct VersionCase {
    uint32_t version;
    bool read;
  };
  for (auto [version, read] : {VersionCase{1016, true}, {0x0001'03F8, false}, {0x0001'03F7, true}, {0xFFFF'0000, true},
                               {1000, true}, {0xFFFF'FFFF, false}}) {
    std::vector<uint8_t> bytes = good;
    PutAt(bytes, 17, version);
    WriteFileBytes(path, bytes);
    ComboPtr combo(CollisionObjectCombo::CreateNew());
    EXPECT_EQ(combo->InitialiseFromFile(path.c_str()), read) << std::hex << version;
  }
  EXPECT_TRUE(gDiagnostics.empty()) << "refused versions give no message";
}

TEST_F(CollisionObjectFilesTest, TheTwoFileFailuresEachGiveTheirLine) {
  ComboPtr combo = SphereCombo();
  EXPECT_FALSE(combo->InitialiseFromFile(folder.File("missing.col").c_str()));
  ASSERT_EQ(gDiagnostics.size(), 1u);
  EXPECT_EQ(gDiagnostics[0], "CollisionObject::InitialiseFromFile failed.\n");
  EXPECT_FALSE(combo->SaveToFile(folder.File("no-such-folder/x.col").c_str()));
  ASSERT_EQ(gDiagnostics.size(), 2u);
  EXPECT_EQ(gDiagnostics[1], "CollisionObjectCombo::Save failed\n");
  // A disk that is full is a failed save, not a written file. (Writes are buffered, so the
  // failure may only show when the file is closed.)
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(MeshPtr(MeshBuilders::BumpyGrid(8, 1.0f))->SaveToFile("/dev/full"));
    EXPECT_EQ(gDiagnostics.size(), 3u);
  }
  EXPECT_EQ(combo->GetNumCollisionObjects(), 1);
}

// ---- The hardened loader: one damaged file per check, each refused with the object unchanged.

struct Damage {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> apply;
};

template <class T>
std::function<void(std::vector<uint8_t>&)> Put(size_t offset, T value) {
  return [=](std::vector<uint8_t>& bytes) { PutAt(bytes, offset, value); };
}
std::function<void(std::vector<uint8_t>&)> CutTo(size_t size) {
  return [=](std::vector<uint8_t>& bytes) { bytes.resize(size); };
}

// Loads each damaged file into `target` and checks that it is refused and changes nothing.
void ExpectEachRefused(CollisionObject& target, const std::vector<uint8_t>& good, const std::vector<Damage>& damages,
                       const std::string& path) {
  const std::vector<uint8_t> before = Contents(target);
  for (const Damage& damage : damages) {
    std::vector<uint8_t> bytes = good;
    damage.apply(bytes);
    WriteFileBytes(path, bytes);
    EXPECT_FALSE(target.InitialiseFromFile(path.c_str())) << damage.what;
    EXPECT_EQ(Contents(target), before) << damage.what;
  }
  // and the good file still loads
  WriteFileBytes(path, good);
  EXPECT_TRUE(target.InitialiseFromFile(path.c_str()));
}

TEST_F(CollisionObjectFilesTest, DamagedCombosAreRefused) {
  const std::string path = folder.File("combo.col");
  ASSERT_TRUE(SphereCombo()->SaveToFile(path.c_str()));
  const std::vector<uint8_t> good = ReadFileBytes(path);
  const size_t radiusAt = kComboFirstPayloadAt + 16;
  std::vector<Damage> damages = {
      {"another class's tag", [](std::vector<uint8_t>& b) { std::memcpy(b.data(), "ZOColObjLines", 13); }},
      {"padding that is not zero", Put<uint8_t>(15, 1)},
      {"a header cut short", CutTo(19)},
      {"a box centre that is not a number", Put(kComboBoxAt + 4, kNaN)},
      {"an infinite box extent", Put(kComboBoxAt + 16, kInfinity)},
      {"a negative box extent", Put(kComboBoxAt + 20, -1.0f)},
      {"a negative child count", Put<int32_t>(kComboCountAt, -1)},
      {"one child more than the file holds", Put<int32_t>(kComboCountAt, 2)},
      {"a child count no file could hold", Put<int32_t>(kComboCountAt, 0x7FFFFFFF)},
      {"a child of the mesh type", Put<int32_t>(kComboFirstTypeAt, kCollisionObjectTypeAABBMesh)},
      {"a child of the combo type", Put<int32_t>(kComboFirstTypeAt, kCollisionObjectTypeCombo)},
      {"a child of a negative type", Put<int32_t>(kComboFirstTypeAt, -1)},
      {"a sphere radius that is not a number", Put(radiusAt, kNaN)},
      {"an infinite sphere centre", Put(kComboFirstPayloadAt + 8, -kInfinity)},
  };
  for (size_t size = 0; size < good.size(); ++size) damages.push_back({"the file cut short", CutTo(size)});
  ComboPtr target(CollisionObjectCombo::CreateNew());
  target->InitialiseAsABox(1, 2, 3);
  ExpectEachRefused(*target, good, damages, path);
}

// A combo holding one child whose payload is the given bytes.
std::vector<uint8_t> ComboFileOf(int32_t type, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> bytes(kComboFirstPayloadAt);
  std::memcpy(bytes.data(), "ZOColObjCombo", 13);
  PutAt<uint32_t>(bytes, 17, 1015);
  PutAt(bytes, kComboBoxAt, AABB{Vec3(), Vec3(1, 1, 1)});
  PutAt<int32_t>(bytes, kComboCountAt, 1);
  PutAt<int32_t>(bytes, kComboFirstTypeAt, type);
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

TEST_F(CollisionObjectFilesTest, DamagedChildrenAreRefused) {
  const std::string path = folder.File("child.col");
  ComboPtr target = SphereCombo();

  Counted<CollisionObjectCapsule> capsule(CollisionObjectCapsule::CreateNew());
  capsule->Initialise(Vec3(0, 0, 0), Vec3(0, 1, 0), 0.5f);
  ExpectEachRefused(*target, ComboFileOf(kCollisionObjectTypeCapsule, Contents(*capsule)),
                    {{"a capsule point that is not a number", Put(kComboFirstPayloadAt + 16, kNaN)},
                     {"an infinite capsule radius", Put(kComboFirstPayloadAt + 32, kInfinity)}},
                    path);
  Counted<CollisionObjectCylinder> cylinder(CollisionObjectCylinder::CreateNew());
  cylinder->Initialise(Vec3(0, 0, 0), Vec3(0, 1, 0), 0.5f);
  ExpectEachRefused(*target, ComboFileOf(kCollisionObjectTypeCylinder, Contents(*cylinder)),
                    {{"a cylinder point that is not a number", Put(kComboFirstPayloadAt + 4, kNaN)},
                     {"a cylinder cut short", CutTo(kComboFirstPayloadAt + 34)}},
                    path);

  Counted<CollisionObjectLineList> lines(CollisionObjectLineList::CreateNew());
  const LineSegment segments[] = {{Vec3(0, 0, 0), Vec3(0, -1, 0)}, {Vec3(1, 0, 0), Vec3(1, -1, 0)}};
  lines->Initialise(segments, 2);
  ExpectEachRefused(*target, ComboFileOf(kCollisionObjectTypeLineList, Contents(*lines)),
                    {{"more lines than the file holds", Put<int32_t>(kComboFirstPayloadAt, 3)},
                     {"a negative line count", Put<int32_t>(kComboFirstPayloadAt, -2)},
                     {"a line end that is not a number", Put(kComboFirstPayloadAt + 4 + 48, kNaN)}},
                    path);

  Counted<CollisionObjectConvex> box(CollisionObjectConvex::CreateNew());
  box->InitialiseAsABox(1, 1, 1);
  const size_t vertexCountAt = kComboFirstPayloadAt + 36;
  const size_t faceDataAt = vertexCountAt + 4 + 128 + 4 + 24 + 4;
  ExpectEachRefused(*target, ComboFileOf(kCollisionObjectTypeConvex, Contents(*box)),
                    {{"more vertices than the file holds", Put<int32_t>(vertexCountAt, 9)},
                     {"a face of the most corners an int32 holds", Put<int32_t>(faceDataAt + 16, 0x7FFFFFFF)},
                     {"a corner naming no vertex", Put<int32_t>(faceDataAt + 32 + 16, 8)},
                     {"a vertex coordinate that is not a number", Put(vertexCountAt + 4, kNaN)}},
                    path);

  // A hull of the given number of vertices with consistent tables and no faces: beyond 128
  // vertices it is more than the narrow phase can hold.
  auto hullPayload = [](int32_t vertices) {
    std::vector<uint8_t> payload(32 + 4);  // the centre twice, the flag
    auto putInt = [&](int32_t value) {
      payload.insert(payload.end(), 4, 0);
      PutAt(payload, payload.size() - 4, value);
    };
    putInt(vertices);
    for (int32_t v = 0; v < vertices; ++v) {
      payload.insert(payload.end(), 16, 0);
      PutAt(payload, payload.size() - 16, Vec3(std::cos(0.1f * static_cast<float>(v)), 1.0f, static_cast<float>(v)));
    }
    putInt(0);  // face offsets
    putInt(0);  // face data
    putInt(0);  // edges
    putInt(vertices);
    for (int32_t v = 0; v < vertices; ++v) putInt(0);  // every vertex's list at offset 0
    putInt(4);
    putInt(0);  // that one list, empty
    return payload;
  };
  WriteFileBytes(path, ComboFileOf(kCollisionObjectTypeConvex, hullPayload(128)));
  ComboPtr fits(CollisionObjectCombo::CreateNew());
  EXPECT_TRUE(fits->InitialiseFromFile(path.c_str())) << "128 vertices are allowed";
  const std::vector<uint8_t> large = ComboFileOf(kCollisionObjectTypeConvex, hullPayload(129));
  ExpectEachRefused(*target, ComboFileOf(kCollisionObjectTypeConvex, Contents(*box)),
                    {{"a hull of 129 vertices", [&](std::vector<uint8_t>& b) { b = large; }}}, path);
}

// The mesh fixture's file: two squares and a degenerate triangle between them.
struct MeshFileLayout {
  std::vector<uint8_t> bytes;
  size_t wordsAt, vertexCountAt, rootAt, leavesAt, boxesAt, offsetsAt;
};

MeshFileLayout MeshFixtureFile(const std::string& path) {
  MeshPtr mesh(CollisionObjectAABBMesh::CreateNew());
  mesh->Initialise(11, 3, 11);
  for (int32_t i = 0; i < 8; ++i) mesh->AddVertex(Vec3(static_cast<float>(i / 4) * 2 + static_cast<float>(i % 2), 0, static_cast<float>((i / 2) % 2)));
  for (int32_t i = 0; i < 3; ++i) mesh->AddVertex(Vec3(static_cast<float>(i), 5, 0));
  const int32_t first[4] = {0, 1, 3, 2};
  const int32_t line[3] = {8, 9, 10};
  const int32_t second[4] = {4, 5, 7, 6};
  mesh->AddPolygon(4, first, 1);
  mesh->AddPolygon(3, line, 2);
  mesh->AddPolygon(4, second, 3);
  mesh->FinishedAddingGeometry();
  EXPECT_TRUE(mesh->SaveToFile(path.c_str()));
  MeshFileLayout layout;
  layout.bytes = ReadFileBytes(path);
  layout.wordsAt = 24;
  layout.vertexCountAt = layout.wordsAt + 4 * 29;
  layout.rootAt = layout.vertexCountAt + 4 + 16 * 11;
  layout.leavesAt = layout.rootAt + 4;
  layout.boxesAt = layout.leavesAt + 8;
  layout.offsetsAt = layout.boxesAt + 3 * 32;
  EXPECT_EQ(layout.bytes.size(), layout.offsetsAt + 8);
  EXPECT_EQ(GetAt<int32_t>(layout.bytes, layout.rootAt), 2);
  return layout;
}

TEST_F(CollisionObjectFilesTest, DamagedMeshesAreRefused) {
  const std::string path = folder.File("mesh.col");
  const MeshFileLayout m = MeshFixtureFile(path);
  const size_t secondRecordAt = m.wordsAt + 4 * 19;
  std::vector<Damage> damages = {
      {"a negative polygon word count", Put<int32_t>(20, -1)},
      {"more polygon words than the file holds", Put<int32_t>(20, 1 << 20)},
      {"a polygon of two corners", Put<int32_t>(m.wordsAt + 20, 2)},
      {"a polygon of 32 corners", Put<int32_t>(m.wordsAt + 20, 32)},
      {"a polygon running past the polygon words", Put<int32_t>(secondRecordAt + 20, 5)},
      {"a corner naming no vertex", Put<int32_t>(m.wordsAt + 24, 11)},
      {"a negative corner index", Put<int32_t>(m.wordsAt + 28, -1)},
      {"a normal that is not a number", Put(m.wordsAt + 4, kNaN)},
      {"more vertices than the file holds", Put<int32_t>(m.vertexCountAt, 1000)},
      {"a vertex that is not a number", Put(m.vertexCountAt + 4 + 16 * 3 + 8, kNaN)},
      {"a root that is not the root of two leaves", Put<int32_t>(m.rootAt, 0)},
      {"an empty tree with boxes", Put<int32_t>(m.leavesAt, 0)},
      {"more leaves than boxes", Put<int32_t>(m.leavesAt, 3)},
      {"a negative leaf count", Put<int32_t>(m.leavesAt, -1)},
      {"a tree box that is not a number", Put(m.boxesAt + 32 + 4, kNaN)},
      {"a tree box of negative extent", Put(m.boxesAt + 16, -0.5f)},
      {"a leaf offset that is not a whole word", Put<int32_t>(m.offsetsAt, 2)},
      {"a leaf offset past the polygon words", Put<int32_t>(m.offsetsAt, 4 * 29)},
      {"a negative leaf offset", Put<int32_t>(m.offsetsAt, -4)},
      {"a leaf offset inside a polygon", Put<int32_t>(m.offsetsAt, 8)},
      {"a leaf naming the degenerate polygon", Put<int32_t>(m.offsetsAt, 40)},
      {"the same polygon in two leaves", Put<int32_t>(m.offsetsAt + 4, 0)},
  };
  // every cut but the one right after the header (a mesh saved without a record) is refused
  for (size_t size = 0; size < m.bytes.size(); ++size) {
    if (size != 20) damages.push_back({"the file cut short", CutTo(size)});
  }
  MeshPtr target(MeshBuilders::BumpyGrid(2, 1.0f));
  ExpectEachRefused(*target, m.bytes, damages, path);

  // files of the layout before version 1012 are held to the same rules
  MeshPtr reference(CollisionObjectAABBMesh::CreateNew());
  ASSERT_TRUE(reference->InitialiseFromFile(path.c_str()));
  const std::vector<uint8_t> old = OldMeshFile(*reference, 1011);
  const size_t oldLeavesAt = m.rootAt;
  ExpectEachRefused(*target, old,
                    {{"more old leaves than the file holds", Put<int32_t>(oldLeavesAt, 3)},
                     {"a negative old leaf count", Put<int32_t>(oldLeavesAt, -1)},
                     {"an old leaf naming the degenerate polygon", Put<int32_t>(oldLeavesAt + 8 + 32, 40)},
                     {"an old leaf box that is not a number", Put(oldLeavesAt + 8, kNaN)},
                     // finite leaves whose common box is too wide for a float: the rebuilt
                     // tree's root would be infinite
                     {"old leaf boxes too far apart to merge",
                      [=](std::vector<uint8_t>& bytes) {
                        PutAt(bytes, oldLeavesAt + 8, 3e38f);
                        PutAt(bytes, oldLeavesAt + 8 + 36, -3e38f);
                      }},
                     {"old inner nodes cut short", CutTo(old.size() - 1)}},
                    path);
}

}  // namespace
}  // namespace ZO
