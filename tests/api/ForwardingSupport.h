// What the forwarding tests share. Each family is checked through tables: an operation row
// runs once through the export on one object and once through the engine's own member on a
// twin in the same state, and the two must end in the same state; a reading row compares
// what an export returns with the engine member it stands for. Host arguments are laid out
// at a chosen offset from a 16-byte boundary, as a host struct or a foreign-language array
// would hand them over, so that the same tables also show that 4-byte-aligned values work.
#pragma once

#include "api/ZoPhysics.h"
#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "foundation/AABB.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectLineList.h"
#include "support/MathPrinters.h"
#include "support/MisuseReports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ZO {

// Memory for the host values of one call. Every value goes to its own spot `offset` bytes
// past a 16-byte boundary; outputs are spots the export writes into.
class HostArguments {
 public:
  explicit HostArguments(size_t offsetIn) : offset(offsetIn) {}

  const ZoVec3* Vec(const Vec3& value) { return Place<ZoVec3>(&value, 1); }
  const ZoMat33* Mat(const Mat33& value) { return Place<ZoMat33>(&value, 1); }
  const ZoFrame* FrameOf(const Frame& value) { return Place<ZoFrame>(&value, 1); }
  const ZoAABB* Box(const AABB& value) { return Place<ZoAABB>(&value, 1); }
  // A collision record the host keeps in its own memory (a line test's result, say), which the
  // exports read and write in place.
  ZoCollision* Record(const Collision& value) {
    ZoCollision* spot = Reserve<ZoCollision>(sizeof(ZoCollision));
    std::memcpy(static_cast<void*>(spot), static_cast<const void*>(&value), sizeof(Collision));
    return spot;
  }
  // An array of count vectors, 16 bytes each, one after the other.
  const ZoVec3* Points(const Vec3* values, int count) { return Place<ZoVec3>(values, static_cast<size_t>(count)); }
  // An array of count floats, packed.
  const float* Floats(const float* values, int count) { return Place<float>(values, static_cast<size_t>(count)); }

  template <class Host>
  Host* Output() {
    Host* spot = Reserve<Host>(sizeof(Host));
    std::memset(static_cast<void*>(spot), 0xA5, sizeof(Host));  // a pattern no export writes by chance
    return spot;
  }

  // The value at a host spot, read back without assuming more than 4-byte alignment.
  template <class Engine, class Host>
  static Engine Read(const Host* spot) {
    static_assert(sizeof(Engine) == sizeof(Host));
    Engine value;
    std::memcpy(static_cast<void*>(&value), spot, sizeof(Engine));
    return value;
  }

 private:
  template <class Host, class Engine>
  const Host* Place(const Engine* values, size_t count) {
    static_assert(sizeof(Engine) == sizeof(Host));
    Host* spot = Reserve<Host>(sizeof(Host) * count);
    std::memcpy(static_cast<void*>(spot), values, sizeof(Host) * count);
    return spot;
  }

  template <class Host>
  Host* Reserve(size_t size) {
    const size_t position = (used + 15) / 16 * 16 + offset;
    EXPECT_LE(position + size, sizeof(storage)) << "the test needs more host storage";
    used = position + size;
    return reinterpret_cast<Host*>(storage + position);
  }

  alignas(16) unsigned char storage[4096];
  size_t used = 0;
  size_t offset;
};

// Named numbers of an engine object. Two objects that went through the same operations from
// the same state hold the same bits, so the values are compared exactly.
class Snapshot {
 public:
  void Add(const std::string& name, double value) { values.emplace_back(name, value); }
  void Add(const std::string& name, const void* pointer) {
    Add(name, static_cast<double>(reinterpret_cast<uintptr_t>(pointer)));
    // what the engine hands out is 16-byte aligned, and a host may rely on it
    if (pointer != nullptr) Add(name + " mod 16", static_cast<double>(reinterpret_cast<uintptr_t>(pointer) % 16));
  }
  // The three components; the pad is never read.
  void Add(const std::string& name, const Vec3& v) {
    for (int axis = 0; axis < 3; ++axis) Add(name + "." + "xyz"[axis], static_cast<double>(v[axis]));
  }
  void Add(const std::string& name, const Mat33& m) {
    for (int row = 0; row < 3; ++row) Add(name + ".row" + std::to_string(row), m.row[row]);
  }
  void Add(const std::string& name, const Frame& f) {
    Add(name + ".rotation", f.rotation);
    Add(name + ".position", f.position);
  }
  void Add(const std::string& name, const AABB& b) {
    Add(name + ".centre", b.centre);
    Add(name + ".extent", b.extent);
  }

  bool operator==(const Snapshot& other) const { return values == other.values; }

  friend ::testing::AssertionResult Same(const Snapshot& a, const Snapshot& b) {
    if (a == b) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (a.values.size() != b.values.size()) failure << a.values.size() << " values against " << b.values.size() << "; ";
    int shown = 0;
    for (size_t i = 0; i < std::min(a.values.size(), b.values.size()) && shown < 8; ++i) {
      if (a.values[i] == b.values[i]) continue;
      failure << a.values[i].first << " = " << a.values[i].second << " against " << b.values[i].first << " = "
              << b.values[i].second << "; ";
      ++shown;
    }
    return failure;
  }

 private:
  std::vector<std::pair<std::string, double>> values;
};

// A shape as the exports can tell it apart: kind, references, boxes, mass properties and,
// for compounds and line lists, what they hold.
inline void CaptureShape(const CollisionObject* shape, Snapshot& s, const std::string& name) {
  s.Add(name + " present", shape != nullptr ? 1.0 : 0.0);
  if (shape == nullptr) return;
  s.Add(name + ".type", shape->GetType());
  s.Add(name + ".references", shape->GetRefCount());
  s.Add(name + ".box", *shape->GetAABB());
  if (IsSimpleCollisionObjectType(shape->GetType())) {
    const auto& simple = static_cast<const CollisionObjectSimple&>(*shape);
    AABB computed;
    s.Add(name + ".computedBox", simple.CalculateBoundingBox(computed));
    float mass = 0.0f;
    Vec3 centre;
    Mat33 inertia;
    simple.CalculateMass(1.0f, mass, centre, inertia);
    s.Add(name + ".mass", mass);
    s.Add(name + ".centreOfMass", centre);
    s.Add(name + ".inertia", inertia);
  }
  if (shape->GetType() == kCollisionObjectTypeLineList) {
    const auto& lines = static_cast<const CollisionObjectLineList&>(*shape);
    s.Add(name + ".lines", lines.GetNumLines());
    for (int32_t i = 0; i < lines.GetNumLines(); ++i) {
      s.Add(name + ".line" + std::to_string(i) + ".start", lines.lines[i].start);
      s.Add(name + ".line" + std::to_string(i) + ".end", lines.lines[i].end);
    }
  }
  if (shape->GetType() == kCollisionObjectTypeCombo) {
    const auto& combo = static_cast<const CollisionObjectCombo&>(*shape);
    s.Add(name + ".has child list", combo.children != nullptr ? 1.0 : 0.0);
    s.Add(name + ".maxLineCollisions", combo.GetMaxNumLineCollisions());
    for (int32_t i = 0; i < combo.GetNumCollisionObjects(); ++i)
      CaptureShape(combo.GetCollisionObject(i), s, name + ".child" + std::to_string(i));
  }
}

// Ids the engine hands out come from a process-wide counter, so twins made one after the
// other get different ones; only ids a test sets itself (from this value up) are compared.
constexpr int32_t kTestIds = 1000000;

// Everything of a body that an export reads or writes.
inline void CaptureBody(const DynamicObject& body, Snapshot& s, const std::string& name = "body") {
  s.Add(name + ".references", body.GetRefCount());
  s.Add(name + ".registered", body.IsRegistered() ? 1.0 : 0.0);
  s.Add(name + ".in a world", body.GetPhysics() != nullptr ? 1.0 : 0.0);
  s.Add(name + ".moving", body.IsInMovingList() ? 1.0 : 0.0);
  s.Add(name + ".id", body.id >= kTestIds ? body.id : -1.0);
  s.Add(name + ".flags", body.flags);
  s.Add(name + ".mass", body.mass);
  s.Add(name + ".inverseMass", body.inverseMass);
  s.Add(name + ".friction", body.friction);
  s.Add(name + ".restitution", body.restitution);
  s.Add(name + ".restTimer", body.restTimer);
  s.Add(name + ".restTimeMultiplier", body.restTimeMultiplier);
  s.Add(name + ".gravityMult", body.gravityMult);
  s.Add(name + ".userGroup", body.userGroup);
  s.Add(name + ".userGroupItemBit", body.userGroupItemBit);
  s.Add(name + ".disallowedItemMask", body.disallowedItemMask);
  s.Add(name + ".userData", static_cast<double>(body.userData));
  s.Add(name + ".lineResults", body.lineCollisions.GetCount());
  s.Add(name + ".inertia", body.inertia);
  s.Add(name + ".inverseInertia", body.inverseInertia);
  s.Add(name + ".worldInertia", body.worldInertia);
  s.Add(name + ".worldInverseInertia", body.worldInverseInertia);
  if (body.IsRotationDisabled()) s.Add(name + ".rotationEnabledInertia", body.rotationEnabledInertia);
  s.Add(name + ".frame", body.frame);
  s.Add(name + ".nextFrame", body.nextFrame);
  s.Add(name + ".previousFrame", body.previousFrame);
  s.Add(name + ".centreOffset", body.centreOffset);
  s.Add(name + ".centreOfMass", body.centreOfMass);
  s.Add(name + ".nextCentreOfMass", body.nextCentreOfMass);
  s.Add(name + ".linearVelocity", body.linearVelocity);
  s.Add(name + ".angularVelocity", body.angularVelocity);
  s.Add(name + ".force", body.force);
  s.Add(name + ".torque", body.torque);
  s.Add(name + ".worldAABB", body.worldAABB);
  CaptureShape(body.GetCollisionObject(), s, name + ".shape");
}

// A cleared line-test record that takes a hit anywhere along the line: convex shapes keep a
// hit below the fraction of the line the record holds, the round primitives one nearer than
// its distance.
inline Collision LineRecord() {
  Collision record;
  record.Clear();
  record.time = 1.0f;
  record.intersectingDepth = 1e30f;
  return record;
}

// What a line test left in its record, the object it names given as whether it is `self`.
inline void CaptureLineResult(bool hit, const Collision& record, const void* self, Snapshot& s) {
  s.Add("hit", hit ? 1.0 : 0.0);
  s.Add("position", record.position);
  s.Add("normal", record.normal);
  s.Add("fraction", record.time);
  s.Add("depth", record.intersectingDepth);
  s.Add("flags", record.flags);
  s.Add("names the object", record.objectA == self ? 1.0 : 0.0);
}
inline void CaptureLineResult(bool hit, const ZoCollision* hostRecord, const void* self, Snapshot& s) {
  CaptureLineResult(hit, HostArguments::Read<Collision>(hostRecord), self, s);
}

// One export checked against the engine member it forwards to. The row runs on an object
// the scene makes, once through the export and once, on a new object in the same state,
// through the engine; both must end alike, and alike in what they return (`results`).
template <class Handle, class Engine>
struct Operation {
  const char* name;
  void (*throughExport)(Handle* object, HostArguments& host, Snapshot& results);
  void (*throughEngine)(Engine& object, Snapshot& results);
  void (*prepare)(Engine& object) = nullptr;  // puts the object in the state the operation acts on
  bool changesState = true;  // false for the exports that have nothing to show (drawing, hooks)
};

// A getter or query checked against the engine: what the export returns against what the
// engine member holds, on an object the scene has filled with values that all differ.
template <class Handle, class Engine>
struct Reading {
  const char* name;
  void (*throughExport)(Handle* object, HostArguments& host, Snapshot& out);
  void (*fromEngine)(Engine& object, Snapshot& out);
};

// A boolean getter and the flag bit it reports.
template <class Handle>
struct FlagReading {
  const char* name;
  int (*throughExport)(Handle* object);
  uint32_t bit;
};

// A scene makes the objects of one family (Make), captures what the exports can change
// (Capture), fills an object with distinct values for the readings (Distinguish), converts
// it to its handle (HandleOf) and disposes of it (Dispose).
template <class Scene, class Rows>
void RunOperations(Scene& scene, const Rows& rows, size_t offset) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Snapshot before, afterExport, afterEngine, resultsExport, resultsEngine;
    auto* viaExport = scene.Make();
    ASSERT_NE(viaExport, nullptr);
    if (row.prepare != nullptr) row.prepare(*viaExport);
    scene.Capture(*viaExport, before);
    {
      HostArguments host(offset);
      row.throughExport(scene.HandleOf(viaExport), host, resultsExport);
    }
    scene.Capture(*viaExport, afterExport);
    scene.Dispose(viaExport);

    auto* viaEngine = scene.Make();
    ASSERT_NE(viaEngine, nullptr);
    if (row.prepare != nullptr) row.prepare(*viaEngine);
    row.throughEngine(*viaEngine, resultsEngine);
    scene.Capture(*viaEngine, afterEngine);
    scene.Dispose(viaEngine);

    EXPECT_TRUE(Same(afterExport, afterEngine)) << "(through the export, then through the engine)";
    EXPECT_TRUE(Same(resultsExport, resultsEngine)) << "(returned through the export, then by the engine)";
    if (row.changesState) {
      EXPECT_FALSE(afterExport == before) << "the operation changed nothing, so the row shows nothing";
    }
  }
}

template <class Scene, class Rows>
void RunReadings(Scene& scene, const Rows& rows, size_t offset) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto* object = scene.Make();
    ASSERT_NE(object, nullptr);
    scene.Distinguish(*object);
    Snapshot viaExport, fromEngine;
    {
      HostArguments host(offset);
      row.throughExport(scene.HandleOf(object), host, viaExport);
    }
    row.fromEngine(*object, fromEngine);
    scene.Dispose(object);
    EXPECT_TRUE(Same(viaExport, fromEngine)) << "(through the export, then from the engine)";
    EXPECT_FALSE(viaExport == Snapshot()) << "the row reads nothing";
  }
}

// Each boolean getter reports its own bit: with exactly one of the bits set, only its getter
// answers 1.
template <class Scene, class Rows>
void RunFlagReadings(Scene& scene, const Rows& rows) {
  auto* object = scene.Make();
  ASSERT_NE(object, nullptr);
  uint32_t& flags = scene.FlagsOf(*object);
  const uint32_t saved = flags;
  uint32_t allBits = 0;
  for (const auto& row : rows) allBits |= row.bit;
  for (const auto& setBit : rows) {
    flags = (saved & ~allBits) | setBit.bit;
    for (const auto& row : rows)
      EXPECT_EQ(row.throughExport(scene.HandleOf(object)), row.bit == setBit.bit ? 1 : 0)
          << row.name << " with only the bit of " << setBit.name << " set";
  }
  flags = saved;
  scene.Dispose(object);
}

// The names of a family's export list.
inline std::set<std::string> ListedExports(const std::string& family) {
  std::set<std::string> names;
  std::ifstream list(std::string(ZO_EXPORT_LISTS_DIR) + "/" + family + ".txt");
  EXPECT_TRUE(list.good()) << "no export list for " << family;
  std::string line;
  while (std::getline(list, line)) {
    line.erase(std::remove_if(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); }), line.end());
    if (!line.empty() && line[0] != '#') names.insert(line);
  }
  return names;
}

// Every export of the family has a row in the family's tables, and every row names one of
// the family's exports; a new export without a row fails here.
inline ::testing::AssertionResult EveryExportHasARow(const std::string& family, const std::set<std::string>& rows) {
  const std::set<std::string> listed = ListedExports(family);
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  bool ok = true;
  for (const std::string& name : listed) {
    if (rows.count(name) == 0) {
      result = (ok ? ::testing::AssertionFailure() : result) << name << " has no row; ";
      ok = false;
    }
  }
  for (const std::string& name : rows) {
    if (listed.count(name) == 0) {
      result = (ok ? ::testing::AssertionFailure() : result) << name << " is not in " << family << ".txt; ";
      ok = false;
    }
  }
  return result;
}

template <class Table>
void CollectRowNames(const Table& table, std::set<std::string>& names) {
  for (const auto& row : table) names.insert(row.name);
}

// The offsets from a 16-byte boundary at which host values are handed over: the aligned case
// and the three a 4-byte-aligned host can produce.
inline const size_t kHostOffsets[] = {0, 4, 8, 12};

inline std::string OffsetName(const ::testing::TestParamInfo<size_t>& info) {
  return "HostValuesAt" + std::to_string(info.param) + "Mod16";
}

}  // namespace ZO
