// The world's queries through the exported functions: host vectors and boxes that are only
// 4-byte aligned, the record the host holds, and the callback's pointer-sized user value.
#include "ForwardingSupport.h"
#include "api/PhysicsHandle.h"
#include "api/ZoPhysics.h"
#include "contacts/Collision.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ZO {
namespace {

// Gives a body the type the callback receives, so that visited handles can be compared with bodies
// the test made. Only the type changes, not the address.
ZoDynamicObject* Host(DynamicObject* body) { return reinterpret_cast<ZoDynamicObject*>(body); }

class PhysicsQueryApiTest : public WorldFixture {
 protected:
  // Passes the fixture's world to the exports as a handle with the same address.
  ZoPhysics* World() { return reinterpret_cast<ZoPhysics*>(physics); }
};

// Floats from an offset of one float into 16-byte aligned storage: 4-byte aligned only.
struct alignas(16) MisalignedFloats {
  // Takes up the first 4 bytes of the 16-byte aligned struct, so values[0] lies at offset 4,
  // values[4] at 20 and values[8] at 36, each 4 past a multiple of 16. An index such as 3 would
  // land on offset 16 and lose the misalignment.
  float pad;
  float values[15];
  template <class HostType>
  const HostType* At(int index, const float* source, int count) {
    // Copies into this object, so the returned pointer lasts only as long as the object, and index
    // + count must not exceed 15. A later call with an overlapping range changes what earlier
    // pointers see.
    std::memcpy(&values[index], source, sizeof(float) * static_cast<size_t>(count));
    return reinterpret_cast<const HostType*>(&values[index]);
  }
};

// The ball of radius 1 is centred at z = 5, so a line from the origin along z meets it at 5 - 1 =
// 4.
TEST_F(PhysicsQueryApiTest, ALineFromMisalignedHostVectorsFindsTheBodyAndFillsTheHostsRecord) {
  DynamicObject* ball = AddSphere(Vec3(0, 0, 5), false, 1.0f);
  MisalignedFloats host;
  const float start[4] = {0, 0, 0, 0};
  const float direction[4] = {0, 0, 1, 0};
  const ZoVec3* hostStart = host.At<ZoVec3>(0, start, 4);
  const ZoVec3* hostDirection = host.At<ZoVec3>(4, direction, 4);
  Collision record{};
  ZoCollision* result = reinterpret_cast<ZoCollision*>(&record);
  EXPECT_EQ(ZoPhysics_TestLineForCollision(World(), hostStart, hostDirection, 10.0f, result, ZO_LINE_TEST_COMBOS), 1);
  EXPECT_EQ(record.objectA, ball);
  EXPECT_NEAR(record.intersectingDepth, 4.0f, 1e-5f);
  EXPECT_EQ(ZoPhysics_TestLineForCollision(World(), hostStart, hostDirection, 10.0f, result, 0), 0)
      << "the ball's shape is a combo";
  // The miss overwrote the 4 left by the hit: the depth now equals the full line length of 10.
  EXPECT_EQ(record.intersectingDepth, 10.0f);

  const float end[4] = {0, 0, 10, 0};
  // Index 8 lies past the start and direction at 0 to 7, so hostStart can be used again.
  const ZoVec3* hostEnd = host.At<ZoVec3>(8, end, 4);
  EXPECT_EQ(ZoPhysics_TestLineForCollision2(World(), hostStart, hostEnd, result, ZO_LINE_TEST_COMBOS), 1);
  // The same hit as a fraction of the segment: 4 / 10 = 0.4.
  EXPECT_NEAR(record.time, 0.4f, 1e-6f);
}

struct Visit {
  std::vector<ZoDynamicObject*> bodies;
  void* userData = nullptr;
};
// The callback finds its record through this global because the user value is itself under test
// and cannot carry a pointer to the record. It must be set before each query that passes
// RecordVisit.
Visit* lastVisit = nullptr;

void RecordVisit(ZoDynamicObject* body, void* userData) {
  lastVisit->bodies.push_back(body);
  lastVisit->userData = userData;
}

// The user value is pointer-sized: a pointer above 4 GiB comes back whole, and values that
// fit in 32 bits come back as they went in.
TEST_F(PhysicsQueryApiTest, TheCallbackGetsEachBodyAndTheHostsValueUnchanged) {
  DynamicObject* ball = AddSphere(Vec3(3, 0, 0), true);
  MisalignedFloats host;
  // Two vectors of four floats, each with an unused fourth float of 0. The first equals the ball's
  // position.
  const float box[8] = {3, 0, 0, 0, 1, 1, 1, 0};
  const ZoAABB* hostBox = host.At<ZoAABB>(0, box, 8);
  // The first value needs more than 32 bits, the second would change if it were sign-extended, and
  // 0 shows that a null user value does not stop the callback.
  for (uintptr_t value : {uintptr_t{0x123456789ABCull}, uintptr_t{0xFFFFFFFFu}, uintptr_t{7}, uintptr_t{0}}) {
    Visit visit;
    lastVisit = &visit;
    ZoPhysics_ForAllIntersectingObjects(World(), hostBox, RecordVisit, reinterpret_cast<void*>(value));
    // An ASSERT, because the next line reads bodies[0], which an empty list does not have.
    ASSERT_EQ(visit.bodies.size(), 1u) << value;
    EXPECT_EQ(visit.bodies[0], Host(ball));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(visit.userData), value);
  }
  ZoPhysics_ForAllIntersectingObjects(World(), hostBox, nullptr, nullptr);  // nothing to call
  // The last Visit ended with the loop, so the pointer must not be kept.
  lastVisit = nullptr;
}

}  // namespace
}  // namespace ZO

// ---- The family against the engine members it forwards to

namespace ZO {
namespace {

// kStart plus 10 times kDirection is (6, 0.2, 0.1), which is kEnd, so both line rows test the same
// segment. It runs about 0.22 off the axis, inside the spheres' radius of 0.5.
const Vec3 kStart(-4.0f, 0.2f, 0.1f);
const Vec3 kDirection(1.0f, 0.0f, 0.0f);
const Vec3 kEnd(6.0f, 0.2f, 0.1f);
const AABB kAround{Vec3(0.5f, 0, 0), Vec3(2, 1, 1)};

// A world with a ball and a box on the x axis, and a ghost ball behind them.
struct QueryScene {
  // The index in this list is the body's number in captures. The scene holds a reference to each
  // until Dispose.
  std::vector<DynamicObject*> bodies;

  Physics* Make() {
    Physics::CreateInstance();
    Physics* world = Physics::GetInstance();
    if (world == nullptr) return nullptr;
    // Three spheres of radius 0.5; the last, at x = 4, becomes the ghost.
    for (const Vec3& position : {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(4, 0, 0)}) {
      DynamicObject* body = DynamicObject::CreateNew();
      body->InitialiseAsASphere(Vec3(), 0.5f);
      body->SetPosition(position);
      world->AddDynamicObject(body, false);
      bodies.push_back(body);
    }
    bodies.back()->SetGhost(true);
    return world;
  }
  void Capture(Physics& world, Snapshot& s) {
    s.Add("dynamicObjects", world.GetNumDynamicObjects());
    for (size_t i = 0; i < bodies.size(); ++i) CaptureBody(*bodies[i], s, "body" + std::to_string(i));
  }
  ZoPhysics* HandleOf(Physics* world) { return ToHost(world); }
  // The world goes first, while the scene's references still keep the bodies alive. Clearing the
  // list makes the next Make number its bodies from 0 again.
  void Dispose(Physics*) {
    Physics::DestroyInstance();
    for (DynamicObject* body : bodies) body->Release();
    bodies.clear();
  }
};

QueryScene queries;

// What a visit saw: the scene's bodies by number in the order handed over, and the host's
// value (the two runs of a row make their bodies anew, so addresses would differ).
struct Visited {
  std::vector<int> bodies;
  void* userData = nullptr;
};
Visited* lastVisited = nullptr;

void NoteVisit(ZoDynamicObject* body, void* userData) {
  const auto& bodies = queries.bodies;
  // Turns the address into the scene's number, so the sphere at x = 2 is noted as 1. A body the
  // scene did not make is noted as -1.
  const auto found = std::find(bodies.begin(), bodies.end(), reinterpret_cast<DynamicObject*>(body));
  lastVisited->bodies.push_back(found == bodies.end() ? -1 : static_cast<int>(found - bodies.begin()));
  lastVisited->userData = userData;
}

void CaptureVisits(const Visited& visited, Snapshot& out) {
  out.Add("visits", static_cast<double>(visited.bodies.size()));
  for (size_t i = 0; i < visited.bodies.size(); ++i) out.Add("visited " + std::to_string(i), visited.bodies[i]);
  out.Add("user data", visited.userData);
}

using QueryOperation = Operation<ZoPhysics, Physics>;

// The flags are written twice, as ZO_LINE_TEST_ values for the export and kLineQuery values for
// the member, and must name the same choices. Only the first row includes ghosts.
const QueryOperation kQueryOperations[] = {
    {"ZoPhysics_TestLineForCollision",
     [](ZoPhysics* p, HostArguments& h, Snapshot& out) {
       ZoCollision* record = h.Record(LineRecord());
       const int hit = ZoPhysics_TestLineForCollision(p, h.Vec(kStart), h.Vec(kDirection), 10.0f, record,
                                                      ZO_LINE_TEST_COMBOS | ZO_LINE_TEST_GHOSTS);
       // The export's int must be exactly 1 to count as a hit; any other number is captured as a
       // miss and would differ from the member's true.
       CaptureLineResult(hit == 1, record, queries.bodies[0], out);
     },
     [](Physics& p, Snapshot& out) {
       Collision record = LineRecord();
       const bool hit = p.TestLineForCollision(kStart, kDirection, 10.0f, record, kLineQueryCombos | kLineQueryGhosts);
       CaptureLineResult(hit, record, queries.bodies[0], out);
     },
     nullptr, false},
    {"ZoPhysics_TestLineForCollision2",
     [](ZoPhysics* p, HostArguments& h, Snapshot& out) {
       ZoCollision* record = h.Record(LineRecord());
       const int hit = ZoPhysics_TestLineForCollision2(p, h.Vec(kStart), h.Vec(kEnd), record, ZO_LINE_TEST_COMBOS);
       CaptureLineResult(hit == 1, record, queries.bodies[0], out);
     },
     [](Physics& p, Snapshot& out) {
       Collision record = LineRecord();
       const bool hit = p.TestLineForCollision2(kStart, kEnd, record, kLineQueryCombos);
       CaptureLineResult(hit, record, queries.bodies[0], out);
     },
     nullptr, false},
    {"ZoPhysics_ForAllIntersectingObjects",
     [](ZoPhysics* p, HostArguments& h, Snapshot& out) {
       Visited visited;
       lastVisited = &visited;
       ZoPhysics_ForAllIntersectingObjects(p, h.Box(kAround), NoteVisit, reinterpret_cast<void*>(uintptr_t{0xABCDEF012345}));
       CaptureVisits(visited, out);
     },
     [](Physics& p, Snapshot& out) {
       Visited visited;
       lastVisited = &visited;
       // The member's callback takes a DynamicObject, so this lambda casts and passes on to
       // NoteVisit. Both runs are thus recorded by the same code.
       p.ForAllIntersectingObjects(
           kAround, [](DynamicObject* body, void* userData) { NoteVisit(reinterpret_cast<ZoDynamicObject*>(body), userData); },
           reinterpret_cast<void*>(uintptr_t{0xABCDEF012345}));
       CaptureVisits(visited, out);
     },
     nullptr, false},
};

class PhysicsQueryForwardingTest : public ::testing::TestWithParam<size_t> {
 protected:
  // The scene creates the single world itself, so none may exist yet. A failure here skips the
  // test body, but GoogleTest still runs TearDown, which removes the leftover world before the
  // next test.
  void SetUp() override { ASSERT_EQ(Physics::GetInstance(), nullptr) << "a previous test left a world behind"; }
  void TearDown() override { Physics::DestroyInstance(); }
};

TEST_P(PhysicsQueryForwardingTest, QueryExportsDoWhatTheirMembersDo) { RunOperations(queries, kQueryOperations, GetParam()); }

INSTANTIATE_TEST_SUITE_P(HostAlignments, PhysicsQueryForwardingTest, ::testing::ValuesIn(kHostOffsets), OffsetName);

TEST(PhysicsQueryForwardingTablesTest, EveryQueryExportHasARow) {
  std::set<std::string> names;
  CollectRowNames(kQueryOperations, names);
  EXPECT_TRUE(EveryExportHasARow("PhysicsQuery", names));
}

}  // namespace
}  // namespace ZO
