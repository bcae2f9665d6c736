// ProcessState: every piece of mutable state the engine keeps for the whole process rather than
// for one world, in one record, each member with the code that uses it. The host drives one
// world at a time from one thread, so one copy serves. Nothing else in the engine is mutable at
// namespace scope, except two records of scratch and singletons whose types belong to higher
// layers and which keep no results from one world to the next:
//   narrowphase/NarrowPhaseScratch.h  the pair routines' working buffers and the polygon
//                                     contact filter, written before they are read in each pair
//   world/WorldProcessState.h         the one world (the Physics singleton) and the one
//                                     collision iterator
#pragma once

#include "foundation/DebugDraw.h"
#include "foundation/Diagnostics.h"
#include "foundation/HandleRegistry.h"

#include <cstdint>

namespace ZO {

// What steers a simulation's results without belonging to a world. Creating a world puts all
// of it back as it is when the library loads (ResetSimulationState), so that a restarted level,
// a replay or a second test in the same process behaves exactly like the first world.
struct SimulationState {
  // The pseudo-random generator's two counters (foundation/Random.cpp). NextRandom is drawn by
  // the fast solver's contact ordering, the group ordering and hull building, which reseeds it.
  uint32_t randomCounterA = 0;
  uint32_t randomCounterB = 0;
  // The smaller contact radius of the two bodies of the pair under test: collision gathering
  // (world/CollisionGathering.cpp) writes it before each pair, and the narrow phase's motion
  // test (narrowphase/PairDispatch.cpp) scales by it.
  float pairReferenceRadius = 1.0f;
  // |gravity| × 1e-5, which the world (world/Physics.cpp) keeps with its gravity: normal
  // impulses below the lighter body's mass times this carry no friction
  // (solver/ContactKernels.cpp).
  float gravityEpsilon = 0.0f;
};

// Counters that keep counting across worlds. Each hands out values that are only ever compared
// for equality or order with others of the same world, so a new world behaves the same whatever
// they stand at, and a value from an old world is never mistaken for a new one.
struct ProcessCounters {
  // The next body id (bodies/DynamicObject.cpp); unsigned so that it wraps instead of
  // overflowing in a process that initialises bodies without end.
  uint32_t nextBodyId = 1;
  // The last user group handed out (bodies/DynamicObjectFlags.cpp).
  uint32_t lastUserGroup = 0;
  // How often a body has been marked a rest candidate (DynamicObject::SetFlag): the world's
  // eviction ranking (world/EvictionRanking.cpp) stays valid while it stands.
  uint32_t restCandidateMarks = 0;
  // The last stamp the pair filter (world/PairFilter.cpp) gave a body looking for partners. A
  // body keeps its stamp when it leaves a world and may join the next one, so the stamps must
  // not repeat soon. Every body that looks takes one: a thousand moving bodies at 60 updates a
  // second use 2^31 in ten hours, so the counter is unsigned and wraps, and stamps are only
  // compared for equality. It skips 0, the stamp of a body never stamped.
  uint32_t gatheringStamp = 0;
  // How many joints have been removed (joints/JointLists.cpp). The world's row gathering
  // (world/JointRowGathering.cpp) hands rows to the host's callback while it walks a body's
  // joints; when this moved meanwhile, the callback removed one, and the walk starts again.
  uint32_t jointRemovals = 0;
};

// The library's own services, which worlds leave alone.
struct ServiceState {
  // Where diagnostic lines go and the least level that goes there (foundation/Diagnostics.cpp).
  DiagnosticSink diagnosticSink = nullptr;
  int diagnosticThreshold = kDefaultDiagnosticThreshold;
  // Blocks handed out since the library loaded, and the allocations left before the test hook
  // makes them fail, negative while it is off (foundation/Memory.cpp).
  uint64_t allocationCount = 0;
  int allocationsBeforeFailure = -1;
  // Where the Render operations draw (foundation/DebugDraw.cpp); empty until a host sets it.
  DebugDrawSink debugDraw;
  // Where a checked build reports a misused export, and the host's value for it; without a
  // sink the report is a line on stderr (foundation/Diagnostics.cpp).
  MisuseSink misuseSink = nullptr;
  void* misuseUserData = nullptr;
  // The live objects a host can hold, in a checked build (foundation/HandleRegistry.cpp).
  HandleRegistryState handles;
};

struct ProcessState {
  SimulationState simulation;
  ProcessCounters counters;
  ServiceState services;
};

extern ProcessState processState;

// Puts the simulation state back as it is when the library loads; the world does it whenever
// it is created.
void ResetSimulationState();

}  // namespace ZO
