// Saving and loading collision objects: the file header, the version rule, and the load that
// reads into a new object and takes its content only when the whole file checked out.
#include "foundation/Diagnostics.h"
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"
#include "shapes/FileStreams.h"

#include <cstring>
#include <utility>

namespace ZO {

namespace {

// The version files are written with; the convex shape's axis-aligned flag came with it.
constexpr uint32_t kFileVersion = 1015;
constexpr uint32_t kFileVersionMask = 0xFFFF;
constexpr int kFileDiagnosticLevel = 1;
constexpr const char kSaveFailed[] = "CollisionObjectCombo::Save failed";
constexpr const char kLoadFailed[] = "CollisionObject::InitialiseFromFile failed.";

// Tags of 13 to 15 characters are followed by four zero bytes, 16-character tags by none.
size_t PaddingAfterTag(size_t tagLength) { return tagLength & 4; }

// Only a file newer than this library on both halves of its version is refused; a newer
// low half alone is read as this version's layout.
bool VersionIsReadable(uint32_t version) {
  const uint32_t low = version & kFileVersionMask;
  const uint32_t high = version >> 16;
  return !(low > kFileVersion && high > 0);
}

bool HeaderMatches(StreamBase& stream, const char* tag, uint32_t& version) {
  const size_t tagLength = std::strlen(tag);
  for (size_t i = 0; i < tagLength; ++i) {
    char read = 0;
    stream.ReadOrWrite(&read, 1);
    if (stream.IsCorrupt() || read != tag[i]) return false;
  }
  for (size_t i = 0; i < PaddingAfterTag(tagLength); ++i) {
    uint8_t read = 0xFF;
    stream.ReadOrWrite(&read, 1);
    if (stream.IsCorrupt() || read != 0) return false;
  }
  stream.ReadOrWrite(&version, sizeof(version));
  return !stream.IsCorrupt() && VersionIsReadable(version);
}

// A new, empty object of a class that has files; null for others or when memory ran out.
CollisionObject* CreateEmptyCollisionObject(int32_t type) {
  switch (type) {
    case kCollisionObjectTypeConvex:
      return CollisionObjectConvex::CreateNew();
    case kCollisionObjectTypeLineList:
      return CollisionObjectLineList::CreateNew();
    case kCollisionObjectTypeCapsule:
      return CollisionObjectCapsule::CreateNew();
    case kCollisionObjectTypeSphere:
      return CollisionObjectSphere::CreateNew();
    case kCollisionObjectTypeCylinder:
      return CollisionObjectCylinder::CreateNew();
    case kCollisionObjectTypeAABBMesh:
      return CollisionObjectAABBMesh::CreateNew();
    case kCollisionObjectTypeCombo:
      return CollisionObjectCombo::CreateNew();
    default:
      return nullptr;
  }
}

template <class Shape>
void SwapSegmentShape(Shape& a, Shape& b) {
  std::swap(a.radius, b.radius);
  std::swap(a.pointA, b.pointA);
  std::swap(a.pointB, b.pointB);
}

// Exchanges everything two objects of the same class hold, so that the loaded content takes
// the object's place and the old content goes with the loaded object.
void SwapContent(CollisionObject& object, CollisionObject& loaded) {
  std::swap(object.aabb, loaded.aabb);
  switch (object.GetType()) {
    case kCollisionObjectTypeConvex:
      std::swap(static_cast<CollisionObjectConvex&>(object).hull, static_cast<CollisionObjectConvex&>(loaded).hull);
      break;
    case kCollisionObjectTypeLineList:
      static_cast<CollisionObjectLineList&>(object).lines.Swap(static_cast<CollisionObjectLineList&>(loaded).lines);
      break;
    case kCollisionObjectTypeCapsule:
      SwapSegmentShape(static_cast<CollisionObjectCapsule&>(object), static_cast<CollisionObjectCapsule&>(loaded));
      break;
    case kCollisionObjectTypeSphere: {
      auto& sphere = static_cast<CollisionObjectSphere&>(object);
      auto& loadedSphere = static_cast<CollisionObjectSphere&>(loaded);
      std::swap(sphere.radius, loadedSphere.radius);
      std::swap(sphere.centre, loadedSphere.centre);
      break;
    }
    case kCollisionObjectTypeCylinder:
      SwapSegmentShape(static_cast<CollisionObjectCylinder&>(object), static_cast<CollisionObjectCylinder&>(loaded));
      break;
    case kCollisionObjectTypeAABBMesh:
      std::swap(static_cast<CollisionObjectAABBMesh&>(object).meshData, static_cast<CollisionObjectAABBMesh&>(loaded).meshData);
      break;
    case kCollisionObjectTypeCombo: {
      auto& combo = static_cast<CollisionObjectCombo&>(object);
      auto& loadedCombo = static_cast<CollisionObjectCombo&>(loaded);
      std::swap(combo.lineListChild, loadedCombo.lineListChild);
      std::swap(combo.children, loadedCombo.children);
      std::swap(combo.comboAABB, loadedCombo.comboAABB);
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool CollisionObject::SaveToFile(const char* fileName) {
  if (!Serialisable() || GetFileTag() == nullptr) return false;
  FileOutputStream stream;
  if (!stream.Open(fileName)) {
    Diagnostic(kFileDiagnosticLevel, kSaveFailed);
    return false;
  }
  const char* tag = GetFileTag();
  const size_t tagLength = std::strlen(tag);
  stream.ReadOrWrite(const_cast<char*>(tag), tagLength);
  uint8_t padding[4] = {};
  stream.ReadOrWrite(padding, PaddingAfterTag(tagLength));
  uint32_t version = kFileVersion;
  stream.ReadOrWrite(&version, sizeof(version));
  Serialise(stream, &version);
  // A full disk or a failed flush is a failed save, not a short file reported as written.
  const bool closed = stream.Close();
  if (stream.IsCorrupt() || !closed) {
    Diagnostic(kFileDiagnosticLevel, kSaveFailed);
    return false;
  }
  return true;
}

bool CollisionObject::InitialiseFromFile(const char* fileName) {
  if (!Serialisable() || GetFileTag() == nullptr) return false;
  FileInputStream stream;
  if (!stream.Open(fileName)) {
    Diagnostic(kFileDiagnosticLevel, kLoadFailed);
    return false;
  }
  return InitialiseFromStream(stream);
}

bool CollisionObject::InitialiseFromStream(StreamBase& stream) {
  if (!Serialisable() || GetFileTag() == nullptr) return false;
  uint32_t version = 0;
  if (!HeaderMatches(stream, GetFileTag(), version)) return false;
  CollisionObject* loaded = CreateEmptyCollisionObject(GetType());
  if (loaded == nullptr) return false;
  loaded->Serialise(stream, &version);
  const bool whole = !stream.IsCorrupt();
  if (whole) SwapContent(*this, *loaded);
  loaded->Release();  // with it goes the old content, or what was read of a damaged file
  return whole;
}

}  // namespace ZO
