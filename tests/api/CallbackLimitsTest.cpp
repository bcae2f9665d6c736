// What the host's callbacks may do to the world while it calls them, and what the world does
// with what they may not: a removal waits for the update's end, a body's shape stays while the
// update tests it, and the world is neither destroyed nor stepped from inside its own calls.
#include "SimulationHost.h"

#include <cmath>
#include <string>
#include <vector>

namespace sim {
namespace {

enum class Where { PairTest, PreProcess, PostProcess, Visit };

const char* NameOf(Where where) {
  switch (where) {
    case Where::PairTest: return "the pair test";
    case Where::PreProcess: return "the pre-process callback";
    case Where::PostProcess: return "the post-process callback";
    case Where::Visit: return "a box visit";
  }
  return "";
}

// The callback that acts, what it does (once, to the subject: the first body of the pair test,
// a moving body of a contact, a moving body visited), and what it saw. The callbacks are plain
// functions, so the test shares this with them.
struct Hook {
  Where where = Where::PairTest;
  void (*act)(ZoDynamicObject* subject, Hook& hook) = nullptr;
  ZoPhysics* physics = nullptr;
  ZoDynamicObject* subject = nullptr;  // whom it acted on
  bool stillRegistered = false;        // the subject was in the world right after the act
  ZoCollisionObject* shapeAfter = nullptr;
  float massAfter = -1.0f;
  int visits = 0;
  bool subjectLetGo = false;   // the act dropped the host's reference to the subject
  bool strangeBodies = false;  // a contact named a body not of its pair
  std::vector<ZoDynamicObject*> bodies;  // the scene's
};
Hook* hook = nullptr;

bool IsMoving(ZoDynamicObject* body) { return body != nullptr && ZoDynamicObject_MovementDisabled(body) == 0; }

void ActOn(ZoDynamicObject* subject) {
  Hook& h = *hook;
  if (h.subject != nullptr || h.act == nullptr) return;
  h.subject = subject;
  h.act(subject, h);
  h.stillRegistered = ZoDynamicObject_GetPhysics(subject) != nullptr;
  h.shapeAfter = ZoDynamicObject_GetCollisionObjectCombo(subject);
  h.massAfter = ZoDynamicObject_GetMass(subject);
}

unsigned char PairTest(ZoDynamicObject* first, ZoDynamicObject*) {
  if (hook->where == Where::PairTest) ActOn(first);
  return 1;
}

ZoDynamicObject* MovingBodyOf(ZoCollision* c) {
  ZoDynamicObject* a = ZoCollision_GetObjectA(c);
  return IsMoving(a) ? a : ZoCollision_GetObjectB(c);
}

unsigned char PreProcess(ZoCollision* c) {
  if (hook->where == Where::PreProcess) ActOn(MovingBodyOf(c));
  return 1;
}

void PostProcess(ZoCollision* c) {
  Hook& h = *hook;
  for (ZoDynamicObject* body : {ZoCollision_GetObjectA(c), ZoCollision_GetObjectB(c)}) {
    bool known = false;
    for (ZoDynamicObject* b : h.bodies) known = known || b == body;
    if (!known) h.strangeBodies = true;
  }
  if (h.where == Where::PostProcess) ActOn(MovingBodyOf(c));
}

void Visit(ZoDynamicObject* body, void*) {
  ++hook->visits;
  if (hook->where == Where::Visit && IsMoving(body)) ActOn(body);
}

const ZoAABB kEverywhere = {V(0, 0, 0), V(100, 100, 100)};

// A floor, a box lying on it, a second box on the first and a ball falling beside them, all
// kept awake so that every update tests their pairs. The host keeps a reference to each body.
class CallbackLimitsTest : public SimulationHost {
 protected:
  void SetUp() override {
    SimulationHost::SetUp();
    hook = &log;
  }
  void TearDown() override {
    for (ZoDynamicObject* body : held) ZoDynamicObject_Release(body);
    held.clear();
    SimulationHost::TearDown();
    hook = nullptr;
  }

  void Build(Where where, void (*act)(ZoDynamicObject*, Hook&)) {
    for (ZoDynamicObject* body : held) ZoDynamicObject_Release(body);
    held.clear();
    Restart();
    log = Hook();
    log.where = where;
    log.act = act;
    log.physics = physics;
    floorBody = ZoStaticObject_GetDynamicObject(AddFloor());
    const ZoAABB cube = {V(0, 0, 0), V(0.5f, 0.5f, 0.5f)};
    const ZoVec3 centre = V(0, 0, 0);
    lower = AddHeld(V(0, 0.5f, 0), [&](ZoDynamicObject* b) { ZoDynamicObject_InitialiseAsABox(b, &cube); });
    upper = AddHeld(V(0.1f, 1.5f, 0), [&](ZoDynamicObject* b) { ZoDynamicObject_InitialiseAsABox(b, &cube); });
    ball = AddHeld(V(5, 4, 0), [&](ZoDynamicObject* b) { ZoDynamicObject_InitialiseAsASphere(b, &centre, 0.5f); });
    log.bodies = {floorBody, lower, upper, ball};
    for (ZoDynamicObject* body : {lower, upper, ball}) ZoDynamicObject_SetRestTimeMultiplier(body, 0.0f);
    ZoPhysics_SetDynamicVsDynamicCollisionTestCallBack(physics, PairTest);
    ZoPhysics_SetPreProcessCollisionCallBack(physics, PreProcess);
    ZoPhysics_SetPostProcessCollisionCallBack(physics, PostProcess);
  }
  // One update, with the box visit first when the hook acts from one.
  void Step() {
    if (log.where == Where::Visit) ZoPhysics_ForAllIntersectingObjects(physics, &kEverywhere, Visit, nullptr);
    ZoPhysics_Update(physics, kStep);
  }
  // A body the host keeps its reference to (released at the end of the test).
  template <class Shape>
  ZoDynamicObject* AddHeld(ZoVec3 position, Shape&& shape) {
    ZoDynamicObject* body = ZoDynamicObject_CreateNew();
    shape(body);
    ZoDynamicObject_SetPosition(body, &position);
    ZoPhysics_AddDynamicObject(physics, body, 1);
    held.push_back(body);
    return body;
  }
  // An act that dropped the host's reference to its subject leaves it to the world.
  void ForgetLetGo() {
    if (!log.subjectLetGo) return;
    for (size_t i = 0; i < held.size(); ++i) {
      if (held[i] == log.subject) held.erase(held.begin() + static_cast<long>(i));
    }
  }

  Hook log;
  std::vector<ZoDynamicObject*> held;
  ZoDynamicObject* floorBody = nullptr;
  ZoDynamicObject* lower = nullptr;
  ZoDynamicObject* upper = nullptr;
  ZoDynamicObject* ball = nullptr;
};


const Where kUpdateCallbacks[] = {Where::PairTest, Where::PreProcess, Where::PostProcess};

// A body removed from a callback of the update stays in the world, and alive, until the update
// ends: the update is still testing, solving or reporting its pairs. Then it is gone.
TEST_F(CallbackLimitsTest, ARemovalFromACallbackOfTheUpdateWaitsForTheUpdateToEnd) {
  for (Where where : kUpdateCallbacks) {
    for (bool letGo : {false, true}) {
      SCOPED_TRACE(std::string(NameOf(where)) + (letGo ? ", the host letting go of the body" : ""));
      Build(where, letGo ? [](ZoDynamicObject* body, Hook& h) {
        ZoPhysics_RemoveDynamicObject(h.physics, body);
        ZoDynamicObject_Release(body);  // the host's last reference
        h.subjectLetGo = true;
      } : [](ZoDynamicObject* body, Hook& h) { ZoPhysics_RemoveDynamicObject(h.physics, body); });
      Step();
      ForgetLetGo();
      ASSERT_NE(log.subject, nullptr) << "the callback never ran";
      EXPECT_TRUE(log.stillRegistered) << "the body left while the update was using it";
      if (!letGo) {
        EXPECT_EQ(ZoDynamicObject_GetPhysics(log.subject), nullptr) << "the body should be gone after the update";
        EXPECT_EQ(ZoDynamicObject_InitializeCollisionIterator(log.subject), nullptr) << "its contacts go with it";
      }
      for (int i = 0; i < 30; ++i) Step();
      EXPECT_FALSE(log.strangeBodies) << "a contact named a body that is not the pair's";
      for (ZoDynamicObject* body : held) EXPECT_TRUE(Finite(*ZoDynamicObject_GetPosition(body)));
    }
  }
}

// While the update tests a body's pairs its shape is in use: from the pair test and the
// pre-process callback, finalising, re-initialising or re-shaping it does nothing. From the
// post-process callback, when the tests are over, each does what it does outside.
TEST_F(CallbackLimitsTest, ABodyIsReshapedOnlyOnceItsPairsAreNoLongerTested) {
  struct Act {
    const char* what;
    void (*act)(ZoDynamicObject* body, Hook& hook);
  };
  const Act acts[] = {
      {"ZoDynamicObject_Finalise", [](ZoDynamicObject* body, Hook&) { ZoDynamicObject_Finalise(body); }},
      {"ZoDynamicObject_InitialiseAsABox",
       [](ZoDynamicObject* body, Hook&) {
         const ZoAABB small = {V(0, 0, 0), V(0.3f, 0.3f, 0.3f)};
         ZoDynamicObject_InitialiseAsABox(body, &small);
       }},
      {"ZoDynamicObject_ReinitCollisionAsABox",
       [](ZoDynamicObject* body, Hook&) {
         const ZoAABB small = {V(0, 0, 0), V(0.3f, 0.3f, 0.3f)};
         ZoDynamicObject_ReinitCollisionAsABox(body, &small, 7);
       }},
      {"ZoDynamicObject_SetCollisionObject",
       [](ZoDynamicObject* body, Hook&) {
         ZoCollisionObjectCombo* ball = ZoCollisionObjectCombo_CreateNew();
         const ZoVec3 centre = V(0, 0, 0);
         ZoCollisionObjectCombo_InitialiseAsASphere(ball, &centre, 0.4f);
         ZoDynamicObject_SetCollisionObject(body, ball, 7);
         ZoCollisionObjectCombo_Release(ball);
       }},
  };
  for (Where where : kUpdateCallbacks) {
    for (const Act& act : acts) {
      SCOPED_TRACE(std::string(act.what) + " from " + NameOf(where));
      Build(where, act.act);
      // the lower box: the subject of every callback's first call is one of the two boxes
      const ZoCollisionObject* lowerShape = ZoDynamicObject_GetCollisionObjectCombo(lower);
      const ZoCollisionObject* upperShape = ZoDynamicObject_GetCollisionObjectCombo(upper);
      Step();
      ASSERT_TRUE(log.subject == lower || log.subject == upper) << "the callback never ran on a box";
      const ZoCollisionObject* before = log.subject == lower ? lowerShape : upperShape;
      if (where == Where::PostProcess) {
        EXPECT_NE(log.shapeAfter, before) << "once the tests are over the body takes the change";
      } else {
        EXPECT_EQ(log.shapeAfter, before) << "the body kept its shape";
        EXPECT_EQ(log.massAfter, 10.0f) << "a one-metre box at the shapes' density";
      }
      for (int i = 0; i < 30; ++i) Step();
      for (ZoDynamicObject* body : held) EXPECT_TRUE(Finite(*ZoDynamicObject_GetPosition(body)));
    }
  }
}

// Destroying or stepping the world from inside one of its own calls would free or rebuild what
// the caller goes on walking once the callback returns, so both do nothing there. The falling
// ball shows how many updates ran: one update from rest leaves it at -g dt.
TEST_F(CallbackLimitsTest, TheWorldIsNeitherDestroyedNorSteppedFromInsideItsCallbacks) {
  struct Act {
    const char* what;
    void (*act)(ZoDynamicObject* body, Hook& hook);
  };
  const Act acts[] = {
      {"ZoPhysics_DestroyInstance", [](ZoDynamicObject*, Hook&) { ZoPhysics_DestroyInstance(); }},
      {"ZoPhysics_Update", [](ZoDynamicObject*, Hook& h) { ZoPhysics_Update(h.physics, kStep); }},
  };
  for (Where where : {Where::PairTest, Where::PreProcess, Where::PostProcess, Where::Visit}) {
    for (const Act& act : acts) {
      SCOPED_TRACE(std::string(act.what) + " from " + NameOf(where));
      Build(where, act.act);
      Step();
      ASSERT_NE(log.subject, nullptr) << "the callback never ran";
      ASSERT_EQ(ZoPhysics_GetInstance(), physics) << "the world is still there";
      EXPECT_FLOAT_EQ(ZoDynamicObject_GetLinearVelocity(ball)->y, -kGravity * kStep) << "exactly one update ran";
      if (where == Where::Visit) {
        EXPECT_EQ(log.visits, 4) << "the visit went on to every body";
      }
    }
  }
}

// The pre-process callback may edit a contact but not move it to other bodies: whatever it
// writes into objects A and B, the contact stays between the two bodies tested, which the
// solvers push apart and the post-process callback is shown.
TEST_F(CallbackLimitsTest, AContactStaysBetweenThePairsBodiesWhateverThePreProcessCallbackWritesIntoThem) {
  struct Edit {
    const char* what;
    unsigned char (*edit)(ZoCollision* c);
  };
  const Edit edits[] = {
      {"object A null", [](ZoCollision* c) -> unsigned char { ZoCollision_SetObjectA(c, nullptr); return 1; }},
      {"object B null", [](ZoCollision* c) -> unsigned char { ZoCollision_SetObjectB(c, nullptr); return 1; }},
      {"both the ball", [](ZoCollision* c) -> unsigned char {
         ZoCollision_SetObjectA(c, hook->bodies[3]);
         ZoCollision_SetObjectB(c, hook->bodies[3]);
         return 1;
       }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    Build(Where::PreProcess, nullptr);
    ZoPhysics_SetPreProcessCollisionCallBack(physics, edit.edit);
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_FALSE(log.strangeBodies) << "a stored contact named a body that is not the pair's";
    EXPECT_NEAR(Height(lower), 0.5f, RestingAllowance(0.5f * std::sqrt(3.0f))) << "the boxes still stand on the floor";
    EXPECT_NEAR(Height(upper), 1.5f, 2 * RestingAllowance(0.5f * std::sqrt(3.0f)));
  }
}

// A visit hands every body over once, even when its callback finalises the bodies still to come.
TEST_F(CallbackLimitsTest, AVisitGoesOnPastBodiesItsCallbackFinalises) {
  Build(Where::Visit, [](ZoDynamicObject* body, Hook& h) {
    for (ZoDynamicObject* other : h.bodies) {
      if (other != body) ZoDynamicObject_Finalise(other);
    }
  });
  ZoPhysics_ForAllIntersectingObjects(physics, &kEverywhere, Visit, nullptr);
  ASSERT_NE(log.subject, nullptr);
  EXPECT_EQ(log.visits, 4);
  Step();
}

}  // namespace
}  // namespace sim
