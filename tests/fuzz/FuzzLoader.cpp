/*
 * Puts one input through a loader by way of a scratch file, then uses, saves and reloads whatever
 * was accepted. The target object holds known content beforehand, so a refused load can be checked
 * for having left it alone. A combo is used first and then round-tripped, while a mesh is
 * round-tripped first, because using it adds a polygon. Results flow into a volatile sink, and a
 * failed check ends in abort, which the fuzzer reports as a crash on the current input.
 */
#include "FuzzLoader.h"

#include "contacts/Collision.h"
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/CollisionObjectCachedPolyData.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/ReadChecks.h"
#include "support/ShapeReference.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ZO::Fuzz {

namespace {

// One scratch file per process, removed at exit.
const std::string& ScratchPath(int which) {
  // Slot 0 holds the input handed to the loader, slot 1 the copy written by the round trip. Each
  // name is built on first use and carries the process id, so fuzz processes running side by side
  // do not overwrite each other's files.
  static std::string paths[2];
  if (paths[which].empty()) {
    const char* folder = std::getenv("TMPDIR");
    paths[which] = std::string(folder != nullptr ? folder : "/tmp") + "/zo-fuzz-" + std::to_string(getpid()) +
                   (which == 0 ? ".in" : ".out");
    static bool registered = false;
    if (!registered) {
      registered = true;
      // The handler is registered after the static strings were constructed, so it runs before
      // they are destroyed. A path not used so far is built here, and removing it merely fails.
      // Abort does not run exit handlers, so a finding leaves its files in place.
      std::atexit([] {
        std::remove(ScratchPath(0).c_str());
        std::remove(ScratchPath(1).c_str());
      });
    }
  }
  return paths[which];
}

void WriteFile(const std::string& path, const uint8_t* bytes, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  // Going on after a failed write would test the bytes of an earlier input, or only part of this
  // one, so the process stops instead.
  if (file == nullptr) std::abort();
  // An empty input skips the write, as its pointer may be null; opening with "wb" has already cut
  // the file to zero length.
  if (size > 0 && std::fwrite(bytes, 1, size, file) != size) std::abort();
  std::fclose(file);
}

// A finding of the harness: the loaded object did not survive its own round trip.
[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what);
  std::abort();
}

volatile float gSink;  // keeps the computed values alive

// Lines through the box from several sides, slanted and along the axes.
template <class Test>
void CastLinesThrough(const AABB& box, Test test) {
  const Vec3 directions[] = {Vec3(0, -1, 0), Vec3(1, 0, 0), GetNormalised(Vec3(0.3f, -1, 0.2f)),
                             GetNormalised(Vec3(-1, 0.5f, 0.7f))};
  // An extent of (1, 2, 3) gives 13, so each line runs from 6.5 before the centre to 6.5 past it.
  // The added 1 keeps the line from having no length when the box has no size.
  const float reach = 2.0f * (box.extent.x + box.extent.y + box.extent.z) + 1.0f;
  for (const Vec3& direction : directions) {
    Collision record = ShapeReference::OpenRecord();
    test(box.centre - direction * (0.5f * reach), direction, reach, record);
  }
}

// What the narrow phase reads of a hull: every face's corners and neighbours, every edge's
// faces, every vertex's neighbour list.
void WalkHull(const ConvexHull& hull) {
  float sum = 0.0f;
  for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
    const ConvexFace& face = hull.GetFace(f);
    const ConvexFaceCorner* corners = hull.GetCorners(f);
    for (int32_t i = 0; i < face.vertexCount; ++i) {
      // Each stored index is followed to the element it names, so one that is out of range becomes
      // a bad read the sanitizers can see. The sum only gives these reads a use.
      sum += hull.vertices[corners[i].vertexIndex].x + hull.GetFace(corners[i].neighbourFace).planeDistance;
    }
  }
  for (const ConvexEdge& edge : hull.edges) sum += hull.GetFace(edge.faceA).normal.x + hull.GetFace(edge.faceB).normal.y;
  for (int32_t v = 0; v < hull.GetVertexCount(); ++v) {
    const int32_t* neighbours = hull.GetNeighbours(v);
    for (int32_t i = 0; i < hull.GetNeighbourCount(v); ++i) sum += hull.vertices[neighbours[i]].z;
  }
  gSink = sum;
}

void UseCombo(CollisionObjectCombo& combo) {
  float mass = 0.0f;
  Vec3 centre;
  Mat33 inertia;
  combo.CalculateMass(10.0f, mass, centre, inertia);
  gSink = mass + inertia[0][0] + combo.GetMaxNumLineCollisions();
  // every length of a loaded shape lies in the range files may hold, where the mass properties
  // at the density bodies are given stay numbers
  const bool finite = std::isfinite(mass) && IsFinite(centre) && IsFinite(inertia.row[0]) && IsFinite(inertia.row[1]) &&
                      IsFinite(inertia.row[2]);
  if (!finite) Finding("a loaded shape's mass, centre of mass or inertia is not a number");
  for (int32_t i = 0; i < combo.GetNumCollisionObjects(); ++i) {
    CollisionObjectSimple* child = combo.GetCollisionObject(i);
    AABB box;
    child->CalculateBoundingBox(box);
    if (child->GetType() == kCollisionObjectTypeConvex) {
      // The cast relies on the type check just above. A convex child may have no hull, and then
      // there is nothing to walk.
      const ConvexHull* hull = static_cast<CollisionObjectConvex*>(child)->hull;
      if (hull != nullptr) WalkHull(*hull);
    }
  }
  CastLinesThrough(*combo.GetAABB(), [&](const Vec3& s, const Vec3& d, float l, Collision& r) {
    combo.TestLineForCollision(s, d, l, r);
  });
}

void UseMesh(CollisionObjectAABBMesh& mesh) {
  // Taken by value, so the lines cast after the rebuild below run through the same box as those
  // before it.
  const AABB box = *mesh.GetAABB();
  CollisionObjectCachedPolyData* cache = CollisionObjectCachedPolyData::CreateInitialised();
  // Without a cache only the polygon query is left out; the line tests and the rebuild still run.
  if (cache != nullptr) {
    mesh.CachePolygonsInAABB(*cache, box, nullptr);
    for (const CachedPolygon* p = cache->FirstPolygon(); p != nullptr; p = cache->NextPolygon(p)) {
      // Reading the last corner touches the far end of each polygon's corner array, where a wrong
      // vertex count would show.
      gSink = CollisionObjectCachedPolyData::GetCorners(p)[p->vertexCount - 1].edgeNormal.x;
    }
    cache->Release();
  }
  CastLinesThrough(box, [&](const Vec3& s, const Vec3& d, float l, Collision& r) { mesh.TestLineForCollision(s, d, l, r); });
  // a host may add to a loaded mesh and build its tree again
  if (mesh.meshData != nullptr && mesh.GetVertexCount() > 0) {
    // Naming vertex 0 three times needs just one vertex, which the condition above ensures, and
    // adds a triangle without area, a hard case for the rebuilt tree.
    const int32_t corners[3] = {0, 0, 0};
    mesh.AddPolygon(3, corners, 1);
    mesh.FinishedAddingGeometry();
    CastLinesThrough(box, [&](const Vec3& s, const Vec3& d, float l, Collision& r) { mesh.TestLineForCollision(s, d, l, r); });
  }
}

// Saves the object and loads the file into a fresh one of its class.
template <class Object>
void RoundTrip(Object& object) {
  if (!object.SaveToFile(ScratchPath(1).c_str())) Finding("a loaded object could not be saved");
  // Getting no object to load into says nothing about the input, so it is not a finding.
  Object* copy = Object::CreateNew();
  if (copy == nullptr) return;
  if (!copy->InitialiseFromFile(ScratchPath(1).c_str())) Finding("a saved object could not be loaded again");
  copy->Release();
}

}  // namespace

// The header takes 61 bytes: the name at 0, four bytes left zero at 13, the version at 17, the box
// at 21, the child count at 53 and the child type at 57. The payload follows unchanged, so
// mutations of the input reach the child's reader instead of being spent on the header.
std::vector<uint8_t> ComboFileWithChild(int32_t type, const uint8_t* bytes, size_t size) {
  std::vector<uint8_t> file(13 + 4 + 4 + 32 + 4 + 4, 0);
  std::memcpy(file.data(), "ZOColObjCombo", 13);
  const uint32_t version = 1015;
  std::memcpy(file.data() + 17, &version, 4);
  // a combined box that holds any child within the range files may hold
  const AABB box{Vec3(), Vec3(kLargestStoredBoxReach, kLargestStoredBoxReach, kLargestStoredBoxReach)};
  std::memcpy(file.data() + 21, &box, sizeof(box));
  const int32_t count = 1;
  std::memcpy(file.data() + 53, &count, 4);
  std::memcpy(file.data() + 57, &type, 4);
  file.insert(file.end(), bytes, bytes + size);
  return file;
}

void LoadAndUse(Loader loader, const uint8_t* bytes, size_t size) {
  WriteFile(ScratchPath(0), bytes, size);
  if (loader == Loader::Combo) {
    CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
    if (combo == nullptr) return;
    // This gives the combo exactly one child, the count the refusal check below compares with.
    combo->InitialiseAsABox(1, 2, 3);
    if (combo->InitialiseFromFile(ScratchPath(0).c_str())) {
      UseCombo(*combo);
      RoundTrip(*combo);
    } else if (combo->GetNumCollisionObjects() != 1) {
      Finding("a refused file changed the combo");
    }
    combo->Release();
    return;
  }
  CollisionObjectAABBMesh* mesh = CollisionObjectAABBMesh::CreateNew();
  if (mesh == nullptr) return;
  mesh->Initialise(3, 1, 3);
  mesh->AddVertex(Vec3(0, 0, 0));
  mesh->AddVertex(Vec3(1, 0, 0));
  mesh->AddVertex(Vec3(0, 0, 1));
  // One triangle makes a tree with a single leaf, which is what a refused file has to leave
  // behind.
  const int32_t corners[3] = {0, 2, 1};
  mesh->AddPolygon(3, corners, 0);
  mesh->FinishedAddingGeometry();
  if (mesh->InitialiseFromFile(ScratchPath(0).c_str())) {
    // This must come before UseMesh, whose extra polygon would otherwise be saved along with the
    // loaded content.
    RoundTrip(*mesh);
    UseMesh(*mesh);
  } else if (mesh->meshData == nullptr || mesh->meshData->tree.GetLeafCount() != 1) {
    Finding("a refused file changed the mesh");
  }
  mesh->Release();
}

}  // namespace ZO::Fuzz
