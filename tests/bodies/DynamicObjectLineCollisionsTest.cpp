// A line-list body's per-line results: each line keeps the nearest touch of the step, with
// one reference on the body and the shape it names, and lets them go when it is cleared.
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectLineList.h"
#include "support/BodyTestSupport.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

constexpr LineSegment kTwoRays[2] = {{{-0.5f, 0, 0}, {-0.5f, -2, 0}}, {{0.5f, 0, 0}, {0.5f, -2, 0}}};

// A box carrying kTwoRays, and two bodies it can touch.
class LineCollisionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CollisionObjectLineList* rays = CollisionObjectLineList::CreateNew();
    rays->Initialise(kTwoRays, 2);
    shape = CollisionObjectCombo::CreateNew();
    shape->InitialiseAsABox({{0, 0, 0}, {1, 0.25f, 1}});
    shape->AddCollisionObject(rays);
    rays->Release();
    car->Initialise(shape);
    ASSERT_EQ(car->GetNumLineCollisions(), 2);
    near->InitialiseAsASphere({}, 1.0f);
    far->InitialiseAsASphere({}, 1.0f);
  }
  void TearDown() override { shape->Release(); }

  // A touch of line `line` at `depth` on `body` (its own shape).
  void Touch(int32_t line, DynamicObject* body, float depth, uint32_t attribute = 0) {
    const Vec3 position(0.5f, -2.0f * depth, 0.0f);
    const Vec3 normal(0.0f, 1.0f, 0.0f);
    car->RecordLineCollision(line, body, body->GetCollisionObject(), attribute, depth, position, normal);
  }

  CollisionObjectCombo* shape = nullptr;
  BodyHandle car;
  BodyHandle near;
  BodyHandle far;
};

TEST_F(LineCollisionsTest, ALineKeepsItsNearestTouchWhateverTheOrderTheTouchesCome) {
  struct Order {
    float firstDepth;
    float secondDepth;
  };
  for (const Order& order : {Order{0.6f, 0.3f}, Order{0.3f, 0.6f}}) {
    car->ResetLineCollisions();
    DynamicObject* firstBody = order.firstDepth < order.secondDepth ? near.get() : far.get();
    DynamicObject* secondBody = firstBody == near.get() ? far.get() : near.get();
    Touch(1, firstBody, order.firstDepth, 11);
    Touch(1, secondBody, order.secondDepth, 22);
    const LineIntersection* record = car->GetLineCollision(1);
    EXPECT_EQ(record->intersectionDepth, 0.3f);
    EXPECT_EQ(record->dynamicObject, near.get());
    EXPECT_EQ(record->collisionObject, near->GetCollisionObject());
    EXPECT_EQ(record->attribute, near.get() == firstBody ? 11u : 22u);
    EXPECT_EQ(record->position, Vec3(0.5f, -0.6f, 0.0f));
    EXPECT_EQ(record->normal, Vec3(0.0f, 1.0f, 0.0f));
    // Only the kept touch holds references; the one it replaced gave its back.
    EXPECT_EQ(near->GetRefCount(), 2);
    EXPECT_EQ(near->GetCollisionObject()->GetRefCount(), 2);  // its body's and the record's
    EXPECT_EQ(far->GetCollisionObject()->GetRefCount(), 1);
    EXPECT_EQ(far->GetRefCount(), 1);
    EXPECT_EQ(car->GetLineCollision(0)->intersectionDepth, kNoLineIntersection) << "the other line saw nothing";
  }
}

TEST_F(LineCollisionsTest, ATouchAtTheSameDepthLeavesTheFirstInPlace) {
  Touch(0, near.get(), 0.5f);
  Touch(0, far.get(), 0.5f);
  EXPECT_EQ(car->GetLineCollision(0)->dynamicObject, near.get());
  EXPECT_EQ(far->GetRefCount(), 1);
}

// A nearer touch of the body the record already names swaps the reference for a new one of
// the same body; dropping the old one first could free the body while it is being stored.
TEST_F(LineCollisionsTest, ANearerTouchOfTheSameBodyKeepsExactlyOneReference) {
  DynamicObject* body = DynamicObject::CreateNew();
  body->InitialiseAsASphere({}, 1.0f);
  Touch(0, body, 0.8f);
  body->Release();  // the record's reference is the last one
  ASSERT_EQ(body->GetRefCount(), 1);
  Touch(0, body, 0.2f);
  EXPECT_EQ(body->GetRefCount(), 1);
  EXPECT_EQ(car->GetLineCollision(0)->intersectionDepth, 0.2f);
  car->ResetLineCollisions();  // frees the body (the sanitizer build sees a leak or a double free)
}

TEST_F(LineCollisionsTest, ATouchMayNameNoBody) {
  car->RecordLineCollision(1, nullptr, near->GetCollisionObject(), 3, 0.4f, Vec3(), Vec3(0, 1, 0));
  EXPECT_EQ(car->GetLineCollision(1)->dynamicObject, nullptr);
  EXPECT_EQ(car->GetLineCollision(1)->collisionObject, near->GetCollisionObject());
  car->ResetLineCollisions();
  EXPECT_EQ(near->GetCollisionObject()->GetRefCount(), 1);
}

// A body whose records could not be made has none to fill; a touch reported for a line it
// has no record of must not write past them.
TEST_F(LineCollisionsTest, TouchesOfLinesWithoutARecordAreIgnored) {
  for (int32_t line : {2, -1, 1000}) Touch(line, near.get(), 0.1f);
  EXPECT_EQ(near->GetRefCount(), 1);
  BodyHandle bare;
  bare->InitialiseAsASphere({}, 1.0f);
  ASSERT_EQ(bare->GetNumLineCollisions(), 0);
  bare->RecordLineCollision(0, near.get(), near->GetCollisionObject(), 0, 0.1f, Vec3(), Vec3());
  EXPECT_EQ(near->GetRefCount(), 1);
}

TEST_F(LineCollisionsTest, SyncingClearsEveryLineAndFollowsALineCountThatChangedMeanwhile) {
  Touch(0, near.get(), 0.5f);
  Touch(1, far.get(), 0.7f);
  const LineIntersection* records = car->GetLineCollision(0);
  car->SyncLineCollisions();
  EXPECT_EQ(car->GetLineCollision(0), records) << "the line count still matches: the same records";
  for (int32_t line = 0; line < 2; ++line) {
    EXPECT_EQ(car->GetLineCollision(line)->intersectionDepth, kNoLineIntersection);
    EXPECT_EQ(car->GetLineCollision(line)->dynamicObject, nullptr);
    EXPECT_EQ(car->GetLineCollision(line)->collisionObject, nullptr);
  }
  EXPECT_EQ(near->GetRefCount(), 1);
  EXPECT_EQ(far->GetRefCount(), 1);
  EXPECT_EQ(near->GetCollisionObject()->GetRefCount(), 1);

  // The host gives the combo a longer line list without telling the body: the next sync
  // sizes the records to it, every one of them empty.
  const LineSegment feelers[3] = {{{0, 0, 0}, {0, 0, 3}}, {{0, 0, 0}, {3, 0, 0}}, {{0, 0, 0}, {-3, 0, 0}}};
  CollisionObjectLineList* more = CollisionObjectLineList::CreateNew();
  more->Initialise(feelers, 3);
  shape->AddCollisionObject(more);
  more->Release();
  Touch(1, near.get(), 0.5f);
  car->SyncLineCollisions();
  ASSERT_EQ(car->GetNumLineCollisions(), 3);
  for (int32_t line = 0; line < 3; ++line) {
    EXPECT_EQ(car->GetLineCollision(line)->intersectionDepth, kNoLineIntersection);
    EXPECT_EQ(car->GetLineCollision(line)->dynamicObject, nullptr);
  }
  EXPECT_EQ(near->GetRefCount(), 1);
}

TEST_F(LineCollisionsTest, FinalisingTheOwnerReleasesWhatItsLinesHeld) {
  Touch(0, near.get(), 0.5f);
  car->Finalise();
  EXPECT_EQ(car->GetNumLineCollisions(), 0);
  EXPECT_EQ(near->GetRefCount(), 1);
  EXPECT_EQ(near->GetCollisionObject()->GetRefCount(), 1);
}

}  // namespace
}  // namespace ZO
