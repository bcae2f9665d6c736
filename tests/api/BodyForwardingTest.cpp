// The body families (ZoDynamicObject_, its rest functions, ZoStaticObject_) against the engine
// members they forward to, with host values at every 4-byte alignment.
#include "ForwardingSupport.h"
#include "api/BodyHandles.h"
#include "api/CollisionObjectHandles.h"
#include "api/PhysicsHandle.h"
#include "bodies/StaticObject.h"
#include "world/Physics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace ZO {
namespace {

// Argument values: every one differs from the state the scene gives a body, so that each
// operation has something to change.
const AABB kBox{Vec3(0.1f, -0.2f, 0.05f), Vec3(0.5f, 0.3f, 0.8f)};
// The axis (1, 1, 0) lies along none of the box's own axes, so the rotation mixes them; the small
// x shift also moves the shape off the frame's origin. Make builds the body with this tilt, and
// the oriented-box rows then pass kOtherPose, so a row that ignored its frame would keep the old
// orientation.
const Frame kTilt{FromAxisAngle(GetNormalised(Vec3(1, 1, 0)), 0.4f), Vec3(0.05f, 0, 0)};
// The body stands here when a row begins. The line tests start 5 above this position and
// AccumulateForceAndTorque in Make uses a point chosen near it, so moving this pose means checking
// kWorldPoint as well.
const Frame kPose{FromAxisAngle(GetNormalised(Vec3(0.3f, 1, -0.5f)), 0.7f), Vec3(1, 2, -3)};
// Differs from kPose in rotation and by (0.5, 0.25, 0.5) in position, so a row that moves the body
// has both parts to change.
const Frame kOtherPose{FromAxisAngle(GetNormalised(Vec3(-1, 0.2f, 0.4f)), 1.3f), Vec3(1.5f, 2.25f, -2.5f)};
// A bare rotation with no position. One row passes it as the target orientation, and another
// writes it straight into the frame so that the world tensors are out of date before they are
// recomputed.
const Mat33 kTurn = FromAxisAngle(GetNormalised(Vec3(0.2f, -1, 0.6f)), 0.9f);
// The three components differ in size and sign, as do those of the spin and force below, so
// exchanging two of them, or dropping one, changes the result.
const Vec3 kVelocity(0.5f, -1, 2);
const Vec3 kSpin(0.3f, 0.2f, -0.6f);
const Vec3 kForce(3, -1, 0.5f);
// kVecA and kVecB stand in for impulses, forces, positions and offsets alike. They share no
// component, so a row that takes both, such as Extrapolate, gives another result if they are
// swapped.
const Vec3 kVecA(0.25f, -0.5f, 1.5f);
const Vec3 kVecB(1.2f, 0.7f, -0.4f);
// The ends of the capsule and cylinder axis. The segment runs (0.2, 1.1, -0.2), a length of about
// 1.14, and is slanted so that no coordinate axis lines up with the shape.
const Vec3 kEnd0(0, -0.5f, 0.1f);
const Vec3 kEnd1(0.2f, 0.6f, -0.1f);
// Relative to kPose's position this is (0.3, 0.2, 0.4), about 0.54 away, which gives forces and
// impulses applied here a lever arm and so a torque as well as a push.
const Vec3 kWorldPoint(1.3f, 2.2f, -2.6f);  // on the body's box, off its centre of mass
// Eight of the points are nearly the corners of a box, x from -0.5 to 0.6, y from -0.4 to 0.5 and
// z from -0.3 to 0.7. One corner is pulled out to z = 0.8 and the ninth point stands above the top
// at y = 0.9, so losing either of them would change the hull.
const Vec3 kCloud[] = {{-0.5f, -0.4f, -0.3f}, {0.6f, -0.4f, -0.3f}, {-0.5f, 0.5f, -0.3f}, {0.6f, 0.5f, -0.3f},
                       {-0.5f, -0.4f, 0.7f},  {0.6f, -0.4f, 0.7f},  {-0.5f, 0.5f, 0.7f},  {0.6f, 0.5f, 0.8f},
                       {0.1f, 0.9f, 0.2f}};
// Taken from the array, 9 at present, so adding a point keeps both columns of the point-list row
// in step.
constexpr int kCloudCount = sizeof(kCloud) / sizeof(kCloud[0]);
constexpr float kDt = 1.0f / 60.0f;
// Just a number carried in a pointer; the rows hand it over and compare it but never dereference
// it. Distinguish writes the same number into userData as an integer, and the readings turn that
// back with ToHostUserData before comparing.
void* const kHostValue = reinterpret_cast<void*>(uintptr_t{0x5150});

// A world with one shape every body family shares, and the bodies the rows act on.
struct BodyScene {
  // Borrowed from the singleton: it is not released here but goes when TearDown calls
  // DestroyInstance.
  Physics* physics = nullptr;
  // The scene holds its own reference from CreateNew until TearDown, while the rows lend the shape
  // to bodies and static objects. Since those share one shape, a row must not alter it, or later
  // rows would start from something else.
  CollisionObjectCombo* sharedShape = nullptr;
  // Nothing here adds it to the world, and the moving-list reading relies on that. The pair query
  // changes its group item id without putting it back; SetUp creates a fresh one for the next
  // test.
  DynamicObject* other = nullptr;  // the partner of the pair queries
  std::string sharedShapeFile;     // the shared shape as a collision file

  // Returns void because the ASSERT macros leave the function with a plain return. Such a return
  // ends only this function, so the fixture makes this call its last step, and googletest then
  // skips the test body because a fatal failure was recorded.
  void SetUp() {
    Physics::CreateInstance();
    physics = Physics::GetInstance();
    ASSERT_NE(physics, nullptr);
    sharedShape = CollisionObjectCombo::CreateNew();
    ASSERT_NE(sharedShape, nullptr);
    // Radius 0.3 sits between the 0.25 of the capsule rows and the 0.35 of the cylinder rows,
    // which use the same two ends. A body given the wrong one of these shapes therefore differs in
    // size.
    sharedShape->InitialiseAsACapsule(kEnd0, kEnd1, 0.3f);
    other = DynamicObject::CreateNew();
    ASSERT_NE(other, nullptr);
    other->InitialiseAsASphere(Vec3(), 0.5f);
    // one file per process: the test runner runs the alignments side by side
    sharedShapeFile = ::testing::TempDir() + "body-forwarding-shape-" + std::to_string(getpid()) + ".bin";
    // The shape has to be a capsule by now, since the file is what the InitialiseFromFile row
    // loads. Asserting here reports a failed save at its source, not later as a load that fails in
    // both columns.
    ASSERT_TRUE(sharedShape->SaveToFile(sharedShapeFile.c_str()));
  }
  void TearDown() {
    std::remove(sharedShapeFile.c_str());
    // The world is destroyed while the scene still holds its references to the partner and the
    // shape, so neither can disappear during that step.
    Physics::DestroyInstance();
    if (other != nullptr) other->Release();
    if (sharedShape != nullptr) sharedShape->Release();
  }

  // A moving body in the world: a tilted box (so that its tensor is full), posed, spinning
  // and with force and torque accumulated.
  DynamicObject* Make() {
    // The caller receives the reference from CreateNew and gives it back through Dispose. A failed
    // creation returns null before anything has been added to the world, so nothing needs undoing.
    DynamicObject* body = DynamicObject::CreateNew();
    if (body == nullptr) return nullptr;
    body->InitialiseAsAnOrientedBox(kBox, kTilt);
    body->SetID(kTestIds);
    // The pose comes before the force below because kWorldPoint is a world position chosen for a
    // body standing at kPose; with the body still at the origin the lever arm would be a different
    // one.
    body->SetFrame(kPose);
    body->SetLinearVelocity(kVelocity);
    body->SetAngularVelocity(kSpin);
    // Leaves force and torque pending, so the rows that clear, apply or add to them start from
    // something other than zero. No call in Make applies or clears them afterwards.
    body->AccumulateForceAndTorque(kForce, kWorldPoint);
    physics->AddDynamicObject(body, true);
    return body;
  }
  // BodyScene and StaticScene offer the same Make, Capture, Distinguish, HandleOf and Dispose,
  // which lets one set of Run helpers drive both. A change to one of these signatures has to be
  // made in both types.
  void Capture(const DynamicObject& body, Snapshot& s) { CaptureBody(body, s); }
  // Writes the members directly, past their setters, so that values which normally depend on each
  // other come apart. Mass 3 would go with an inverse of 0.333, but 0.125 is stored; a getter that
  // computed 1 / mass, or read the neighbouring member, would return the wrong number. The values
  // differ from one another for the same reason.
  void Distinguish(DynamicObject& body) {
    body.mass = 3.0f;
    body.inverseMass = 0.125f;
    body.friction = 0.75f;
    body.restitution = -0.25f;
    body.gravityMult = 1.5f;
    body.restTimeMultiplier = 2.5f;
    body.userGroup = 7;
    // The member holds a bit, not an index: item 9 is stored as 1 << 9 = 512. The reading of
    // GetUserGroupItemId compares with this member, so the export is expected to return 512 and
    // not the 9 that a host passes to the setter.
    body.userGroupItemBit = 1u << 9;
    body.id = 11;
    body.userData = 0x5150;
  }
  // A writable reference, so the flag readings can reach the bits without the setters. StaticScene
  // has no counterpart, which is why the flag readings run on bodies alone.
  uint32_t& FlagsOf(DynamicObject& body) { return body.flags; }
  ZoDynamicObject* HandleOf(DynamicObject* body) { return ToHost(body); }
  // Undoes Make in reverse: out of the world first, then the reference from CreateNew is dropped.
  // After the Release call the pointer must not be used again.
  void Dispose(DynamicObject* body) {
    physics->RemoveDynamicObject(body);
    body->Release();
  }
};

// A global because the table lambdas capture nothing and reach the shape, the partner and the file
// through it. The tables are built before SetUp has filled these members, so a row must read them
// inside its lambda, when it runs, and not while the table is being initialised.
BodyScene scene;

using BodyOperation = Operation<ZoDynamicObject, DynamicObject>;
using BodyReading = Reading<ZoDynamicObject, DynamicObject>;

// Each row sets a C export beside the member call it should match; a third function, where given,
// prepares the body first. Arguments are written out in both columns and must be edited together.
// Release takes an extra reference beforehand, so the call under test leaves the body alive for
// Dispose. SetInfiniteMass passes 0x101 where the engine gets true, so a host flag with higher
// bits set must still count as set.
const BodyOperation kBodyOperations[] = {
    // ---- creation, shape and lifetime
    {"ZoDynamicObject_Release", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_Release(b); },
     [](DynamicObject& b, Snapshot&) { b.Release(); }, [](DynamicObject& b) { b.AddRef(); }},
    {"ZoDynamicObject_Initialise",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_Initialise(b, ToHost(scene.sharedShape)); },
     [](DynamicObject& b, Snapshot&) { b.Initialise(scene.sharedShape); }},
    {"ZoDynamicObject_Initialise2",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_Initialise2(b, ToHost(scene.sharedShape)); },
     [](DynamicObject& b, Snapshot&) { b.Initialise2(scene.sharedShape); }},
    {"ZoDynamicObject_InitialiseAsABox",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_InitialiseAsABox(b, h.Box(kBox)); },
     [](DynamicObject& b, Snapshot&) { b.InitialiseAsABox(kBox); }},
    {"ZoDynamicObject_InitialiseAsAnOrientedBox",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) {
       // The box is the one Make used, so the new frame is what sets the result apart from the
       // starting body: kOtherPose here against kTilt there.
       ZoDynamicObject_InitialiseAsAnOrientedBox(b, h.Box(kBox), h.FrameOf(kOtherPose));
     },
     [](DynamicObject& b, Snapshot&) { b.InitialiseAsAnOrientedBox(kBox, kOtherPose); }},
    {"ZoDynamicObject_InitialiseAsACapsule",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) {
       // Same ends as the shared capsule but radius 0.25 instead of 0.3, so the two cannot be
       // taken for each other. The ends are passed as separate host vectors, each placed by the
       // argument helper.
       ZoDynamicObject_InitialiseAsACapsule(b, h.Vec(kEnd0), h.Vec(kEnd1), 0.25f);
     },
     [](DynamicObject& b, Snapshot&) { b.InitialiseAsACapsule(kEnd0, kEnd1, 0.25f); }},
    {"ZoDynamicObject_InitialiseAsASphere",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_InitialiseAsASphere(b, h.Vec(kVecA), 0.4f); },
     [](DynamicObject& b, Snapshot&) { b.InitialiseAsASphere(kVecA, 0.4f); }},
    {"ZoDynamicObject_InitialiseAsACylinder",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) {
       // Shares its ends with the capsule rows. The wider radius, 0.35, and the flat caps keep a
       // cylinder distinct from a capsule if an export forwarded to the wrong member.
       ZoDynamicObject_InitialiseAsACylinder(b, h.Vec(kEnd0), h.Vec(kEnd1), 0.35f);
     },
     [](DynamicObject& b, Snapshot&) { b.InitialiseAsACylinder(kEnd0, kEnd1, 0.35f); }},
    {"ZoDynamicObject_InitialiseFromPointList",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) {
       // The points go over as one contiguous host array, so this row also depends on host and
       // engine agreeing on the distance between consecutive vectors; a wrong stride would go
       // unnoticed with a single vector.
       ZoDynamicObject_InitialiseFromPointList(b, h.Points(kCloud, kCloudCount), kCloudCount);
     },
     [](DynamicObject& b, Snapshot&) { b.InitialiseFromPointList(kCloud, kCloudCount); }},
    {"ZoDynamicObject_InitialiseFromFile",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& r) {
       // The return value is recorded next to the body's state, under the same name in both
       // columns. Both sides convert to double so that the entries have one type whatever each
       // call returns. The file holds the shared capsule, so a successful load replaces the tilted
       // box.
       r.Add("loaded", double(ZoDynamicObject_InitialiseFromFile(b, scene.sharedShapeFile.c_str())));
     },
     [](DynamicObject& b, Snapshot& r) { r.Add("loaded", double(b.InitialiseFromFile(scene.sharedShapeFile.c_str()))); }},
    {"ZoDynamicObject_Finalise", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_Finalise(b); },
     [](DynamicObject& b, Snapshot&) { b.Finalise(); }},
    {"ZoDynamicObject_Clear", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_Clear(b); },
     [](DynamicObject& b, Snapshot&) { b.Clear(); }},
    {"ZoDynamicObject_SetCollisionObject",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetCollisionObject(b, ToHost(scene.sharedShape), 5); },
     [](DynamicObject& b, Snapshot&) { b.SetCollisionObject(scene.sharedShape, 5); }},
    {"ZoDynamicObject_ReinitCollisionAsABox",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_ReinitCollisionAsABox(b, h.Box(kBox), 7); },
     [](DynamicObject& b, Snapshot&) { b.ReinitCollisionAsABox(kBox, 7); }},
    {"ZoDynamicObject_ReinitCollisionAsAnOrientedBox",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) {
       // The same box and frame as in the InitialiseAsAnOrientedBox row, with one more integer at
       // the end. That integer appears in both columns and has to stay equal in them.
       ZoDynamicObject_ReinitCollisionAsAnOrientedBox(b, h.Box(kBox), h.FrameOf(kOtherPose), 3);
     },
     [](DynamicObject& b, Snapshot&) { b.ReinitCollisionAsAnOrientedBox(kBox, kOtherPose, 3); }},
    {"ZoDynamicObject_ReinitCollisionAsACapsule",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) {
       // The integer differs from the 3 and the 7 of the two box rows above, so a value that was
       // fixed inside an export, not passed on, would not suit all three.
       ZoDynamicObject_ReinitCollisionAsACapsule(b, h.Vec(kEnd0), h.Vec(kEnd1), 0.25f, 6);
     },
     [](DynamicObject& b, Snapshot&) { b.ReinitCollisionAsACapsule(kEnd0, kEnd1, 0.25f, 6); }},
    {"ZoDynamicObject_ReinitCollisionAsASphere",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) {
       // Centred on kVecA, away from the body's origin, so both the centre and the radius have to
       // arrive for the shapes to agree.
       ZoDynamicObject_ReinitCollisionAsASphere(b, h.Vec(kVecA), 0.4f, 7);
     },
     [](DynamicObject& b, Snapshot&) { b.ReinitCollisionAsASphere(kVecA, 0.4f, 7); }},
    {"ZoDynamicObject_ReinitCollisionAsACylinder",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) {
       ZoDynamicObject_ReinitCollisionAsACylinder(b, h.Vec(kEnd0), h.Vec(kEnd1), 0.35f, 5);
     },
     [](DynamicObject& b, Snapshot&) { b.ReinitCollisionAsACylinder(kEnd0, kEnd1, 0.35f, 5); }},
    {"ZoDynamicObject_SetCollisionObjectChanged",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetCollisionObjectChanged(b, 1); },
     [](DynamicObject& b, Snapshot&) { b.SetCollisionObjectChanged(1); },
     [](DynamicObject& b) { b.SetMass(7.0f); }},  // the shape's mass comes back

    // ---- mass properties
    {"ZoDynamicObject_SetMass", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetMass(b, 2.5f); },
     [](DynamicObject& b, Snapshot&) { b.SetMass(2.5f); }},
    {"ZoDynamicObject_SetInertiaFromBox",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_SetInertiaFromBox(b, h.Box(kBox)); },
     [](DynamicObject& b, Snapshot&) { b.SetInertiaFromBox(kBox); }},
    {"ZoDynamicObject_SetInertiaFromBox2",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetInertiaFromBox2(b, 1.0f, 2.0f, 3.0f); },
     [](DynamicObject& b, Snapshot&) { b.SetInertiaFromBox2(1.0f, 2.0f, 3.0f); }},
    {"ZoDynamicObject_UpdateWorldSpaceInertialTensor",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_UpdateWorldSpaceInertialTensor(b); },
     [](DynamicObject& b, Snapshot&) { b.UpdateWorldSpaceInertialTensor(); },
     [](DynamicObject& b) { b.frame.rotation = kTurn; }},  // a turn the world tensors have not followed
    {"ZoDynamicObject_SetCenterOffset",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_SetCenterOffset(b, h.Vec(kVecA)); },
     [](DynamicObject& b, Snapshot&) { b.SetCenterOffset(kVecA); }},
    {"ZoDynamicObject_SetInfiniteMass",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetInfiniteMass(b, 0x101); },
     [](DynamicObject& b, Snapshot&) { b.SetInfiniteMass(true); }},
    {"ZoDynamicObject_SetRotationDisabled",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetRotationDisabled(b, 1); },
     [](DynamicObject& b, Snapshot&) { b.SetRotationDisabled(true); }},
    {"ZoDynamicObject_SetMovementDisabled",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetMovementDisabled(b, 1); },
     [](DynamicObject& b, Snapshot&) { b.SetMovementDisabled(true); }},
    {"ZoDynamicObject_SetFriction", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetFriction(b, 0.3f); },
     [](DynamicObject& b, Snapshot&) { b.SetFriction(0.3f); }},
    {"ZoDynamicObject_SetRestitution",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetRestitution(b, 0.4f); },
     [](DynamicObject& b, Snapshot&) { b.SetRestitution(0.4f); }},
    {"ZoDynamicObject_SetGravityMult",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetGravityMult(b, 0.5f); },
     [](DynamicObject& b, Snapshot&) { b.SetGravityMult(0.5f); }},
    {"ZoDynamicObject_SetRestTimeMultiplier",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetRestTimeMultiplier(b, 2.0f); },
     [](DynamicObject& b, Snapshot&) { b.SetRestTimeMultiplier(2.0f); }},
    {"ZoDynamicObject_CalculateWorldAABB",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_CalculateWorldAABB(b); },
     [](DynamicObject& b, Snapshot&) { b.CalculateWorldAABB(); },
     [](DynamicObject& b) { b.SetFrameDirect(kOtherPose); }},  // moved without its box following

    // ---- frames, velocities, forces and stepping
    {"ZoDynamicObject_SetFrame",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_SetFrame(b, h.FrameOf(kOtherPose)); },
     [](DynamicObject& b, Snapshot&) { b.SetFrame(kOtherPose); }},
    {"ZoDynamicObject_SetPosition",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_SetPosition(b, h.Vec(kVecB)); },
     [](DynamicObject& b, Snapshot&) { b.SetPosition(kVecB); }},
    {"ZoDynamicObject_SetFrameDirect",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_SetFrameDirect(b, h.FrameOf(kOtherPose)); },
     [](DynamicObject& b, Snapshot&) { b.SetFrameDirect(kOtherPose); }},
    {"ZoDynamicObject_ApplyNextFrame", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_ApplyNextFrame(b); },
     [](DynamicObject& b, Snapshot&) { b.ApplyNextFrame(); }, [](DynamicObject& b) { b.SetNextFrame(kOtherPose); }},
    {"ZoDynamicObject_SetLinearVelocity",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_SetLinearVelocity(b, h.Vec(kVecA)); },
     [](DynamicObject& b, Snapshot&) { b.SetLinearVelocity(kVecA); }},
    {"ZoDynamicObject_SetAngularVelocity",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_SetAngularVelocity(b, h.Vec(kVecB)); },
     [](DynamicObject& b, Snapshot&) { b.SetAngularVelocity(kVecB); }},
    {"ZoDynamicObject_SetVelocitiesToMoveToFrame",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) {
       // The frame's origin has (0.5, 0.25, 0.5) to cover in 1/60 s, an average velocity of (30,
       // 15, 30). That is far from the (0.5, -1, 2) the body starts with, so a call that did
       // nothing could not pass for one that worked.
       ZoDynamicObject_SetVelocitiesToMoveToFrame(b, h.FrameOf(kOtherPose), kDt);
     },
     [](DynamicObject& b, Snapshot&) { b.SetVelocitiesToMoveToFrame(kOtherPose, kDt); }},
    {"ZoDynamicObject_SetAngularVelocityToMoveToRot",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_SetAngularVelocityToMoveToRot(b, h.Mat(kTurn), kDt); },
     [](DynamicObject& b, Snapshot&) { b.SetAngularVelocityToMoveToRot(kTurn, kDt); }},
    {"ZoDynamicObject_ApplyImpulse",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_ApplyImpulse(b, h.Vec(kVecA), h.Vec(kWorldPoint)); },
     [](DynamicObject& b, Snapshot&) { b.ApplyImpulse(kVecA, kWorldPoint); }},
    {"ZoDynamicObject_ApplyLinearImpulse",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_ApplyLinearImpulse(b, h.Vec(kVecA)); },
     [](DynamicObject& b, Snapshot&) { b.ApplyLinearImpulse(kVecA); }},
    {"ZoDynamicObject_ApplyAngularImpulse",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_ApplyAngularImpulse(b, h.Vec(kVecB)); },
     [](DynamicObject& b, Snapshot&) { b.ApplyAngularImpulse(kVecB); }},
    {"ZoDynamicObject_AccumulateGravity",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_AccumulateGravity(b); },
     [](DynamicObject& b, Snapshot&) { b.AccumulateGravity(); }},
    {"ZoDynamicObject_AccumulateForceAndTorque",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) {
       // Make has already accumulated kForce at this same point, so the row tells adding from
       // overwriting: (3, -1, 0.5) plus (1.2, 0.7, -0.4) gives (4.2, -0.3, 0.1), where overwriting
       // would leave just the second force.
       ZoDynamicObject_AccumulateForceAndTorque(b, h.Vec(kVecB), h.Vec(kWorldPoint));
     },
     [](DynamicObject& b, Snapshot&) { b.AccumulateForceAndTorque(kVecB, kWorldPoint); }},
    {"ZoDynamicObject_AccumulateLinearForce",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) { ZoDynamicObject_AccumulateLinearForce(b, h.Vec(kVecB)); },
     [](DynamicObject& b, Snapshot&) { b.AccumulateLinearForce(kVecB); }},
    {"ZoDynamicObject_ApplyForceAndTorqueToVelocities",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_ApplyForceAndTorqueToVelocities(b, kDt); },
     [](DynamicObject& b, Snapshot&) { b.ApplyForceAndTorqueToVelocities(kDt); }},
    {"ZoDynamicObject_ClearForceAndTorque",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_ClearForceAndTorque(b); },
     [](DynamicObject& b, Snapshot&) { b.ClearForceAndTorque(); }},
    {"ZoDynamicObject_AssertForceAndTorqueCleared",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_AssertForceAndTorqueCleared(b); },
     [](DynamicObject&, Snapshot&) {}, nullptr, false},
    {"ZoDynamicObject_Update", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_Update(b, kDt); },
     [](DynamicObject& b, Snapshot&) { b.Update(kDt); }},
    {"ZoDynamicObject_UpdateGraphics",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_UpdateGraphics(b, 0.5f, 0.25f); },
     [](DynamicObject& b, Snapshot&) { b.UpdateGraphics(0.5f, 0.25f); }, nullptr, false},
    {"ZoDynamicObject_ApplyVelocityToNextFrame",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_ApplyVelocityToNextFrame(b, kDt); },
     [](DynamicObject& b, Snapshot&) { b.ApplyVelocityToNextFrame(kDt); }},
    {"ZoDynamicObject_Extrapolate",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot&) {
       // Three pairs of like-typed arguments follow each other: two frames, two velocities and two
       // times. The members of each pair differ, the times being 1/60 and 1/240, so an export that
       // swapped a pair would end in another state.
       ZoDynamicObject_Extrapolate(b, h.FrameOf(kPose), h.FrameOf(kOtherPose), h.Vec(kVecA), h.Vec(kVecB), kDt, 0.25f * kDt);
     },
     [](DynamicObject& b, Snapshot&) { b.Extrapolate(kPose, kOtherPose, kVecA, kVecB, kDt, 0.25f * kDt); }},
    {"ZoDynamicObject_Render", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_Render(b); },
     [](DynamicObject& b, Snapshot&) { b.Render(); }, nullptr, false},

    // ---- flags
    {"ZoDynamicObject_SetRigidFrictionDisabled",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetRigidFrictionDisabled(b, 1); },
     [](DynamicObject& b, Snapshot&) { b.SetRigidFrictionDisabled(true); }},
    {"ZoDynamicObject_SetExtraStability",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetExtraStability(b, 1); },
     [](DynamicObject& b, Snapshot&) { b.SetExtraStability(true); }},
    {"ZoDynamicObject_SetCollisionDisabled",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetCollisionDisabled(b, 1); },
     [](DynamicObject& b, Snapshot&) { b.SetCollisionDisabled(true); }},
    {"ZoDynamicObject_SetGhost", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetGhost(b, 1); },
     [](DynamicObject& b, Snapshot&) { b.SetGhost(true); }},
    {"ZoDynamicObject_SetUpdateDisabled",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetUpdateDisabled(b, 1); },
     [](DynamicObject& b, Snapshot&) { b.SetUpdateDisabled(true); }},
    {"ZoDynamicObject_SetFindVelocityFromNextFrame",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetFindVelocityFromNextFrame(b, 1); },
     [](DynamicObject& b, Snapshot&) { b.SetFindVelocityFromNextFrame(true); }},
    {"ZoDynamicObject_SetForceFastSolverEnabled",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetForceFastSolverEnabled(b, 1); },
     [](DynamicObject& b, Snapshot&) { b.SetForceFastSolverEnabled(true); }},
    {"ZoDynamicObject_SetAllDampingDisabled",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetAllDampingDisabled(b, 1); },
     [](DynamicObject& b, Snapshot&) { b.SetAllDampingDisabled(true); }},

    // ---- collision groups and host values
    {"ZoDynamicObject_SetUserGroup", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetUserGroup(b, 5); },
     [](DynamicObject& b, Snapshot&) { b.SetUserGroup(5); }},
    {"ZoDynamicObject_SetUserGroupItemId",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetUserGroupItemId(b, 9); },
     [](DynamicObject& b, Snapshot&) { b.SetUserGroupItemId(9); }},
    {"ZoDynamicObject_DisallowCollisionWithUserGroupItemId",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_DisallowCollisionWithUserGroupItemId(b, 4); },
     [](DynamicObject& b, Snapshot&) { b.DisallowCollisionWithUserGroupItemId(4); }},
    {"ZoDynamicObject_AllowCollisionWithUserGroupItemId",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_AllowCollisionWithUserGroupItemId(b, 4); },
     [](DynamicObject& b, Snapshot&) { b.AllowCollisionWithUserGroupItemId(4); },
     [](DynamicObject& b) { b.DisallowCollisionWithUserGroupItemId(4); }},
    {"ZoDynamicObject_SetUserData", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetUserData(b, kHostValue); },
     [](DynamicObject& b, Snapshot&) { b.SetUserData(ToUserData(kHostValue)); }},
    {"ZoDynamicObject_SetCollisionUserData",
     [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetCollisionUserData(b, kHostValue); },
     [](DynamicObject& b, Snapshot&) { b.SetUserData(ToUserData(kHostValue)); }},
    {"ZoDynamicObject_SetID", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetID(b, kTestIds + 42); },
     [](DynamicObject& b, Snapshot&) { b.SetID(kTestIds + 42); }},
};

// Pointer getters are compared by address: the host must be handed the member itself.
const BodyReading kBodyReadings[] = {
    {"ZoDynamicObject_CreateNew",
     [](ZoDynamicObject*, HostArguments&, Snapshot& out) {
       // Ignores the body it is handed and creates its own through the export, since the state of
       // a new body is what is being compared. The cast back to the engine type lets the same
       // capture function read both sides.
       DynamicObject* body = ToBody(ZoDynamicObject_CreateNew());
       CaptureBody(*body, out);
       // The other column records a literal 0, not a measured address, so this states a
       // requirement: a body handed to the host must begin on a 16-byte boundary.
       out.Add("address mod 16", static_cast<double>(reinterpret_cast<uintptr_t>(body) % 16));
       // The capture comes first because this drops the reference that creation returned, after
       // which the body may be gone.
       body->Release();
     },
     [](DynamicObject&, Snapshot& out) {
       // The engine's own factory gives the reference state, so a changed default in the engine
       // moves both columns together and needs no edit here.
       DynamicObject* body = DynamicObject::CreateNew();
       CaptureBody(*body, out);
       out.Add("address mod 16", 0.0);
       body->Release();
     }},
    {"ZoDynamicObject_GetCollisionObjectCombo",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("shape", ZoDynamicObject_GetCollisionObjectCombo(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("shape", static_cast<CollisionObject*>(b.GetCollisionObjectCombo())); }},
    {"ZoDynamicObject_GetCollisionObjectComplex",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("mesh", ZoDynamicObject_GetCollisionObjectComplex(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("mesh", b.GetCollisionObjectComplex()); }},
    {"ZoDynamicObject_GetPhysics", [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("world", ZoDynamicObject_GetPhysics(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("world", b.GetPhysics()); }},
    {"ZoDynamicObject_GetMass", [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("value", ZoDynamicObject_GetMass(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("value", b.mass); }},
    {"ZoDynamicObject_GetInverseMass",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("value", ZoDynamicObject_GetInverseMass(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("value", b.inverseMass); }},
    {"ZoDynamicObject_GetInertia", [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetInertia(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.inertia); }},
    {"ZoDynamicObject_GetInverseInertia",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetInverseInertia(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.inverseInertia); }},
    {"ZoDynamicObject_GetWorldSpaceInertia",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetWorldSpaceInertia(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.worldInertia); }},
    {"ZoDynamicObject_GetWorldSpaceInverseInertia",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetWorldSpaceInverseInertia(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.worldInverseInertia); }},
    {"ZoDynamicObject_GetCenterOffset",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetCenterOffset(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.centreOffset); }},
    {"ZoDynamicObject_GetCenterOfMass",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetCenterOfMass(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.centreOfMass); }},
    {"ZoDynamicObject_GetNextCenterOfMass",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetNextCenterOfMass(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.nextCentreOfMass); }},
    {"ZoDynamicObject_GetFriction", [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("value", ZoDynamicObject_GetFriction(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("value", b.friction); }},
    {"ZoDynamicObject_GetRestitution",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("value", ZoDynamicObject_GetRestitution(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("value", b.restitution); }},
    {"ZoDynamicObject_GetGravityMult",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("value", ZoDynamicObject_GetGravityMult(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("value", b.gravityMult); }},
    {"ZoDynamicObject_GetRestTimeMultiplier",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("value", ZoDynamicObject_GetRestTimeMultiplier(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("value", b.restTimeMultiplier); }},
    {"ZoDynamicObject_GetWorldAABB", [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetWorldAABB(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.worldAABB); }},
    {"ZoDynamicObject_GetFrame", [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetFrame(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.frame); }},
    {"ZoDynamicObject_GetGraphicsFrame",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetGraphicsFrame(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.frame); }},
    {"ZoDynamicObject_GetNextFrame", [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetNextFrame(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.nextFrame); }},
    {"ZoDynamicObject_GetPreviousFrame",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetPreviousFrame(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.previousFrame); }},
    {"ZoDynamicObject_GetPosition", [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetPosition(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.frame.position); }},
    {"ZoDynamicObject_GetLinearVelocity",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetLinearVelocity(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.linearVelocity); }},
    {"ZoDynamicObject_GetAngularVelocity",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("pointer", ZoDynamicObject_GetAngularVelocity(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("pointer", &b.angularVelocity); }},
    {"ZoDynamicObject_GetVelocityAtWorldPosition",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot& out) {
       // This getter returns by value, so there is no member address to compare as in the rows
       // around it; the numbers themselves are read out of the host type. The point lies off the
       // frame's origin, so the spin matters: kSpin crossed with (0.3, 0.2, 0.4) adds (0.2, -0.3,
       // 0) to the velocity measured from there.
       const ZoVec3 velocity = ZoDynamicObject_GetVelocityAtWorldPosition(b, h.Vec(kWorldPoint));
       out.Add("velocity", HostArguments::Read<Vec3>(&velocity));
     },
     [](DynamicObject& b, Snapshot& out) { out.Add("velocity", b.GetVelocityAtWorldPosition(kWorldPoint)); }},
    {"ZoDynamicObject_TestLineForCollision",
     [](ZoDynamicObject* b, HostArguments& h, Snapshot& out) {
       // The record goes in already filled by LineRecord, and the engine column starts from the
       // same contents. A field that one side fails to write, or writes in excess, then shows up
       // as a difference.
       ZoCollision* record = h.Record(LineRecord());
       // The line starts at (1, 7, -3) and runs straight down for 10 to (1, -3, -3), passing
       // through the frame's position at y = 2. The direction has unit length, with the reach
       // given apart from it.
       const int hit = ZoDynamicObject_TestLineForCollision(b, h.Vec(kPose.position + Vec3(0, 5, 0)), h.Vec(Vec3(0, -1, 0)),
                                                            10.0f, record);
       // Two misses would agree with each other and prove nothing, so the hit itself is required.
       // Anyone who changes kBox, kTilt or kPose has to keep the shape under this line.
       EXPECT_EQ(hit, 1) << "the line should hit the body";
       CaptureLineResult(hit == 1, record, b, out);
     },
     [](DynamicObject& b, Snapshot& out) {
       // Start, direction and length repeat those of the host column and must be changed with
       // them. Here they are engine vectors passed directly, with no host storage in between.
       Collision record = LineRecord();
       const bool hit = b.TestLineForCollision(kPose.position + Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, record);
       CaptureLineResult(hit, record, &b, out);
     }},
    {"ZoDynamicObject_GetUserGroup", [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("value", ZoDynamicObject_GetUserGroup(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("value", b.userGroup); }},
    {"ZoDynamicObject_GetUserGroupItemId",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("value", ZoDynamicObject_GetUserGroupItemId(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("value", b.userGroupItemBit); }},
    {"ZoDynamicObject_GetUserData", [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("value", ZoDynamicObject_GetUserData(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("value", ToHostUserData(b.userData)); }},
    {"ZoDynamicObject_GetCollisionUserData",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("value", ZoDynamicObject_GetCollisionUserData(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("value", ToHostUserData(b.userData)); }},
    {"ZoDynamicObject_GetID", [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("value", ZoDynamicObject_GetID(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("value", b.id); }},
    {"ZoDynamicObject_InitializeCollisionIterator",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) { out.Add("first", ZoDynamicObject_InitializeCollisionIterator(b)); },
     [](DynamicObject& b, Snapshot& out) { out.Add("first", b.InitializeCollisionIterator()); }},
    {"ZoDynamicObject_GetNextCollision",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) {
       // GetNextCollision takes no body: the position of the iteration is kept outside any one of
       // them. Without this call the export would carry on from whatever iteration was started
       // last, so both columns restart from the same body before asking.
       ZoDynamicObject_InitializeCollisionIterator(b);
       out.Add("next", ZoDynamicObject_GetNextCollision());
     },
     [](DynamicObject& b, Snapshot& out) {
       b.InitializeCollisionIterator();
       out.Add("next", DynamicObject::GetNextCollision());
     }},
    {"ZoDynamicObject_IsAllowedToCollideWith",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) {
       // The setup uses engine members, so the query is the only step that goes through the
       // export. The partner becomes item 3 and the body bans item 3; the ban is recorded on one
       // body alone, which is why the question is put in both directions.
       scene.other->SetUserGroupItemId(3);
       ToBody(b)->DisallowCollisionWithUserGroupItemId(3);
       out.Add("allowed", ZoDynamicObject_IsAllowedToCollideWith(b, ToHost(scene.other)));
       out.Add("allowed the other way", ZoDynamicObject_IsAllowedToCollideWith(ToHost(scene.other), b));
     },
     [](DynamicObject& b, Snapshot& out) {
       // Relies on the host column having run first on the same body: the item id and the ban are
       // not set again here. The bool becomes 1 or 0 so that it is recorded as the integer the
       // export returns.
       out.Add("allowed", b.IsAllowedToCollideWith(*scene.other) ? 1 : 0);
       out.Add("allowed the other way", scene.other->IsAllowedToCollideWith(b) ? 1 : 0);
     }},
    // The export draws a group number first, so the engine's next one is one higher.
    {"ZoDynamicObject_CreateUserGroup",
     [](ZoDynamicObject*, HostArguments&, Snapshot& out) { out.Add("next group", ZoDynamicObject_CreateUserGroup() + 1); },
     [](DynamicObject&, Snapshot& out) { out.Add("next group", DynamicObject::CreateUserGroup()); }},
    {"ZoDynamicObject_IsInMovingList",
     [](ZoDynamicObject* b, HostArguments&, Snapshot& out) {
       out.Add("moving", ZoDynamicObject_IsInMovingList(b));
       // The second question covers the opposite case. The partner was never added to a world, so
       // an export that answered from anything but the body it was given would be caught.
       out.Add("the other, in no world", ZoDynamicObject_IsInMovingList(ToHost(scene.other)));
     },
     [](DynamicObject& b, Snapshot& out) {
       // Asked in the same order and under the same names as in the host column, so that the
       // entries line up.
       out.Add("moving", b.IsInMovingList() ? 1 : 0);
       out.Add("the other, in no world", scene.other->IsInMovingList() ? 1 : 0);
     }},
};

// Each export is paired with the one flag bit it should report, and is named directly because it
// needs no argument but the handle. Working on the bits also covers IsWorldObject, which has no
// setter row in the operations table. A new flag needs a row here besides its setter's row above.
const FlagReading<ZoDynamicObject> kBodyFlagReadings[] = {
    {"ZoDynamicObject_InfiniteMass", ZoDynamicObject_InfiniteMass, kBodyInfiniteMass},
    {"ZoDynamicObject_RotationDisabled", ZoDynamicObject_RotationDisabled, kBodyRotationDisabled},
    {"ZoDynamicObject_MovementDisabled", ZoDynamicObject_MovementDisabled, kBodyMovementDisabled},
    {"ZoDynamicObject_RigidFrictionDisabled", ZoDynamicObject_RigidFrictionDisabled, kBodyRigidFrictionDisabled},
    {"ZoDynamicObject_ExtraStability", ZoDynamicObject_ExtraStability, kBodyExtraStability},
    {"ZoDynamicObject_CollisionDisabled", ZoDynamicObject_CollisionDisabled, kBodyCollisionDisabled},
    {"ZoDynamicObject_Ghost", ZoDynamicObject_Ghost, kBodyGhost},
    {"ZoDynamicObject_UpdateDisabled", ZoDynamicObject_UpdateDisabled, kBodyUpdateDisabled},
    {"ZoDynamicObject_GetFindVelocityFromNextFrame", ZoDynamicObject_GetFindVelocityFromNextFrame, kBodyFindVelocityFromNextFrame},
    {"ZoDynamicObject_IsForceFastSolverEnabled", ZoDynamicObject_IsForceFastSolverEnabled, kBodyForceFastSolver},
    {"ZoDynamicObject_IsAllDampingDisabled", ZoDynamicObject_IsAllDampingDisabled, kBodyAllDampingDisabled},
    {"ZoDynamicObject_IsWorldObject", ZoDynamicObject_IsWorldObject, kBodyWorldObject},
};

// The rest functions: the body starts moving, or (for the wake) at rest.
const BodyOperation kRestOperations[] = {
    {"ZoDynamicObject_SetToMoving", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetToMoving(b, 0x100); },
     [](DynamicObject& b, Snapshot&) { b.SetToMoving(false); }, [](DynamicObject& b) { b.SetToResting(); }},
    {"ZoDynamicObject_SetToResting", [](ZoDynamicObject* b, HostArguments&, Snapshot&) { ZoDynamicObject_SetToResting(b); },
     [](DynamicObject& b, Snapshot&) { b.SetToResting(); }},
};

// ---- static objects

// A static object on the shared shape, posed, not yet in the world.
struct StaticScene {
  // Initialise has to come before SetFrame because the pose is kept in the inner body, as the
  // frame readings further down show. The object is deliberately left unregistered; a row that
  // needs it in the world adds it in its preparation step.
  StaticObject* Make() {
    StaticObject* object = StaticObject::CreateNew();
    if (object == nullptr) return nullptr;
    object->Initialise(scene.sharedShape);
    object->SetFrame(kPose);
    return object;
  }
  // Records whether there is a body before looking into it, since the rows also capture objects
  // that were just created or finalised and need not have one. If only one side has a body, that
  // entry already differs and the null pointer is not followed.
  void Capture(const StaticObject& object, Snapshot& s) {
    s.Add("references", object.GetRefCount());
    s.Add("registered", object.IsRegistered() ? 1.0 : 0.0);
    s.Add("has a body", object.body != nullptr ? 1.0 : 0.0);
    if (object.body != nullptr) CaptureBody(*object.body, s);
  }
  // The value is kept in the inner body, so this needs an object that Make has initialised. It
  // differs from kHostValue, which keeps a read value distinct from one that the SetUserData row
  // writes.
  void Distinguish(StaticObject& object) { object.body->userData = 0x7117; }
  ZoStaticObject* HandleOf(StaticObject* object) { return ToHost(object); }
  // Asks for removal whether or not the object was registered, which in these tables happens only
  // in the SetNextFrame row. The order is the same as for bodies: out of the world, then the
  // reference from CreateNew is dropped.
  void Dispose(StaticObject* object) {
    scene.physics->RemoveStaticObject(object);
    object->Release();
  }
};

StaticScene staticScene;

// Same layout as the body table. Release again takes an extra reference first so that the object
// outlives the call under test. SetFrame works on an unregistered object, while SetNextFrame needs
// it in the world and registers it in its third function.
const Operation<ZoStaticObject, StaticObject> kStaticOperations[] = {
    {"ZoStaticObject_Release", [](ZoStaticObject* o, HostArguments&, Snapshot&) { ZoStaticObject_Release(o); },
     [](StaticObject& o, Snapshot&) { o.Release(); }, [](StaticObject& o) { o.AddRef(); }},
    {"ZoStaticObject_Initialise",
     [](ZoStaticObject* o, HostArguments&, Snapshot&) { ZoStaticObject_Initialise(o, ToHost(scene.sharedShape)); },
     [](StaticObject& o, Snapshot&) { o.Initialise(scene.sharedShape); }},  // a new body at the origin
    {"ZoStaticObject_Finalise", [](ZoStaticObject* o, HostArguments&, Snapshot&) { ZoStaticObject_Finalise(o); },
     [](StaticObject& o, Snapshot&) { o.Finalise(); }},
    {"ZoStaticObject_SetFrame",
     [](ZoStaticObject* o, HostArguments& h, Snapshot&) { ZoStaticObject_SetFrame(o, h.FrameOf(kOtherPose)); },
     [](StaticObject& o, Snapshot&) { o.SetFrame(kOtherPose); }},
    {"ZoStaticObject_SetNextFrame",
     [](ZoStaticObject* o, HostArguments& h, Snapshot&) { ZoStaticObject_SetNextFrame(o, h.FrameOf(kOtherPose)); },
     [](StaticObject& o, Snapshot&) { o.SetNextFrame(kOtherPose); },
     [](StaticObject& o) { scene.physics->AddStaticObject(&o); }},  // only a registered one moves
    {"ZoStaticObject_SetUserData", [](ZoStaticObject* o, HostArguments&, Snapshot&) { ZoStaticObject_SetUserData(o, kHostValue); },
     [](StaticObject& o, Snapshot&) { o.SetUserData(ToUserData(kHostValue)); }},
};

// The getters are compared with the members of the inner body, so a pointer the host receives here
// belongs to that body. Initialise gives the object a new body, so a pointer fetched before such a
// call should be fetched again.
const Reading<ZoStaticObject, StaticObject> kStaticReadings[] = {
    {"ZoStaticObject_CreateNew",
     [](ZoStaticObject*, HostArguments&, Snapshot& out) {
       StaticObject* object = ToStatic(ZoStaticObject_CreateNew());
       // Goes through the scene's Capture, not CaptureBody, because a new static object has not
       // been given a shape yet and the capture has to cope with a missing body.
       staticScene.Capture(*object, out);
       out.Add("address mod 16", static_cast<double>(reinterpret_cast<uintptr_t>(object) % 16));
       object->Release();
     },
     [](StaticObject&, Snapshot& out) {
       StaticObject* object = StaticObject::CreateNew();
       staticScene.Capture(*object, out);
       // As for bodies, a fixed 0 makes the 16-byte boundary a requirement on the export's result,
       // not a comparison of two addresses.
       out.Add("address mod 16", 0.0);
       object->Release();
     }},
    {"ZoStaticObject_GetFrame", [](ZoStaticObject* o, HostArguments&, Snapshot& out) { out.Add("pointer", ZoStaticObject_GetFrame(o)); },
     [](StaticObject& o, Snapshot& out) { out.Add("pointer", &o.body->frame); }},
    {"ZoStaticObject_GetNextFrame", [](ZoStaticObject* o, HostArguments&, Snapshot& out) { out.Add("pointer", ZoStaticObject_GetNextFrame(o)); },
     [](StaticObject& o, Snapshot& out) { out.Add("pointer", &o.body->nextFrame); }},
    {"ZoStaticObject_GetWorldAABB", [](ZoStaticObject* o, HostArguments&, Snapshot& out) { out.Add("pointer", ZoStaticObject_GetWorldAABB(o)); },
     [](StaticObject& o, Snapshot& out) { out.Add("pointer", &o.body->worldAABB); }},
    {"ZoStaticObject_GetCollisionObject",
     [](ZoStaticObject* o, HostArguments&, Snapshot& out) { out.Add("mesh", ZoStaticObject_GetCollisionObject(o)); },
     [](StaticObject& o, Snapshot& out) { out.Add("mesh", o.body->GetCollisionObjectComplex()); }},
    {"ZoStaticObject_GetDynamicObject",
     [](ZoStaticObject* o, HostArguments&, Snapshot& out) { out.Add("body", ZoStaticObject_GetDynamicObject(o)); },
     [](StaticObject& o, Snapshot& out) { out.Add("body", o.body); }},
    {"ZoStaticObject_TestLineForCollision",
     [](ZoStaticObject* o, HostArguments& h, Snapshot& out) {
       ZoCollision* record = h.Record(LineRecord());
       const int hit = ZoStaticObject_TestLineForCollision(o, h.Vec(kPose.position + Vec3(0, 5, 0)), h.Vec(Vec3(0, -1, 0)), 10.0f,
                                                           record);
       EXPECT_EQ(hit, 1) << "the line should hit the geometry";
       // The inner body, not the static object, is passed on as the thing that was hit, and the
       // engine column does the same. The handle a host holds for the static object therefore
       // isn't what the result is matched against.
       CaptureLineResult(hit == 1, record, ToStatic(o)->body, out);
     },
     [](StaticObject& o, Snapshot& out) {
       Collision record = LineRecord();
       // Calls the member on the inner body directly, which makes that body's answer the reference
       // for the static export.
       const bool hit = o.body->TestLineForCollision(kPose.position + Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, record);
       CaptureLineResult(hit, record, o.body, out);
     }},
    {"ZoStaticObject_GetUserData", [](ZoStaticObject* o, HostArguments&, Snapshot& out) { out.Add("value", ZoStaticObject_GetUserData(o)); },
     [](StaticObject& o, Snapshot& out) { out.Add("value", ToHostUserData(o.body->userData)); }},
};

// The parameter is the offset at which host arguments are stored, so each TEST_P below runs once
// for each entry of kHostOffsets, with a fresh world each time.
class BodyForwardingTest : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    // The world is a singleton, so one left behind would bring its bodies and settings into this
    // test. Checking before scene.SetUp puts the blame on the earlier test and not on the first
    // row to go wrong here.
    ASSERT_EQ(Physics::GetInstance(), nullptr) << "a previous test left a world behind";
    scene.SetUp();
  }
  // Destroys the world, without which the check at the start of the next SetUp would fail.
  void TearDown() override { scene.TearDown(); }
};

TEST_P(BodyForwardingTest, DynamicObjectExportsDoWhatTheirMembersDo) {
  RunOperations(scene, kBodyOperations, GetParam());
}

TEST_P(BodyForwardingTest, DynamicObjectExportsReadTheirOwnMembers) {
  // Readings share the scene with the operations but run in their own test, so they start from a
  // world that no operation row has touched.
  RunReadings(scene, kBodyReadings, GetParam());
  // Takes no offset because the flag exports receive nothing but a handle, so there is no host
  // value whose alignment could matter.
  RunFlagReadings(scene, kBodyFlagReadings);
}

TEST_P(BodyForwardingTest, DynamicObjectRestExportsDoWhatTheirMembersDo) {
  // The SetToMoving row passes 0x100 where the engine gets false: a host flag whose low byte is
  // zero counts as unset. It starts from a resting body, as a moving one would have nothing to
  // change.
  RunOperations(scene, kRestOperations, GetParam());
}

TEST_P(BodyForwardingTest, StaticObjectExportsDoWhatTheirMembersDo) {
  // Uses staticScene for the objects, while the fixture's SetUp has prepared the world and shape
  // they depend on through scene.
  RunOperations(staticScene, kStaticOperations, GetParam());
  RunReadings(staticScene, kStaticReadings, GetParam());
}

// Without this line the TEST_P bodies would have no parameters to run with. The table check below
// is a plain TEST, so it runs once and needs no world.
INSTANTIATE_TEST_SUITE_P(HostAlignments, BodyForwardingTest, ::testing::ValuesIn(kHostOffsets), OffsetName);

// Guards the tables themselves: an export that nobody gave a row would otherwise go untested
// without a failure. The names are gathered by family and each set is checked against the family's
// name, so a new export needs a row in the table its family is collected from.
TEST(BodyForwardingTablesTest, EveryBodyExportHasARow) {
  // Sets, so a name that appears in more than one row or table counts once and the order of the
  // rows doesn't matter.
  std::set<std::string> body, rest, statics;
  CollectRowNames(kBodyOperations, body);
  CollectRowNames(kBodyReadings, body);
  CollectRowNames(kBodyFlagReadings, body);
  // Its row stands in kBodyReadings because it needs the same scene and partner, but the name
  // belongs to the rest family. It is taken out here and put into the other set below; the two
  // steps go together.
  body.erase("ZoDynamicObject_IsInMovingList");  // a rest function, read with the body's others
  CollectRowNames(kRestOperations, rest);
  rest.insert("ZoDynamicObject_IsInMovingList");
  CollectRowNames(kStaticOperations, statics);
  CollectRowNames(kStaticReadings, statics);
  // EXPECT and not ASSERT, so a gap in one family doesn't hide gaps in the other two.
  EXPECT_TRUE(EveryExportHasARow("DynamicObject", body));
  EXPECT_TRUE(EveryExportHasARow("DynamicObjectRest", rest));
  EXPECT_TRUE(EveryExportHasARow("StaticObject", statics));
}

}  // namespace
}  // namespace ZO
