// Physics: SetupSimulation, which applies changed sizing settings by rebuilding only the
// structures they size. Each structure has three steps here: whether it is stale (its
// settings differ from the ones it was built with), how it is taken down, and how it is
// built from the settings and refilled with the registered bodies.
#include "bodies/DynamicObject.h"
#include "solver/SlowSolver.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"
#include "world/SpaceDivision.h"

namespace ZO {

void Physics::SetupSimulation() {
  if ((flags & SettingsChanged) == 0) return;
  // The passes walk the moving list, the space division and the collision store, and the
  // post-process callbacks walk the store and its groups; rebuilding under either would free
  // what they are walking (a registration from inside a callback runs a set-up). The change
  // stays pending for the next set-up outside them.
  if ((flags & CallbacksRunning) != 0 || context->pass != kNoUpdatePass) return;
  flags = (flags & ~SettingsChanged) | SimulationSetUp;

  // First take down every structure built with settings that have changed since...
  if (slowSolver != nullptr && SlowSolverIsStale()) DestroySlowSolver();
  if (spaceDivision != nullptr && SpaceDivisionIsStale()) DestroySpaceDivision();
  if (collisionStore != nullptr && CollisionStoreIsStale()) DestroyCollisionStore();
  if (movingNodePool.IsInitialised() && MovingNodePoolIsStale()) DestroyMovingNodePool();

  // ...then build whatever is missing from the current settings, putting the registered
  // bodies back into it. The space division is built before the snapshot is taken, so it
  // reads the type it is built for from the settings.
  bool complete = true;
  if (slowSolver == nullptr) complete = BuildSlowSolver() && complete;
  if (spaceDivision == nullptr) complete = BuildSpaceDivision() && complete;
  if (!movingNodePool.IsInitialised()) complete = BuildMovingNodePool() && complete;
  if (collisionStore == nullptr) complete = BuildCollisionStore() && complete;

  snapshot = settings;
  // A structure that could not be had is tried again at the next set-up.
  if (!complete) flags |= SettingsChanged;
}

// ---- Slow solver

bool Physics::SlowSolverIsStale() const {
  return settings.slowSolverMaxNumCollisions != snapshot.slowSolverMaxNumCollisions ||
         settings.slowSolverMaxNumObjects != snapshot.slowSolverMaxNumObjects;
}

void Physics::DestroySlowSolver() {
  SlowSolver::Destroy(slowSolver);
  slowSolver = nullptr;
}

bool Physics::BuildSlowSolver() {
  slowSolver = SlowSolver::Create(settings.slowSolverMaxNumCollisions, settings.slowSolverMaxNumObjects);
  if (slowSolver == nullptr) return false;
  ++buildCounts.slowSolver;
  context->slowSolverMaxNumCollisions = settings.slowSolverMaxNumCollisions;
  context->slowSolverMaxNumObjects = settings.slowSolverMaxNumObjects;
  return true;
}

// ---- Space division

bool Physics::SpaceDivisionIsStale() const {
  const WorldSettings& now = settings;
  const WorldSettings& built = snapshot;
  return now.spacialDivisionType != built.spacialDivisionType ||
         now.worldDimensions.centre != built.worldDimensions.centre ||
         now.worldDimensions.extent != built.worldDimensions.extent ||
         now.spacialDivisionMinSize != built.spacialDivisionMinSize ||
         now.spacialDivisionMaxMemory != built.spacialDivisionMaxMemory;
}

void Physics::DestroySpaceDivision() {
  if (spaceDivision == nullptr) return;
  // The structure was built for the type in force, which the snapshot still records.
  const bool keyedOctree = snapshot.spacialDivisionType == kKeyedOctreeType;
  for (auto* node = dynamicObjects.head; node != nullptr; node = node->next) {
    TakeOutOfSpaceDivision(node->object, keyedOctree);
  }
  SpaceDivision::Destroy(spaceDivision);
  spaceDivision = nullptr;
}

bool Physics::BuildSpaceDivision() {
  flags &= ~static_cast<uint32_t>(SpaceDivisionKind);
  spaceDivision = CreateSpaceDivision(settings.spacialDivisionType, settings.worldDimensions,
                                      settings.spacialDivisionMinSize, settings.spacialDivisionMaxMemory);
  if (spaceDivision == nullptr) return false;
  ++buildCounts.spaceDivision;
  flags |= SpaceDivisionKindForType(settings.spacialDivisionType) & SpaceDivisionKind;
  const bool keyedOctree = settings.spacialDivisionType == kKeyedOctreeType;
  for (auto* node = dynamicObjects.head; node != nullptr; node = node->next) {
    PlaceInSpaceDivision(node->object, keyedOctree);
  }
  return true;
}

// ---- Collision store

bool Physics::CollisionStoreIsStale() const {
  // The pair count alone does not rebuild the store.
  return settings.maxNumCollisions != snapshot.maxNumCollisions;
}

void Physics::DestroyCollisionStore() {
  CollisionManager::Destroy(collisionStore);
  collisionStore = nullptr;
}

bool Physics::BuildCollisionStore() {
  collisionStore = CollisionManager::Create(settings.maxNumCollisions, settings.maxNumObjectPairs);
  if (collisionStore == nullptr) return false;
  ++buildCounts.collisionStore;
  context->maxNumCollisions = settings.maxNumCollisions;
  context->maxNumObjectPairs = settings.maxNumObjectPairs;
  return true;
}

// ---- Moving-node pool

bool Physics::MovingNodePoolIsStale() const {
  return settings.maxNumMovingObjects != snapshot.maxNumMovingObjects;
}

void Physics::DestroyMovingNodePool() {
  ForgetMovingList();
  movingNodePool.Clear();
}

bool Physics::BuildMovingNodePool() {
  context->maxNumMovingObjects = settings.maxNumMovingObjects;
  if (!movingNodePool.Initialise(settings.maxNumMovingObjects)) return false;
  ++buildCounts.movingNodePool;
  // Without room for the ranking a full list is walked at every wake instead.
  evictionRanking.Initialise(movingNodePool.GetCapacity());
  RefillMovingList();
  return true;
}

}  // namespace ZO
