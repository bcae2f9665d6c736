// ContactRounds: the contact kernels for the rounds of a ContactSchedule, the round's contacts
// worked out side by side, one to each SIMD lane. The contacts of a round share no body that
// changes, so each lane does exactly what the one-contact kernels (ContactKernels.h) do for its
// contact, operation for operation; their branches become choices made lane by lane, and the
// results are the same bits whatever the width of the rounds. Rounds come 16 lanes wide where
// the processor has AVX-512, 8 where it has AVX2, else 4 (without fused multiply-adds, which
// the build never forms). What stays fixed through the pass is laid out lane by lane once, when
// the rounds are built; the contacts that the round kernels do not take (kSolverOneByOne) go to
// the one-contact kernels as their round comes.
#pragma once

#include "solver/ContactSchedule.h"

#include <cstddef>
#include <cstdint>

namespace ZO {

struct SolverContact;

// Bits of a round's lanes.
constexpr uint32_t kRoundLane = 0x1;         // the round kernels take the lane's contact
constexpr uint32_t kRoundATakes = 0x2;       // its body A, unfrozen, takes impulses
constexpr uint32_t kRoundBTakes = 0x4;       // its side B takes impulses
constexpr uint32_t kRoundFriction = 0x8;     // it has friction
constexpr uint32_t kRoundMayHold = 0x10;     // it may hold what it carried (friction, not a turning row)
constexpr uint32_t kRoundUnlimited = 0x20;   // its friction knows no cone
constexpr uint32_t kRoundPositional = 0x40;  // its bias is a positional correction
constexpr uint32_t kRoundAAbove = 0x80;      // the relaxation's forward sweeps push A off B
constexpr uint32_t kRoundBAbove = 0x100;     // or B off A
constexpr uint32_t kRoundABelow = 0x200;     // the backward sweeps push B off a frozen A
constexpr uint32_t kRoundBBelow = 0x400;     // or A off a frozen B
constexpr uint32_t kRoundShockA = 0x800;     // the shock sweep pushes A (not frozen then)
constexpr uint32_t kRoundShockB = 0x1000;    // and B

// The widest rounds the processor runs: 16, 8 or 4 lanes; and whether it runs a width.
int32_t WidestRoundLanes();
bool RunsRoundLanes(int32_t lanes);
// The bytes one round takes at a width.
size_t ContactRoundBytes(int32_t lanes);

// What the kernels change of a contact copy, kept apart for the round kernels in a table much
// smaller than the copies, in the copies' order: the round kernels read and write it in place of
// the copy's own fields while the rounds run (LoadRoundStates, StoreRoundStates). The contacts
// the one-contact kernels take keep their state in their copies.
struct alignas(16) RoundContactState {
  uint32_t flags;
  float impulse;
  uint32_t used;  // kSolverUsedResponse… bits the round kernels set
  uint32_t pad;
};
void LoadRoundStates(const SolverContact* contacts, int32_t count, RoundContactState* states);
void StoreRoundStates(const RoundContactState* states, int32_t count, SolverContact* contacts);

// A schedule's rounds laid out for the round kernels, in storage for capacity rounds.
struct ContactRounds {
  void* storage = nullptr;
  RoundContactState* states = nullptr;  // one per contact copy
  int32_t lanes = 4;
  int32_t capacity = 0;
  int32_t numRounds = 0;
};

// Lays out the schedule's rounds (of rounds.lanes lanes; the contacts' relaxation bits already
// set); false when there are more than the capacity.
bool BuildContactRounds(const ContactSchedule& schedule, const SolverContact* contacts, ContactRounds& rounds);

// One plain sweep: SolveContact for each contact, round by round, first to last or last to first.
void SolveContactRounds(const ContactRounds& rounds, SolverContact* contacts, bool backward);

// One sweep of the relaxation. Forward (up), each contact pushes the body above it off the other,
// frozen, and a push is weakened further for large errors; backward (down), the body below is
// frozen and the push has no friction; in the first pass's shock sweep, each level is frozen once
// it is placed, and each contact pushes what is not frozen when its turn comes. The scales are the
// sweep's.
struct RoundRelaxation {
  enum Kind { kUp, kDown, kShock };
  Kind kind;
  float biasScale;
  float normalScale;
  float angularScale;
  float frictionShare;  // of the normal scale going up; the friction scale otherwise
};
void RelaxContactRounds(const ContactRounds& rounds, SolverContact* contacts, bool backward,
                        const RoundRelaxation& relaxation);
// The same for one contact, as the one-contact kernels do it.
void RelaxContact(SolverContact& contact, const RoundRelaxation& relaxation);

}  // namespace ZO
