// Physics: SetupSimulation, which applies changed sizing settings by rebuilding only the
// structures they size. Each structure has three steps here: whether it is stale (its
// settings differ from the ones it was built with), how it is taken down, and how it is
// rebuilt from a block of settings: the new one is made first, and only once it exists does it
// take the old one's place and the registered bodies. Settings that cannot be built (too large
// for memory) so leave the old structure working, with its settings still in force, and are
// not tried again until the host changes a setting; a world that never had the structure gets
// one built from the defaults instead.
#include "bodies/DynamicObject.h"
#include "solver/SlowSolver.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"
#include "world/SpaceDivision.h"

namespace ZO {

bool Physics::SetupSimulation() {
  if ((flags & SettingsChanged) == 0) return true;
  // The passes walk the moving list, the space division and the collision store, and the
  // post-process callbacks walk the store and its groups; rebuilding under either would free
  // what they are walking (a registration from inside a callback runs a set-up). The change
  // stays pending for the next set-up outside them.
  if ((flags & CallbacksRunning) != 0 || context->pass != kNoUpdatePass) return true;
  flags = (flags & ~SettingsChanged) | SimulationSetUp;

  // Settings that could not be built are not tried again until one of them changes: a build
  // too large for memory can spend a second allocating before it fails, and the set-up runs
  // at every update and registration while anything is pending.
  bool followsSettings = !settingsRefused || !SameSettings(settings, refusedSettings);
  if (followsSettings) {
    // Each rebuilt structure records the settings it was built with in the snapshot.
    if (slowSolver == nullptr || SlowSolverIsStale()) followsSettings = RebuildSlowSolver(settings) && followsSettings;
    if (spaceDivision == nullptr || SpaceDivisionIsStale()) followsSettings = RebuildSpaceDivision(settings) && followsSettings;
    if (!movingNodePool.IsInitialised() || MovingNodePoolIsStale()) {
      followsSettings = RebuildMovingNodePool(settings) && followsSettings;
    }
    const bool storeKept = collisionStore != nullptr && !CollisionStoreIsStale();
    if (!storeKept) followsSettings = RebuildCollisionStore(settings) && followsSettings;
    // The pair limit alone rebuilds nothing; it is in force from the store's next rebuild.
    if (storeKept) snapshot.maxNumObjectPairs = settings.maxNumObjectPairs;
    settingsRefused = !followsSettings;
    refusedSettings = settings;
  }

  // What a world never had is built from the defaults; if even that finds no memory, the next
  // set-up tries again.
  const WorldSettings defaults = DefaultWorldSettings();
  bool complete = true;
  if (slowSolver == nullptr) complete = RebuildSlowSolver(defaults) && complete;
  if (spaceDivision == nullptr) complete = RebuildSpaceDivision(defaults) && complete;
  if (!movingNodePool.IsInitialised()) complete = RebuildMovingNodePool(defaults) && complete;
  if (collisionStore == nullptr) complete = RebuildCollisionStore(defaults) && complete;
  if (!complete) flags |= SettingsChanged;
  return followsSettings;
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

bool Physics::RebuildSlowSolver(const WorldSettings& from) {
  SlowSolver* fresh = SlowSolver::Create(from.slowSolverMaxNumCollisions, from.slowSolverMaxNumObjects);
  if (fresh == nullptr) return false;
  DestroySlowSolver();
  slowSolver = fresh;
  ++buildCounts.slowSolver;
  snapshot.slowSolverMaxNumCollisions = from.slowSolverMaxNumCollisions;
  snapshot.slowSolverMaxNumObjects = from.slowSolverMaxNumObjects;
  context->slowSolverMaxNumCollisions = from.slowSolverMaxNumCollisions;
  context->slowSolverMaxNumObjects = from.slowSolverMaxNumObjects;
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

bool Physics::RebuildSpaceDivision(const WorldSettings& from) {
  SpaceDivision* fresh = CreateSpaceDivision(from.spacialDivisionType, from.worldDimensions, from.spacialDivisionMinSize,
                                             from.spacialDivisionMaxMemory);
  if (fresh == nullptr) return false;
  DestroySpaceDivision();
  spaceDivision = fresh;
  ++buildCounts.spaceDivision;
  snapshot.worldDimensions = from.worldDimensions;
  snapshot.spacialDivisionType = from.spacialDivisionType;
  snapshot.spacialDivisionMinSize = from.spacialDivisionMinSize;
  snapshot.spacialDivisionMaxMemory = from.spacialDivisionMaxMemory;
  flags &= ~static_cast<uint32_t>(SpaceDivisionKind);
  flags |= SpaceDivisionKindForType(from.spacialDivisionType) & SpaceDivisionKind;
  const bool keyedOctree = from.spacialDivisionType == kKeyedOctreeType;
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

bool Physics::RebuildCollisionStore(const WorldSettings& from) {
  CollisionManager* fresh = CollisionManager::Create(context, from.maxNumCollisions, from.maxNumObjectPairs);
  if (fresh == nullptr) return false;
  DestroyCollisionStore();
  collisionStore = fresh;
  ++buildCounts.collisionStore;
  snapshot.maxNumCollisions = from.maxNumCollisions;
  snapshot.maxNumObjectPairs = from.maxNumObjectPairs;
  context->maxNumCollisions = from.maxNumCollisions;
  context->maxNumObjectPairs = from.maxNumObjectPairs;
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

bool Physics::RebuildMovingNodePool(const WorldSettings& from) {
  MovingNodePool fresh;
  if (!fresh.Initialise(from.maxNumMovingObjects)) return false;
  // The old nodes go with the old pool, which `fresh` takes away.
  ForgetMovingList();
  movingNodePool.Swap(fresh);
  ++buildCounts.movingNodePool;
  context->maxNumMovingObjects = from.maxNumMovingObjects;
  snapshot.maxNumMovingObjects = from.maxNumMovingObjects;
  // Without room for the ranking a full list is walked at every wake instead.
  evictionRanking.Initialise(movingNodePool.GetCapacity());
  RefillMovingList();
  return true;
}

}  // namespace ZO
