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
#include "shapes/HullBuilder.h"
#include "shapes/ReadChecks.h"
#include "support/FileBytes.h"
#include "support/LonelyFifo.h"
#include "support/MathPrinters.h"
#include "support/MemoryStream.h"
#include "support/MeshBuilders.h"
#include "support/OldMeshFile.h"
#include "support/PointClouds.h"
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

// NaN compares false with every number, so a range check written as "refuse if x < 0" would let it
// through. The damaged files below use it to show that the loader tests for finite values
// outright.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Where the fields of a one-sphere combo file lie.
constexpr size_t kComboBoxAt = 13 + 4 + 4;
// The box is two 16-byte vectors, centre then extent, so the count lies at 21 + 32 = 53, the first
// child's type at 57 and its payload at 61. The offsets are not multiples of four, because the
// fields follow one another without alignment.
constexpr size_t kComboCountAt = kComboBoxAt + 32;
constexpr size_t kComboFirstTypeAt = kComboCountAt + 4;
constexpr size_t kComboFirstPayloadAt = kComboFirstTypeAt + 4;

// The diagnostic sink is a plain function pointer and cannot carry a fixture with it, so the
// collected lines live at namespace scope. SetUp empties the list, which keeps the counts in one
// test independent of the tests before it.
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
  // The sink is process-wide state. Without this reset, messages from tests of other suites would
  // still run into CollectDiagnostic and its level check.
  void TearDown() override { SetDiagnosticSink(nullptr); }

  // The handle owns the reference that CreateNew returns. A temporary handle lives until the end
  // of the full expression, which is why SphereCombo()->SaveToFile(...) works without a named
  // variable.
  ComboPtr SphereCombo() {
    ComboPtr combo(CollisionObjectCombo::CreateNew());
    combo->InitialiseAsASphere(Vec3(1, 2, 3), 2.0f);
    return combo;
  }

  ScratchFolder folder{"zo-files-test"};
};

// What an object holds, as its payload: equal payloads, equal objects.
std::vector<uint8_t> Contents(CollisionObject& object) { return WritePayload(object, 1015); }

// Pins the file format byte by byte, so a change to writer and reader together, which a round trip
// would not notice, fails here.
TEST_F(CollisionObjectFilesTest, ASphereInAComboIsTheTagPaddingVersionBoxCountTypeCentreAndRadius) {
  ComboPtr combo = SphereCombo();
  const std::string path = folder.File("sphere.col");
  ASSERT_TRUE(combo->SaveToFile(path.c_str()));
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  // 81 bytes in all. The exact size also rules out anything written after the radius.
  ASSERT_EQ(bytes.size(), 13u + 4 + 4 + 32 + 4 + 4 + 16 + 4);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 13), "ZOColObjCombo");
  // The four bytes between the tag and the version must be zero. The loader refuses other values
  // there, as the damaged combos show.
  EXPECT_EQ(GetAt<uint32_t>(bytes, 13), 0u);
  EXPECT_EQ(GetAt<uint32_t>(bytes, 17), 0x3F7u);
  EXPECT_EQ(GetAt<AABB>(bytes, kComboBoxAt), *combo->GetAABB());
  EXPECT_EQ(GetAt<int32_t>(bytes, kComboCountAt), 1);
  EXPECT_EQ(GetAt<int32_t>(bytes, kComboFirstTypeAt), kCollisionObjectTypeSphere);
  EXPECT_EQ(GetAt<Vec3>(bytes, kComboFirstPayloadAt), Vec3(1, 2, 3));
  // The centre is written as four floats, so the radius starts 16 bytes into the payload and not
  // 12.
  EXPECT_EQ(GetAt<float>(bytes, kComboFirstPayloadAt + 12), 0.0f);
  EXPECT_EQ(GetAt<float>(bytes, kComboFirstPayloadAt + 16), 2.0f);
  EXPECT_TRUE(gDiagnostics.empty());
}

// With a tag of 16 characters the version follows at once at offset 16 and the payload begins at
// 20, whereas the 13-character combo tag puts its version at 17 after four bytes of padding.
TEST_F(CollisionObjectFilesTest, SixteenCharacterTagsHaveNoPadding) {
  MeshPtr mesh(MeshBuilders::BumpyGrid(2, 1.0f));
  const std::string path = folder.File("mesh.col");
  ASSERT_TRUE(mesh->SaveToFile(path.c_str()));
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), "ZOColObjAABBMesh");
  EXPECT_EQ(GetAt<uint32_t>(bytes, 16), 1015u);
  // A mesh payload opens with the number of 32-bit words of polygon data, not with the number of
  // polygons.
  EXPECT_EQ(GetAt<int32_t>(bytes, 20), mesh->meshData->polygonData.count);
}

// A combo of every child kind, and every class saved as a file of its own, come back equal.
TEST_F(CollisionObjectFilesTest, EveryClassRoundTripsThroughItsFile) {
  ComboPtr combo(CollisionObjectCombo::CreateNew());
  combo->Initialise();
  // These pointers carry references that belong to this test. The combo takes its own when a child
  // is added, so the children are still released at the end.
  const std::vector<CollisionObjectSimple*> children = OneShapeOfEachKind();
  for (CollisionObjectSimple* child : children) combo->AddCollisionObject(child);

  std::vector<CollisionObject*> originals{combo.get()};
  originals.insert(originals.end(), children.begin(), children.end());
  for (CollisionObject* original : originals) {
    SCOPED_TRACE(original->GetFileTag());
    // The tag names the file, so two children of one class share a path. That does no harm because
    // each file is loaded and compared before the next one is saved. The combo's file keeps its
    // name to itself and is loaded again after the loop.
    const std::string path = folder.File(std::string(original->GetFileTag()) + ".col");
    ASSERT_TRUE(original->SaveToFile(path.c_str()));
    // the copy starts as a different object of the same class, which the load replaces
    CollisionObjectCombo* emptyCombo = CollisionObjectCombo::CreateNew();
    // Only the combo starts with a copy; the children get theirs from the switch. A further kind
    // of child needs a case of its own there, since copy otherwise stays null and is used right
    // after.
    CollisionObject* copy = original == combo.get() ? static_cast<CollisionObject*>(emptyCombo) : nullptr;
    switch (original->GetType()) {
      case kCollisionObjectTypeConvex: copy = CollisionObjectConvex::CreateNew(); break;
      case kCollisionObjectTypeLineList: copy = CollisionObjectLineList::CreateNew(); break;
      case kCollisionObjectTypeCapsule: copy = CollisionObjectCapsule::CreateNew(); break;
      case kCollisionObjectTypeSphere: copy = CollisionObjectSphere::CreateNew(); break;
      case kCollisionObjectTypeCylinder: copy = CollisionObjectCylinder::CreateNew(); break;
      default: break;
    }
    // An empty combo is created on every pass, and only the pass for the combo hands it on as the
    // copy. The other passes must drop it here or it would leak.
    if (copy != emptyCombo) emptyCombo->Release();
    ASSERT_TRUE(copy->InitialiseFromFile(path.c_str()));
    EXPECT_EQ(Contents(*copy), Contents(*original));
    // Some payloads hold no box, a sphere's being just its centre and radius. This comparison
    // therefore checks that loading also works out the box anew, which equal payloads alone would
    // not show.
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
    // Each corner count gets a grid cell of its own, three units apart, so the polygons of radius
    // one do not overlap seen from above. Seven corners, for example, give x = (7 % 6) * 3 = 3, y
    // = 0.7 and z = (7 / 6) * 3 = 3.
    const Vec3 centre(static_cast<float>(corners % 6) * 3.0f, static_cast<float>(corners) * 0.1f, static_cast<float>(corners / 6) * 3.0f);
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < corners; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
      // The small wave in y takes most polygons slightly out of their plane, so the stored normals
      // and boxes are not simple round values. With 3 or 6 corners the sine is practically zero
      // and the polygon stays flat.
      Vec3 vertex = centre + Vec3(std::cos(angle), 0.05f * std::sin(3.0f * angle), std::sin(angle));
      vertex.w = static_cast<float>(i);  // the fourth float is kept through a file as well
      mesh->AddVertex(vertex);
      // The polygons share one vertex array, so a corner's index is its place in the whole mesh
      // and not i.
      indices.push_back(mesh->GetVertexCount() - 1);
    }
    // The last argument is an id that differs for each polygon, so a line test can tell which one
    // it hit.
    mesh->AddPolygon(corners, indices.data(), corners * 17);
    // The degenerate polygon repeats a corner and so has no area. It goes in between the ten- and
    // eleven-cornered ones, so a reader has to step over its record in the middle of the polygon
    // words.
    if (corners == 10) {
      const int32_t line[3] = {indices[0], indices[0], indices[1]};
      mesh->AddPolygon(3, line, 1);  // degenerate
    }
  }
  // Comes after the last polygon, because the tree that is saved and queried covers the polygons
  // added up to here.
  mesh->FinishedAddingGeometry();
  return mesh;
}

// Compares two meshes bit for bit. The counts are asserted before each memcmp because the length
// comes from the first mesh alone, and a shorter second array would be read past its end. A failed
// ASSERT leaves only this helper, not the calling test.
void ExpectSameMesh(const CollisionObjectAABBMesh& copy, const CollisionObjectAABBMesh& original) {
  ASSERT_NE(copy.meshData, nullptr);
  const MeshData& a = *copy.meshData;
  const MeshData& b = *original.meshData;
  ASSERT_EQ(a.polygonData.count, b.polygonData.count);
  EXPECT_EQ(std::memcmp(a.polygonData.data, b.polygonData.data, 4 * static_cast<size_t>(a.polygonData.count)), 0);
  ASSERT_EQ(a.vertices.count, b.vertices.count);
  // A vertex is 16 bytes, so the comparison covers the fourth float that MeshOfEveryPolygonSize
  // fills with the corner number.
  EXPECT_EQ(std::memcmp(a.vertices.data, b.vertices.data, 16 * static_cast<size_t>(a.vertices.count)), 0);
  EXPECT_EQ(a.tree.root, b.tree.root);
  EXPECT_EQ(a.tree.leafCount, b.tree.leafCount);
  ASSERT_EQ(a.tree.boxes.count, b.tree.boxes.count);
  EXPECT_EQ(std::memcmp(a.tree.boxes.data, b.tree.boxes.data, 32 * static_cast<size_t>(a.tree.boxes.count)), 0);
  ASSERT_EQ(a.tree.polygons.count, b.tree.polygons.count);
  for (int32_t i = 0; i < a.tree.polygons.count; ++i) {
    // A leaf holds a pointer into its own mesh's polygon words, so the addresses differ between
    // two equal meshes. Taking the start of the array away gives a word offset, which has to
    // agree.
    EXPECT_EQ(reinterpret_cast<const int32_t*>(a.tree.polygons[i]) - a.polygonData.data,
              reinterpret_cast<const int32_t*>(b.tree.polygons[i]) - b.polygonData.data)
        << "leaf " << i;
  }
}

TEST_F(CollisionObjectFilesTest, AMeshWithPolygonsOfThreeToThirtyOneCornersRoundTrips) {
  MeshPtr original = MeshOfEveryPolygonSize();
  // Corner counts 3 to 31 make 29 polygons. The degenerate one stays in the polygon words but gets
  // no leaf.
  ASSERT_EQ(original->meshData->tree.GetLeafCount(), 29);
  const std::string path = folder.File("every-size.col");
  ASSERT_TRUE(original->SaveToFile(path.c_str()));
  MeshPtr copy(MeshBuilders::BumpyGrid(3, 1.0f));  // old content, replaced
  ASSERT_TRUE(copy->InitialiseFromFile(path.c_str()));
  ExpectSameMesh(*copy, *original);
  Collision a, b;
  // Both records start out alike, so a difference afterwards can come only from the two meshes.
  for (Collision* record : {&a, &b}) {
    record->Clear();
    record->time = 1.0f;
  }
  const Vec3 down = GetNormalised(Vec3(0.01f, -1, 0.02f));
  // The line starts above the seven-cornered polygon centred at (3, 0.7, 3) and drifts less than
  // 0.1 sideways on its way down, so it meets the inside of that polygon and no edge decides the
  // result.
  EXPECT_TRUE(copy->TestLineForCollision(Vec3(3, 5, 3), down, 10, a));
  EXPECT_TRUE(original->TestLineForCollision(Vec3(3, 5, 3), down, 10, b));
  EXPECT_EQ(a.collisionIdA, b.collisionIdA);

  // a mesh without a record is saved as the header alone, and loads back without one
  MeshPtr bare(CollisionObjectAABBMesh::CreateNew());
  ASSERT_TRUE(bare->SaveToFile(path.c_str()));
  // 16 bytes of tag and 4 of version, without even a word count. A file that ends right there is
  // therefore complete and not cut short.
  EXPECT_EQ(ReadFileBytes(path).size(), 20u);
  ASSERT_TRUE(copy->InitialiseFromFile(path.c_str()));
  // The copy held the full mesh until now, so a null record shows that loading drops old content
  // even when the file brings none.
  EXPECT_EQ(copy->meshData, nullptr);
}

TEST_F(CollisionObjectFilesTest, OlderMeshFilesRebuildTheSameTree) {
  // The last version is 131328 as a whole number, far above 1015, but its low half is 0x100 = 256.
  // It must be read in the old layout, so the low half has to decide and not the whole value.
  for (uint32_t version : {1011u, 1000u, 0x00020100u}) {
    SCOPED_TRACE(version);
    MeshPtr original(MeshBuilders::RandomTriangles(200, 10.0f, 1.5f, 21));
    const std::string path = folder.File("old-mesh.col");
    WriteFileBytes(path, OldMeshFile(*original, version));
    MeshPtr copy(CollisionObjectAABBMesh::CreateNew());
    ASSERT_TRUE(copy->InitialiseFromFile(path.c_str()));
    // Root, boxes and leaf order must match exactly, so the rebuilt tree has to come out the same
    // as the one the mesh built when it was made.
    ExpectSameMesh(*copy, *original);
  }
}

TEST_F(CollisionObjectFilesTest, AConvexShapeFromBeforeVersion1015IsAGeneralHull) {
  Counted<CollisionObjectConvex> box(CollisionObjectConvex::CreateNew());
  box->InitialiseAsABox(2, 4, 6);
  const std::string path = folder.File("box.col");
  ASSERT_TRUE(box->SaveToFile(path.c_str()));
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  // In this file the version lies at 18 and the payload at 22. Version 1014 is the last one
  // without the box flag.
  PutAt<uint32_t>(bytes, 18, 1014);
  // The flag follows two 16-byte vectors, so it takes up bytes 54 to 57. It must really be
  // removed, because a reader of version 1014 takes the vertex count from that place.
  bytes.erase(bytes.begin() + 22 + 32, bytes.begin() + 22 + 32 + 4);  // no flag in such files
  WriteFileBytes(path, bytes);
  Counted<CollisionObjectConvex> copy(CollisionObjectConvex::CreateNew());
  ASSERT_TRUE(copy->InitialiseFromFile(path.c_str()));
  // The shape is still a box, but the file cannot say so, and the loader does not work it out from
  // the vertices. The hull itself comes back whole with its eight corners.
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
  // The current version is 0x0000'03F7, and the 16-bit halves are compared separately. 1016 is
  // newer only in the low half and 0x0001'03F7 only in the high half, so both are read;
  // 0x0001'03F8 is newer in both and is refused.
  for (auto [version, read] : {VersionCase{1016, true}, {0x0001'03F8, false}, {0x0001'03F7, true}, {0xFFFF'0000, true},
                               {1000, true}, {0xFFFF'FFFF, false}}) {
    std::vector<uint8_t> bytes = good;
    // Only the version word changes. A sphere combo suits this because its payload reads the same
    // under each accepted version in the table, down to a low half of zero.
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
  // Asserted and not just expected, because the next line indexes the list and would read past its
  // end if no message had come.
  ASSERT_EQ(gDiagnostics.size(), 1u);
  EXPECT_EQ(gDiagnostics[0], "CollisionObject::InitialiseFromFile failed.\n");
  EXPECT_FALSE(combo->SaveToFile(folder.File("no-such-folder/x.col").c_str()));
  ASSERT_EQ(gDiagnostics.size(), 2u);
  // The save message names the class of the object, while the load message names the base class.
  // The texts also differ in the full stop, and both are compared to the last character.
  EXPECT_EQ(gDiagnostics[1], "CollisionObjectCombo::Save failed\n");
  // A disk that is full is a failed save, not a written file. (Writes are buffered, so the
  // failure may only show when the file is closed.)
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(MeshPtr(MeshBuilders::BumpyGrid(8, 1.0f))->SaveToFile("/dev/full"));
    // Exactly one more line: a failure met both while writing and while closing must not be
    // reported twice.
    EXPECT_EQ(gDiagnostics.size(), 3u);
  }
  // Neither the failed load nor the failed saves may touch the object, so its one sphere is still
  // there.
  EXPECT_EQ(combo->GetNumCollisionObjects(), 1);
}

CollisionObjectSphere* Sphere(const Vec3& centre, float radius) {
  CollisionObjectSphere* sphere = CollisionObjectSphere::CreateNew();
  sphere->Initialise(centre, radius);
  return sphere;
}
template <class Shape>
Shape* Segment(const Vec3& pointA, const Vec3& pointB, float radius) {
  Shape* shape = Shape::CreateNew();
  shape->Initialise(pointA, pointB, radius);
  return shape;
}

// ---- The hardened loader: one damaged file per check, each refused with the object unchanged.

struct Damage {
  // Printed when a check fails, since the cases run in a loop and the line number alone would not
  // tell them apart.
  const char* what;
  // Edits a copy of a good file in place. It may also replace the bytes altogether, as the case of
  // the 129 vertices does.
  std::function<void(std::vector<uint8_t>&)> apply;
};

template <class T>
std::function<void(std::vector<uint8_t>&)> Put(size_t offset, T value) {
  return [=](std::vector<uint8_t>& bytes) { PutAt(bytes, offset, value); };
}
std::function<void(std::vector<uint8_t>&)> CutTo(size_t size) {
  return [=](std::vector<uint8_t>& bytes) { bytes.resize(size); };
}
// x, y and z of a vector written over the first three floats at offset (the fourth kept).
std::function<void(std::vector<uint8_t>&)> PutXyz(size_t offset, float x, float y, float z) {
  return [=](std::vector<uint8_t>& bytes) {
    PutAt(bytes, offset, x);
    PutAt(bytes, offset + 4, y);
    PutAt(bytes, offset + 8, z);
  };
}
// The whole file replaced by another.
std::function<void(std::vector<uint8_t>&)> Becomes(const std::vector<uint8_t>& file) {
  return [=](std::vector<uint8_t>& bytes) { bytes = file; };
}

// Loads each damaged file into `target` and checks that it is refused and changes nothing.
void ExpectEachRefused(CollisionObject& target, const std::vector<uint8_t>& good, const std::vector<Damage>& damages,
                       const std::string& path) {
  // The payload serves as the snapshot. A loader that filled in the target before it had checked
  // the whole file would be caught by comparing with this.
  const std::vector<uint8_t> before = Contents(target);
  for (const Damage& damage : damages) {
    // Each case starts from the good bytes, so exactly one damage is tested at a time and the
    // cases do not depend on their order.
    std::vector<uint8_t> bytes = good;
    damage.apply(bytes);
    WriteFileBytes(path, bytes);
    EXPECT_FALSE(target.InitialiseFromFile(path.c_str())) << damage.what;
    EXPECT_EQ(Contents(target), before) << damage.what;
  }
  // and the good file still loads
  WriteFileBytes(path, good);
  // Shows that the damage caused the refusals and not a fault in the base file. It also means that
  // the target holds the good content afterwards and that the good file is left at path; callers
  // that use either again rely on this.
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
      // the sphere of radius 2 at (1, 2, 3) needs a half extent of 2 on every axis
      {"a combined box that leaves out its child", Put(kComboBoxAt + 16, 1.5f)},
      {"a combined box 3e38 wide", PutXyz(kComboBoxAt + 16, 3e38f, 3e38f, 3e38f)},
      {"a sphere radius of 1e38", Put(radiusAt, 1e38f)},
      {"a negative sphere radius", Put(radiusAt, -2.0f)},
      {"a sphere centred 1e30 out", Put(kComboFirstPayloadAt, 1e30f)},
  };
  for (size_t size = 0; size < good.size(); ++size) damages.push_back({"the file cut short", CutTo(size)});
  ComboPtr target(CollisionObjectCombo::CreateNew());
  target->InitialiseAsABox(1, 2, 3);
  ExpectEachRefused(*target, good, damages, path);
}

// A combo holding one child whose payload is the given bytes, in a combined box that holds
// any child within the range files may hold.
std::vector<uint8_t> ComboFileOf(int32_t type, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> bytes(kComboFirstPayloadAt);
  std::memcpy(bytes.data(), "ZOColObjCombo", 13);
  PutAt<uint32_t>(bytes, 17, 1015);
  PutAt(bytes, kComboBoxAt, AABB{Vec3(), Vec3(kLargestStoredBoxReach, kLargestStoredBoxReach, kLargestStoredBoxReach)});
  PutAt<int32_t>(bytes, kComboCountAt, 1);
  PutAt<int32_t>(bytes, kComboFirstTypeAt, type);
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

// The unit box (half extent 0.5) as a combo's child, and where the fields of its payload lie:
// the centre twice and the flag, the 8 vertices, the 6 face offsets, the 6 faces of 4 corners
// (face 0 is +y with corners 3, 2, 1, 0, its first edge running from vertex 3 to vertex 2 along
// -x, across from face 4), the 12 edges (the first {3, 2, 0, 4}), the 8 neighbour-list offsets
// and the lists (vertex 0's first).
namespace UnitBoxFile {
constexpr size_t kSecondCentreAt = kComboFirstPayloadAt + 16;
constexpr size_t kVertexCountAt = kComboFirstPayloadAt + 36;
constexpr size_t kFaceDataAt = kVertexCountAt + 4 + 8 * 16 + 4 + 6 * 4 + 4;
constexpr size_t kFirstCornerAt = kFaceDataAt + 32;
constexpr size_t kEdgesAt = kFaceDataAt + 6 * 160 + 4;
constexpr size_t kNeighboursAt = kEdgesAt + 12 * 16 + 4 + 8 * 4 + 4;

std::vector<uint8_t> Bytes() {
  Counted<CollisionObjectConvex> box(CollisionObjectConvex::CreateNew());
  box->InitialiseAsABox(1, 1, 1);
  std::vector<uint8_t> bytes = ComboFileOf(kCollisionObjectTypeConvex, Contents(*box));
  EXPECT_EQ(GetAt<int32_t>(bytes, kEdgesAt), 3);
  EXPECT_EQ(GetAt<int32_t>(bytes, kNeighboursAt), 3);
  return bytes;
}
}  // namespace UnitBoxFile

TEST_F(CollisionObjectFilesTest, DamagedChildrenAreRefused) {
  const std::string path = folder.File("child.col");
  ComboPtr target = SphereCombo();

  Counted<CollisionObjectCapsule> capsule(CollisionObjectCapsule::CreateNew());
  capsule->Initialise(Vec3(0, 0, 0), Vec3(0, 1, 0), 0.5f);
  ExpectEachRefused(*target, ComboFileOf(kCollisionObjectTypeCapsule, Contents(*capsule)),
                    {{"a capsule point that is not a number", Put(kComboFirstPayloadAt + 16, kNaN)},
                     {"an infinite capsule radius", Put(kComboFirstPayloadAt + 32, kInfinity)},
                     {"a capsule end beyond the range", Put(kComboFirstPayloadAt + 16 + 4, 2e6f)},
                     {"a negative capsule radius", Put(kComboFirstPayloadAt + 32, -0.5f)}},
                    path);
  Counted<CollisionObjectCylinder> cylinder(CollisionObjectCylinder::CreateNew());
  cylinder->Initialise(Vec3(0, 0, 0), Vec3(0, 1, 0), 0.5f);
  ExpectEachRefused(*target, ComboFileOf(kCollisionObjectTypeCylinder, Contents(*cylinder)),
                    {{"a cylinder point that is not a number", Put(kComboFirstPayloadAt + 4, kNaN)},
                     {"a cylinder cut short", CutTo(kComboFirstPayloadAt + 34)},
                     {"a cylinder of length 1e38", Put(kComboFirstPayloadAt + 16 + 4, 1e38f)},
                     {"a cylinder radius of 1e38", Put(kComboFirstPayloadAt + 32, 1e38f)}},
                    path);

  Counted<CollisionObjectLineList> lines(CollisionObjectLineList::CreateNew());
  const LineSegment segments[] = {{Vec3(0, 0, 0), Vec3(0, -1, 0)}, {Vec3(1, 0, 0), Vec3(1, -1, 0)}};
  lines->Initialise(segments, 2);
  ExpectEachRefused(*target, ComboFileOf(kCollisionObjectTypeLineList, Contents(*lines)),
                    {{"more lines than the file holds", Put<int32_t>(kComboFirstPayloadAt, 3)},
                     {"a negative line count", Put<int32_t>(kComboFirstPayloadAt, -2)},
                     {"a line end that is not a number", Put(kComboFirstPayloadAt + 4 + 48, kNaN)},
                     {"a line end beyond the range", Put(kComboFirstPayloadAt + 4 + 36, -3e6f)}},
                    path);

  using namespace UnitBoxFile;
  ExpectEachRefused(*target, Bytes(),
                    {{"more vertices than the file holds", Put<int32_t>(kVertexCountAt, 9)},
                     {"a face of the most corners an int32 holds", Put<int32_t>(kFaceDataAt + 16, 0x7FFFFFFF)},
                     {"a corner naming no vertex", Put<int32_t>(kFirstCornerAt + 16, 8)},
                     {"a vertex coordinate that is not a number", Put(kVertexCountAt + 4, kNaN)}},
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
    Vec3 sum;
    for (int32_t v = 0; v < vertices; ++v) {
      const Vec3 vertex(std::cos(0.1f * static_cast<float>(v)), 1.0f, static_cast<float>(v));
      payload.insert(payload.end(), 16, 0);
      PutAt(payload, payload.size() - 16, vertex);
      sum += vertex;
    }
    // the centre of a general hull is the average of its vertices
    PutAt(payload, 0, sum / static_cast<float>(vertices));
    PutAt(payload, 16, sum / static_cast<float>(vertices));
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
  ExpectEachRefused(*target, Bytes(), {{"a hull of 129 vertices", Becomes(large)}}, path);
}

// The corner rings of a hull as the hull builder hands them over, on the given vertices.
void RingsOf(const ConvexHull& hull, const std::vector<Vec3>& vertices, HullResult& rings) {
  EXPECT_TRUE(rings.vertices.Initialise(0, 1, -1) && rings.faceList.Initialise(0, 1, -1) && rings.faceData.Initialise(0, 1, -1));
  for (const Vec3& vertex : vertices) rings.vertices.Append(vertex);
  for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
    rings.faceList.Append(rings.faceData.count);
    rings.faceData.Append(hull.GetFace(f).vertexCount);
    for (int32_t i = 0; i < hull.GetFace(f).vertexCount; ++i) {
      rings.faceData.Append(hull.GetCorners(f)[i].vertexIndex);
      rings.faceData.Append(hull.GetCorners(f)[i].neighbourFace);
    }
  }
}

// A hull whose geometry or topology is not that of the convex polyhedron its tables describe,
// or that has more faces or edges than its vertices allow, is refused, even when every index
// stays inside its table.
TEST_F(CollisionObjectFilesTest, HullsThatDisagreeWithThemselvesAreRefused) {
  const std::string path = folder.File("hull.col");
  using namespace UnitBoxFile;
  ComboPtr target = SphereCombo();
  Counted<CollisionObjectConvex> box(CollisionObjectConvex::CreateNew());
  box->InitialiseAsABox(1, 1, 1);

  // Tables changed in memory, then written as a file.
  auto fileOfChanged = [&](const std::function<void(ConvexHull&)>& change) {
    Counted<CollisionObjectConvex> changed(CollisionObjectConvex::CreateNew());
    changed->InitialiseAsABox(1, 1, 1);
    change(*changed->hull);
    return ComboFileOf(kCollisionObjectTypeConvex, Contents(*changed));
  };
  const std::vector<uint8_t> hundredThousandFaces = fileOfChanged([](ConvexHull& hull) {
    while (hull.GetFaceCount() < 100000) hull.faceOffsets.Append(0);
  });
  const std::vector<uint8_t> nineteenEdges = fileOfChanged([](ConvexHull& hull) {
    while (hull.GetEdgeCount() < 19) hull.edges.Append(hull.edges[0]);
  });
  // face 0's normal tilted by 0.05, with its plane and edge normals made to match it
  const std::vector<uint8_t> tiltedFace = fileOfChanged([](ConvexHull& hull) {
    ConvexFace& face = const_cast<ConvexFace&>(hull.GetFace(0));
    face.normal = GetNormalised(Vec3(0.05f, 1, 0));
    face.planeDistance = Dot(face.normal, hull.vertices[hull.GetCorners(0)[0].vertexIndex]);
    auto* corners = const_cast<ConvexFaceCorner*>(hull.GetCorners(0));
    for (int32_t i = 0; i < face.vertexCount; ++i) corners[i].edgeNormal = hull.EdgeNormalFromCorners(0, i, face.normal);
  });
  // a box with one corner pulled in halfway to the centre, every table made from the corner
  // rings as for any hull: a dent, whose corner lies far behind the faces around it
  std::vector<Vec3> dentedCorners(box->hull->vertices.begin(), box->hull->vertices.end());
  dentedCorners[0] = dentedCorners[0] * 0.5f;
  HullResult dentedRings;
  RingsOf(*box->hull, dentedCorners, dentedRings);
  Counted<CollisionObjectConvex> dented(CollisionObjectConvex::CreateNew());
  ASSERT_TRUE(dented->InitialiseFromHull(dentedRings));

  ExpectEachRefused(
      *target, Bytes(),
      {{"a face normal 1e30 long", Put(kFaceDataAt + 4, 1e30f)},
       {"a reversed face normal", Put(kFaceDataAt + 4, -1.0f)},
       {"a face normal of zero", Put(kFaceDataAt + 4, 0.0f)},
       {"a sideways face normal", PutXyz(kFaceDataAt, 1, 0, 0)},
       {"a face normal 2 long", Put(kFaceDataAt + 4, 2.0f)},
       {"a face tilted by 0.05 off its corners", Becomes(tiltedFace)},
       {"a face plane 0.1 off its corners", Put(kFaceDataAt + 20, 0.6f)},
       {"an edge normal pointing out of its face", Put(kFirstCornerAt + 8, -1.0f)},
       {"an edge normal 1e30 long", Put(kFirstCornerAt + 8, 1e30f)},
       // face 4 (corners 2, 3, 7, 6) walks the first edge back, from vertex 2 to vertex 3
       {"a corner across from a face without its edge", Put<int32_t>(kFirstCornerAt + 4 * 160 + 20, 1)},
       {"an edge naming a face without it", Put<int32_t>(kEdgesAt + 8, 1)},
       {"the same edge listed twice", [](std::vector<uint8_t>& b) { std::memcpy(&b[kEdgesAt + 16], &b[kEdgesAt], 16); }},
       {"a vertex listing one it has no edge to", Put<int32_t>(kNeighboursAt + 4, 6)},
       {"a vertex listing a neighbour twice",
        [](std::vector<uint8_t>& b) { PutAt(b, kNeighboursAt + 8, GetAt<int32_t>(b, kNeighboursAt + 4)); }},
       {"a centre outside the vertices' average", PutXyz(kSecondCentreAt, 0.4f, 0, 0)},
       {"a vertex 1e37 out", Put(kVertexCountAt + 4, 1e37f)},
       {"a hull of 100 000 faces", Becomes(hundredThousandFaces)},
       {"more edges than 8 vertices can have", Becomes(nineteenEdges)},
       {"a dented hull", Becomes(ComboFileOf(kCollisionObjectTypeConvex, Contents(*dented)))}},
      path);

  // a box turned off the axes cannot be one whose axes are the local ones
  Frame turned;
  turned.rotation.row[0] = Vec3(0.6f, 0, -0.8f);
  turned.rotation.row[1] = Vec3(0, 1, 0);
  turned.rotation.row[2] = Vec3(0.8f, 0, 0.6f);
  Counted<CollisionObjectConvex> turnedBox(CollisionObjectConvex::CreateNew());
  turnedBox->InitialiseAsAnOrientedBox(AABB{Vec3(), Vec3(1, 1, 1)}, &turned);
  ASSERT_EQ(turnedBox->hull->isAxisAlignedBox, 0);
  ExpectEachRefused(*target, ComboFileOf(kCollisionObjectTypeConvex, Contents(*turnedBox)),
                    {{"a turned box marked axis-aligned", Put<int32_t>(kSecondCentreAt + 16, 1)}}, path);
}

// The mesh fixture's file: two squares and a degenerate triangle between them.
struct MeshFileLayout {
  std::vector<uint8_t> bytes;
  // Byte offsets from the start of the file. The cases that damage a mesh count from these, so
  // they hold only for the fixture's own polygons and vertices.
  size_t wordsAt, vertexCountAt, rootAt, leavesAt, boxesAt, offsetsAt;
};

MeshFileLayout MeshFixtureFile(const std::string& path) {
  MeshPtr mesh(CollisionObjectAABBMesh::CreateNew());
  // Matches what follows: 11 vertices, 3 polygons and 4 + 3 + 4 = 11 corners.
  mesh->Initialise(11, 3, 11);
  // Gives two unit squares at y = 0, the first from x = 0 to 1, the second from 2 to 3. Vertices 0
  // to 3 run row by row, so the polygon lists them as 0, 1, 3, 2 to walk round the edge.
  for (int32_t i = 0; i < 8; ++i) mesh->AddVertex(Vec3(static_cast<float>(i / 4) * 2 + static_cast<float>(i % 2), 0, static_cast<float>((i / 2) % 2)));
  // Three points on one line at y = 5. The degenerate polygon has three different corners here and
  // yet no area.
  for (int32_t i = 0; i < 3; ++i) mesh->AddVertex(Vec3(static_cast<float>(i), 5, 0));
  const int32_t first[4] = {0, 1, 3, 2};
  const int32_t line[3] = {8, 9, 10};
  const int32_t second[4] = {4, 5, 7, 6};
  mesh->AddPolygon(4, first, 1);
  mesh->AddPolygon(3, line, 2);
  mesh->AddPolygon(4, second, 3);
  mesh->FinishedAddingGeometry();
  // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions that return
  // void.
  EXPECT_TRUE(mesh->SaveToFile(path.c_str()));
  MeshFileLayout layout;
  layout.bytes = ReadFileBytes(path);
  layout.wordsAt = 24;
  // A polygon record is six words and then its corners, with the corner count in the sixth. The
  // three records take 10 + 9 + 10 = 29 words and start at words 0, 10 and 19.
  layout.vertexCountAt = layout.wordsAt + 4 * 29;
  layout.rootAt = layout.vertexCountAt + 4 + 16 * 11;
  layout.leavesAt = layout.rootAt + 4;
  // Two counts lie between the root and the boxes: leaves, then boxes. Two leaves need one inner
  // node, hence three boxes and two leaf offsets.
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
      // the first square faces +y; the middle polygon's corners lie on one line
      {"a polygon normal of zero", PutXyz(m.wordsAt, 0, 0, 0)},
      {"a reversed polygon normal", PutXyz(m.wordsAt, 0, -1, 0)},
      {"a sideways polygon normal", PutXyz(m.wordsAt, 1, 0, 0)},
      {"a polygon normal 1e30 long", PutXyz(m.wordsAt, 0, 1e30f, 0)},
      {"a polygon normal 1.01 long", PutXyz(m.wordsAt, 0, 1.01f, 0)},
      {"a polygon normal tilted by 0.1", PutXyz(m.wordsAt, 0.0998f, 0.995f, 0)},
      {"corners on one line without the degenerate mark", Put<uint32_t>(m.wordsAt + 4 * 10 + 16, 2)},
      {"the degenerate mark on corners not on one line", Put<int32_t>(m.wordsAt + 4 * 10 + 24, 0)},
      {"a normal on the degenerate polygon", PutXyz(m.wordsAt + 4 * 10, 0, 1, 0)},
      // along the line of the degenerate polygon, which stays degenerate and out of the tree
      {"a vertex 2e6 out", Put(m.vertexCountAt + 4 + 16 * 8, -2e6f)},
      {"a leaf box that leaves out its polygon", Put(m.boxesAt, 10.0f)},
      {"a root box that leaves out a leaf", Put(m.boxesAt + 2 * 32 + 16, 0.5f)},
      {"a root box 3e38 wide", PutXyz(m.boxesAt + 2 * 32 + 16, 3e38f, 3e38f, 3e38f)},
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
                     {"an old leaf box that leaves out its polygon", Put(oldLeavesAt + 8, 10.0f)},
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

// The walks descend only into boxes that meet a query, so every box of the tree, at whatever
// depth, must hold what lies beneath it: each one in turn shrunk to its centre is refused.
TEST_F(CollisionObjectFilesTest, AMeshTreeWithAnyBoxThatLeavesOutWhatItHoldsIsRefused) {
  const std::string path = folder.File("tree.col");
  MeshPtr soup(MeshBuilders::RandomTriangles(23, 10.0f, 1.5f, 5));
  const MeshTree& tree = soup->meshData->tree;
  ASSERT_EQ(tree.GetLeafCount(), 23);  // an odd count: both halves of some nodes are leaves
  ASSERT_TRUE(soup->SaveToFile(path.c_str()));
  const std::vector<uint8_t> good = ReadFileBytes(path);
  const size_t boxesAt = 16 + 4 + 4 + 4 * static_cast<size_t>(soup->meshData->polygonData.count) + 4 +
                         16 * static_cast<size_t>(soup->GetVertexCount()) + 4 + 4 + 4;
  ASSERT_EQ(GetAt<AABB>(good, boxesAt), tree.boxes[0]);
  std::vector<Damage> shrunk;
  for (int32_t box = 0; box < tree.boxes.count; ++box) {
    shrunk.push_back({"a tree box shrunk to its centre", PutXyz(boxesAt + 32 * static_cast<size_t>(box) + 16, 0, 0, 0)});
  }
  MeshPtr target(MeshBuilders::BumpyGrid(2, 1.0f));
  ExpectEachRefused(*target, good, shrunk, path);
}

// Writers other than this library round differently (in double, from other corners, in another
// order) and may draw boxes looser than needed: what stays within the checks' tolerances loads.
TEST_F(CollisionObjectFilesTest, FilesWithinTheTolerancesOfTheChecksLoad) {
  const std::string path = folder.File("close.col");
  const MeshFileLayout m = MeshFixtureFile(path);
  using namespace UnitBoxFile;
  struct CloseCase {
    const char* what;
    bool combo;  // the unit box's combo file, else the mesh fixture's
    std::function<void(std::vector<uint8_t>&)> change;
  };
  for (const CloseCase& close : {
           // 0.002 from the corners' normal, against a tolerance of 0.01
           CloseCase{"a polygon normal tilted by 0.002", false, PutXyz(m.wordsAt, 0.002f, 0.999998f, 0)},
           CloseCase{"a polygon normal 1.0005 long", false, PutXyz(m.wordsAt, 0, 1.0005f, 0)},
           CloseCase{"a leaf box and the root 1 wider on every side", false,
                     [&](std::vector<uint8_t>& b) {
                       PutXyz(m.boxesAt + 16, 1.5f, 1.001f, 1.5f)(b);
                       PutXyz(m.boxesAt + 2 * 32 + 16, 2.5f, 1.001f, 1.5f)(b);
                     }},
           CloseCase{"a root box larger than needed", false, PutXyz(m.boxesAt + 2 * 32 + 16, 100, 100, 100)},
           // its plane through its first corner, (0.5, 0.5, -0.5)
           CloseCase{"a face normal tilted by 0.002", true,
                     [](std::vector<uint8_t>& b) {
                       PutXyz(kFaceDataAt, 0.002f, 0.999998f, 0)(b);
                       PutAt(b, kFaceDataAt + 20, 0.500999f);
                     }},
           CloseCase{"a face plane 1e-5 off its corners", true, Put(kFaceDataAt + 20, 0.50001f)},
           CloseCase{"a centre 1e-5 off the vertices' average", true, PutXyz(kSecondCentreAt, 1e-5f, 0, 0)},
           CloseCase{"a combined box larger than needed", true, PutXyz(kComboBoxAt + 16, 5, 5, 5)},
       }) {
    std::vector<uint8_t> bytes = close.combo ? Bytes() : m.bytes;
    close.change(bytes);
    WriteFileBytes(path, bytes);
    if (close.combo) {
      EXPECT_TRUE(ComboPtr(CollisionObjectCombo::CreateNew())->InitialiseFromFile(path.c_str())) << close.what;
    } else {
      EXPECT_TRUE(MeshPtr(CollisionObjectAABBMesh::CreateNew())->InitialiseFromFile(path.c_str())) << close.what;
    }
  }
}

// Every length a file holds may reach 1e6 in magnitude; beyond that, inertias and the products
// the solvers form leave the float range, and the file is refused.
TEST_F(CollisionObjectFilesTest, LengthsUpToTheStoredRangeLoadAndLongerOnesAreRefused) {
  const std::string path = folder.File("range.col");
  struct RangeCase {
    const char* what;
    std::function<CollisionObject*(float)> make;  // a file's object of the given length
  };
  const RangeCase cases[] = {
      {"a sphere radius", [](float r) { return Sphere(Vec3(), r); }},
      {"a sphere centre", [](float r) { return Sphere(Vec3(0, 0, -r), 1.0f); }},
      {"a capsule", [](float r) { return Segment<CollisionObjectCapsule>(Vec3(0, -r, 0), Vec3(0, r, 0), 0.5f); }},
      {"a cylinder", [](float r) { return Segment<CollisionObjectCylinder>(Vec3(-r, 0, 0), Vec3(r, 0, 0), 0.5f); }},
      {"a cylinder radius", [](float r) { return Segment<CollisionObjectCylinder>(Vec3(), Vec3(0, 1, 0), r); }},
      {"a line", [](float r) {
         const LineSegment line{Vec3(), Vec3(0, -r, 0)};
         CollisionObjectLineList* lines = CollisionObjectLineList::CreateNew();
         lines->Initialise(&line, 1);
         return lines;
       }},
      {"a box", [](float r) {
         CollisionObjectConvex* box = CollisionObjectConvex::CreateNew();
         box->InitialiseAsABox(2 * r, 2 * r, 2 * r);
         return box;
       }},
      {"a mesh", [](float r) {
         CollisionObjectAABBMesh* mesh = CollisionObjectAABBMesh::CreateNew();
         mesh->Initialise(3, 1, 3);
         for (const Vec3& corner : {Vec3(0, 0, 0), Vec3(r, 0, 0), Vec3(0, 0, -r)}) mesh->AddVertex(corner);
         const int32_t corners[3] = {0, 1, 2};
         mesh->AddPolygon(3, corners, 0);
         mesh->FinishedAddingGeometry();
         return mesh;
       }},
  };
  for (const RangeCase& range : cases) {
    for (auto [length, loads] : {std::pair{1e6f, true}, std::pair{1.1e6f, false}}) {
      SCOPED_TRACE(std::string(range.what) + " of " + std::to_string(length));
      CollisionObject* object = range.make(length);
      const bool isMesh = object->GetType() == kCollisionObjectTypeAABBMesh;
      if (isMesh) {
        ASSERT_TRUE(object->SaveToFile(path.c_str()));
      } else {
        WriteFileBytes(path, ComboFileOf(object->GetType(), Contents(*object)));
      }
      object->Release();
      CollisionObject* copy = isMesh ? static_cast<CollisionObject*>(CollisionObjectAABBMesh::CreateNew())
                                     : static_cast<CollisionObject*>(CollisionObjectCombo::CreateNew());
      EXPECT_EQ(copy->InitialiseFromFile(path.c_str()), loads);
      copy->Release();
    }
  }
}

// The engine's own files load back as they were written, at every scale and distance the range
// holds: the tolerances of the checks take in every rounding of the engine's own arithmetic.
TEST_F(CollisionObjectFilesTest, WhatTheEngineBuildsAnywhereInTheRangeLoadsBack) {
  const std::string path = folder.File("scale.col");
  auto expectLoadsBack = [&](CollisionObject& original, CollisionObject& copy) {
    ASSERT_TRUE(original.SaveToFile(path.c_str()));
    ASSERT_TRUE(copy.InitialiseFromFile(path.c_str()));
    EXPECT_EQ(Contents(copy), Contents(original));
  };
  for (float origin : {0.0f, 1e3f, 1e5f, 9.9e5f}) {
    for (float spacing : {1e-4f, 0.1f, 100.0f}) {
      SCOPED_TRACE(std::to_string(origin) + " by " + std::to_string(spacing));
      MeshPtr terrain(MeshBuilders::HeightGrid(8, spacing, Vec3(-origin, 0.5f * origin, origin),
                                               [&](float x, float z) { return spacing * MeshBuilders::TerrainHeight(x / spacing, z / spacing); }));
      expectLoadsBack(*terrain, *MeshPtr(CollisionObjectAABBMesh::CreateNew()));
    }
  }
  for (float extent : {0.01f, 10.0f, 9e5f}) {
    MeshPtr soup(MeshBuilders::RandomTriangles(100, extent, 0.1f * extent, 3));
    expectLoadsBack(*soup, *MeshPtr(CollisionObjectAABBMesh::CreateNew()));
  }
  std::mt19937 generator(11);
  for (int32_t count : {4, 12, 60, 200}) {
    for (float scale : {1e-3f, 1.0f, 1e3f, 1e5f}) {
      for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(std::to_string(count) + " points of kind " + std::to_string(kind) + " at " + std::to_string(scale));
        PointClouds::Cloud cloud = kind == 1 ? PointClouds::OnSphere(generator, count, scale)
                                             : PointClouds::RandomInCube(generator, count, scale);
        // a nearly flat cloud, and one far from its origin
        for (Vec3& point : cloud) point = kind == 2 ? Vec3(point.x, 0.01f * point.y, point.z) : point + Vec3(0, 5.0f * scale, 0);
        ComboPtr hull(CollisionObjectCombo::CreateNew());
        hull->InitialiseFromPointList(cloud.data(), count);
        expectLoadsBack(*hull, *ComboPtr(CollisionObjectCombo::CreateNew()));
      }
    }
  }
  for (float angle : {1e-6f, 0.3f, 2.0f}) {
    Frame frame;
    frame.rotation.row[0] = Vec3(std::cos(angle), std::sin(angle), 0);
    frame.rotation.row[1] = Vec3(-std::sin(angle), std::cos(angle), 0);
    frame.rotation.row[2] = Vec3(0, 0, 1);
    frame.position = Vec3(3, -2, 1);
    ComboPtr box(CollisionObjectCombo::CreateNew());
    box->InitialiseAsAnOrientedBox(AABB{Vec3(1, 2, 3), Vec3(0.5f, 2, 7)}, &frame);
    expectLoadsBack(*box, *ComboPtr(CollisionObjectCombo::CreateNew()));
  }
}

// A FIFO that nobody writes holds an ordinary open until a writer comes, which may be never;
// one that nobody reads holds a save the same way. Both are refused at once, as unopenable.
TEST_F(CollisionObjectFilesTest, AFifoNobodyHoldsOpenIsRefusedAtOnce) {
  Testing::LonelyFifo fifo(folder.File("fifo.col"));
  ASSERT_TRUE(fifo.Made());
  MeshPtr mesh(MeshBuilders::BumpyGrid(2, 1.0f));
  ComboPtr combo = SphereCombo();
  const std::vector<uint8_t> meshBefore = Contents(*mesh);
  const std::vector<uint8_t> comboBefore = Contents(*combo);
  bool meshLoaded = true;
  bool comboLoaded = true;
  bool saved = true;
  EXPECT_TRUE(fifo.ReturnsAtOnce([&] { meshLoaded = mesh->InitialiseFromFile(fifo.Path().c_str()); }, true));
  EXPECT_TRUE(fifo.ReturnsAtOnce([&] { comboLoaded = combo->InitialiseFromFile(fifo.Path().c_str()); }, true));
  EXPECT_TRUE(fifo.ReturnsAtOnce([&] { saved = mesh->SaveToFile(fifo.Path().c_str()); }, false));
  EXPECT_FALSE(meshLoaded);
  EXPECT_FALSE(comboLoaded);
  EXPECT_FALSE(saved);
  EXPECT_EQ(Contents(*mesh), meshBefore);
  EXPECT_EQ(Contents(*combo), comboBefore);
  EXPECT_EQ(gDiagnostics, (std::vector<std::string>{"CollisionObject::InitialiseFromFile failed.\n",
                                                    "CollisionObject::InitialiseFromFile failed.\n",
                                                    "CollisionObjectCombo::Save failed\n"}));
}

}  // namespace
}  // namespace ZO
