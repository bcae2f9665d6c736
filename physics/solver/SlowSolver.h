// SlowSolver: the exact solver for small groups. It solves one group as a whole instead of one
// contact at a time: masses are conditioned so that the system stays well scaled, the joints
// between movable bodies that form a forest are solved exactly along the forest (JointForest),
// and every other row (contacts, joints to fixed bodies, joints that close a loop, the rigid
// friction rows it adds itself) as a linear complementarity problem (SlowLcp). The result is
// applied only if it does not raise the group's kinetic energy too much; whenever a stage fails
// the group goes to the fast solver in the same pass. Its capacities (rows and bodies) are fixed
// when it is made, so that solving allocates nothing.
//
// The stages of one group in one pass, in order (Solve runs them): BuildSlowSystem,
// SetSlowRowErrors, SolveSlowSystem, ApplySlowSolution, then friction: in the first pass
// AddRigidFrictionRows and further sweeps of friction impulses, in the second sweeps over the
// contacts that hold and SlowSecondPass over the group's contact levels. The second pass poses
// each contact's normal impulse over the whole step, so that it may give back what the first
// pass gave it; each contact's friction over the step stays within the cone of that impulse.
// A solution that would turn a body much faster than the bodies may turn is given back too.
#pragma once

#include "contacts/Collision.h"
#include "solver/JointForest.h"
#include "solver/SlowLcp.h"

#include <cstdint>

namespace ZO {

class CollisionGroup;
class DynamicObject;
struct FastSolverTables;
struct ObjectPair;

// Where the rigid friction rows go: the collision store files each like a contact found in the
// pair, and returns the stored record, or null when it has no room.
struct FrictionRowStore {
  void* owner = nullptr;
  Collision* (*store)(void* owner, ObjectPair& pair, const Collision& row) = nullptr;
};

// Whether a Collision is one of the rigid friction rows the slow solver adds in the first pass:
// two-sided rows of no joint that the fast solver's kernels skip. The world drops them once
// the second pass has solved them, so that a host never meets them.
inline bool IsRigidFrictionRow(const Collision& c) {
  constexpr uint32_t kMarks = kCollisionTwoSided | kCollisionDisabled;
  return (c.flags & (kMarks | kCollisionJointRowMask | kCollisionRotationOnly)) == kMarks;
}

// Row-set flag bits.
constexpr uint32_t kRowSetTwoSided = 0x1;
constexpr uint32_t kRowSetJointBetweenMovable = 0x4;  // a candidate for the forest
constexpr uint32_t kRowSetPrimary = 0x8;              // chosen for the forest
constexpr uint32_t kRowSetVisited = 0x10;             // seen by the forest selection

// The dense matrix's products are summed in this many lanes; a row's vectors are padded to a
// whole number of them.
constexpr int32_t kProductLanes = 16;
constexpr int32_t ProductStride(int32_t size) { return (size + kProductLanes - 1) / kProductLanes * kProductLanes; }

class SlowSolver {
 public:
  // A solver for groups of at most maxNumCollisions Collisions and maxNumObjects bodies; null
  // when the memory cannot be had.
  static SlowSolver* Create(int32_t maxNumCollisions, int32_t maxNumObjects);
  static void Destroy(SlowSolver* solver);

  int32_t GetMaxNumCollisions() const { return maxRows; }
  int32_t GetMaxNumObjects() const { return maxBodies; }

  // Whether the group is offered to this solver: its fast mark is clear and it is within both
  // limits (a group at both limits still fits).
  bool Takes(const CollisionGroup& group) const;
  // Every stage for this pass, in order; false, with nothing applied, when the group is not
  // taken or a stage fails, so that the fast solver takes it in the same pass. The tables are
  // the fast solver's, lent for the second pass's levels.
  bool Solve(CollisionGroup& group, int32_t pass, float dt, FastSolverTables& tables, const FrictionRowStore& rows);

  // ---- The stages

  // Resets the system; conditions the masses; fills the body table and the row sets with their
  // mass-normalised Jacobian rows; chooses the forest. False when the group does not fit after
  // all (a row whose body A is not one of the group's members).
  bool BuildSlowSystem(CollisionGroup& group);
  // The right-hand side of every row: the velocity error SlowRowError gives it.
  void SetSlowRowErrors(float dt);
  // Factorises the forest, builds the dense problem of the other rows and solves it. False when
  // the pivoting fails; nothing has been applied then.
  bool SolveSlowSystem();
  // Applies every multiplier as an impulse. False, with every body's velocities and impulses
  // given back, when the group's kinetic energy grew by more than a fifth over its padded
  // energy: its energy here, or where the pass kept the group's state before other stages.
  bool ApplySlowSolution(CollisionGroup& group);
  // First pass, after the solution is applied: a Coulomb-limited friction impulse per contact
  // set from the normal impulse the solve gave it, and two-sided rows that hold the tangential
  // motion of each contact that holds, for the second pass to solve with the rest.
  void AddRigidFrictionRows(CollisionGroup& group, float dt, const FrictionRowStore& rows);
  // Further sweeps of friction impulses over the group's contact sets, each contact keeping
  // within the cone of its normal impulse over the step the friction it had in the step.
  void SweepFriction(CollisionGroup& group, int32_t sweeps, bool holdingOnly);

  // The right-hand side of one row (dt is not used).
  static float SlowRowError(float dt, const Collision& collision);

  // ---- What a solve leaves, for the stages after it and for tests

  float GetMassScale() const { return massScale; }
  int32_t GetNumRowSets() const { return setCount; }
  int32_t GetNumRows() const { return rowCount; }
  int32_t GetNumAuxiliaryRows() const { return lcp.GetRowCount(); }
  uint32_t GetRowSetFlags(int32_t set) const { return sets[set].flags; }
  int32_t GetRowSetCount(int32_t set) const { return sets[set].count; }
  // The multiplier (impulse, in the conditioned masses' units) of row `row` of set `set`.
  float Multiplier(int32_t set, int32_t row) const { return multipliers[sets[set].firstRow + row]; }
  // A body's scaled inverse mass s² and its conditioning factor (mass / conditioned mass).
  float ScaledInverseMass(int32_t body) const { return table[body].s * table[body].s; }
  float ConditioningFactor(int32_t body) const { return factors[body]; }

  SlowSolver() = default;
  ~SlowSolver();
  SlowSolver(const SlowSolver&) = delete;
  SlowSolver& operator=(const SlowSolver&) = delete;

 private:
  // s = √(scaled inverse mass), then the lower-triangular Cholesky factor of the scaled world
  // inverse inertia: L00, L10, L11, L20, L21, L22.
  struct BodyEntry {
    float s;
    float lower[6];
  };
  struct RowSet {
    uint32_t flags;
    int32_t count;
    int32_t bodyA;     // solver index
    int32_t bodyB;     // -1 when B takes no part
    int32_t firstRow;  // in the numbering of all rows
    int32_t node;      // forest node of a primary set, else -1
    Collision* first;
  };
  struct Row {
    Collision* collision;
    int32_t set;
    int32_t body[2];  // A's solver index, then B's or -1
    int32_t index;    // auxiliary row, or the offset of the primary row in the forest's vector
    float block[2][6];  // linear, then angular part, for A and for B
  };

  bool Allocate();
  void Free();
  void ConditionMasses();
  bool AddRowSets(CollisionGroup& group);
  void ChooseForest();
  void GrowForest(int32_t body);
  void DistributeRows();
  void Normalise(Row& row) const;
  // The product of a row with a vector of kBodySize floats per body.
  static float RowDot(const Row& row, const float* bodyVector);
  // Adds scale times the row's transpose into a vector of kBodySize floats per body.
  static void AddRowTranspose(const Row& row, float scale, float* bodyVector);
  // A contact set's normal impulse over the step so far, in the units of its heavier body.
  float StepNormalImpulse(int32_t set) const;
  // The friction impulse a contact has had from this solver in the step, kept in its solver
  // cache, which the slow solver does not use otherwise (the fast solver's kernels, should they
  // take the group later in the step, find the cache marked empty and fill it afresh).
  static float& StepFriction(Collision& c) { return c.effectiveMass[0]; }
  // Whether no body turns much faster than the integration lets it.
  bool TurnsWithinLimit() const;
  // Second pass, after the level sweep, in a group with joint rows: when a joint row has been
  // moved off its target, the rows solved (with the same factors and matrix) and applied once
  // more. False, with all of the pass's work given back, when that fails.
  bool SolveAgain(float dt, CollisionGroup& group);
  // SolveSlowSystem's two halves: the forest's factors and the dense matrix, which depend on
  // the rows and the bodies' masses alone; then, for the present errors, the pivoting and the
  // multipliers of every row.
  void BuildDenseProblem();
  bool SolveDenseProblem();
  // The most any joint row misses its target by (a one-sided row only when it approaches).
  float WorstJointRowMiss(float dt) const;
  // Keeps the bodies' velocities and impulses and the rows' impulses for GiveBack, and the
  // group's padded energy for the test of ApplySlowSolution.
  void KeepGroupState();
  // Puts back the velocities and impulses that the solution, and what the pass did since it
  // kept the state, changed; in the first pass also the marks of the rigid friction rows.
  void GiveBack(bool firstPass);
  bool IsPrimary(const Row& row) const { return (sets[row.set].flags & kRowSetPrimary) != 0; }
  int32_t OtherBody(const RowSet& set, int32_t body) const { return set.bodyA == body ? set.bodyB : set.bodyA; }
  // The forest's solve of the body vector g in vector (the rest is overwritten with -e for
  // every primary row, e its right-hand side when withErrors, else 0).
  void SolvePrimary(float* vector, bool withErrors) const;

  int32_t maxRows = 0;
  int32_t maxBodies = 0;
  int32_t bodyCount = 0;
  int32_t setCount = 0;
  int32_t rowCount = 0;
  float massScale = 1.0f;
  bool stateKept = false;   // KeepGroupState ran for the solution still to be applied
  float keptEnergy = 0.0f;  // the padded energy it found

  DynamicObject** bodies = nullptr;
  BodyEntry* table = nullptr;
  float* factors = nullptr;  // mass / conditioned mass, per body
  RowSet* sets = nullptr;
  Row* rows = nullptr;
  float* multipliers = nullptr;    // per row, in the numbering of all rows
  float* primaryErrors = nullptr;  // right-hand side of the primary rows, by forest offset
  int32_t* auxiliaryRows = nullptr;  // the row behind each auxiliary row
  float* earlierImpulses = nullptr;  // per auxiliary row: what the first pass gave it
  float* savedImpulses = nullptr;    // per body: its accumulated impulse before the solution
  float* savedRowImpulses = nullptr;  // per row: its Collision's impulse before the solution
  // The forest selection: each body's edge (the set that reached it), the candidate sets
  // attached to each body in set order (offsets, then entries), and the selection's stack.
  int32_t* edges = nullptr;
  int32_t* attachedStart = nullptr;
  int32_t* attached = nullptr;
  int32_t* stackBodies = nullptr;
  int32_t* stackCursors = nullptr;
  float* scratch = nullptr;  // two vectors of the forest's size
  // Per auxiliary row, for the dense matrix: its L⁻¹Jᵀ through the forest and that times D⁻¹,
  // each a vector of the forest's size padded to ProductStride, zero off the row's path.
  float* forwardRows = nullptr;
  float* weightedRows = nullptr;
  int32_t* pathNodes = nullptr;  // one row's path
  float* solution = nullptr;
  JointForest forest;
  SlowLcp lcp;
};

// The second pass of a slow-solved group, on the levels BuildContactLevels made (bodies level by
// level and the contact sets of each level, each level closed by a null entry): every level is
// swept twice from the ground up and then frozen, so that each level is pushed on by the levels
// above it without moving those below. No body stays frozen afterwards.
void SlowSecondPass(DynamicObject* const* bodies, int32_t bodyCount, Collision* const* contactSets, int32_t entryCount,
                    float dt);

}  // namespace ZO
