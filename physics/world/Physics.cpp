// Physics: the singleton, initialisation and finalisation, and the settings.
#include "world/Physics.h"

#include "bodies/DynamicObject.h"
#include "foundation/Memory.h"
#include "foundation/ProcessState.h"
#include "shapes/CollisionObjectCachedPolyData.h"
#include "solver/SolverRoutines.h"
#include "world/CollisionIterator.h"
#include "world/WorldObject.h"
#include "world/WorldProcessState.h"

#include <cmath>

namespace ZO {


int32_t SpacialDivisionTypeFromFlags(uint32_t flags) {
  switch (flags & kSpacialDivisionTypeFlagBits) {
    case 0x020: return 2;
    case 0x040: return 3;
    case 0x060: return 4;
    case 0x080: return 0;
    case 0x100: return 1;
    default: return 1;  // the keyed octree suits a host that chose nothing
  }
}

// ---- The singleton

void Physics::CreateInstance() {
  if (worldProcessState.instance != nullptr) return;
  // A new world starts from what the library had when it loaded (the random sequence among
  // it), so that it repeats the first world of the process; ids keep counting.
  ResetSimulationState();
  Physics* physics = CreateAligned<Physics>();
  if (physics == nullptr) return;
  if (!physics->Initialise()) {
    physics->ReleaseEverything();
    DestroyAligned(physics);
    return;
  }
  worldProcessState.instance = physics;
}

void Physics::CreateInstance2(const AABB* worldDimensions, const Vec3* gravity, uint32_t flags,
                              float spacialDivisionMinSize, int32_t spacialDivisionMaxMemory) {
  if (worldProcessState.instance != nullptr) return;
  CreateInstance();
  Physics* physics = worldProcessState.instance;
  if (physics == nullptr) return;
  physics->SetWorldDimensions(worldDimensions);
  physics->SetGravity(gravity);
  physics->SetSpacialDivisionType(SpacialDivisionTypeFromFlags(flags));
  physics->SetSpacialDivisionMinSize(spacialDivisionMinSize);
  physics->SetSpacialDivisionMaxMemory(spacialDivisionMaxMemory);
  // A world that could not be built as asked is not handed out half-made.
  if (!physics->SetupSimulation()) DestroyInstance();
}

Physics* Physics::GetInstance() { return worldProcessState.instance; }

void Physics::DestroyInstance() {
  Physics* physics = worldProcessState.instance;
  // A callback's caller goes on walking the world once the callback returns.
  if (physics == nullptr || !physics->IsIdle()) return;
  physics->Finalise();
  DestroyAligned(physics);
  worldProcessState.instance = nullptr;
  // The store moved an unfinished iteration past every pair it freed; nothing of the world is
  // left for it to stand on.
  CollisionIteration::End();
}

// ---- Initialisation and finalisation

bool Physics::Initialise() {
  if ((flags & Initialised) != 0) Finalise();
  flags |= Initialised | SettingsChanged | MovementPropagation;

  snapshot = WorldSettings();
  settings = DefaultWorldSettings();

  if (!CreateContext()) return false;
  InstallSolverRoutines(solverRoutines);
  if (!CreatePolygonCache()) return false;

  const Vec3 defaultGravity(0.0f, kDefaultGravityY, 0.0f);
  SetGravity(&defaultGravity);
  massScale = 1.0f;
  dynamicVsDynamicCollisionTestCallBack = nullptr;
  preProcessCollisionCallBack = nullptr;
  postProcessCollisionCallBack = nullptr;
  updateCount = 0;

  if (!surfaceAttributes.Initialise()) return false;

  worldObject = CreateWorldObject(context);
  return worldObject != nullptr;
}

void Physics::Finalise() {
  // Bring every structure up to date first, so that the bodies are taken out of the
  // structures they are actually in.
  SetupSimulation();
  ReleaseEverything();
}

void Physics::ReleaseEverything() {
  // The store goes before the bodies, so that no body keeps a pair; the world's own body among
  // them, which joints to the world pair with.
  DestroySlowSolver();
  DestroyCollisionStore();
  ReleaseWorldObject(worldObject);
  worldObject = nullptr;

  // Every registered body leaves as a removal takes it, in registration order.
  while (dynamicObjects.head != nullptr) Unregister(dynamicObjects.head->object);

  DestroyMovingNodePool();
  DestroySpaceDivision();

  ReleaseStaticObjects();
  ReleasePolygonCache();

  gravity = Vec3();
  gravityMagnitude = 0.0f;
  flags = 0;
  surfaceAttributes.Finalise();
  DestroyAligned(context);
  context = nullptr;
}

bool Physics::CreateContext() {
  context = CreateAligned<SimulationContext>();
  if (context == nullptr) return false;
  context->physics = this;
  return true;
}

bool Physics::CreatePolygonCache() {
  // The world holds the one reference on its polygon cache (an 8192-byte buffer); the narrow
  // phase reuses it for every mesh pair.
  polygonCache = CollisionObjectCachedPolyData::CreateInitialised();
  return polygonCache != nullptr;
}

void Physics::ReleasePolygonCache() {
  if (polygonCache != nullptr) polygonCache->Release();
  polygonCache = nullptr;
}

// ---- Settings

void Physics::SetGravity(const Vec3* newGravity) {
  gravity = *newGravity;
  gravityMagnitude = std::sqrt(gravity.x * gravity.x + gravity.y * gravity.y + gravity.z * gravity.z);
  processState.simulation.gravityEpsilon = gravityMagnitude * kGravityEpsilonScale;
  if (context != nullptr) {
    context->gravity = gravity;
    context->gravityMagnitude = gravityMagnitude;
  }
}

void Physics::SetWorldDimensions(const AABB* dimensions) {
  settings.worldDimensions = *dimensions;
  flags |= SettingsChanged;
}

}  // namespace ZO
