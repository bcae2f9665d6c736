// The slow solver's stages on groups made by hand: the masses it conditions, the rows it solves
// exactly or through the pivoting, the forest it chooses, the friction rows it adds, and what it
// leaves when a stage fails, checked against the physics each is meant to give.
#include "solver/SlowContactKernels.h"
#include "solver/SlowSolver.h"
#include "support/SolverScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace ZO {
namespace {

constexpr float kStep = SolverScene::kStep;
const Vec3 kUp(0, 1, 0);

// A solver of the default capacities, and a store that keeps the rigid friction rows it adds.
struct Solver {
  Solver() : solver(SlowSolver::Create(128, 129)) {}
  ~Solver() { SlowSolver::Destroy(solver); }
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;
  SlowSolver* operator->() const { return solver; }

  // Stages 1 to 4 for the scene's group; whether they all succeeded.
  bool SolveRows(SolverScene& scene) {
    if (!solver->BuildSlowSystem(scene.group)) return false;
    solver->SetSlowRowErrors(kStep);
    return solver->SolveSlowSystem() && solver->ApplySlowSolution(scene.group);
  }
  FrictionRowStore Store() { return {this, &Keep}; }
  static Collision* Keep(void* owner, ObjectPair& pair, const Collision& row) {
    static_cast<void>(pair);
    Solver& self = *static_cast<Solver*>(owner);
    self.added.push_back(std::make_unique<StoredCollision>());
    self.added.back()->collision = row;
    return &self.added.back()->collision;
  }

  SlowSolver* solver;
  std::vector<std::unique_ptr<StoredCollision>> added;
};

// ---- Mass conditioning

TEST(SlowSolverTest, MassesAreConditionedAroundTheRootOfTwoAndSqueezedWhenFiftyTimesApart) {
  struct MassCase {
    float light, heavy;
    float conditionedLight, conditionedHeavy;  // mass / factor
  };
  // Less than 50 apart: both scaled alike, the geometric middle at √2 (0.447 and 4.47 for 1
  // and 10). 50 or more apart: the logarithms squeezed into [ln 0.2, ln 10].
  for (const MassCase m : {MassCase{1, 10, std::sqrt(2.0f / 10.0f), std::sqrt(2.0f * 10.0f)},
                           {2, 2, std::sqrt(2.0f), std::sqrt(2.0f)}, {1, 1000, 0.2f, 10.0f}, {0.01f, 500, 0.2f, 10.0f}}) {
    SolverScene scene;
    DynamicObject* light = scene.Box(Vec3(0, 0.5f, 0));
    DynamicObject* heavy = scene.Box(Vec3(0, 1.5f, 0));
    light->SetMass(m.light);
    heavy->SetMass(m.heavy);
    scene.Touch(heavy, light, Vec3(0, 1, 0), kUp);
    Solver solver;
    ASSERT_TRUE(solver->BuildSlowSystem(scene.group));
    EXPECT_NEAR(solver->GetMassScale(), std::sqrt(2.0f) / std::sqrt(m.light * m.heavy),
                1e-5f * solver->GetMassScale());
    EXPECT_NEAR(m.light / solver->ConditioningFactor(light->solverIndex), m.conditionedLight, 1e-4f * m.conditionedLight)
        << m.light << " and " << m.heavy;
    EXPECT_NEAR(m.heavy / solver->ConditioningFactor(heavy->solverIndex), m.conditionedHeavy, 1e-4f * m.conditionedHeavy)
        << m.light << " and " << m.heavy;
    EXPECT_NEAR(solver->ScaledInverseMass(light->solverIndex), solver->ConditioningFactor(light->solverIndex) / m.light,
                1e-5f * solver->ScaledInverseMass(light->solverIndex));
  }
}

// ---- The rows

// A box turned so that its world inertia is not diagonal, moving and turning towards the ground,
// touching it at one off-centre point along a tilted normal (as on a slope), so that the lever
// has all three components and every entry of the inertia's factor counts.
struct TurnedBoxOnGround {
  SolverScene scene;
  DynamicObject* box = nullptr;
  Collision* contact = nullptr;
  TurnedBoxOnGround() {
    scene.Ground();
    box = scene.Box(Vec3(0.2f, 0.6f, -0.1f), true, Vec3(0.5f, 0.3f, 0.2f));
    Frame frame = box->frame;
    const Vec3 axis = GetNormalised(Vec3(1, 2, 3));
    frame.rotation = FromAxisAngle(axis, 0.7f);
    box->SetFrame(frame);
    box->linearVelocity = Vec3(0.3f, -2.0f, 0.1f);
    box->angularVelocity = Vec3(0.5f, -1.0f, 2.0f);
    contact = &scene.Touch(box, scene.bodies[0], Vec3(0.5f, 0.0f, 0.1f), GetNormalised(Vec3(0.3f, 1.0f, -0.2f)));
  }
};

TEST(SlowSolverTest, OneContactIsStoppedExactlyAtItsPointThroughTheBodysFullInertia) {
  // One row: its multiplier is the impulse that brings the point's normal speed to the target,
  // which depends on the mass, the inertia (through its Cholesky factor) and the lever.
  TurnedBoxOnGround setup;
  const float target = setup.contact->bias - setup.contact->restitution;
  Solver solver;
  ASSERT_TRUE(solver.SolveRows(setup.scene));
  // The pivoting leaves nothing approaching faster than the target: a single row ends at it.
  EXPECT_NEAR(SolverScene::Parting(*setup.contact), target, 1e-4f);
  // The impulse it records is the physical impulse of the change in momentum along the normal.
  const float m = setup.box->mass;
  const float change = Dot(setup.contact->normal, setup.box->linearVelocity - Vec3(0.3f, -2.0f, 0.1f));
  EXPECT_NEAR(setup.contact->impulse, m * change, 1e-4f * m * 2.0f);
}

TEST(SlowSolverTest, ABoxLandingFlatOnFourCornersStopsAtEachAndIsPushedAtNone) {
  SolverScene scene;
  DynamicObject* ground = scene.Ground();
  DynamicObject* box = scene.Box(Vec3(0, 0.5f, 0));
  box->linearVelocity = Vec3(0, -3.0f, 0);
  std::vector<Collision*> corners;
  for (float x : {-0.5f, 0.5f}) {
    for (float z : {-0.5f, 0.5f}) corners.push_back(&scene.Touch(box, ground, Vec3(x, 0, z), kUp));
  }
  Solver solver;
  ASSERT_TRUE(solver.SolveRows(scene));
  // Four rows in the three directions a face can be pushed in: dependent, yet the box stops
  // level, as the four would stop it together.
  for (Collision* c : corners) EXPECT_NEAR(SolverScene::Parting(*c), 0.0f, 1e-4f);
  EXPECT_NEAR(box->linearVelocity.y, 0.0f, 1e-4f);
  EXPECT_LT(Length(box->angularVelocity), 1e-4f);
  float total = 0.0f;
  for (Collision* c : corners) {
    EXPECT_GE(c->impulse, 0.0f);
    total += c->impulse;
  }
  EXPECT_NEAR(total, 3.0f * box->mass, 1e-4f * 3.0f * box->mass);
}

TEST(SlowSolverTest, AContactAgainstARestingBodyPushesOutOnlyWhenTheMovingBodyLiesAbove) {
  // A positional push (bit 0x40000) against a body that is not in the moving list and can move
  // applies only with the moving body above it along +y.
  struct PushCase {
    bool movingIsA;  // the moving body is A (else B), the resting one the other
    float normalY;   // of the contact's normal, from B towards A
    bool pushed;
  };
  for (const PushCase c : {PushCase{true, 1.0f, true}, {true, -1.0f, false}, {false, -1.0f, true}, {false, 1.0f, false}}) {
    SolverScene scene;
    DynamicObject* moving = scene.Box(Vec3(0, 1.5f, 0));
    DynamicObject* resting = scene.Box(Vec3(0, 0.5f, 0), false);
    // In the moving list is having a moving node; any will do for the row's error.
    alignas(64) unsigned char node[64] = {};
    moving->movingNode = reinterpret_cast<MovingListNode*>(node);
    Collision contact;
    contact.Initialise(c.movingIsA ? moving : resting, c.movingIsA ? resting : moving, 0.0f, 0.1f, Vec3(0, 1, 0),
                       Vec3(0, c.normalY, 0));
    contact.flags |= kCollisionPositionalBias;
    contact.bias = 0.3f;
    EXPECT_EQ(SlowSolver::SlowRowError(kStep, contact), c.pushed ? -0.3f : 0.0f)
        << (c.movingIsA ? "moving A" : "moving B") << ", normal y " << c.normalY;
    moving->movingNode = nullptr;
  }
}

// ---- The forest

// A chain of boxes side by side, each joined to the next by a joint's point rows, the first
// also by a joint to the ground when anchored.
struct Chain {
  SolverScene scene;
  std::vector<DynamicObject*> links;
  std::vector<Collision*> joints;
  Chain(int count, bool anchored, bool closed) {
    DynamicObject* ground = scene.Ground();
    for (int i = 0; i < count; ++i) links.push_back(scene.Box(Vec3(static_cast<float>(i), 2.0f, 0)));
    if (anchored) joints.push_back(&scene.PointRows(links[0], ground, Vec3(-0.5f, 2.0f, 0)));
    for (int i = 0; i + 1 < count; ++i) {
      joints.push_back(&scene.PointRows(links[i + 1], links[i], Vec3(static_cast<float>(i) + 0.5f, 2.0f, 0)));
    }
    if (closed) joints.push_back(&scene.PointRows(links[0], links[count - 1], Vec3(static_cast<float>(count) * 0.5f, 2.5f, 0)));
  }
};

TEST(SlowSolverTest, JointsBetweenMovableBodiesFormTheForestAndTheRestGoToThePivoting) {
  struct ForestCase {
    int count;
    bool anchored, closed;
  };
  for (const ForestCase f : {ForestCase{2, false, false}, {4, true, false}, {3, false, true}, {4, true, true}}) {
    Chain chain(f.count, f.anchored, f.closed);
    Solver solver;
    ASSERT_TRUE(solver->BuildSlowSystem(chain.scene.group));
    // In set order: the ground joint first (never primary: the ground does not move), then
    // the chain's joints (primary), then the one closing the loop (met last: auxiliary).
    int primaryRows = 0;
    for (int set = 0; set < solver->GetNumRowSets(); ++set) {
      const bool ground = f.anchored && set == 0;
      const bool closing = f.closed && set == solver->GetNumRowSets() - 1;
      const bool primary = (solver->GetRowSetFlags(set) & kRowSetPrimary) != 0;
      EXPECT_EQ(primary, !ground && !closing) << f.count << " links, set " << set;
      if (primary) primaryRows += solver->GetRowSetCount(set);
    }
    EXPECT_EQ(solver->GetNumAuxiliaryRows(), solver->GetNumRows() - primaryRows);
  }
}

TEST(SlowSolverTest, AChainPulledApartIsHeldAtEveryJointWhetherTheJointIsInTheForestOrTheLoop) {
  // Every link moves with a velocity of its own; after the solve each joint's anchor points move
  // alike along all three axes (up to what each row's bias asks: the rows start at depth 0).
  for (bool closed : {false, true}) {
    Chain chain(4, true, closed);
    for (size_t i = 0; i < chain.links.size(); ++i) {
      chain.links[i]->linearVelocity = Vec3(0.3f * static_cast<float>(i), -1.0f, 0.5f - static_cast<float>(i));
      chain.links[i]->angularVelocity = Vec3(0, 0.2f * static_cast<float>(i), 0.4f);
    }
    for (Collision* head : chain.joints) {
      for (Collision* c = head; c != nullptr; c = c->next) PrepareContact(kStep, *c);
    }
    Solver solver;
    ASSERT_TRUE(solver.SolveRows(chain.scene)) << (closed ? "closed" : "open");
    for (Collision* head : chain.joints) {
      for (Collision* c = head; c != nullptr; c = c->next) {
        EXPECT_NEAR(SolverScene::Parting(*c) - c->bias, 0.0f, 1e-3f) << (closed ? "closed" : "open");
      }
    }
  }
}

TEST(SlowSolverTest, RowsThatOnlyTurnStopTheTurnAcrossTheHeldDirectionAndLeaveTheTravel) {
  // A box's up direction locked to the world's by two two-sided turning rows 2 m below its
  // centre (across x and z), as a zero cone makes them. The box is thrown and spun: the solve
  // stops its turn about x and z, keeps its spin about y and never touches its travel, which
  // these rows cannot see.
  SolverScene scene;
  DynamicObject* ground = scene.Ground();
  DynamicObject* box = scene.Box(Vec3(0, 5, 0), true, Vec3(0.2f, 0.6f, 0.3f));
  const Vec3 travel(5.0f, 3.0f, 2.0f);
  box->linearVelocity = travel;
  box->angularVelocity = Vec3(2.0f, 5.0f, 1.5f);
  for (const Vec3& across : {Vec3(1, 0, 0), Vec3(0, 0, 1)}) {
    Collision& c = scene.Touch(box, ground, Vec3(0, 3, 0), across, 0.0f, false);
    c.flags = kCollisionOccurred | kJointRowKindRotationLocked | kCollisionTwoSided | kCollisionNoFriction |
              kCollisionRotationOnly | kCollisionSideBNoImpulse;
    PrepareContact(kStep, c);
  }
  Solver solver;
  ASSERT_TRUE(solver.SolveRows(scene));
  EXPECT_NEAR(box->angularVelocity.x, 0.0f, 1e-3f);
  EXPECT_NEAR(box->angularVelocity.z, 0.0f, 1e-3f);
  EXPECT_NEAR(box->angularVelocity.y, 5.0f, 1e-3f);
  EXPECT_EQ(std::memcmp(&box->linearVelocity, &travel, sizeof travel), 0);
}

TEST(SlowSolverTest, HingesStillHoldAfterTheSecondPassHasStoppedTheContactsSliding) {
  // A row of four boxes standing on the ground, each hinged to the next at their shared edge,
  // all sliding sideways; the first box's two far corners held in the first pass (marked so,
  // with the step's normal impulse). The friction and the level sweep of the second pass stop
  // those corners without regard to the hinges, which must hold once the pass is done.
  for (const float slide : {0.05f, 0.2f, 0.45f}) {
    SolverScene scene;
    DynamicObject* ground = scene.Ground();
    std::vector<DynamicObject*> boxes;
    for (int i = 0; i < 4; ++i) {
      const float x = static_cast<float>(i) - 1.5f;
      DynamicObject* box = scene.Box(Vec3(x, 0.5f, 0));
      box->linearVelocity = Vec3(0, 0, slide);
      for (const Vec3& p : {Vec3(x - 0.5f, 0, -0.5f), Vec3(x + 0.5f, 0, -0.5f), Vec3(x + 0.5f, 0, 0.5f),
                            Vec3(x - 0.5f, 0, 0.5f)}) {
        Collision& corner = scene.Touch(box, ground, p, kUp);
        if (i == 0 && p.x < x) {
          corner.flags |= kCollisionUnlimitedFriction;
          corner.impulse = 0.25f * box->mass * 9.81f * kStep;
        }
      }
      boxes.push_back(box);
    }
    std::vector<Collision*> hinges;
    for (int i = 0; i + 1 < 4; ++i) {
      const Vec3 edge(static_cast<float>(i) - 1.0f, 1.0f, 0);
      hinges.push_back(&scene.HingeRows(boxes[i + 1], boxes[i], edge, 10.0f));
    }
    scene.group.jointRows = 1;
    Solver solver;
    ASSERT_TRUE(solver->Solve(scene.group, 1, kStep, scene.tables, solver.Store())) << slide;
    EXPECT_LT(boxes[0]->linearVelocity.z, 0.9f * slide) << "the held corners take some of the sliding";
    for (Collision* hinge : hinges) {
      for (Collision* c = hinge; c != nullptr; c = c->next) {
        EXPECT_NEAR(SolverScene::Parting(*c) - c->bias, 0.0f, 1e-3f) << "sliding at " << slide;
      }
    }
  }
}

// ---- The application and its failures

TEST(SlowSolverTest, ASolutionThatRaisesTheEnergyIsGivenBackWithNothingChanged) {
  TurnedBoxOnGround setup;
  setup.contact->restitution = -40.0f;  // a restitution term asking the point to leave at 40 m/s
  const Vec3 v = setup.box->linearVelocity;
  const Vec3 w = setup.box->angularVelocity;
  const float impulse = setup.contact->impulse;
  Solver solver;
  ASSERT_TRUE(solver->BuildSlowSystem(setup.scene.group));
  solver->SetSlowRowErrors(kStep);
  ASSERT_TRUE(solver->SolveSlowSystem());
  EXPECT_FALSE(solver->ApplySlowSolution(setup.scene.group));
  EXPECT_EQ(std::memcmp(&setup.box->linearVelocity, &v, sizeof v), 0);
  EXPECT_EQ(std::memcmp(&setup.box->angularVelocity, &w, sizeof w), 0);
  EXPECT_EQ(setup.contact->impulse, impulse);
  EXPECT_EQ(setup.box->accumulatedImpulse, 0.0f);

  // With the fixed-body-moving mark the test is not made: the group's energy comes from a body
  // the solver cannot hold back.
  setup.scene.group.fixedBodyMoving = 1;
  EXPECT_TRUE(solver->ApplySlowSolution(setup.scene.group));
  EXPECT_GT(SolverScene::Parting(*setup.contact), 30.0f);
}

TEST(SlowSolverTest, ASolveThatCannotBeMadeFailsWithoutTouchingTheBodies) {
  // A velocity the host left as NaN makes every row's error NaN: the solve fails and the whole
  // group goes to the fast solver as it was.
  TurnedBoxOnGround setup;
  DynamicObject* other = setup.scene.Box(Vec3(3, 0.5f, 0));
  setup.scene.Touch(other, setup.scene.bodies[0], Vec3(3, 0, 0), kUp);
  other->linearVelocity = Vec3(std::nanf(""), 0, 0);
  const Vec3 v = setup.box->linearVelocity;
  Solver solver;
  EXPECT_FALSE(solver->Solve(setup.scene.group, 0, kStep, setup.scene.tables, solver.Store()));
  EXPECT_EQ(std::memcmp(&setup.box->linearVelocity, &v, sizeof v), 0);
  EXPECT_TRUE(solver.added.empty());
}

TEST(SlowSolverTest, ASolutionThatSpinsABodyBeyondWhatItMayTurnIsGivenBack) {
  // A thin rod 4 m long struck at its very end at 400 m/s: the impulse that stops the end turns
  // the rod at 150 radians per second (a quarter of the speed over the lever, 3/4 of the mass
  // times the half length over the inertia), which the integration would cut to 50.
  SolverScene scene;
  DynamicObject* ground = scene.Ground();
  DynamicObject* rod = scene.Box(Vec3(0, 0.05f, 0), true, Vec3(2.0f, 0.05f, 0.05f));
  rod->linearVelocity = Vec3(0, -400.0f, 0);
  scene.Touch(rod, ground, Vec3(2.0f, 0, 0), kUp);
  Solver solver;
  EXPECT_FALSE(solver->Solve(scene.group, 0, kStep, scene.tables, solver.Store()));
  EXPECT_EQ(rod->linearVelocity.y, -400.0f);
  EXPECT_EQ(Length(rod->angularVelocity), 0.0f);
  EXPECT_EQ(rod->accumulatedImpulse, 0.0f);
}

// ---- Friction

TEST(SlowSolverTest, APairsHoldingContactsGetTwoRowsThenATwistRowThenOnlyTheMark) {
  // A box at rest on the ground on four corners: all hold. The first gets rows along the
  // ground's two tangent directions, the second one about the line to the first, the third only
  // the mark, the fourth nothing.
  SolverScene scene;
  DynamicObject* ground = scene.Ground();
  DynamicObject* box = scene.Box(Vec3(0, 0.5f, 0));
  box->linearVelocity = Vec3(0, -kStep * 9.81f, 0);
  std::vector<Collision*> corners;
  for (const Vec3& p : {Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), Vec3(-0.5f, 0, 0.5f)}) {
    corners.push_back(&scene.Touch(box, ground, p, kUp));
  }
  Solver solver;
  ASSERT_TRUE(solver->Solve(scene.group, 0, kStep, scene.tables, solver.Store()));
  ASSERT_EQ(solver.added.size(), 3u);
  const Mat33 basis = BasisFromNormal(kUp);
  const Collision& first = solver.added[0]->collision;
  const Collision& second = solver.added[1]->collision;
  const Collision& twist = solver.added[2]->collision;
  EXPECT_EQ(first.normal, basis.row[0]);
  EXPECT_EQ(second.normal, basis.row[1]);
  EXPECT_EQ(first.position, corners[0]->position);
  const Vec3 across = GetNormalised(Cross(kUp, corners[1]->position - corners[0]->position));
  EXPECT_NEAR(Dot(twist.normal, across), 1.0f, 1e-6f);
  EXPECT_EQ(twist.position, corners[1]->position);
  for (const auto& row : solver.added) {
    EXPECT_TRUE(IsRigidFrictionRow(row->collision));
    EXPECT_EQ(row->collision.next, nullptr);
    EXPECT_EQ(row->collision.bias, 0.0f);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ((corners[i]->flags & kCollisionUnlimitedFriction) != 0, i < 3) << "corner " << i;
  }
}

TEST(SlowSolverTest, ABodyWithRigidFrictionDisabledAndAContactWithoutFrictionGetNoRows) {
  for (bool disabledBody : {true, false}) {
    SolverScene scene;
    DynamicObject* ground = scene.Ground();
    DynamicObject* box = scene.Box(Vec3(0, 0.5f, 0));
    box->linearVelocity = Vec3(0.001f, -0.2f, 0);
    if (disabledBody) box->SetRigidFrictionDisabled(true);
    Collision& c = scene.Touch(box, ground, Vec3(0, 0, 0), kUp);
    if (!disabledBody) c.flags |= kCollisionNoFriction;
    Solver solver;
    ASSERT_TRUE(solver->Solve(scene.group, 0, kStep, scene.tables, solver.Store()));
    EXPECT_TRUE(solver.added.empty()) << (disabledBody ? "rigid friction disabled" : "no friction");
    EXPECT_EQ(c.flags & kCollisionUnlimitedFriction, 0u);
    // Without friction the slight sideways motion stays; with friction the contact stops it.
    EXPECT_EQ(box->linearVelocity.x == 0.001f, !disabledBody);
  }
}

TEST(SlowSolverTest, TheFrictionKernelHoldsWithinTheConeSlidesAtItsLimitAndSkipsSmallImpulses) {
  // A box of mass 1 sliding on the ground, touching it under its centre; friction coefficient
  // 0.4. Stopping the point takes the speed over 2.5 of impulse (1 of mass, 1.5 of turning).
  struct FrictionCase {
    const char* what;
    float speed;          // sideways
    float normalImpulse;  // given to the contact
    uint32_t flags;       // set on the contact before
    bool holds;
    float impulse;        // of friction applied, or -1: the full stop
  };
  for (const FrictionCase f : {
           FrictionCase{"stopping it takes more than the cone allows: it slides, slowed by the limit", 2.0f, 1.0f, 0u,
                        false, 0.4f},
           {"plenty of normal impulse: it stops and holds", 0.01f, 1.0f, 0u, true, -1.0f},
           {"slower than a thousandth of the radius per second: sticking, nothing applied", 0.0005f, 1.0f, 0u, true,
            0.0f},
           {"already sticking, slower than its radius per second: stopped in full beyond the cone", 0.5f, 0.1f,
            kCollisionSticking, false, -1.0f},
           {"a normal impulse below the lighter mass times |g|·1e-5: no friction at all", 0.5f, 5e-5f, 0u, false,
            0.0f}}) {
    SolverScene scene;
    DynamicObject* ground = scene.Ground();
    DynamicObject* box = scene.Box(Vec3(0, 0.5f, 0));
    box->SetMass(1.0f);
    box->linearVelocity = Vec3(f.speed, 0, 0);
    Collision& c = scene.Touch(box, ground, Vec3(0, 0, 0), kUp, 0.0f, false);
    c.flags |= f.flags;
    processState.simulation.gravityEpsilon = SolverScene::kGravity * 1e-5f;
    EXPECT_EQ(SlowFrictionImpulse(f.normalImpulse, c), f.holds) << f.what;
    const float sliding = (box->linearVelocity + Cross(box->angularVelocity, c.position - box->centreOfMass)).x;
    if (f.impulse < 0.0f) {
      EXPECT_NEAR(sliding, 0.0f, 1e-6f) << f.what;
    } else {
      EXPECT_NEAR(box->accumulatedImpulse, f.impulse, 1e-6f) << f.what;
      if (f.impulse == 0.0f) {
        EXPECT_EQ(sliding, f.speed) << f.what;
      }
    }
  }
}

TEST(SlowSolverTest, TheRigidKernelPullsAHoldingContactBackToRestButNeverIntoEachOther) {
  struct PullCase {
    float speed;     // the box's speed along the normal, away from the ground
    float bias;      // the contact's target
    float expected;  // of the point's normal speed after two full-strength calls
  };
  for (const PullCase p : {PullCase{0.5f, 0.0f, 0.0f},  // separating: pulled back to rest
                           {0.5f, -2.0f, 0.0f},         // a target that would pull it into the ground: to rest only
                           {-1.0f, 0.0f, 0.0f}}) {      // approaching: pushed to the target
    SolverScene scene;
    DynamicObject* ground = scene.Ground();
    DynamicObject* box = scene.Box(Vec3(0, 0.5f, 0));
    box->linearVelocity = Vec3(0, p.speed, 0);
    Collision& c = scene.Touch(box, ground, Vec3(0, 0, 0), kUp, 0.0f, false);
    c.bias = p.bias;
    for (int call = 0; call < 2; ++call) ApplyRigidContactImpulse(ContactVelocityError(kStep, c), 1.0f, c);
    EXPECT_NEAR(SolverScene::Parting(c), p.expected, 1e-5f) << "speed " << p.speed << ", bias " << p.bias;
  }
}

TEST(SlowSolverTest, TheSecondPassLeavesNoBodyFrozen) {
  SolverScene scene;
  DynamicObject* ground = scene.Ground();
  DynamicObject* lower = scene.Box(Vec3(0, 0.5f, 0));
  DynamicObject* upper = scene.Box(Vec3(0, 1.5f, 0));
  for (DynamicObject* box : {lower, upper}) box->linearVelocity = Vec3(0, -0.2f, 0);
  scene.Touch(lower, ground, Vec3(0, 0, 0), kUp);
  scene.Touch(upper, lower, Vec3(0, 1, 0), kUp);
  Solver solver;
  ASSERT_TRUE(solver->Solve(scene.group, 0, kStep, scene.tables, solver.Store()));
  ASSERT_TRUE(solver->Solve(scene.group, 1, kStep, scene.tables, solver.Store()));
  for (DynamicObject* box : {lower, upper}) EXPECT_FALSE(box->HasFlag(kBodyFrozen));
}

}  // namespace
}  // namespace ZO
