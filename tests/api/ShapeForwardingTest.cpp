// The collision-object families (ZoCollisionObjectCombo_, ZoCollisionObjectLineList_,
// ZoCollisionObjectSimple_) against the engine members they forward to, with host values at
// every 4-byte alignment.
#include "ForwardingSupport.h"
#include "api/CollisionObjectHandles.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

// The six numbers all differ, so an export that mixed up axes or swapped the two vectors would
// give a different shape from the member's.
const AABB kBox{Vec3(0.1f, -0.2f, 0.05f), Vec3(0.5f, 0.3f, 0.8f)};
// Has both a rotation about a slanted axis and an offset, so a frame that was dropped, or only
// half passed on, does not look like the identity. The null-frame row of the combo table covers
// the identity itself.
const Frame kTilt{FromAxisAngle(GetNormalised(Vec3(1, 1, 0)), 0.4f), Vec3(0.05f, 0.1f, 0)};
const Vec3 kCentre(0.2f, 0.1f, -0.3f);
const Vec3 kEnd0(0, -0.5f, 0.1f);
const Vec3 kEnd1(0.2f, 0.6f, -0.1f);
// Eight near-corners of a box and one point above its top: the last corner sits at z = 0.8 instead
// of 0.7, and (0.1, 0.9, 0.2) stands out past the y = 0.5 face. The hull is therefore not a plain
// box and cannot be confused with the box that stands in when a hull fails.
const Vec3 kCloud[] = {{-0.5f, -0.4f, -0.3f}, {0.6f, -0.4f, -0.3f}, {-0.5f, 0.5f, -0.3f}, {0.6f, 0.5f, -0.3f},
                       {-0.5f, -0.4f, 0.7f},  {0.6f, -0.4f, 0.7f},  {-0.5f, 0.5f, 0.7f},  {0.6f, 0.5f, 0.8f},
                       {0.1f, 0.9f, 0.2f}};
constexpr int kCloudCount = sizeof(kCloud) / sizeof(kCloud[0]);
const Vec3 kFlat[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};  // no volume: the hull fails, a box stands in
// Taken in pairs, start then end, so the six points make three lines. None of the three equals a
// line of kSceneLines, which makes a list that was not reinitialised show up.
const Vec3 kLinePoints[] = {{0, 0, 0}, {2, 4, 0}, {-1, 0, 1}, {-1, -3, 1}, {0.5f, 0.5f, 0.5f}, {0.5f, -2, 0.5f}};
// three lines, so that no count of the scene's combo (two children) equals the line count
const LineSegment kSceneLines[] = {{{0, 1, 0}, {0, -1, 0}}, {{1, 0, 0}, {1, 0, 2}}, {{-1, 0.5f, 0}, {-1, 0.5f, 1}}};
// Not derived from kSceneLines, so the two have to be changed together. It should also stay
// different from the combo's child count, 2, so that a count of children cannot pass for a count
// of lines.
constexpr int kSceneLineCount = 3;
// With the unit direction below and the 6.0f given to the line tests, the line runs from x = -3 to
// x = 3 at y = 0.1, z = -0.2.
const Vec3 kLineStart(-3, 0.1f, -0.2f);  // a line along +x through the scene's shapes
const Vec3 kLineDirection(1, 0, 0);

// The parameter is the base class, so a combo, a line list or a simple shape is converted to
// CollisionObject* before it becomes a handle. The readings that compare objects cast to the same
// base for the same reason.
ZoCollisionObject* HandleOfShape(CollisionObject* object) { return ToHost(object); }

// The mass exports write through host pointers that may be only 4-byte aligned.
void CaptureMassThroughExport(ZoVec3* (*calculate)(ZoCollisionObject*, float, float*, ZoVec3*, ZoMat33*),
                              ZoCollisionObject* object, HostArguments& host, Snapshot& out) {
  // The three outputs lie in host memory at the offset under test, not on the stack, so the export
  // has to cope with writing to them there.
  float* mass = host.Output<float>();
  ZoVec3* centre = host.Output<ZoVec3>();
  ZoMat33* inertia = host.Output<ZoMat33>();
  // The 2.0f must stay equal to the one in CaptureMassFromEngine, or the two snapshots differ for
  // a reason that has nothing to do with forwarding.
  const ZoVec3* returned = calculate(object, 2.0f, mass, centre, inertia);
  // A float needs no more than 4-byte alignment and can be read in place. The vector and the
  // matrix go through Read, which gives them back as engine types.
  out.Add("mass", *mass);
  out.Add("centreOfMass", HostArguments::Read<Vec3>(centre));
  out.Add("inertia", HostArguments::Read<Mat33>(inertia));
  // The export has to return the host's own pointer. The addresses differ between the export's run
  // and the engine's, so what is recorded is whether the pointer matched, as 1 or 0.
  out.Add("returns the centre", returned == centre ? 1.0 : 0.0);
}

// The engine's half of the mass comparison. It is a template so that CalculateMass is called on
// the shape's own class, and it adds the same labels in the same order as
// CaptureMassThroughExport, so the two snapshots can be set side by side.
template <class Shape>
void CaptureMassFromEngine(const Shape& shape, Snapshot& out) {
  float mass = 0.0f;
  Vec3 centre;
  Mat33 inertia;
  const Vec3* returned = shape.CalculateMass(2.0f, mass, centre, inertia);
  out.Add("mass", mass);
  out.Add("centreOfMass", centre);
  out.Add("inertia", inertia);
  out.Add("returns the centre", returned == &centre ? 1.0 : 0.0);
}

// Runs one of the line-test exports, passed in as a function pointer, with the start, the
// direction and the collision record all in host memory. CaptureLineTestFromEngine makes the same
// query on engine values.
void CaptureLineTestThroughExport(int (*test)(ZoCollisionObject*, const ZoVec3*, const ZoVec3*, float, ZoCollision*),
                                  ZoCollisionObject* object, HostArguments& host, Snapshot& out) {
  ZoCollision* record = host.Record(LineRecord());
  const int hit = test(object, host.Vec(kLineStart), host.Vec(kLineDirection), 6.0f, record);
  // The export answers with an int and only 1 counts as a hit. Any other nonzero value would be
  // recorded as a miss and so differ from the member's true.
  CaptureLineResult(hit == 1, record, nullptr, out);
}

// Takes the base class, so one function serves combos and line lists. Its record starts from the
// same LineRecord() as the export's, so a field that the test leaves alone reads alike on both
// sides.
void CaptureLineTestFromEngine(CollisionObject& object, Snapshot& out) {
  Collision record = LineRecord();
  const bool hit = object.TestLineForCollision(kLineStart, kLineDirection, 6.0f, record);
  CaptureLineResult(hit, record, nullptr, out);
}

// ---- combos

// A combo of a sphere and the scene's line list; a cylinder from another combo stands ready
// to be added.
struct ComboScene {
  // The scene keeps its own reference to the list, and each combo from Make holds another. The
  // list therefore outlives a combo that is released or that has the list removed.
  CollisionObjectLineList* lines = nullptr;
  // Owns the cylinder that the add rows put into a combo. A simple shape is made by initialising a
  // combo, so the cylinder needs this second combo to live in.
  CollisionObjectCombo* donor = nullptr;

  // Has to run before Make, Capture or DonorChild, which use both pointers unchecked. A failed
  // ASSERT returns from this function alone, not from its caller.
  void SetUp() {
    lines = CollisionObjectLineList::CreateNew();
    ASSERT_NE(lines, nullptr);
    lines->Initialise(kSceneLines, kSceneLineCount);
    donor = CollisionObjectCombo::CreateNew();
    ASSERT_NE(donor, nullptr);
    donor->InitialiseAsACylinder(kEnd0, kEnd1, 0.2f);
  }
  // Drops just the scene's own two references; a combo from Make is released by Dispose. The
  // pointers are not cleared, so SetUp must run again before the scene is used.
  void TearDown() {
    if (lines != nullptr) lines->Release();
    if (donor != nullptr) donor->Release();
  }
  // Borrowed: the donor keeps its reference, so a caller that wants the cylinder to last longer
  // must take one, as adding it to a combo does.
  CollisionObjectSimple* DonorChild() const { return donor->GetCollisionObject(0); }

  // The order of the children matters: the sphere is child 0 and the line list child 1, and the
  // row that removes by index counts on 1 being the list. Gives null if no combo could be created;
  // otherwise the caller owns one reference.
  CollisionObjectCombo* Make() {
    CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
    if (combo == nullptr) return nullptr;
    combo->InitialiseAsASphere(kCentre, 0.5f);
    combo->AddCollisionObject(lines);
    return combo;
  }
  // Records the line list and the donor's cylinder as well as the combo, because adding and
  // removing act on those shapes too, and a change to them would not show in the combo alone.
  void Capture(const CollisionObjectCombo& combo, Snapshot& s) {
    CaptureShape(&combo, s, "combo");
    CaptureShape(lines, s, "lines");
    CaptureShape(DonorChild(), s, "donated");
  }
  void Distinguish(CollisionObjectCombo&) {}
  ZoCollisionObject* HandleOf(CollisionObjectCombo* combo) { return HandleOfShape(combo); }
  // Gives up the reference that Make returned. The Release row first takes an extra one with
  // AddRef, so the combo survives the operation, can still be captured, and is still owed this
  // release.
  void Dispose(CollisionObjectCombo* combo) { combo->Release(); }
};

// Shared by the whole table: the rows' lambdas capture nothing and reach the line list and the
// cylinder through this object. The rows can therefore run only between its SetUp and TearDown.
ComboScene comboScene;

using ComboOperation = Operation<ZoCollisionObject, CollisionObjectCombo>;

// A removed child's reference passes to the caller, who drops it.
const ComboOperation kComboOperations[] = {
    {"ZoCollisionObjectCombo_Initialise", [](ZoCollisionObject* c, HostArguments&, Snapshot&) { ZoCollisionObjectCombo_Initialise(c); },
     [](CollisionObjectCombo& c, Snapshot&) { c.Initialise(); }},
    {"ZoCollisionObjectCombo_InitialiseAsABox",
     [](ZoCollisionObject* c, HostArguments&, Snapshot&) { ZoCollisionObjectCombo_InitialiseAsABox(c, 1.0f, 2.0f, 3.0f); },
     [](CollisionObjectCombo& c, Snapshot&) { c.InitialiseAsABox(1.0f, 2.0f, 3.0f); }},
    {"ZoCollisionObjectCombo_InitialiseAsABox2",
     [](ZoCollisionObject* c, HostArguments& h, Snapshot&) { ZoCollisionObjectCombo_InitialiseAsABox2(c, h.Box(kBox)); },
     [](CollisionObjectCombo& c, Snapshot&) { c.InitialiseAsABox(kBox); }},
    {"ZoCollisionObjectCombo_InitialiseAsAnOrientedBox",
     [](ZoCollisionObject* c, HostArguments& h, Snapshot&) {
       ZoCollisionObjectCombo_InitialiseAsAnOrientedBox(c, h.Box(kBox), h.FrameOf(kTilt));
     },
     [](CollisionObjectCombo& c, Snapshot&) { c.InitialiseAsAnOrientedBox(kBox, &kTilt); }},
    {"ZoCollisionObjectCombo_InitialiseAsAnOrientedBox",  // a null frame stands for the identity
     [](ZoCollisionObject* c, HostArguments& h, Snapshot&) { ZoCollisionObjectCombo_InitialiseAsAnOrientedBox(c, h.Box(kBox), nullptr); },
     [](CollisionObjectCombo& c, Snapshot&) { c.InitialiseAsAnOrientedBox(kBox, nullptr); }},
    {"ZoCollisionObjectCombo_InitialiseAsASphere",
     [](ZoCollisionObject* c, HostArguments& h, Snapshot&) { ZoCollisionObjectCombo_InitialiseAsASphere(c, h.Vec(kEnd1), 0.75f); },
     [](CollisionObjectCombo& c, Snapshot&) { c.InitialiseAsASphere(kEnd1, 0.75f); }},
    {"ZoCollisionObjectCombo_InitialiseAsACapsule",
     [](ZoCollisionObject* c, HostArguments& h, Snapshot&) {
       ZoCollisionObjectCombo_InitialiseAsACapsule(c, h.Vec(kEnd0), h.Vec(kEnd1), 0.25f);
     },
     [](CollisionObjectCombo& c, Snapshot&) { c.InitialiseAsACapsule(kEnd0, kEnd1, 0.25f); }},
    {"ZoCollisionObjectCombo_InitialiseAsACylinder",
     [](ZoCollisionObject* c, HostArguments& h, Snapshot&) {
       ZoCollisionObjectCombo_InitialiseAsACylinder(c, h.Vec(kEnd0), h.Vec(kEnd1), 0.35f);
     },
     [](CollisionObjectCombo& c, Snapshot&) { c.InitialiseAsACylinder(kEnd0, kEnd1, 0.35f); }},
    {"ZoCollisionObjectCombo_InitialiseFromPointList",
     [](ZoCollisionObject* c, HostArguments& h, Snapshot& r) {
       // The export's int goes in as it is, while the member's bool is turned into 1 or 0, so the
       // export must return exactly 1 for a hull that was built.
       r.Add("built", ZoCollisionObjectCombo_InitialiseFromPointList(c, h.Points(kCloud, kCloudCount), kCloudCount));
     },
     [](CollisionObjectCombo& c, Snapshot& r) { r.Add("built", c.InitialiseFromPointList(kCloud, kCloudCount) ? 1 : 0); }},
    {"ZoCollisionObjectCombo_InitialiseFromPointList",  // no hull: 0, and a box around the points
     [](ZoCollisionObject* c, HostArguments& h, Snapshot& r) {
       r.Add("built", ZoCollisionObjectCombo_InitialiseFromPointList(c, h.Points(kFlat, 4), 4));
     },
     [](CollisionObjectCombo& c, Snapshot& r) { r.Add("built", c.InitialiseFromPointList(kFlat, 4) ? 1 : 0); }},
    {"ZoCollisionObjectCombo_AddCollisionObject",
     [](ZoCollisionObject* c, HostArguments&, Snapshot& r) {
       // The combo already holds the sphere and the line list, so the cylinder goes in as its
       // third child.
       r.Add("count", ZoCollisionObjectCombo_AddCollisionObject(c, HandleOfShape(comboScene.DonorChild())));
     },
     [](CollisionObjectCombo& c, Snapshot& r) { r.Add("count", c.AddCollisionObject(comboScene.DonorChild())); }},
    {"ZoCollisionObjectCombo_RemoveCollisionObject",
     [](ZoCollisionObject* c, HostArguments&, Snapshot&) {
       ZoCollisionObjectCombo_RemoveCollisionObject(c, HandleOfShape(comboScene.lines));
       // Drops the reference the combo used to hold. The scene's own reference remains, so the
       // list is still there for Capture and for the next Make.
       comboScene.lines->Release();
     },
     [](CollisionObjectCombo& c, Snapshot&) {
       c.RemoveCollisionObject(comboScene.lines);
       comboScene.lines->Release();
     },
     [](CollisionObjectCombo& c) { c.AddCollisionObject(comboScene.DonorChild()); }},  // the line list in the middle
    {"ZoCollisionObjectCombo_RemoveCollisionObject2",
     [](ZoCollisionObject* c, HostArguments&, Snapshot&) {
       // Child 1 is the line list, between the sphere at 0 and the cylinder that the row's last
       // lambda adds at 2. Were the order in Make to change, the Release below would drop a
       // reference to the wrong shape.
       ZoCollisionObjectCombo_RemoveCollisionObject2(c, 1);
       comboScene.lines->Release();
     },
     [](CollisionObjectCombo& c, Snapshot&) {
       // The member is overloaded on pointer and index, and the literal 1 selects the index. The
       // exports tell the two apart by name, with a 2 at the end of this one.
       c.RemoveCollisionObject(1);
       comboScene.lines->Release();
     },
     [](CollisionObjectCombo& c) { c.AddCollisionObject(comboScene.DonorChild()); }},
    {"ZoCollisionObjectCombo_Finalise", [](ZoCollisionObject* c, HostArguments&, Snapshot&) { ZoCollisionObjectCombo_Finalise(c); },
     [](CollisionObjectCombo& c, Snapshot&) { c.Finalise(); }},
    {"ZoCollisionObjectCombo_Release", [](ZoCollisionObject* c, HostArguments&, Snapshot&) { ZoCollisionObjectCombo_Release(c); },
     [](CollisionObjectCombo& c, Snapshot&) { c.Release(); }, [](CollisionObjectCombo& c) { c.AddRef(); }},
    {"ZoCollisionObjectCombo_Render",
     [](ZoCollisionObject* c, HostArguments& h, Snapshot&) { ZoCollisionObjectCombo_Render(c, h.FrameOf(kTilt)); },
     [](CollisionObjectCombo& c, Snapshot&) { c.Render(kTilt); }, nullptr, false},
};

// Exports that return or fill in something rather than change the combo. In each row the export's
// half comes first and the member's second, and both must use the same labels. The CreateNew row
// ignores the combo it is given and makes its own.
const Reading<ZoCollisionObject, CollisionObjectCombo> kComboReadings[] = {
    {"ZoCollisionObjectCombo_CreateNew",
     [](ZoCollisionObject*, HostArguments&, Snapshot& out) {
       CollisionObject* combo = ToCollisionObject(ZoCollisionObjectCombo_CreateNew());
       CaptureShape(combo, out, "new");
       out.Add("address mod 16", static_cast<double>(reinterpret_cast<uintptr_t>(combo) % 16));
       // CreateNew hands its caller a reference, so the new combo must be released here once it
       // has been captured.
       combo->Release();
     },
     [](CollisionObjectCombo&, Snapshot& out) {
       CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
       CaptureShape(combo, out, "new");
       // A requirement, not a measurement: the object the export creates must lie on a 16-byte
       // boundary. An address ending in hex 8 would give 8 on the export's side against 0 here,
       // and the row would fail.
       out.Add("address mod 16", 0.0);
       combo->Release();
     }},
    {"ZoCollisionObjectCombo_GetNumCollisionObjects",
     [](ZoCollisionObject* c, HostArguments&, Snapshot& out) { out.Add("count", ZoCollisionObjectCombo_GetNumCollisionObjects(c)); },
     [](CollisionObjectCombo& c, Snapshot& out) { out.Add("count", c.GetNumCollisionObjects()); }},
    {"ZoCollisionObjectCombo_GetCollisionObject",
     [](ZoCollisionObject* c, HostArguments&, Snapshot& out) {
       // With two children, 0 and 1 are valid while -1 and 2 lie just outside either end, so the
       // row also checks that the export treats a bad index as the member does.
       for (int index : {-1, 0, 1, 2}) out.Add("child " + std::to_string(index), ZoCollisionObjectCombo_GetCollisionObject(c, index));
     },
     [](CollisionObjectCombo& c, Snapshot& out) {
       for (int index : {-1, 0, 1, 2}) out.Add("child " + std::to_string(index), static_cast<CollisionObject*>(c.GetCollisionObject(index)));
     }},
    {"ZoCollisionObjectCombo_GetMaxNumLineCollisions",
     [](ZoCollisionObject* c, HostArguments&, Snapshot& out) { out.Add("lines", ZoCollisionObjectCombo_GetMaxNumLineCollisions(c)); },
     [](CollisionObjectCombo& c, Snapshot& out) { out.Add("lines", c.GetMaxNumLineCollisions()); }},
    {"ZoCollisionObjectCombo_CalculateMass",
     [](ZoCollisionObject* c, HostArguments& h, Snapshot& out) { CaptureMassThroughExport(ZoCollisionObjectCombo_CalculateMass, c, h, out); },
     [](CollisionObjectCombo& c, Snapshot& out) { CaptureMassFromEngine(c, out); }},
    {"ZoCollisionObjectCombo_GetAABB", [](ZoCollisionObject* c, HostArguments&, Snapshot& out) { out.Add("pointer", ZoCollisionObjectCombo_GetAABB(c)); },
     [](CollisionObjectCombo& c, Snapshot& out) { out.Add("pointer", &c.comboAABB); }},
    {"ZoCollisionObjectCombo_TestLineForCollision",
     [](ZoCollisionObject* c, HostArguments& h, Snapshot& out) {
       CaptureLineTestThroughExport(ZoCollisionObjectCombo_TestLineForCollision, c, h, out);
     },
     [](CollisionObjectCombo& c, Snapshot& out) { CaptureLineTestFromEngine(c, out); }},
    {"ZoCollisionObjectCombo_Serialisable",
     [](ZoCollisionObject* c, HostArguments&, Snapshot& out) { out.Add("serialisable", ZoCollisionObjectCombo_Serialisable(c)); },
     [](CollisionObjectCombo& c, Snapshot& out) { out.Add("serialisable", c.Serialisable() ? 1 : 0); }},
    {"ZoCollisionObjectCombo_GetZoCollisionObject",
     [](ZoCollisionObject* c, HostArguments&, Snapshot& out) { out.Add("object", ZoCollisionObjectCombo_GetZoCollisionObject(c)); },
     [](CollisionObjectCombo& c, Snapshot& out) { out.Add("object", static_cast<CollisionObject*>(&c)); }},
};

// ---- line lists

struct LineListScene {
  // Each call makes a fresh list that shares nothing with another, so this scene needs no SetUp or
  // TearDown of its own.
  CollisionObjectLineList* Make() {
    CollisionObjectLineList* lines = CollisionObjectLineList::CreateNew();
    if (lines != nullptr) lines->Initialise(kSceneLines, kSceneLineCount);
    return lines;
  }
  void Capture(const CollisionObjectLineList& lines, Snapshot& s) { CaptureShape(&lines, s, "lines"); }
  void Distinguish(CollisionObjectLineList&) {}
  ZoCollisionObject* HandleOf(CollisionObjectLineList* lines) { return HandleOfShape(lines); }
  void Dispose(CollisionObjectLineList* lines) { lines->Release(); }
};

LineListScene lineListScene;

// The export takes a flat array of points but a count of lines: six points go with a count of 3.
// In the row with the negative count the export gets real points and the member null, and both
// must end up alike. A row's last lambda, where there is one, prepares the object for both halves.
const Operation<ZoCollisionObject, CollisionObjectLineList> kLineListOperations[] = {
    {"ZoCollisionObjectLineList_Initialise",
     [](ZoCollisionObject* l, HostArguments& h, Snapshot&) { ZoCollisionObjectLineList_Initialise(l, h.Points(kLinePoints, 6), 3); },
     [](CollisionObjectLineList& l, Snapshot&) {
       // The same six points, paired by hand into the segments that the member expects.
       const LineSegment segments[] = {{kLinePoints[0], kLinePoints[1]}, {kLinePoints[2], kLinePoints[3]}, {kLinePoints[4], kLinePoints[5]}};
       l.Initialise(segments, 3);
     }},
    {"ZoCollisionObjectLineList_Initialise",  // a negative count leaves no lines
     [](ZoCollisionObject* l, HostArguments& h, Snapshot&) { ZoCollisionObjectLineList_Initialise(l, h.Points(kLinePoints, 2), -1); },
     [](CollisionObjectLineList& l, Snapshot&) { l.Initialise(nullptr, -1); }},
    {"ZoCollisionObjectLineList_Finalise", [](ZoCollisionObject* l, HostArguments&, Snapshot&) { ZoCollisionObjectLineList_Finalise(l); },
     [](CollisionObjectLineList& l, Snapshot&) { l.Finalise(); }},
    {"ZoCollisionObjectLineList_Release", [](ZoCollisionObject* l, HostArguments&, Snapshot&) { ZoCollisionObjectLineList_Release(l); },
     [](CollisionObjectLineList& l, Snapshot&) { l.Release(); }, [](CollisionObjectLineList& l) { l.AddRef(); }},
    {"ZoCollisionObjectLineList_Render",
     [](ZoCollisionObject* l, HostArguments& h, Snapshot&) { ZoCollisionObjectLineList_Render(l, h.FrameOf(kTilt)); },
     [](CollisionObjectLineList& l, Snapshot&) { l.Render(kTilt); }, nullptr, false},
};

const Reading<ZoCollisionObject, CollisionObjectLineList> kLineListReadings[] = {
    {"ZoCollisionObjectLineList_CreateNew",
     [](ZoCollisionObject*, HostArguments&, Snapshot& out) {
       CollisionObject* lines = ToCollisionObject(ZoCollisionObjectLineList_CreateNew());
       CaptureShape(lines, out, "new");
       out.Add("address mod 16", static_cast<double>(reinterpret_cast<uintptr_t>(lines) % 16));
       lines->Release();
     },
     [](CollisionObjectLineList&, Snapshot& out) {
       CollisionObjectLineList* lines = CollisionObjectLineList::CreateNew();
       CaptureShape(lines, out, "new");
       out.Add("address mod 16", 0.0);
       lines->Release();
     }},
    {"ZoCollisionObjectLineList_GetNumLines",
     [](ZoCollisionObject* l, HostArguments&, Snapshot& out) { out.Add("lines", ZoCollisionObjectLineList_GetNumLines(l)); },
     [](CollisionObjectLineList& l, Snapshot& out) { out.Add("lines", l.GetNumLines()); }},
    {"ZoCollisionObjectLineList_CalculateBoundingBox",
     [](ZoCollisionObject* l, HostArguments&, Snapshot& out) {
       // The export returns its box by value, whereas the member fills one passed by reference.
       // Read turns the host type into an AABB, so both halves record the same type.
       const ZoAABB box = ZoCollisionObjectLineList_CalculateBoundingBox(l);
       out.Add("box", HostArguments::Read<AABB>(&box));
     },
     [](CollisionObjectLineList& l, Snapshot& out) {
       AABB box;
       out.Add("box", l.CalculateBoundingBox(box));
     }},
    {"ZoCollisionObjectLineList_CalculateMass",
     [](ZoCollisionObject* l, HostArguments& h, Snapshot& out) {
       CaptureMassThroughExport(ZoCollisionObjectLineList_CalculateMass, l, h, out);
     },
     [](CollisionObjectLineList& l, Snapshot& out) { CaptureMassFromEngine(l, out); }},
    {"ZoCollisionObjectLineList_TestLineForCollision",
     [](ZoCollisionObject* l, HostArguments& h, Snapshot& out) {
       CaptureLineTestThroughExport(ZoCollisionObjectLineList_TestLineForCollision, l, h, out);
     },
     [](CollisionObjectLineList& l, Snapshot& out) { CaptureLineTestFromEngine(l, out); }},
    {"ZoCollisionObjectLineList_Serialisable",
     [](ZoCollisionObject* l, HostArguments&, Snapshot& out) { out.Add("serialisable", ZoCollisionObjectLineList_Serialisable(l)); },
     [](CollisionObjectLineList& l, Snapshot& out) { out.Add("serialisable", l.Serialisable() ? 1 : 0); }},
};

// ---- simple shapes: every kind a combo can hold

enum class SimpleKind { kSphere, kCapsule, kCylinder, kBox, kHull, kLineList };

// Tests one simple shape at a time, held as the first child of a combo. Set kind, call Build, run
// the tables, then call TearDown before the next kind.
struct SimpleScene {
  SimpleKind kind = SimpleKind::kSphere;
  CollisionObjectCombo* holder = nullptr;

  // Separate from Make because the shape belongs to the holder: Build creates it once per kind,
  // and Make then hands out that same shape each time it is called.
  void Build() {
    holder = CollisionObjectCombo::CreateNew();
    ASSERT_NE(holder, nullptr);
    switch (kind) {
      case SimpleKind::kSphere: holder->InitialiseAsASphere(kCentre, 0.5f); break;
      case SimpleKind::kCapsule: holder->InitialiseAsACapsule(kEnd0, kEnd1, 0.25f); break;
      case SimpleKind::kCylinder: holder->InitialiseAsACylinder(kEnd0, kEnd1, 0.35f); break;
      case SimpleKind::kBox: holder->InitialiseAsAnOrientedBox(kBox, &kTilt); break;
      case SimpleKind::kHull: holder->InitialiseFromPointList(kCloud, kCloudCount); break;
      case SimpleKind::kLineList: {
        // Leaves the holder without children, so that the line list becomes child 0, the one Make
        // returns.
        holder->Initialise();
        CollisionObjectLineList* lines = CollisionObjectLineList::CreateNew();
        lines->Initialise(kSceneLines, kSceneLineCount);
        holder->AddCollisionObject(lines);
        // The holder has taken its own reference, so the one from CreateNew is dropped here and
        // the list goes away with the holder.
        lines->Release();
        break;
      }
    }
  }
  void TearDown() {
    if (holder != nullptr) holder->Release();
    // Clearing the pointer lets TearDown run twice: once at the end of each kind in the test's
    // loop, and again from the fixture, where it then does nothing.
    holder = nullptr;
  }

  // Borrowed from the holder, and the same object on every call for a given Build, unlike the
  // fresh objects of the other two scenes. What an operation changes is therefore still changed
  // for the next one.
  CollisionObjectSimple* Make() { return holder->GetCollisionObject(0); }
  void Capture(const CollisionObjectSimple& shape, Snapshot& s) { CaptureShape(&shape, s, "shape"); }
  void Distinguish(CollisionObjectSimple&) {}
  ZoCollisionObject* HandleOf(CollisionObjectSimple* shape) { return HandleOfShape(shape); }
  void Dispose(CollisionObjectSimple*) {}  // the holder keeps the shape
};

SimpleScene simpleScene;

// AddRef comes before either half, so Release takes away that extra reference and not the one by
// which the holder keeps the shape.
const Operation<ZoCollisionObject, CollisionObjectSimple> kSimpleOperations[] = {
    {"ZoCollisionObjectSimple_Release", [](ZoCollisionObject* s, HostArguments&, Snapshot&) { ZoCollisionObjectSimple_Release(s); },
     [](CollisionObjectSimple& s, Snapshot&) { s.Release(); }, [](CollisionObjectSimple& s) { s.AddRef(); }},
};

const Reading<ZoCollisionObject, CollisionObjectSimple> kSimpleReadings[] = {
    {"ZoCollisionObjectSimple_GetAABB", [](ZoCollisionObject* s, HostArguments&, Snapshot& out) { out.Add("pointer", ZoCollisionObjectSimple_GetAABB(s)); },
     [](CollisionObjectSimple& s, Snapshot& out) { out.Add("pointer", &s.aabb); }},
    {"ZoCollisionObjectSimple_CalculateBoundingBox",
     [](ZoCollisionObject* s, HostArguments&, Snapshot& out) {
       const ZoAABB box = ZoCollisionObjectSimple_CalculateBoundingBox(s);
       out.Add("box", HostArguments::Read<AABB>(&box));
     },
     [](CollisionObjectSimple& s, Snapshot& out) {
       AABB box;
       out.Add("box", s.CalculateBoundingBox(box));
     }},
    {"ZoCollisionObjectSimple_CalculateMass",
     [](ZoCollisionObject* s, HostArguments& h, Snapshot& out) { CaptureMassThroughExport(ZoCollisionObjectSimple_CalculateMass, s, h, out); },
     [](CollisionObjectSimple& s, Snapshot& out) { CaptureMassFromEngine(s, out); }},
    {"ZoCollisionObjectSimple_GetZoCollisionObject",
     [](ZoCollisionObject* s, HostArguments&, Snapshot& out) { out.Add("object", ZoCollisionObjectSimple_GetZoCollisionObject(s)); },
     [](CollisionObjectSimple& s, Snapshot& out) { out.Add("object", static_cast<CollisionObject*>(&s)); }},
};

// The parameter is the host offset at which the arguments are placed. Only the combo scene is
// built here: the line-list scene needs no preparation, and the simple scene is built once per
// kind inside its test.
class ShapeForwardingTest : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override { comboScene.SetUp(); }
  void TearDown() override {
    comboScene.TearDown();
    // Does nothing after a completed loop; it releases the holder when the test was left before
    // its own TearDown.
    simpleScene.TearDown();
  }
};

TEST_P(ShapeForwardingTest, ComboExportsDoWhatTheirMembersDo) {
  RunOperations(comboScene, kComboOperations, GetParam());
  RunReadings(comboScene, kComboReadings, GetParam());
}

TEST_P(ShapeForwardingTest, LineListExportsDoWhatTheirMembersDo) {
  RunOperations(lineListScene, kLineListOperations, GetParam());
  RunReadings(lineListScene, kLineListReadings, GetParam());
}

TEST_P(ShapeForwardingTest, SimpleExportsDoWhatTheirMembersDoForEveryKind) {
  for (SimpleKind kind : {SimpleKind::kSphere, SimpleKind::kCapsule, SimpleKind::kCylinder, SimpleKind::kBox, SimpleKind::kHull,
                          SimpleKind::kLineList}) {
    // Shows the kind as its number in the enum, so a failure marked 3 is the box and one marked 5
    // the line list.
    SCOPED_TRACE(static_cast<int>(kind));
    simpleScene.kind = kind;
    simpleScene.Build();
    RunOperations(simpleScene, kSimpleOperations, GetParam());
    RunReadings(simpleScene, kSimpleReadings, GetParam());
    // Must come before the next Build, which overwrites holder without releasing it.
    simpleScene.TearDown();
  }
}

// The line through the combo's sphere must hit it, or the line-test row shows little.
TEST(ShapeForwardingSceneTest, TheComboLineTestHits) {
  // A plain TEST has no fixture to do this, so the scene is set up and torn down by hand.
  comboScene.SetUp();
  CollisionObjectCombo* combo = comboScene.Make();
  Collision record = LineRecord();
  // The line passes 0.1 from the sphere's centre (z = -0.2 against -0.3), well inside the radius
  // of 0.5. Half the chord is sqrt(0.25 - 0.01), about 0.49, so it enters near x = -0.29, about
  // 2.71 along a line of 6.
  EXPECT_TRUE(combo->TestLineForCollision(kLineStart, kLineDirection, 6.0f, record));
  combo->Release();
  comboScene.TearDown();
}

// Runs the three parameterised tests once for each offset in kHostOffsets, with OffsetName
// supplying the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(HostAlignments, ShapeForwardingTest, ::testing::ValuesIn(kHostOffsets), OffsetName);

// Gathers the row names of each family from both of its tables. They are sets, so an export with
// two rows, such as the oriented box with and without a frame, counts once. A new export in one of
// these families needs a row in either table.
TEST(ShapeForwardingTablesTest, EveryShapeExportHasARow) {
  std::set<std::string> combo, lines, simple;
  CollectRowNames(kComboOperations, combo);
  CollectRowNames(kComboReadings, combo);
  CollectRowNames(kLineListOperations, lines);
  CollectRowNames(kLineListReadings, lines);
  CollectRowNames(kSimpleOperations, simple);
  CollectRowNames(kSimpleReadings, simple);
  EXPECT_TRUE(EveryExportHasARow("CollisionObjectCombo", combo));
  EXPECT_TRUE(EveryExportHasARow("CollisionObjectLineList", lines));
  EXPECT_TRUE(EveryExportHasARow("CollisionObjectSimple", simple));
}

}  // namespace
}  // namespace ZO
