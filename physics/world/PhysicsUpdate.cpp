// Physics: one update. A pre-step advances every moving body, two collide-and-solve passes
// go over the same step, and a post-process phase reports contacts to the host and carries
// out the removals it asked for meanwhile.
#include "bodies/DynamicObject.h"
#include "contacts/CollisionGroup.h"
#include "foundation/DebugDraw.h"
#include "joints/JointBreaking.h"
#include "joints/JointRendering.h"
#include "joints/PhysicsJoint.h"
#include "solver/FastSolver.h"
#include "solver/SlowSolver.h"
#include "world/CollisionGathering.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"

#include <cmath>

namespace ZO {

namespace {

// Rate (per second) at which a body's push decays towards what its motion can shove.
constexpr float kPushDecayRate = 40.0f;

// The slow solver's rigid friction rows are filed in their pair like contacts found there.
Collision* StoreFrictionRow(void* owner, ObjectPair& pair, const Collision& row) {
  StoredCollision* stored = static_cast<CollisionManager*>(owner)->StoreContactSet(pair, row);
  return stored != nullptr ? &stored->collision : nullptr;
}

// Strictly inside on all three axes: a body centred on the border has left.
bool IsInside(const Vec3& point, const AABB& world) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!(std::fabs(point[axis] - world.centre[axis]) < world.extent[axis])) return false;
  }
  return true;
}

}  // namespace

void Physics::Update(float dt) {
  // From inside a callback the world is in the middle of its own lists; a nested update would
  // rebuild them under its caller (and count as a second update of the same step).
  if (!IsIdle()) return;
  ++updateCount;
  if (!(dt > 0.0f)) return;
  context->pass = kNoUpdatePass;
  SetupSimulation();
  context->timeStep = dt;

  // The pre-step and the passes change what makes a body still and how hard it was pushed.
  evictionRanking.Invalidate();
  PreStep(dt);

  const RestStep rest = RestStepFor(dt);
  context->pass = 0;
  BeginCollisionStep();
  for (int32_t pass = 0; pass < 2; ++pass) {
    context->pass = pass;
    GatherCollisions(pass);
    SolveGroups(pass, rest);
    EndPass(rest, pass == 1);
  }
  context->pass = kNoUpdatePass;
  evictionRanking.Invalidate();

  PostProcess();
}

void Physics::Render() {
  if (!IsDrawingShapes()) return;  // no sink: not even the walk over the bodies
  for (auto* node = dynamicObjects.head; node != nullptr; node = node->next) node->object->Render();
  // Then each body's joints, through the same sink.
  for (auto* node = dynamicObjects.head; node != nullptr; node = node->next) {
    for (const PhysicsJoint* joint = node->object->joints.head; joint != nullptr; joint = joint->next) RenderJoint(*joint);
  }
}

void Physics::PreStep(float dt) {
  const float decay = 1.0f - std::exp(-kPushDecayRate * dt);
  const AABB& world = snapshot.worldDimensions;
  for (MovingListNode* node = movingList.head; node != nullptr;) {
    MovingListNode* const next = node->link.next;  // the body may leave the list
    DynamicObject* body = node->body;
    if (!body->HasFlag(kBodyResting) && IsInside(body->worldAABB.centre, world)) {
      UpdatePush(body, decay);
      if (!body->IsUpdateDisabled()) body->Update(dt);
      body->accumulatedImpulse = 0.0f;
    } else {
      // Resting, or gone beyond the world: frozen where it is until something wakes it.
      PutAtRestInStep(body, true);
    }
    body->SaveVelocities();
    body->SyncLineCollisions();
    node = next;
  }
}

void Physics::BeginCollisionStep() {
  // The contacts between resting bodies are kept, so that a body woken later finds them.
  if (collisionStore != nullptr) collisionStore->BeginStep(true);
}

void Physics::GatherCollisions(int32_t pass) { CollisionGathering::Gather(*this, pass); }

void Physics::SolveGroups(int32_t pass, const RestStep& rest) {
  if (collisionStore == nullptr) return;
  const float dt = rest.dt;
  for (CollisionGroup* group = collisionStore->GetFirstGroup(); group != nullptr; group = group->link.next) {
    // A group too large for the slow solver, or whose slow solve fails, is solved fast.
    FastSolverTables& tables = collisionStore->GetSolverTables();
    if (!SolveSlow(*group, pass, dt)) FastSolver::Solve(*group, pass, dt, tables);
    if (pass == 1) {
      collisionStore->FreeFrictionRows(*group);
      DetectGroupRest(*group, rest);
    }
    FastSolver::GroupPostSolve(dt, pass == 1, *group, tables);
  }
}

void Physics::EndPass(const RestStep& rest, bool secondPass) {
  const float dt = rest.dt;
  for (MovingListNode* node = movingList.head; node != nullptr; node = node->link.next) {
    DynamicObject* body = node->body;
    if (body->group != nullptr) continue;  // moved by its group's solve
    body->ApplyVelocityToNextFrame(dt);
    if (!secondPass) continue;
    body->ApplyNextFrame();
    DetectLoneBodyRest(body, rest);
  }
}

bool Physics::SolveSlow(CollisionGroup& group, int32_t pass, float dt) {
  if (slowSolver == nullptr) return false;
  const FrictionRowStore frictionRows{collisionStore, StoreFrictionRow};
  const bool solved = slowSolver->Solve(group, pass, dt, collisionStore->GetSolverTables(), frictionRows);
  massScale = slowSolver->GetMassScale();
  if (solved) ++workCounts.slowSolves;
  return solved;
}

void Physics::PostProcess() {
  flags |= CallbacksRunning;
  const PostProcessCollisionCallBack callBack = postProcessCollisionCallBack;
  if (collisionStore != nullptr) {
    // The first Collision of every contact set: group by group, then the pairs in no group
    // (ghosts among them). After the host has seen a set of a group, the joints whose rows in
    // it needed more impulse than they may bear break; the callback may have removed some.
    for (CollisionGroup* group = collisionStore->GetFirstGroup(); group != nullptr; group = group->link.next) {
      if (callBack == nullptr && group->jointRows == 0) continue;
      for (ObjectPair* pair = group->pairs; pair != nullptr; pair = pair->link.next) {
        for (Collision* c = FirstCollision(*pair); c != nullptr; c = NextContactSet(c)) {
          if (callBack != nullptr) callBack(HostCollision(c));
          if (group->jointRows != 0) BreakOverloadedJoints(*c);
        }
      }
    }
    if (callBack != nullptr) {
      for (ObjectPair* pair = collisionStore->GetFirstActivePair(); pair != nullptr; pair = pair->link.next) {
        for (Collision* c = FirstCollision(*pair); c != nullptr; c = NextContactSet(c)) callBack(HostCollision(c));
      }
    }
  }
  EndPostProcessCallbacks();
}

}  // namespace ZO
