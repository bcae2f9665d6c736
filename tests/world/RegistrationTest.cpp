// Registration and removal of bodies and static objects, the references the world holds,
// the world's own body, and bodies kept across rebuilds of the structures they live in.
#include "support/MathPrinters.h"
#include "support/WorldFixture.h"
#include "world/SpaceDivision.h"

#include <cmath>
#include <vector>

namespace ZO {
namespace {

using RegistrationTest = WorldFixture;

// Wakes whatever lies in a small box around point and says whether body was among them.
bool WakingNearFinds(Physics& physics, DynamicObject* body, const Vec3& point) {
  const AABB box{point, Vec3(0.1f, 0.1f, 0.1f)};
  physics.WakeUpAllIntersectingObjects(&box);
  return body->IsInMovingList();
}

TEST_F(RegistrationTest, ABodyAddedMovingIsSimulatedAndOneAddedAtRestIsOnlyFiled) {
  DynamicObject* moving = AddSphere(Vec3(0, 10, 0), true);
  DynamicObject* resting = AddSphere(Vec3(5, 10, 0), false);
  for (DynamicObject* body : {moving, resting}) {
    EXPECT_TRUE(body->IsRegistered());
    EXPECT_EQ(body->GetPhysics(), physics);
    EXPECT_TRUE(body->IsInSpaceDivision()) << "a registered body can be hit, moving or not";
  }
  EXPECT_TRUE(moving->IsInMovingList());
  EXPECT_TRUE(moving->HasFlag(kBodyInMovingList));
  EXPECT_FALSE(moving->HasFlag(kBodyRestCandidate));
  EXPECT_FALSE(resting->IsInMovingList());
  EXPECT_EQ(MovingCount(), 1);
  EXPECT_EQ(physics->GetNumDynamicObjects(), 2);
  EXPECT_EQ(resting->worldAABB.centre, Vec3(5, 10, 0)) << "registration refreshes the world box";
}

TEST_F(RegistrationTest, AMovementDisabledBodyIsRegisteredButNeverMoves) {
  DynamicObject* body = MakeSphere(Vec3(0, 0, 0));
  body->SetMovementDisabled(true);
  physics->AddDynamicObject(body, true);
  EXPECT_TRUE(body->IsRegistered());
  EXPECT_FALSE(body->IsInMovingList());
  body->SetToMoving(true);
  EXPECT_FALSE(body->IsInMovingList());
}

TEST_F(RegistrationTest, TheWorldHoldsItsOwnReferenceUntilTheBodyIsRemoved) {
  DynamicObject* body = AddSphere(Vec3(0, 0, 0), true);
  EXPECT_EQ(body->GetRefCount(), 2);
  physics->AddDynamicObject(body, true);  // already in the world: ignored
  EXPECT_EQ(body->GetRefCount(), 2);
  EXPECT_EQ(physics->GetNumDynamicObjects(), 1);

  physics->RemoveDynamicObject(body);
  EXPECT_EQ(body->GetRefCount(), 1);
  EXPECT_FALSE(body->IsRegistered());
  EXPECT_EQ(body->GetPhysics(), nullptr);
  EXPECT_FALSE(body->IsInMovingList());
  EXPECT_FALSE(body->IsInSpaceDivision());
  EXPECT_EQ(physics->GetNumDynamicObjects(), 0);
  EXPECT_EQ(MovingCount(), 0);

  physics->RemoveDynamicObject(body);  // no longer in the world: ignored
  EXPECT_EQ(body->GetRefCount(), 1);
}

TEST_F(RegistrationTest, AHostMayDropItsReferenceOnceTheBodyIsRegistered) {
  // The sanitizer build catches a world that frees the body early or never.
  DynamicObject* body = DynamicObject::CreateNew();
  body->InitialiseAsASphere(Vec3(), 1.0f);
  physics->AddDynamicObject(body, true);
  body->Release();
  EXPECT_EQ(body->GetRefCount(), 1);
  Step(1.0f / 60.0f, 3);
  EXPECT_TRUE(body->IsRegistered());
}

TEST_F(RegistrationTest, ReinitialisingOrFinalisingAMovingBodyTakesItOutOfTheMovingList) {
  // The sanitizer build catches a moving-list node left behind for a body that is gone.
  DynamicObject* reshaped = AddSphere(Vec3(0, 10, 0), true);
  DynamicObject* finalised = AddSphere(Vec3(5, 10, 0), true);
  DynamicObject* bystander = AddSphere(Vec3(-5, 10, 0), true);
  ASSERT_EQ(MovingCount(), 3);

  reshaped->InitialiseAsASphere(Vec3(), 2.0f);
  EXPECT_FALSE(reshaped->IsInMovingList());
  EXPECT_TRUE(reshaped->IsRegistered());
  finalised->Finalise();
  EXPECT_FALSE(finalised->IsInMovingList());
  EXPECT_EQ(MovingCount(), 1);

  physics->RemoveDynamicObject(reshaped);
  physics->RemoveDynamicObject(finalised);
  Step(1.0f / 60.0f, 3);
  EXPECT_TRUE(bystander->IsInMovingList());
  EXPECT_EQ(MovingCount(), 1);

  reshaped->SetToMoving(false);  // out of the world: nothing
  EXPECT_FALSE(reshaped->IsInMovingList());
}

TEST_F(RegistrationTest, RemovingOneOfSeveralBodiesKeepsTheOthersInRegistrationOrder) {
  DynamicObject* first = AddSphere(Vec3(0, 0, 0), true);
  DynamicObject* second = AddSphere(Vec3(2, 0, 0), false);
  DynamicObject* third = AddSphere(Vec3(4, 0, 0), true);
  physics->RemoveDynamicObject(second);
  DynamicObject* fourth = AddSphere(Vec3(6, 0, 0), false);
  physics->RemoveDynamicObject(third);  // the tail
  DynamicObject* fifth = AddSphere(Vec3(8, 0, 0), false);
  std::vector<DynamicObject*> order;
  for (auto* node = physics->dynamicObjects.head; node != nullptr; node = node->next) order.push_back(node->object);
  EXPECT_EQ(order, (std::vector<DynamicObject*>{first, fourth, fifth}));
  EXPECT_EQ(physics->dynamicObjects.tail->object, fifth);
}

TEST_F(RegistrationTest, AStaticObjectRegistersItsBodyAtRestAndLeavesWithIt) {
  StaticObject* floor = MakeStaticBox({Vec3(0, -1, 0), Vec3(50, 1, 50)});
  DynamicObject* body = floor->GetDynamicObject();
  physics->AddStaticObject(floor);
  physics->AddStaticObject(floor);  // twice: ignored
  EXPECT_TRUE(floor->IsRegistered());
  EXPECT_EQ(floor->GetRefCount(), 2);
  EXPECT_TRUE(body->IsRegistered());
  EXPECT_FALSE(body->IsInMovingList());
  EXPECT_TRUE(body->IsInSpaceDivision());
  EXPECT_EQ(physics->GetNumStaticObjects(), 1);
  EXPECT_EQ(physics->GetNumDynamicObjects(), 1);

  physics->RemoveStaticObject(floor);
  EXPECT_FALSE(floor->IsRegistered());
  EXPECT_EQ(floor->GetRefCount(), 1);
  EXPECT_FALSE(body->IsRegistered());
  EXPECT_EQ(physics->GetNumStaticObjects(), 0);
  EXPECT_EQ(physics->GetNumDynamicObjects(), 0);
}

TEST_F(RegistrationTest, DestroyingTheWorldReleasesEveryBodyItHeld) {
  DynamicObject* moving = AddSphere(Vec3(0, 0, 0), true);
  DynamicObject* resting = AddSphere(Vec3(3, 0, 0), false);
  StaticObject* floor = MakeStaticBox({Vec3(0, -1, 0), Vec3(50, 1, 50)});
  physics->AddStaticObject(floor);
  Physics::DestroyInstance();
  for (DynamicObject* body : {moving, resting, floor->GetDynamicObject()}) {
    EXPECT_FALSE(body->IsRegistered());
    EXPECT_EQ(body->GetPhysics(), nullptr);
    EXPECT_FALSE(body->IsInMovingList());
  }
  EXPECT_EQ(moving->GetRefCount(), 1);
  EXPECT_EQ(resting->GetRefCount(), 1);
  EXPECT_EQ(floor->GetRefCount(), 1);
  EXPECT_FALSE(floor->IsRegistered());
}

TEST_F(RegistrationTest, TheWorldObjectIsAnImmovableBodyOfTheWorldInNoList) {
  DynamicObject* worldObject = physics->worldObject;
  ASSERT_NE(worldObject, nullptr);
  EXPECT_TRUE(worldObject->IsWorldObject());
  EXPECT_TRUE(worldObject->IsCollisionDisabled());
  EXPECT_TRUE(worldObject->IsMovementDisabled());
  EXPECT_TRUE(worldObject->IsInfiniteMass());
  EXPECT_EQ(worldObject->GetMass(), 1e9f);
  EXPECT_EQ(worldObject->GetInverseMass(), 1e-9f);
  EXPECT_EQ(worldObject->GetCollisionObject(), nullptr);
  EXPECT_TRUE(worldObject->IsRegistered());
  EXPECT_EQ(worldObject->GetPhysics(), physics);
  EXPECT_EQ(worldObject->GetRefCount(), 1);

  worldObject->SetToMoving(true);
  EXPECT_FALSE(worldObject->IsInMovingList());
  EXPECT_FALSE(worldObject->IsInSpaceDivision());
  EXPECT_EQ(physics->GetNumDynamicObjects(), 0);
  physics->RemoveDynamicObject(worldObject);  // not one of the registered bodies
  EXPECT_TRUE(worldObject->IsRegistered());
  physics->AddDynamicObject(worldObject, true);  // already the world's
  EXPECT_EQ(physics->GetNumDynamicObjects(), 0);
}

TEST_F(RegistrationTest, WakingABoxWakesTheRestingBodiesInItAndLeavesTheOthers) {
  DynamicObject* near = AddSphere(Vec3(10, 0, 0), false);
  DynamicObject* far = AddSphere(Vec3(-300, 0, 0), false);
  const AABB box{Vec3(10, 0, 0), Vec3(2, 2, 2)};
  physics->WakeUpAllIntersectingObjects(&box);
  EXPECT_TRUE(near->IsInMovingList());
  EXPECT_FALSE(far->IsInMovingList());
  EXPECT_EQ(near->GetRefCount(), 2) << "the temporary reference is dropped";
  EXPECT_EQ(near->restTimer, 0.0f);
}

TEST_F(RegistrationTest, ABodyMovedByHandIsFoundAtItsNewPlace) {
  DynamicObject* body = AddSphere(Vec3(100, 0, 0), false);
  body->SetPosition(Vec3(-200, 50, 0));
  EXPECT_FALSE(WakingNearFinds(*physics, body, Vec3(100, 0, 0)));
  EXPECT_TRUE(WakingNearFinds(*physics, body, Vec3(-200, 50, 0)));
}

// Every space-division type, reached by a settings change with bodies registered: the
// bodies are moved across and found where they are; the moving ones keep moving.
TEST_F(RegistrationTest, RebuildingTheSpaceDivisionMovesTheRegisteredBodiesAcross) {
  DynamicObject* moving = AddSphere(Vec3(1, 2, 3), true);
  std::vector<DynamicObject*> resting;
  for (int i = 0; i < 20; ++i) resting.push_back(AddSphere(Vec3(-400.0f + 40.0f * i, 10.0f * (i % 3), 7.0f * i), false));
  for (int type : {1, 2, 3, 4, 0, 1}) {
    physics->SetSpacialDivisionType(type);
    physics->SetupSimulation();
    ASSERT_NE(physics->spaceDivision, nullptr);
    EXPECT_EQ(physics->GetFlags() & Physics::SpaceDivisionKind, SpaceDivisionKindForType(type)) << "type " << type;
    EXPECT_TRUE(moving->IsInMovingList()) << "type " << type;
    for (DynamicObject* body : resting) {
      EXPECT_TRUE(body->IsInSpaceDivision()) << "type " << type;
      EXPECT_EQ(body->spaceDivisionRecord != nullptr, type == kKeyedOctreeType) << "type " << type;
    }
    // Waking a box around one resting body must find it.
    DynamicObject* probe = resting[static_cast<size_t>(type) * 3];
    EXPECT_TRUE(WakingNearFinds(*physics, probe, *probe->GetPosition())) << "type " << type;
    probe->SetToResting();
  }
}

TEST_F(RegistrationTest, ASmallerMovingPoolKeepsTheFirstMovingBodiesAndStopsTheRest) {
  std::vector<DynamicObject*> movers;
  for (int i = 0; i < 4; ++i) {
    DynamicObject* body = AddSphere(Vec3(3.0f * i, 0, 0), true);
    body->SetLinearVelocity(Vec3(1, 2, 3));
    movers.push_back(body);
  }
  DynamicObject* resting = AddSphere(Vec3(0, 0, 10), false);
  physics->SetMaxNumMovingObjects(2);
  physics->SetupSimulation();
  EXPECT_EQ(physics->GetBuildCounts().movingNodePool, 2u);
  EXPECT_TRUE(movers[0]->IsInMovingList());
  EXPECT_TRUE(movers[1]->IsInMovingList());
  for (DynamicObject* body : {movers[2], movers[3]}) {
    EXPECT_FALSE(body->IsInMovingList());
    EXPECT_TRUE(body->HasFlag(kBodyResting));
    EXPECT_EQ(*body->GetLinearVelocity(), Vec3()) << "stopped where it was";
  }
  EXPECT_FALSE(resting->IsInMovingList());
  EXPECT_EQ(MovingCount(), 2);
  EXPECT_EQ(physics->movingList.head->body, movers[0]);
  EXPECT_EQ(physics->movingNodePool.GetFreeCount(), 0);
}

// A moving pool that cannot be rebuilt for lack of memory is kept: the bodies that were moving
// go on moving and a woken body still finds a node in it. The set-up after the limit changes
// again retries the rebuild and carries every moving body over.
TEST_F(RegistrationTest, AMovingPoolRebuildThatFindsNoMemoryKeepsTheOldPoolAndIsRetriedOnTheNextChange) {
  DynamicObject* moving = AddSphere(Vec3(0, 0, 0), true);
  DynamicObject* resting = AddSphere(Vec3(5, 0, 0), false);
  physics->SetMaxNumMovingObjects(16);
  SetAllocationFailureAfter(0);
  physics->SetupSimulation();
  SetAllocationFailureAfter(-1);
  EXPECT_TRUE(physics->movingNodePool.IsInitialised());
  EXPECT_EQ(physics->GetSettingsInForce().maxNumMovingObjects, kDefaultMaxNumMovingObjects);
  EXPECT_TRUE(moving->IsInMovingList());
  resting->SetToMoving(true);
  EXPECT_TRUE(resting->IsInMovingList()) << "the old pool still has nodes";
  Step(1.0f / 60.0f);  // nothing changed since: the rebuild is not tried
  EXPECT_EQ(physics->GetSettingsInForce().maxNumMovingObjects, kDefaultMaxNumMovingObjects);
  physics->SetMaxNumMovingObjects(17);
  Step(1.0f / 60.0f);  // its set-up retries the rebuild
  EXPECT_EQ(physics->GetSettingsInForce().maxNumMovingObjects, 17);
  EXPECT_TRUE(moving->IsInMovingList());
  EXPECT_TRUE(resting->IsInMovingList());
  EXPECT_EQ(physics->movingNodePool.GetFreeCount(), 15);
}

// A body put to rest in mid-flight stops exactly where it is: no velocity (the padding
// floats included), a next frame that is its frame, and a box around where it stands rather
// than the box it was about to sweep. Its node goes back to the pool.
TEST_F(RegistrationTest, ABodyPutToRestStopsWhereItIs) {
  DynamicObject* body = AddSphere(Vec3(0, 50, 0), true);
  body->SetLinearVelocity(Vec3(4, 0, 0));
  body->SetAngularVelocity(Vec3(0, 2, 0));
  Step(1.0f / 60.0f, 5);
  const Frame target{body->GetFrame()->rotation, *body->GetPosition() + Vec3(1, 0, 0)};
  body->SetVelocitiesToMoveToFrame(target, 1.0f / 60.0f);  // the next frame is a metre ahead
  const int32_t freeNodes = physics->movingNodePool.GetFreeCount();
  const Frame where = *body->GetFrame();

  body->SetToResting();
  EXPECT_FALSE(body->IsInMovingList());
  EXPECT_EQ(physics->movingNodePool.GetFreeCount(), freeNodes + 1);
  EXPECT_TRUE(body->HasFlag(kBodyResting));
  EXPECT_TRUE(body->HasFlag(kBodyRestCandidate));
  EXPECT_FALSE(body->HasFlag(kBodyInMovingList));
  for (const Vec3* velocity : {body->GetLinearVelocity(), body->GetAngularVelocity()}) {
    EXPECT_EQ(*velocity, Vec3());
    EXPECT_EQ(velocity->w, 0.0f);
  }
  EXPECT_EQ(*body->GetFrame(), where);
  EXPECT_EQ(*body->GetNextFrame(), where);
  EXPECT_TRUE(VecNear(*body->GetNextCenterOfMass(), where.position, 1e-6f));
  EXPECT_TRUE(VecNear(body->worldAABB.centre, where.position, 1e-5f));
  // The sphere's local box turned about y reaches at most 0.5 √2 along x; the sweep to the
  // next frame would have added half a metre.
  EXPECT_LE(body->worldAABB.extent.x, 0.5f * std::sqrt(2.0f) + 1e-5f) << "the box it stands in, not a sweep";

  body->SetToResting();  // already at rest: nothing more happens
  EXPECT_EQ(physics->movingNodePool.GetFreeCount(), freeNodes + 1);
  Step(1.0f / 60.0f, 5);
  EXPECT_EQ(*body->GetFrame(), where) << "a resting body is not simulated";
}

// With a full moving list a woken body takes the place of a quiet one: of the bodies found
// still, the one its contacts pushed hardest (the earlier one on a tie).
TEST_F(RegistrationTest, AFullMovingListPutsTheHardestPushedQuietBodyToRest) {
  physics->SetMaxNumMovingObjects(3);
  DynamicObject* a = AddSphere(Vec3(0, 0, 0), true);
  DynamicObject* b = AddSphere(Vec3(3, 0, 0), true);
  DynamicObject* c = AddSphere(Vec3(6, 0, 0), true);
  const float impulses[] = {1.0f, 3.0f, 3.0f};
  int i = 0;
  for (DynamicObject* body : {a, b, c}) {
    body->SetFlag(kBodyRestCandidate, true);  // as the group rest test leaves a quiet body
    body->accumulatedImpulse = impulses[i++];
  }
  DynamicObject* woken = AddSphere(Vec3(9, 0, 0), true);
  EXPECT_TRUE(woken->IsInMovingList());
  EXPECT_FALSE(b->IsInMovingList()) << "b is first among the hardest pushed";
  EXPECT_TRUE(a->IsInMovingList());
  EXPECT_TRUE(c->IsInMovingList());
  EXPECT_EQ(MovingCount(), 3);
}

// Waking a box is the host asking for those bodies: a full list makes room for them.
TEST_F(RegistrationTest, WakingABoxWithAFullMovingListPutsAQuietBodyToRest) {
  physics->SetMaxNumMovingObjects(1);
  DynamicObject* quiet = AddSphere(Vec3(0, 0, 0), true);
  quiet->SetFlag(kBodyRestCandidate, true);
  DynamicObject* sleeper = AddSphere(Vec3(40, 0, 0), false);
  const AABB box{Vec3(40, 0, 0), Vec3(1, 1, 1)};
  physics->WakeUpAllIntersectingObjects(&box);
  EXPECT_TRUE(sleeper->IsInMovingList());
  EXPECT_FALSE(quiet->IsInMovingList());
}

TEST_F(RegistrationTest, AFullMovingListWithoutAQuietBodyLeavesTheNewcomerAtRest) {
  physics->SetMaxNumMovingObjects(1);
  DynamicObject* first = AddSphere(Vec3(0, 0, 0), true);
  DynamicObject* second = AddSphere(Vec3(3, 0, 0), true);
  EXPECT_TRUE(first->IsInMovingList()) << "a body that is not still and touches nothing is not evicted";
  EXPECT_FALSE(second->IsInMovingList());
  EXPECT_TRUE(second->IsRegistered());

  // Waking without eviction never displaces anyone, quiet or not.
  first->SetFlag(kBodyRestCandidate, true);
  second->SetToMoving(false);
  EXPECT_FALSE(second->IsInMovingList());
  second->SetToMoving(true);
  EXPECT_TRUE(second->IsInMovingList());
  EXPECT_FALSE(first->IsInMovingList());
  EXPECT_EQ(*first->GetLinearVelocity(), Vec3());
}

}  // namespace
}  // namespace ZO
