#include "solver/ContactKernels.h"

#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "foundation/ProcessState.h"
#include "world/SimulationContext.h"

#include <algorithm>
#include <cmath>

namespace ZO {

namespace {

// Bodies that take impulses: in the moving list, movable, of finite mass; the relaxation
// kernel also leaves frozen bodies alone.
constexpr uint32_t kTakesMask = kBodyInMovingList | kBodyMovementDisabled | kBodyInfiniteMass;
constexpr uint32_t kRelaxedTakesMask = kTakesMask | kBodyFrozen;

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
// A contact sliding slower than this share of the smaller radius per second sticks.
constexpr float kStickingSpeedRadii = 0.001f;
// Outside the fast solver's relaxation sweeps the bias and the turning response count in full.
constexpr float kFullBias = 1.0f;
constexpr float kFullTurning = 1.0f;

float ReferenceRadius(const Collision& c) {
  const DynamicObject* b = c.objectB;
  return b == nullptr ? c.objectA->contactRadius : std::min(c.objectA->contactRadius, b->contactRadius);
}

Vec3 VelocityAt(const DynamicObject& body, const Vec3& point) {
  return body.linearVelocity + Cross(body.angularVelocity, point - body.centreOfMass);
}

// The part of the bodies' relative velocity at the row's position that their turning makes.
// A rotation-only row is corrected by turning alone, so this is all of its error it can see:
// were the bodies' travel counted too, the row would spin a body to cancel its sliding.
[[gnu::noinline]] Vec3 TurningRelativeVelocity(const Collision& c) {
  Vec3 v = Cross(c.objectA->angularVelocity, c.position - c.objectA->centreOfMass);
  if (c.objectB != nullptr) v -= Cross(c.objectB->angularVelocity, c.position - c.objectB->centreOfMass);
  return v;
}

// Inlined wherever it is used: as a call it costs about as much as it computes, and the
// sweeps take it for every contact.
[[gnu::always_inline]] inline Vec3 RelativeVelocity(const Collision& c) {
  if ((c.flags & kCollisionRotationOnly) != 0) return TurningRelativeVelocity(c);
  Vec3 v = VelocityAt(*c.objectA, c.position);
  if (c.objectB != nullptr) v -= VelocityAt(*c.objectB, c.position);
  return v;
}

bool Takes(const DynamicObject* body, uint32_t mask) {
  return body != nullptr && (body->flags & mask) == kBodyInMovingList;
}

bool BTakes(const Collision& c, uint32_t mask) {
  return (c.flags & kCollisionSideBNoImpulse) == 0 && Takes(c.objectB, mask);
}

// The angular velocity a body gains per unit impulse along a direction at offset r from its
// centre of mass, and the inverse mass it shows along that direction.
struct Response {
  Vec3 angular;
  float inverseMass;
};

Response ResponseOf(const DynamicObject& body, const Vec3& r, const Vec3& direction, float angularScale) {
  const Vec3 angular = Rotate(Cross(r, direction), body.worldInverseInertia);
  return {angular, body.inverseMass + angularScale * Dot(direction, Cross(angular, r))};
}

float LighterMass(const Collision& c) {
  return c.objectB != nullptr ? std::min(c.objectA->mass, c.objectB->mass) : c.objectA->mass;
}

void Push(DynamicObject& body, const Vec3& direction, const Vec3& angular, float impulse, float angularScale) {
  body.linearVelocity += direction * (impulse * body.inverseMass);
  body.angularVelocity += angular * (impulse * angularScale);
  body.accumulatedImpulse += std::fabs(impulse);
}

// The impulse along the contact's sliding direction that would stop the sliding, with the
// response of each side; none when the contact barely slides or no side can take it.
struct SlidingStop {
  Vec3 tangent;
  Response responseA{};
  Response responseB{};
  float impulse = 0.0f;
};

bool FindSlidingStop(const Collision& c, bool aTakes, bool bTakes, float slidingSpeed, const Vec3& sliding,
                     float s, SlidingStop& stop) {
  stop.tangent = sliding * (1.0f / slidingSpeed);
  float k = 0.0f;
  if (aTakes) {
    stop.responseA = ResponseOf(*c.objectA, c.position - c.objectA->centreOfMass, stop.tangent, s);
    k += stop.responseA.inverseMass;
  }
  if (bTakes) {
    stop.responseB = ResponseOf(*c.objectB, c.position - c.objectB->centreOfMass, stop.tangent, s);
    k += stop.responseB.inverseMass;
  }
  if (!(k > 0.0f)) return false;
  stop.impulse = slidingSpeed / k;
  return true;
}

void ApplySlidingImpulse(Collision& c, const SlidingStop& stop, float jt, bool aTakes, bool bTakes, float s) {
  if (aTakes) Push(*c.objectA, stop.tangent, stop.responseA.angular, -jt, s);
  if (bTakes) Push(*c.objectB, stop.tangent, stop.responseB.angular, jt, s);
}

Vec3 SlidingPart(const Collision& c, const Vec3& relative) { return relative - c.normal * Dot(c.normal, relative); }

Vec3 SlidingVelocity(const Collision& c) { return SlidingPart(c, RelativeVelocity(c)); }

// Friction after a normal impulse j (negative while pushing apart): stops the sliding when the
// cone allows it, else slides at the cone's limit; frictionScale scales what is applied, and
// angularScale the turning part.
void ApplyFriction(Collision& c, float j, bool aTakes, bool bTakes, float frictionScale, float angularScale) {
  if (j > -LighterMass(c) * processState.simulation.gravityEpsilon) return;  // too small to carry friction
  const float R = ReferenceRadius(c);
  const Vec3 sliding = SlidingVelocity(c);
  const float slidingSpeed = Length(sliding);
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
bool MayHold(const Collision& c) {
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
// neither leave ApplyContactImpulse without setting up registers for them.
// relative is the bodies' relative velocity at the contact, as RelativeVelocity gives it.
[[gnu::noinline]] void HoldLoadedContact(Collision& c, bool bTakes, const Vec3& relative) {
  const Vec3 sliding = SlidingPart(c, relative);
  const float slidingSpeed = Length(sliding);
  if (slidingSpeed < kStickingSpeedRadii * ReferenceRadius(c)) return;
  SlidingStop stop;
  if (!FindSlidingStop(c, true, bTakes, slidingSpeed, sliding, kFullTurning, stop)) return;
  if (stop.impulse > c.frictionCoefficient * c.impulse) return;
  ApplySlidingImpulse(c, stop, stop.impulse, true, bTakes, kFullTurning);
}

// A row that only turns the bodies (rotation limits and locks).
void ApplyRotationOnly(float e, Collision& c, bool aTakes, bool bTakes, float scale) {
  DynamicObject& a = *c.objectA;
  const Vec3 rA = c.position - a.centreOfMass;
  Vec3 angularA, angularB;
  float k = 0.0f;
  if (aTakes) {
    angularA = Rotate(Cross(rA, c.normal), a.worldInverseInertia);
    k += Dot(c.normal, Cross(angularA, rA));
  }
  if (bTakes) {
    const Vec3 rB = c.position - c.objectB->centreOfMass;
    angularB = Rotate(Cross(rB, c.normal), c.objectB->worldInverseInertia);
    k += Dot(c.normal, Cross(angularB, rB));
  }
  if (!(k != 0.0f)) return;
  const float j = e / k * scale;
  if (j >= 0.0f && (c.flags & kCollisionTwoSided) == 0) return;
  c.impulse += -j;
  if (aTakes) a.angularVelocity += angularA * -j;
  if (bTakes) c.objectB->angularVelocity += angularB * j;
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

float GravityMagnitude(const Collision& c) {
  const SimulationContext* context = c.objectA->context;
  return context != nullptr ? context->gravityMagnitude : 0.0f;
}

// The separation speed asked of a penetration x beyond the slop, already times the push-out rate.
float PushOutBias(float x, float slop) { return x <= slop ? x : slop + (x - slop) * kPushOutSoftSlope; }

// Whether a contact's push apart is a correction of a deep overlap (not a soft row's): the
// contacts that rest in the slop push too gently to add up to anything.
bool PushesOut(const Collision& c) {
  return (c.flags & (kCollisionPositionalBias | kCollisionSoftContact)) == kCollisionPositionalBias && IsDeepOverlap(c);
}

// The normal impulse j (negative) for the velocity error e of a contact that pushes out of a deep
// overlap, cut so that the part beyond stopping the approach, which its bias asks for, drives
// neither body away along the normal faster than one contact at the deepest depth counted would
// be pushed (|g| / 10 m/s, times the bias scale the error was taken with): a body overlapping
// several others at once is pushed by each, and each push adds to the others', so a heap of
// bodies spawned at one point would leave it at tens of metres per second. Motion a body
// already has, and stopping an approach, are left alone. kA and kB are the inverse masses the
// sides show along the normal (0 for a side that takes no impulse); scale is the share of the
// impulse the caller applies.
float LimitPushOut(const Collision& c, float j, float e, float k, float kA, float kB, float scale) {
  const Vec3 velocityA = VelocityAt(*c.objectA, c.position);
  const Vec3 velocityB = c.objectB != nullptr ? VelocityAt(*c.objectB, c.position) : Vec3();
  const float approachError = c.restitution + Dot(c.normal, velocityA - velocityB);
  const float stop = std::min(0.0f, approachError / k) * scale;
  if (!(j < stop) || !(c.bias > 0.0f)) return j;
  // The bias the error asks for is the contact's own times the scale in force.
  const float biasAsked = approachError - e;
  const float slop = kSlopShare * ReferenceRadius(c);
  const float fastest =
      biasAsked / c.bias * PushOutBias(kPushOutRate * kPushOutDepthPerGravity * GravityMagnitude(c), slop);
  float room = -j;
  if (kA > 0.0f) {
    const float away = Dot(c.normal, velocityA) - stop * kA;
    room = std::min(room, away < fastest ? (fastest - away) / kA : 0.0f);
  }
  if (kB > 0.0f) {
    const float away = -(Dot(c.normal, velocityB) + stop * kB);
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

  const float vn = Dot(c.normal, RelativeVelocity(c));  // negative while approaching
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

float VelocityError(const Collision& c, const Vec3& relative, float biasScale) {
  const float scale = (c.flags & kCollisionPositionalBias) != 0 ? biasScale : 1.0f;
  return c.restitution + (Dot(c.normal, relative) - scale * c.bias);
}

}  // namespace

bool IsDeepOverlap(const Collision& c) { return c.intersectingDepth > kDeepOverlapShare * ReferenceRadius(c); }

float ContactVelocityError(float dt, Collision& c, float biasScale) {
  static_cast<void>(dt);
  return VelocityError(c, RelativeVelocity(c), biasScale);
}

namespace {

// The normal impulse that removes the error e (negative), then friction.
[[gnu::noinline]] void PushApart(float e, Collision& c) {
  const bool bTakes = BTakes(c, kTakesMask);
  DynamicObject& a = *c.objectA;
  if ((c.flags & kCollisionRotationOnly) != 0) {
    ApplyRotationOnly(e, c, true, bTakes, 1.0f);
    return;
  }
  const float s = kFullTurning;
  // The effective masses of the step, worked out on first use.
  float* cache = c.effectiveMass;
  if (cache[3] == 0.0f) {
    const Response response = ResponseOf(a, c.position - a.centreOfMass, c.normal, s);
    cache[0] = response.angular.x;
    cache[1] = response.angular.y;
    cache[2] = response.angular.z;
    cache[3] = response.inverseMass;
  }
  float k = cache[3];
  if (bTakes) {
    if (cache[7] == 0.0f) {
      const Response response = ResponseOf(*c.objectB, c.position - c.objectB->centreOfMass, c.normal, s);
      cache[4] = response.angular.x;
      cache[5] = response.angular.y;
      cache[6] = response.angular.z;
      cache[7] = response.inverseMass;
    }
    k += cache[7];
  }
  float j = e / k;
  if (PushesOut(c)) j = LimitPushOut(c, j, e, k, cache[3], bTakes ? cache[7] : 0.0f, 1.0f);
  c.impulse += std::fabs(j);
  Push(a, c.normal, Vec3(cache[0], cache[1], cache[2]), -j, s);
  if (bTakes) Push(*c.objectB, c.normal, Vec3(cache[4], cache[5], cache[6]), j, s);
  if ((c.flags & kCollisionNoFriction) == 0) ApplyFriction(c, j, true, bTakes, 1.0f, kFullTurning);
}

// The impulse that removes the error e. relative is the bodies' relative velocity at the
// contact when the caller has it, else null: it is then worked out only if a hold needs it.
[[gnu::always_inline]] inline void ApplyImpulse(float e, Collision& c, const Vec3* relative) {
  if ((c.flags & kCollisionDisabled) != 0) return;
  if (e >= 0.0f && (c.flags & kCollisionTwoSided) == 0) {
    if (MayHold(c)) HoldLoadedContact(c, BTakes(c, kTakesMask), relative != nullptr ? *relative : RelativeVelocity(c));
    return;  // a one-sided contact never pulls
  }
  PushApart(e, c);
}

}  // namespace

void ApplyContactImpulse(float e, Collision& c) { ApplyImpulse(e, c, nullptr); }

void SolveContact(float dt, Collision& c) {
  static_cast<void>(dt);
  // The relative velocity the error is taken from still holds for the hold: nothing moved.
  const Vec3 relative = RelativeVelocity(c);
  ApplyImpulse(VelocityError(c, relative, kFullBias), c, &relative);
}

void ApplyRelaxedContactImpulse(float e, float normalScale, float frictionScale, Collision& c, float angularScale) {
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
  DynamicObject& a = *c.objectA;
  Response responseA{};
  Response responseB{};
  float k = 0.0f;
  if (aTakes) {
    responseA = ResponseOf(a, c.position - a.centreOfMass, c.normal, s);
    k += responseA.inverseMass;
  }
  if (bTakes) {
    responseB = ResponseOf(*c.objectB, c.position - c.objectB->centreOfMass, c.normal, s);
    k += responseB.inverseMass;
  }
  if (!(k > 0.0f)) return;
  float j = e / k * normalScale;
  if (PushesOut(c)) {
    j = LimitPushOut(c, j, e, k, aTakes ? responseA.inverseMass : 0.0f, bTakes ? responseB.inverseMass : 0.0f,
                     normalScale);
  }
  c.impulse += std::fabs(j);
  if (aTakes) Push(a, c.normal, responseA.angular, -j, s);
  if (bTakes) Push(*c.objectB, c.normal, responseB.angular, j, s);
  if ((c.flags & kCollisionNoFriction) == 0) ApplyFriction(c, j, aTakes, bTakes, frictionScale, angularScale);
}

}  // namespace ZO
