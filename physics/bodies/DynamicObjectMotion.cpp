// DynamicObject: frames, velocities, impulses, forces, and the integration of one step of
// motion into the next frame. The integrator is semi-implicit Euler: velocities change first
// (gravity, forces, solver impulses), then positions follow the new velocities.
#include "bodies/DynamicObject.h"

#include "bodies/BodyJointHooks.h"
#include "world/BodyWorldHooks.h"

namespace ZO {

namespace {

// Angular velocity kept per integration while damping is on. It applies on every call, and
// the world integrates a lone moving body up to three times per update (the pre-step and the
// end of each pass), so the decay per second depends on the step length and on the passes.
constexpr float kAngularDampingPerStep = 0.998f;
// Below this turn rate (radians per second) the rotation is left as it is: the axis of a
// near-zero angular velocity carries no usable direction.
constexpr float kMinimumTurnRate = 1e-5f;
// Extrapolation gives up steering and teleports when the speed needed exceeds the newer
// velocity by more than this (units per second), plus this distance per step.
constexpr float kExtrapolationSpeedMargin = 5.0f;
constexpr float kExtrapolationDistanceMargin = 5.0f;
// The steered turn may exceed the extrapolated one by at most this many radians.
constexpr float kExtrapolationAngleMargin = 1.0f;

// The world turn carrying rotation `from` to rotation `to` (with rows acting on row vectors,
// to = from·turn), as an axis and an angle.
void TurnBetween(const Mat33& from, const Mat33& to, Vec3& axis, float& angle) {
  ToAxisAngle(Multiply(Transpose(from), to), axis, angle);
}

}  // namespace

// ---- Frames

void DynamicObject::SetFrame(const Frame& newFrame) {
  // How long the body has been still was measured where it was; moved, it starts again, so that
  // a body lifted out of a resting stack falls instead of going to sleep where it is put.
  restTimer = 0.0f;
  frame = newFrame;
  nextFrame = newFrame;
  previousFrame = newFrame;
  centreOfMass = TransformPoint(centreOffset, newFrame);
  nextCentreOfMass = centreOfMass;
  UpdateWorldSpaceInertialTensor();
  CalculateWorldAABB();
  MarkPairsChanged();
  if (GetRegisteredWorld() != nullptr) BodyWorld::ReplaceInSpaceDivision(*this);
  if (HasJoints()) BodyJoints::ForgetAngles(*this);
}

void DynamicObject::SetPosition(const Vec3& position) { SetFrame({frame.rotation, position}); }

void DynamicObject::SetFrameDirect(const Frame& newFrame) {
  frame = newFrame;
  centreOfMass = TransformPoint(centreOffset, newFrame);
}

void DynamicObject::SetNextFrame(const Frame& newFrame) {
  nextFrame = newFrame;
  nextCentreOfMass = TransformPoint(centreOffset, newFrame);
}

void DynamicObject::ApplyNextFrame() {
  previousFrame = frame;
  frame = nextFrame;
  // Once per step is enough to keep the drift of the composed turns from accumulating.
  Orthonormalise(frame.rotation);
  centreOfMass = nextCentreOfMass;
  UpdateWorldSpaceInertialTensor();
}

// ---- Velocities

Vec3 DynamicObject::GetVelocityAtWorldPosition(const Vec3& point) const {
  return linearVelocity + Cross(angularVelocity, point - centreOfMass);
}

void DynamicObject::SetVelocitiesToMoveToFrame(const Frame& target, float dt) {
  if (!(dt > 0.0f)) return;
  SetNextFrame(target);
  FindVelocitiesFromNextFrame(dt);
}

void DynamicObject::FindVelocitiesFromNextFrame(float dt) {
  linearVelocity = (nextCentreOfMass - centreOfMass) / dt;
  Vec3 axis;
  float angle;
  TurnBetween(frame.rotation, nextFrame.rotation, axis, angle);
  angularVelocity = axis * (angle / dt);
}

void DynamicObject::SetAngularVelocityToMoveToRot(const Mat33& target, float dt) {
  Vec3 axis;
  float angle;
  TurnBetween(frame.rotation, target, axis, angle);
  angularVelocity = axis * angle * (1.0f / dt);
}

void DynamicObject::SaveVelocities() {
  savedLinearVelocity = linearVelocity;
  savedAngularVelocity = angularVelocity;
}

void DynamicObject::RestoreVelocities() {
  linearVelocity = savedLinearVelocity;
  angularVelocity = savedAngularVelocity;
}

// ---- Impulses

void DynamicObject::ApplyImpulse(const Vec3& impulse, const Vec3& point, float angularScale) {
  if (!TakesImpulses()) return;
  linearVelocity += impulse * inverseMass;
  angularVelocity += Rotate(Cross(point - centreOfMass, impulse), worldInverseInertia) * angularScale;
}

void DynamicObject::ApplyLinearImpulse(const Vec3& impulse) {
  if (!TakesImpulses()) return;
  linearVelocity += impulse * inverseMass;
}

void DynamicObject::ApplyAngularImpulse(const Vec3& angularImpulse) {
  if (!TakesImpulses()) return;
  angularVelocity += Rotate(angularImpulse, worldInverseInertia);
}

// ---- Forces and torques

void DynamicObject::AccumulateGravity() {
  if (GetPhysics() != nullptr) force += BodyWorld::Gravity(*this) * (gravityMult * mass);
}

void DynamicObject::AccumulateForceAndTorque(const Vec3& appliedForce, const Vec3& point) {
  force += appliedForce;
  torque += Cross(point - centreOfMass, appliedForce);
}

void DynamicObject::ApplyForceAndTorqueToVelocities(float dt) {
  if (movingNode == nullptr) return;
  linearVelocity += force * (inverseMass * dt);
  angularVelocity += Rotate(torque, worldInverseInertia) * dt;
}

void DynamicObject::ClearForceAndTorque() {
  force = Vec3();
  torque = Vec3();
}

// ---- Stepping

void DynamicObject::Update(float dt) {
  if (!HasFlag(kBodyFindVelocityFromNextFrame)) {
    // Gravity goes straight into the velocity; the force accumulator is not involved. A body
    // in no world feels none.
    if (GetPhysics() != nullptr) linearVelocity += BodyWorld::Gravity(*this) * (gravityMult * dt);
    ApplyVelocityToNextFrame(dt);
    return;
  }
  // The next frame was given from outside (a moved static object): the velocities are the
  // ones that carry the body there, so that what rests on it is carried along.
  FindVelocitiesFromNextFrame(dt);
}

void DynamicObject::UpdateGraphics(float time, float blend) {
  static_cast<void>(time);
  static_cast<void>(blend);
}

void DynamicObject::ApplyVelocityToNextFrame(float dt) {
  if (HasFlag(kBodyFindVelocityFromNextFrame)) return;
  nextFrame = frame;

  if (LengthSquared(angularVelocity) > kMaxAngularSpeed * kMaxAngularSpeed) {
    angularVelocity = GetNormalisedAtAnyLength(angularVelocity) * kMaxAngularSpeed;
  }
  if (LengthSquared(linearVelocity) > kMaxLinearSpeed * kMaxLinearSpeed) {
    linearVelocity = GetNormalisedAtAnyLength(linearVelocity) * kMaxLinearSpeed;
  }

  if (IsRotationDisabled()) {
    angularVelocity = Vec3();
  } else {
    if (!IsAllDampingDisabled()) angularVelocity *= kAngularDampingPerStep;
    const float turnRate = Length(angularVelocity);
    if (turnRate > kMinimumTurnRate) {
      // A turn about the world axis: applied after the present rotation.
      nextFrame.rotation =
          Multiply(nextFrame.rotation, FromAxisAngle(angularVelocity * (1.0f / turnRate), turnRate * dt));
    }
  }

  // There is no linear damping. The frame follows the centre of mass, so the body turns
  // about its centre of mass rather than its frame origin.
  nextCentreOfMass = centreOfMass + linearVelocity * dt;
  nextFrame.position = nextCentreOfMass - Rotate(centreOffset, nextFrame.rotation);
}

void DynamicObject::Extrapolate(const Frame& older, const Frame& newer, const Vec3& olderVelocity,
                                const Vec3& newerVelocity, float dt, float t) {
  // The quadratic through the older centre at s = 0 and the newer one at s = 1, with the
  // newer velocity, extrapolated one step, as its slope at s = 1.
  const Vec3 slope = (newerVelocity * 2.0f - olderVelocity) * dt;
  const Vec3 olderCentre = TransformPoint(centreOffset, older);
  const Vec3 newerCentre = TransformPoint(centreOffset, newer);
  const float s = 1.0f + t / dt;
  const Vec3 curvature = olderCentre + slope - newerCentre;
  const Vec3 target = olderCentre + (newerCentre - olderCentre - curvature) * s + curvature * (s * s);
  const Vec3 velocity = (target - centreOfMass) / dt;

  if (Length(velocity) > Length(newerVelocity) + kExtrapolationSpeedMargin + kExtrapolationDistanceMargin / dt) {
    // Too far away to be steered within a step: put it where it should be.
    SetFrame({newer.rotation, target - Rotate(centreOffset, newer.rotation)});
    linearVelocity = newerVelocity;
    angularVelocity = Vec3();
    return;
  }

  Vec3 givenAxis;
  float givenAngle;
  TurnBetween(older.rotation, newer.rotation, givenAxis, givenAngle);
  const Mat33 targetRotation = Multiply(older.rotation, FromAxisAngle(givenAxis, givenAngle * s));
  Vec3 steerAxis;
  float steerAngle;
  TurnBetween(frame.rotation, targetRotation, steerAxis, steerAngle);
  const float angleLimit = std::fabs(givenAngle) + kExtrapolationAngleMargin;
  if (std::fabs(steerAngle) > angleLimit) steerAngle = std::copysign(angleLimit, steerAngle);

  linearVelocity = velocity;
  angularVelocity = steerAxis * steerAngle / dt;
  ApplyVelocityToNextFrame(dt);
}

}  // namespace ZO
