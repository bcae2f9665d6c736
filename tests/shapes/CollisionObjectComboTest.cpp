// The compound shape: its children and their ownership, the combined box, the combined mass
// properties and the line test over the children.
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"
#include "support/ShapeReference.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace ZO {
namespace {

using namespace ShapeReference;

// Added to each half extent of the combined box, so a box grows by 0.02 in full width along each
// axis.
constexpr float kMargin = 0.01f;

// Shared by all tests in the file, so SetUp clears it, and a test that counts in several rounds
// must clear it again itself.
int gSpheresDestroyed = 0;

// A sphere that counts its destruction, so that tests see when the last reference went.
class TrackedSphere : public CollisionObjectSphere {
 public:
  ~TrackedSphere() override { ++gSpheresDestroyed; }
  static TrackedSphere* Create(const Vec3& centre, float radius) {
    // May give null when allocations are made to fail; the out-of-memory test relies on getting
    // that null back.
    TrackedSphere* sphere = CreateAligned<TrackedSphere>();
    if (sphere != nullptr) sphere->Initialise(centre, radius);
    return sphere;
  }
};

// Gives each test a fresh combo holding one reference. Tests create children with a reference of
// their own and must release it, since the combo gives back just the references it still holds.
class ComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSpheresDestroyed = 0;
    combo = CollisionObjectCombo::CreateNew();
    ASSERT_NE(combo, nullptr);
  }
  void TearDown() override {
    // The pointer is null if creation failed in SetUp, or if a test released the combo itself and
    // cleared the pointer to prevent a second release here.
    if (combo != nullptr) combo->Release();
  }

  // Builds count vertical segments from y = 0 down to y = -2, one at each whole z from 0. The
  // caller owns the one reference on the returned list. Different counts make lists that
  // GetMaxNumLineCollisions can tell apart.
  CollisionObjectLineList* NewLineList(int count) {
    std::vector<LineSegment> lines(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) lines[static_cast<size_t>(i)] = {Vec3(0, 0, static_cast<float>(i)), Vec3(0, -2, static_cast<float>(i))};
    CollisionObjectLineList* list = CollisionObjectLineList::CreateNew();
    list->Initialise(lines.data(), count);
    return list;
  }

  // The children's boxes merged, then grown by the margin.
  AABB ExpectedComboBox() const {
    // Inverted start values let the first child's box replace them on every axis. Without children
    // the box would stay inverted, so this is for combos that have at least one child.
    Vec3 lower(1e30f, 1e30f, 1e30f), upper(-1e30f, -1e30f, -1e30f);
    for (int i = 0; i < combo->GetNumCollisionObjects(); ++i) {
      AABB box;
      combo->GetCollisionObject(i)->CalculateBoundingBox(box);
      for (int axis = 0; axis < 3; ++axis) {
        lower[axis] = std::min(lower[axis], box.Min()[axis]);
        upper[axis] = std::max(upper[axis], box.Max()[axis]);
      }
    }
    AABB expected = AABB::FromMinMax(lower, upper);
    // The margin goes on once, after merging, however many children there are.
    expected.extent += Vec3(kMargin, kMargin, kMargin);
    return expected;
  }

  CollisionObjectCombo* combo = nullptr;
};

// Before any Initialise call there is no child array at all, so the getters have to answer without
// reading it: null for a child, zero for the line count.
TEST_F(ComboTest, NewComboHasNoChildrenAndAZeroBox) {
  EXPECT_EQ(combo->GetType(), kCollisionObjectTypeCombo);
  EXPECT_EQ(combo->GetRefCount(), 1);
  EXPECT_EQ(combo->children, nullptr);
  EXPECT_EQ(combo->GetNumCollisionObjects(), 0);
  EXPECT_EQ(*combo->GetAABB(), AABB());
  EXPECT_EQ(combo->GetCollisionObject(0), nullptr);
  EXPECT_EQ(combo->GetMaxNumLineCollisions(), 0);
}

// The cases run on one combo without emptying it in between. A count of 1 after each therefore
// also shows that a form replaces the previous child instead of adding to it.
TEST_F(ComboTest, EachSingleChildFormMakesOneChildBoxedWithTheMargin) {
  struct Case {
    const char* what;
    std::function<bool(CollisionObjectCombo&)> initialise;
    int32_t childType;
    AABB childBox;  // as the shape itself reaches
  };
  const AABB someBox{Vec3(1, -2, 3), Vec3(0.5f, 1, 1.5f)};
  // The three-number box form takes full sizes, so 2, 2, 2 reaches 1 from the centre, while the
  // box argument already holds half extents. The capsule's round caps reach one radius past both
  // ends, y from -1 to 3, giving centre 1 and half extent 2. The cylinder ends flat at 0 and 2,
  // giving half extent 1.
  const Case cases[] = {
      {"box", [](CollisionObjectCombo& c) { return c.InitialiseAsABox(2, 2, 2); }, kCollisionObjectTypeConvex,
       {Vec3(0, 0, 0), Vec3(1, 1, 1)}},
      {"box from centre and half extent", [&](CollisionObjectCombo& c) { return c.InitialiseAsABox(someBox); },
       kCollisionObjectTypeConvex, someBox},
      {"oriented box without a frame",
       [&](CollisionObjectCombo& c) { return c.InitialiseAsAnOrientedBox(someBox, nullptr); },
       kCollisionObjectTypeConvex, someBox},
      {"sphere", [](CollisionObjectCombo& c) { return c.InitialiseAsASphere(Vec3(1, 2, 3), 0.5f); },
       kCollisionObjectTypeSphere, {Vec3(1, 2, 3), Vec3(0.5f, 0.5f, 0.5f)}},
      {"capsule", [](CollisionObjectCombo& c) { return c.InitialiseAsACapsule(Vec3(0, 0, 0), Vec3(0, 2, 0), 1); },
       kCollisionObjectTypeCapsule, {Vec3(0, 1, 0), Vec3(1, 2, 1)}},
      {"cylinder", [](CollisionObjectCombo& c) { return c.InitialiseAsACylinder(Vec3(0, 0, 0), Vec3(0, 2, 0), 1); },
       kCollisionObjectTypeCylinder, {Vec3(0, 1, 0), Vec3(1, 1, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.initialise(*combo));
    ASSERT_EQ(combo->GetNumCollisionObjects(), 1);
    const CollisionObjectSimple* child = combo->GetCollisionObject(0);
    EXPECT_EQ(child->GetType(), c.childType);
    EXPECT_EQ(child->GetRefCount(), 1);  // the combo's own reference, nothing more
    EXPECT_EQ(combo->lineListChild, nullptr);
    const AABB& box = *combo->GetAABB();
    EXPECT_TRUE(VecNear(box.centre, c.childBox.centre, 1e-6f)) << box;
    EXPECT_TRUE(VecNear(box.extent, c.childBox.extent + Vec3(kMargin, kMargin, kMargin), 1e-6f)) << box;
    // Adding the margin must leave the unused fourth component at exactly zero in both vectors.
    EXPECT_EQ(box.centre.w, 0.0f);
    EXPECT_EQ(box.extent.w, 0.0f);
  }
}

// The box is checked after each addition, not just at the end. With the sphere and capsule in, x
// runs from -2.5 to 4, so the centre is 0.75 and the half extent 3.25 + 0.01 = 3.26.
TEST_F(ComboTest, AddedChildrenGrowTheBoxToTheirUnion) {
  ASSERT_TRUE(combo->Initialise());
  EXPECT_EQ(*combo->GetAABB(), AABB());
  CollisionObjectSphere* sphere = CollisionObjectSphere::CreateNew();
  sphere->Initialise(Vec3(3, 0, 0), 1);
  CollisionObjectCapsule* capsule = CollisionObjectCapsule::CreateNew();
  capsule->Initialise(Vec3(-1, -1, 0), Vec3(-2, 1, 2), 0.5f);
  CollisionObjectLineList* lines = NewLineList(3);
  int expectedCount = 0;
  for (CollisionObjectSimple* child : std::vector<CollisionObjectSimple*>{sphere, capsule, lines}) {
    // The return value is the number of children after the call. The combo takes a reference of
    // its own, which makes two with the creator's.
    EXPECT_EQ(combo->AddCollisionObject(child), ++expectedCount);
    EXPECT_EQ(child->GetRefCount(), 2);
    EXPECT_TRUE(VecNear(combo->GetAABB()->centre, ExpectedComboBox().centre, 1e-6f));
    EXPECT_TRUE(VecNear(combo->GetAABB()->extent, ExpectedComboBox().extent, 1e-6f));
    // From here the combo's reference alone keeps the child alive; later rounds still read its box
    // through the combo.
    child->Release();
  }
  EXPECT_EQ(combo->lineListChild, lines);
}

TEST_F(ComboTest, RemovingKeepsTheOrderOfTheRestAndTheBox) {
  ASSERT_TRUE(combo->Initialise());
  // The creator's references are kept here, so the spheres can still be inspected after they leave
  // the combo.
  CollisionObjectSphere* spheres[4];
  for (int i = 0; i < 4; ++i) {
    spheres[i] = CollisionObjectSphere::CreateNew();
    // Centres at x = 0, 3, 6 and 9 with radius 1 make the children span -1 to 10.
    spheres[i]->Initialise(Vec3(static_cast<float>(i) * 3, 0, 0), 1);
    combo->AddCollisionObject(spheres[i]);
  }
  const AABB boxBefore = *combo->GetAABB();
  auto children = [&] {
    std::vector<CollisionObjectSimple*> list;
    for (int i = 0; i < combo->GetNumCollisionObjects(); ++i) list.push_back(combo->GetCollisionObject(i));
    return list;
  };

  combo->RemoveCollisionObject(spheres[1]);
  EXPECT_EQ(children(), (std::vector<CollisionObjectSimple*>{spheres[0], spheres[2], spheres[3]}));
  combo->RemoveCollisionObject(spheres[1]);  // no longer there
  // With three children left the valid indices are 0 to 2. An index of -1, or one equal to the
  // count, is ignored, just like a pointer that is not among the children.
  combo->RemoveCollisionObject(-1);
  combo->RemoveCollisionObject(3);
  EXPECT_EQ(children().size(), 3u);
  combo->RemoveCollisionObject(0);
  EXPECT_EQ(children(), (std::vector<CollisionObjectSimple*>{spheres[2], spheres[3]}));
  // the furthest sphere is gone, yet the box stays as it was
  combo->RemoveCollisionObject(spheres[3]);
  // The one sphere left spans 5 to 7 in x, but the box still covers -1 to 10 plus the margin:
  // removal does not recompute it.
  EXPECT_EQ(*combo->GetAABB(), boxBefore);

  // Removing gives nothing back: the reference the combo took stays with each removed child.
  for (int i : {0, 1, 3}) {
    // One reference is the creator's and one is what the combo took when adding. Both must be
    // released here or the sphere leaks.
    EXPECT_EQ(spheres[i]->GetRefCount(), 2);
    spheres[i]->Release();
    spheres[i]->Release();
  }
  // This sphere is still a child, so one release is right; the combo gives up the other in
  // TearDown.
  spheres[2]->Release();
}

// With one child, 1 is the first index past the end and must be turned down like a negative one.
TEST_F(ComboTest, OutOfRangeIndicesGiveNull) {
  ASSERT_TRUE(combo->InitialiseAsASphere(Vec3(0, 0, 0), 1));
  EXPECT_EQ(combo->GetCollisionObject(-1), nullptr);
  EXPECT_EQ(combo->GetCollisionObject(1), nullptr);
  EXPECT_NE(combo->GetCollisionObject(0), nullptr);
}

TEST_F(ComboTest, FinaliseEmptiesTheComboAndItCanBeInitialisedAgain) {
  ASSERT_TRUE(combo->Initialise());
  CollisionObjectLineList* lines = NewLineList(2);
  combo->AddCollisionObject(lines);
  lines->Release();
  combo->Finalise();
  EXPECT_EQ(combo->GetNumCollisionObjects(), 0);
  EXPECT_EQ(*combo->GetAABB(), AABB());
  EXPECT_EQ(combo->GetMaxNumLineCollisions(), 0);
  // The combo held the last reference on the list, so Finalise freed it. A pointer left here would
  // dangle and the line count would be read through it.
  EXPECT_EQ(combo->lineListChild, nullptr);
  ASSERT_TRUE(combo->InitialiseAsASphere(Vec3(0, 0, 0), 1));
  EXPECT_EQ(combo->GetNumCollisionObjects(), 1);
}

// The count is that of one list, not a sum: with five and then three lines the answer is 3, not 8.
TEST_F(ComboTest, LineCollisionsComeFromTheLastLineListAdded) {
  ASSERT_TRUE(combo->Initialise());
  CollisionObjectLineList* five = NewLineList(5);
  CollisionObjectLineList* three = NewLineList(3);
  combo->AddCollisionObject(five);
  EXPECT_EQ(combo->GetMaxNumLineCollisions(), 5);
  combo->AddCollisionObject(three);
  EXPECT_EQ(combo->GetMaxNumLineCollisions(), 3);

  // new lines count at once, though the combined box waits for the next recompute
  const AABB boxBefore = *combo->GetAABB();
  const LineSegment far[] = {{Vec3(50, 0, 0), Vec3(60, 0, 0)}, {Vec3(0, 0, 0), Vec3(1, 0, 0)}};
  // Refills the list while it is a child. The new segments reach x = 60, well outside the old box,
  // so an unchanged box shows that the combo was not told, while the count of 2 shows that it is
  // read from the list on demand.
  three->Initialise(far, 2);
  EXPECT_EQ(combo->GetMaxNumLineCollisions(), 2);
  EXPECT_EQ(*combo->GetAABB(), boxBefore);

  // Once removed, a line list's lines no longer count: the caller may release it at any
  // time, so the combo must not read it again. An earlier line list still held counts.
  combo->RemoveCollisionObject(three);
  EXPECT_EQ(combo->GetMaxNumLineCollisions(), 5);
  three->Release();
  three->Release();  // the reference the combo left with it; the list is freed here
  EXPECT_EQ(combo->GetMaxNumLineCollisions(), 5);
  // Index 0 is the five-line list, the last child. With no list left to fall back on the count is
  // zero.
  combo->RemoveCollisionObject(0);
  EXPECT_EQ(combo->GetMaxNumLineCollisions(), 0);
  // Two releases again: the creator's reference and the one that stayed behind on removal.
  five->Release();
  five->Release();
}

// A refusal shows as an unchanged count in the return value. It must also take no reference: a
// combo that held one on itself could not reach zero through its owner's release, and inner would
// leak after its single release below.
TEST_F(ComboTest, ObjectsThatAreNotSimpleShapesAreRefused) {
  ASSERT_TRUE(combo->InitialiseAsASphere(Vec3(0, 0, 0), 1));
  CollisionObjectCombo* inner = CollisionObjectCombo::CreateNew();
  inner->InitialiseAsASphere(Vec3(5, 0, 0), 1);
  const AABB boxBefore = *combo->GetAABB();
  EXPECT_EQ(combo->AddCollisionObject(inner), 1);
  EXPECT_EQ(combo->AddCollisionObject(combo), 1);
  EXPECT_EQ(inner->GetRefCount(), 1);
  EXPECT_EQ(combo->GetRefCount(), 1);
  EXPECT_EQ(*combo->GetAABB(), boxBefore);
  inner->Release();
}

// ---- mass

struct MassResult {
  // Start values that no correct result in these tests has, so an output that CalculateMass leaves
  // unwritten shows up as a mismatch, above all where zeros are expected.
  float mass = -1.0f;
  Vec3 centre{7, 7, 7};
  Mat33 inertia = Mat33::Identity();
};

MassResult ComboMass(const CollisionObjectCombo& combo, float density) {
  MassResult result;
  // The return value is the address of the caller's centre, so a call can be used directly as an
  // expression for it.
  EXPECT_EQ(combo.CalculateMass(density, result.mass, result.centre, result.inertia), &result.centre);
  return result;
}

// Each ball weighs about 4.1888 and has 0.4 m r^2, about 1.6755, about its own centre. The common
// centre is 1 away along x, which adds m * 1^2 about y and z and nothing about x. The sums are
// about 3.351 for x and 11.729 for y and z.
TEST_F(ComboTest, TwoBallsSideBySideAddByTheParallelAxisRule) {
  ASSERT_TRUE(combo->Initialise());
  for (float x : {-1.0f, 1.0f}) {
    CollisionObjectSphere* sphere = CollisionObjectSphere::CreateNew();
    sphere->Initialise(Vec3(x, 0, 0), 1);
    combo->AddCollisionObject(sphere);
    sphere->Release();
  }
  const MassResult result = ComboMass(*combo, 1.0f);
  const float ball = 4.188787f;
  EXPECT_FLOAT_EQ(result.mass, 2 * ball);
  // Equal masses at -1 and 1 cancel exactly, so no tolerance is needed.
  EXPECT_TRUE(VecNear(result.centre, Vec3(0, 0, 0), 0.0f));
  EXPECT_TRUE(MatNear(result.inertia,
                      Mat33::Diagonal(2 * 0.4f * ball, 2 * (0.4f * ball + ball), 2 * (0.4f * ball + ball)), 1e-5f))
      << result.inertia;
}

// Works the answer out a second time, in double precision, from what each child reports by itself.
// No child sits at the common centre or lines up with another, so the off-diagonal terms are
// tested too.
TEST_F(ComboTest, MassPropertiesAreTheChildrensMovedToTheCommonCentre) {
  ASSERT_TRUE(combo->Initialise());
  CollisionObjectSphere* sphere = CollisionObjectSphere::CreateNew();
  sphere->Initialise(Vec3(1, 2, -1), 0.5f);
  CollisionObjectCapsule* capsule = CollisionObjectCapsule::CreateNew();
  capsule->Initialise(Vec3(-1, 0, 0), Vec3(0, 1, 1), 0.3f);
  CollisionObjectCylinder* cylinder = CollisionObjectCylinder::CreateNew();
  cylinder->Initialise(Vec3(0, -2, 0), Vec3(1, -2, 1.5f), 0.4f);
  CollisionObjectLineList* lines = NewLineList(4);  // massless, so it changes nothing
  // The massless list stands between the others, so a sum that stopped at it would lose the
  // cylinder.
  for (CollisionObjectSimple* child : std::vector<CollisionObjectSimple*>{sphere, capsule, lines, cylinder}) {
    combo->AddCollisionObject(child);
    child->Release();
  }
  const float density = 2.5f;
  const MassResult result = ComboMass(*combo, density);

  // I = sum of I_i + m_i (|d|^2 E - d d^T), d from the common centre to the child's centre
  double totalMass = 0.0;
  D3 weighted;
  struct Part {
    double mass;
    D3 centre;
    Mat33 inertia;
  };
  std::vector<Part> parts;
  for (int i = 0; i < combo->GetNumCollisionObjects(); ++i) {
    float mass = 0;
    Vec3 centre;
    Mat33 inertia;
    // Each child gives its inertia about its own centre of mass; the offset to the common centre
    // can be added once all masses are known, which is why the parts are stored first.
    combo->GetCollisionObject(i)->CalculateMass(density, mass, centre, inertia);
    parts.push_back({mass, ToD3(centre), inertia});
    totalMass += mass;
    weighted = weighted + ToD3(centre) * mass;
  }
  const D3 common = weighted * (1.0 / totalMass);
  double expected[3][3] = {};
  for (const Part& part : parts) {
    const D3 d = part.centre - common;
    const double offset[3] = {d.x, d.y, d.z};
    for (int r = 0; r < 3; ++r) {
      for (int s = 0; s < 3; ++s) {
        // The squared distance counts on the diagonal alone. For d = (1, 0, 0) the xx entry gains
        // m * (1 - 1) = 0, while yy and zz gain m each.
        expected[r][s] += part.inertia.row[r][s] + part.mass * ((r == s ? Dot(d, d) : 0.0) - offset[r] * offset[s]);
      }
    }
  }
  EXPECT_NEAR(result.mass, totalMass, 1e-6 * totalMass);
  EXPECT_TRUE(VecNear(result.centre, Vec3(static_cast<float>(common.x), static_cast<float>(common.y),
                                          static_cast<float>(common.z)),
                      1e-5f));
  for (int r = 0; r < 3; ++r) {
    for (int s = 0; s < 3; ++s) {
      // One tolerance, scaled by the xx entry, serves all nine entries, because an off-diagonal
      // one may lie near zero, where a bound relative to itself would be far too tight.
      EXPECT_NEAR(result.inertia.row[r][s], expected[r][s], 1e-5 * std::fabs(expected[0][0])) << r << s;
    }
  }
}

// Shapes far under a micrometre weigh less than the smallest normal float, which has no float
// reciprocal; their centre of mass is still the weighted mean of the children's centres.
TEST_F(ComboTest, AComboTooLightToDivideByKeepsItsCentreOfMass) {
  struct TinyCase {
    float radius;
    std::vector<Vec3> centres;
    Vec3 expected;
  };
  // At density 10 a ball of radius 1e-14 weighs about 4.2e-41, whose reciprocal, about 2.4e40, is
  // beyond the largest float, about 3.4e38. The second case has two equal masses, so the centre is
  // the midpoint of (0, 0, 0) and (2, 0, -4).
  for (const TinyCase& tiny : {TinyCase{1e-14f, {Vec3(-1, 2, 0.5f)}, Vec3(-1, 2, 0.5f)},
                               TinyCase{1e-15f, {Vec3(0, 0, 0), Vec3(2, 0, -4)}, Vec3(1, 0, -2)}}) {
    ASSERT_TRUE(combo->Initialise());
    for (const Vec3& centre : tiny.centres) {
      CollisionObjectSphere* sphere = CollisionObjectSphere::CreateNew();
      sphere->Initialise(centre, tiny.radius);
      combo->AddCollisionObject(sphere);
      sphere->Release();
    }
    const MassResult result = ComboMass(*combo, 10.0f);
    // These two checks guard the premise: a mass rounded down to zero would be the massless case,
    // and a normal one would not test the division.
    ASSERT_GT(result.mass, 0.0f);
    ASSERT_LT(result.mass, FLT_MIN) << "too light to divide by";
    // the masses, below the normal floats, keep only a few digits
    EXPECT_TRUE(VecNear(result.centre, tiny.expected, 1e-3f)) << result.centre;
  }
}

// Covers two ways to have no mass: no child array at all, then an array whose one child weighs
// nothing. Both must write zeros over the start values of MassResult rather than divide by a zero
// mass.
TEST_F(ComboTest, ComboWithoutMassGivesZeros) {
  for (bool withChildList : {false, true}) {
    if (withChildList) {
      ASSERT_TRUE(combo->Initialise());
      CollisionObjectLineList* lines = NewLineList(2);
      combo->AddCollisionObject(lines);
      lines->Release();
    }
    const MassResult result = ComboMass(*combo, 3.0f);
    EXPECT_EQ(result.mass, 0.0f);
    EXPECT_EQ(result.centre, Vec3(0, 0, 0));
    EXPECT_EQ(result.inertia, Mat33::Zero());
  }
}

// ---- line test

TEST_F(ComboTest, LineTestKeepsTheNearestChildsHitInEitherOrder) {
  // The sphere's surface is met at x = 1.5 and the cylinder's at 4.5. With the near child first,
  // the later and further hit must not replace it; with the far one first, its hit must be
  // replaced.
  for (bool nearFirst : {true, false}) {
    ASSERT_TRUE(combo->Initialise());
    CollisionObjectSphere* near = CollisionObjectSphere::CreateNew();
    near->Initialise(Vec3(2, 0, 0), 0.5f);
    CollisionObjectCylinder* far = CollisionObjectCylinder::CreateNew();
    far->Initialise(Vec3(5, -1, 0), Vec3(5, 1, 0), 0.5f);
    // One of these segments starts at the origin, just where the test line starts, yet the list
    // must neither supply the hit nor stop the search.
    CollisionObjectLineList* lines = NewLineList(3);
    for (CollisionObjectSimple* child : nearFirst ? std::vector<CollisionObjectSimple*>{near, lines, far}
                                                  : std::vector<CollisionObjectSimple*>{far, lines, near}) {
      combo->AddCollisionObject(child);
      child->Release();
    }
    // On entry intersectingDepth is the limit a hit has to beat; after a hit it holds the distance
    // found.
    Collision record = PatternedRecord(1e30f);
    EXPECT_TRUE(combo->TestLineForCollision(Vec3(0, 0, 0), Vec3(1, 0, 0), 10, record));
    // The record names the child that was hit, not the combo around it.
    EXPECT_EQ(record.collisionObjectA, near);
    EXPECT_NEAR(record.intersectingDepth, 1.5f, 1e-5f);

    // a limit exactly at the nearest hit keeps the record; the far child is further still
    const Collision atLimit = PatternedRecord(record.intersectingDepth);
    Collision second = atLimit;
    EXPECT_FALSE(combo->TestLineForCollision(Vec3(0, 0, 0), Vec3(1, 0, 0), 10, second));
    EXPECT_TRUE(SameBytes(second, atLimit));
    // a limit between the two children lets only the near one in
    Collision between = PatternedRecord(3.0f);
    EXPECT_TRUE(combo->TestLineForCollision(Vec3(0, 0, 0), Vec3(1, 0, 0), 10, between));
    EXPECT_EQ(between.collisionObjectA, near);
  }
}

// The sphere spans y from 4 to 6 and the line runs along y = 0. Comparing bytes rather than chosen
// fields shows that a miss writes nothing at all to the record.
TEST_F(ComboTest, LineThatMissesEveryChildLeavesTheRecordAlone) {
  const Collision before = PatternedRecord(1e30f);
  Collision record = before;
  EXPECT_FALSE(combo->TestLineForCollision(Vec3(0, 0, 0), Vec3(1, 0, 0), 10, record));  // no child list yet
  ASSERT_TRUE(combo->InitialiseAsASphere(Vec3(0, 5, 0), 1));
  EXPECT_FALSE(combo->TestLineForCollision(Vec3(0, 0, 0), Vec3(1, 0, 0), 10, record));
  EXPECT_TRUE(SameBytes(record, before));
}

// ---- ownership

TEST_F(ComboTest, ChildrenAreReleasedWithTheCombo) {
  ASSERT_TRUE(combo->Initialise());
  TrackedSphere* owned = TrackedSphere::Create(Vec3(0, 0, 0), 1);
  TrackedSphere* shared = TrackedSphere::Create(Vec3(3, 0, 0), 1);
  combo->AddCollisionObject(owned);
  owned->Release();  // the combo's reference is now the only one
  combo->AddCollisionObject(shared);
  combo->AddCollisionObject(shared);  // twice: two references
  // One reference from the creator plus one for each of the two entries in the combo.
  EXPECT_EQ(shared->GetRefCount(), 3);

  // Destroying the combo gives back one reference per entry, so the sphere added twice drops from
  // 3 to 1 and survives until the release below.
  combo->Release();
  // Keeps TearDown from releasing the combo a second time.
  combo = nullptr;
  EXPECT_EQ(gSpheresDestroyed, 1);
  EXPECT_EQ(shared->GetRefCount(), 1);
  shared->Release();
  EXPECT_EQ(gSpheresDestroyed, 2);
}

TEST_F(ComboTest, ReinitialisingReleasesTheOldChildren) {
  struct Case {
    const char* what;
    std::function<bool(CollisionObjectCombo&)> initialise;
  };
  const Case cases[] = {
      {"Initialise", [](CollisionObjectCombo& c) { return c.Initialise(); }},
      {"Finalise", [](CollisionObjectCombo& c) { c.Finalise(); return true; }},
      {"InitialiseAsASphere", [](CollisionObjectCombo& c) { return c.InitialiseAsASphere(Vec3(0, 0, 0), 1); }},
      {"InitialiseAsABox", [](CollisionObjectCombo& c) { return c.InitialiseAsABox(1, 2, 3); }},
      {"InitialiseAsACylinder",
       [](CollisionObjectCombo& c) { return c.InitialiseAsACylinder(Vec3(0, 0, 0), Vec3(1, 0, 0), 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter runs on across cases otherwise. The child a previous case left behind is a plain
    // shape, so dropping it in the Initialise below does not count.
    gSpheresDestroyed = 0;
    ASSERT_TRUE(combo->Initialise());
    for (int i = 0; i < 3; ++i) {
      TrackedSphere* sphere = TrackedSphere::Create(Vec3(static_cast<float>(i), 0, 0), 1);
      combo->AddCollisionObject(sphere);
      // Leaves the combo as sole owner, so each of the three spheres must be destroyed as soon as
      // the form under test drops it.
      sphere->Release();
    }
    EXPECT_TRUE(c.initialise(*combo));
    EXPECT_EQ(gSpheresDestroyed, 3);
  }
}

TEST_F(ComboTest, SingleChildFormsMayBeGivenValuesFromTheComboItself) {
  // The old content is only dropped once the new child is built, so arguments that point
  // into it (the combo's box, an old child's box) are read while still valid.
  ASSERT_TRUE(combo->InitialiseAsASphere(Vec3(1, 2, 3), 0.5f));
  // Kept as a reference on purpose: it points into the old child, which is freed during the next
  // call. A copy would hide a combo that released its child too early.
  const Vec3& oldChildCentre = combo->GetCollisionObject(0)->GetAABB()->centre;
  ASSERT_TRUE(combo->InitialiseAsASphere(oldChildCentre, 2.0f));
  EXPECT_TRUE(VecNear(combo->GetAABB()->centre, Vec3(1, 2, 3), 0.0f));

  ASSERT_TRUE(combo->InitialiseAsABox(*combo->GetAABB()));
  // The sphere's box has half extent 2.01 including the margin. It becomes the new child's box and
  // gets the margin once more, which gives 2.02.
  EXPECT_TRUE(VecNear(combo->GetAABB()->extent, Vec3(2 + 2 * kMargin, 2 + 2 * kMargin, 2 + 2 * kMargin), 1e-6f));
}

TEST_F(ComboTest, RunningOutOfMemoryLeavesAUsableCombo) {
  // Fail the n-th allocation for every n that the operations reach; the sanitizers report
  // any leak or double release on the failure paths.
  for (int n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    combo->Finalise();
    SetAllocationFailureAfter(n);
    const bool single = combo->InitialiseAsACapsule(Vec3(0, 0, 0), Vec3(0, 1, 0), 0.5f);
    SetAllocationFailureAfter(-1);
    // A failed form must leave the emptied combo with no child, not with a half-built one.
    EXPECT_EQ(combo->GetNumCollisionObjects(), single ? 1 : 0);

    SetAllocationFailureAfter(n);
    const bool boxed = combo->InitialiseAsABox(1, 2, 3);
    SetAllocationFailureAfter(-1);
    // If building the box fails, the number of children is left open here: the capsule from the
    // step above may or may not still be held.
    if (boxed) {
      EXPECT_EQ(combo->GetNumCollisionObjects(), 1);
    }

    // Empties the combo so that the final count contains nothing but the spheres added below.
    combo->Finalise();
    SetAllocationFailureAfter(n);
    const bool listed = combo->Initialise();
    TrackedSphere* sphere = listed ? TrackedSphere::Create(Vec3(0, 0, 0), 1) : nullptr;
    int added = 0;
    if (sphere != nullptr) {
      // The same sphere goes in four times so that the child array has to hold several entries. A
      // failed addition returns the count unchanged, so added ends as the number that succeeded.
      for (int i = 0; i < 4; ++i) added = combo->AddCollisionObject(sphere);
    }
    SetAllocationFailureAfter(-1);
    if (sphere != nullptr) {
      // A refused addition must take no reference: the creator's one plus one per successful
      // addition is all there may be.
      EXPECT_EQ(sphere->GetRefCount(), 1 + added);
      sphere->Release();
    }
    // Also holds when the list or the sphere could not be created: both sides are then zero.
    EXPECT_EQ(combo->GetNumCollisionObjects(), added);
  }
}

}  // namespace
}  // namespace ZO
