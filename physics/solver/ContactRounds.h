// ContactRounds: the contact kernels for the rounds of a ContactSchedule, the round's contacts
// worked out side by side, one to each SIMD lane. The contacts of a round share no body that
// changes, so each lane does exactly what the one-contact kernels (ContactKernels.h) do for its
// contact, operation for operation; their branches become choices made lane by lane. What stays
// fixed through the pass is laid out lane by lane once, when the rounds are built; the contacts
// that the round kernels do not take (kSolverOneByOne) are listed for the one-contact kernels.
#pragma once

#include "solver/ContactSchedule.h"
#include "solver/VectorLanes.h"

#include <cstdint>

namespace ZO {

struct SolverBody;
struct SolverContact;

// Bits of ContactRound::bits, one word per lane.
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

// A round's contacts, lane by lane. A lane without a contact for the round kernels works on a
// copy of another lane's and keeps nothing.
struct alignas(64) ContactRound {
  int32_t contact[kScheduleLanes];   // the lane's contact copy
  int32_t oneByOne[kScheduleLanes];  // contacts left to the one-contact kernels, −1 for none
  uint32_t bits[kScheduleLanes];
  SolverBody* bodyA[kScheduleLanes];
  SolverBody* bodyB[kScheduleLanes];
  Lanes normal[3];  // x, y and z of each lane's
  Lanes offsetA[3];
  Lanes offsetB[3];
  Lanes turnA[3];
  Lanes turnB[3];
  Lanes inertiaA[3][3];  // the rows of each lane's body A's world inverse inertia
  Lanes inertiaB[3][3];
  Lanes massA;
  Lanes massB;
  Lanes normalTurnA;
  Lanes normalTurnB;
  Lanes restitution;
  Lanes bias;
  Lanes friction;
  Lanes radius;
  Lanes floor;
};

// Lays out the schedule's rounds (the contacts' relaxation bits already set); false when there
// are more than capacity.
bool BuildContactRounds(const ContactSchedule& schedule, const SolverContact* contacts, ContactRound* rounds,
                        int32_t capacity);

// SolveContact for each lane of the round.
void SolveContactRound(const ContactRound& round, SolverContact* contacts);

// One sweep of the relaxation for each lane of the round: forward (up), each contact pushes the
// body above it off the other, frozen; backward, the body below is frozen and the push has no
// friction. The scales are the sweep's; a forward push is weakened further for large errors.
struct RoundRelaxation {
  bool up;
  float biasScale;
  float normalScale;
  float angularScale;
  float frictionShare;  // of the normal scale
};
void RelaxContactRound(const ContactRound& round, SolverContact* contacts, const RoundRelaxation& relaxation);

// The share of a forward relaxation push kept for a velocity error e at a contact whose smaller
// radius is radius: all of it up to half a radius per second, falling to a tenth beyond.
float RelaxedShare(float e, float radius);

}  // namespace ZO
