// The joint families against the engine members they forward to: the ZoPhysicsJoint_ exports
// on a joint between two placed bodies, and the ZoDynamicObject_ exports that make and remove
// joints, with host values at every 4-byte alignment.
#include "ForwardingSupport.h"
#include "api/ZoPhysics.h"
#include "joints/JointLists.h"
#include "joints/PhysicsJoint.h"

#include <gtest/gtest.h>

#include <string>

namespace ZO {
namespace {

// Arguments unlike each other and unlike a new joint's values.
const Vec3 kPoint(0.3f, -1.2f, 0.7f);
// The two end points of the slider rows. kEnd0 also serves as the second point in the Ex, Reset
// and ResetAsType forms that take two points, next to kPoint, so an export that swapped the points
// or passed one of them twice would leave a different joint.
const Vec3 kEnd0(-0.8f, 0.4f, 0.1f);
const Vec3 kEnd1(1.1f, 0.5f, -0.2f);
// Both directions already have unit length: 0.36 + 0.64 = 1 for A and 0.64 + 0.36 = 1 for B. Their
// dot product is 0.48, so they are well apart and swapping them gives different values in the
// joint. Keep both properties when changing the numbers.
const Vec3 kDirectionA(0.6f, 0.0f, 0.8f);
const Vec3 kDirectionB(0.0f, -0.8f, 0.6f);
// Three turns about different axes by different angles, so that a form taking all three matrices
// shows it when two are exchanged. Each axis is normalised before use: (1, 2, 2) has length 3 and
// becomes (1/3, 2/3, 2/3).
const Mat33 kOrientation = FromAxisAngle(GetNormalised(Vec3(1, 2, 2)), 0.7f);
const Mat33 kRotationA = FromAxisAngle(GetNormalised(Vec3(0, 1, 1)), -0.4f);
const Mat33 kRotationB = FromAxisAngle(GetNormalised(Vec3(3, 0, 1)), 1.3f);
// All minimums are negative, all maximums positive, and no two of the six have the same size.
// Exchanging the two sets, or shifting the axes within one, therefore changes the captured limits.
// The exports get the three floats in value, the engine members get the whole JointAngles.
const JointAngles kMinimum = JointAngles(-0.1f, -0.2f, -0.3f);
const JointAngles kMaximum = JointAngles(0.4f, 0.5f, 0.6f);

// Two bodies placed apart and turned, for the world-space forms to read.
struct JointBodies {
  // Both pointers are set by Make and left as they were by Dispose, so they may be followed only
  // between the two calls. Calling Make again overwrites them, so the earlier pair has to be
  // disposed of first.
  DynamicObject* a = nullptr;
  DynamicObject* b = nullptr;

  // Gives the bodies different boxes, positions and turns. With both frames at identity, world and
  // body space would coincide, and a joint stored in the wrong space or against the wrong body
  // would look correct. Neither body is added to a world here.
  void Make() {
    a = DynamicObject::CreateNew();
    a->InitialiseAsABox(AABB{Vec3(), Vec3(0.5f, 0.4f, 0.3f)});
    a->SetFrame({FromAxisAngle(GetNormalised(Vec3(1, 1, 0)), 0.5f), Vec3(1, 2, 3)});
    b = DynamicObject::CreateNew();
    b->InitialiseAsABox(AABB{Vec3(), Vec3(0.2f, 0.6f, 0.4f)});
    b->SetFrame({FromAxisAngle(GetNormalised(Vec3(0, 1, 2)), -0.9f), Vec3(-2, 0, 1)});
  }
  // Drops the references taken by CreateNew, a before b. The joints made from a to b belong to a,
  // so b still exists while they are taken down.
  void Dispose() {
    a->Release();  // its last reference: its joints go with it
    b->Release();
  }
};

// What the exports can change of a joint; its bodies are told apart by their part in the scene.
void CaptureJoint(const PhysicsJoint& joint, const JointBodies& bodies, Snapshot& s, const std::string& name) {
  // Each value is stored under the caller's prefix and the field's name, such as "joint.posOnA" or
  // "owned1.posOnA", so several joints can share one snapshot without their entries colliding. A
  // field added to the joint that an export can change needs a line here, or a difference in it
  // goes unnoticed.
  s.Add(name + ".posOnA", joint.posOnA);
  s.Add(name + ".posOnB", joint.posOnB);
  s.Add(name + ".dirOnA", joint.dirOnA);
  s.Add(name + ".dirOnB", joint.dirOnB);
  s.Add(name + ".orientationA", joint.orientationA);
  s.Add(name + ".orientationB", joint.orientationB);
  for (int axis = 0; axis < 3; ++axis) {
    // The axis number is part of the key, so limits that end up on the wrong axis show as two
    // differing entries, for example minAngles0 and minAngles1.
    s.Add(name + ".minAngles" + std::to_string(axis), joint.minAngles[axis]);
    s.Add(name + ".maxAngles" + std::to_string(axis), joint.maxAngles[axis]);
    s.Add(name + ".previousAngles" + std::to_string(axis), joint.previousAngles[axis]);
  }
  s.Add(name + ".type", joint.type);
  s.Add(name + ".jointFlags", joint.jointFlags);
  // Compared with the scene's own body and stored as 1 or 0. The address itself would be of no
  // use, because bodies made anew for another run need not lie at the same place.
  s.Add(name + ".objectA is a", joint.objectA == bodies.a ? 1.0 : 0.0);
  // Three outcomes: 1 when the second body is b, 0 when the joint has no second body, and -1 when
  // it names some other body. The middle case is a normal one, as GiveJoints makes such a joint
  // with a null second body.
  s.Add(name + ".objectB", joint.objectB == bodies.b ? 1.0 : joint.objectB == nullptr ? 0.0 : -1.0);
  s.Add(name + ".maxAngle", joint.maxAngle);
  s.Add(name + ".breakForce", joint.breakForce);
  // A double holds whole numbers exactly up to 2^53, so the small values used here, 0x77 (119) and
  // 0x5150 (20816), survive the conversion unchanged.
  s.Add(name + ".userData", static_cast<double>(joint.userData));
}

// ---- ZoPhysicsJoint_: a joint of body a to body b

struct JointScene : JointBodies {
  // Hides the base Make, so the base must be named in the call; a plain Make() would call this
  // method again without end. The joint returned is owned by a, and the scene keeps no pointer of
  // its own to it.
  PhysicsJoint* Make() {
    JointBodies::Make();
    return AddJoint(*a, b);
  }
  // One prefix is enough because this scene holds a single joint. The scene passes itself as the
  // JointBodies, which lets CaptureJoint recognise a and b.
  void Capture(const PhysicsJoint& joint, Snapshot& s) { CaptureJoint(joint, *this, s, "joint"); }
  // Every field a reading looks at holds a value of its own.
  void Distinguish(PhysicsJoint& joint) {
    // The initialise call comes first and the direct assignments after it, so whatever the call
    // writes to maxAngle, breakForce or userData cannot replace the values the readings look for.
    joint.InitialiseSquareSocketEx(kPoint, kEnd0, kOrientation, kRotationA, kRotationB, -0.1f, 0.2f, -0.3f, 0.4f, -0.5f, 0.6f);
    joint.maxAngle = 0.75f;
    joint.breakForce = 33.0f;
    joint.userData = 0x77;
  }
  // The handle is the joint's own address under another type, with no table or wrapper between.
  // The pointer readings rely on this: an address obtained through the handle can be compared with
  // the address of the joint's member.
  ZoPhysicsJoint* HandleOf(PhysicsJoint* joint) { return reinterpret_cast<ZoPhysicsJoint*>(joint); }
  // The joint needs no step of its own: it belongs to a and goes when a is released. The parameter
  // is unnamed for that reason, and the joint pointer must not be used after this call.
  void Dispose(PhysicsJoint*) { JointBodies::Dispose(); }
  // Returns a reference to the 16-bit flag word, so the caller can write the flags as well as read
  // them.
  uint16_t& FlagsOf(PhysicsJoint& joint) { return joint.jointFlags; }
};

// One scene shared by the operation rows, the readings and the flag test. It holds one pair of
// bodies at a time, so each user has to finish with Dispose before the next Make.
JointScene joints;

// Fourth entry of the flag setter rows. Starting from no flags makes a set bit visible as a
// change; if the bit were already on, an export that did nothing would match as well. Those rows
// pass 0x101 (257) to the export and true to the member, so an export that tested for exactly 1,
// or mixed the raw number into the flag word, would leave other flags than the member does.
void ClearFlags(PhysicsJoint& joint) { joint.jointFlags = 0; }

using JointOperation = Operation<ZoPhysicsJoint, PhysicsJoint>;

// Each row holds the export's name, the call through the export and the direct call it must equal.
// The two calls have to carry the same values in the same order, as a difference between them
// would look like a forwarding error. Constants go to the export through HostArguments, which
// supplies them as host pointers, while plain floats are passed directly. The name is a string
// that the coverage test compares, so it must be spelled exactly like the export.
const JointOperation kJointOperations[] = {
    {"ZoPhysicsJoint_InitialiseEulerConstraint",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseEulerConstraint(j, h.Vec(kPoint), h.Mat(kOrientation), h.Floats(kMinimum.value, 3), h.Floats(kMaximum.value, 3)); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseEulerConstraint(kPoint, kOrientation, kMinimum, kMaximum); }},
    {"ZoPhysicsJoint_InitialiseHinge",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseHinge(j, h.Vec(kPoint), h.Vec(kDirectionA), -0.3f, 0.9f); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseHinge(kPoint, kDirectionA, -0.3f, 0.9f); }},
    {"ZoPhysicsJoint_InitialiseBallAndSocket",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseBallAndSocket(j, h.Vec(kPoint), h.Vec(kDirectionA), 0.6f); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseBallAndSocket(kPoint, kDirectionA, 0.6f); }},
    {"ZoPhysicsJoint_InitialiseLimitedBallAndSocket",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseLimitedBallAndSocket(j, h.Vec(kPoint), h.Mat(kOrientation), 2.5f, 0.4f); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseLimitedBallAndSocket(kPoint, kOrientation, 2.5f, 0.4f); }},
    {"ZoPhysicsJoint_InitialiseSquareSocket",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseSquareSocket(j, h.Vec(kPoint), h.Mat(kOrientation), -0.1f, 0.2f, -0.3f, 0.4f, -0.5f, 0.6f); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseSquareSocket(kPoint, kOrientation, -0.1f, 0.2f, -0.3f, 0.4f, -0.5f, 0.6f); }},
    {"ZoPhysicsJoint_InitialiseSlider",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseSlider(j, h.Vec(kPoint), h.Vec(kEnd0), h.Vec(kEnd1)); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseSlider(kPoint, kEnd0, kEnd1); }},
    {"ZoPhysicsJoint_InitialiseRotationConstraint",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseRotationConstraint(j, h.Mat(kOrientation), h.Floats(kMinimum.value, 3), h.Floats(kMaximum.value, 3)); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseRotationConstraint(kOrientation, kMinimum, kMaximum); }},
    {"ZoPhysicsJoint_InitialiseVectorConstraint",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseVectorConstraint(j, h.Vec(kDirectionA), 0.2f); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseVectorConstraint(kDirectionA, 0.2f); }},
    {"ZoPhysicsJoint_InitialiseBallAndSocketEx",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseBallAndSocketEx(j, h.Vec(kPoint), h.Vec(kEnd0), h.Vec(kDirectionA), h.Vec(kDirectionB), 0.6f); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseBallAndSocketEx(kPoint, kEnd0, kDirectionA, kDirectionB, 0.6f); }},
    {"ZoPhysicsJoint_InitialiseSliderEx",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseSliderEx(j, h.Vec(kPoint), h.Vec(kEnd0), h.Vec(kEnd1)); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseSliderEx(kPoint, kEnd0, kEnd1); }},
    {"ZoPhysicsJoint_InitialiseVectorConstraintEx",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseVectorConstraintEx(j, h.Vec(kDirectionA), h.Vec(kDirectionB), 0.2f); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseVectorConstraintEx(kDirectionA, kDirectionB, 0.2f); }},
    {"ZoPhysicsJoint_InitialiseEulerConstraintEx",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseEulerConstraintEx(j, h.Vec(kPoint), h.Vec(kEnd0), h.Mat(kOrientation), h.Mat(kRotationA), h.Mat(kRotationB), h.Floats(kMinimum.value, 3), h.Floats(kMaximum.value, 3)); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseEulerConstraintEx(kPoint, kEnd0, kOrientation, kRotationA, kRotationB, kMinimum, kMaximum); }},
    {"ZoPhysicsJoint_InitialiseLimitedBallAndSocketEx",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseLimitedBallAndSocketEx(j, h.Vec(kPoint), h.Vec(kEnd0), h.Mat(kOrientation), h.Mat(kRotationA), h.Mat(kRotationB), 2.5f, 0.4f); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseLimitedBallAndSocketEx(kPoint, kEnd0, kOrientation, kRotationA, kRotationB, 2.5f, 0.4f); }},
    {"ZoPhysicsJoint_InitialiseSquareSocketEx",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseSquareSocketEx(j, h.Vec(kPoint), h.Vec(kEnd0), h.Mat(kOrientation), h.Mat(kRotationA), h.Mat(kRotationB), -0.1f, 0.2f, -0.3f, 0.4f, -0.5f, 0.6f); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseSquareSocketEx(kPoint, kEnd0, kOrientation, kRotationA, kRotationB, -0.1f, 0.2f, -0.3f, 0.4f, -0.5f, 0.6f); }},
    {"ZoPhysicsJoint_InitialiseRotationConstraintEx",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseRotationConstraintEx(j, h.Mat(kOrientation), h.Mat(kRotationA), h.Mat(kRotationB), h.Floats(kMinimum.value, 3), h.Floats(kMaximum.value, 3)); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseRotationConstraintEx(kOrientation, kRotationA, kRotationB, kMinimum, kMaximum); }},
    {"ZoPhysicsJoint_InitialiseHingeEx",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_InitialiseHingeEx(j, h.Vec(kPoint), h.Vec(kEnd0), h.Vec(kDirectionA), h.Vec(kDirectionB), h.Mat(kRotationA), h.Mat(kRotationB), -0.3f, 0.9f); },
     [](PhysicsJoint& j, Snapshot&) { j.InitialiseHingeEx(kPoint, kEnd0, kDirectionA, kDirectionB, kRotationA, kRotationB, -0.3f, 0.9f); }},
    {"ZoPhysicsJoint_Reset",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_Reset(j, h.Vec(kPoint), h.Vec(kEnd0), h.Mat(kOrientation), h.Floats(kMinimum.value, 3), h.Floats(kMaximum.value, 3)); },
     [](PhysicsJoint& j, Snapshot&) { j.Reset(kPoint, kEnd0, kOrientation, kMinimum, kMaximum); }},
    {"ZoPhysicsJoint_ResetAsTypeHinge",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_ResetAsTypeHinge(j, h.Vec(kPoint), h.Vec(kEnd0), h.Vec(kDirectionA), h.Vec(kDirectionB), -0.3f, 0.9f); },
     [](PhysicsJoint& j, Snapshot&) { j.ResetAsTypeHinge(kPoint, kEnd0, kDirectionA, kDirectionB, -0.3f, 0.9f); }},
    {"ZoPhysicsJoint_ResetAsTypeSocket",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_ResetAsTypeSocket(j, h.Vec(kPoint), h.Vec(kEnd0), h.Vec(kDirectionA), h.Vec(kDirectionB), 0.6f); },
     [](PhysicsJoint& j, Snapshot&) { j.ResetAsTypeSocket(kPoint, kEnd0, kDirectionA, kDirectionB, 0.6f); }},
    {"ZoPhysicsJoint_ResetAsTypeLimitedSocket",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_ResetAsTypeLimitedSocket(j, h.Vec(kPoint), h.Vec(kEnd0), h.Mat(kOrientation), 2.5f, 0.4f); },
     [](PhysicsJoint& j, Snapshot&) { j.ResetAsTypeLimitedSocket(kPoint, kEnd0, kOrientation, 2.5f, 0.4f); }},
    {"ZoPhysicsJoint_ResetAsTypeSquareSocket",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_ResetAsTypeSquareSocket(j, h.Vec(kPoint), h.Vec(kEnd0), h.Mat(kOrientation), -0.1f, 0.2f, -0.3f, 0.4f, -0.5f, 0.6f); },
     [](PhysicsJoint& j, Snapshot&) { j.ResetAsTypeSquareSocket(kPoint, kEnd0, kOrientation, -0.1f, 0.2f, -0.3f, 0.4f, -0.5f, 0.6f); }},
    {"ZoPhysicsJoint_ResetAsTypeSlider",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_ResetAsTypeSlider(j, h.Vec(kPoint), h.Vec(kEnd0), h.Vec(kEnd1)); },
     [](PhysicsJoint& j, Snapshot&) { j.ResetAsTypeSlider(kPoint, kEnd0, kEnd1); }},
    {"ZoPhysicsJoint_ResetAsTypeRotationConstraint",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_ResetAsTypeRotationConstraint(j, h.Mat(kOrientation), h.Floats(kMinimum.value, 3), h.Floats(kMaximum.value, 3)); },
     [](PhysicsJoint& j, Snapshot&) { j.ResetAsTypeRotationConstraint(kOrientation, kMinimum, kMaximum); }},
    {"ZoPhysicsJoint_ResetAsTypeVectorConstraint",
     [](ZoPhysicsJoint* j, HostArguments& h, Snapshot&) { ZoPhysicsJoint_ResetAsTypeVectorConstraint(j, h.Vec(kDirectionA), h.Vec(kDirectionB), 0.2f); },
     [](PhysicsJoint& j, Snapshot&) { j.ResetAsTypeVectorConstraint(kDirectionA, kDirectionB, 0.2f); }},
    {"ZoPhysicsJoint_SetObjectASolid",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot&) { ZoPhysicsJoint_SetObjectASolid(j, 0x101); },
     [](PhysicsJoint& j, Snapshot&) { j.SetObjectASolid(true); }, ClearFlags},
    {"ZoPhysicsJoint_SetObjectBSolid",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot&) { ZoPhysicsJoint_SetObjectBSolid(j, 0x101); },
     [](PhysicsJoint& j, Snapshot&) { j.SetObjectBSolid(true); }, ClearFlags},
    {"ZoPhysicsJoint_SetCollisionDisabledBetweenObjects",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot&) { ZoPhysicsJoint_SetCollisionDisabledBetweenObjects(j, 0x101); },
     [](PhysicsJoint& j, Snapshot&) { j.SetCollisionDisabledBetweenObjects(true); }, ClearFlags},
    {"ZoPhysicsJoint_SetBreakable",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot&) { ZoPhysicsJoint_SetBreakable(j, 0x101); },
     [](PhysicsJoint& j, Snapshot&) { j.SetBreakable(true); }, ClearFlags},
    {"ZoPhysicsJoint_SetBroken",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot&) { ZoPhysicsJoint_SetBroken(j, 0x101); },
     [](PhysicsJoint& j, Snapshot&) { j.SetBroken(true); }, ClearFlags},
    {"ZoPhysicsJoint_SetBreakForce",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot&) { ZoPhysicsJoint_SetBreakForce(j, 12.5f); },
     [](PhysicsJoint& j, Snapshot&) { j.SetBreakForce(12.5f); }},
    {"ZoPhysicsJoint_SetUserData",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot&) { ZoPhysicsJoint_SetUserData(j, reinterpret_cast<void*>(uintptr_t{0x5150})); },
     [](PhysicsJoint& j, Snapshot&) { j.SetUserData(0x5150); }},
};

using JointReading = Reading<ZoPhysicsJoint, PhysicsJoint>;

// Getters that return a pointer are checked by address, not by content, so both sides of a row
// must look at the same joint. Some exports share a member: GetSliderPos0 gives the same address
// as GetPosOnObjectB, namely posOnB, and GetSliderPos1 gives dirOnA, as do the centre direction
// and limit normal getters for object A. The last rows read numbers and the two bodies.
const JointReading kJointReadings[] = {
    {"ZoPhysicsJoint_GetPosOnObjectA",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetPosOnObjectA(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", &j.posOnA); }},
    {"ZoPhysicsJoint_GetPosOnObjectB",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetPosOnObjectB(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", &j.posOnB); }},
    {"ZoPhysicsJoint_GetSliderPos0",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetSliderPos0(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", &j.posOnB); }},
    {"ZoPhysicsJoint_GetCenterDirectionOnObjectA",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetCenterDirectionOnObjectA(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", &j.dirOnA); }},
    {"ZoPhysicsJoint_GetLimitNormalOnObjectA",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetLimitNormalOnObjectA(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", &j.dirOnA); }},
    {"ZoPhysicsJoint_GetSliderPos1",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetSliderPos1(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", &j.dirOnA); }},
    {"ZoPhysicsJoint_GetCenterDirectionOnObjectB",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetCenterDirectionOnObjectB(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", &j.dirOnB); }},
    {"ZoPhysicsJoint_GetLimitNormalOnObjectB",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetLimitNormalOnObjectB(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", &j.dirOnB); }},
    {"ZoPhysicsJoint_GetJointOrientationA",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetJointOrientationA(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", &j.orientationA); }},
    {"ZoPhysicsJoint_GetJointOrientationB",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetJointOrientationB(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", &j.orientationB); }},
    {"ZoPhysicsJoint_GetMinAngles",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetMinAngles(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", j.minAngles.value); }},
    {"ZoPhysicsJoint_GetMaxAngles",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetMaxAngles(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", j.maxAngles.value); }},
    {"ZoPhysicsJoint_GetMaxAngle",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("value", ZoPhysicsJoint_GetMaxAngle(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("value", j.maxAngle); }},
    {"ZoPhysicsJoint_GetBreakForce",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("value", ZoPhysicsJoint_GetBreakForce(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("value", j.breakForce); }},
    {"ZoPhysicsJoint_GetUserData",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("value", static_cast<double>(reinterpret_cast<uintptr_t>(ZoPhysicsJoint_GetUserData(j)))); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("value", static_cast<double>(j.userData)); }},
    {"ZoPhysicsJoint_GetType",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("value", ZoPhysicsJoint_GetType(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("value", j.type); }},
    {"ZoPhysicsJoint_GetObjectA",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetObjectA(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", j.objectA); }},
    {"ZoPhysicsJoint_GetObjectB",
     [](ZoPhysicsJoint* j, HostArguments&, Snapshot& out) { out.Add("pointer", ZoPhysicsJoint_GetObjectB(j)); },
     [](PhysicsJoint& j, Snapshot& out) { out.Add("pointer", j.objectB); }},
};

// A flag getter is kept as a plain function pointer beside its bit, unlike the rows with lambdas,
// so that the test can call each getter while the bit of any other row is set.
struct JointFlagReading {
  const char* name;
  int (*throughExport)(ZoPhysicsJoint* joint);
  // Mask of the flag within jointFlags. The test writes it as the whole flag word, which leaves
  // the other flags off.
  uint16_t bit;
};

// A new flag getter belongs in this table: its row adds it to the cross check of getters against
// bits and also supplies its name to the coverage test.
const JointFlagReading kJointFlagReadings[] = {
    {"ZoPhysicsJoint_IsObjectASolid", ZoPhysicsJoint_IsObjectASolid, kJointObjectASolid},
    {"ZoPhysicsJoint_IsObjectBSolid", ZoPhysicsJoint_IsObjectBSolid, kJointObjectBSolid},
    {"ZoPhysicsJoint_IsCollisionDisabledBetweenObjects", ZoPhysicsJoint_IsCollisionDisabledBetweenObjects,
     kJointCollisionDisabled},
    {"ZoPhysicsJoint_IsBreakable", ZoPhysicsJoint_IsBreakable, kJointBreakable},
    {"ZoPhysicsJoint_IsBroken", ZoPhysicsJoint_IsBroken, kJointBroken},
};

// ---- ZoDynamicObject_: joints made and removed through body a

struct OwnerScene : JointBodies {
  // Returns the owning body and adds no joint, so the rows that make joints start from what
  // CreateNew gives. The rows that remove joints need GiveJoints to run first.
  DynamicObject* Make() {
    JointBodies::Make();
    return a;
  }
  // The joints a owns and b names, in order.
  void Capture(const DynamicObject& body, Snapshot& s) {
    // Serves as the list position in the key and, after the loop, as the total. With two joints
    // the entries are owned0 and owned1, followed by "owned" = 2. The position matters: the same
    // joints in another order give a different snapshot.
    int i = 0;
    for (const PhysicsJoint* joint = body.joints.head; joint != nullptr; joint = joint->next) {
      CaptureJoint(*joint, *this, s, "owned" + std::to_string(i++));
    }
    s.Add("owned", i);
    int named = 0;
    // Counts the references b holds to joints that name it. A joint is recorded on both sides, so
    // a removal that took it from a's list but left the reference on b would show in this number.
    for (const JointReference* r = b->jointRefs.head; r != nullptr; r = r->next) ++named;
    s.Add("named by b", named);
    int namingA = 0;
    // Counts every joint b owns, whichever body it names. After GiveJoints b owns a joint to a, so
    // this entry shows whether a removal called on a also reached joints owned by the other body.
    for (const PhysicsJoint* joint = b->joints.head; joint != nullptr; joint = joint->next) ++namingA;
    s.Add("owned by b", namingA);
  }
  ZoDynamicObject* HandleOf(DynamicObject* body) { return reinterpret_cast<ZoDynamicObject*>(body); }
  void Dispose(DynamicObject*) { JointBodies::Dispose(); }
};

// The lambdas in the table capture nothing, and their arguments include only the first body. They
// reach b, and a as an engine object, through this global, so the scene in use must be this one
// and not a copy.
OwnerScene owners;

// Reads owners.b at the moment of the call. Each Make creates a new body, so a handle worked out
// once, when the table is built, would not be the current b.
ZoDynamicObject* HostB() { return reinterpret_cast<ZoDynamicObject*>(owners.b); }

// The joint an export returned, as the scene tells it apart: the first joint a owns, or none.
void AddReturned(const DynamicObject& a, const void* returned, Snapshot& results) {
  // The null test is needed because an empty list has a null head: an export that made nothing and
  // returned null would otherwise compare equal and be noted as 1. The result is a number and not
  // an address, so that runs with different joints can be compared.
  results.Add("returned a's joint", returned == a.joints.head && returned != nullptr ? 1.0 : 0.0);
}

// Makes three joints: a to b, a to nothing, and b to a. Each removal row thus finds joints of
// several kinds, and the snapshot tells which went and which stayed. The RemoveJoint row also
// depends on a owning at least two.
void GiveJoints(DynamicObject& a) {
  AddJoint(a, owners.b);
  AddJoint(a, nullptr);
  AddJoint(*owners.b, &a);
}

using OwnerOperation = Operation<ZoDynamicObject, DynamicObject>;

// Same row layout as the joint table, with a as the subject. The rows that make a joint note what
// was returned, and the scene's capture then covers the joint itself and the lists on both bodies.
const OwnerOperation kOwnerOperations[] = {
    {"ZoDynamicObject_AddJoint",
     [](ZoDynamicObject* a, HostArguments&, Snapshot& r) { AddReturned(*owners.a, ZoDynamicObject_AddJoint(a, HostB()), r); },
     [](DynamicObject& a, Snapshot& r) { AddReturned(a, AddJoint(a, owners.b), r); }},
    {"ZoDynamicObject_AddJoint2",
     [](ZoDynamicObject* a, HostArguments& h, Snapshot& r) {
       // AddReturned takes the body by reference and reads the list head only in its own body,
       // after the export has returned. The new joint is therefore already in the list, whatever
       // order the compiler evaluates the arguments in.
       AddReturned(*owners.a, ZoDynamicObject_AddJoint2(a, HostB(), h.Vec(kPoint), h.Vec(kEnd0), h.Mat(kOrientation), h.Floats(kMinimum.value, 3), h.Floats(kMaximum.value, 3)), r);
     },
     [](DynamicObject& a, Snapshot& r) { AddReturned(a, AddJoint2(a, owners.b, kPoint, kEnd0, kOrientation, kMinimum, kMaximum), r); }},
    {"ZoDynamicObject_AddJointTypeHinge",
     [](ZoDynamicObject* a, HostArguments& h, Snapshot& r) {
       // The limits -0.3 and 0.9 differ in size as well as sign, so swapping or negating them
       // cannot give the same hinge.
       AddReturned(*owners.a, ZoDynamicObject_AddJointTypeHinge(a, HostB(), h.Vec(kPoint), h.Vec(kEnd0), h.Vec(kDirectionA), h.Vec(kDirectionB), -0.3f, 0.9f), r);
     },
     [](DynamicObject& a, Snapshot& r) { AddReturned(a, AddJointTypeHinge(a, owners.b, kPoint, kEnd0, kDirectionA, kDirectionB, -0.3f, 0.9f), r); }},
    {"ZoDynamicObject_AddJointTypeSocket",
     [](ZoDynamicObject* a, HostArguments& h, Snapshot& r) {
       AddReturned(*owners.a, ZoDynamicObject_AddJointTypeSocket(a, HostB(), h.Vec(kPoint), h.Vec(kEnd0), h.Vec(kDirectionA), h.Vec(kDirectionB), 0.6f), r);
     },
     [](DynamicObject& a, Snapshot& r) { AddReturned(a, AddJointTypeSocket(a, owners.b, kPoint, kEnd0, kDirectionA, kDirectionB, 0.6f), r); }},
    {"ZoDynamicObject_AddJointTypeLimitedSocket",
     [](ZoDynamicObject* a, HostArguments& h, Snapshot& r) {
       // Two neighbouring floats of the same type, which the compiler cannot tell apart. They are
       // 2.5 and 0.4 so that an exchange shows in the captured joint.
       AddReturned(*owners.a, ZoDynamicObject_AddJointTypeLimitedSocket(a, HostB(), h.Vec(kPoint), h.Vec(kEnd0), h.Mat(kOrientation), 2.5f, 0.4f), r);
     },
     [](DynamicObject& a, Snapshot& r) { AddReturned(a, AddJointTypeLimitedSocket(a, owners.b, kPoint, kEnd0, kOrientation, 2.5f, 0.4f), r); }},
    {"ZoDynamicObject_AddJointTypeSquareSocket",
     [](ZoDynamicObject* a, HostArguments& h, Snapshot& r) {
       // The six limits alternate in sign and grow by 0.1 in size, so no two are equal and any
       // exchange alters the result.
       AddReturned(*owners.a, ZoDynamicObject_AddJointTypeSquareSocket(a, HostB(), h.Vec(kPoint), h.Vec(kEnd0), h.Mat(kOrientation), -0.1f, 0.2f, -0.3f, 0.4f, -0.5f, 0.6f), r);
     },
     [](DynamicObject& a, Snapshot& r) {
       // These six numbers repeat those given to the export above and have to be changed together
       // with them.
       AddReturned(a, AddJointTypeSquareSocket(a, owners.b, kPoint, kEnd0, kOrientation, -0.1f, 0.2f, -0.3f, 0.4f, -0.5f, 0.6f), r);
     }},
    {"ZoDynamicObject_AddJointTypeSlider",
     [](ZoDynamicObject* a, HostArguments& h, Snapshot& r) {
       AddReturned(*owners.a, ZoDynamicObject_AddJointTypeSlider(a, HostB(), h.Vec(kPoint), h.Vec(kEnd0), h.Vec(kEnd1)), r);
     },
     [](DynamicObject& a, Snapshot& r) { AddReturned(a, AddJointTypeSlider(a, owners.b, kPoint, kEnd0, kEnd1), r); }},
    {"ZoDynamicObject_AddRotationConstraint",  // the second body takes no part
     [](ZoDynamicObject* a, HostArguments& h, Snapshot& r) {
       // The export is handed b, but the engine function has no parameter for it. The capture then
       // checks that b was really left out: both the joint's second body and the count of
       // references on b must match a call that never saw b.
       AddReturned(*owners.a, ZoDynamicObject_AddRotationConstraint(a, HostB(), h.Mat(kOrientation), h.Floats(kMinimum.value, 3), h.Floats(kMaximum.value, 3)), r);
     },
     [](DynamicObject& a, Snapshot& r) { AddReturned(a, AddRotationConstraint(a, kOrientation, kMinimum, kMaximum), r); }},
    {"ZoDynamicObject_AddVectorConstraint",
     [](ZoDynamicObject* a, HostArguments& h, Snapshot& r) {
       // As with the rotation constraint, b goes to the export only; the engine call takes a, the
       // two directions and the angle.
       AddReturned(*owners.a, ZoDynamicObject_AddVectorConstraint(a, HostB(), h.Vec(kDirectionA), h.Vec(kDirectionB), 0.2f), r);
     },
     [](DynamicObject& a, Snapshot& r) { AddReturned(a, AddVectorConstraint(a, kDirectionA, kDirectionB, 0.2f), r); }},
    {"ZoDynamicObject_RemoveJoint",
     [](ZoDynamicObject* a, HostArguments&, Snapshot&) {
       // Takes the second joint in a's list, so the removal has to relink a neighbour and not just
       // move the head. GiveJoints must have run, since head would be null on a body without
       // joints. The joint is looked up through owners.a because the handle type does not expose
       // the list.
       ZoDynamicObject_RemoveJoint(a, reinterpret_cast<ZoPhysicsJoint*>(owners.a->joints.head->next));
     },
     [](DynamicObject& a, Snapshot&) { RemoveJoint(a, a.joints.head->next); }, GiveJoints},
    {"ZoDynamicObject_RemoveJointsToObject",
     [](ZoDynamicObject* a, HostArguments&, Snapshot&) { ZoDynamicObject_RemoveJointsToObject(a, HostB()); },
     [](DynamicObject& a, Snapshot&) { RemoveJointsToObject(a, owners.b); }, GiveJoints},
    {"ZoDynamicObject_RemoveAllJoints", [](ZoDynamicObject* a, HostArguments&, Snapshot&) { ZoDynamicObject_RemoveAllJoints(a); },
     [](DynamicObject& a, Snapshot&) { RemoveAllJoints(a); }, GiveJoints},
};

// The parameter is one of kHostOffsets and is passed on to RunOperations, so a failure at a single
// alignment is reported as a test of its own.
class JointForwardingTest : public ::testing::TestWithParam<size_t> {};

TEST_P(JointForwardingTest, JointExportsDoWhatTheirMembersDo) { RunOperations(joints, kJointOperations, GetParam()); }

TEST_P(JointForwardingTest, JointMakingExportsDoWhatTheirMembersDo) { RunOperations(owners, kOwnerOperations, GetParam()); }

// Runs both parameterised tests once for each offset, with OffsetName supplying the readable
// suffix of the test name.
INSTANTIATE_TEST_SUITE_P(HostAlignments, JointForwardingTest, ::testing::ValuesIn(kHostOffsets), OffsetName);

TEST(JointForwardingReadingsTest, JointExportsReadTheirOwnMembers) {
  // Offset 0 is enough, because these rows leave their HostArguments unused: a getter takes only
  // the handle, so there is no host data to misalign.
  RunReadings(joints, kJointReadings, 0);
  // Each flag getter reports its own bit, as 0 or 1.
  PhysicsJoint* joint = joints.Make();
  // Crosses each bit with each getter: five rows give 25 checks. Testing a getter only against its
  // own bit would not notice one that also answers to a neighbour's flag.
  for (const JointFlagReading& setBit : kJointFlagReadings) {
    joint->jointFlags = setBit.bit;
    for (const JointFlagReading& row : kJointFlagReadings) {
      // Compares with 1 and not with the mask, so a getter that returned the masked word unchanged
      // would fail for any bit above the lowest. Being an EXPECT, a failure lets the loops go on
      // and the joint still reaches Dispose.
      EXPECT_EQ(row.throughExport(joints.HandleOf(joint)), row.bit == setBit.bit ? 1 : 0)
          << row.name << " with only the bit of " << setBit.name << " set";
    }
  }
  joints.Dispose(joint);
}

// Guards the tables against falling behind the interface: an export without a row would otherwise
// simply go untested. The operations, readings and flag getters are joined in one set because
// together they cover the family.
TEST(JointForwardingTablesTest, EveryJointExportHasARow) {
  std::set<std::string> names;
  CollectRowNames(kJointOperations, names);
  CollectRowNames(kJointReadings, names);
  CollectRowNames(kJointFlagReadings, names);
  EXPECT_TRUE(EveryExportHasARow("PhysicsJoint", names));
  // A separate set for the second family, so a name collected for the joint exports cannot stand
  // in for a missing row here.
  std::set<std::string> owning;
  CollectRowNames(kOwnerOperations, owning);
  EXPECT_TRUE(EveryExportHasARow("DynamicObjectJoint", owning));
}

}  // namespace
}  // namespace ZO
