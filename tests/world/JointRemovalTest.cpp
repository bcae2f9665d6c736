// Removing joints from a world in motion, every way a host can: through their owner, towards an
// object from either side, all of a body's, by finalising, releasing or taking away a jointed
// body, from inside the contact callbacks, and by ending the world. Afterwards no body owns or
// names a removed joint, no stored row names one, and the world steps on (the sanitizer build
// sees any read of a freed joint).
#include "contacts/ContactSet.h"
#include "joints/JointLists.h"
#include "support/WorldFixture.h"
#include "world/CollisionManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace ZO {
namespace {

class JointRemovalTest : public WorldFixture {
 protected:
  // Five moving boxes in a row, each hanging from the one before by a socket, the first from the
  // world, and a second joint from each box to the world: every box owns joints and is named.
  void BuildChain() {
    for (int i = 0; i < 5; ++i) {
      DynamicObject* box = DynamicObject::CreateNew();
      box->InitialiseAsABox(AABB{Vec3(), Vec3(0.2f, 0.2f, 0.2f)});
      box->SetPosition(Vec3(0.5f * static_cast<float>(i), 5, 0));
      bodies.push_back(box);
      physics->AddDynamicObject(box, true);
      chain.push_back(box);
      PhysicsJoint* link = AddJoint(*box, i == 0 ? nullptr : chain[i - 1]);
      link->InitialiseBallAndSocket(Vec3(0.5f * static_cast<float>(i) - 0.25f, 5, 0), Vec3(1, 0, 0), kJointFreeAngle);
      link->SetCollisionDisabledBetweenObjects(true);
      PhysicsJoint* spring = AddJoint(*box, nullptr);
      spring->InitialiseVectorConstraint(Vec3(0, 1, 0), 0.5f);
    }
  }

  std::set<const PhysicsJoint*> LiveJoints() const {
    std::set<const PhysicsJoint*> live;
    for (const DynamicObject* body : chain) {
      for (const PhysicsJoint* j = body->joints.head; j != nullptr; j = j->next) live.insert(j);
    }
    return live;
  }

  // No list and no stored row names a joint that is not alive.
  void ExpectNoDanglingNames() const {
    const std::set<const PhysicsJoint*> live = LiveJoints();
    for (const DynamicObject* body : chain) {
      for (const JointReference* r = body->jointRefs.head; r != nullptr; r = r->next) {
        EXPECT_TRUE(live.count(r->joint)) << "a reference node names a removed joint";
      }
      for (const ObjectPair* pair = body->pairList; pair != nullptr; pair = pair->NextFor(body)) {
        for (Collision* set = FirstCollision(*pair); set != nullptr; set = NextContactSet(set)) {
          for (const Collision* row = set; row != nullptr; row = row->next) {
            const PhysicsJoint* joint = row->GetJoint();
            EXPECT_TRUE(joint == nullptr || live.count(joint)) << "a stored row names a removed joint";
          }
        }
      }
    }
  }

  std::vector<DynamicObject*> chain;
};

struct RemovalCase {
  const char* name;
  std::function<void(std::vector<DynamicObject*>& chain)> remove;
  size_t jointsLeft;
};

TEST_F(JointRemovalTest, EveryWayOfRemovingJointsLeavesNothingNamingThem) {
  const RemovalCase cases[] = {
      {"one joint through its owner", [](std::vector<DynamicObject*>& c) { RemoveJoint(*c[2], c[2]->joints.head); }, 9},
      {"towards an object, from the owner's side", [](std::vector<DynamicObject*>& c) { RemoveJointsToObject(*c[2], c[1]); }, 9},
      {"towards an object, from the named side", [](std::vector<DynamicObject*>& c) { RemoveJointsToObject(*c[1], c[2]); }, 9},
      {"all of a body's", [](std::vector<DynamicObject*>& c) { RemoveAllJoints(*c[2]); }, 7},
      {"finalising a body in the world", [](std::vector<DynamicObject*>& c) { c[2]->Finalise(); }, 7},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    chain.clear();
    BuildChain();
    Step(1.0f / 60.0f, 20);
    c.remove(chain);
    EXPECT_EQ(LiveJoints().size(), c.jointsLeft);
    ExpectNoDanglingNames();
    Step(1.0f / 60.0f, 20);
    ExpectNoDanglingNames();
  }
}

TEST_F(JointRemovalTest, ABodyTakenFromTheWorldAndReleasedTakesItsJointsAlong) {
  BuildChain();
  Step(1.0f / 60.0f, 20);
  DynamicObject* middle = chain[2];
  // The host holds one more reference while the body leaves the world, then lets go.
  middle->AddRef();
  physics->RemoveDynamicObject(middle);
  Step(1.0f / 60.0f, 5);  // its partners' joints to it make no rows while it is away
  EXPECT_EQ(middle->jointRefs.head != nullptr, true) << "a body out of the world keeps its joints";
  bodies.erase(std::find(bodies.begin(), bodies.end(), middle));
  chain.erase(chain.begin() + 2);
  middle->Release();  // the fixture's reference
  middle->Release();  // the host's: the body goes, with its joints
  ExpectNoDanglingNames();
  EXPECT_EQ(LiveJoints().size(), 7u);
  Step(1.0f / 60.0f, 20);
}

// The host removes joints while the world hands it rows: after the update, from the post-process
// callback, and while rows pass the pre-process callback on their way into the store.
TEST_F(JointRemovalTest, JointsRemovedFromInsideTheCallbacksLeaveNothingBehind) {
  static std::vector<DynamicObject*>* victims;
  static int removals;
  using CallBackSetter = std::function<void(Physics&)>;
  const CallBackSetter setters[] = {
      [](Physics& world) {
        world.SetPostProcessCollisionCallBack([](::ZoCollision* c) {
          PhysicsJoint* joint = reinterpret_cast<Collision*>(c)->GetJoint();
          if (joint == nullptr || removals >= 3) return;
          ++removals;
          RemoveAllJoints(*joint->objectA);
        });
      },
      [](Physics& world) {
        world.SetPreProcessCollisionCallBack([](::ZoCollision* c) -> uint8_t {
          PhysicsJoint* joint = reinterpret_cast<Collision*>(c)->GetJoint();
          if (joint == nullptr || removals >= 3) return 1;
          ++removals;
          // The joint whose row this is, and the next box's, which is yet to build its rows.
          DynamicObject* owner = joint->objectA;
          RemoveJoint(*owner, joint);
          for (DynamicObject* body : *victims) {
            if (body != owner && body->joints.head != nullptr) {
              RemoveJoint(*body, body->joints.head);
              break;
            }
          }
          return 1;
        });
      },
  };
  for (const CallBackSetter& set : setters) {
    TearDown();
    SetUp();
    chain.clear();
    BuildChain();
    victims = &chain;
    removals = 0;
    Step(1.0f / 60.0f, 5);
    set(*physics);
    Step(1.0f / 60.0f, 10);
    EXPECT_EQ(removals, 3);
    EXPECT_LT(LiveJoints().size(), 10u);
    ExpectNoDanglingNames();
    physics->SetPostProcessCollisionCallBack(nullptr);
    physics->SetPreProcessCollisionCallBack(nullptr);
    Step(1.0f / 60.0f, 10);
    ExpectNoDanglingNames();
  }
}

TEST_F(JointRemovalTest, AWorldEndedUnderJointedBodiesLeavesThemWhole) {
  BuildChain();
  Step(1.0f / 60.0f, 10);
  // The host keeps the first two; the rest go with the world.
  for (int i = 0; i < 5; ++i) {
    if (i >= 2) {
      bodies.erase(std::find(bodies.begin(), bodies.end(), chain[i]));
      chain[i]->Release();
    }
  }
  Physics::DestroyInstance();
  chain.resize(2);
  // The bodies the world took with it let go of their joints: the two left keep only theirs.
  EXPECT_EQ(LiveJoints().size(), 4u);
  ExpectNoDanglingNames();
}

}  // namespace
}  // namespace ZO
