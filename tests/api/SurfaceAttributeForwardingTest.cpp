// The surface attribute family (the free-standing records and the world's table) against the
// engine members it forwards to.
#include "ForwardingSupport.h"
#include "api/PhysicsHandle.h"
#include "world/Physics.h"
#include "world/SurfaceAttribute.h"

#include <gtest/gtest.h>

#include <string>

namespace ZO {
namespace {

// Runs each surface attribute export and the engine member it stands for on equally prepared
// subjects, and requires both to leave or return the same recorded values. A scene struct makes,
// captures and disposes of its subject, while the tables pair an export call with a member call
// under the export's name. The parameterised tests hand scene and table to the shared runners once
// per host offset. Creating and releasing records is compared by hand, and a last test checks that
// no export of the family lacks a row. Host and engine pointers are one address under two types,
// so the casts convert nothing.
ZoSurfaceAttribute* HostRecord(SurfaceAttribute* record) { return reinterpret_cast<ZoSurfaceAttribute*>(record); }

// The name prefix keeps several records apart in one snapshot, such as entry0, entry1 and default
// in the table scene. A field missing from this list would go unnoticed wherever captured state is
// compared, so a new field of the record belongs here too.
void CaptureAttribute(const SurfaceAttribute& attribute, Snapshot& s, const std::string& name) {
  s.Add(name + ".collisionFriction", attribute.collisionFriction);
  s.Add(name + ".restitution", attribute.restitution);
  s.Add(name + ".tireFriction", attribute.tireFriction);
  s.Add(name + ".tireFrictionFallOff", attribute.tireFrictionFallOff);
  s.Add(name + ".userData", attribute.userData);
}

// Values unlike the defaults and unlike each other.
SurfaceAttribute Distinct(float base) {
  // A base of 0.5 gives 0.6, 0.7, 0.8, 0.9 and user data 50 + 5 = 55, so a value that lands in the
  // wrong field shows. The fields are written directly and bypass the setters: a base of 1 gives a
  // restitution of 1.2.
  SurfaceAttribute attribute;
  attribute.collisionFriction = base + 0.1f;
  attribute.restitution = base + 0.2f;
  attribute.tireFriction = base + 0.3f;
  attribute.tireFrictionFallOff = base + 0.4f;
  attribute.userData = static_cast<int32_t>(base * 100.0f) + 5;
  return attribute;
}

// The source record of the copying functions. A host can only hold records the engine made, so
// it is one, kept for the whole run.
const SurfaceAttribute& Source() {
  // Made on first use with 0.35, 0.45, 0.55, 0.65 and user data 30, a set that neither scene uses
  // for its own records. It is not released, but the static pointer keeps it reachable, so a leak
  // checker does not count it as lost.
  static const SurfaceAttribute* const source = SurfaceAttribute::CreateNew(Distinct(0.25f));
  return *source;
}

// ---- The free-standing records

struct RecordScene {
  // The caller owns the new record and gives it back through Dispose.
  SurfaceAttribute* Make() { return SurfaceAttribute::CreateNew(); }
  void Capture(const SurfaceAttribute& record, Snapshot& s) { CaptureAttribute(record, s, "record"); }
  void Distinguish(SurfaceAttribute& record) { record = Distinct(0.5f); }
  ZoSurfaceAttribute* HandleOf(SurfaceAttribute* record) { return HostRecord(record); }
  void Dispose(SurfaceAttribute* record) { SurfaceAttribute::Release(record); }
};

// The scene has no fields, so one object can serve every row and every offset.
RecordScene records;

using RecordOperation = Operation<ZoSurfaceAttribute, SurfaceAttribute>;

// Each row names an export, then gives the host call and the engine call with the same argument.
// The extra function in the Clear row fills the record with values unlike the defaults, because
// clearing a fresh record would change nothing that could be seen. HostArguments stays unnamed
// since these functions take plain numbers only.
const RecordOperation kRecordOperations[] = {
    {"ZoSurfaceAttribute_Clear", [](ZoSurfaceAttribute* r, HostArguments&, Snapshot&) { ZoSurfaceAttribute_Clear(r); },
     [](SurfaceAttribute& r, Snapshot&) { r.Clear(); }, [](SurfaceAttribute& r) { r = Distinct(0.5f); }},
    {"ZoSurfaceAttribute_SetCollisionFriction",
     [](ZoSurfaceAttribute* r, HostArguments&, Snapshot&) { ZoSurfaceAttribute_SetCollisionFriction(r, 0.3f); },
     [](SurfaceAttribute& r, Snapshot&) { r.SetCollisionFriction(0.3f); }},
    {"ZoSurfaceAttribute_SetRestitution",  // above 1: the limit
     [](ZoSurfaceAttribute* r, HostArguments&, Snapshot&) { ZoSurfaceAttribute_SetRestitution(r, 1.5f); },
     [](SurfaceAttribute& r, Snapshot&) { r.SetRestitution(1.5f); }},
    {"ZoSurfaceAttribute_SetTireFriction",
     [](ZoSurfaceAttribute* r, HostArguments&, Snapshot&) { ZoSurfaceAttribute_SetTireFriction(r, 0.7f); },
     [](SurfaceAttribute& r, Snapshot&) { r.SetTireFriction(0.7f); }},
    {"ZoSurfaceAttribute_SetTireFrictionFallOff",
     [](ZoSurfaceAttribute* r, HostArguments&, Snapshot&) { ZoSurfaceAttribute_SetTireFrictionFallOff(r, 0.8f); },
     [](SurfaceAttribute& r, Snapshot&) { r.SetTireFrictionFallOff(0.8f); }},
    {"ZoSurfaceAttribute_SetUserData",
     [](ZoSurfaceAttribute* r, HostArguments&, Snapshot&) { ZoSurfaceAttribute_SetUserData(r, -77); },
     [](SurfaceAttribute& r, Snapshot&) { r.SetUserData(-77); }},
};

using RecordReading = Reading<ZoSurfaceAttribute, SurfaceAttribute>;

// The engine side reads the field itself instead of calling a getter. After Distinguish the five
// fields all differ, so an export that returned a neighbouring field would give another value.
const RecordReading kRecordReadings[] = {
    {"ZoSurfaceAttribute_GetCollisionFriction",
     [](ZoSurfaceAttribute* r, HostArguments&, Snapshot& out) { out.Add("value", ZoSurfaceAttribute_GetCollisionFriction(r)); },
     [](SurfaceAttribute& r, Snapshot& out) { out.Add("value", r.collisionFriction); }},
    {"ZoSurfaceAttribute_GetRestitution",
     [](ZoSurfaceAttribute* r, HostArguments&, Snapshot& out) { out.Add("value", ZoSurfaceAttribute_GetRestitution(r)); },
     [](SurfaceAttribute& r, Snapshot& out) { out.Add("value", r.restitution); }},
    {"ZoSurfaceAttribute_GetTireFriction",
     [](ZoSurfaceAttribute* r, HostArguments&, Snapshot& out) { out.Add("value", ZoSurfaceAttribute_GetTireFriction(r)); },
     [](SurfaceAttribute& r, Snapshot& out) { out.Add("value", r.tireFriction); }},
    {"ZoSurfaceAttribute_GetTireFrictionFallOff",
     [](ZoSurfaceAttribute* r, HostArguments&, Snapshot& out) { out.Add("value", ZoSurfaceAttribute_GetTireFrictionFallOff(r)); },
     [](SurfaceAttribute& r, Snapshot& out) { out.Add("value", r.tireFrictionFallOff); }},
    {"ZoSurfaceAttribute_GetUserData",
     [](ZoSurfaceAttribute* r, HostArguments&, Snapshot& out) { out.Add("value", ZoSurfaceAttribute_GetUserData(r)); },
     [](SurfaceAttribute& r, Snapshot& out) { out.Add("value", r.userData); }},
};

// ---- The world's table

// A world whose table holds two entries, with a changed default attribute.
struct TableScene {
  // Leaves entries with user data 105 and 205 and a default with 305, so each record can be told
  // from the others after a row has added, removed or reset something.
  Physics* Make() {
    Physics::CreateInstance();
    Physics* world = Physics::GetInstance();
    if (world == nullptr) return nullptr;
    world->AddSurfaceAttribute(Distinct(1.0f));
    world->AddSurfaceAttribute(Distinct(2.0f));
    const SurfaceAttribute changedDefault = Distinct(3.0f);
    world->SetDefaultSurfaceAttribute(&changedDefault);
    return world;
  }
  void Capture(Physics& world, Snapshot& s) {
    s.Add("count", world.GetNumSurfaceAttributes());
    // Capacity is recorded beside the count so that a table that grows differently is noticed even
    // when its entries agree.
    s.Add("capacity", world.surfaceAttributes.GetCapacity());
    // The count is read from the world again, so after the row that removes entry 0 the loop stays
    // within the entries that are left.
    for (int32_t i = 0; i < world.GetNumSurfaceAttributes(); ++i)
      CaptureAttribute(*world.GetSurfaceAttribute(i), s, "entry" + std::to_string(i));
    CaptureAttribute(*world.GetDefaultSurfaceAttribute(), s, "default");
  }
  // Nothing to do: Make already fills the table with records that differ from each other.
  void Distinguish(Physics&) {}
  ZoPhysics* HandleOf(Physics* world) { return ToHost(world); }
  // The world is a singleton, so the pointer is not needed to destroy it.
  void Dispose(Physics*) { Physics::DestroyInstance(); }
};

TableScene table;

using TableOperation = Operation<ZoPhysics, Physics>;

// The two adding rows also record the returned index, so both the result and the table afterwards
// have to agree. Removing index 0 of two entries shows what becomes of the one behind it.
// Resetting the default is visible only because Make has changed it first.
const TableOperation kTableOperations[] = {
    {"ZoPhysics_AddSurfaceAttribute",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) {
       out.Add("index", ZoPhysics_AddSurfaceAttribute(p, reinterpret_cast<const ZoSurfaceAttribute*>(&Source())));
     },
     [](Physics& p, Snapshot& out) { out.Add("index", p.AddSurfaceAttribute(Source())); }},
    {"ZoPhysics_AddSurfaceAttribute2",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("index", ZoPhysics_AddSurfaceAttribute2(p)); },
     [](Physics& p, Snapshot& out) { out.Add("index", p.AddSurfaceAttribute2()); }},
    {"ZoPhysics_RemoveSurfaceAttribute", [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_RemoveSurfaceAttribute(p, 0); },
     [](Physics& p, Snapshot&) { p.RemoveSurfaceAttribute(0); }},
    {"ZoPhysics_SetDefaultSurfaceAttribute",  // null: back to the defaults
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetDefaultSurfaceAttribute(p, nullptr); },
     [](Physics& p, Snapshot&) { p.SetDefaultSurfaceAttribute(nullptr); }},
};

using TableReading = Reading<ZoPhysics, Physics>;

const TableReading kTableReadings[] = {
    {"ZoPhysics_GetSurfaceAttribute",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) {
       // With two entries, 1 is the last valid index, 2 is one past the end and -1 lies below the
       // start. The returned pointers are recorded, not the records behind them, and the index in
       // the label keeps the three results apart.
       for (int index : {1, 2, -1}) out.Add("entry " + std::to_string(index), ZoPhysics_GetSurfaceAttribute(p, index));
     },
     [](Physics& p, Snapshot& out) {
       for (int index : {1, 2, -1}) out.Add("entry " + std::to_string(index), p.surfaceAttributes.Get(index));
     }},
    {"ZoPhysics_GetNumSurfaceAttributes",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("value", ZoPhysics_GetNumSurfaceAttributes(p)); },
     [](Physics& p, Snapshot& out) { out.Add("value", p.surfaceAttributes.GetCount()); }},
    {"ZoPhysics_GetDefaultSurfaceAttribute",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysics_GetDefaultSurfaceAttribute(p)); },
     [](Physics& p, Snapshot& out) { out.Add("pointer", p.surfaceAttributes.GetDefault()); }},
};

class SurfaceAttributeForwardingTest : public ::testing::TestWithParam<size_t> {
 protected:
  // A failed assertion can leave a test early, so the world is destroyed here as well. This also
  // runs after the record tests, which make no world.
  void TearDown() override { Physics::DestroyInstance(); }
};

TEST_P(SurfaceAttributeForwardingTest, RecordExportsDoWhatTheirMembersDo) {
  RunOperations(records, kRecordOperations, GetParam());
  RunReadings(records, kRecordReadings, GetParam());
}

TEST_P(SurfaceAttributeForwardingTest, TableExportsDoWhatTheirMembersDo) {
  // A leftover world would bring its own entries and default into the scene, and the counts and
  // indices would no longer be those Make sets up.
  ASSERT_EQ(Physics::GetInstance(), nullptr) << "a previous test left a world behind";
  RunOperations(table, kTableOperations, GetParam());
  RunReadings(table, kTableReadings, GetParam());
}

INSTANTIATE_TEST_SUITE_P(HostAlignments, SurfaceAttributeForwardingTest, ::testing::ValuesIn(kHostOffsets), OffsetName);

// The lifetime functions make and free records, so each is set against its member by hand.
TEST(SurfaceAttributeLifetimeTest, CreateAndReleaseAreTheRecordsOwn) {
  // The export's record is viewed through the engine type so that its fields can be read directly.
  SurfaceAttribute* made = reinterpret_cast<SurfaceAttribute*>(ZoSurfaceAttribute_CreateNew());
  ASSERT_NE(made, nullptr);
  Snapshot viaExport, viaEngine;
  // Both snapshots use the label "new", since entries under different names could not match.
  CaptureAttribute(*made, viaExport, "new");
  SurfaceAttribute* reference = SurfaceAttribute::CreateNew();
  CaptureAttribute(*reference, viaEngine, "new");
  EXPECT_TRUE(Same(viaExport, viaEngine)) << "ZoSurfaceAttribute_CreateNew";
  // A record handed to the host has to start on a 16-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(made) % 16, 0u);

  // The cast drops const only because HostRecord takes a mutable pointer; the source is compared
  // with the copy afterwards.
  SurfaceAttribute* copy = reinterpret_cast<SurfaceAttribute*>(ZoSurfaceAttribute_CreateNew2(HostRecord(const_cast<SurfaceAttribute*>(&Source()))));
  ASSERT_NE(copy, nullptr);
  Snapshot copied, source;
  CaptureAttribute(*copy, copied, "copy");
  CaptureAttribute(Source(), source, "copy");
  EXPECT_TRUE(Same(copied, source)) << "ZoSurfaceAttribute_CreateNew2";

  ZoSurfaceAttribute_Release(HostRecord(made));  // the sanitizer build sees a leak or a double free
  ZoSurfaceAttribute_Release(HostRecord(copy));
  // There is no result to check for null; the call only has to return.
  ZoSurfaceAttribute_Release(nullptr);
  SurfaceAttribute::Release(reference);
}

// The three names given at the start are those tested by hand above. A new export needs a row in
// one of the four tables, or a test of its own and its name in this set.
TEST(SurfaceAttributeForwardingTablesTest, EverySurfaceAttributeExportHasARow) {
  std::set<std::string> names = {"ZoSurfaceAttribute_CreateNew", "ZoSurfaceAttribute_CreateNew2",
                                 "ZoSurfaceAttribute_Release"};
  CollectRowNames(kRecordOperations, names);
  CollectRowNames(kRecordReadings, names);
  CollectRowNames(kTableOperations, names);
  CollectRowNames(kTableReadings, names);
  EXPECT_TRUE(EveryExportHasARow("SurfaceAttribute", names));
}

}  // namespace
}  // namespace ZO
