// Misuse of the exports as a host meets it in a checked build: each refused call reports its
// function and its fault and changes nothing. A Release build checks nothing, so apart from the
// first test these are left out of it.
#include "api/ZoPhysics.h"
#include "support/MisuseReports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace ZO {
namespace {

// The expected answer comes from the macro this test is compiled with, so the test also fails when
// it is linked with a library built with the other setting.
TEST(MisuseReportTest, TheLibrarySaysWhetherItChecks) {
#if defined(ZO_CHECKED_API)
  EXPECT_EQ(ZoDiagnostics_IsChecked(), 1);
#else
  EXPECT_EQ(ZoDiagnostics_IsChecked(), 0);
#endif
}

#if defined(ZO_CHECKED_API)

// The reports print the offending value, so with these constants the expected texts end in nan,
// inf or -inf.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kDt = 1.0f / 60.0f;
// ExpectReport compares whole strings, so this has to match the library's wording letter for
// letter.
const char kNoWorld[] = "there is no world (ZoPhysics_CreateInstance has not been called, or ZoPhysics_DestroyInstance has)";

// The fourth component is set to zero rather than left open, because State compares w along with
// the other three.
ZoVec3 V(float x, float y, float z) { return ZoVec3{x, y, z, 0.0f}; }
// Builds an unrotated frame: the rows are the unit axes, so a test can spoil a single number and
// know that everything else in the frame is finite.
ZoFrame At(ZoVec3 position) { return ZoFrame{{{V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)}}, position}; }

// Everything the host can read of a world and of the objects in it, bit for bit (NaNs compare
// equal to themselves), so that a refused call can be shown to have changed none of it.
class State {
 public:
  // The bits are copied out instead of comparing floats, since a NaN is unequal to itself and -0
  // equals 0. With == on floats, an untouched NaN would look like a change and a flipped sign of
  // zero would be missed.
  void Add(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    words.push_back(bits);
  }
  // A negative value wraps round, so -1 is stored as 0xFFFFFFFF and two different ints still give
  // two different words.
  void Add(int value) { words.push_back(static_cast<uint32_t>(value)); }
  void Add(unsigned int value) { words.push_back(value); }
  // Records the address alone and nothing behind it. A pointer to a type without an overload of
  // its own converts to const void* and lands here, so a new value type returned by pointer needs
  // its own Add, or changes in its contents go unseen.
  void Add(const void* pointer) {
    const auto value = reinterpret_cast<uintptr_t>(pointer);
    words.push_back(static_cast<uint32_t>(value));
    // The upper half of the address goes in a second word, as a cast to 32 bits alone would drop
    // it. The shift needs a 64-bit uintptr_t.
    words.push_back(static_cast<uint32_t>(value >> 32));
  }
  // All four components count, so a call that wrote only to w would still be noticed.
  void Add(const ZoVec3* v) {
    for (float f : {v->x, v->y, v->z, v->w}) Add(f);
  }
  void Add(const ZoMat33* m) {
    for (const ZoVec3& row : m->row) Add(&row);
  }
  // A frame comes to 16 words: three rotation rows and a position, four floats each.
  void Add(const ZoFrame* f) {
    Add(&f->rotation);
    Add(&f->position);
  }
  void Add(const ZoAABB* b) {
    Add(&b->centre);
    Add(&b->halfExtent);
  }
  // Stores one word for each byte, padding included. That works for an object compared with itself
  // in place, whose padding stays as it was, but not for comparing two separate copies.
  void AddBytes(const void* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) words.push_back(static_cast<const unsigned char*>(bytes)[i]);
  }
  // The words carry no labels, so two states can be compared only if both were filled in the same
  // order. Vector equality also compares lengths, so an added table entry shows even before its
  // values do.
  bool operator==(const State& other) const { return words == other.words; }

 private:
  std::vector<uint32_t> words;
};

// Reads through the exports, which check their arguments too: the attribute has to be live, or the
// reading itself would make reports.
void AddAttribute(State& s, ZoSurfaceAttribute* attribute) {
  s.Add(ZoSurfaceAttribute_GetCollisionFriction(attribute));
  s.Add(ZoSurfaceAttribute_GetRestitution(attribute));
  s.Add(ZoSurfaceAttribute_GetTireFriction(attribute));
  s.Add(ZoSurfaceAttribute_GetTireFrictionFallOff(attribute));
  s.Add(ZoSurfaceAttribute_GetUserData(attribute));
}

// Getters that return vectors, matrices, frames or boxes by pointer are stored by value through
// the overloads of Add, so a change behind an unchanged pointer is caught.
void AddBody(State& s, ZoDynamicObject* body) {
  s.Add(ZoDynamicObject_GetFrame(body));
  s.Add(ZoDynamicObject_GetNextFrame(body));
  s.Add(ZoDynamicObject_GetPreviousFrame(body));
  s.Add(ZoDynamicObject_GetLinearVelocity(body));
  s.Add(ZoDynamicObject_GetAngularVelocity(body));
  s.Add(ZoDynamicObject_GetMass(body));
  s.Add(ZoDynamicObject_GetInverseMass(body));
  s.Add(ZoDynamicObject_GetInertia(body));
  s.Add(ZoDynamicObject_GetWorldSpaceInertia(body));
  s.Add(ZoDynamicObject_GetCenterOffset(body));
  s.Add(ZoDynamicObject_GetCenterOfMass(body));
  s.Add(ZoDynamicObject_GetWorldAABB(body));
  s.Add(ZoDynamicObject_GetFriction(body));
  s.Add(ZoDynamicObject_GetRestitution(body));
  s.Add(ZoDynamicObject_GetGravityMult(body));
  s.Add(ZoDynamicObject_GetRestTimeMultiplier(body));
  // These getters share one signature, so they can be called through one function pointer type. A
  // getter with another result type would not compile in this list and needs a line of its own.
  for (int (*flag)(ZoDynamicObject*) :
       {ZoDynamicObject_InfiniteMass, ZoDynamicObject_RotationDisabled, ZoDynamicObject_MovementDisabled,
        ZoDynamicObject_RigidFrictionDisabled, ZoDynamicObject_ExtraStability, ZoDynamicObject_CollisionDisabled,
        ZoDynamicObject_Ghost, ZoDynamicObject_UpdateDisabled, ZoDynamicObject_GetFindVelocityFromNextFrame,
        ZoDynamicObject_IsForceFastSolverEnabled, ZoDynamicObject_IsAllDampingDisabled, ZoDynamicObject_IsInMovingList,
        ZoDynamicObject_GetUserGroup, ZoDynamicObject_GetID, ZoDynamicObject_GetNumLineCollisions}) {
    s.Add(flag(body));
  }
  s.Add(ZoDynamicObject_GetUserGroupItemId(body));
  s.Add(ZoDynamicObject_GetUserData(body));
  // The shape and the world are recorded by address, which shows whether the body was given
  // another shape or was added to or taken out of a world.
  s.Add(ZoDynamicObject_GetCollisionObjectCombo(body));
  s.Add(ZoDynamicObject_GetPhysics(body));
}

// The smallest scene with one object of every kind a host holds: a world holding a falling
// sphere and a static box, a combo, a mesh, a line list, a surface attribute of the host's, a
// table entry, a contact record of the host's and a recorder.
class MisuseTest : public ::testing::Test {
 protected:
  // Builds the scene from the world outwards, as the registrations need the world and the static
  // object needs its combo. A failed ASSERT here makes GoogleTest skip the test body, though
  // TearDown still runs.
  void SetUp() override {
    ZoPhysics_CreateInstance();
    physics = ZoPhysics_GetInstance();
    ASSERT_NE(physics, nullptr);
    const ZoVec3 origin = V(0, 0, 0);
    body = ZoDynamicObject_CreateNew();
    ZoDynamicObject_InitialiseAsASphere(body, &origin, 0.5f);
    const ZoVec3 position = V(0, 3, 0);
    // The shape is centred on the body's own origin and the body is then moved, so the sphere of
    // radius 0.5 has its lowest point at y = 2.5.
    ZoDynamicObject_SetPosition(body, &position);
    ZoPhysics_AddDynamicObject(physics, body, 1);

    combo = ZoCollisionObjectCombo_CreateNew();
    ZoCollisionObjectCombo_InitialiseAsABox(combo, 8, 1, 8);
    ground = ZoStaticObject_CreateNew();
    ZoStaticObject_Initialise(ground, combo);
    ZoPhysics_AddStaticObject(physics, ground);

    mesh = ZoCollisionObjectAABBMesh_CreateNew();
    ZoCollisionObjectAABBMesh_Initialise(mesh, 3, 1, 3);
    // These become vertices 0, 1 and 2, the range that the report on a corner past the vertices
    // names. Taken in this order the edges are (0, 0, 1) and (1, 0, 0), whose cross product is (0,
    // 1, 0), so by the right-hand rule the triangle faces up.
    for (ZoVec3 corner : {V(0, 0, 0), V(0, 0, 1), V(1, 0, 0)}) ZoCollisionObjectAABBMesh_AddVertex(mesh, &corner);
    const int corners[] = {0, 1, 2};
    ZoCollisionObjectAABBMesh_AddPolygon(mesh, 3, corners, 0);
    // The mesh is closed from here on, yet the table still calls AddVertex and AddPolygon on it.
    // The reports expected there name the bad argument.
    ZoCollisionObjectAABBMesh_FinishedAddingGeometry(mesh);

    lines = ZoCollisionObjectLineList_CreateNew();
    // The count given to Initialise is of lines, not points: one line takes two ends. That is why
    // the table can expect a report on points[1] with a count of 1.
    const ZoVec3 ends[] = {V(0, 0, 0), V(0, -1, 0)};
    ZoCollisionObjectLineList_Initialise(lines, ends, 1);

    attribute = ZoSurfaceAttribute_CreateNew();
    // The entry is kept by its index, which stays good when the table grows; a pointer to it would
    // not, as a later test shows.
    entry = ZoPhysics_AddSurfaceAttribute2(physics);
    // The record is declared without an initialiser, and Snapshot reads every byte of it, so it
    // gets known contents first.
    ZoCollision_Clear(&record);
    recordingFile = ::testing::TempDir() + "misuse-test.zorec";
    recorder = ZoRecorder_Start(physics, recordingFile.c_str(), 0);
    ASSERT_NE(recorder, nullptr);
    // One step is simulated and then recorded with the same dt, so the snapshots compare a world
    // already in motion and a recorder already in use rather than values fresh from creation.
    ZoPhysics_Update(physics, kDt);
    ZoRecorder_RecordStep(recorder, kDt);
  }

  // Undoes SetUp with the world last. The recorder stops first, while the world it records still
  // exists, and its file is removed only once recording has ended. Releasing the body and the
  // static object while they are registered gives up only the host's hold; the world goes
  // afterwards.
  void TearDown() override {
    ZoRecorder_Stop(recorder);
    std::remove(recordingFile.c_str());
    ZoSurfaceAttribute_Release(attribute);
    ZoCollisionObjectLineList_Release(lines);
    ZoCollisionObjectAABBMesh_Release(mesh);
    ZoCollisionObjectCombo_Release(combo);
    ZoStaticObject_Release(ground);
    ZoDynamicObject_Release(body);
    ZoPhysics_DestroyInstance();
  }

  // Reads the whole scene through the getters in a fixed order, so two snapshots with nothing
  // changed between them are equal word for word. Every object of the fixture must be live when it
  // is called. A setting added to the library is covered only once its getter is added here.
  State Snapshot() {
    State s;
    s.Add(ZoPhysics_GetGravity(physics));
    s.Add(ZoPhysics_GetWorldDimensions(physics));
    for (int (*setting)(ZoPhysics*) :
         {ZoPhysics_GetMaxNumCollisions, ZoPhysics_GetMaxNumMovingObjects, ZoPhysics_GetSlowSolverMaxNumCollisions,
          ZoPhysics_GetSlowSolverMaxNumObjects, ZoPhysics_GetMaxNumObjectPairs, ZoPhysics_GetSpacialDivisionType,
          ZoPhysics_GetSpacialDivisionMaxMemory, ZoPhysics_IsMovementPropagationEnabled,
          ZoPhysics_IsRenderCollisionsEnabled, ZoPhysics_GetNumSurfaceAttributes}) {
      s.Add(setting(physics));
    }
    s.Add(ZoPhysics_GetSpacialDivisionMinSize(physics));
    // A function pointer does not convert to const void* by itself, hence the cast; what is
    // compared is which callback is set.
    s.Add(reinterpret_cast<const void*>(ZoPhysics_GetPreProcessCollisionCallBack(physics)));
    AddAttribute(s, ZoPhysics_GetDefaultSurfaceAttribute(physics));
    // The table is read by index and stored by value, so entries that moved without changing
    // compare equal. The number of entries is already among the settings above, so an added one
    // shows as well.
    for (int i = 0; i < ZoPhysics_GetNumSurfaceAttributes(physics); ++i) AddAttribute(s, ZoPhysics_GetSurfaceAttribute(physics, i));
    AddAttribute(s, attribute);
    AddBody(s, body);
    s.Add(ZoStaticObject_GetFrame(ground));
    s.Add(ZoStaticObject_GetNextFrame(ground));
    s.Add(ZoStaticObject_GetUserData(ground));
    // A static object has a body behind it, and reading that body in full catches a call that
    // reached it through the static object.
    AddBody(s, ZoStaticObject_GetDynamicObject(ground));
    s.Add(ZoCollisionObjectCombo_GetNumCollisionObjects(combo));
    s.Add(ZoCollisionObjectCombo_GetAABB(combo));
    s.Add(ZoCollisionObjectAABBMesh_GetAABB(mesh));
    s.Add(ZoCollisionObjectLineList_GetNumLines(lines));
    // This getter returns the box by value, while Add takes a pointer, so the box needs a name
    // before its address can be taken.
    const ZoAABB lineBox = ZoCollisionObjectLineList_CalculateBoundingBox(lines);
    s.Add(&lineBox);
    // The record is the host's own memory, so it is compared raw, including fields no getter
    // gives.
    s.AddBytes(&record, sizeof record);
    s.Add(ZoRecorder_GetNumSteps(recorder));
    return s;
  }

 public:  // the rows of the tables act on these
  // These are public because the rows take a MisuseTest&. The lambdas sit in a test class derived
  // from it, and C++ gives a derived class no access to protected members through a reference to
  // its base.
  ZoPhysics* physics = nullptr;
  ZoDynamicObject* body = nullptr;
  ZoStaticObject* ground = nullptr;
  ZoCollisionObjectCombo* combo = nullptr;
  ZoCollisionObjectAABBMesh* mesh = nullptr;
  ZoCollisionObjectLineList* lines = nullptr;
  ZoSurfaceAttribute* attribute = nullptr;
  // Starts at -1, the value that AddSurfaceAttribute2 returns when it adds nothing, so an unset
  // index is never mistaken for entry 0.
  int entry = -1;
  ZoCollision record;
  ZoRecorder* recorder = nullptr;
  std::string recordingFile;
};

// Expects exactly one report, of this function with this fault.
void ExpectReport(const std::vector<MisuseReport>& reports, const std::string& function, const std::string& fault) {
  // The ASSERT keeps reports[0] from being read when there is no report. It leaves only this
  // helper, so the caller goes on and still compares the snapshots.
  ASSERT_EQ(reports.size(), 1u) << "expected one report from " << function;
  EXPECT_EQ(reports[0].function, function);
  EXPECT_EQ(reports[0].fault, fault);
}

// A body, combo, static object, surface attribute or recorder made and given up on the spot,
// so that what the call gets is the address of an object that no longer lives.
ZoDynamicObject* ReleasedBody() {
  // The new body is never added to a world, so the one release gives up its last hold.
  ZoDynamicObject* released = ZoDynamicObject_CreateNew();
  ZoDynamicObject_Release(released);
  return released;
}
ZoCollisionObjectCombo* ReleasedCombo() {
  ZoCollisionObjectCombo* released = ZoCollisionObjectCombo_CreateNew();
  ZoCollisionObjectCombo_Release(released);
  return released;
}
ZoStaticObject* ReleasedStaticObject() {
  ZoStaticObject* released = ZoStaticObject_CreateNew();
  ZoStaticObject_Release(released);
  return released;
}
// A joint made on the body and removed again.
ZoPhysicsJoint* RemovedJoint(ZoDynamicObject* body) {
  // A null second body is accepted, so neither call makes a report and the one the row expects
  // comes from the use of the joint afterwards. The pair runs between the two snapshots, so adding
  // and removing a joint must also leave no trace in what Snapshot reads.
  ZoPhysicsJoint* removed = ZoDynamicObject_AddJoint(body, nullptr);
  ZoDynamicObject_RemoveJoint(body, removed);
  return removed;
}
ZoSurfaceAttribute* ReleasedAttribute() {
  ZoSurfaceAttribute* released = ZoSurfaceAttribute_CreateNew();
  ZoSurfaceAttribute_Release(released);
  return released;
}

// One row per family and kind of fault: the call, and the report it must give.
struct MisuseCase {
  // Only labels the row in the output when it fails; nothing compares it.
  const char* what;
  // A std::function rather than a plain function pointer, since many rows capture the bad values
  // set up at the top of the test.
  std::function<void(MisuseTest&)> call;
  const char* function;
  const char* fault;
};

// Passes one kind of handle off as another, which the compiler would otherwise reject. The result
// is handed to an export as an address and not read here. Rows that mix up combos, meshes and line
// lists do without it, as those functions take each of these pointers unconverted.
template <class To, class From>
To* As(From* handle) {
  return reinterpret_cast<To*>(handle);
}

// Runs each row between two snapshots and expects one report and no change. As the number of
// reports is checked too, a new row should carry a single fault and keep its other arguments good;
// any helper call in it must pass without a report.
TEST_F(MisuseTest, EachFamilyRefusesEachKindOfFaultAndChangesNothing) {
  // Only y is bad, with a finite x before it, so a report has to find the right component: "y is
  // nan".
  const ZoVec3 nanVector = V(1, kNaN, 0);
  const ZoFrame nanFrame = At(V(kNaN, 0, 0));
  ZoFrame infiniteRotation = At(V(0, 0, 0));
  // This is the last of the nine rotation numbers, 1 before it is spoiled. The check must go
  // through the whole matrix to report "rotation row 2 z is -inf".
  infiniteRotation.rotation.row[2].z = -kInfinity;
  const ZoVec3 points[] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)};
  // The first end is good and the second is not, so the expected report names points[1] and its z.
  const ZoVec3 badLines[] = {V(0, 0, 0), V(0, 0, kInfinity)};
  // Corners 0 and 1 exist, but 7 lies outside the vertices 0 .. 2, so the report must name
  // cornerIndices[2].
  const int farCorner[] = {0, 1, 7};
  const ZoMat33 identity = At(V(0, 0, 0)).rotation;
  const float limits[] = {-0.5f, 0.0f, 0.5f};
  // Goes in as the minimum beside the finite limits as the maximum, so only minAngles can be at
  // fault, at index 1.
  const float nanLimits[] = {0.0f, kNaN, 0.0f};
  const MisuseCase cases[] = {
      // the world
      {"null world", [](MisuseTest&) { ZoPhysics_Update(nullptr, kDt); }, "ZoPhysics_Update", "physics is null"},
      {"a body for the world", [](MisuseTest& t) { ZoPhysics_Update(As<ZoPhysics>(t.body), kDt); }, "ZoPhysics_Update",
       "physics is a body, not the world"},
      {"non-finite step", [](MisuseTest& t) { ZoPhysics_Update(t.physics, kInfinity); }, "ZoPhysics_Update",
       "dt is not finite (inf)"},
      {"non-finite gravity", [&](MisuseTest& t) { ZoPhysics_SetGravity(t.physics, &nanVector); }, "ZoPhysics_SetGravity",
       "gravity is not finite (y is nan)"},
      {"negative limit", [](MisuseTest& t) { ZoPhysics_SetMaxNumMovingObjects(t.physics, -1); },
       "ZoPhysics_SetMaxNumMovingObjects", "maxNumMovingObjects is negative (-1)"},
      {"released body registered", [](MisuseTest& t) { ZoPhysics_AddDynamicObject(t.physics, ReleasedBody(), 1); },
       "ZoPhysics_AddDynamicObject", "body is not a live body (released, or never one)"},
      {"a body registered as static", [](MisuseTest& t) { ZoPhysics_AddStaticObject(t.physics, As<ZoStaticObject>(t.body)); },
       "ZoPhysics_AddStaticObject", "object is a body, not a static object"},
      {"query without its record", [&](MisuseTest& t) { ZoPhysics_TestLineForCollision2(t.physics, &points[0], &points[1], nullptr, 0); },
       "ZoPhysics_TestLineForCollision2", "result is null"},
      // bodies
      {"double release", [](MisuseTest&) { ZoDynamicObject_Release(ReleasedBody()); }, "ZoDynamicObject_Release",
       "body is not a live body (released, or never one)"},
      {"a combo for a body", [](MisuseTest& t) { ZoDynamicObject_SetMass(As<ZoDynamicObject>(t.combo), 2.0f); },
       "ZoDynamicObject_SetMass", "body is a combo, not a body"},
      {"a static object for a body", [](MisuseTest& t) { ZoDynamicObject_SetToMoving(As<ZoDynamicObject>(t.ground), 1); },
       "ZoDynamicObject_SetToMoving", "body is a static object, not a body"},
      {"the world for a body", [](MisuseTest& t) { ZoDynamicObject_GetMass(As<ZoDynamicObject>(t.physics)); },
       "ZoDynamicObject_GetMass", "body is the world, not a body"},
      {"infinite mass value", [](MisuseTest& t) { ZoDynamicObject_SetMass(t.body, kInfinity); }, "ZoDynamicObject_SetMass",
       "mass is not finite (inf)"},
      {"non-finite velocity", [&](MisuseTest& t) { ZoDynamicObject_SetLinearVelocity(t.body, &nanVector); },
       "ZoDynamicObject_SetLinearVelocity", "velocity is not finite (y is nan)"},
      {"non-finite frame", [&](MisuseTest& t) { ZoDynamicObject_SetFrame(t.body, &infiniteRotation); },
       "ZoDynamicObject_SetFrame", "frame is not finite (rotation row 2 z is -inf)"},
      {"null box", [](MisuseTest& t) { ZoDynamicObject_InitialiseAsABox(t.body, nullptr); },
       "ZoDynamicObject_InitialiseAsABox", "box is null"},
      {"negative point count", [&](MisuseTest& t) { ZoDynamicObject_InitialiseFromPointList(t.body, points, -4); },
       "ZoDynamicObject_InitialiseFromPointList", "count is negative (-4)"},
      {"a mesh for a body's other", [](MisuseTest& t) { ZoDynamicObject_IsAllowedToCollideWith(t.body, As<ZoDynamicObject>(t.mesh)); },
       "ZoDynamicObject_IsAllowedToCollideWith", "other is a polygon mesh, not a body"},
      {"a released shape", [](MisuseTest& t) { ZoDynamicObject_Initialise(t.body, ReleasedCombo()); },
       "ZoDynamicObject_Initialise", "shape is not a live collision object (released, or never one)"},
      {"line result past the end", [](MisuseTest& t) { ZoDynamicObject_GetLineCollision(t.body, 0); },
       "ZoDynamicObject_GetLineCollision", "index is 0, and there is nothing to index"},
      // static objects
      {"released static object", [](MisuseTest&) { ZoStaticObject_GetFrame(ReleasedStaticObject()); }, "ZoStaticObject_GetFrame",
       "object is not a live static object (released, or never one)"},
      {"a body for a static object", [](MisuseTest& t) { ZoStaticObject_Finalise(As<ZoStaticObject>(t.body)); },
       "ZoStaticObject_Finalise", "object is a body, not a static object"},
      {"non-finite next frame", [&](MisuseTest& t) { ZoStaticObject_SetNextFrame(t.ground, &nanFrame); },
       "ZoStaticObject_SetNextFrame", "frame is not finite (position x is nan)"},
      // combos
      {"a mesh for a combo", [](MisuseTest& t) { ZoCollisionObjectCombo_InitialiseAsABox(t.mesh, 1, 1, 1); },
       "ZoCollisionObjectCombo_InitialiseAsABox", "combo is a polygon mesh, not a combo"},
      {"a body as a child", [](MisuseTest& t) { ZoCollisionObjectCombo_AddCollisionObject(t.combo, As<ZoCollisionObject>(t.body)); },
       "ZoCollisionObjectCombo_AddCollisionObject", "child is a body, not a collision object"},
      {"non-finite radius", [&](MisuseTest& t) { ZoCollisionObjectCombo_InitialiseAsASphere(t.combo, &points[0], kNaN); },
       "ZoCollisionObjectCombo_InitialiseAsASphere", "radius is not finite (nan)"},
      {"capsule without an end", [&](MisuseTest& t) { ZoCollisionObjectCombo_InitialiseAsACapsule(t.combo, &points[0], nullptr, 1); },
       "ZoCollisionObjectCombo_InitialiseAsACapsule", "pointB is null"},
      {"non-finite size", [](MisuseTest& t) { ZoCollisionObjectCombo_InitialiseAsABox(t.combo, 1, kNaN, 1); },
       "ZoCollisionObjectCombo_InitialiseAsABox", "height is not finite (nan)"},
      {"released combo", [](MisuseTest&) { ZoCollisionObjectCombo_GetAABB(ReleasedCombo()); }, "ZoCollisionObjectCombo_GetAABB",
       "combo is not a live collision object (released, or never one)"},
      {"hull of a null list", [](MisuseTest& t) { ZoCollisionObjectCombo_InitialiseFromPointList(t.combo, nullptr, 4); },
       "ZoCollisionObjectCombo_InitialiseFromPointList", "points is null"},
      // meshes
      {"a combo for a mesh", [&](MisuseTest& t) { ZoCollisionObjectAABBMesh_AddVertex(t.combo, &points[0]); },
       "ZoCollisionObjectAABBMesh_AddVertex", "mesh is a combo, not a polygon mesh"},
      {"non-finite vertex", [&](MisuseTest& t) { ZoCollisionObjectAABBMesh_AddVertex(t.mesh, &nanVector); },
       "ZoCollisionObjectAABBMesh_AddVertex", "vertex is not finite (y is nan)"},
      {"corner past the vertices", [&](MisuseTest& t) { ZoCollisionObjectAABBMesh_AddPolygon(t.mesh, 3, farCorner, 0); },
       "ZoCollisionObjectAABBMesh_AddPolygon", "cornerIndices[2] is 7, outside the mesh's vertices 0 .. 2"},
      {"null file name", [](MisuseTest& t) { ZoCollisionObjectAABBMesh_SaveToFile(t.mesh, nullptr); },
       "ZoCollisionObjectAABBMesh_SaveToFile", "fileName is null"},
      // line lists and simple shapes
      {"a combo for a line list", [](MisuseTest& t) { ZoCollisionObjectLineList_GetNumLines(t.combo); },
       "ZoCollisionObjectLineList_GetNumLines", "lines is a combo, not a line list"},
      {"non-finite line end", [&](MisuseTest& t) { ZoCollisionObjectLineList_Initialise(t.lines, badLines, 1); },
       "ZoCollisionObjectLineList_Initialise", "points[1] is not finite (z is inf)"},
      {"a combo for a simple shape", [](MisuseTest& t) { ZoCollisionObjectSimple_CalculateBoundingBox(t.combo); },
       "ZoCollisionObjectSimple_CalculateBoundingBox", "object is a combo, not a simple shape or line list"},
      {"mass without its output", [](MisuseTest& t) {
         // The other two outputs are real variables, so the null mass is the only fault. They need
         // no starting values, as a refused call has nothing to read from them.
         ZoVec3 centre;
         ZoMat33 inertia;
         ZoCollisionObjectLineList_CalculateMass(t.lines, 1.0f, nullptr, &centre, &inertia);
       },
       "ZoCollisionObjectLineList_CalculateMass", "mass is null"},
      // contact records and line results
      {"null record", [](MisuseTest&) { ZoCollision_GetNormal(nullptr); }, "ZoCollision_GetNormal", "collision is null"},
      {"a body for a record", [](MisuseTest& t) { ZoCollision_SetFlags(As<ZoCollision>(t.body), 2u); }, "ZoCollision_SetFlags",
       "collision is a body, not a record"},
      {"non-finite normal", [&](MisuseTest& t) { ZoCollision_SetNormal(&t.record, &nanVector); }, "ZoCollision_SetNormal",
       "normal is not finite (y is nan)"},
      {"a released body named", [](MisuseTest& t) { ZoCollision_SetObjectB(&t.record, ReleasedBody()); }, "ZoCollision_SetObjectB",
       "object is not a live body (released, or never one)"},
      {"null line result", [](MisuseTest&) { ZoLineIntersection_GetIntersectionDepth(nullptr); },
       "ZoLineIntersection_GetIntersectionDepth", "record is null"},
      // surface attributes
      {"released attribute", [](MisuseTest&) { ZoSurfaceAttribute_SetRestitution(ReleasedAttribute(), 0.5f); },
       "ZoSurfaceAttribute_SetRestitution", "attribute is not a live surface attribute (released, a table entry since moved, or never one)"},
      {"a table entry released", [](MisuseTest& t) { ZoSurfaceAttribute_Release(ZoPhysics_GetSurfaceAttribute(t.physics, t.entry)); },
       "ZoSurfaceAttribute_Release", "attribute is the world's, not one made by ZoSurfaceAttribute_CreateNew"},
      {"non-finite friction", [](MisuseTest& t) { ZoSurfaceAttribute_SetCollisionFriction(t.attribute, -kInfinity); },
       "ZoSurfaceAttribute_SetCollisionFriction", "friction is not finite (-inf)"},
      {"a combo as the table's source", [](MisuseTest& t) { ZoPhysics_AddSurfaceAttribute(t.physics, As<ZoSurfaceAttribute>(t.combo)); },
       "ZoPhysics_AddSurfaceAttribute", "source is a combo, not a surface attribute"},
      // joints
      {"removed joint", [](MisuseTest& t) { ZoPhysicsJoint_GetType(RemovedJoint(t.body)); }, "ZoPhysicsJoint_GetType",
       "joint is not a live joint (released, or never one)"},
      {"a removed joint removed again", [](MisuseTest& t) { ZoDynamicObject_RemoveJoint(t.body, RemovedJoint(t.body)); },
       "ZoDynamicObject_RemoveJoint", "joint is not a live joint (released, or never one)"},
      {"a body for a joint", [](MisuseTest& t) { ZoPhysicsJoint_SetBroken(As<ZoPhysicsJoint>(t.body), 0); },
       "ZoPhysicsJoint_SetBroken", "joint is a body, not a joint"},
      {"a combo for a jointed body", [](MisuseTest& t) { ZoDynamicObject_AddJoint(t.body, As<ZoDynamicObject>(t.combo)); },
       "ZoDynamicObject_AddJoint", "other is a combo, not a body"},
      {"non-finite limit", [&](MisuseTest& t) { ZoDynamicObject_AddJoint2(t.body, nullptr, &points[0], &points[1], &identity, nanLimits, limits); },
       "ZoDynamicObject_AddJoint2", "minAngles is not finite ([1] is nan)"},
      {"limits without their array", [&](MisuseTest& t) { ZoDynamicObject_AddRotationConstraint(t.body, nullptr, &identity, limits, nullptr); },
       "ZoDynamicObject_AddRotationConstraint", "maxAngles is null"},
      {"non-finite hinge axis", [&](MisuseTest& t) {
         // The row makes its own joint and removes it again; one left behind would stay on the
         // shared body through all later rows. The refused call in between leaves the joint live,
         // so its removal makes no report.
         ZoPhysicsJoint* joint = ZoDynamicObject_AddJoint(t.body, nullptr);
         ZoPhysicsJoint_InitialiseHinge(joint, &points[0], &nanVector, -1.0f, 1.0f);
         ZoDynamicObject_RemoveJoint(t.body, joint);
       },
       "ZoPhysicsJoint_InitialiseHinge", "axis is not finite (y is nan)"},
      {"infinite break force", [](MisuseTest& t) {
         ZoPhysicsJoint* joint = ZoDynamicObject_AddJoint(t.body, nullptr);
         // The joint and its removal are correct calls, so the one report expected belongs to this
         // line.
         ZoPhysicsJoint_SetBreakForce(joint, kInfinity);
         ZoDynamicObject_RemoveJoint(t.body, joint);
       },
       "ZoPhysicsJoint_SetBreakForce", "breakForce is not finite (inf)"},
      // recorders
      {"a body for a recorder", [](MisuseTest& t) { ZoRecorder_GetNumSteps(As<ZoRecorder>(t.body)); }, "ZoRecorder_GetNumSteps",
       "recorder is a body, not a recorder"},
      {"non-finite recorded step", [](MisuseTest& t) { ZoRecorder_RecordStep(t.recorder, kNaN); }, "ZoRecorder_RecordStep",
       "dt is not finite (nan)"},
      {"recording to no file", [](MisuseTest& t) { ZoRecorder_Start(t.physics, nullptr, 0); }, "ZoRecorder_Start",
       "fileName is null"},
  };
  for (const MisuseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken anew for each row, so a change made by one row is not blamed on those after it.
    const State before = Snapshot();
    MisuseLog log;
    c.call(*this);
    // Take hands over the reports so far and leaves the log empty, which lets one log serve
    // several checks in the tests below.
    ExpectReport(log.Take(), c.function, c.fault);
    EXPECT_TRUE(Snapshot() == before) << "the refused call changed something";
  }
}

// The engine frees some objects itself when their last holder lets go: a shape made for a body,
// a body the world held alone, the joints of a body that goes, the entries a table moves as it
// grows. A host pointer kept to one
// is refused, without the call reaching the freed memory.
TEST_F(MisuseTest, ObjectsTheEngineFreesAreRefusedAfterwards) {
  // the one-sphere combo the body made for itself goes when the body is given a new shape
  ZoCollisionObjectCombo* ownShape = ZoDynamicObject_GetCollisionObjectCombo(body);
  const ZoAABB box = {V(0, 0, 0), V(0.5f, 0.5f, 0.5f)};
  // The new shape replaces the sphere combo, and ownShape keeps the old address. It is used below
  // only as an argument to a checked call.
  ZoDynamicObject_ReinitCollisionAsABox(body, &box, 0);
  // a body the world alone holds goes when it leaves the world
  ZoDynamicObject* held = ZoDynamicObject_CreateNew();
  const ZoVec3 origin = V(0, 0, 0);
  ZoDynamicObject_InitialiseAsASphere(held, &origin, 0.25f);
  ZoPhysics_AddDynamicObject(physics, held, 1);
  // a joint goes with the body that owns it, and one tied to it goes with the body it names
  ZoPhysicsJoint* owned = ZoDynamicObject_AddJoint(held, body);
  // Together the two joints cover both directions: held owns the first and is merely named by the
  // second, which belongs to the fixture's body. Both must go when held goes.
  ZoPhysicsJoint* tied = ZoDynamicObject_AddJoint(body, held);
  // The host lets go first, while the world still holds the body, so held is still live for the
  // removal on the next line. That removal drops the last hold and frees the body with both
  // joints.
  ZoDynamicObject_Release(held);
  ZoPhysics_RemoveDynamicObject(physics, held);
  // a table entry moves when the table outgrows its first 8 entries
  ZoSurfaceAttribute* moved = ZoPhysics_GetSurfaceAttribute(physics, entry);
  while (ZoPhysics_GetNumSurfaceAttributes(physics) <= 8) ZoPhysics_AddSurfaceAttribute2(physics);
  // The checks below mean something only if the old address is stale. The loop stops at nine
  // entries, one more than the first eight places; if the entry had not moved, moved would still
  // be live and the call on it would be accepted.
  ASSERT_NE(ZoPhysics_GetSurfaceAttribute(physics, entry), moved) << "the table should have moved its entries";

  // Taken after the objects were freed, so it already holds the new box shape and the grown table;
  // what it guards is the refused calls alone.
  const State before = Snapshot();
  MisuseLog log;
  // This getter's report says "live combo", while GetAABB on a released combo says "live collision
  // object". The wording belongs to the function, so an expected text cannot be carried over from
  // another one.
  EXPECT_EQ(ZoCollisionObjectCombo_GetNumCollisionObjects(ownShape), 0);
  ExpectReport(log.Take(), "ZoCollisionObjectCombo_GetNumCollisionObjects",
               "combo is not a live combo (released, or never one)");
  EXPECT_EQ(ZoDynamicObject_GetID(held), 0);
  ExpectReport(log.Take(), "ZoDynamicObject_GetID", "body is not a live body (released, or never one)");
  for (ZoPhysicsJoint* joint : {owned, tied}) {
    EXPECT_EQ(ZoPhysicsJoint_GetObjectA(joint), nullptr);
    ExpectReport(log.Take(), "ZoPhysicsJoint_GetObjectA", "joint is not a live joint (released, or never one)");
  }
  EXPECT_EQ(ZoSurfaceAttribute_GetUserData(moved), 0);
  ExpectReport(log.Take(), "ZoSurfaceAttribute_GetUserData",
               "attribute is not a live surface attribute (released, a table entry since moved, or never one)");
  EXPECT_TRUE(Snapshot() == before);
}

// Before the first world and after the last, a world function has no world to act on, whatever
// pointer it is given; the pointer of a destroyed world is refused as well.
TEST(MisuseWorldLifecycleTest, WorldFunctionsWithoutAWorldAreRefused) {
  // The test needs a process without a world, so each test that creates one has to destroy it.
  ASSERT_EQ(ZoPhysics_GetInstance(), nullptr);
  MisuseLog log;
  // The pointer is null as well, yet the expected fault is the missing world: that is checked
  // before the argument. With a world in place the same call reports "physics is null".
  ZoPhysics_Update(nullptr, kDt);
  ExpectReport(log.Take(), "ZoPhysics_Update", kNoWorld);

  ZoPhysics_CreateInstance();
  ZoPhysics* physics = ZoPhysics_GetInstance();
  ZoDynamicObject* body = ZoDynamicObject_CreateNew();
  const ZoVec3 origin = V(0, 0, 0);
  ZoDynamicObject_InitialiseAsASphere(body, &origin, 0.5f);
  ZoPhysics_DestroyInstance();
  // The body is live and the pointer is not null, so the missing world is the only reason to
  // refuse.
  ZoPhysics_AddDynamicObject(physics, body, 1);
  ExpectReport(log.Take(), "ZoPhysics_AddDynamicObject", kNoWorld);
  // Works without a world, as a body is an object of the host's own and outlives the world it was
  // made beside.
  EXPECT_EQ(ZoDynamicObject_GetPhysics(body), nullptr) << "the body must not have been registered";
  const std::string neverWritten = ::testing::TempDir() + "never-written.zorec";
  // Clears away a file an earlier run might have left, so that finding none below proves this call
  // did not create one.
  std::remove(neverWritten.c_str());
  EXPECT_EQ(ZoRecorder_Start(physics, neverWritten.c_str(), 0), nullptr);
  ExpectReport(log.Take(), "ZoRecorder_Start", kNoWorld);
  EXPECT_EQ(std::fopen(neverWritten.c_str(), "rb"), nullptr);

  // a second world is the world, whatever became of the first one's pointer
  ZoPhysics_CreateInstance();
  ZoPhysics* second = ZoPhysics_GetInstance();
  // An accepted call must be silent too: the log has been emptied by each Take, so any report
  // found next would come from creating, fetching or updating the second world.
  ZoPhysics_Update(second, kDt);
  EXPECT_TRUE(log.Take().empty());
  ZoPhysics_DestroyInstance();
  ZoDynamicObject_Release(body);
}

// Without a callback of the host's, a report is one line on stderr; with one, the callback gets
// the function, the fault and the host's value.
TEST(MisuseReportTest, AReportGoesToTheHostsCallbackOrToStderr) {
  // Null for the callback selects the built-in output, whatever callback was set before.
  ZoDiagnostics_SetMisuseCallBack(nullptr, nullptr);
  ::testing::internal::CaptureStderr();
  ZoDynamicObject_SetMass(nullptr, 1.0f);
  // Fixes the whole line: the library's name, the function, the fault and one newline at the end.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ZoPhysics: ZoDynamicObject_SetMass: body is null\n");

  struct Seen {
    std::string function, fault;
    int calls = 0;
  } seen;
  ZoDiagnostics_SetMisuseCallBack(
      [](const char* function, const char* fault, void* userData) {
        // The lambda captures nothing, as it has to convert to a plain function pointer, so its
        // target arrives through userData. Both texts are copied into strings, so the test does
        // not depend on how long the pointers stay good.
        Seen& s = *static_cast<Seen*>(userData);
        s.function = function;
        s.fault = fault;
        ++s.calls;
      },
      &seen);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ZoStaticObject_GetUserData(nullptr), nullptr);
  // With a callback set, the report goes there instead of to stderr, not to both.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.function, "ZoStaticObject_GetUserData");
  EXPECT_EQ(seen.fault, "object is null");
  // The library would otherwise keep a pointer to seen, which ends with this test, and the next
  // report would write through it.
  ZoDiagnostics_SetMisuseCallBack(FailOnMisuse, nullptr);
}

// A refused getter hands back a neutral value the host can read without a crash: zeros behind
// the value pointers, null objects, zero numbers.
TEST(MisuseReportTest, RefusedGettersGiveNeutralResults) {
  MisuseLog log;
  const ZoFrame* frame = ZoDynamicObject_GetFrame(nullptr);
  ASSERT_NE(frame, nullptr);
  // A neutral result has to meet the same alignment as a real one, because a host may load it with
  // instructions that need 16 bytes.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(frame) % 16, 0u) << "every pointer the engine returns is 16-byte aligned";
  const ZoFrame zeroFrame{};
  // Compares bytes, so the fourth components must be zero as well, and a -0 would not pass.
  EXPECT_EQ(std::memcmp(frame, &zeroFrame, sizeof zeroFrame), 0);
  const ZoVec3* velocity = ZoDynamicObject_GetLinearVelocity(nullptr);
  ASSERT_NE(velocity, nullptr);
  EXPECT_EQ(velocity->x, 0.0f);
  EXPECT_EQ(velocity->y, 0.0f);
  EXPECT_EQ(velocity->z, 0.0f);
  // A getter for reading can hand every caller the same zeros. Through a writable pointer one host
  // write would alter what the next refused call returns, so this one gives null.
  EXPECT_EQ(ZoCollision_Flags(nullptr), nullptr) << "a writable pointer is never shared";
  EXPECT_EQ(ZoDynamicObject_GetPhysics(nullptr), nullptr);
  EXPECT_EQ(ZoPhysics_AddSurfaceAttribute2(nullptr), -1) << "as when memory runs out: the default attribute";
  // A good position leaves the null body as the only fault.
  const ZoVec3 atOrigin = V(0, 0, 0);
  const ZoVec3 still = ZoDynamicObject_GetVelocityAtWorldPosition(nullptr, &atOrigin);
  EXPECT_EQ(still.x, 0.0f);
  // One report for each of the six refused calls above; a call added to this test raises the
  // number.
  EXPECT_EQ(log.Take().size(), 6u);
}

// Every export is reached by some check: each one given null or zero for all its arguments
// reports once, under its own name, that a pointer it needs is null or that there is no world,
// and neither the world nor anything in it changes. The table is every name of the export
// lists; the exports listed here take nothing that could be wrong.
const std::set<std::string> kExportsWithNothingToRefuse = {
    // no arguments
    "ZoPhysics_CreateInstance", "ZoPhysics_GetInstance", "ZoPhysics_DestroyInstance", "ZoDynamicObject_CreateNew",
    "ZoDynamicObject_CreateUserGroup", "ZoDynamicObject_GetNextCollision", "ZoStaticObject_CreateNew",
    "ZoSurfaceAttribute_CreateNew", "ZoCollisionObjectCombo_CreateNew", "ZoCollisionObjectAABBMesh_CreateNew",
    "ZoCollisionObjectLineList_CreateNew", "ZoDiagnostics_IsChecked",
    // only arguments that may be null or zero
    "ZoPhysics_CreateInstance2", "ZoSurfaceAttribute_Release", "ZoDebugDraw_SetLineCallBack",
    "ZoDebugDraw_SetTriangleCallBack", "ZoDebugDraw_SetContactCallBack", "ZoDiagnostics_SetMisuseCallBack",
};

// Gives null for a pointer and zero for a number. Zero is finite, so a call made with these values
// is refused for its pointers or for the missing world.
template <class T>
T Nothing() {
  return T{};
}

// Left without a body, so a table name that is not a plain function fails to compile instead of
// being skipped.
template <auto function>
struct NullCall;
// Takes the parameter types from the function's own type. For ZoPhysics_Update they are a world
// pointer and a float, so Run calls ZoPhysics_Update(nullptr, 0.0f). A changed signature is
// followed without any edit here.
template <class Result, class... Arguments, Result (*function)(Arguments...)>
struct NullCall<function> {
  static void Run() { function(Nothing<Arguments>()...); }
};

struct ExportRow {
  const char* name;
  // Run has the same type for every export, which is what lets functions of all signatures stand
  // in one array.
  void (*call)();
};

// Name and call come from the same token, so they cannot drift apart: ZO_EXPORT(ZoPhysics_Update)
// becomes the string "ZoPhysics_Update" and the Run that calls that function.
#define ZO_EXPORT(name) {#name, &NullCall<&name>::Run},
const ExportRow kEveryExport[] = {
#include "ExportTable.inc"
};
#undef ZO_EXPORT

// Expects one report from each row under the row's own name. worldFault is the text accepted from
// the functions that need a world, which depends on whether one exists.
void CallEveryExportWithNothing(const char* worldFault) {
  MisuseLog log;
  for (const ExportRow& row : kEveryExport) {
    // The listed exports are not called at all. Some of them would upset the run, such as
    // ZoPhysics_DestroyInstance, which would take the fixture's world away halfway through.
    if (kExportsWithNothingToRefuse.count(row.name) != 0) continue;
    SCOPED_TRACE(row.name);
    row.call();
    const std::vector<MisuseReport> reports = log.Take();
    // Protects reports[0] and ends the run at the first export with another number of reports, so
    // the rows after it are not tried until that one is put right.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].function, row.name);
    const std::string& fault = reports[0].fault;
    // " is null" has 8 characters, and the fault must be longer, so some argument has to be named
    // before it. "body is null" has 12, and its last 8, from index 4 on, match.
    const bool isNull = fault.size() > 8 && fault.compare(fault.size() - 8, 8, " is null") == 0;
    EXPECT_TRUE(isNull || fault == worldFault) << fault;
  }
}

TEST(MisuseEveryExportTest, EveryExportRefusesNullsWithoutAWorld) {
  ASSERT_EQ(ZoPhysics_GetInstance(), nullptr);
  CallEveryExportWithNothing(kNoWorld);
  // Shows that none of the calls brought a world into being.
  EXPECT_EQ(ZoPhysics_GetInstance(), nullptr);
}

TEST_F(MisuseTest, EveryExportRefusesNullsAndChangesNothing) {
  const State before = Snapshot();
  // With a world present, the world functions complain of the null pointer itself instead of a
  // missing world.
  CallEveryExportWithNothing("physics is null");
  EXPECT_TRUE(Snapshot() == before);
}

// A misspelt or outdated name in the list of exceptions would otherwise go unnoticed, as it would
// match no row. The opposite slip, an export that reports nothing and is not listed, fails in the
// runs above.
TEST(MisuseEveryExportTest, TheExportsWithNothingToRefuseAreListedExports) {
  std::set<std::string> listed;
  for (const ExportRow& row : kEveryExport) listed.insert(row.name);
  for (const std::string& name : kExportsWithNothingToRefuse) EXPECT_EQ(listed.count(name), 1u) << name;
}

#endif

}  // namespace
}  // namespace ZO
