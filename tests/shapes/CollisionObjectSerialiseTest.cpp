// The payloads the primitives, line lists and combos move through a stream: their byte
// layout, and that reading back what was written rebuilds the same objects.
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"
#include "support/MathPrinters.h"
#include "support/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ZO {
namespace {

// Payloads have no header of their own, so the version is passed to writer and reader separately
// and must be the same for both.
constexpr uint32_t kFileVersion = 1015;

std::vector<uint8_t> Write(CollisionObject& object) { return WritePayload(object, kFileVersion); }
bool Read(CollisionObject& object, const std::vector<uint8_t>& bytes) { return ReadPayload(object, bytes, kFileVersion); }

// Copies the bytes out, since a vector of bytes gives no promise that a cast pointer to T would be
// aligned or allowed to read them.
template <class T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// The payload is the file without its header, so its 60 bytes put the count at 32, the type at 36
// and the sphere at 40.
TEST(CollisionObjectSerialiseTest, ComboOfOneSphereIsItsBoxCountTypeCentreAndRadius) {
  CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
  combo->InitialiseAsASphere(Vec3(1, 2, 3), 2.0f);
  const std::vector<uint8_t> bytes = Write(*combo);
  ASSERT_EQ(bytes.size(), 32u + 4 + 4 + 16 + 4);
  // Compared as raw bytes, so the fourth floats of centre and extent have to be written as they
  // are in memory.
  EXPECT_EQ(std::memcmp(bytes.data(), combo->GetAABB(), 32), 0);
  EXPECT_EQ(At<int32_t>(bytes, 32), 1);
  EXPECT_EQ(At<int32_t>(bytes, 36), kCollisionObjectTypeSphere);
  EXPECT_EQ(At<Vec3>(bytes, 40), Vec3(1, 2, 3));
  EXPECT_EQ(At<float>(bytes, 40 + 12), 0.0f);
  EXPECT_EQ(At<float>(bytes, 56), 2.0f);
  combo->Release();
}

TEST(CollisionObjectSerialiseTest, ComboReadsBackEveryChildAndTheStoredBox) {
  CollisionObjectCombo* original = CollisionObjectCombo::CreateNew();
  original->Initialise();
  CollisionObjectCapsule* capsule = CollisionObjectCapsule::CreateNew();
  capsule->Initialise(Vec3(0, 0, 0), Vec3(0, 2, 0), 0.5f);
  CollisionObjectCylinder* cylinder = CollisionObjectCylinder::CreateNew();
  cylinder->Initialise(Vec3(1, 0, 0), Vec3(1, 0, 3), 0.25f);
  CollisionObjectLineList* lines = CollisionObjectLineList::CreateNew();
  const LineSegment segments[] = {{Vec3(0, 0, 0), Vec3(0, -1, 0)}, {Vec3(1, 0, 0), Vec3(1, -1, 0)}};
  lines->Initialise(segments, 2);
  CollisionObjectSphere* sphere = CollisionObjectSphere::CreateNew();
  sphere->Initialise(Vec3(-1, 2, 0), 0.75f);
  CollisionObjectConvex* box = CollisionObjectConvex::CreateNew();
  box->InitialiseAsAnOrientedBox(AABB{Vec3(0, 1, 0), Vec3(1, 2, 3)}, nullptr);
  for (CollisionObjectSimple* child : std::vector<CollisionObjectSimple*>{capsule, lines, cylinder, sphere, box}) {
    original->AddCollisionObject(child);
    child->Release();
  }
  std::vector<uint8_t> bytes = Write(*original);
  // the box comes from the file as stored (one holding every child), it is not recomputed
  // from the children
  const AABB storedBox{Vec3(1, 2, 3), Vec3(9, 8, 7)};
  std::memcpy(bytes.data(), &storedBox, sizeof(storedBox));

  CollisionObjectCombo* copy = CollisionObjectCombo::CreateNew();
  copy->InitialiseAsASphere(Vec3(5, 5, 5), 1);  // old content, replaced by the read
  ASSERT_TRUE(Read(*copy, bytes));
  EXPECT_EQ(*copy->GetAABB(), storedBox);
  ASSERT_EQ(copy->GetNumCollisionObjects(), 5);
  const auto* readCapsule = static_cast<const CollisionObjectCapsule*>(copy->GetCollisionObject(0));
  const auto* readLines = static_cast<const CollisionObjectLineList*>(copy->GetCollisionObject(1));
  const auto* readCylinder = static_cast<const CollisionObjectCylinder*>(copy->GetCollisionObject(2));
  ASSERT_EQ(readCapsule->GetType(), kCollisionObjectTypeCapsule);
  ASSERT_EQ(readLines->GetType(), kCollisionObjectTypeLineList);
  ASSERT_EQ(readCylinder->GetType(), kCollisionObjectTypeCylinder);
  EXPECT_EQ(readCapsule->pointB, Vec3(0, 2, 0));
  EXPECT_EQ(readCapsule->radius, 0.5f);
  EXPECT_EQ(readCylinder->pointA, Vec3(1, 0, 0));
  EXPECT_EQ(readCylinder->pointB, Vec3(1, 0, 3));
  EXPECT_EQ(readCylinder->radius, 0.25f);
  ASSERT_EQ(readLines->GetNumLines(), 2);
  EXPECT_EQ(readLines->lines[1].end, Vec3(1, -1, 0));
  EXPECT_EQ(copy->lineListChild, readLines);
  EXPECT_EQ(copy->GetMaxNumLineCollisions(), 2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(copy->GetCollisionObject(i)->GetRefCount(), 1);
  // every child's own box is rebuilt from what was read
  for (int i = 0; i < 5; ++i) {
    const CollisionObjectSimple* child = copy->GetCollisionObject(i);
    AABB computed;
    EXPECT_EQ(*child->GetAABB(), child->CalculateBoundingBox(computed)) << "child type " << child->GetType();
    EXPECT_NE(computed, AABB()) << "child type " << child->GetType();
  }

  // and writing the copy gives the same bytes again
  EXPECT_EQ(Write(*copy), bytes);
  original->Release();
  copy->Release();
}

// A combo straight from CreateNew, with neither Initialise nor a shape, can be written. It gives
// 32 bytes of box and a count of zero.
TEST(CollisionObjectSerialiseTest, ComboWithoutAChildListIsWrittenWithNoChildren) {
  CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
  const std::vector<uint8_t> bytes = Write(*combo);
  ASSERT_EQ(bytes.size(), 36u);
  EXPECT_EQ(At<int32_t>(bytes, 32), 0);
  combo->Release();
}

TEST(CollisionObjectSerialiseTest, UnknownChildTypesAndNegativeCountsMarkTheStreamCorrupt) {
  CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
  combo->InitialiseAsASphere(Vec3(1, 2, 3), 2.0f);
  std::vector<uint8_t> bytes = Write(*combo);

  std::vector<uint8_t> unknownType = bytes;
  const int32_t mesh = kCollisionObjectTypeAABBMesh;
  // The mesh type is a known type of collision object but not one that a combo can hold, so
  // knowing the number is not enough to accept it.
  std::memcpy(unknownType.data() + 36, &mesh, 4);
  EXPECT_FALSE(Read(*combo, unknownType));

  std::vector<uint8_t> negativeCount = bytes;
  const int32_t negative = -3;
  std::memcpy(negativeCount.data() + 32, &negative, 4);
  EXPECT_FALSE(Read(*combo, negativeCount));

  CollisionObjectLineList* lines = CollisionObjectLineList::CreateNew();
  std::vector<uint8_t> lineBytes(4);
  std::memcpy(lineBytes.data(), &negative, 4);
  EXPECT_FALSE(Read(*lines, lineBytes));
  // The count was refused before it reached the list, so the list does not report minus three
  // lines.
  EXPECT_EQ(lines->GetNumLines(), 0);

  // A refused read does not spoil the object: the same combo takes the good payload afterwards.
  EXPECT_TRUE(Read(*combo, bytes));
  EXPECT_EQ(combo->GetNumCollisionObjects(), 1);
  lines->Release();
  combo->Release();
}

// A damaged count must not make the reader claim memory for what the file cannot hold:
// counts beyond the bytes that follow are refused before anything is allocated for them.
TEST(CollisionObjectSerialiseTest, CountsBeyondThePayloadAreNotAllocated) {
  CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
  combo->InitialiseAsASphere(Vec3(1, 2, 3), 2.0f);
  std::vector<uint8_t> bytes = Write(*combo);
  const int32_t announced = 100000000;  // 800 MB of child pointers, for one child in the file
  std::memcpy(bytes.data() + 32, &announced, 4);
  EXPECT_FALSE(Read(*combo, bytes));
  // Either no list was made or one of modest size; the limit only has to lie far below the
  // announced count.
  EXPECT_TRUE(combo->children == nullptr || combo->children->capacity < 1000);
  // one child more than the payload holds is refused the same way
  const int32_t oneTooMany = 2;
  // The near miss matters as much as the huge count: after the one sphere no bytes are left for a
  // second child, not even for its type.
  std::memcpy(bytes.data() + 32, &oneTooMany, 4);
  EXPECT_FALSE(Read(*combo, bytes));
  combo->Release();

  CollisionObjectLineList* lines = CollisionObjectLineList::CreateNew();
  const int32_t manyLines = 1 << 20;  // 32 MB of lines from a four-byte payload
  std::vector<uint8_t> lineBytes(4);
  std::memcpy(lineBytes.data(), &manyLines, 4);
  // Nothing follows the four bytes of the count, so a reader that compares the count with the
  // remaining bytes can refuse it at once.
  EXPECT_FALSE(Read(*lines, lineBytes));
  EXPECT_EQ(lines->GetNumLines(), 0);
  lines->Release();
}

}  // namespace
}  // namespace ZO
