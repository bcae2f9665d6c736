// SlowSolver: the right-hand side of each row, the velocity error the solve removes.
#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "solver/SlowSolver.h"

namespace ZO {

namespace {

// A joint's positional push against a body at rest is a tenth of what it is between moving
// bodies, so that a woken chain does not kick what it hangs from.
constexpr float kJointBiasAgainstRest = 0.1f;
// Outside the fast solver's relaxation sweeps the positional bias counts in full.
constexpr float kFullBias = 1.0f;

// A point's velocity on a body; only what its turning gives for a row that only turns the
// bodies, whose Jacobian has no linear part (the body's travel is not its error).
Vec3 VelocityAt(const DynamicObject& body, const Vec3& point, bool turningOnly) {
  const Vec3 turning = Cross(body.angularVelocity, point - body.centreOfMass);
  return turningOnly ? turning : body.linearVelocity + turning;
}

}  // namespace

float SlowSolver::SlowRowError(float dt, const Collision& c) {
  static_cast<void>(dt);
  const DynamicObject* a = c.objectA;
  const DynamicObject* b = c.objectB;
  const bool turningOnly = (c.flags & kCollisionRotationOnly) != 0;
  Vec3 relative = VelocityAt(*a, c.position, turningOnly);
  if (b != nullptr) relative -= VelocityAt(*b, c.position, turningOnly);
  const float vn = Dot(c.normal, relative);
  float error = vn - c.bias;
  if ((c.flags & kCollisionPositionalBias) != 0) {
    const bool restA = !a->IsInMovingList();
    const bool restB = b != nullptr && !b->IsInMovingList();
    const bool eitherDisabled = a->IsMovementDisabled() || (b != nullptr && b->IsMovementDisabled());
    if ((restA || restB) && !eitherDisabled) {
      // Against a body at rest a contact's push applies only when the moving body lies above
      // it along +y.
      if ((c.flags & kCollisionSolveFourTimes) != 0) {
        error = vn - kJointBiasAgainstRest * c.bias;
      } else if (restA) {
        error = b != nullptr && b->IsInMovingList() && c.normal.y < 0.0f ? vn - kFullBias * c.bias : vn;
      } else {
        error = c.normal.y > 0.0f ? vn - kFullBias * c.bias : vn;
      }
    } else {
      error = vn - kFullBias * c.bias;
    }
  }
  return c.restitution + error;
}

void SlowSolver::SetSlowRowErrors(float dt) {
  for (int32_t r = 0; r < rowCount; ++r) {
    const Row& row = rows[r];
    const float error = SlowRowError(dt, *row.collision);
    if (IsPrimary(row)) {
      primaryErrors[row.index] = error;
    } else {
      lcp.RightHandSide(row.index) = error;
    }
  }
}

}  // namespace ZO
