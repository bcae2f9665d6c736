// The world family (ZoPhysics_) against the engine members it forwards to, with host values
// at every 4-byte alignment. There is one world at a time, so the two runs of a row build the
// same scene one after the other.
#include "ForwardingSupport.h"
#include "api/BodyHandles.h"
#include "api/PhysicsHandle.h"
#include "bodies/StaticObject.h"
#include "foundation/ProcessState.h"
#include "world/Physics.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

// Checks that each world export has the same effect or result as the engine member behind it.
// WorldScene builds a small populated world, the operation rows change it through one side or the
// other, and the captured snapshots are compared; reading rows compare returned values and
// addresses instead. The world is a singleton and the rows reach the bodies through one global
// scene object, so scenes cannot overlap and each has to be disposed of before the next is made.
// Creating, fetching and destroying the instance is tested by hand, since those calls replace the
// very object a scene would hold.
const AABB kWorld{Vec3(1, 2, 3), Vec3(200, 50, 300)};
// The first vector is the centre, and Make puts the resting body exactly there. The falling body
// at x = 0 with radius 0.5 stays clear of the box, so waking by this box concerns the resting one.
const AABB kAroundTheRestingBody{Vec3(3, 0.5f, 0), Vec3(1, 1, 1)};
// Three different non-zero components, so a swapped or dropped one shows both in the vector and in
// the captured magnitude.
const Vec3 kGravity(0.5f, -3.0f, 1.0f);
constexpr float kDt = 1.0f / 60.0f;

// Records what a world call may change outside the bodies themselves. A new setting or counter has
// to be added here before the comparisons can notice it.
void CaptureWorld(const Physics& world, Snapshot& s) {
  s.Add("gravity", world.gravity);
  s.Add("gravityMagnitude", world.gravityMagnitude);
  // This value lives in the process state, not in the world object, so it has to be fetched
  // separately.
  s.Add("gravityEpsilon", processState.simulation.gravityEpsilon);
  s.Add("flags", world.flags);
  s.Add("updateCount", world.updateCount);
  // The settings are captured twice, as stored in the world and as in force, so an export that
  // changes only one of them where the member changes both is caught. Both list elements must have
  // one type: pair deduction turns the two literals into const char*, and the const world makes
  // both pointers point to const.
  for (const auto& [name, settings] : {std::pair{"settings", &world.settings}, std::pair{"in force", &world.GetSettingsInForce()}}) {
    s.Add(std::string(name) + ".worldDimensions", settings->worldDimensions);
    s.Add(std::string(name) + ".maxNumMovingObjects", settings->maxNumMovingObjects);
    s.Add(std::string(name) + ".maxNumCollisions", settings->maxNumCollisions);
    s.Add(std::string(name) + ".slowSolverMaxNumObjects", settings->slowSolverMaxNumObjects);
    s.Add(std::string(name) + ".slowSolverMaxNumCollisions", settings->slowSolverMaxNumCollisions);
    s.Add(std::string(name) + ".maxNumObjectPairs", settings->maxNumObjectPairs);
    s.Add(std::string(name) + ".spacialDivisionType", settings->spacialDivisionType);
    s.Add(std::string(name) + ".spacialDivisionMinSize", settings->spacialDivisionMinSize);
    s.Add(std::string(name) + ".spacialDivisionMaxMemory", settings->spacialDivisionMaxMemory);
  }
  // Callbacks are compared by address, which works because both sides of a row install the same
  // function.
  s.Add("dynamicVsDynamic", reinterpret_cast<const void*>(world.dynamicVsDynamicCollisionTestCallBack));
  s.Add("preProcess", reinterpret_cast<const void*>(world.preProcessCollisionCallBack));
  s.Add("postProcess", reinterpret_cast<const void*>(world.postProcessCollisionCallBack));
  s.Add("dynamicObjects", world.GetNumDynamicObjects());
  s.Add("staticObjects", world.GetNumStaticObjects());
  // The counts reveal a rebuild that one side does and the other does not, even if the resulting
  // settings are equal.
  const Physics::BuildCounts& builds = world.GetBuildCounts();
  s.Add("builds.slowSolver", builds.slowSolver);
  s.Add("builds.spaceDivision", builds.spaceDivision);
  s.Add("builds.collisionStore", builds.collisionStore);
  s.Add("builds.movingNodePool", builds.movingNodePool);
}

// A world holding a falling body, a resting one and a static box, with a body and a static
// object beside it that are not registered.
struct WorldScene {
  // Filled by Make and released by Dispose. The row functions read these pointers at the time they
  // run, so they get the bodies of the current scene.
  DynamicObject* falling = nullptr;
  DynamicObject* resting = nullptr;
  DynamicObject* outside = nullptr;
  StaticObject* ground = nullptr;
  StaticObject* spare = nullptr;

  // The caller owns the body. The sphere is centred on the body's own origin, so the position
  // given is also the centre of the sphere.
  static DynamicObject* Sphere(const Vec3& position) {
    DynamicObject* body = DynamicObject::CreateNew();
    body->InitialiseAsASphere(Vec3(), 0.5f);
    body->SetPosition(position);
    return body;
  }
  // The caller owns the static object. The box is centred on the origin of its shape, and the
  // frame then moves it without turning it.
  static StaticObject* Box(const Vec3& position) {
    CollisionObjectCombo* shape = CollisionObjectCombo::CreateNew();
    shape->InitialiseAsABox(AABB{Vec3(), Vec3(4, 0.5f, 4)});
    StaticObject* object = StaticObject::CreateNew();
    object->Initialise(shape);
    object->SetFrame(Frame{Mat33::Identity(), position});
    // The shape is released only after Initialise has used it, which gives up the hold that this
    // function got by creating it.
    shape->Release();
    return object;
  }

  // The null check comes before any body is made, so a failed creation leaves no new bodies
  // without an owner. The bodies are added before SetupSimulation, so the rows start from a world
  // that has been set up with its contents.
  Physics* Make() {
    Physics::CreateInstance();
    Physics* world = Physics::GetInstance();
    if (world == nullptr) return nullptr;
    falling = Sphere(Vec3(0, 5, 0));
    resting = Sphere(kAroundTheRestingBody.centre);
    outside = Sphere(Vec3(-3, 1, 0));
    ground = Box(Vec3(0, -1, 0));
    spare = Box(Vec3(20, -1, 0));
    // One body goes in with true and one with false, which gives the rows that start a body moving
    // or put it to rest something to change. The objects outside and spare are left out so that
    // the adding rows have something to add.
    world->AddDynamicObject(falling, true);
    world->AddDynamicObject(resting, false);
    world->AddStaticObject(ground);
    world->SetupSimulation();
    return world;
  }
  // The unregistered objects are captured too, so an effect on a body the call should not touch is
  // seen. The registered values are written as 1.0 or 0.0.
  void Capture(const Physics& world, Snapshot& s) {
    CaptureWorld(world, s);
    CaptureBody(*falling, s, "falling");
    CaptureBody(*resting, s, "resting");
    CaptureBody(*outside, s, "outside");
    s.Add("ground.registered", ground->IsRegistered() ? 1.0 : 0.0);
    CaptureBody(*ground->body, s, "ground");
    s.Add("spare.registered", spare->IsRegistered() ? 1.0 : 0.0);
    CaptureBody(*spare->body, s, "spare");
  }
  // Each setting gets a number of its own, so a getter that reads a neighbouring one is found out.
  // The fields are written without a SetupSimulation afterwards, so the stored settings can differ
  // from those in force.
  void Distinguish(Physics& world) {
    world.settings.maxNumMovingObjects = 101;
    world.settings.maxNumCollisions = 102;
    world.settings.slowSolverMaxNumObjects = 103;
    world.settings.slowSolverMaxNumCollisions = 104;
    world.settings.maxNumObjectPairs = 105;
    world.settings.spacialDivisionType = 3;
    world.settings.spacialDivisionMinSize = 0.75f;
    world.settings.spacialDivisionMaxMemory = 107;
  }
  // Returned by reference, so the flag word can be written as well as read.
  uint32_t& FlagsOf(Physics& world) { return world.flags; }
  ZoPhysics* HandleOf(Physics* world) { return ToHost(world); }
  // The world goes first, so it is gone before the scene gives up the bodies it was using. All
  // five objects are released whether or not a row has added or removed them, because the scene
  // keeps its own hold: Capture still reads a body after its removal.
  void Dispose(Physics*) {
    Physics::DestroyInstance();
    for (DynamicObject* body : {falling, resting, outside}) body->Release();
    for (StaticObject* object : {ground, spare}) object->Release();
  }
};

// The row functions capture nothing and can find the bodies only through this object, so the
// runners have to be given this one and not a copy.
WorldScene scene;

using WorldOperation = Operation<ZoPhysics, Physics>;

// The callback rows record only the addresses of these three functions, and no row that installs
// one goes on to update the world. The engine members take the same host types, so one function
// serves both sides.
unsigned char PairTest(ZoDynamicObject*, ZoDynamicObject*) { return 1; }
unsigned char PreProcess(ZoCollision*) { return 1; }
void PostProcess(ZoCollision*) {}

// The limits 1001 to 1005 all differ, so a setter that writes to the wrong field shows. Vectors
// and boxes pass through HostArguments, which places them at the offset under test, while the
// engine side takes the constants directly. The SetupSimulation row first changes the division
// type, so the setup has a new setting to take up. 0x201 counts as true because its low byte is 1.
// SetDynamicObjectIsMoving is a static member, so its engine side ignores the world.
const WorldOperation kWorldOperations[] = {
    {"ZoPhysics_SetDynamicVsDynamicCollisionTestCallBack",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetDynamicVsDynamicCollisionTestCallBack(p, PairTest); },
     [](Physics& p, Snapshot&) { p.SetDynamicVsDynamicCollisionTestCallBack(PairTest); }},
    {"ZoPhysics_SetPreProcessCollisionCallBack",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetPreProcessCollisionCallBack(p, PreProcess); },
     [](Physics& p, Snapshot&) { p.SetPreProcessCollisionCallBack(PreProcess); }},
    {"ZoPhysics_SetPostProcessCollisionCallBack",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetPostProcessCollisionCallBack(p, PostProcess); },
     [](Physics& p, Snapshot&) { p.SetPostProcessCollisionCallBack(PostProcess); }},
    {"ZoPhysics_SetupSimulation", [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetupSimulation(p); },
     [](Physics& p, Snapshot&) { p.SetupSimulation(); }, [](Physics& p) { p.SetSpacialDivisionType(2); }},
    {"ZoPhysics_SetGravity", [](ZoPhysics* p, HostArguments& h, Snapshot&) { ZoPhysics_SetGravity(p, h.Vec(kGravity)); },
     [](Physics& p, Snapshot&) { p.SetGravity(&kGravity); }},
    {"ZoPhysics_SetWorldDimensions",
     [](ZoPhysics* p, HostArguments& h, Snapshot&) { ZoPhysics_SetWorldDimensions(p, h.Box(kWorld)); },
     [](Physics& p, Snapshot&) { p.SetWorldDimensions(&kWorld); }},
    {"ZoPhysics_SetMaxNumCollisions", [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetMaxNumCollisions(p, 1001); },
     [](Physics& p, Snapshot&) { p.SetMaxNumCollisions(1001); }},
    {"ZoPhysics_SetMaxNumMovingObjects", [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetMaxNumMovingObjects(p, 1002); },
     [](Physics& p, Snapshot&) { p.SetMaxNumMovingObjects(1002); }},
    {"ZoPhysics_SetSlowSolverMaxNumCollisions",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetSlowSolverMaxNumCollisions(p, 1003); },
     [](Physics& p, Snapshot&) { p.SetSlowSolverMaxNumCollisions(1003); }},
    {"ZoPhysics_SetSlowSolverMaxNumObjects",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetSlowSolverMaxNumObjects(p, 1004); },
     [](Physics& p, Snapshot&) { p.SetSlowSolverMaxNumObjects(1004); }},
    {"ZoPhysics_SetMaxNumObjectPairs", [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetMaxNumObjectPairs(p, 1005); },
     [](Physics& p, Snapshot&) { p.SetMaxNumObjectPairs(1005); }},
    {"ZoPhysics_SetSpacialDivisionType", [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetSpacialDivisionType(p, 3); },
     [](Physics& p, Snapshot&) { p.SetSpacialDivisionType(3); }},
    {"ZoPhysics_SetSpacialDivisionMinSize",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetSpacialDivisionMinSize(p, 0.25f); },
     [](Physics& p, Snapshot&) { p.SetSpacialDivisionMinSize(0.25f); }},
    {"ZoPhysics_SetSpacialDivisionMaxMemory",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetSpacialDivisionMaxMemory(p, 1 << 17); },
     [](Physics& p, Snapshot&) { p.SetSpacialDivisionMaxMemory(1 << 17); }},
    {"ZoPhysics_SetMovementPropagationEnabled",  // on by default; 0x100 is false by its low byte
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetMovementPropagationEnabled(p, 0x100); },
     [](Physics& p, Snapshot&) { p.SetMovementPropagationEnabled(false); }},
    {"ZoPhysics_SetRenderCollisionsEnabled",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetRenderCollisionsEnabled(p, 0x201); },
     [](Physics& p, Snapshot&) { p.SetRenderCollisionsEnabled(true); }},
    {"ZoPhysics_AddDynamicObject",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_AddDynamicObject(p, ToHost(scene.outside), 1); },
     [](Physics& p, Snapshot&) { p.AddDynamicObject(scene.outside, true); }},
    {"ZoPhysics_RemoveDynamicObject",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_RemoveDynamicObject(p, ToHost(scene.falling)); },
     [](Physics& p, Snapshot&) { p.RemoveDynamicObject(scene.falling); }},
    {"ZoPhysics_AddStaticObject", [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_AddStaticObject(p, ToHost(scene.spare)); },
     [](Physics& p, Snapshot&) { p.AddStaticObject(scene.spare); }},
    {"ZoPhysics_RemoveStaticObject",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_RemoveStaticObject(p, ToHost(scene.ground)); },
     [](Physics& p, Snapshot&) { p.RemoveStaticObject(scene.ground); }},
    {"ZoPhysics_SetDynamicObjectIsMoving",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetDynamicObjectIsMoving(p, ToHost(scene.resting), 1); },
     [](Physics&, Snapshot&) { Physics::SetDynamicObjectIsMoving(scene.resting, true); }},
    {"ZoPhysics_SetDynamicObjectAtRest",
     [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_SetDynamicObjectAtRest(p, ToHost(scene.falling)); },
     [](Physics& p, Snapshot&) { p.SetDynamicObjectAtRest(scene.falling); }},
    {"ZoPhysics_WakeUpAllIntersectingObjects",
     [](ZoPhysics* p, HostArguments& h, Snapshot&) { ZoPhysics_WakeUpAllIntersectingObjects(p, h.Box(kAroundTheRestingBody)); },
     [](Physics& p, Snapshot&) { p.WakeUpAllIntersectingObjects(&kAroundTheRestingBody); }},
    {"ZoPhysics_Update", [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_Update(p, kDt); },
     [](Physics& p, Snapshot&) { p.Update(kDt); }},
    {"ZoPhysics_Render", [](ZoPhysics* p, HostArguments&, Snapshot&) { ZoPhysics_Render(p); },
     [](Physics& p, Snapshot&) { p.Render(); }, nullptr, false},
};

// The numeric rows compare with the stored settings, not with those in force. Gravity and world
// dimensions are compared by address: the export has to return a pointer to the world's own
// member, and a copy with equal values would fail.
const Reading<ZoPhysics, Physics> kWorldReadings[] = {
    {"ZoPhysics_GetDynamicVsDynamicCollisionTestCallBack",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) {
       // Installed first, so that the getter has a known function to return. Each side uses its
       // own setter, and the other two callback rows work in the same way.
       ZoPhysics_SetDynamicVsDynamicCollisionTestCallBack(p, PairTest);
       out.Add("pointer", reinterpret_cast<const void*>(ZoPhysics_GetDynamicVsDynamicCollisionTestCallBack(p)));
     },
     [](Physics& p, Snapshot& out) {
       p.SetDynamicVsDynamicCollisionTestCallBack(PairTest);
       out.Add("pointer", reinterpret_cast<const void*>(p.GetDynamicVsDynamicCollisionTestCallBack()));
     }},
    {"ZoPhysics_GetPreProcessCollisionCallBack",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) {
       ZoPhysics_SetPreProcessCollisionCallBack(p, PreProcess);
       out.Add("pointer", reinterpret_cast<const void*>(ZoPhysics_GetPreProcessCollisionCallBack(p)));
     },
     [](Physics& p, Snapshot& out) {
       p.SetPreProcessCollisionCallBack(PreProcess);
       out.Add("pointer", reinterpret_cast<const void*>(p.GetPreProcessCollisionCallBack()));
     }},
    {"ZoPhysics_GetPostProcessCollisionCallBack",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) {
       ZoPhysics_SetPostProcessCollisionCallBack(p, PostProcess);
       out.Add("pointer", reinterpret_cast<const void*>(ZoPhysics_GetPostProcessCollisionCallBack(p)));
     },
     [](Physics& p, Snapshot& out) {
       p.SetPostProcessCollisionCallBack(PostProcess);
       out.Add("pointer", reinterpret_cast<const void*>(p.GetPostProcessCollisionCallBack()));
     }},
    {"ZoPhysics_GetGravity", [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysics_GetGravity(p)); },
     [](Physics& p, Snapshot& out) { out.Add("pointer", &p.gravity); }},
    {"ZoPhysics_GetWorldDimensions",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysics_GetWorldDimensions(p)); },
     [](Physics& p, Snapshot& out) { out.Add("pointer", &p.settings.worldDimensions); }},
    {"ZoPhysics_GetMaxNumMovingObjects",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("value", ZoPhysics_GetMaxNumMovingObjects(p)); },
     [](Physics& p, Snapshot& out) { out.Add("value", p.settings.maxNumMovingObjects); }},
    {"ZoPhysics_GetMaxNumCollisions", [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("value", ZoPhysics_GetMaxNumCollisions(p)); },
     [](Physics& p, Snapshot& out) { out.Add("value", p.settings.maxNumCollisions); }},
    {"ZoPhysics_GetSlowSolverMaxNumObjects",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("value", ZoPhysics_GetSlowSolverMaxNumObjects(p)); },
     [](Physics& p, Snapshot& out) { out.Add("value", p.settings.slowSolverMaxNumObjects); }},
    {"ZoPhysics_GetSlowSolverMaxNumCollisions",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("value", ZoPhysics_GetSlowSolverMaxNumCollisions(p)); },
     [](Physics& p, Snapshot& out) { out.Add("value", p.settings.slowSolverMaxNumCollisions); }},
    {"ZoPhysics_GetMaxNumObjectPairs", [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("value", ZoPhysics_GetMaxNumObjectPairs(p)); },
     [](Physics& p, Snapshot& out) { out.Add("value", p.settings.maxNumObjectPairs); }},
    {"ZoPhysics_GetSpacialDivisionType",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("value", ZoPhysics_GetSpacialDivisionType(p)); },
     [](Physics& p, Snapshot& out) { out.Add("value", p.settings.spacialDivisionType); }},
    {"ZoPhysics_GetSpacialDivisionMinSize",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("value", ZoPhysics_GetSpacialDivisionMinSize(p)); },
     [](Physics& p, Snapshot& out) { out.Add("value", p.settings.spacialDivisionMinSize); }},
    {"ZoPhysics_GetSpacialDivisionMaxMemory",
     [](ZoPhysics* p, HostArguments&, Snapshot& out) { out.Add("value", ZoPhysics_GetSpacialDivisionMaxMemory(p)); },
     [](Physics& p, Snapshot& out) { out.Add("value", p.settings.spacialDivisionMaxMemory); }},
};

// Each row ties an export to the one bit of the flag word that it should report, so no engine call
// is needed beside it.
const FlagReading<ZoPhysics> kWorldFlagReadings[] = {
    {"ZoPhysics_IsMovementPropagationEnabled", ZoPhysics_IsMovementPropagationEnabled, Physics::MovementPropagation},
    {"ZoPhysics_IsRenderCollisionsEnabled", ZoPhysics_IsRenderCollisionsEnabled, Physics::RenderCollisions},
};

class WorldForwardingTest : public ::testing::TestWithParam<size_t> {
 protected:
  // CreateInstance2 ignores its arguments while a world exists, so a leftover would make the
  // instance test compare the wrong world.
  void SetUp() override { ASSERT_EQ(Physics::GetInstance(), nullptr) << "a previous test left a world behind"; }
  // Google Test runs this even when SetUp or the test body stops at a failed assertion, so one
  // failure does not carry its world into the next test.
  void TearDown() override { Physics::DestroyInstance(); }
};

TEST_P(WorldForwardingTest, WorldExportsDoWhatTheirMembersDo) { RunOperations(scene, kWorldOperations, GetParam()); }

TEST_P(WorldForwardingTest, WorldExportsReadTheirOwnMembers) {
  RunReadings(scene, kWorldReadings, GetParam());
  // These exports take nothing but the world, so the host offset is not passed on.
  RunFlagReadings(scene, kWorldFlagReadings);
}

// The instance functions act on the singleton itself, so each is run against its engine
// counterpart by hand.
TEST_P(WorldForwardingTest, InstanceExportsAreTheSingletonsOwn) {
  Snapshot viaExport, viaEngine;
  ZoPhysics_CreateInstance();
  ASSERT_NE(Physics::GetInstance(), nullptr);
  // The world made through the export is looked up from both sides, which shows that they share
  // one singleton.
  EXPECT_EQ(ZoPhysics_GetInstance(), ToHost(Physics::GetInstance()));
  // The snapshot has to be taken before the world is destroyed, as its values are compared only
  // after a second world has come and gone.
  CaptureWorld(*Physics::GetInstance(), viaExport);
  ZoPhysics_DestroyInstance();
  EXPECT_EQ(Physics::GetInstance(), nullptr);
  // After the destruction the export has to report null as well, not the old address.
  EXPECT_EQ(ZoPhysics_GetInstance(), nullptr);
  Physics::CreateInstance();
  CaptureWorld(*Physics::GetInstance(), viaEngine);
  Physics::DestroyInstance();
  EXPECT_TRUE(Same(viaExport, viaEngine)) << "ZoPhysics_CreateInstance";

  Snapshot given, defaults;
  {
    // The inner braces end the life of the host's values before the world is captured, so the
    // comparison does not lean on them still being there.
    HostArguments host(GetParam());
    ZoPhysics_CreateInstance2(host.Box(kWorld), host.Vec(kGravity), 0x60, 0.5f, 1 << 16);
  }
  ASSERT_NE(Physics::GetInstance(), nullptr);
  CaptureWorld(*Physics::GetInstance(), given);
  Physics::DestroyInstance();
  Physics::CreateInstance2(&kWorld, &kGravity, 0x60, 0.5f, 1 << 16);
  ASSERT_NE(Physics::GetInstance(), nullptr);
  // Holds the world that the engine member made from the same five arguments. It is also the
  // reference for the last check, as this world stays in place.
  CaptureWorld(*Physics::GetInstance(), defaults);
  EXPECT_TRUE(Same(given, defaults)) << "ZoPhysics_CreateInstance2";
  // If both sides ignored their arguments, the comparison above would still pass. Comparing with
  // the world from CreateInstance rules that out.
  EXPECT_FALSE(given == viaEngine) << "the host's values should make a world unlike the default one";

  // with a world in place every argument is ignored, null pointers included
  ZoPhysics_CreateInstance2(nullptr, nullptr, 0, 0.0f, 0);
  Snapshot unchanged;
  // An export that replaced the world or read the null pointers would show here. The world is left
  // for TearDown to destroy.
  CaptureWorld(*Physics::GetInstance(), unchanged);
  EXPECT_TRUE(Same(unchanged, defaults));
}

// Every test of the suite runs once for each offset in kHostOffsets, and OffsetName supplies the
// suffix that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(HostAlignments, WorldForwardingTest, ::testing::ValuesIn(kHostOffsets), OffsetName);

// The set starts with the four functions that the instance test calls by hand, and the three
// tables supply the rest. A new world export needs a row, or a test by hand and its name in this
// set.
TEST(WorldForwardingTablesTest, EveryWorldExportHasARow) {
  std::set<std::string> names = {"ZoPhysics_CreateInstance", "ZoPhysics_CreateInstance2", "ZoPhysics_GetInstance",
                                 "ZoPhysics_DestroyInstance"};
  CollectRowNames(kWorldOperations, names);
  CollectRowNames(kWorldReadings, names);
  CollectRowNames(kWorldFlagReadings, names);
  EXPECT_TRUE(EveryExportHasARow("Physics", names));
}

}  // namespace
}  // namespace ZO
