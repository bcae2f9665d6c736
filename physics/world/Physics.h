// Physics: the world. It owns every registered body, the broad phase, the collision store,
// the solvers and the world-wide settings. At most one exists at a time. Settings are stored
// at once and applied lazily: SetupSimulation rebuilds only the structures whose sizing
// settings changed since the last set-up, and puts the registered bodies back into them.
//
// What belongs here: the singleton and its settings, building and rebuilding the structures,
// registration, the moving list with its rest and wake rules, and the update's sequence of
// phases. What does not: the work of the structures it owns. The collision store
// (CollisionManager: pairs, Collisions, their counts and groups), the group builder
// (CollisionGroup), the solvers (FastSolver, SlowSolver, the solver routine table), collision
// gathering, the surface attribute table and the world queries each live in their own class,
// and Physics only calls them in the update's order; a phase here is a forward to them.
#pragma once

#include "foundation/AABB.h"
#include "foundation/RegisteredList.h"
#include "solver/ContactKernels.h"
#include "solver/SolverRoutines.h"
#include "world/EvictionRanking.h"
#include "world/MovingList.h"
#include "world/MovingNodePool.h"
#include "world/SimulationContext.h"
#include "world/SurfaceAttributeTable.h"
#include "world/WorldSettings.h"
#include "world/WorldQueries.h"

#include <cstddef>
#include <cstdint>

struct ZoCollision;
struct ZoDynamicObject;

namespace ZO {

class CollisionGroup;
class CollisionManager;
class CollisionObjectCachedPolyData;
class DynamicObject;
class SlowSolver;
class SpaceDivision;
class StaticObject;
struct Collision;

constexpr float kDefaultGravityY = -9.81f;                    // m/s², along -y

// The bits of CreateInstance2's flags that choose the space division.
constexpr uint32_t kSpacialDivisionTypeFlagBits = 0x1E0;
int32_t SpacialDivisionTypeFromFlags(uint32_t flags);

// The process state's gravityEpsilon (foundation/ProcessState.h), which the contact kernels
// read, is |gravity| times this, kept up to date by SetGravity.
constexpr float kGravityEpsilonScale = 1e-5f;


// Host callbacks, typed as the host declares them: they receive the engine's records under the
// host's opaque handle names (HostBody, HostCollision), so that each is called through its own type.
using DynamicVsDynamicCollisionTestCallBack = uint8_t (*)(::ZoDynamicObject* first, ::ZoDynamicObject* second);
using PreProcessCollisionCallBack = uint8_t (*)(::ZoCollision* collision);
using PostProcessCollisionCallBack = void (*)(::ZoCollision* collision);
inline ::ZoDynamicObject* HostBody(DynamicObject* body) { return reinterpret_cast<::ZoDynamicObject*>(body); }
inline ::ZoCollision* HostCollision(Collision* collision) { return reinterpret_cast<::ZoCollision*>(collision); }

class Physics {
 public:
  // Bits of the flags word.
  enum Flag : uint32_t {
    SpaceDivisionKind = 0x00000060,  // which sorted grid was built: 0x20 type 2, 0x40 type 3, both type 4
    Gathering = 0x00020000,          // collision gathering in progress
    Initialised = 0x00040000,
    SettingsChanged = 0x00080000,  // a sizing setting changed; the next set-up has work to do
    SimulationSetUp = 0x00100000,
    CallbacksRunning = 0x00200000,     // post-process callbacks are running; removals wait
    MovementPropagation = 0x00400000,  // moving bodies wake resting ones they push
    RenderCollisions = 0x00800000,     // contacts go to the debug drawing hook
  };

  // The singleton. Creating while one exists does nothing (CreateInstance2 ignores all its
  // arguments then). If memory runs out, no instance is left behind. Creating puts the
  // process's simulation state back as it was at load, so a new world repeats the first.
  static void CreateInstance();
  static void CreateInstance2(const AABB* worldDimensions, const Vec3* gravity, uint32_t flags,
                              float spacialDivisionMinSize, int32_t spacialDivisionMaxMemory);
  static Physics* GetInstance();
  // Does nothing while a callback of the world runs (IsIdle).
  static void DestroyInstance();

  Physics() = default;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Rebuilds the structures whose sizing settings changed since the last set-up; does
  // nothing when nothing changed. Inside an update's passes or its post-process callbacks
  // the change waits for the next set-up outside them. False when a structure could not be
  // built from the settings (memory ran out): it keeps what it had (a world that had nothing
  // gets the defaults), and the settings are not tried again until one of them changes.
  bool SetupSimulation();

  // Gravity takes effect at once; it is not a sizing setting.
  void SetGravity(const Vec3* newGravity);
  const Vec3* GetGravity() const { return &gravity; }
  float GetGravityMagnitude() const { return gravityMagnitude; }

  // Sizing settings: stored without a range check, in force from the next set-up. The
  // getters return the stored values, not the values in force.
  void SetWorldDimensions(const AABB* dimensions);
  const AABB* GetWorldDimensions() const { return &settings.worldDimensions; }
  void SetMaxNumCollisions(int32_t value) { StoreSetting(settings.maxNumCollisions, value); }
  int32_t GetMaxNumCollisions() const { return settings.maxNumCollisions; }
  void SetMaxNumMovingObjects(int32_t value) { StoreSetting(settings.maxNumMovingObjects, value); }
  int32_t GetMaxNumMovingObjects() const { return settings.maxNumMovingObjects; }
  void SetSlowSolverMaxNumCollisions(int32_t value) { StoreSetting(settings.slowSolverMaxNumCollisions, value); }
  int32_t GetSlowSolverMaxNumCollisions() const { return settings.slowSolverMaxNumCollisions; }
  void SetSlowSolverMaxNumObjects(int32_t value) { StoreSetting(settings.slowSolverMaxNumObjects, value); }
  int32_t GetSlowSolverMaxNumObjects() const { return settings.slowSolverMaxNumObjects; }
  void SetMaxNumObjectPairs(int32_t value) { StoreSetting(settings.maxNumObjectPairs, value); }
  int32_t GetMaxNumObjectPairs() const { return settings.maxNumObjectPairs; }
  void SetSpacialDivisionType(int32_t value) { StoreSetting(settings.spacialDivisionType, value); }
  int32_t GetSpacialDivisionType() const { return settings.spacialDivisionType; }
  void SetSpacialDivisionMinSize(float value) { StoreSetting(settings.spacialDivisionMinSize, value); }
  float GetSpacialDivisionMinSize() const { return settings.spacialDivisionMinSize; }
  void SetSpacialDivisionMaxMemory(int32_t value) { StoreSetting(settings.spacialDivisionMaxMemory, value); }
  int32_t GetSpacialDivisionMaxMemory() const { return settings.spacialDivisionMaxMemory; }

  // The host's callbacks (null: none), in force at once.
  void SetDynamicVsDynamicCollisionTestCallBack(DynamicVsDynamicCollisionTestCallBack f) { dynamicVsDynamicCollisionTestCallBack = f; }
  DynamicVsDynamicCollisionTestCallBack GetDynamicVsDynamicCollisionTestCallBack() const { return dynamicVsDynamicCollisionTestCallBack; }
  void SetPreProcessCollisionCallBack(PreProcessCollisionCallBack f) { preProcessCollisionCallBack = f; }
  PreProcessCollisionCallBack GetPreProcessCollisionCallBack() const { return preProcessCollisionCallBack; }
  void SetPostProcessCollisionCallBack(PostProcessCollisionCallBack f) { postProcessCollisionCallBack = f; }
  PostProcessCollisionCallBack GetPostProcessCollisionCallBack() const { return postProcessCollisionCallBack; }

  // Options that take effect at once.
  void SetMovementPropagationEnabled(bool enabled) { SetFlag(MovementPropagation, enabled); }
  bool IsMovementPropagationEnabled() const { return (flags & MovementPropagation) != 0; }
  void SetRenderCollisionsEnabled(bool enabled) { SetFlag(RenderCollisions, enabled); }
  bool IsRenderCollisionsEnabled() const { return (flags & RenderCollisions) != 0; }

  uint32_t GetFlags() const { return flags; }
  SimulationContext* GetContext() const { return context; }
  const WorldSettings& GetSettingsInForce() const { return snapshot; }

  // How many times each structure has been built, so that a rebuild can be seen from
  // outside even when the new block lands at the old address.
  struct BuildCounts {
    uint32_t slowSolver = 0;
    uint32_t spaceDivision = 0;
    uint32_t collisionStore = 0;
    uint32_t movingNodePool = 0;
  };
  const BuildCounts& GetBuildCounts() const { return buildCounts; }
  // How often a full moving list was walked to choose a body to put to rest, so that the cost
  // of waking into a full list can be seen from outside, and how many groups the slow solver
  // solved (counted per pass; the others went to the fast solver).
  struct WorkCounts {
    uint32_t evictionScans = 0;
    uint32_t slowSolves = 0;
  };
  const WorkCounts& GetWorkCounts() const { return workCounts; }

  // ---- Registration, rest and wake (PhysicsRegistration.cpp)

  // Registers the body (one reference taken) and files it in the space division; with
  // moving it also joins the moving list, putting another body to rest if the list is full.
  // A body already in a world is left alone.
  void AddDynamicObject(DynamicObject* body, bool moving);
  // Unregisters the body and drops the world's reference. Asked from inside an update (its
  // collision callbacks), the removal waits until the update ends. A body not in this world
  // is left alone.
  void RemoveDynamicObject(DynamicObject* body);
  // Registers the static object and its internal body (which never moves by itself).
  void AddStaticObject(StaticObject* object);
  void RemoveStaticObject(StaticObject* object);
  // The body's own SetToMoving; the world is not consulted.
  static void SetDynamicObjectIsMoving(DynamicObject* body, bool evict);
  // Wakes every body whose broad-phase box overlaps the box. Does nothing inside an update.
  void WakeUpAllIntersectingObjects(const AABB* box);

  // Neither in an update's passes nor in its post-process callbacks: the work links are free.
  bool IsOutsideUpdate() const { return context->pass == kNoUpdatePass && (flags & CallbacksRunning) == 0; }
  // Outside an update and outside a box visit: no host callback of this world is running, so
  // the world may be stepped or destroyed.
  bool IsIdle() const { return IsOutsideUpdate() && !queries.IsVisiting(); }
  // Whether the body is one of this world's registered bodies.
  bool IsRegisteredHere(const DynamicObject* body) const;
  int32_t GetNumDynamicObjects() const { return numDynamicObjects; }
  int32_t GetNumStaticObjects() const { return numStaticObjects; }

  // Ends the post-process phase, and the update with it: clears CallbacksRunning, then carries
  // out every removal requested from inside the update, in the order of the pending list (each
  // request is pushed at its front, so the latest goes first).
  void EndPostProcessCallbacks();

  // ---- The update (PhysicsUpdate.cpp)

  // Advances the world by dt seconds. Every call counts in updateCount; dt <= 0 does
  // nothing else. Called from inside one of the world's callbacks (of an update or a box
  // visit), it does nothing at all: the lists it would walk are being walked.
  void Update(float dt);
  // Asks every registered body, in registration order, to draw itself.
  void Render();

  // ---- Surface attributes (SurfaceAttributeTable) and world queries (WorldQueries)
  int32_t AddSurfaceAttribute(const SurfaceAttribute& source) { return surfaceAttributes.Add(source); }
  int32_t AddSurfaceAttribute2() { return surfaceAttributes.AddDefault(); }
  void RemoveSurfaceAttribute(int32_t index) { surfaceAttributes.Remove(index); }
  SurfaceAttribute* GetSurfaceAttribute(int32_t index) { return surfaceAttributes.Get(index); }
  int32_t GetNumSurfaceAttributes() const { return surfaceAttributes.GetCount(); }
  void SetDefaultSurfaceAttribute(const SurfaceAttribute* source) { surfaceAttributes.SetDefault(source); }
  SurfaceAttribute* GetDefaultSurfaceAttribute() { return surfaceAttributes.GetDefault(); }
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& result, uint32_t flags) {
    return queries.TestLineForCollision(start, direction, length, result, flags);
  }
  bool TestLineForCollision2(const Vec3& start, const Vec3& end, Collision& result, uint32_t flags) {
    return queries.TestLineForCollision2(start, end, result, flags);
  }
  void ForAllIntersectingObjects(const AABB& box, IntersectingObjectCallBack callback, void* userData) {
    queries.ForAllIntersectingObjects(box, callback, userData);
  }

  // ---- operations bodies call on their world (begin)
  // Reached through the body-to-world hooks (world/BodyWorldHooks.h), only for a body
  // registered with this world.
  // Appends the body to the moving list; with evict, a full list first puts a victim to rest.
  void AddToMovingList(DynamicObject* body, bool evict);
  // Takes the body out of the moving list: velocities zero, next frame = frame, resting flags.
  void SetDynamicObjectAtRest(DynamicObject* body);
  // Every ObjectPair of the body is marked changed, so that its contacts are found afresh.
  void MarkObjectPairsChanged(DynamicObject* body);
  // Files the body again under its current world box (remove, then update).
  void ReplaceInSpaceDivision(DynamicObject* body);
  // ---- operations bodies call on their world (end)

  // ---- operations collision gathering calls (begin)
  // A contact found between two bodies while gathering: each body that can be moved takes a
  // twentieth of the other's push, and one not moving joins the bodies to be woken.
  void TransferPush(DynamicObject* first, DynamicObject* second);
  // The same share of push without waking anyone, for contacts carried into a new step.
  void SharePush(DynamicObject* first, DynamicObject* second, bool wake = false);
  // A body from the gathering work list that is not moving. With movement propagation it
  // wakes only if it was pushed harder than its mass and the collision store is less than
  // half full, and is then advanced by the step at once; without, it wakes whenever there
  // is room. Whether it moves now.
  bool WakePushedBody(DynamicObject* body, float dt);
  // Puts quiet touching bodies to rest while the collision store is nearly full.
  void MakeCollisionStoreHeadroom();
  // ---- operations collision gathering calls (end)

  // Members, in the order of the world's layout.
  Vec3 gravity;
  float gravityMagnitude = 0.0f;
  float massScale = 0.0f;  // mass-conditioning scale of the slow solver's last build
  uint32_t flags = 0;
  uint32_t updateCount = 0;  // counts every update call
  SimulationContext* context = nullptr;
  SlowSolver* slowSolver = nullptr;
  SpaceDivision* spaceDivision = nullptr;
  CollisionManager* collisionStore = nullptr;
  DynamicObject* worldObject = nullptr;  // partner of joints without a second body
  DynamicObject* wokenList = nullptr;
  DynamicObject* pendingRemovals = nullptr;  // removals asked for from inside the update
  RegisteredList<DynamicObject> dynamicObjects;
  RegisteredList<StaticObject> staticObjects;
  MovingNodePool movingNodePool;
  MovingList movingList;
  CollisionObjectCachedPolyData* polygonCache = nullptr;
  SurfaceAttributeTable surfaceAttributes;  // with the default attribute
  DynamicVsDynamicCollisionTestCallBack dynamicVsDynamicCollisionTestCallBack = nullptr;
  PreProcessCollisionCallBack preProcessCollisionCallBack = nullptr;
  PostProcessCollisionCallBack postProcessCollisionCallBack = nullptr;
  WorldSettings settings;
  WorldSettings snapshot;  // the settings in force at the last set-up
  WorldSettings refusedSettings;  // the settings the last set-up could not build, when settingsRefused
  bool settingsRefused = false;
  SolverRoutines solverRoutines;
  WorldQueries queries{*this};

 private:
  friend class CollisionGathering;  // takes bodies out of the moving list as the pass ends

  // Runs once on a freshly constructed instance (Physics.cpp); false when memory ran out, in
  // which case ReleaseEverything still frees whatever was made.
  bool Initialise();
  void Finalise();
  // The tear-down steps of Finalise, safe on a partly initialised instance.
  void ReleaseEverything();

  template <class T>
  void StoreSetting(T& setting, T value) {
    setting = value;
    flags |= SettingsChanged;
  }
  void SetFlag(uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

  // Initialisation steps for the members made once per instance.
  bool CreateContext();
  bool CreatePolygonCache();
  void ReleasePolygonCache();

  // One set of steps per rebuilt structure (PhysicsSetup.cpp): whether its settings changed
  // since it was built, how it is destroyed, and how it is rebuilt from a block of settings
  // (false, and the old one kept, when memory ran out).
  bool SlowSolverIsStale() const;
  void DestroySlowSolver();
  bool RebuildSlowSolver(const WorldSettings& from);

  bool SpaceDivisionIsStale() const;
  void DestroySpaceDivision();
  bool RebuildSpaceDivision(const WorldSettings& from);

  bool CollisionStoreIsStale() const;
  void DestroyCollisionStore();
  bool RebuildCollisionStore(const WorldSettings& from);

  bool MovingNodePoolIsStale() const;
  void DestroyMovingNodePool();
  bool RebuildMovingNodePool(const WorldSettings& from);

  // Registration steps shared by removal and finalisation (PhysicsRegistration.cpp).
  bool AppendRegistered(DynamicObject* body);
  void UnlinkRegistered(DynamicObject* body);
  void Unregister(DynamicObject* body);
  void PlaceInSpaceDivision(DynamicObject* body, bool keyedOctree);
  void TakeOutOfSpaceDivision(DynamicObject* body, bool keyedOctree);
  void ReleaseStaticObjects();
  // The one way into and out of the moving list (PhysicsMovingList.cpp). Enter takes a node
  // for the body and marks it moving (false when the pool is empty); Leave gives the node back
  // and marks it resting. Forget drops every node at once before the pool goes, leaving each
  // body that was moving its in-moving-list flag; Refill takes nodes for those bodies again.
  bool EnterMovingList(DynamicObject* body);
  void LeaveMovingList(DynamicObject* body);
  void ForgetMovingList();
  void RefillMovingList();
  // The moving body put to rest to make room for a body to be woken, or null: the still body
  // the solvers pushed hardest, else the slowest touching body.
  DynamicObject* ChooseEvictionVictim();
  DynamicObject* SlowestTouchingBody();

  // Rest and push rules (PhysicsRest.cpp).
  // The factors of the rest rules for a step, worked out once per update.
  struct RestStep {
    float dt = 0.0f;
    float smoothing = 0.0f;         // blend of the smoothed step's low-pass filter
    float settledReference = 0.0f;  // 60 × dt × |gravity|² / 9.81², scaled by each member's size
    float damping = 1.0f;           // of settled group members that are not yet quiet
  };
  RestStep RestStepFor(float dt) const;
  // The body stands still where it is: no line results, zero velocities, next frame = frame,
  // world box refreshed. Its moving-list membership is left to the caller.
  static void StopBody(DynamicObject* body, bool resetLineCollisions = true);
  // The push accumulator after a pre-step: rises at once to what the body's motion can
  // shove, decays towards it by the factor decay.
  static void UpdatePush(DynamicObject* body, float decay);
  // Takes a moving body out of the moving list inside an update, with its push cleared.
  void PutAtRestInStep(DynamicObject* body, bool resetLineCollisions);
  void DetectLoneBodyRest(DynamicObject* body, const RestStep& rest) const;
  // One member of a group after its second solve: updates its rest timer and returns
  // whether it has been still long enough to settle; a settled quiet member is stopped (and
  // may be put to rest), a settled restless one damped.
  bool SettleGroupMember(DynamicObject* body, const RestStep& rest);
  int32_t StoredCollisionCount() const;
  // After a group's second solve: each member's rest timer, and the whole group set to leave
  // the moving list once every member has settled.
  void DetectGroupRest(CollisionGroup& group, const RestStep& rest);

  // Update phases (PhysicsUpdate.cpp).
  void PreStep(float dt);
  void BeginCollisionStep();
  void GatherCollisions(int32_t pass);
  void SolveGroups(int32_t pass, const RestStep& rest);
  // The slow solver's step for one group: false when the fast solver must take it.
  bool SolveSlow(CollisionGroup& group, int32_t pass, float dt);
  void EndPass(const RestStep& rest, bool secondPass);
  void PostProcess();

  BuildCounts buildCounts;
  WorkCounts workCounts;
  EvictionRanking evictionRanking;
  int32_t numDynamicObjects = 0;
  int32_t numStaticObjects = 0;
};

}  // namespace ZO
