// DynamicObject: mass, inertia and centre of mass, in body space and in world space, and
// the options that change how the body responds to impulses.
#include "bodies/DynamicObject.h"

namespace ZO {

namespace {

// A body that may not turn resists turning with a tensor this many times stiffer, so that
// the solvers give it almost no angular response; the integrator stops it outright.
constexpr float kRotationDisabledStiffening = 10000.0f;

constexpr float kBoxInertiaDivisor = 12.0f;  // I = m (a² + b²) / 12 for a solid box

}  // namespace

void DynamicObject::RefreshInertia() {
  inverseInertia = Inverse(inertia);
  UpdateWorldSpaceInertialTensor();
}

void DynamicObject::SetBodyInertia(const Mat33& tensor) {
  // A new tensor while rotation is disabled is kept for when rotation is enabled again and
  // stiffened now, so that the body stays as hard to turn as before.
  if (IsRotationDisabled()) {
    rotationEnabledInertia = tensor;
    inertia = tensor * kRotationDisabledStiffening;
  } else {
    inertia = tensor;
  }
  RefreshInertia();
}

void DynamicObject::SetMass(float newMass) {
  // Written so that NaN ends at the lower bound as well.
  if (!(newMass >= kMinimumMass)) newMass = kMinimumMass;
  if (newMass > kMaximumMass) newMass = kMaximumMass;
  // The tensor keeps its distribution and follows the density. A body that never had a
  // mass has no density to scale from, so its tensor is taken as it stands.
  const float ratio = mass > 0.0f ? newMass / mass : 1.0f;
  mass = newMass;
  inverseMass = 1.0f / newMass;
  inertia *= ratio;
  if (IsRotationDisabled()) rotationEnabledInertia *= ratio;
  RefreshInertia();
}

void DynamicObject::SetInertiaFromBox(const AABB& box) {
  SetInertiaFromBox2(2.0f * box.extent.x, 2.0f * box.extent.y, 2.0f * box.extent.z);
  // Only the offset moves here; the world centres of mass follow it at the next SetFrame,
  // SetPosition or SetCenterOffset.
  centreOffset = box.centre;
}

void DynamicObject::SetInertiaFromBox2(float width, float height, float depth) {
  const float scale = mass / kBoxInertiaDivisor;
  SetBodyInertia(Mat33::Diagonal(scale * (height * height + depth * depth), scale * (depth * depth + width * width),
                                 scale * (width * width + height * height)));
}

void DynamicObject::SetCenterOffset(const Vec3& offset) {
  centreOffset = offset;
  centreOfMass = TransformPoint(offset, frame);
  nextCentreOfMass = TransformPoint(offset, nextFrame);
}

void DynamicObject::UpdateWorldSpaceInertialTensor() {
  const Mat33& rotation = frame.rotation;
  worldInertia = Multiply(Multiply(Transpose(rotation), inertia), rotation);
  // A general inverse rather than the rotated body-space inverse, so that the pair stays
  // consistent even when the rotation has drifted from orthonormal.
  worldInverseInertia = Inverse(worldInertia);
}

void DynamicObject::SetRotationDisabled(bool on) {
  if (on == IsRotationDisabled()) return;
  if (on) {
    flags |= kBodyRotationDisabled;
    rotationEnabledInertia = inertia;
    inertia *= kRotationDisabledStiffening;
    angularVelocity = Vec3();
  } else {
    flags &= ~kBodyRotationDisabled;
    inertia = rotationEnabledInertia;
  }
  RefreshInertia();
}

void DynamicObject::SetMovementDisabled(bool on) {
  if (on == IsMovementDisabled()) return;
  SetFlag(kBodyMovementDisabled, on);
  if (on) {
    linearVelocity = Vec3();
    angularVelocity = Vec3();
    SetToResting();
  }
  MarkPairsChanged();
  if (!on) flags &= ~kBodyRestCandidate;
}

void DynamicObject::SetInfiniteMass(bool on) {
  if (on == IsInfiniteMass()) return;
  SetFlag(kBodyInfiniteMass, on);
  MarkPairsChanged();
  if (!on) flags &= ~kBodyRestCandidate;
}

void DynamicObject::SetRestitution(float value) {
  if (value > 1.0f) {
    value = 1.0f;
  } else if (value < -1.0f) {
    value = -1.0f;
  }
  restitution = value;
}

}  // namespace ZO
