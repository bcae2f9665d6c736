// Physics: SetupSimulation, which applies changed sizing settings by rebuilding only the
// structures they size. Each structure has three steps here: whether it is stale (its
// settings differ from the ones it was built with), how it is taken down, and how it is
// rebuilt: the new one is made from the settings first, and only once it exists does it take
// the old one's place and the registered bodies. Settings that cannot be built (too large for
// memory) so leave the old structure working, with its settings still in force.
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

  // Each rebuilt structure records the settings it was built with in the snapshot.
  bool complete = true;
  if (slowSolver == nullptr || SlowSolverIsStale()) complete = RebuildSlowSolver() && complete;
  if (spaceDivision == nullptr || SpaceDivisionIsStale()) complete = RebuildSpaceDivision() && complete;
  if (!movingNodePool.IsInitialised() || MovingNodePoolIsStale()) complete = RebuildMovingNodePool() && complete;
  const bool storeKept = collisionStore != nullptr && !CollisionStoreIsStale();
  if (!storeKept) complete = RebuildCollisionStore() && complete;
  // The pair limit alone rebuilds nothing; it is in force from the store's next rebuild.
  if (storeKept) snapshot.maxNumObjectPairs = settings.maxNumObjectPairs;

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

bool Physics::RebuildSlowSolver() {
  SlowSolver* fresh = SlowSolver::Create(settings.slowSolverMaxNumCollisions, settings.slowSolverMaxNumObjects);
  if (fresh == nullptr) return false;
  DestroySlowSolver();
  slowSolver = fresh;
  ++buildCounts.slowSolver;
  snapshot.slowSolverMaxNumCollisions = settings.slowSolverMaxNumCollisions;
  snapshot.slowSolverMaxNumObjects = settings.slowSolverMaxNumObjects;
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

bool Physics::RebuildSpaceDivision() {
  SpaceDivision* fresh = CreateSpaceDivision(settings.spacialDivisionType, settings.worldDimensions,
                                             settings.spacialDivisionMinSize, settings.spacialDivisionMaxMemory);
  if (fresh == nullptr) return false;
  DestroySpaceDivision();
  spaceDivision = fresh;
  ++buildCounts.spaceDivision;
  snapshot.worldDimensions = settings.worldDimensions;
  snapshot.spacialDivisionType = settings.spacialDivisionType;
  snapshot.spacialDivisionMinSize = settings.spacialDivisionMinSize;
  snapshot.spacialDivisionMaxMemory = settings.spacialDivisionMaxMemory;
  flags &= ~static_cast<uint32_t>(SpaceDivisionKind);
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

bool Physics::RebuildCollisionStore() {
  CollisionManager* fresh = CollisionManager::Create(context, settings.maxNumCollisions, settings.maxNumObjectPairs);
  if (fresh == nullptr) return false;
  DestroyCollisionStore();
  collisionStore = fresh;
  ++buildCounts.collisionStore;
  snapshot.maxNumCollisions = settings.maxNumCollisions;
  snapshot.maxNumObjectPairs = settings.maxNumObjectPairs;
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

bool Physics::RebuildMovingNodePool() {
  MovingNodePool fresh;
  if (!fresh.Initialise(settings.maxNumMovingObjects)) return false;
  // The old nodes go with the old pool, which `fresh` takes away.
  ForgetMovingList();
  movingNodePool.Swap(fresh);
  ++buildCounts.movingNodePool;
  context->maxNumMovingObjects = settings.maxNumMovingObjects;
  snapshot.maxNumMovingObjects = settings.maxNumMovingObjects;
  // Without room for the ranking a full list is walked at every wake instead.
  evictionRanking.Initialise(movingNodePool.GetCapacity());
  RefillMovingList();
  return true;
}

}  // namespace ZO
