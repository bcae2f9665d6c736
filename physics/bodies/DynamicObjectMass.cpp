// DynamicObject: mass, inertia and centre of mass, in body space and in world space, and
// the options that change how the body responds to impulses.
#include "bodies/DynamicObject.h"

#include <cmath>

namespace ZO {

namespace {

// A body that may not turn resists turning with a tensor this many times stiffer, so that
// the solvers give it almost no angular response; the integrator stops it outright.
constexpr float kRotationDisabledStiffening = 10000.0f;

constexpr float kBoxInertiaDivisor = 12.0f;  // I = m (a² + b²) / 12 for a solid box

// A tensor is held in floats whose rounding, once the body turns it into world space, is a
// few parts in 1e7 of its largest moment. A moment smaller than this share of the largest (a
// rod's spin about its own axis, from a length 400 times its radius on) would drown in that
// rounding and leave the world inverse singular or wrong, so it is raised to it.
constexpr double kSmallestMomentShare = 1e-5;
// Every body turns as if its mass lay at least this far (metres) from its centre: a point,
// or a shape so small that its moments leave the float range, still gets a tensor whose
// inverse is finite (for the lightest mass, 1e-9, the moment is 1e-35).
constexpr double kSmallestTurningRadius = 1e-13;

// The smallest and largest eigenvalues of the symmetric part of a tensor, in double
// precision (the closed form for 3 x 3 symmetric matrices).
void MomentRange(const Mat33& m, double& smallest, double& largest) {
  double a[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) a[i][j] = 0.5 * (static_cast<double>(m.row[i][j]) + static_cast<double>(m.row[j][i]));
  }
  const double offDiagonal = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
  const double mean = (a[0][0] + a[1][1] + a[2][2]) / 3.0;
  const double spread = std::sqrt(((a[0][0] - mean) * (a[0][0] - mean) + (a[1][1] - mean) * (a[1][1] - mean) +
                                   (a[2][2] - mean) * (a[2][2] - mean) + 2.0 * offDiagonal) /
                                  6.0);
  if (!(spread > 0.0)) {
    smallest = largest = mean;
    return;
  }
  double b[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) b[i][j] = (a[i][j] - (i == j ? mean : 0.0)) / spread;
  }
  const double half = 0.5 * (b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                             b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                             b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]));
  const double third = std::acos(half <= -1.0 ? -1.0 : (half >= 1.0 ? 1.0 : half)) / 3.0;
  constexpr double kThirdTurn = 2.0943951023931953;  // 2 pi / 3
  largest = mean + 2.0 * spread * std::cos(third);
  smallest = mean + 2.0 * spread * std::cos(third + kThirdTurn);
}

}  // namespace

void DynamicObject::RefreshInertia() {
  // Raising every moment by the same amount keeps the principal axes and lifts the smallest
  // to what floats can carry; tensors already within reach stay as they are, bit for bit.
  double smallest = 0.0;
  double largest = 0.0;
  MomentRange(inertia, smallest, largest);
  const double least = std::fmax(kSmallestMomentShare * largest,
                                 static_cast<double>(mass) * kSmallestTurningRadius * kSmallestTurningRadius);
  if (smallest < least) {
    const float lift = static_cast<float>(least - smallest);
    for (int i = 0; i < 3; ++i) inertia.row[i][i] += lift;
  }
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

float DynamicObject::ClampedMass(float value) {
  // Written so that NaN ends at the lower bound as well.
  if (!(value >= kMinimumMass)) return kMinimumMass;
  return value > kMaximumMass ? kMaximumMass : value;
}

Mat33 DynamicObject::BoxTensor(float boxMass, float width, float height, float depth) {
  const float scale = boxMass / kBoxInertiaDivisor;
  return Mat33::Diagonal(scale * (height * height + depth * depth), scale * (depth * depth + width * width),
                         scale * (width * width + height * height));
}

void DynamicObject::SetMass(float newMass) {
  newMass = ClampedMass(newMass);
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
  SetBodyInertia(BoxTensor(mass, width, height, depth));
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
