/*
 * Sends each call on a set of contact rounds to the kernels built for its lane count, 4, 8 or 16,
 * and does the relaxation of a single contact with the one-contact kernels. The width is chosen
 * from what the processor reports, and storage, building and sweeps must then all use that width.
 * Around the sweeps, LoadRoundStates fills the state table from the contact copies and
 * StoreRoundStates brings the results back. RelaxContact steers each push through the bodies'
 * frozen flags, which it sets just before a kernel call and resets after it.
 */
#include "solver/ContactRounds.h"

#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "solver/ContactKernelRules.h"
#include "solver/ContactKernels.h"
#include "solver/SolverRecords.h"
#include "solver/VectorLanes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE__)
#include <immintrin.h>
#endif

namespace ZO {

// The kernels four lanes wide, for every processor.
namespace lanes4 {
// The include sits inside the namespace, so its functions become lanes4:: ones and cannot clash
// with the wide kernels of the same names.
#define ZO_ROUND_LANES 4
#include "solver/ContactRoundKernels.inc"
#undef ZO_ROUND_LANES
}  // namespace lanes4

#if defined(__x86_64__)
// The wide kernels (ContactRoundsWide.cpp).
#define ZO_WIDE_ROUNDS 1
namespace lanes8 {
size_t RoundBytes();
bool BuildRounds(const ContactSchedule& schedule, const SolverContact* contacts, void* storage, int32_t capacity);
void SolveRounds(const ContactRounds& rounds, SolverContact* contacts, bool backward);
void RelaxRounds(const ContactRounds& rounds, SolverContact* contacts, bool backward, const RoundRelaxation& relaxation);
}  // namespace lanes8
namespace lanes16 {
size_t RoundBytes();
bool BuildRounds(const ContactSchedule& schedule, const SolverContact* contacts, void* storage, int32_t capacity);
void SolveRounds(const ContactRounds& rounds, SolverContact* contacts, bool backward);
void RelaxRounds(const ContactRounds& rounds, SolverContact* contacts, bool backward, const RoundRelaxation& relaxation);
}  // namespace lanes16
#endif

namespace {

// A null body, as on a contact without a body B, is passed over. Switching off clears the bit
// whatever it was before, so a caller that must keep an earlier freeze has to save the flags
// itself.
void SetFrozen(SolverBody* body, bool on) {
  if (body != nullptr) body->flags = on ? (body->flags | kBodyFrozen) : (body->flags & ~kBodyFrozen);
}

// The share of a forward push kept for the velocity error e at a contact of the smaller radius.
float RelaxedShare(float e, float radius) {
  // Only the part of the error beyond kRelaxErrorRadii radii counts; below that y is 0 and the
  // share is at its largest.
  const float y = std::max(0.0f, std::fabs(e) / radius - kRelaxErrorRadii);
  const float y2 = y * y;
  // The excess enters by its fourth power: y = 2 adds 16 to the offset, y = 3 adds 81, so the
  // share soon sinks towards kRelaxWeakest.
  return kRelaxWeakest + kRelaxFalloff / (kRelaxFalloffOffset + y2 * y2);
}

}  // namespace

// A wide width needs both its kernels in the build and the instructions in the processor, hence
// the question at run time.
bool RunsRoundLanes(int32_t lanes) {
  switch (lanes) {
    case 4:
      return true;
#if defined(ZO_WIDE_ROUNDS)
    case 8:
      return __builtin_cpu_supports("avx2");
    case 16:
      return __builtin_cpu_supports("avx512f");
#endif
    default:
      return false;
  }
}

int32_t WidestRoundLanes() {
#if defined(ZO_TEST_ROUND_LANES)
  // A test build may hold the rounds to a narrower width, to show that the width changes no bit.
  if (RunsRoundLanes(ZO_TEST_ROUND_LANES)) return ZO_TEST_ROUND_LANES;
#endif
  // Widest first, since the first width that runs is taken.
  for (int32_t lanes : {16, 8}) {
    if (RunsRoundLanes(lanes)) return lanes;
  }
  return 4;
}

size_t ContactRoundBytes(int32_t lanes) {
#if defined(ZO_WIDE_ROUNDS)
  if (lanes == 16) return lanes16::RoundBytes();
  if (lanes == 8) return lanes8::RoundBytes();
#endif
  static_cast<void>(lanes);
  return lanes4::RoundBytes();
}

bool BuildContactRounds(const ContactSchedule& schedule, const SolverContact* contacts, ContactRounds& rounds) {
  // Cleared first, so a failed build leaves no rounds to sweep.
  rounds.numRounds = 0;
  // Rounds grouped for 8 lanes cannot be laid out in 4, so the widths must agree.
  if (schedule.width != rounds.lanes) return false;
  bool built = false;
  switch (rounds.lanes) {
#if defined(ZO_WIDE_ROUNDS)
    case 16:
      built = lanes16::BuildRounds(schedule, contacts, rounds.storage, rounds.capacity);
      break;
    case 8:
      built = lanes8::BuildRounds(schedule, contacts, rounds.storage, rounds.capacity);
      break;
#endif
    default:
      built = lanes4::BuildRounds(schedule, contacts, rounds.storage, rounds.capacity);
      break;
  }
  if (built) rounds.numRounds = schedule.numRounds;
  return built;
}

void SolveContactRounds(const ContactRounds& rounds, SolverContact* contacts, bool backward) {
  // The processor is not asked again here: rounds.lanes must be a width that RunsRoundLanes
  // accepted.
  switch (rounds.lanes) {
#if defined(ZO_WIDE_ROUNDS)
    case 16:
      lanes16::SolveRounds(rounds, contacts, backward);
      return;
    case 8:
      lanes8::SolveRounds(rounds, contacts, backward);
      return;
#endif
    default:
      lanes4::SolveRounds(rounds, contacts, backward);
      return;
  }
}

void RelaxContactRounds(const ContactRounds& rounds, SolverContact* contacts, bool backward,
                        const RoundRelaxation& relaxation) {
  switch (rounds.lanes) {
#if defined(ZO_WIDE_ROUNDS)
    case 16:
      lanes16::RelaxRounds(rounds, contacts, backward, relaxation);
      return;
    case 8:
      lanes8::RelaxRounds(rounds, contacts, backward, relaxation);
      return;
#endif
    default:
      lanes4::RelaxRounds(rounds, contacts, backward, relaxation);
      return;
  }
}

void LoadRoundStates(const SolverContact* contacts, int32_t count, RoundContactState* states) {
  // State i belongs to contact i, and used starts at 0 to gather only the bits set from here on.
  for (int32_t i = 0; i < count; ++i) states[i] = {contacts[i].flags, contacts[i].impulse, 0, 0};
}

void StoreRoundStates(const RoundContactState* states, int32_t count, SolverContact* contacts) {
  for (int32_t i = 0; i < count; ++i) {
    SolverContact& c = contacts[i];
    if ((c.solverBits & kSolverOneByOne) != 0) continue;  // the state is the copy's own
    c.flags = states[i].flags;
    c.impulse = states[i].impulse;
    // Or-ed in, so that bits the copy already had survive.
    c.solverBits |= states[i].used;
  }
}

void RelaxContact(SolverContact& c, const RoundRelaxation& relaxation) {
  SolverBody* a = c.objectA;
  SolverBody* b = c.objectB;
  float scale = relaxation.normalScale;
  if (relaxation.kind == RoundRelaxation::kShock) {
    // The bodies frozen at this contact's turn are frozen for its push.
    const uint32_t flagsA = a->flags;
    const uint32_t flagsB = b != nullptr ? b->flags : 0;
    // Both flags are overwritten here, set or cleared, which is why they were saved above and are
    // put back whole after the push.
    SetFrozen(a, (c.solverBits & kSolverShockATakes) == 0);
    SetFrozen(b, (c.solverBits & kSolverShockBTakes) == 0);
    ApplyRelaxedContactImpulse(ContactVelocityError(c), scale, relaxation.frictionShare, c, relaxation.angularScale);
    a->flags = flagsA;
    if (b != nullptr) b->flags = flagsB;
    return;
  }
  // A two-sided row gets half the push in the up and down sweeps, 0.8 becoming 0.4; the shock
  // sweep has returned by now and keeps the full scale.
  if ((c.flags & kCollisionTwoSided) != 0) scale *= 0.5f;
  if (relaxation.kind == RoundRelaxation::kDown) {
    // The body below is frozen; the push has no friction.
    if ((c.solverBits & (kSolverRelaxABelow | kSolverRelaxBBelow)) == 0) return;
    for (auto [below, body] : {std::pair{(c.solverBits & kSolverRelaxABelow) != 0, a},
                               std::pair{(c.solverBits & kSolverRelaxBBelow) != 0, b}}) {
      if (!below) continue;
      SetFrozen(body, true);
      // The error is worked out anew for each side, so if both bits are set the second push sees
      // the speeds the first one left.
      ApplyRelaxedContactImpulse(ContactVelocityError(c, relaxation.biasScale), scale, relaxation.frictionShare, c,
                                 relaxation.angularScale);
      SetFrozen(body, false);
    }
    return;
  }
  // The body above is pushed off the other, which is frozen meanwhile.
  const bool aAbove = (c.solverBits & kSolverRelaxAAbove) != 0;
  const bool bAbove = (c.solverBits & kSolverRelaxBAbove) != 0;
  if (aAbove || bAbove) {
    // Measured once, before either push: with both bits set, both sides use this same error and
    // scale, unlike the downward sweep.
    const float e = ContactVelocityError(c, relaxation.biasScale);
    scale *= RelaxedShare(e, c.referenceRadius);
    // Taken from the scale already weakened: 0.4 with a relaxed share of 0.5 gives 0.2, and a
    // friction share of 0.5 then gives 0.1.
    const float frictionScale = relaxation.frictionShare * scale;
    if (aAbove) {
      SetFrozen(b, true);
      ApplyRelaxedContactImpulse(e, scale, frictionScale, c, relaxation.angularScale);
      SetFrozen(b, false);
    }
    if (bAbove) {
      SetFrozen(a, true);
      ApplyRelaxedContactImpulse(e, scale, frictionScale, c, relaxation.angularScale);
      SetFrozen(a, false);
    }
  }
  // Reached also when neither body is above, so a contact's upward turn ends with both bodies
  // unfrozen.
  SetFrozen(a, false);
  SetFrozen(b, false);
}

}  // namespace ZO
