// A body's life: construction, initialisation from shapes, shape changes and what they
// re-derive, finalisation, and the world box.
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"
#include "support/BodyTestSupport.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

// This has to equal the density a body applies to its own shapes, because the change-flags test
// compares body masses with masses worked out here.
constexpr float kShapeDensity = 10.0f;

// The caller owns the single reference that CreateNew gives and must release it, even after
// handing the combo to a body, which takes a reference of its own.
CollisionObjectCombo* NewSphereCombo(const Vec3& centre, float radius) {
  CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
  combo->InitialiseAsASphere(centre, radius);
  return combo;
}

// Asks the combo directly, with no body involved, so the expected masses do not depend on the code
// under test.
float SphereComboMass(float radius) {
  CollisionObjectCombo* combo = NewSphereCombo({}, radius);
  float mass = 0.0f;
  // CalculateMass fills these two as well; they are only there to receive its output.
  Vec3 centre;
  Mat33 inertia;
  combo->CalculateMass(kShapeDensity, mass, centre, inertia);
  combo->Release();
  return mass;
}

TEST(DynamicObjectLifecycleTest, ANewBodyHasTheDefaultsOfTheRecord) {
  BodyHandle body;
  EXPECT_EQ(body->GetRefCount(), 1);
  EXPECT_FALSE(body->IsRegistered());
  EXPECT_EQ(body->GetMass(), 0.0f);
  // Mass and inverse mass are both zero before any shape is given, so the inverse is not yet the
  // reciprocal of the mass.
  EXPECT_EQ(body->GetInverseMass(), 0.0f);
  EXPECT_EQ(body->GetFriction(), 1.0f);
  EXPECT_EQ(body->GetRestitution(), -1.0f);
  EXPECT_EQ(body->GetGravityMult(), 1.0f);
  EXPECT_EQ(body->GetRestTimeMultiplier(), 1.0f);
  EXPECT_EQ(body->flags, 0u);
  EXPECT_EQ(body->GetUserGroup(), -1);
  EXPECT_EQ(body->lastUpdate, -1);
  EXPECT_EQ(body->GetCollisionObject(), nullptr);
  EXPECT_EQ(body->GetPhysics(), nullptr);
  EXPECT_FALSE(body->IsInMovingList());
  // Identity is its own inverse, so the tensors and their inverses already agree in a body that
  // has no shape.
  for (const Mat33* m : {body->GetInertia(), body->GetInverseInertia(), body->GetWorldSpaceInertia(),
                         body->GetWorldSpaceInverseInertia()})
    EXPECT_EQ(*m, Mat33::Identity());
  EXPECT_EQ(*body->GetFrame(), Frame::Identity());
  EXPECT_EQ(*body->GetWorldAABB(), AABB());
  // the value types the host reads through pointers sit on 16-byte boundaries
  EXPECT_EQ(reinterpret_cast<uintptr_t>(body->GetFrame()) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(body->GetWorldSpaceInverseInertia()) % 16, 0u);
}

TEST(DynamicObjectLifecycleTest, InitialiseResetsTheOptionsAndGivesANewIdEachTime) {
  BodyHandle body;
  body->SetFriction(0.2f);
  body->SetRestitution(0.5f);
  body->SetGravityMult(3.0f);
  body->SetUserGroup(7);
  body->SetUserGroupItemId(3);
  body->DisallowCollisionWithUserGroupItemId(4);
  body->SetUserData(99);
  // Runs after the setters on purpose: initialisation overwrites the options, so a host that wants
  // its own friction or group must set them afterwards.
  body->InitialiseAsASphere({}, 1.0f);
  const int32_t firstId = body->GetID();
  EXPECT_EQ(body->GetFriction(), 1.0f);
  EXPECT_EQ(body->GetRestitution(), -1.0f);
  EXPECT_EQ(body->GetGravityMult(), 1.0f);
  EXPECT_EQ(body->GetUserGroup(), -1);
  EXPECT_EQ(body->GetUserGroupItemId(), 0u);
  EXPECT_EQ(body->disallowedItemMask, 0u);
  EXPECT_EQ(body->GetUserData(), 99u);  // the host's value is not the body's to reset
  EXPECT_TRUE(body->HasFlag(kBodyRestCandidate));
  // The radius is the half-diagonal of the shape's box, not the sphere's radius. Half extents of
  // (1, 1, 1) would give about 1.73.
  EXPECT_EQ(body->boundingRadius, Length(body->GetCollisionObject()->GetAABB()->extent));

  // Initialising the same body again also draws a new id, and the other body below gets a higher
  // one still, so the ids come from one rising sequence shared by the bodies.
  body->InitialiseAsASphere({}, 1.0f);
  EXPECT_GT(body->GetID(), firstId);
  BodyHandle other;
  other->InitialiseAsASphere({}, 1.0f);
  EXPECT_GT(other->GetID(), body->GetID());
  other->SetID(firstId);  // the host may number bodies itself
  EXPECT_EQ(other->GetID(), firstId);
}

TEST(DynamicObjectLifecycleTest, InitialiseStartsTheBodyAtRestAtTheOrigin) {
  BodyHandle body;
  // The box, the turned frame, the velocities and the force leave something in each field that the
  // second initialisation has to clear.
  body->InitialiseAsABox({{0, 0, 0}, {1, 1, 1}});
  body->SetFrame({FromAxisAngle({0, 1, 0}, 1.0f), {5, 5, 5}});
  body->SetLinearVelocity({1, 2, 3});
  body->SetAngularVelocity({1, 2, 3});
  body->AccumulateLinearForce({4, 4, 4});
  body->InitialiseAsASphere({0, 2, 0}, 0.5f);
  for (const Frame* f : {body->GetFrame(), body->GetNextFrame(), body->GetPreviousFrame()}) EXPECT_EQ(*f, Frame::Identity());
  EXPECT_EQ(*body->GetLinearVelocity(), Vec3());
  EXPECT_EQ(*body->GetAngularVelocity(), Vec3());
  EXPECT_EQ(body->force, Vec3());
  // the shape's centre of mass survives the clearing that ends the initialisation
  EXPECT_TRUE(VecNear(*body->GetCenterOffset(), {0, 2, 0}, 1e-6f));
  // With the frame at identity, the world centre of mass is the same as the local offset.
  EXPECT_TRUE(VecNear(*body->GetCenterOfMass(), {0, 2, 0}, 1e-6f));
  EXPECT_TRUE(VecNear(*body->GetNextCenterOfMass(), {0, 2, 0}, 1e-6f));
}

TEST(DynamicObjectLifecycleTest, TheBodyHoldsOneReferenceToItsShapeUntilFinalised) {
  CollisionObjectCombo* combo = NewSphereCombo({}, 1.0f);
  {
    BodyHandle body;
    // One reference is the test's and the other is the body's.
    body->Initialise(combo);
    EXPECT_EQ(combo->GetRefCount(), 2);
    // The count would be 3 if the old reference were not given back, and 1 if no new one were
    // taken.
    body->Initialise(combo);  // re-initialising on the same shape keeps one reference
    EXPECT_EQ(combo->GetRefCount(), 2);
    body->Finalise();
    EXPECT_EQ(combo->GetRefCount(), 1);
    EXPECT_EQ(body->GetCollisionObject(), nullptr);
    // Takes the shape again so that the body still holds it at the closing brace, where the handle
    // lets the body go without an explicit Finalise.
    body->Initialise(combo);
    EXPECT_EQ(combo->GetRefCount(), 2);
  }  // the last release of the body finalises it
  EXPECT_EQ(combo->GetRefCount(), 1);
  combo->Release();

  // the InitialiseAs forms leave the body as the only holder of its combo
  BodyHandle body;
  body->InitialiseAsACapsule({0, 0, 0}, {0, 1, 0}, 0.5f);
  ASSERT_NE(body->GetCollisionObjectCombo(), nullptr);
  EXPECT_EQ(body->GetCollisionObject()->GetRefCount(), 1);
  // The cylinder comes in a new combo, so a count of 1 shows that the reference used while
  // building it was given up once the body had its own.
  body->ReinitCollisionAsACylinder({0, 0, 0}, {0, 1, 0}, 0.5f, kShapeChangeAll);
  EXPECT_EQ(body->GetCollisionObject()->GetRefCount(), 1);
}

TEST(DynamicObjectLifecycleTest, FinaliseReturnsTheBodyToItsConstructedState) {
  BodyHandle body;
  body->InitialiseAsABox({{1, 0, 0}, {1, 2, 3}});
  body->SetFrame({FromAxisAngle({0, 0, 1}, 0.5f), {1, 2, 3}});
  // Velocity, flag, group and user data are all moved off their defaults, so a field that Finalise
  // skipped would show up below.
  body->SetLinearVelocity({1, 1, 1});
  body->SetRotationDisabled(true);
  body->SetUserGroup(4);
  body->SetUserData(5);
  body->Finalise();
  EXPECT_EQ(body->GetMass(), 0.0f);
  EXPECT_EQ(body->GetInverseMass(), 0.0f);
  EXPECT_EQ(*body->GetInertia(), Mat33::Identity());
  EXPECT_EQ(*body->GetWorldSpaceInverseInertia(), Mat33::Identity());
  EXPECT_EQ(body->flags, 0u);
  EXPECT_EQ(*body->GetFrame(), Frame::Identity());
  EXPECT_EQ(*body->GetNextFrame(), Frame::Identity());
  EXPECT_EQ(*body->GetCenterOffset(), Vec3());
  EXPECT_EQ(*body->GetLinearVelocity(), Vec3());
  EXPECT_EQ(*body->GetWorldAABB(), AABB());
  EXPECT_EQ(body->GetUserGroup(), -1);
  // Finalise clears the host's user data, whereas a plain re-initialisation keeps it.
  EXPECT_EQ(body->GetUserData(), 0u);
  // and it can be initialised again
  body->InitialiseAsASphere({}, 1.0f);
  EXPECT_GT(body->GetMass(), 0.0f);
}

TEST(DynamicObjectLifecycleTest, TheChangeFlagsSayWhatANewShapeReDerives) {
  // From a unit sphere body to a sphere of radius 2 centred at (0, 1, 0), eight times the
  // mass; each flag takes one quantity from the new shape.
  const float smallMass = SphereComboMass(1.0f), bigMass = SphereComboMass(2.0f);
  struct Case {
    int32_t flags;
    float mass;
    // A solid sphere's moment is 0.4 m r². Radius 1 gives 0.4 m and radius 2 gives 1.6 m, which is
    // where the factor 4 in the table comes from.
    float moment;  // diagonal of the body tensor
    Vec3 offset;
  };
  // Taking mass and inertia together multiplies the starting moment by 32: 8 from the mass and 4
  // from the squared radius. Inertia alone gives only the 4, because the mass stays small.
  const Case cases[] = {
      {0, smallMass, 0.4f * smallMass, {}},
      {kShapeChangeMass, bigMass, 0.4f * smallMass, {}},            // the tensor is not rescaled
      {kShapeChangeInertia, smallMass, 0.4f * smallMass * 4, {}},   // the new tensor at the present mass
      {kShapeChangeCentreOffset, smallMass, 0.4f * smallMass, {0, 1, 0}},
      {kShapeChangeMass | kShapeChangeInertia, bigMass, 0.4f * bigMass * 4, {}},
      {kShapeChangeAll, bigMass, 0.4f * bigMass * 4, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    BodyHandle body;
    body->InitialiseAsASphere({}, 1.0f);
    // The new centre is shifted along y and the moment checked below is the one about y, so the
    // shift adds nothing to the expected value.
    body->ReinitCollisionAsASphere({0, 1, 0}, 2.0f, c.flags);
    // The tolerances scale with the expected value, so the small and the large sphere are held to
    // the same relative precision.
    EXPECT_NEAR(body->GetMass(), c.mass, 1e-5f * c.mass) << "flags " << c.flags;
    EXPECT_NEAR(body->GetInverseMass(), 1.0f / c.mass, 1e-5f / c.mass) << "flags " << c.flags;
    EXPECT_NEAR((*body->GetInertia())[1][1], c.moment, 1e-4f * c.moment) << "flags " << c.flags;
    // Whichever flags are passed, the stored inverse must still belong to the stored tensor.
    EXPECT_TRUE(MatNear(Multiply(*body->GetInertia(), *body->GetInverseInertia()), Mat33::Identity(), 1e-5f));
    EXPECT_TRUE(VecNear(*body->GetCenterOffset(), c.offset, 1e-6f)) << "flags " << c.flags;
    // the bounding radius follows the new shape whenever anything is re-derived
    const float radius = Length(body->GetCollisionObject()->GetAABB()->extent);
    // With no flags the stored radius is not compared, as nothing was asked to be re-derived from
    // the new shape.
    if (c.flags != 0) {
      EXPECT_EQ(body->boundingRadius, radius) << "flags " << c.flags;
    }
  }
}

TEST(DynamicObjectLifecycleTest, AShapeThatRunsOutOfMemoryHalfWayLeavesTheBodyAsItWas) {
  // Memory may run out at any allocation while a one-shape combo is built. The body either
  // takes the whole new shape or keeps its old one: never a half-built combo without a
  // solid child, which would leave it nothing to collide with.
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*apply)(DynamicObject&);
  };
  // Static storage lets the hull lambda use the array without capturing it; a capturing lambda
  // would not convert to the function pointer in Case.
  static const Vec3 corners[8] = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, {0, 0, 3}, {2, 0, 3}, {0, 1, 3}, {2, 1, 3}};
  const Case cases[] = {
      {"box", [](DynamicObject& b) { b.InitialiseAsABox({{1, 0, 0}, {1, 2, 3}}); }},
      {"oriented box", [](DynamicObject& b) { b.InitialiseAsAnOrientedBox({{0, 0, 0}, {1, 2, 3}}, {Mat33::Identity(), {1, 0, 0}}); }},
      {"capsule", [](DynamicObject& b) { b.InitialiseAsACapsule({0, 0, 0}, {2, 0, 0}, 0.5f); }},
      {"cylinder", [](DynamicObject& b) { b.InitialiseAsACylinder({0, 0, 0}, {2, 0, 0}, 0.5f); }},
      {"hull", [](DynamicObject& b) { b.InitialiseFromPointList(corners, 8); }},
      {"reinit box", [](DynamicObject& b) { b.ReinitCollisionAsABox({{1, 0, 0}, {1, 2, 3}}, kShapeChangeAll); }},
      {"reinit sphere", [](DynamicObject& b) { b.ReinitCollisionAsASphere({1, 0, 0}, 2.0f, kShapeChangeAll); }},
      {"reinit oriented box",
       [](DynamicObject& b) { b.ReinitCollisionAsAnOrientedBox({{0, 0, 0}, {1, 2, 3}}, {Mat33::Identity(), {1, 0, 0}}, kShapeChangeAll); }},
  };
  for (const Case& c : cases) {
    // This body takes the same change with no failure armed, which gives the mass and offset that
    // a completed change must reproduce.
    BodyHandle reference;
    // The starting centre (0, 1, 0) differs from the centre of each new shape, for example (1, 0,
    // 0) for the box, so an old offset cannot pass for a new one.
    reference->InitialiseAsASphere({0, 1, 0}, 1.0f);
    c.apply(*reference);
    const float newMass = reference->GetMass();
    const Vec3 newOffset = *reference->GetCenterOffset();

    bool completed = false;
    // Each pass lets one more allocation succeed, so the failure point moves through the whole
    // build. The loop ends at the first pass that takes the new shape; 200 only bounds it if that
    // never happens.
    for (int allowed = 0; allowed < 200 && !completed; ++allowed) {
      BodyHandle body;
      body->InitialiseAsASphere({0, 1, 0}, 1.0f);
      const CollisionObject* oldShape = body->GetCollisionObject();
      const int32_t oldId = body->GetID();
      const float oldMass = body->GetMass();
      const Vec3 oldOffset = *body->GetCenterOffset();
      // Armed after the starting body is built and its values are read, so the failure can only
      // strike inside the change itself.
      SetAllocationFailureAfter(allowed);
      c.apply(*body);
      // Disarmed straight after the change, so the next pass can build its starting body normally.
      SetAllocationFailureAfter(-1);
      // The shape pointer tells the two outcomes apart. If it is unchanged, the id, mass and
      // offset must be unchanged too, so a failed initialisation may not get as far as drawing a
      // new id.
      if (body->GetCollisionObject() == oldShape) {
        EXPECT_EQ(body->GetID(), oldId) << c.name << ", " << allowed << " allocations";
        EXPECT_EQ(body->GetMass(), oldMass) << c.name << ", " << allowed << " allocations";
        EXPECT_EQ(*body->GetCenterOffset(), oldOffset) << c.name << ", " << allowed << " allocations";
      } else {
        completed = true;
        const CollisionObjectCombo* combo = body->GetCollisionObjectCombo();
        ASSERT_NE(combo, nullptr) << c.name;
        // A combo whose child could not be allocated would report 0 here.
        EXPECT_EQ(combo->GetNumCollisionObjects(), 1) << c.name << ", " << allowed << " allocations";
        EXPECT_EQ(body->GetMass(), newMass) << c.name << ", " << allowed << " allocations";
        // Zero tolerance: the completed change does the same arithmetic as the reference body, so
        // the offsets must match exactly.
        EXPECT_TRUE(VecNear(*body->GetCenterOffset(), newOffset, 0.0f)) << c.name << ", " << allowed << " allocations";
      }
    }
    // Fails if the limit of 200 was reached without the new shape ever being taken, in which case
    // the success checks above never ran.
    EXPECT_TRUE(completed) << c.name;
  }
}

TEST(DynamicObjectLifecycleTest, ChangingTheCentreOffsetKeepsTheFrameWhereItIs) {
  BodyHandle body;
  body->InitialiseAsASphere({}, 1.0f);
  body->SetFrame({FromAxisAngle({0, 0, 1}, 1.5707963f), {1, 0, 0}});
  // Only the offset is taken from the new shape. The world centre becomes the frame position plus
  // the turned offset: (1, 0, 0) + (0, 2, 0) = (1, 2, 0).
  body->ReinitCollisionAsASphere({2, 0, 0}, 1.0f, kShapeChangeCentreOffset);
  EXPECT_TRUE(VecNear(body->GetFrame()->position, {1, 0, 0}, 0.0f));
  // local (2, 0, 0) turned a quarter about z lies along world y
  EXPECT_TRUE(VecNear(*body->GetCenterOfMass(), {1, 2, 0}, 1e-5f));
  // The next frame's centre has to move along with the current one, or the body would seem to have
  // travelled between the two.
  EXPECT_TRUE(VecNear(*body->GetNextCenterOfMass(), {1, 2, 0}, 1e-5f));
}

TEST(DynamicObjectLifecycleTest, AShapeThatIsNotAComboLeavesTheMassAlone) {
  CollisionObjectSphere* sphere = CollisionObjectSphere::CreateNew();
  sphere->Initialise({0, 3, 0}, 1.0f);
  BodyHandle body;
  body->InitialiseAsASphere({}, 1.0f);
  const float mass = body->GetMass();
  const Mat33 inertia = *body->GetInertia();
  // All changes are requested, yet mass, tensor and inverse are derived from a combo only, so a
  // bare sphere changes none of them.
  body->SetCollisionObject(sphere, kShapeChangeAll);
  // The body holds its own reference by now; releasing before the call above would have freed the
  // sphere.
  sphere->Release();
  EXPECT_EQ(body->GetCollisionObjectCombo(), nullptr);
  EXPECT_EQ(body->GetCollisionObjectComplex(), nullptr);
  // Exact equality, since the values are meant to be left untouched rather than computed again.
  EXPECT_EQ(body->GetMass(), mass);
  EXPECT_EQ(*body->GetInertia(), inertia);
  EXPECT_EQ(body->lineCollisions.GetCount(), 0);
}

TEST(DynamicObjectLifecycleTest, AMasslessComboGivesNoMassRatherThanABrokenOne) {
  // Only lines: no volume. The body keeps the mass and tensor it had, so it stays usable.
  const LineSegment points[2] = {{{0, 0, 0}, {0, -1, 0}}, {{1, 0, 0}, {1, -1, 0}}};
  CollisionObjectLineList* lines = CollisionObjectLineList::CreateNew();
  lines->Initialise(points, 2);
  CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
  combo->Initialise();
  combo->AddCollisionObject(lines);
  // The combo keeps the list alive from here on.
  lines->Release();

  BodyHandle body;
  // A fresh body has no earlier mass to fall back on, so it stays at the constructed zero mass and
  // identity tensor.
  body->Initialise(combo);
  EXPECT_EQ(body->GetMass(), 0.0f);
  EXPECT_EQ(*body->GetInertia(), Mat33::Identity());
  // Gives the body a real mass first, so that keeping it can be told apart from resetting it to
  // zero.
  body->InitialiseAsASphere({}, 1.0f);
  const float mass = body->GetMass();
  body->SetCollisionObject(combo, kShapeChangeAll);
  EXPECT_EQ(body->GetMass(), mass);
  // Inverting a zero tensor would leave an infinity or a NaN here.
  EXPECT_TRUE(std::isfinite((*body->GetInverseInertia())[0][0]));
  combo->Release();
}

// Three downward segments, 1 apart along x.
constexpr LineSegment kThreeLines[3] = {{{0, 0, 0}, {0, -1, 0}}, {{1, 0, 0}, {1, -1, 0}}, {{2, 0, 0}, {2, -1, 0}}};

// A unit box carrying kThreeLines as its line list; the caller holds one reference on each.
CollisionObjectCombo* MakeBoxWithLines(CollisionObjectLineList*& lines) {
  lines = CollisionObjectLineList::CreateNew();
  lines->Initialise(kThreeLines, 3);
  CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
  combo->InitialiseAsABox({{0, 0, 0}, {1, 1, 1}});
  // The list now has two references, the caller's and the combo's. The caller can therefore still
  // change the lines later while the combo is in use.
  combo->AddCollisionObject(lines);
  return combo;
}

TEST(DynamicObjectLifecycleTest, TheLineResultsFollowTheLinesOfTheShape) {
  CollisionObjectLineList* lines = nullptr;
  CollisionObjectCombo* combo = MakeBoxWithLines(lines);

  BodyHandle body;
  body->Initialise(combo);
  // One record per segment. This is an ASSERT because record 1 is written below.
  ASSERT_EQ(body->lineCollisions.GetCount(), 3);
  for (const LineIntersection& record : body->lineCollisions) {
    // A depth of -1 marks a line that has touched nothing.
    EXPECT_EQ(record.intersectionDepth, -1.0f);
    EXPECT_EQ(record.dynamicObject, nullptr);
  }
  // a recorded hit holds a reference on the body hit; a shape without lines drops the
  // records and their references
  BodyHandle other;
  other->InitialiseAsASphere({}, 1.0f);
  // Writing the pointer into the record by hand counts nothing, so the reference that the body
  // will later release has to be added here.
  other->AddRef();
  body->lineCollisions[1].dynamicObject = other.get();
  body->lineCollisions[1].intersectionDepth = 0.5f;
  EXPECT_EQ(other->GetRefCount(), 2);
  // Flags of 0 re-derive no mass, tensor or offset, but the records still follow the new shape.
  body->ReinitCollisionAsASphere({}, 1.0f, 0);
  EXPECT_EQ(body->lineCollisions.GetCount(), 0);
  EXPECT_EQ(other->GetRefCount(), 1);

  lines->Initialise(kThreeLines, 2);  // same list, fewer lines: the next change re-sizes
  // The body learns of the shorter list only through this call; with flags 0 it goes from no
  // records to two.
  body->SetCollisionObject(combo, 0);
  EXPECT_EQ(body->lineCollisions.GetCount(), 2);
  lines->Release();
  combo->Release();
}

TEST(DynamicObjectLifecycleTest, ResettingTheLineResultsReleasesTheirReferencesAndKeepsTheRecords) {
  CollisionObjectLineList* lines = nullptr;
  CollisionObjectCombo* combo = MakeBoxWithLines(lines);
  // Each reference is dropped once the next owner holds its own, which leaves the chain body,
  // combo, lines.
  lines->Release();
  BodyHandle body;
  body->Initialise(combo);
  combo->Release();
  ASSERT_EQ(body->lineCollisions.GetCount(), 3);

  // two segments touched the same body and shape, each record holding its own references
  BodyHandle ground;
  ground->InitialiseAsABox({{0, 0, 0}, {10, 1, 10}});
  CollisionObject* groundShape = ground->GetCollisionObject();
  for (int32_t line : {0, 2}) {
    LineIntersection& record = body->lineCollisions[line];
    record.intersectionDepth = 0.25f * static_cast<float>(line + 1);
    record.dynamicObject = ground.get();
    record.collisionObject = groundShape;
    ground->AddRef();
    groundShape->AddRef();
  }
  // One reference from the handle and one from each of the two records; the shape's three are its
  // body's and the same two records'.
  ASSERT_EQ(ground->GetRefCount(), 3);
  ASSERT_EQ(groundShape->GetRefCount(), 3);
  // Kept to show that the reset reuses the array. Code holding a pointer to a record would be left
  // dangling by a reallocation.
  const LineIntersection* storage = body->lineCollisions.begin();

  body->ResetLineCollisions();
  EXPECT_EQ(ground->GetRefCount(), 1);
  EXPECT_EQ(groundShape->GetRefCount(), 1);
  ASSERT_EQ(body->lineCollisions.GetCount(), 3);
  EXPECT_EQ(body->lineCollisions.begin(), storage);  // the same records, not new ones
  for (const LineIntersection& record : body->lineCollisions) {
    EXPECT_EQ(record.intersectionDepth, -1.0f);
    EXPECT_EQ(record.dynamicObject, nullptr);
    EXPECT_EQ(record.collisionObject, nullptr);
  }
  // A reset that released the references without nulling the pointers would release them a second
  // time here and take the count below 1.
  body->ResetLineCollisions();  // nothing left to release
  EXPECT_EQ(ground->GetRefCount(), 1);
}

TEST(DynamicObjectLifecycleTest, ReinitialisingOnAShapeWithoutACentreTurnsTheBodyAboutItsOrigin) {
  // A combo gives the body its centre of mass; a bare shape gives none, so the centre of the
  // body's previous combo must not stay behind: the body turns about its frame origin.
  CollisionObjectSphere* sphere = CollisionObjectSphere::CreateNew();
  sphere->Initialise({0, 0, 0}, 1.0f);
  BodyHandle body;
  body->InitialiseAsASphere({0, 2, 0}, 1.0f);
  ASSERT_TRUE(VecNear(*body->GetCenterOffset(), {0, 2, 0}, 1e-6f));
  body->Initialise(sphere);
  sphere->Release();
  EXPECT_EQ(*body->GetCenterOffset(), Vec3());
  EXPECT_EQ(*body->GetCenterOfMass(), Vec3());

  // Without damping the spin keeps its full rate through the steps below.
  body->SetAllDampingDisabled(true);
  body->SetPosition({5, 0, 0});
  body->SetAngularVelocity({0, 0, 3});
  // Twenty steps of 0.01 at 3 radians per second turn the body by 0.6 radians. Had the old offset
  // (0, 2, 0) stayed, the frame origin would have swung about 1.2 units away from (5, 0, 0).
  for (int i = 0; i < 20; ++i) Step(*body, 0.01f);
  EXPECT_TRUE(VecNear(*body->GetPosition(), {5, 0, 0}, 1e-5f));
  EXPECT_TRUE(VecNear(*body->GetCenterOfMass(), {5, 0, 0}, 1e-5f));
}

TEST(DynamicObjectLifecycleTest, Initialise2BuildsAnImmovableBody) {
  CollisionObjectCombo* combo = NewSphereCombo({0, 1, 0}, 1.0f);
  BodyHandle body;
  body->Initialise2(combo);
  combo->Release();
  // The immovable body has a huge but finite mass with a matching nonzero inverse, so arithmetic
  // on either stays finite.
  EXPECT_EQ(body->GetMass(), 1e9f);
  EXPECT_EQ(body->GetInverseMass(), 1e-9f);
  EXPECT_EQ(*body->GetInertia(), Mat33::Identity());
  EXPECT_EQ(*body->GetInverseInertia(), Mat33::Identity());
  EXPECT_TRUE(body->IsInfiniteMass());
  EXPECT_TRUE(body->IsMovementDisabled());
  // The radius is a fixed large value here, not the half-diagonal of the shape's box.
  EXPECT_EQ(body->boundingRadius, 1e6f);
  EXPECT_EQ(body->push, 0.0f);
  // The centre of mass is still taken from the combo, even though mass and tensor are not.
  EXPECT_TRUE(VecNear(*body->GetCenterOffset(), {0, 1, 0}, 1e-6f));
}

TEST(DynamicObjectLifecycleTest, ClearZeroesTheFramesMotionAndOffsetButKeepsTheMassProperties) {
  BodyHandle body;
  body->InitialiseAsASphere({0, 1, 0}, 1.0f);
  body->SetFrame({FromAxisAngle({1, 0, 0}, 0.5f), {3, 3, 3}});
  body->SetLinearVelocity({1, 0, 0});
  body->AccumulateForceAndTorque({1, 0, 0}, {0, 5, 0});
  body->SetGhost(true);
  const float mass = body->GetMass();
  const Mat33 inertia = *body->GetInertia();
  body->Clear();
  EXPECT_EQ(*body->GetFrame(), Frame::Identity());
  EXPECT_EQ(*body->GetPreviousFrame(), Frame::Identity());
  // The offset goes too, although the shape is still centred at (0, 1, 0). Code that clears a body
  // and wants to keep its centre has to put the offset back afterwards.
  EXPECT_EQ(*body->GetCenterOffset(), Vec3());
  EXPECT_EQ(*body->GetCenterOfMass(), Vec3());
  EXPECT_EQ(*body->GetLinearVelocity(), Vec3());
  EXPECT_EQ(body->torque, Vec3());
  EXPECT_EQ(body->GetMass(), mass);
  EXPECT_EQ(*body->GetInertia(), inertia);
  // The frame is identity again, so the world tensor must be brought back to equal the body tensor
  // instead of keeping the old rotation.
  EXPECT_EQ(*body->GetWorldSpaceInertia(), inertia);
  EXPECT_TRUE(body->IsGhost());
}

TEST(DynamicObjectLifecycleTest, TheWorldBoxCoversTheShapeFromFrameToNextFrame) {
  BodyHandle body;
  // The x half extent differs from the other two, so the quarter turn visibly swaps x and y in the
  // world box.
  body->InitialiseAsABox({{0, 0, 0}, {1.0f, 0.5f, 0.5f}});
  // Expected values are built from the box the shape itself reports, so they hold whatever extents
  // it gives.
  const AABB shapeBox = *body->GetCollisionObject()->GetAABB();
  body->SetFrame({FromAxisAngle({0, 0, 1}, 1.5707963f), {10, 0, 0}});
  // a teleport leaves frame and next frame together: the box is the turned shape box
  EXPECT_TRUE(VecNear(body->GetWorldAABB()->centre, {10, 0, 0}, 1e-5f));
  EXPECT_TRUE(VecNear(body->GetWorldAABB()->extent, {shapeBox.extent.y, shapeBox.extent.x, shapeBox.extent.z}, 1e-5f));

  body->SetLinearVelocity({0, 100, 0});
  // Damping would shorten the move to less than the full 100 × 0.1 = 10 units.
  body->SetAllDampingDisabled(true);
  body->ApplyVelocityToNextFrame(0.1f);  // ten units up over the step
  // Has to follow the move of the next frame, since the box spans both poses. With half extents
  // (1, 0.5, 0.5) it would run in y from -1 at the start pose to 11 at the end pose.
  body->CalculateWorldAABB();
  const AABB& swept = *body->GetWorldAABB();
  EXPECT_TRUE(VecNear(swept.Min(), Vec3(10 - shapeBox.extent.y, -shapeBox.extent.x, -shapeBox.extent.z), 1e-4f));
  EXPECT_TRUE(VecNear(swept.Max(), Vec3(10 + shapeBox.extent.y, 10 + shapeBox.extent.x, shapeBox.extent.z), 1e-4f));
}

TEST(DynamicObjectLifecycleTest, SetFrameIsATeleportAndSetFrameDirectMovesOnlyTheFrame) {
  BodyHandle body;
  body->InitialiseAsASphere({1, 0, 0}, 1.0f);
  body->SetLinearVelocity({0, 2, 0});
  const Frame target{FromAxisAngle({0, 0, 1}, 1.5707963f), {0, 0, 7}};
  body->SetFrame(target);
  for (const Frame* f : {body->GetFrame(), body->GetNextFrame(), body->GetPreviousFrame()}) EXPECT_EQ(*f, target);
  // The offset (1, 0, 0) turned a quarter about z is (0, 1, 0), and adding the position (0, 0, 7)
  // gives (0, 1, 7).
  EXPECT_TRUE(VecNear(*body->GetCenterOfMass(), {0, 1, 7}, 1e-6f));
  EXPECT_EQ(*body->GetLinearVelocity(), Vec3(0, 2, 0));  // velocities stay

  // Only the position is replaced; the rotation from the earlier teleport stays.
  body->SetPosition({5, 5, 5});
  EXPECT_EQ(body->GetFrame()->rotation, target.rotation);
  EXPECT_EQ(*body->GetPosition(), Vec3(5, 5, 5));

  const Frame placed = *body->GetFrame();
  const Mat33 worldInertia = *body->GetWorldSpaceInertia();
  const Frame direct{Mat33::Identity(), {-1, -1, -1}};
  body->SetFrameDirect(direct);
  EXPECT_EQ(*body->GetFrame(), direct);
  // The centre of mass does follow the direct move: (-1, -1, -1) plus the unturned offset (1, 0,
  // 0).
  EXPECT_TRUE(VecNear(*body->GetCenterOfMass(), {0, -1, -1}, 1e-6f));
  // The next and previous frames still hold the old placement, so after a direct set the three
  // frames disagree; use SetFrame when they must match.
  EXPECT_EQ(*body->GetNextFrame(), placed);
  EXPECT_EQ(*body->GetPreviousFrame(), placed);
  EXPECT_EQ(*body->GetWorldSpaceInertia(), worldInertia);
}

}  // namespace
}  // namespace ZO
