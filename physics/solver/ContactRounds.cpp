#include "solver/ContactRounds.h"

#include "contacts/Collision.h"
#include "solver/ContactKernelRules.h"
#include "solver/SolverRecords.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace ZO {

namespace {

// Errors beyond half a radius per second are relaxed ever more weakly, down to a tenth.
constexpr float kRelaxErrorRadii = 0.5f;
constexpr float kRelaxWeakest = 0.1f;
constexpr float kRelaxFalloff = 9.0f;
constexpr float kRelaxFalloffOffset = 10.0f;

// ---- Lanes of four contacts: a float, a vector (as lanes of x, y and z) or a yes or no each.

using Mask = int32_t __attribute__((vector_size(16)));

Mask BitsOf(Lanes v) { return std::bit_cast<Mask>(v); }
Lanes FromBits(Mask m) { return std::bit_cast<Lanes>(m); }
Lanes Splat(float s) { return Lanes{s, s, s, s}; }
bool Any(Mask m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
Mask Has(Mask bits, uint32_t bit) { return (bits & static_cast<int32_t>(bit)) != 0; }
Lanes Select(Mask m, Lanes yes, Lanes no) { return FromBits((BitsOf(yes) & m) | (BitsOf(no) & ~m)); }
// std::fabs: the sign bit cleared.
Lanes AbsLanes(Lanes v) { return FromBits(BitsOf(v) & 0x7fffffff); }
// std::max(a, b): b where a < b, else a.
Lanes MaxLanes(Lanes a, Lanes b) { return Select(a < b, b, a); }

// The correctly rounded square root of each lane, as std::sqrt gives it.
Lanes SqrtLanes(Lanes v) {
#if defined(__SSE__)
  return std::bit_cast<Lanes>(_mm_sqrt_ps(std::bit_cast<__m128>(v)));
#else
  return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

struct Triple {
  Lanes x, y, z;
};

Triple operator+(const Triple& a, const Triple& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Triple operator-(const Triple& a, const Triple& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Triple operator*(const Triple& a, Lanes s) { return {a.x * s, a.y * s, a.z * s}; }
Triple Select(Mask m, const Triple& yes, const Triple& no) {
  return {Select(m, yes.x, no.x), Select(m, yes.y, no.y), Select(m, yes.z, no.z)};
}
// Cross, Dot and Rotate of foundation/, lane by lane.
Triple Cross(const Triple& a, const Triple& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Lanes Dot(const Triple& a, const Triple& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Triple Rotate(const Triple& v, const Lanes (*rows)[3]) {
  return {v.x * rows[0][0] + v.y * rows[1][0] + v.z * rows[2][0], v.x * rows[0][1] + v.y * rows[1][1] + v.z * rows[2][1],
          v.x * rows[0][2] + v.y * rows[1][2] + v.z * rows[2][2]};
}
Triple TripleOf(const Lanes* xyz) { return {xyz[0], xyz[1], xyz[2]}; }

// Four runs of four floats as four lanes: lane k of out[i] is float i of run k.
void Transpose(Lanes a, Lanes b, Lanes c, Lanes d, Lanes* out) {
  const Lanes ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
  const Lanes cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
  const Lanes ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
  const Lanes cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
  out[0] = __builtin_shufflevector(ab01, cd01, 0, 1, 4, 5);
  out[1] = __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7);
  out[2] = __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5);
  out[3] = __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7);
}

// Four vectors (x, y, z, pad) as lanes of x, of y and of z.
Triple TransposeVectors(Lanes a, Lanes b, Lanes c, Lanes d) {
  const Lanes ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
  const Lanes cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
  const Lanes ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
  const Lanes cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
  return {__builtin_shufflevector(ab01, cd01, 0, 1, 4, 5), __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7),
          __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5)};
}

// Lanes of x, y and z as four vectors with a cleared pad.
void UntransposeVectors(const Triple& t, Lanes* out) {
  const Lanes zero{};
  const Lanes xy01 = __builtin_shufflevector(t.x, t.y, 0, 4, 1, 5);
  const Lanes z01 = __builtin_shufflevector(t.z, zero, 0, 4, 1, 5);
  const Lanes xy23 = __builtin_shufflevector(t.x, t.y, 2, 6, 3, 7);
  const Lanes z23 = __builtin_shufflevector(t.z, zero, 2, 6, 3, 7);
  out[0] = __builtin_shufflevector(xy01, z01, 0, 1, 4, 5);
  out[1] = __builtin_shufflevector(xy01, z01, 2, 3, 6, 7);
  out[2] = __builtin_shufflevector(xy23, z23, 0, 1, 4, 5);
  out[3] = __builtin_shufflevector(xy23, z23, 2, 3, 6, 7);
}

Lanes LoadRun(const void* run) {
  Lanes lanes;
  std::memcpy(&lanes, run, sizeof lanes);
  return lanes;
}

// ---- One side of a round: its four bodies, as the kernels change them.

struct Side {
  SolverBody* const* body;
  Triple linear;
  Triple angular;
  Lanes inverseMass;
  Lanes accumulated;

  explicit Side(SolverBody* const* bodies) : body(bodies) {
    linear = TransposeVectors(body[0]->linearVelocity, body[1]->linearVelocity, body[2]->linearVelocity,
                              body[3]->linearVelocity);
    angular = TransposeVectors(body[0]->angularVelocity, body[1]->angularVelocity, body[2]->angularVelocity,
                               body[3]->angularVelocity);
    Lanes scalars[4];  // flags, inverse mass, mass, accumulated impulse
    Transpose(LoadRun(&body[0]->flags), LoadRun(&body[1]->flags), LoadRun(&body[2]->flags), LoadRun(&body[3]->flags),
              scalars);
    inverseMass = scalars[1];
    accumulated = scalars[3];
  }
  Triple VelocityAt(const Triple& offset) const { return linear + Cross(angular, offset); }
  // Push(body, direction, turn, impulse, s) where the mask is set.
  void Push(Mask m, const Triple& direction, const Triple& turn, Lanes impulse, Lanes s) {
    linear = Select(m, linear + direction * (impulse * inverseMass), linear);
    angular = Select(m, angular + turn * (impulse * s), angular);
    accumulated = Select(m, accumulated + AbsLanes(impulse), accumulated);
  }
  // The response along a direction: the turn per unit impulse and the inverse mass shown, with
  // the turning scaled by s; inertia holds the rows of the bodies' world inverse inertias.
  Lanes ResponseAlong(const Triple& direction, const Triple& offset, const Lanes (*inertia)[3], Lanes s,
                      Triple& turn) const {
    turn = Rotate(Cross(offset, direction), inertia);
    return inverseMass + s * Dot(direction, Cross(turn, offset));
  }
  void Store(Mask m) const {
    Lanes linears[4];
    Lanes angulars[4];
    UntransposeVectors(linear, linears);
    UntransposeVectors(angular, angulars);
    for (int lane = 0; lane < kScheduleLanes; ++lane) {
      if (m[lane] == 0) continue;
      body[lane]->linearVelocity = linears[lane];
      body[lane]->angularVelocity = angulars[lane];
      body[lane]->accumulatedImpulse = accumulated[lane];
    }
  }
};

// What the kernels change of the round's contacts.
struct RoundState {
  Mask bits;   // the round's lane bits
  Mask lanes;  // the lanes the round kernels take
  Mask flags;  // the Collisions' flags
  Lanes impulse;
  Mask usedA{};
  Mask usedB{};

  RoundState(const ContactRound& round, const SolverContact* contacts) {
    bits = BitsOf(LoadRun(round.bits));
    lanes = Has(bits, kRoundLane);
    const SolverContact* c[4];
    for (int lane = 0; lane < kScheduleLanes; ++lane) c[lane] = &contacts[round.contact[lane]];
    Lanes scalars[4];  // flags, restitution, bias, impulse
    Transpose(LoadRun(&c[0]->flags), LoadRun(&c[1]->flags), LoadRun(&c[2]->flags), LoadRun(&c[3]->flags), scalars);
    flags = BitsOf(scalars[0]);
    impulse = scalars[3];
  }
  void Store(const ContactRound& round, SolverContact* contacts) const {
    for (int lane = 0; lane < kScheduleLanes; ++lane) {
      if (lanes[lane] == 0) continue;
      SolverContact& c = contacts[round.contact[lane]];
      c.flags = static_cast<uint32_t>(flags[lane]);
      c.impulse = impulse[lane];
      if (usedA[lane] != 0) c.solverBits |= kSolverUsedResponseA;
      if (usedB[lane] != 0) c.solverBits |= kSolverUsedResponseB;
    }
  }
};

// Friction after a normal impulse j (negative) where rubs is set, or the hold of a loaded contact
// where hold is set: the impulse along the sliding direction that would stop the sliding, inside
// the cone for a push's friction, applied with the share frictionScale (pushes) and the turning
// scaled by s; aTakes and bTakes say which sides take it.
void Rub(const ContactRound& round, RoundState& state, Side& a, Side& b, Mask rubs, Mask hold, Lanes j,
         Mask aTakes, Mask bTakes, Lanes frictionScale, Lanes s) {
  const Triple normal = TripleOf(round.normal);
  const Triple offsetA = TripleOf(round.offsetA);
  const Triple offsetB = TripleOf(round.offsetB);
  const Lanes zero = Splat(0.0f);
  const Triple relative = a.VelocityAt(offsetA) - b.VelocityAt(offsetB);
  const Triple sliding = relative - normal * Dot(normal, relative);
  const Lanes speed = SqrtLanes(Dot(sliding, sliding));
  const Mask slow = speed < Splat(kStickingSpeedRadii) * round.radius;
  state.flags = state.flags | ((rubs & slow) & static_cast<int32_t>(kCollisionSticking));
  Mask stops = (rubs | hold) & ~slow;
  const Triple tangent = sliding * (Splat(1.0f) / speed);
  Triple turnA;
  Triple turnB;
  const Lanes massA = a.ResponseAlong(tangent, offsetA, round.inertiaA, s, turnA);
  const Lanes massB = b.ResponseAlong(tangent, offsetB, round.inertiaB, s, turnB);
  Lanes k = zero;
  k = Select(aTakes, k + massA, k);
  k = Select(bTakes, k + massB, k);
  stops = stops & (k > zero);
  const Lanes stop = speed / k;
  // A push's friction stays inside its cone unless the contact sticks and barely slides.
  const Mask holds = Has(state.flags, kCollisionSticking) & (speed <= round.radius);
  const Mask cone = rubs & ~Has(state.bits, kRoundUnlimited) & ~holds;
  const Lanes limit = round.friction * -j;
  const Mask within = stop <= limit;
  state.flags = state.flags | ((stops & cone & within) & static_cast<int32_t>(kCollisionSticking));
  const Lanes rubbing = Select(cone & ~within, limit, stop) * frictionScale;
  const Lanes impulse = Select(rubs, rubbing, stop);
  // A hold stops the sliding only when the load the contact has carried could.
  const Mask holdsLoad = hold & ~(stop > round.friction * state.impulse);
  const Mask applies = stops & (rubs | holdsLoad);
  a.Push(applies & aTakes, tangent, turnA, -impulse, s);
  b.Push(applies & bTakes, tangent, turnB, impulse, s);
}

// The velocity error, with the bias of positional corrections scaled by biasScale.
Lanes VelocityError(const ContactRound& round, const Side& a, const Side& b, Mask bits, float biasScale) {
  const Triple relative = a.VelocityAt(TripleOf(round.offsetA)) - b.VelocityAt(TripleOf(round.offsetB));
  const Lanes scale = Select(Has(bits, kRoundPositional), Splat(biasScale), Splat(1.0f));
  return round.restitution + (Dot(TripleOf(round.normal), relative) - scale * round.bias);
}

}  // namespace

float RelaxedShare(float e, float radius) {
  const float y = std::max(0.0f, std::fabs(e) / radius - kRelaxErrorRadii);
  const float y2 = y * y;
  return kRelaxWeakest + kRelaxFalloff / (kRelaxFalloffOffset + y2 * y2);
}

bool BuildContactRounds(const ContactSchedule& schedule, const SolverContact* contacts, ContactRound* rounds,
                        int32_t capacity) {
  if (schedule.numRounds > capacity) return false;
  for (int32_t r = 0; r < schedule.numRounds; ++r) {
    ContactRound& round = rounds[r];
    const int32_t* indices = &schedule.lanes[r * kScheduleLanes];
    int32_t first = -1;
    for (int lane = 0; lane < kScheduleLanes; ++lane) {
      round.oneByOne[lane] = -1;
      round.contact[lane] = -1;
      round.bits[lane] = 0;
      const int32_t index = indices[lane];
      if (index < 0) continue;
      if ((contacts[index].solverBits & kSolverOneByOne) != 0) {
        round.oneByOne[lane] = index;
        continue;
      }
      round.contact[lane] = index;
      if (first < 0) first = index;
    }
    if (first < 0) first = indices[0];  // a round the one-contact kernels take whole
    for (int lane = 0; lane < kScheduleLanes; ++lane) {
      const bool own = round.contact[lane] >= 0;
      if (!own) round.contact[lane] = first;
      const SolverContact& c = contacts[round.contact[lane]];
      round.bodyA[lane] = c.objectA;
      round.bodyB[lane] = c.objectB != nullptr ? c.objectB : c.objectA;
      if (!own) continue;
      const SolverBody& b = *c.objectB;
      uint32_t bits = kRoundLane;
      if ((c.objectA->flags & kTakesMask) == kBodyInMovingList) bits |= kRoundATakes;
      if ((c.flags & kCollisionSideBNoImpulse) == 0 && (b.flags & kTakesMask) == kBodyInMovingList) bits |= kRoundBTakes;
      if ((c.flags & kCollisionNoFriction) == 0) bits |= kRoundFriction;
      if ((c.flags & (kCollisionNoFriction | kCollisionRotationOnly)) == 0) bits |= kRoundMayHold;
      if ((c.flags & kCollisionUnlimitedFriction) != 0) bits |= kRoundUnlimited;
      if ((c.flags & kCollisionPositionalBias) != 0) bits |= kRoundPositional;
      if ((c.solverBits & kSolverRelaxAAbove) != 0) bits |= kRoundAAbove;
      if ((c.solverBits & kSolverRelaxBAbove) != 0) bits |= kRoundBAbove;
      if ((c.solverBits & kSolverRelaxABelow) != 0) bits |= kRoundABelow;
      if ((c.solverBits & kSolverRelaxBBelow) != 0) bits |= kRoundBBelow;
      round.bits[lane] = bits;
    }
    const SolverContact* c[4];
    for (int lane = 0; lane < kScheduleLanes; ++lane) c[lane] = &contacts[round.contact[lane]];
    auto lay = [&](Lanes SolverContact::*vector, Lanes* out) {
      const Triple t = TransposeVectors(c[0]->*vector, c[1]->*vector, c[2]->*vector, c[3]->*vector);
      out[0] = t.x;
      out[1] = t.y;
      out[2] = t.z;
    };
    lay(&SolverContact::normal, round.normal);
    lay(&SolverContact::offsetA, round.offsetA);
    lay(&SolverContact::offsetB, round.offsetB);
    lay(&SolverContact::responseTurnA, round.turnA);
    lay(&SolverContact::responseTurnB, round.turnB);
    for (int row = 0; row < 3; ++row) {
      for (auto [inertia, bodies] : {std::pair{round.inertiaA, round.bodyA}, std::pair{round.inertiaB, round.bodyB}}) {
        const Triple t = TransposeVectors(Load(bodies[0]->worldInverseInertia.row[row]),
                                          Load(bodies[1]->worldInverseInertia.row[row]),
                                          Load(bodies[2]->worldInverseInertia.row[row]),
                                          Load(bodies[3]->worldInverseInertia.row[row]));
        inertia[row][0] = t.x;
        inertia[row][1] = t.y;
        inertia[row][2] = t.z;
      }
    }
    Lanes scalars[4];
    Transpose(LoadRun(&c[0]->responseMassA), LoadRun(&c[1]->responseMassA), LoadRun(&c[2]->responseMassA),
              LoadRun(&c[3]->responseMassA), scalars);
    round.massA = scalars[0];
    round.massB = scalars[1];
    round.normalTurnA = scalars[2];
    round.normalTurnB = scalars[3];
    Transpose(LoadRun(&c[0]->flags), LoadRun(&c[1]->flags), LoadRun(&c[2]->flags), LoadRun(&c[3]->flags), scalars);
    round.restitution = scalars[1];
    round.bias = scalars[2];
    Transpose(LoadRun(&c[0]->frictionCoefficient), LoadRun(&c[1]->frictionCoefficient),
              LoadRun(&c[2]->frictionCoefficient), LoadRun(&c[3]->frictionCoefficient), scalars);
    round.friction = scalars[0];
    round.radius = scalars[1];
    round.floor = scalars[2];
  }
  return true;
}

// SolveContact, lane by lane: the push apart of an approaching contact with its friction, or the
// hold of a loaded one that parts.
void SolveContactRound(const ContactRound& round, SolverContact* contacts) {
  RoundState state(round, contacts);
  if (!Any(state.lanes)) return;
  Side a(round.bodyA);
  Side b(round.bodyB);
  const Mask bTakes = Has(state.bits, kRoundBTakes);
  const Lanes zero = Splat(0.0f);
  const Lanes full = Splat(kFullTurning);
  const Lanes e = VelocityError(round, a, b, state.bits, kFullBias);
  const Mask separating = e >= zero;
  const Mask push = state.lanes & ~separating;
  const Mask hold = state.lanes & separating & Has(state.bits, kRoundMayHold) & (state.impulse > zero);
  Lanes j = zero;
  if (Any(push)) {
    // The effective masses of the step: body A always takes the push.
    const Lanes k = Select(bTakes, round.massA + round.massB, round.massA);
    j = e / k;
    state.impulse = Select(push, state.impulse + AbsLanes(j), state.impulse);
    a.Push(push, TripleOf(round.normal), TripleOf(round.turnA), -j, full);
    b.Push(push & bTakes, TripleOf(round.normal), TripleOf(round.turnB), j, full);
    state.usedA = push;
    state.usedB = push & bTakes;
  }
  const Mask rubs = push & Has(state.bits, kRoundFriction) & ~(j > round.floor);
  if (Any(rubs | hold)) Rub(round, state, a, b, rubs, hold, j, state.lanes, bTakes, Splat(1.0f), full);
  a.Store(state.lanes);
  b.Store(state.lanes);
  state.Store(round, contacts);
}

// ApplyRelaxedContactImpulse, lane by lane, with the frozen side taking nothing.
void RelaxContactRound(const ContactRound& round, SolverContact* contacts, const RoundRelaxation& relaxation) {
  RoundState state(round, contacts);
  // Forward, the body above is pushed and the other frozen; backward, the body below is frozen.
  const Mask pushesA = relaxation.up ? Has(state.bits, kRoundAAbove) : Has(state.bits, kRoundBBelow);
  const Mask pushesB = relaxation.up ? Has(state.bits, kRoundBAbove) : Has(state.bits, kRoundABelow);
  // A lane pushes the side that is not frozen, if it takes impulses.
  const Mask aTakes = pushesA & Has(state.bits, kRoundATakes);
  const Mask bTakes = pushesB & Has(state.bits, kRoundBTakes);
  Mask relaxes = state.lanes & (pushesA | pushesB);
  if (!Any(relaxes)) return;
  Side a(round.bodyA);
  Side b(round.bodyB);
  const Lanes zero = Splat(0.0f);
  const Lanes e = VelocityError(round, a, b, state.bits, relaxation.biasScale);
  Lanes scale = Splat(relaxation.normalScale);
  if (relaxation.up) {
    const Lanes y = MaxLanes(zero, AbsLanes(e) / round.radius - Splat(kRelaxErrorRadii));
    const Lanes y2 = y * y;
    scale = scale * (Splat(kRelaxWeakest) + Splat(kRelaxFalloff) / (Splat(kRelaxFalloffOffset) + y2 * y2));
  }
  const Lanes frictionScale = relaxation.up ? Splat(relaxation.frictionShare) * scale : Splat(0.0f);
  relaxes = relaxes & (aTakes | bTakes) & ~(e >= zero);
  const Lanes s = Splat(relaxation.angularScale);
  Lanes k = zero;
  k = Select(aTakes, k + (a.inverseMass + s * round.normalTurnA), k);
  k = Select(bTakes, k + (b.inverseMass + s * round.normalTurnB), k);
  relaxes = relaxes & (k > zero);
  if (!Any(relaxes)) return;
  const Lanes j = e / k * scale;
  state.impulse = Select(relaxes, state.impulse + AbsLanes(j), state.impulse);
  a.Push(relaxes & aTakes, TripleOf(round.normal), TripleOf(round.turnA), -j, s);
  b.Push(relaxes & bTakes, TripleOf(round.normal), TripleOf(round.turnB), j, s);
  const Mask rubs = relaxes & Has(state.bits, kRoundFriction) & ~(j > round.floor);
  if (Any(rubs)) Rub(round, state, a, b, rubs, Mask{}, j, relaxes & aTakes, relaxes & bTakes, frictionScale, s);
  a.Store(state.lanes);
  b.Store(state.lanes);
  state.Store(round, contacts);
}

}  // namespace ZO
