#include "solver/SlowContactKernels.h"

#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "foundation/ProcessState.h"

#include <algorithm>
#include <cmath>

namespace ZO {

namespace {

// Bodies that take impulses: in the moving list, movable, of finite mass; the second pass also
// leaves frozen bodies alone.
constexpr uint32_t kTakesMask = kBodyInMovingList | kBodyMovementDisabled | kBodyInfiniteMass;
constexpr uint32_t kUnfrozenTakesMask = kTakesMask | kBodyFrozen;
// A contact sliding slower than this share of the smaller radius per second sticks.
constexpr float kStickingSpeedRadii = 0.001f;

bool Takes(const DynamicObject* body, uint32_t mask) {
  return body != nullptr && (body->flags & mask) == kBodyInMovingList;
}

bool BTakes(const Collision& c, uint32_t mask) {
  return (c.flags & kCollisionSideBNoImpulse) == 0 && Takes(c.objectB, mask);
}

float ReferenceRadius(const Collision& c) {
  const DynamicObject* b = c.objectB;
  return b == nullptr ? c.objectA->contactRadius : std::min(c.objectA->contactRadius, b->contactRadius);
}

Vec3 RelativeVelocity(const Collision& c) {
  const DynamicObject& a = *c.objectA;
  Vec3 v = a.linearVelocity + Cross(a.angularVelocity, c.position - a.centreOfMass);
  if (const DynamicObject* b = c.objectB) v -= b->linearVelocity + Cross(b->angularVelocity, c.position - b->centreOfMass);
  return v;
}

// One side's share of an impulse along a direction: the angular velocity it gains per unit
// impulse, the inverse mass it shows through turning alone and in all, or nothing for a side
// that takes no impulse.
struct Side {
  DynamicObject* body = nullptr;
  Vec3 angular;
  float turning = 0.0f;
  float inverseMass = 0.0f;
};

Side SideAlong(DynamicObject* body, bool takes, const Vec3& point, const Vec3& direction) {
  Side side;
  if (!takes) return side;
  const Vec3 r = point - body->centreOfMass;
  side.body = body;
  side.angular = Rotate(Cross(r, direction), body->worldInverseInertia);
  side.turning = Dot(direction, Cross(side.angular, r));
  side.inverseMass = body->inverseMass + side.turning;
  return side;
}

// Body A gets -impulse along the direction and body B +impulse.
void Apply(const Side& a, const Side& b, const Vec3& direction, float impulse) {
  int sign = -1;
  for (const Side* side : {&a, &b}) {
    if (side->body != nullptr) {
      const float j = static_cast<float>(sign) * impulse;
      side->body->linearVelocity += direction * (j * side->body->inverseMass);
      side->body->angularVelocity += side->angular * j;
      side->body->accumulatedImpulse += std::fabs(impulse);
    }
    sign = 1;
  }
}

// The sliding at the contact, the direction it slides in and the impulse that would stop it;
// false, with the sticking bit set, when it barely slides.
struct Slide {
  Vec3 tangent;
  Side a;
  Side b;
  float speed = 0.0f;
  float stop = 0.0f;
  bool barely = false;  // slower than the sticking speed
};

bool FindSlide(Collision& c, bool aTakes, bool bTakes, Slide& slide) {
  const Vec3 relative = RelativeVelocity(c);
  const Vec3 sliding = relative - c.normal * Dot(c.normal, relative);
  const float speed = Length(sliding);
  if (speed < kStickingSpeedRadii * ReferenceRadius(c)) {
    c.flags |= kCollisionSticking;
    slide.barely = true;
    return false;
  }
  slide.speed = speed;
  slide.tangent = sliding * (1.0f / speed);
  slide.a = SideAlong(c.objectA, aTakes, c.position, slide.tangent);
  slide.b = SideAlong(c.objectB, bTakes, c.position, slide.tangent);
  const float k = slide.a.inverseMass + slide.b.inverseMass;
  if (!(k > 0.0f)) return false;
  slide.stop = speed / k;
  return true;
}

float LighterMass(const Collision& c) {
  return c.objectB != nullptr ? std::min(c.objectA->mass, c.objectB->mass) : c.objectA->mass;
}

}  // namespace

bool SlowFrictionImpulse(float normalImpulse, Collision& c) {
  float applied = 0.0f;
  return ApplySlowFriction(normalImpulse, c, applied, false);
}

bool ApplySlowFriction(float normalImpulse, Collision& c, float& applied, bool withinCone) {
  applied = 0.0f;
  const float jn = -normalImpulse;
  if ((c.flags & (kCollisionDisabled | kCollisionRotationOnly | kCollisionNoFriction)) != 0) return false;
  if (jn >= 0.0f && (c.flags & kCollisionTwoSided) == 0) return false;
  if (jn > -LighterMass(c) * processState.simulation.gravityEpsilon) return false;  // too small to carry friction
  // Body A always takes the impulse here.
  Slide slide;
  if (!FindSlide(c, true, BTakes(c, kTakesMask), slide)) return slide.barely;
  float jt = slide.stop;
  bool holds = false;
  // A contact already sticking that slides no faster than its radius per second is stopped in
  // full, whatever the cone allows; it gets no rigid rows then.
  const bool stuck = !withinCone && (c.flags & kCollisionSticking) != 0 && slide.speed <= ReferenceRadius(c);
  if ((c.flags & kCollisionUnlimitedFriction) == 0 && !stuck) {
    const float limit = c.frictionCoefficient * normalImpulse;
    if (jt <= limit) {
      c.flags |= kCollisionSticking;
      holds = true;
    } else {
      jt = limit;
    }
  }
  Apply(slide.a, slide.b, slide.tangent, jt);
  applied = jt;
  return holds;
}

void ApplyRigidContactImpulse(float e, float normalScale, Collision& c) {
  if ((c.flags & kCollisionDisabled) != 0) return;
  const bool aTakes = Takes(c.objectA, kUnfrozenTakesMask);
  const bool bTakes = BTakes(c, kUnfrozenTakesMask);
  if (!aTakes && !bTakes) return;
  if ((c.flags & kCollisionRotationOnly) != 0) {
    // Turning alone, at full strength.
    const Side a = SideAlong(c.objectA, aTakes, c.position, c.normal);
    const Side b = SideAlong(c.objectB, bTakes, c.position, c.normal);
    const float k = a.turning + b.turning;
    if (!(k != 0.0f)) return;
    const float j = e / k;
    if (j >= 0.0f && (c.flags & kCollisionTwoSided) == 0) return;
    c.impulse += -j;
    if (a.body != nullptr) a.body->angularVelocity += a.angular * -j;
    if (b.body != nullptr) b.body->angularVelocity += b.angular * j;
    return;
  }
  const Side a = SideAlong(c.objectA, aTakes, c.position, c.normal);
  const Side b = SideAlong(c.objectB, bTakes, c.position, c.normal);
  const float k = a.inverseMass + b.inverseMass;
  if (!(k > 0.0f)) return;
  // A contact that holds keeps its bodies together, but never pulls them into each other: a
  // contact found on the way may let them approach (its bias is negative), and pulling them to
  // that speed would drive the one above into the one below.
  if (e > 0.0f) e = std::min(e, std::max(0.0f, Dot(c.normal, RelativeVelocity(c))));
  const float j = e / k * normalScale;
  c.impulse += std::fabs(j);
  Apply(a, b, c.normal, j);
  // Friction with the new velocities: the holding contact's sliding is stopped, scaled alike.
  Slide slide;
  if (!FindSlide(c, aTakes, bTakes, slide)) return;
  Apply(slide.a, slide.b, slide.tangent, slide.stop * normalScale);
}

}  // namespace ZO
