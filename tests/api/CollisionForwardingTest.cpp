// The ZoCollision_ family against the record's own fields and members, on records a host keeps
// in its own memory at every 4-byte alignment (a language without 16-byte alignment places them
// so inside its structures), and the one line test not covered by another family's table, the
// mesh's, with such a record.
#include "ForwardingSupport.h"
#include "api/CollisionObjectHandles.h"
#include "shapes/CollisionObjectAABBMesh.h"
#include "support/CollisionSamples.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZO {
namespace {

// Objects for the rows to name. The record stores the pointers without looking at them, but a
// checked build lets only live objects of the right kind in; these live for the whole run.
DynamicObject* SomeBody(int which) {
  static DynamicObject* const bodies[] = {DynamicObject::CreateNew(), DynamicObject::CreateNew(), DynamicObject::CreateNew(),
                                          DynamicObject::CreateNew()};
  return bodies[which];
}
CollisionObject* SomeShape(int which) {
  static CollisionObject* const shapes[] = {CollisionObjectCombo::CreateNew(), CollisionObjectCombo::CreateNew()};
  return shapes[which];
}
template <class Host, class Engine>
Host* HandleOf(Engine* object) {
  return reinterpret_cast<Host*>(object);
}

// A record with a value of its own in every field; with jointRow, flagged as a joint's row, so
// that the joint and shape getters have something to tell apart.
Collision Distinct(bool jointRow) {
  Collision c;
  FillEveryCollisionField(jointRow ? 0x10 | 0x40 | 0x100000 : 0x40 | 0x80 | 0x100000, c);
  return c;
}

// Every field of a record, the pads of position and normal among them (setters copy them).
void CaptureRecord(const Collision& c, Snapshot& s) {
  s.Add("position", c.position);
  s.Add("position.w", c.position.w);
  s.Add("normal", c.normal);
  s.Add("normal.w", c.normal.w);
  for (int i = 0; i < 8; ++i) s.Add("effectiveMass" + std::to_string(i), c.effectiveMass[i]);
  s.Add("flags", c.flags);
  s.Add("objectA", c.objectA);
  s.Add("objectB", c.objectB);
  s.Add("next", c.next);
  s.Add("restitution", c.restitution);
  s.Add("bias", c.bias);
  s.Add("impulse", c.impulse);
  s.Add("frictionCoefficient", c.frictionCoefficient);
  s.Add("time", c.time);
  s.Add("intersectingDepth", c.intersectingDepth);
  s.Add("collisionIdA", c.collisionIdA);
  s.Add("collisionIdB", c.collisionIdB);
  s.Add("collisionObjectA", c.collisionObjectA);
  s.Add("collisionObjectB", c.collisionObjectB);
  s.Add("attributeA", c.attributeA);
  s.Add("attributeB", c.attributeB);
}

// A pointer the export hands out into the host's record: where in the record it points.
double OffsetInRecord(const void* field, const ZoCollision* record) {
  return static_cast<double>(static_cast<const unsigned char*>(field) - reinterpret_cast<const unsigned char*>(record));
}

const Vec3 kPosition(-1, 0.5f, 2);
const Vec3 kNormal(0.6f, 0.8f, 0);

struct RecordRow {
  const char* name;
  void (*throughExport)(ZoCollision* record, HostArguments& host, Snapshot& results);
  void (*throughEngine)(Collision& record, Snapshot& results);
};

#define ZO_READING(export, expression)                                                    \
  {#export, [](ZoCollision* r, HostArguments&, Snapshot& out) { out.Add("value", export(r)); }, \
   [](Collision& c, Snapshot& out) { out.Add("value", expression); }}
#define ZO_SETTING(export, value, field)                                               \
  {#export, [](ZoCollision* r, HostArguments&, Snapshot&) { export(r, value); }, \
   [](Collision& c, Snapshot&) { c.field = value; }}

const RecordRow kRecordRows[] = {
    {"ZoCollision_Clear", [](ZoCollision* r, HostArguments&, Snapshot&) { ZoCollision_Clear(r); },
     [](Collision& c, Snapshot&) { c.Clear(); }},
    {"ZoCollision_Initialise",
     [](ZoCollision* r, HostArguments& h, Snapshot&) {
       ZoCollision_Initialise(r, HandleOf<ZoDynamicObject>(SomeBody(0)), HandleOf<ZoDynamicObject>(SomeBody(1)), 0.3f, 0.02f, h.Vec(kPosition),
                              h.Vec(kNormal));
     },
     [](Collision& c, Snapshot&) {
       c.Initialise(SomeBody(0), SomeBody(1), 0.3f, 0.02f, kPosition, kNormal);
     }},
    {"ZoCollision_GetPosition",
     [](ZoCollision* r, HostArguments&, Snapshot& out) {
       const ZoVec3* p = ZoCollision_GetPosition(r);
       out.Add("offset", OffsetInRecord(p, r));
       out.Add("value", HostArguments::Read<Vec3>(p));
     },
     [](Collision& c, Snapshot& out) {
       out.Add("offset", static_cast<double>(offsetof(Collision, position)));
       out.Add("value", c.position);
     }},
    {"ZoCollision_SetPosition", [](ZoCollision* r, HostArguments& h, Snapshot&) { ZoCollision_SetPosition(r, h.Vec(kPosition)); },
     [](Collision& c, Snapshot&) { c.position = kPosition; }},
    {"ZoCollision_GetNormal",
     [](ZoCollision* r, HostArguments&, Snapshot& out) {
       const ZoVec3* n = ZoCollision_GetNormal(r);
       out.Add("offset", OffsetInRecord(n, r));
       out.Add("value", HostArguments::Read<Vec3>(n));
     },
     [](Collision& c, Snapshot& out) {
       out.Add("offset", static_cast<double>(offsetof(Collision, normal)));
       out.Add("value", c.normal);
     }},
    {"ZoCollision_SetNormal", [](ZoCollision* r, HostArguments& h, Snapshot&) { ZoCollision_SetNormal(r, h.Vec(kNormal)); },
     [](Collision& c, Snapshot&) { c.normal = kNormal; }},
    ZO_READING(ZoCollision_GetObjectA, static_cast<const void*>(c.objectA)),
    ZO_READING(ZoCollision_GetObjectB, static_cast<const void*>(c.objectB)),
    {"ZoCollision_SetObjectA", [](ZoCollision* r, HostArguments&, Snapshot&) { ZoCollision_SetObjectA(r, HandleOf<ZoDynamicObject>(SomeBody(2))); },
     [](Collision& c, Snapshot&) { c.objectA = SomeBody(2); }},
    {"ZoCollision_SetObjectB", [](ZoCollision* r, HostArguments&, Snapshot&) { ZoCollision_SetObjectB(r, HandleOf<ZoDynamicObject>(SomeBody(3))); },
     [](Collision& c, Snapshot&) { c.objectB = SomeBody(3); }},
    ZO_READING(ZoCollision_GetCollisionObjectA, static_cast<const void*>(c.GetCollisionObjectA())),
    ZO_READING(ZoCollision_GetCollisionObjectA2, static_cast<const void*>(c.GetCollisionObjectA())),
    ZO_READING(ZoCollision_GetCollisionObjectB, static_cast<const void*>(c.GetCollisionObjectB())),
    ZO_READING(ZoCollision_GetCollisionObjectB2, static_cast<const void*>(c.GetCollisionObjectB())),
    {"ZoCollision_SetCollisionObjectA",
     [](ZoCollision* r, HostArguments&, Snapshot&) { ZoCollision_SetCollisionObjectA(r, HandleOf<ZoCollisionObject>(SomeShape(0))); },
     [](Collision& c, Snapshot&) { c.collisionObjectA = SomeShape(0); }},
    {"ZoCollision_SetCollisionObjectB",
     [](ZoCollision* r, HostArguments&, Snapshot&) { ZoCollision_SetCollisionObjectB(r, HandleOf<ZoCollisionObject>(SomeShape(1))); },
     [](Collision& c, Snapshot&) { c.collisionObjectB = SomeShape(1); }},
    ZO_READING(ZoCollision_GetJoint, static_cast<const void*>(c.GetJoint())),
    ZO_READING(ZoCollision_GetJoint2, static_cast<const void*>(c.GetJoint())),
    ZO_READING(ZoCollision_GetFlags, c.flags),
    ZO_SETTING(ZoCollision_SetFlags, 0x12345u, flags),
    {"ZoCollision_Flags",
     [](ZoCollision* r, HostArguments&, Snapshot& out) {
       unsigned int* flags = ZoCollision_Flags(r);
       out.Add("offset", OffsetInRecord(flags, r));
       *flags |= 0x10000u;  // the pointer has the record's 4-byte alignment
     },
     [](Collision& c, Snapshot& out) {
       out.Add("offset", static_cast<double>(offsetof(Collision, flags)));
       c.flags |= 0x10000u;
     }},
    ZO_READING(ZoCollision_CollisionOccurred, c.CollisionOccurred() ? 1 : 0),
    ZO_READING(ZoCollision_GetRestitution, c.restitution),
    ZO_SETTING(ZoCollision_SetRestitution, 0.9f, restitution),
    ZO_READING(ZoCollision_GetImpulse, c.impulse),
    ZO_SETTING(ZoCollision_SetImpulse, -3.0f, impulse),
    ZO_READING(ZoCollision_GetFrictionCoefficient, c.frictionCoefficient),
    ZO_SETTING(ZoCollision_SetFrictionCoefficient, 0.7f, frictionCoefficient),
    ZO_READING(ZoCollision_GetTime, c.time),
    ZO_SETTING(ZoCollision_SetTime, 0.1f, time),
    ZO_READING(ZoCollision_GetIntersectingDepth, c.intersectingDepth),
    ZO_SETTING(ZoCollision_SetIntersectingDepth, 0.05f, intersectingDepth),
    ZO_READING(ZoCollision_GetCollisionIdA, c.collisionIdA),
    ZO_READING(ZoCollision_GetCollisionIdB, c.collisionIdB),
    ZO_SETTING(ZoCollision_SetCollisionIdA, 21u, collisionIdA),
    ZO_SETTING(ZoCollision_SetCollisionIdB, 22u, collisionIdB),
    ZO_READING(ZoCollision_GetAttributeA, static_cast<int>(c.attributeA)),
    ZO_READING(ZoCollision_GetAttributeB, static_cast<int>(c.attributeB)),
    ZO_SETTING(ZoCollision_SetAttributeA, 31, attributeA),
    ZO_SETTING(ZoCollision_SetAttributeB, 32, attributeB),
    ZO_READING(ZoCollision_GetNext, static_cast<const void*>(c.next)),
};

#undef ZO_READING
#undef ZO_SETTING

class CollisionForwardingTest : public ::testing::TestWithParam<size_t> {};

// Each row once on a host's record placed at the offset and once through the engine on an
// aligned copy: the two records must end alike, and the results agree.
TEST_P(CollisionForwardingTest, RecordExportsDoWhatTheirMembersDoOnAHostsRecord) {
  for (bool jointRow : {false, true}) {
    for (const RecordRow& row : kRecordRows) {
      SCOPED_TRACE(std::string(row.name) + (jointRow ? " on a joint row" : " on a contact"));
      const Collision start = Distinct(jointRow);
      HostArguments host(GetParam());
      ZoCollision* record = host.Record(start);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(record) % 16, GetParam());
      Snapshot resultsExport, resultsEngine, afterExport, afterEngine;
      row.throughExport(record, host, resultsExport);
      CaptureRecord(HostArguments::Read<Collision>(record), afterExport);
      Collision viaEngine = start;
      row.throughEngine(viaEngine, resultsEngine);
      CaptureRecord(viaEngine, afterEngine);
      EXPECT_TRUE(Same(afterExport, afterEngine)) << "(through the export, then through the engine)";
      EXPECT_TRUE(Same(resultsExport, resultsEngine)) << "(returned through the export, then by the engine)";
    }
  }
}

// The mesh's line test, the only one without a row in another family's table, writes its hit
// into a host's record wherever it lies.
TEST_P(CollisionForwardingTest, TheMeshLineTestFillsAHostsRecord) {
  CollisionObjectAABBMesh* mesh = CollisionObjectAABBMesh::CreateNew();
  ASSERT_NE(mesh, nullptr);
  ASSERT_TRUE(mesh->Initialise(4, 1, 4));
  for (const Vec3& corner : {Vec3(-1, 0, -1), Vec3(-1, 0, 1), Vec3(1, 0, 1), Vec3(1, 0, -1)}) mesh->AddVertex(corner);
  const int32_t square[4] = {0, 3, 2, 1};  // clockwise seen from above: the front faces up
  mesh->AddPolygon(4, square, 7);
  mesh->FinishedAddingGeometry();
  const Vec3 start(0.25f, 2, -0.5f);
  const Vec3 down(0, -1, 0);

  HostArguments host(GetParam());
  ZoCollision* record = host.Record(LineRecord());
  const int hit = ZoCollisionObjectAABBMesh_TestLineForCollision(ToHost(mesh), host.Vec(start), host.Vec(down), 5.0f, record);
  Collision aligned = LineRecord();
  const bool engineHit = mesh->TestLineForCollision(start, down, 5.0f, aligned);
  ASSERT_TRUE(engineHit) << "the line should hit the square";
  Snapshot viaExport, viaEngine;
  CaptureLineResult(hit == 1, record, mesh, viaExport);
  CaptureLineResult(engineHit, aligned, mesh, viaEngine);
  EXPECT_TRUE(Same(viaExport, viaEngine));
  mesh->Release();
}

INSTANTIATE_TEST_SUITE_P(HostAlignments, CollisionForwardingTest, ::testing::ValuesIn(kHostOffsets), OffsetName);

TEST(CollisionForwardingTablesTest, EveryRecordExportHasARow) {
  std::set<std::string> names;
  CollectRowNames(kRecordRows, names);
  EXPECT_TRUE(EveryExportHasARow("Collision", names));
}

}  // namespace
}  // namespace ZO
