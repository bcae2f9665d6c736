// The host's three collision callbacks and the collision iterator, as a host uses them: what
// they see, what they may change and what their answers do to the simulation.
#include "SimulationHost.h"

#include <cmath>
#include <set>
#include <vector>

namespace sim {
namespace {

// What the callbacks saw and how they answer; the callbacks are plain functions, so the test
// shares this with them.
struct CallbackLog {
  int preProcessCalls = 0;
  int postProcessCalls = 0;
  int pairTests = 0;
  std::set<ZoDynamicObject*> bodiesSeen;
  // Once set it stays set, so a single bad contact anywhere in a run is enough to fail the test.
  bool badRecord = false;
  ZoDynamicObject* refusedBody = nullptr;   // contacts of this body are refused
  float restitutionOverride = -1.0f;        // set on every contact when not negative
  ZoDynamicObject* removeOnContact = nullptr;  // removed from the post-process callback
  // Starts true and is cleared by the first pair in the wrong order. It therefore proves nothing
  // unless pairTests is above 0.
  bool firstHadLargerId = true;
  bool pairTestAnswer = true;
};
// Must point to a live log whenever the world runs a step, since the callbacks use it without a
// null check.
CallbackLog* logged = nullptr;

// Answers 1 to keep the contact and 0 to drop it. The count and the bodies are noted before the
// answer, so refused contacts appear in the log too.
unsigned char PreProcess(ZoCollision* c) {
  CallbackLog& log = *logged;
  ++log.preProcessCalls;
  ZoDynamicObject* a = ZoCollision_GetObjectA(c);
  ZoDynamicObject* b = ZoCollision_GetObjectB(c);
  log.bodiesSeen.insert(a);
  log.bodiesSeen.insert(b);
  const ZoVec3* n = ZoCollision_GetNormal(c);
  // A usable record names two bodies, has a normal whose length is within 0.001 of 1 and carries
  // the occurred flag.
  if (a == nullptr || b == nullptr || std::fabs(std::sqrt(n->x * n->x + n->y * n->y + n->z * n->z) - 1.0f) > 1e-3f ||
      ZoCollision_CollisionOccurred(c) == 0) {
    log.badRecord = true;
  }
  // 0 is a real override, a contact without bounce; only a negative value leaves the contact's own
  // restitution alone.
  if (log.restitutionOverride >= 0.0f) ZoCollision_SetRestitution(c, log.restitutionOverride);
  if (a == log.refusedBody || b == log.refusedBody) return 0;
  return 1;
}

// Runs on contacts that were stored in the step. A body with several sets in one step is removed
// here several times over, so the removal has to bear being repeated within the callbacks.
void PostProcess(ZoCollision* c) {
  CallbackLog& log = *logged;
  ++log.postProcessCalls;
  ZoDynamicObject* a = ZoCollision_GetObjectA(c);
  ZoDynamicObject* b = ZoCollision_GetObjectB(c);
  for (ZoDynamicObject* body : {a, b}) {
    if (body == log.removeOnContact) ZoPhysics_RemoveDynamicObject(ZoPhysics_GetInstance(), body);
  }
}

// Asked about a pair of bodies before contacts between them are made. An answer of 0 lets the two
// pass through each other.
unsigned char PairTest(ZoDynamicObject* first, ZoDynamicObject* second) {
  CallbackLog& log = *logged;
  ++log.pairTests;
  if (ZoDynamicObject_GetID(first) < ZoDynamicObject_GetID(second)) log.firstHadLargerId = false;
  return log.pairTestAnswer ? 1 : 0;
}

class CollisionCallbackTest : public SimulationHost {
 protected:
  void SetUp() override {
    SimulationHost::SetUp();
    // The log is in place before the callbacks are registered, so none of them can run without it.
    logged = &log;
    ZoPhysics_SetPreProcessCollisionCallBack(physics, PreProcess);
    ZoPhysics_SetPostProcessCollisionCallBack(physics, PostProcess);
    ZoPhysics_SetDynamicVsDynamicCollisionTestCallBack(physics, PairTest);
  }
  void TearDown() override {
    // The world goes first and the log pointer after it, so a callback that ran during the
    // teardown would still find its log.
    SimulationHost::TearDown();
    logged = nullptr;
  }
  CallbackLog log;
};

TEST_F(CollisionCallbackTest, TheSettersAndGettersHandBackTheCallbackSet) {
  EXPECT_EQ(ZoPhysics_GetPreProcessCollisionCallBack(physics), &PreProcess);
  EXPECT_EQ(ZoPhysics_GetPostProcessCollisionCallBack(physics), &PostProcess);
  EXPECT_EQ(ZoPhysics_GetDynamicVsDynamicCollisionTestCallBack(physics), &PairTest);
  // Null is a valid setting: it turns the callback off, and the getter reports it as null.
  ZoPhysics_SetPreProcessCollisionCallBack(physics, nullptr);
  EXPECT_EQ(ZoPhysics_GetPreProcessCollisionCallBack(physics), nullptr);
}

TEST_F(CollisionCallbackTest, EveryContactPassesThePreProcessCallbackAndEverySetReachesThePostProcessOne) {
  ZoStaticObject* floor = AddFloor();
  ZoDynamicObject* box = AddBox(V(0, 0.6f, 0));
  ZoDynamicObject* ball = AddSphere(V(3, 0.6f, 0));
  Run(20);
  EXPECT_FALSE(log.badRecord) << "a contact reached the callback without its bodies, a unit normal or its occurred flag";
  EXPECT_GT(log.preProcessCalls, 0);
  EXPECT_GT(log.postProcessCalls, 0);
  EXPECT_LE(log.postProcessCalls, log.preProcessCalls) << "only stored contacts are reported after the step";
  // The floor is a static object, but contacts name it by its dynamic object, so that is the
  // pointer to look for.
  EXPECT_TRUE(log.bodiesSeen.count(box) && log.bodiesSeen.count(ball) &&
              log.bodiesSeen.count(ZoStaticObject_GetDynamicObject(floor)));
}

TEST_F(CollisionCallbackTest, ARefusedFloorContactLetsTheBodyFallThrough) {
  ZoStaticObject* floor = AddFloor();
  // Refusing the floor's body refuses every contact with the floor, whatever the other side is.
  log.refusedBody = ZoStaticObject_GetDynamicObject(floor);
  ZoDynamicObject* box = AddBox(V(0, 0.6f, 0));
  Run(60);
  // A box held by the floor would stay near 0.5. Sixty steps of free fall take it far below -1, so
  // the limit tells the two outcomes clearly apart.
  EXPECT_LT(Height(box), -1.0f);
  EXPECT_EQ(log.postProcessCalls, 0) << "a refused contact is never stored";
}

TEST_F(CollisionCallbackTest, AnEditedContactBehavesAsEdited) {
  AddFloor(0.0f, 0.0f);
  // Neither side bounces, but every contact is given full restitution.
  log.restitutionOverride = 1.0f;
  // The ball of radius 0.5 touches the floor when its centre is at 0.5, so it falls 2 metres. With
  // its own and the floor's restitution of 0 it would stay down; climbing past 2.0 gives back more
  // than 1.5 of those metres.
  ZoDynamicObject* ball = AddSphere(V(0, 2.5f, 0), 0.5f, 0.0f);
  float highestAfterImpact = 0.0f;
  bool hit = false;
  for (int step = 0; step < 120; ++step) {
    Run(1);
    // Heights count only from the first contact on. Otherwise the starting height of 2.5 would
    // pass the check without any bounce.
    if (log.preProcessCalls > 0) hit = true;
    if (hit) highestAfterImpact = std::max(highestAfterImpact, Height(ball));
  }
  EXPECT_GT(highestAfterImpact, 2.0f) << "the ball should bounce back almost to where it started";
}

TEST_F(CollisionCallbackTest, ABodyRemovedFromThePostProcessCallbackLeavesAfterTheCallbacks) {
  AddFloor();
  // The test keeps its own reference, to look at the box after the world has let it go.
  ZoDynamicObject* box = ZoDynamicObject_CreateNew();
  const ZoAABB shape = {V(0, 0, 0), V(0.5f, 0.5f, 0.5f)};
  ZoDynamicObject_InitialiseAsABox(box, &shape);
  const ZoVec3 at = V(0, 0.55f, 0);
  ZoDynamicObject_SetPosition(box, &at);
  ZoPhysics_AddDynamicObject(physics, box, 1);
  log.removeOnContact = box;
  Run(10);
  EXPECT_GT(log.postProcessCalls, 0);
  EXPECT_EQ(ZoDynamicObject_GetPhysics(box), nullptr) << "the box should have been removed";
  EXPECT_EQ(ZoDynamicObject_InitializeCollisionIterator(box), nullptr) << "its contacts go with it";
  // The box left during the first ten steps, so the count is already final here. Only the floor
  // remains, and five more steps must not add to it.
  const int callsAfterRemoval = log.postProcessCalls;
  Run(5);
  EXPECT_EQ(log.postProcessCalls, callsAfterRemoval) << "a removed body has no more contacts";
  // Gives up the test's own reference last, because the checks above still read the box after its
  // removal.
  ZoDynamicObject_Release(box);
}

TEST_F(CollisionCallbackTest, ThePairTestSeesTheLargerIdFirstAndItsRefusalLetsBodiesPass) {
  const ZoVec3 noGravity = V(0, 0, 0);
  // Without gravity the spheres stay on the x axis and head straight for each other.
  ZoPhysics_SetGravity(physics, &noGravity);
  log.pairTestAnswer = false;
  ZoDynamicObject* left = AddSphere(V(-2, 0, 0));
  ZoDynamicObject* right = AddSphere(V(2, 0, 0));
  const ZoVec3 towards = V(4, 0, 0);
  const ZoVec3 back = V(-4, 0, 0);
  // At 4 metres a second each, they cover the 4 metres between them in half a second and meet near
  // x = 0. After 60 steps, about a second, they have changed sides.
  ZoDynamicObject_SetLinearVelocity(left, &towards);
  ZoDynamicObject_SetLinearVelocity(right, &back);
  Run(60);
  EXPECT_GT(log.pairTests, 0);
  EXPECT_TRUE(log.firstHadLargerId);
  EXPECT_GT(ZoDynamicObject_GetPosition(left)->x, ZoDynamicObject_GetPosition(right)->x) << "they should have passed";
  // A refused pair yields no contacts at all, so the pre-process callback is not asked about it
  // either.
  EXPECT_EQ(log.preProcessCalls, 0);
}

TEST_F(CollisionCallbackTest, TheIteratorYieldsEachContactSetOfABodyOncePartnerByPartner) {
  ZoPhysics_SetPreProcessCollisionCallBack(physics, nullptr);
  ZoPhysics_SetPostProcessCollisionCallBack(physics, nullptr);
  ZoPhysics_SetDynamicVsDynamicCollisionTestCallBack(physics, nullptr);
  AddFloor();
  // A plank lying across two boxes: it touches both and nothing else.
  ZoDynamicObject* left = AddBox(V(-1, 0.5f, 0));
  ZoDynamicObject* right = AddBox(V(1, 0.5f, 0));
  // The plank's underside lies at 1.5 - 0.5 = 1, level with the tops of the boxes. The boxes are a
  // metre apart, so they do not touch each other.
  ZoDynamicObject* plank = AddBox(V(0, 1.5f, 0), V(2, 0.5f, 0.5f));
  Run(10);
  ZoCollision* first = ZoDynamicObject_InitializeCollisionIterator(plank);
  ASSERT_NE(first, nullptr);
  // Starting the iteration does not use up its first contact. That is why the count below begins
  // at 1 and the loop begins with the second call.
  EXPECT_EQ(ZoDynamicObject_GetNextCollision(), first) << "the first call hands back the start's contact";
  std::vector<ZoDynamicObject*> partners{nullptr};
  std::set<ZoCollision*> seen{first};
  auto partnerOf = [plank](ZoCollision* c) {
    ZoDynamicObject* a = ZoCollision_GetObjectA(c);
    return a == plank ? ZoCollision_GetObjectB(c) : a;
  };
  partners.back() = partnerOf(first);
  int count = 1;
  for (ZoCollision* c = ZoDynamicObject_GetNextCollision(); c != nullptr; c = ZoDynamicObject_GetNextCollision()) {
    // Stops the test if the records ever form a loop, which would otherwise hang it.
    ASSERT_LT(++count, 100) << "the iteration does not end";
    EXPECT_TRUE(seen.insert(c).second) << "a contact came twice";
    EXPECT_TRUE(ZoCollision_GetObjectA(c) == plank || ZoCollision_GetObjectB(c) == plank);
    ZoDynamicObject* partner = partnerOf(c);
    // A new partner is compared with all earlier ones. An order of left, right, left would fail at
    // the third, because left is already in the list.
    if (partner != partners.back()) {
      for (ZoDynamicObject* earlier : partners) EXPECT_NE(partner, earlier) << "a partner's contacts came apart";
      partners.push_back(partner);
    }
  }
  EXPECT_EQ(ZoDynamicObject_GetNextCollision(), nullptr);
  EXPECT_EQ(partners.size(), 2u);
  EXPECT_TRUE((partners[0] == left && partners[1] == right) || (partners[0] == right && partners[1] == left));
  EXPECT_GE(count, 4) << "a face resting on a face touches at several points";
}

TEST_F(CollisionCallbackTest, TheIteratorFindsNothingForABodyThatTouchesNothing) {
  ZoDynamicObject* alone = AddSphere(V(0, 10, 0));
  Run(1);
  EXPECT_EQ(ZoDynamicObject_InitializeCollisionIterator(alone), nullptr);
  // After an empty start the next call also gives null, not a contact from some earlier iteration.
  EXPECT_EQ(ZoDynamicObject_GetNextCollision(), nullptr);
}

// A plank lying across two boxes on the floor: it touches both and nothing else.
class CollisionIteratorTest : public SimulationHost {
 protected:
  // Runs ten steps so that the contacts exist before a test iterates over them. It must be called
  // again after each Restart, as the three pointers belong to the world they were made in.
  void BuildPlankOnTwoBoxes() {
    AddFloor();
    left = AddBox(V(-1, 0.5f, 0));
    right = AddBox(V(1, 0.5f, 0));
    plank = AddBox(V(0, 1.5f, 0), V(2, 0.5f, 0.5f));
    Run(10);
  }
  // Expects a contact that the plank takes part in; for any other it would just return body A.
  ZoDynamicObject* PartnerOf(ZoCollision* c) const {
    ZoDynamicObject* a = ZoCollision_GetObjectA(c);
    return a == plank ? ZoCollision_GetObjectB(c) : a;
  }
  ZoDynamicObject* left = nullptr;
  ZoDynamicObject* right = nullptr;
  ZoDynamicObject* plank = nullptr;
};

// The iteration stands on the world's contact records; when they go while it is open it hands
// out nothing more, instead of walking freed or reused records.
TEST_F(CollisionIteratorTest, AnOpenIterationEndsOnceWhatItWalksIsGone) {
  struct Gone {
    const char* what;
    void (*make)(ZoPhysics* world, ZoDynamicObject* plank);
  };
  const Gone cases[] = {
      {"the contact limit changes and the world is set up again",
       [](ZoPhysics* world, ZoDynamicObject*) {
         ZoPhysics_SetMaxNumCollisions(world, 100);
         ZoPhysics_SetupSimulation(world);
       }},
      {"the world is destroyed", [](ZoPhysics*, ZoDynamicObject*) { ZoPhysics_DestroyInstance(); }},
      // the world held the plank's only reference, so removing it frees it
      {"the iterated body leaves the world", [](ZoPhysics* world, ZoDynamicObject* body) { ZoPhysics_RemoveDynamicObject(world, body); }},
  };
  for (const Gone& gone : cases) {
    SCOPED_TRACE(gone.what);
    // Each case spoils its world, and the second destroys it, so the next one needs a new world
    // and a new plank.
    Restart();
    BuildPlankOnTwoBoxes();
    ZoCollision* first = ZoDynamicObject_InitializeCollisionIterator(plank);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(ZoDynamicObject_GetNextCollision(), first);
    // From here on the plank and the first contact may be freed memory. The checks below only ask
    // the iterator for more and do not touch either.
    gone.make(physics, plank);
    EXPECT_EQ(ZoDynamicObject_GetNextCollision(), nullptr);
    // Asked twice, because the end must last: a later call may not pick the walk up again.
    EXPECT_EQ(ZoDynamicObject_GetNextCollision(), nullptr);
  }
}

TEST_F(CollisionIteratorTest, AnOpenIterationGoesOnPastAPartnerThatLeaves) {
  BuildPlankOnTwoBoxes();
  ZoCollision* first = ZoDynamicObject_InitializeCollisionIterator(plank);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(ZoDynamicObject_GetNextCollision(), first);
  // The box to remove is the partner of the contact the iteration stands on, which is the hardest
  // case for it. Both partners are worked out before the removal, while the record can still be
  // read.
  ZoDynamicObject* leaving = PartnerOf(first);
  ZoDynamicObject* staying = leaving == left ? right : left;
  ZoPhysics_RemoveDynamicObject(physics, leaving);  // frees it: the world held its only reference
  // Starts at 0, unlike the full walk above, because the first contact belonged to the box that
  // left.
  int count = 0;
  for (ZoCollision* c = ZoDynamicObject_GetNextCollision(); c != nullptr; c = ZoDynamicObject_GetNextCollision()) {
    ASSERT_LT(++count, 100) << "the iteration does not end";
    EXPECT_TRUE(ZoCollision_GetObjectA(c) == plank || ZoCollision_GetObjectB(c) == plank);
    EXPECT_EQ(PartnerOf(c), staying) << "only the contacts with the box that stayed are left";
  }
  EXPECT_GT(count, 0) << "the plank still rests on the other box";
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

using LineContactTest = SimulationHost;

// A ball carrying four rays pointing down from its centre, one metre long, as wheels are
// modelled: resting on the floor, each ray meets the floor half way along.
TEST_F(LineContactTest, RaysOfARestingBodyRecordWhereTheyMeetTheFloor) {
  ZoStaticObject* floor = AddFloor();
  ZoVec3 ends[8];
  // Bit 0 of i picks the side in x and bit 1 the side in z, so the rays stand at the corners of a
  // square. Ray i takes ends 2i and 2i + 1: ray 2 runs from ends[4] to ends[5], at x = -0.3 and z
  // = 0.3.
  for (int i = 0; i < 4; ++i) {
    const float x = (i & 1) ? 0.3f : -0.3f;
    const float z = (i & 2) ? 0.3f : -0.3f;
    ends[2 * i] = V(x, 0, z);
    ends[2 * i + 1] = V(x, -1, z);
  }
  ZoDynamicObject* body = AddLineCarrier(V(0, 0.9f, 0), ends, 4, 0.5f);
  Run(60);
  EXPECT_NEAR(Height(body), 0.5f, 0.03f) << "the ball rests on the floor";
  ASSERT_EQ(ZoDynamicObject_GetNumLineCollisions(body), 4);
  for (int i = 0; i < 4; ++i) {
    ZoLineIntersection* record = ZoDynamicObject_GetLineCollision(body, i);
    // The fraction of the ray above the floor: the ball's height over the ray's length.
    EXPECT_NEAR(ZoLineIntersection_GetIntersectionDepth(record), Height(body), 2e-3f) << "ray " << i;
    EXPECT_EQ(ZoLineIntersection_GetDynamicObject(record), ZoStaticObject_GetDynamicObject(floor)) << "ray " << i;
    EXPECT_NEAR(ZoLineIntersection_GetNormal(record)->y, 1.0f, 1e-4f) << "the floor's outward normal";
    // The ray starts at the ball's centre height, so the floor lies that far below it: about -0.5
    // here, where world space would give 0.
    EXPECT_NEAR(ZoLineIntersection_GetPosition(record)->y, -Height(body), 2e-3f) << "in the ball's own space";
  }
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

struct MaterialSeen {
  // No case below expects -1, so a run in which no contact was seen fails the checks.
  float friction = -1.0f;
  float restitution = -1.0f;
};
MaterialSeen* materialSeen = nullptr;

// Each contact overwrites the one before, so the values left at the end are those of the last
// contact seen.
unsigned char RecordMaterial(ZoCollision* c) {
  materialSeen->friction = ZoCollision_GetFrictionCoefficient(c);
  materialSeen->restitution = ZoCollision_GetRestitution(c);
  return 1;
}

using MaterialCombinationTest = SimulationHost;

// A contact takes 0.4 times the smaller side's friction (the body's factor times its surface
// attribute's, index 0 for shapes that carry none) and the mean of the two restitutions, kept
// within [0, 1].
TEST_F(MaterialCombinationTest, AContactCombinesTheTwoSidesFrictionAndRestitution) {
  struct MaterialCase {
    float ballFriction, floorFriction, attributeFriction;  // attributeFriction < 0: no table entry
    float ballRestitution, floorRestitution;
    float friction, restitution;
  };
  // Row two: 0.4 × min(0.5, 2) = 0.2 and (0.8 + 0.4) / 2 = 0.6. In row three the attribute halves
  // both sides: 0.4 × 0.5 = 0.2. Row four compares 2 × 2 with 0.25 × 2, so 0.4 × 0.5 = 0.2, and
  // its mean restitution of -0.4 is raised to 0.
  const MaterialCase cases[] = {
      {1.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.4f, 0.0f},  {0.5f, 2.0f, -1.0f, 0.8f, 0.4f, 0.2f, 0.6f},
      {1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 0.2f, 1.0f},   {2.0f, 0.25f, 2.0f, -1.0f, 0.2f, 0.2f, 0.0f},
  };
  for (const MaterialCase& c : cases) {
    // A new world also drops the previous case's floor, ball and attribute table, so the callback
    // has to be registered again below.
    Restart();
    MaterialSeen seen;
    materialSeen = &seen;
    ZoPhysics_SetPreProcessCollisionCallBack(physics, RecordMaterial);
    if (c.attributeFriction >= 0.0f) {
      ZoSurfaceAttribute* attribute = ZoSurfaceAttribute_CreateNew();
      ZoSurfaceAttribute_SetCollisionFriction(attribute, c.attributeFriction);
      // The first attribute added to a new world must get index 0, the one used by shapes that
      // carry none. With any other index it would not affect this contact.
      ASSERT_EQ(ZoPhysics_AddSurfaceAttribute(physics, attribute), 0);
      ZoSurfaceAttribute_Release(attribute);
    }
    AddFloor(0.0f, c.floorRestitution, c.floorFriction);
    // The ball starts 0.05 above the floor, close enough to land within the ten steps.
    ZoDynamicObject* ball = AddSphere(V(0, 0.55f, 0), 0.5f, c.ballRestitution);
    ZoDynamicObject_SetFriction(ball, c.ballFriction);
    Run(10);
    EXPECT_NEAR(seen.friction, c.friction, 1e-5f);
    EXPECT_NEAR(seen.restitution, c.restitution, 1e-5f);
    // The log it points to ends with this pass of the loop, while the callback is still registered
    // with the world.
    materialSeen = nullptr;
  }
}

}  // namespace
}  // namespace sim
