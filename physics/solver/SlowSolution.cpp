// SlowSolver: applying the solution. Each multiplier is an impulse along its row's normal at its
// point, in the conditioned masses; the result stands only if the group's kinetic energy (in
// the same masses) did not grow by more than a fifth, else every body gets its velocities back.
#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "contacts/CollisionGroup.h"
#include "solver/SlowSolver.h"

#include <cmath>

namespace ZO {

namespace {

// A group that starts almost still is let gain the energy of its bodies moving at this many
// radii per second without failing the test.
constexpr float kEnergySlackRadii = 1.2f;
// The energy after the impulses may be at most this multiple of the padded energy before.
// Contacts that restitute no more than they take cannot raise a group's energy, but their targets
// met all at once can: a body bouncing off one body while a third lands on it is thrown out with
// both rebounds, and one such, with a doubling allowed, left a terrain at 28 m/s. The padding
// lets a group that starts almost still take the small pushes out of its penetrations; the fifth
// on top is left for those pushes while the bodies move.
constexpr float kEnergyGainLimit = 1.2f;
// A solution that turns a body faster than this multiple of the fastest turn the integration
// keeps cannot be followed: the cut would undo the turn that stops a contact sliding (a fast
// body landing on its side), and the body would slide on with hardly any friction.
constexpr float kTurnLimitShare = 2.0f;

// The body's kinetic energy with the conditioned mass, its linear speed padded by `slack`.
float ConditionedEnergy(const DynamicObject& body, float factor, float slack) {
  const Vec3 w = body.angularVelocity;
  const float linear = body.mass * (LengthSquared(body.linearVelocity) + slack * slack);
  return 0.5f / factor * (linear + Dot(w, Rotate(w, body.worldInertia)));
}

}  // namespace

void SlowSolver::KeepGroupState() {
  keptEnergy = 0.0f;
  for (int32_t i = 0; i < bodyCount; ++i) {
    DynamicObject& body = *bodies[i];
    body.SaveVelocities();
    savedImpulses[i] = body.accumulatedImpulse;
    keptEnergy += ConditionedEnergy(body, factors[i], kEnergySlackRadii * body.contactRadius);
  }
  for (int32_t r = 0; r < rowCount; ++r) savedRowImpulses[r] = rows[r].collision->impulse;
  stateKept = true;
}

bool SlowSolver::ApplySlowSolution(CollisionGroup& group) {
  // A body that takes no impulse yet moves can feed the group any energy: no test then.
  const bool tested = group.fixedBodyMoving == 0;
  // What the solution changes is kept, so that it can be given back if the solution fails
  // here or after (GiveBack), unless what came before it in the pass was kept already.
  if (!stateKept) KeepGroupState();
  stateKept = false;
  const float before = keptEnergy;
  for (int32_t r = 0; r < rowCount; ++r) {
    const float lambda = multipliers[r];
    if (lambda == 0.0f) continue;
    const Row& row = rows[r];
    const Collision& c = *row.collision;
    const Vec3 impulse = c.normal * lambda;
    const bool rotationOnly = (c.flags & kCollisionRotationOnly) != 0;
    for (int side = 0; side < 2; ++side) {
      if (row.body[side] < 0) continue;
      const int32_t index = row.body[side];
      DynamicObject& body = *bodies[index];
      const float sign = side == 0 ? 1.0f : -1.0f;
      const float s2 = table[index].s * table[index].s;
      if (!rotationOnly) body.linearVelocity += impulse * (sign * s2);
      body.angularVelocity += Rotate(Cross(c.position - body.centreOfMass, impulse), body.worldInverseInertia) *
                              (sign * factors[index]);
    }
  }
  if (tested) {
    float after = 0.0f;
    for (int32_t i = 0; i < bodyCount; ++i) after += ConditionedEnergy(*bodies[i], factors[i], 0.0f);
    // Written so that a non-finite energy fails too.
    if (!(after <= kEnergyGainLimit * before)) {
      GiveBack(false);
      return false;
    }
  }
  for (int32_t r = 0; r < rowCount; ++r) {
    const float lambda = multipliers[r];
    if (lambda == 0.0f) continue;
    const Row& row = rows[r];
    Collision& c = *row.collision;
    c.impulse += lambda / massScale;
    if ((c.flags & kCollisionRotationOnly) != 0) continue;
    for (int side = 0; side < 2; ++side) {
      if (row.body[side] >= 0) bodies[row.body[side]]->accumulatedImpulse += std::fabs(factors[row.body[side]] * lambda);
    }
  }
  return true;
}

bool SlowSolver::TurnsWithinLimit() const {
  constexpr float kMost = kTurnLimitShare * DynamicObject::kMaxAngularSpeed;
  for (int32_t i = 0; i < bodyCount; ++i) {
    if (LengthSquared(bodies[i]->angularVelocity) > kMost * kMost) return false;
  }
  return true;
}

void SlowSolver::GiveBack(bool firstPass) {
  for (int32_t i = 0; i < bodyCount; ++i) {
    bodies[i]->RestoreVelocities();
    bodies[i]->accumulatedImpulse = savedImpulses[i];
  }
  for (int32_t r = 0; r < rowCount; ++r) rows[r].collision->impulse = savedRowImpulses[r];
  // The marks of the rigid friction rows, which would lift the friction limit of these contacts
  // in the fast solver's kernels; the rows themselves are skipped by those kernels.
  if (firstPass) {
    for (int32_t s = 0; s < setCount; ++s) sets[s].first->flags &= ~kCollisionUnlimitedFriction;
  }
}

}  // namespace ZO
