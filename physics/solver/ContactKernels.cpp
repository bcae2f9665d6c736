#include "solver/ContactKernels.h"

#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "foundation/ProcessState.h"
#include "solver/ContactKernelRules.h"
#include "solver/SolverRecords.h"
#include "solver/VectorLanes.h"
#include "world/SimulationContext.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace ZO {

namespace {

// Joint rows: the position error is pushed out at this rate (per second), gently beyond a
// tenth of the smaller body's size and never faster than the limit below.
constexpr float kRowErrorRate = 80.0f;
constexpr float kRowSoftShare = 0.1f;
constexpr float kRowSoftSlope = 0.1f;
constexpr float kRowSpeedLimitRadii = 1.5f;
constexpr float kCalmRowErrorRate = 1.2f;
// Contacts shallower than this share of the smaller body's size get no push apart.
constexpr float kSlopShare = 0.02f;
// A swept contact bounces only when its bounce term (the restitution times the approach, times
// 1 + the contact's time) reaches this many smaller radii per second,
// and a penetrating contact bounces only above a tenth of a radius per second.
constexpr float kBounceSpeedRadii = 2.0f;
constexpr float kPenetratingBounceRadii = 0.1f;
// Soft rows close their error gently, and never open faster than half a radius per second.
constexpr float kSoftClosingRate = 0.7f;
constexpr float kSoftOpeningRate = 0.25f;
constexpr float kSoftSpeedRadii = 0.5f;
// Penetration is pushed out at this rate beyond the slop, much more gently beyond the slop
// again; the depth counted is at most a tenth of |gravity|.
constexpr float kPushOutRate = 50.0f;
constexpr float kPushOutSoftSlope = 0.02f;
constexpr float kPushOutDepthPerGravity = 0.1f;
constexpr float kClosingRate = 0.7f;
// A contact deeper than a fifth of the smaller body's size is an overlap, not a body resting on
// another.
constexpr float kDeepOverlapShare = 0.2f;

// ---- What the kernels read of a Collision and of a solver record: the same values, the
// Collision's worked out where they are needed, the record's copied out for the pass.

float ReferenceRadius(const Collision& c) {
  const DynamicObject* b = c.objectB;
  return b == nullptr ? c.objectA->contactRadius : std::min(c.objectA->contactRadius, b->contactRadius);
}
float ReferenceRadius(const SolverContact& c) { return c.referenceRadius; }

Lanes NormalOf(const Collision& c) { return Load(c.normal); }
Lanes NormalOf(const SolverContact& c) { return c.normal; }

// The contact's offset from each body's centre of mass.
Lanes OffsetA(const Collision& c) { return Load(c.position) - Load(c.objectA->centreOfMass); }
Lanes OffsetB(const Collision& c) { return Load(c.position) - Load(c.objectB->centreOfMass); }
Lanes OffsetA(const SolverContact& c) { return c.offsetA; }
Lanes OffsetB(const SolverContact& c) { return c.offsetB; }

Lanes LinearOf(const DynamicObject& body) { return Load(body.linearVelocity); }
Lanes AngularOf(const DynamicObject& body) { return Load(body.angularVelocity); }
Lanes LinearOf(const SolverBody& body) { return body.linearVelocity; }
Lanes AngularOf(const SolverBody& body) { return body.angularVelocity; }
void SetVelocities(DynamicObject& body, Lanes linear, Lanes angular) {
  StoreXYZ(body.linearVelocity, linear);
  StoreXYZ(body.angularVelocity, angular);
}
void SetVelocities(SolverBody& body, Lanes linear, Lanes angular) {
  body.linearVelocity = linear;
  body.angularVelocity = angular;
}
void SetAngular(DynamicObject& body, Lanes angular) { StoreXYZ(body.angularVelocity, angular); }
void SetAngular(SolverBody& body, Lanes angular) { body.angularVelocity = angular; }

float LighterMass(const Collision& c) {
  return c.objectB != nullptr ? std::min(c.objectA->mass, c.objectB->mass) : c.objectA->mass;
}
float FrictionFloor(const Collision& c) { return -LighterMass(c) * processState.simulation.gravityEpsilon; }
float FrictionFloor(const SolverContact& c) { return c.frictionFloor; }

float GravityMagnitude(const SimulationContext* context) { return context != nullptr ? context->gravityMagnitude : 0.0f; }
float GravityMagnitude(const Collision& c) { return GravityMagnitude(c.objectA->context); }
float GravityMagnitude(const SolverContact& c) { return GravityMagnitude(c.objectA->body->context); }

// Whether a contact's push apart is a correction of a deep overlap (not a soft row's): the
// contacts that rest in the slop push too gently to add up to anything.
bool PushesOut(const Collision& c) {
  return (c.flags & (kCollisionPositionalBias | kCollisionSoftContact)) == kCollisionPositionalBias && IsDeepOverlap(c);
}
bool PushesOut(const SolverContact& c) { return (c.solverBits & kSolverPushesOut) != 0; }

// ---- The kernels

template <class Body>
Lanes VelocityAt(const Body& body, Lanes offset) {
  return LinearOf(body) + CrossLanes(AngularOf(body), offset);
}

// The part of the bodies' relative velocity at the row's position that their turning makes.
// A rotation-only row is corrected by turning alone, so this is all of its error it can see:
// were the bodies' travel counted too, the row would spin a body to cancel its sliding.
template <class Contact>
[[gnu::noinline]] Lanes TurningRelativeVelocity(const Contact& c) {
  Lanes v = CrossLanes(AngularOf(*c.objectA), OffsetA(c));
  if (c.objectB != nullptr) v -= CrossLanes(AngularOf(*c.objectB), OffsetB(c));
  return v;
}

// Inlined wherever it is used: as a call it costs about as much as it computes, and the
// sweeps take it for every contact.
template <class Contact>
[[gnu::always_inline]] inline Lanes RelativeVelocity(const Contact& c) {
  if ((c.flags & kCollisionRotationOnly) != 0) return TurningRelativeVelocity(c);
  Lanes v = VelocityAt(*c.objectA, OffsetA(c));
  if (c.objectB != nullptr) v -= VelocityAt(*c.objectB, OffsetB(c));
  return v;
}

template <class Body>
bool Takes(const Body* body, uint32_t mask) {
  return body != nullptr && (body->flags & mask) == kBodyInMovingList;
}

template <class Contact>
bool BTakes(const Contact& c, uint32_t mask) {
  return (c.flags & kCollisionSideBNoImpulse) == 0 && Takes(c.objectB, mask);
}

// The angular velocity a body gains per unit impulse along a direction at offset r from its
// centre of mass, and the inverse mass it shows along that direction.
struct Response {
  Lanes angular;
  float inverseMass;
};

template <class Body>
Response ResponseOf(const Body& body, Lanes r, Lanes direction, float angularScale) {
  const Lanes angular = RotateLanes(CrossLanes(r, direction), body.worldInverseInertia);
  return {angular, body.inverseMass + angularScale * DotLanes(direction, CrossLanes(angular, r))};
}

template <class Body>
void Push(Body& body, Lanes direction, Lanes angular, float impulse, float angularScale) {
  SetVelocities(body, LinearOf(body) + direction * (impulse * body.inverseMass),
                AngularOf(body) + angular * (impulse * angularScale));
  body.accumulatedImpulse += std::fabs(impulse);
}

// The impulse along the contact's sliding direction that would stop the sliding, with the
// response of each side; none when the contact barely slides or no side can take it.
struct SlidingStop {
  Lanes tangent;
  Response responseA{};
  Response responseB{};
  float impulse = 0.0f;
};

template <class Contact>
bool FindSlidingStop(const Contact& c, bool aTakes, bool bTakes, float slidingSpeed, Lanes sliding, float s,
                     SlidingStop& stop) {
  stop.tangent = sliding * (1.0f / slidingSpeed);
  float k = 0.0f;
  if (aTakes) {
    stop.responseA = ResponseOf(*c.objectA, OffsetA(c), stop.tangent, s);
    k += stop.responseA.inverseMass;
  }
  if (bTakes) {
    stop.responseB = ResponseOf(*c.objectB, OffsetB(c), stop.tangent, s);
    k += stop.responseB.inverseMass;
  }
  if (!(k > 0.0f)) return false;
  stop.impulse = slidingSpeed / k;
  return true;
}

template <class Contact>
void ApplySlidingImpulse(Contact& c, const SlidingStop& stop, float jt, bool aTakes, bool bTakes, float s) {
  if (aTakes) Push(*c.objectA, stop.tangent, stop.responseA.angular, -jt, s);
  if (bTakes) Push(*c.objectB, stop.tangent, stop.responseB.angular, jt, s);
}

template <class Contact>
Lanes SlidingPart(const Contact& c, Lanes relative) {
  const Lanes n = NormalOf(c);
  return relative - n * DotLanes(n, relative);
}

// Friction after a normal impulse j (negative while pushing apart): stops the sliding when the
// cone allows it, else slides at the cone's limit; frictionScale scales what is applied, and
// angularScale the turning part.
template <class Contact>
void ApplyFriction(Contact& c, float j, bool aTakes, bool bTakes, float frictionScale, float angularScale) {
  if (j > FrictionFloor(c)) return;  // too small to carry friction
  const float R = ReferenceRadius(c);
  const Lanes sliding = SlidingPart(c, RelativeVelocity(c));
  const float slidingSpeed = LengthLanes(sliding);
  if (slidingSpeed < kStickingSpeedRadii * R) {
    c.flags |= kCollisionSticking;
    return;
  }
  SlidingStop stop;
  if (!FindSlidingStop(c, aTakes, bTakes, slidingSpeed, sliding, angularScale, stop)) return;
  float jt = stop.impulse;
  if ((c.flags & kCollisionUnlimitedFriction) == 0) {
    const bool holds = (c.flags & kCollisionSticking) != 0 && slidingSpeed <= R;
    if (!holds) {
      const float limit = c.frictionCoefficient * -j;
      if (jt <= limit) {
        c.flags |= kCollisionSticking;
      } else {
        jt = limit;
      }
    }
  }
  ApplySlidingImpulse(c, stop, jt * frictionScale, aTakes, bTakes, angularScale);
}

// Whether a contact that needs no push has carried load in this step and has friction.
template <class Contact>
bool MayHold(const Contact& c) {
  return (c.flags & (kCollisionNoFriction | kCollisionRotationOnly)) == 0 && c.impulse > 0.0f;
}

// A loaded contact that needs no push may still slide: its own push, or the pushes of the
// contacts solved after it, turned the bodies. Friction comes only with a push, and each push's
// cone is its own, so the later, ever smaller pushes cannot stop what the first ones started,
// and a body standing level drifts and turns. Such a contact stops its sliding here when the
// load it has carried in this step could hold it (the full stopping impulse lies within μ times
// that load); otherwise it is left sliding, so that no more sliding friction acts than the
// pushes allow. Only contacts for which MayHold is true can need it.
//
// Kept out of line, as is the push below, so that the many contacts of a sweep that need
// neither leave the kernel without setting up registers for them.
// relative is the bodies' relative velocity at the contact, as RelativeVelocity gives it.
template <class Contact>
[[gnu::noinline]] void HoldLoadedContact(Contact& c, bool bTakes, Lanes relative) {
  const Lanes sliding = SlidingPart(c, relative);
  const float slidingSpeed = LengthLanes(sliding);
  if (slidingSpeed < kStickingSpeedRadii * ReferenceRadius(c)) return;
  SlidingStop stop;
  if (!FindSlidingStop(c, true, bTakes, slidingSpeed, sliding, kFullTurning, stop)) return;
  if (stop.impulse > c.frictionCoefficient * c.impulse) return;
  ApplySlidingImpulse(c, stop, stop.impulse, true, bTakes, kFullTurning);
}

// A row that only turns the bodies (rotation limits and locks).
template <class Contact>
void ApplyRotationOnly(float e, Contact& c, bool aTakes, bool bTakes, float scale) {
  auto& a = *c.objectA;
  const Lanes n = NormalOf(c);
  const Lanes rA = OffsetA(c);
  Lanes angularA{};
  Lanes angularB{};
  float k = 0.0f;
  if (aTakes) {
    angularA = RotateLanes(CrossLanes(rA, n), a.worldInverseInertia);
    k += DotLanes(n, CrossLanes(angularA, rA));
  }
  if (bTakes) {
    const Lanes rB = OffsetB(c);
    angularB = RotateLanes(CrossLanes(rB, n), c.objectB->worldInverseInertia);
    k += DotLanes(n, CrossLanes(angularB, rB));
  }
  if (!(k != 0.0f)) return;
  const float j = e / k * scale;
  if (j >= 0.0f && (c.flags & kCollisionTwoSided) == 0) return;
  c.impulse += -j;
  if (aTakes) SetAngular(a, AngularOf(a) + angularA * -j);
  if (bTakes) SetAngular(*c.objectB, AngularOf(*c.objectB) + angularB * j);
}

// Whether a body falls freely in the step: it moves and nothing holds it.
bool Falls(const DynamicObject* body) { return body != nullptr && Takes(body, kTakesMask); }

// The separation speed for a bounce found part way through the step, at fraction t, with an
// approach speed of approach. The velocity the solver leaves is applied over the whole step from
// the start pose, so the bodies end the step apart by the start gap plus that speed times dt:
// a bounce term that grew with t would send them back higher than they came. The speed is
// chosen instead so that the rebound climbs (under the gravity that pulls the two together,
// stepped as the bodies are stepped: velocity first, then position) to the restitution squared
// times the height of the fall, wherever in the step the impact fell.
float ReboundSpeed(const Collision& c, float approach, float dt) {
  const SimulationContext* context = c.objectA->context;
  const Vec3 gravity = context != nullptr ? context->gravity : Vec3();
  // The pull (per unit mass) that closes the gap: gravity acts on each body that falls freely.
  const float fallsA = Falls(c.objectA) ? 1.0f : 0.0f;
  const float fallsB = Falls(c.objectB) ? 1.0f : 0.0f;
  const float pull = -Dot(gravity, c.normal) * (fallsA - fallsB);
  const float e = c.restitution;
  const float startGap = c.time * approach * dt;
  // Height of the fall (times the pull) and the rebound it allows: the stepped fall from rest
  // to the start gap with the approach speed, and the stepped climb from the end of the step.
  const float fall = pull * startGap + 0.5f * approach * approach - 0.5f * pull * approach * dt;
  const float climb = e * e * fall - pull * startGap;
  if (!(climb > 0.0f)) return 0.0f;
  const float halfPullStep = 0.5f * pull * dt;
  return -halfPullStep + std::sqrt(halfPullStep * halfPullStep + 2.0f * climb);
}

// The separation speed asked of a penetration x beyond the slop, already times the push-out rate.
float PushOutBias(float x, float slop) { return x <= slop ? x : slop + (x - slop) * kPushOutSoftSlope; }

// The normal impulse j (negative) for the velocity error e of a contact that pushes out of a deep
// overlap, cut so that the part beyond stopping the approach, which its bias asks for, drives
// neither body away along the normal faster than one contact at the deepest depth counted would
// be pushed (|g| / 10 m/s, times the bias scale the error was taken with): a body overlapping
// several others at once is pushed by each, and each push adds to the others', so a heap of
// bodies spawned at one point would leave it at tens of metres per second. Motion a body
// already has, and stopping an approach, are left alone. kA and kB are the inverse masses the
// sides show along the normal (0 for a side that takes no impulse); scale is the share of the
// impulse the caller applies.
template <class Contact>
float LimitPushOut(const Contact& c, float j, float e, float k, float kA, float kB, float scale) {
  const Lanes n = NormalOf(c);
  const Lanes velocityA = VelocityAt(*c.objectA, OffsetA(c));
  const Lanes velocityB = c.objectB != nullptr ? VelocityAt(*c.objectB, OffsetB(c)) : Lanes{};
  const float approachError = c.restitution + DotLanes(n, velocityA - velocityB);
  const float stop = std::min(0.0f, approachError / k) * scale;
  if (!(j < stop) || !(c.bias > 0.0f)) return j;
  // The bias the error asks for is the contact's own times the scale in force.
  const float biasAsked = approachError - e;
  const float slop = kSlopShare * ReferenceRadius(c);
  const float fastest =
      biasAsked / c.bias * PushOutBias(kPushOutRate * kPushOutDepthPerGravity * GravityMagnitude(c), slop);
  float room = -j;
  if (kA > 0.0f) {
    const float away = DotLanes(n, velocityA) - stop * kA;
    room = std::min(room, away < fastest ? (fastest - away) / kA : 0.0f);
  }
  if (kB > 0.0f) {
    const float away = -(DotLanes(n, velocityB) + stop * kB);
    room = std::min(room, away < fastest ? (fastest - away) / kB : 0.0f);
  }
  return j < stop - room ? stop - room : j;
}

}  // namespace

void PrepareContact(float dt, Collision& c) {
  const float R = ReferenceRadius(c);
  c.bias = 0.0f;
  if ((c.flags & kCollisionTwoSided) != 0) {
    if ((c.flags & kCollisionDisabled) != 0) return;
    float b = std::clamp(c.intersectingDepth, -2.0f * R, 2.0f * R);
    if ((c.flags & kCollisionRestingSlow) != 0) {
      c.bias = kCalmRowErrorRate * b;
      return;
    }
    b *= kRowErrorRate;
    const float soft = kRowSoftShare * R;
    float fastest = Length(c.objectA->linearVelocity);
    if (c.objectB != nullptr) fastest = std::max(fastest, Length(c.objectB->linearVelocity));
    const float limit = kRowSpeedLimitRadii * R + 2.0f * fastest;
    if (b > soft) {
      b = std::min(soft + (b - soft) * kRowSoftSlope, limit);
    } else if (b < -soft) {
      b = std::max(-soft + (b + soft) * kRowSoftSlope, -limit);
    }
    c.bias = b;
    return;
  }
  if ((c.flags & (kCollisionDisabled | kCollisionRestingSlow)) != 0) return;

  const float vn = DotLanes(NormalOf(c), RelativeVelocity(c));  // negative while approaching
  const float slop = kSlopShare * R;
  const float depth = c.intersectingDepth;
  if ((c.flags & kCollisionSoftContact) != 0) {
    if (depth <= 0.0f) {
      c.bias = kSoftClosingRate * depth / dt;
    } else {
      c.bias = std::min(kSoftOpeningRate * depth / dt, kSoftSpeedRadii * R);
      c.flags |= kCollisionPositionalBias;
    }
    return;
  }
  if (depth <= 0.0f) {
    // A contact found on the way: the bodies may still close the gap they had at the start,
    // which they cross by the contact's time within the step.
    float b = vn * c.time + slop / dt;
    if (b > 0.0f) b = 0.0f;
    // Whether it bounces is judged on the bounce term of the step's velocity: the restitution
    // times the approach, weighed by 1 + the contact's time, since a contact met late in the step
    // has its bounce carried over the whole step from the start pose. The bounce itself then
    // leaves at ReboundSpeed, which already allows for closing the start gap, so b is not added.
    const float bounce = -(c.time + 1.0f) * vn * c.restitution;
    c.bias = bounce < kBounceSpeedRadii * R ? b : ReboundSpeed(c, -vn, dt);
    c.restitution = 0.0f;
    return;
  }
  c.restitution *= vn;
  if (c.restitution > -kPenetratingBounceRadii * R) c.restitution = 0.0f;  // too slow to bounce
  const float x = std::min(depth - slop, kPushOutDepthPerGravity * GravityMagnitude(c));
  if (x >= 0.0f) {
    c.flags |= kCollisionPositionalBias;
    c.bias = PushOutBias(x * kPushOutRate, slop);
  } else {
    c.bias = kClosingRate * x / dt;
  }
}

namespace {

template <class Contact>
float VelocityError(const Contact& c, Lanes relative, float biasScale) {
  const float scale = (c.flags & kCollisionPositionalBias) != 0 ? biasScale : 1.0f;
  return c.restitution + (DotLanes(NormalOf(c), relative) - scale * c.bias);
}

// The effective mass of side A (or B) for the normal push: a Collision works it out on first
// use in a step and keeps it; a solver record has it from the start of the pass and notes the
// use, so that the Collision keeps it then.
// One side's four cached floats: the turn per unit push, then the inverse effective mass (0
// until worked out).
Response CachedPushResponse(float* cache, const DynamicObject& body, Lanes offset, Lanes normal) {
  if (cache[3] == 0.0f) {
    const Response response = ResponseOf(body, offset, normal, kFullTurning);
    cache[0] = response.angular[0];
    cache[1] = response.angular[1];
    cache[2] = response.angular[2];
    cache[3] = response.inverseMass;
  }
  return {Lanes{cache[0], cache[1], cache[2], 0.0f}, cache[3]};
}
Response PushResponseA(Collision& c) {
  return CachedPushResponse(c.effectiveMass, *c.objectA, OffsetA(c), NormalOf(c));
}
Response PushResponseB(Collision& c) {
  return CachedPushResponse(c.effectiveMass + 4, *c.objectB, OffsetB(c), NormalOf(c));
}
Response PushResponseA(SolverContact& c) {
  c.solverBits |= kSolverUsedResponseA;
  return {c.responseTurnA, c.responseMassA};
}
Response PushResponseB(SolverContact& c) {
  c.solverBits |= kSolverUsedResponseB;
  return {c.responseTurnB, c.responseMassB};
}

// The response of side A (or B) along the normal with the turning scaled by s, worked out anew.
template <class Contact>
Response NormalResponseA(const Contact& c, float s) {
  return ResponseOf(*c.objectA, OffsetA(c), NormalOf(c), s);
}
template <class Contact>
Response NormalResponseB(const Contact& c, float s) {
  return ResponseOf(*c.objectB, OffsetB(c), NormalOf(c), s);
}
// A solver record has this pass's turning from the start unless it kept an earlier step's.
Response NormalResponseA(const SolverContact& c, float s) {
  if ((c.solverBits & kSolverKeptResponseA) != 0) return ResponseOf(*c.objectA, c.offsetA, c.normal, s);
  return {c.responseTurnA, c.objectA->inverseMass + s * c.normalTurnA};
}
Response NormalResponseB(const SolverContact& c, float s) {
  if ((c.solverBits & kSolverKeptResponseB) != 0) return ResponseOf(*c.objectB, c.offsetB, c.normal, s);
  return {c.responseTurnB, c.objectB->inverseMass + s * c.normalTurnB};
}

// The normal impulse that removes the error e (negative), then friction.
template <class Contact>
[[gnu::noinline]] void PushApart(float e, Contact& c) {
  const bool bTakes = BTakes(c, kTakesMask);
  auto& a = *c.objectA;
  if ((c.flags & kCollisionRotationOnly) != 0) {
    ApplyRotationOnly(e, c, true, bTakes, 1.0f);
    return;
  }
  const float s = kFullTurning;
  // The effective masses of the step, worked out on first use.
  const Response responseA = PushResponseA(c);
  Response responseB{};
  float k = responseA.inverseMass;
  if (bTakes) {
    responseB = PushResponseB(c);
    k += responseB.inverseMass;
  }
  float j = e / k;
  if (PushesOut(c)) j = LimitPushOut(c, j, e, k, responseA.inverseMass, bTakes ? responseB.inverseMass : 0.0f, 1.0f);
  c.impulse += std::fabs(j);
  const Lanes n = NormalOf(c);
  Push(a, n, responseA.angular, -j, s);
  if (bTakes) Push(*c.objectB, n, responseB.angular, j, s);
  if ((c.flags & kCollisionNoFriction) == 0) ApplyFriction(c, j, true, bTakes, 1.0f, kFullTurning);
}

// The impulse that removes the error e, given the bodies' relative velocity at the contact
// from which the error was taken (nothing has moved since): a hold needs it.
template <class Contact>
[[gnu::always_inline]] inline void ApplyImpulse(float e, Contact& c, Lanes relative) {
  if ((c.flags & kCollisionDisabled) != 0) return;
  if (e >= 0.0f && (c.flags & kCollisionTwoSided) == 0) {
    if (MayHold(c)) HoldLoadedContact(c, BTakes(c, kTakesMask), relative);
    return;  // a one-sided contact never pulls
  }
  PushApart(e, c);
}

template <class Contact>
void SolveContactImpulse(Contact& c) {
  const Lanes relative = RelativeVelocity(c);
  ApplyImpulse(VelocityError(c, relative, kFullBias), c, relative);
}

template <class Contact>
void ApplyRelaxedImpulse(float e, float normalScale, float frictionScale, Contact& c, float angularScale) {
  if ((c.flags & kCollisionDisabled) != 0) return;
  const bool aTakes = Takes(c.objectA, kRelaxedTakesMask);
  const bool bTakes = BTakes(c, kRelaxedTakesMask);
  if (!aTakes && !bTakes) return;
  if (e >= 0.0f && (c.flags & kCollisionTwoSided) == 0) return;
  if ((c.flags & kCollisionRotationOnly) != 0) {
    ApplyRotationOnly(e, c, aTakes, bTakes, normalScale);
    return;
  }
  const float s = angularScale;
  Response responseA{};
  Response responseB{};
  float k = 0.0f;
  if (aTakes) {
    responseA = NormalResponseA(c, s);
    k += responseA.inverseMass;
  }
  if (bTakes) {
    responseB = NormalResponseB(c, s);
    k += responseB.inverseMass;
  }
  if (!(k > 0.0f)) return;
  float j = e / k * normalScale;
  if (PushesOut(c)) {
    j = LimitPushOut(c, j, e, k, aTakes ? responseA.inverseMass : 0.0f, bTakes ? responseB.inverseMass : 0.0f,
                     normalScale);
  }
  c.impulse += std::fabs(j);
  const Lanes n = NormalOf(c);
  if (aTakes) Push(*c.objectA, n, responseA.angular, -j, s);
  if (bTakes) Push(*c.objectB, n, responseB.angular, j, s);
  if ((c.flags & kCollisionNoFriction) == 0) ApplyFriction(c, j, aTakes, bTakes, frictionScale, angularScale);
}

}  // namespace

bool IsDeepOverlap(const Collision& c) { return c.intersectingDepth > kDeepOverlapShare * ReferenceRadius(c); }

namespace {

// Lanes with the pad lane cleared, so that no stray value is carried through the sweeps.
Lanes PadCleared(Lanes lanes) {
  lanes[3] = 0.0f;
  return lanes;
}

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The effective mass a Collision keeps for one side (cache: its four floats): this pass's, unless
// it keeps another from an earlier step, which the pushes then use as the Collision would.
bool KeepsOtherResponse(const float* cache, const Response& fresh) {
  if (cache[3] == 0.0f) return false;  // none kept: worked out on first use
  return !(SameBits(cache[0], fresh.angular[0]) && SameBits(cache[1], fresh.angular[1]) &&
           SameBits(cache[2], fresh.angular[2]) && SameBits(cache[3], fresh.inverseMass));
}

void StoreResponse(float* cache, Lanes turn, float inverseMass) {
  cache[0] = turn[0];
  cache[1] = turn[1];
  cache[2] = turn[2];
  cache[3] = inverseMass;
}

}  // namespace

void CopySolverBody(DynamicObject& body, SolverBody& copy) {
  copy.linearVelocity = PadCleared(Load(body.linearVelocity));
  copy.angularVelocity = PadCleared(Load(body.angularVelocity));
  copy.flags = body.flags;
  copy.inverseMass = body.inverseMass;
  copy.mass = body.mass;
  copy.accumulatedImpulse = body.accumulatedImpulse;
  copy.worldInverseInertia = body.worldInverseInertia;
  copy.body = &body;
}

void StoreSolverBody(const SolverBody& copy) {
  DynamicObject& body = *copy.body;
  SetVelocities(body, copy.linearVelocity, copy.angularVelocity);
  body.accumulatedImpulse = copy.accumulatedImpulse;
  body.flags = (body.flags & ~kBodyFrozen) | (copy.flags & kBodyFrozen);
}

void CopySolverContact(Collision& c, SolverBody* a, SolverBody* b, SolverContact& copy) {
  copy.normal = PadCleared(NormalOf(c));
  copy.offsetA = PadCleared(OffsetA(c));
  copy.offsetB = c.objectB != nullptr ? PadCleared(OffsetB(c)) : Lanes{};
  copy.flags = c.flags;
  copy.restitution = c.restitution;
  copy.bias = c.bias;
  copy.impulse = c.impulse;
  copy.frictionCoefficient = c.frictionCoefficient;
  copy.referenceRadius = ReferenceRadius(c);
  copy.frictionFloor = FrictionFloor(c);
  copy.solverBits = PushesOut(c) ? kSolverPushesOut : 0;
  copy.objectA = a;
  copy.objectB = b;
  copy.source = &c;
  // Each side's response along the normal, as the pushes (the turning counted in full) and the
  // relaxation (scaled) would work it out.
  const Response freshA = ResponseOf(*a, copy.offsetA, copy.normal, kFullTurning);
  copy.responseTurnA = PadCleared(freshA.angular);
  copy.responseMassA = freshA.inverseMass;
  copy.normalTurnA = DotLanes(copy.normal, CrossLanes(freshA.angular, copy.offsetA));
  if (KeepsOtherResponse(&c.effectiveMass[0], freshA)) {
    copy.solverBits |= kSolverKeptResponseA;
    copy.responseTurnA = Lanes{c.effectiveMass[0], c.effectiveMass[1], c.effectiveMass[2], 0.0f};
    copy.responseMassA = c.effectiveMass[3];
  }
  copy.responseTurnB = Lanes{};
  copy.responseMassB = 0.0f;
  copy.normalTurnB = 0.0f;
  if (b == nullptr) {
    copy.solverBits |= kSolverOneByOne;
    return;
  }
  const Response freshB = ResponseOf(*b, copy.offsetB, copy.normal, kFullTurning);
  copy.responseTurnB = PadCleared(freshB.angular);
  copy.responseMassB = freshB.inverseMass;
  copy.normalTurnB = DotLanes(copy.normal, CrossLanes(freshB.angular, copy.offsetB));
  if (KeepsOtherResponse(&c.effectiveMass[4], freshB)) {
    copy.solverBits |= kSolverKeptResponseB;
    copy.responseTurnB = Lanes{c.effectiveMass[4], c.effectiveMass[5], c.effectiveMass[6], 0.0f};
    copy.responseMassB = c.effectiveMass[7];
  }
  constexpr uint32_t kOneByOneFlags = kCollisionTwoSided | kCollisionDisabled | kCollisionRotationOnly;
  constexpr uint32_t kOneByOneBits = kSolverPushesOut | kSolverKeptResponseA | kSolverKeptResponseB;
  if ((c.flags & kOneByOneFlags) != 0 || (copy.solverBits & kOneByOneBits) != 0) copy.solverBits |= kSolverOneByOne;
}

void StoreSolverContact(const SolverContact& copy) {
  Collision& c = *copy.source;
  c.flags = copy.flags;
  c.impulse = copy.impulse;
  // A Collision keeps the effective masses the pushes worked out for it.
  constexpr uint32_t kWorkedOutA = kSolverUsedResponseA | kSolverKeptResponseA;
  constexpr uint32_t kWorkedOutB = kSolverUsedResponseB | kSolverKeptResponseB;
  if ((copy.solverBits & kWorkedOutA) == kSolverUsedResponseA) {
    StoreResponse(&c.effectiveMass[0], copy.responseTurnA, copy.responseMassA);
  }
  if ((copy.solverBits & kWorkedOutB) == kSolverUsedResponseB) {
    StoreResponse(&c.effectiveMass[4], copy.responseTurnB, copy.responseMassB);
  }
}

float ContactVelocityError(float dt, Collision& c, float biasScale) {
  static_cast<void>(dt);
  return VelocityError(c, RelativeVelocity(c), biasScale);
}

float ContactVelocityError(const SolverContact& c, float biasScale) {
  return VelocityError(c, RelativeVelocity(c), biasScale);
}

void ApplyContactImpulse(float e, Collision& c) {
  // The relative velocity is wanted only by a hold.
  if ((c.flags & kCollisionDisabled) != 0) return;
  if (e >= 0.0f && (c.flags & kCollisionTwoSided) == 0) {
    if (MayHold(c)) HoldLoadedContact(c, BTakes(c, kTakesMask), RelativeVelocity(c));
    return;
  }
  PushApart(e, c);
}

void SolveContact(float dt, Collision& c) {
  static_cast<void>(dt);
  SolveContactImpulse(c);
}

void SolveContact(SolverContact& c) { SolveContactImpulse(c); }

void ApplyRelaxedContactImpulse(float e, float normalScale, float frictionScale, Collision& c, float angularScale) {
  ApplyRelaxedImpulse(e, normalScale, frictionScale, c, angularScale);
}

void ApplyRelaxedContactImpulse(float e, float normalScale, float frictionScale, SolverContact& c, float angularScale) {
  ApplyRelaxedImpulse(e, normalScale, frictionScale, c, angularScale);
}

}  // namespace ZO
