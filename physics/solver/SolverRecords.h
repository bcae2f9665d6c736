// SolverBody and SolverContact: what the fast solver's sweeps read and write of a group's bodies
// and Collisions, copied out once per pass into tables laid out in the order the sweeps take
// them, and copied back when the pass is done. The values that stay fixed through a pass (each
// contact's offsets from the centres of mass, its smaller radius, the turning its bodies show
// along its normal) are worked out once, as the kernels would work them out each time; the
// velocities, impulses and flags change from sweep to sweep.
#pragma once

#include "foundation/Mat33.h"
#include "solver/VectorLanes.h"

#include <cstddef>
#include <cstdint>

namespace ZO {

class DynamicObject;
struct Collision;

struct alignas(64) SolverBody {
  Lanes linearVelocity;
  Lanes angularVelocity;
  uint32_t flags;  // the body's flags; the sweeps freeze and thaw bodies here
  float inverseMass;
  float mass;
  float accumulatedImpulse;
  Mat33 worldInverseInertia;
  DynamicObject* body;
};

// Bits of SolverContact::solverBits.
constexpr uint32_t kSolverPushesOut = 0x1;  // a deep overlap whose push apart is held back
// A side's effective mass was kept from an earlier step (it is then not this pass's turning,
// which the relaxation works out afresh), or the kernels asked for it in this pass, so that the
// Collision keeps it as the kernels would have left it.
constexpr uint32_t kSolverKeptResponseA = 0x2;
constexpr uint32_t kSolverKeptResponseB = 0x4;
constexpr uint32_t kSolverUsedResponseA = 0x8;
constexpr uint32_t kSolverUsedResponseB = 0x100;
// A contact the round kernels leave to the kernels that take one contact at a time: a joint
// row, one without a body B, a deep overlap held back, one that kept its effective masses.
constexpr uint32_t kSolverOneByOne = 0x200;
// Which bodies the relaxation pushes off which: A above B (forward sweeps) or below it (backward
// sweeps), B above or below A. They depend on the normal, the levels and the sides only.
constexpr uint32_t kSolverRelaxAAbove = 0x10;
constexpr uint32_t kSolverRelaxBAbove = 0x20;
constexpr uint32_t kSolverRelaxABelow = 0x40;
constexpr uint32_t kSolverRelaxBBelow = 0x80;
// Which sides the first pass's shock sweep pushes: those not frozen when the contact's turn comes.
constexpr uint32_t kSolverShockATakes = 0x400;
constexpr uint32_t kSolverShockBTakes = 0x800;

struct alignas(16) SolverContact {
  Lanes normal;
  Lanes offsetA;  // position − body A's centre of mass
  Lanes offsetB;  // the same for body B (zero without one)
  // The effective masses of the normal push, as the Collision caches them: the turning per
  // unit impulse of each side and the inverse mass it shows.
  Lanes responseTurnA;
  Lanes responseTurnB;
  float responseMassA;
  float responseMassB;
  // Dot(normal, Cross(turning, offset)) of each side this pass: the part of its inverse mass
  // along the normal that the relaxation scales.
  float normalTurnA;
  float normalTurnB;
  uint32_t flags;  // the Collision's
  float restitution;
  float bias;
  float impulse;
  float frictionCoefficient;
  float referenceRadius;  // the smaller body's
  float frictionFloor;    // normal impulses above this (negative) carry no friction
  uint32_t solverBits;
  SolverBody* objectA;
  SolverBody* objectB;  // null when the Collision has no body B
  Collision* source;
};

// The round kernels read the scalars four at a time.
static_assert(offsetof(SolverContact, responseMassA) == 80 && offsetof(SolverContact, flags) == 96 &&
              offsetof(SolverContact, frictionCoefficient) == 112 && offsetof(SolverContact, solverBits) == 124);
static_assert(offsetof(SolverBody, flags) == 32 && offsetof(SolverBody, accumulatedImpulse) == 44 &&
              offsetof(SolverBody, worldInverseInertia) == 48);

}  // namespace ZO
