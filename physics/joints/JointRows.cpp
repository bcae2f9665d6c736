// The build of a joint's rows: the builder every kind's rows file uses, and the choice of file.
#include "joints/JointRows.h"

#include "foundation/Assert.h"
#include "joints/JointRowBuilder.h"

#include <algorithm>
#include <cmath>

namespace ZO {

namespace {

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What the solvers add to a row of the kind beyond what the contact callback gives every row of
// it. A locked turn holds both ways, as a locked anchor does; a turn limit lets the bodies turn
// towards it, only more slowly as they near it, as the other limit rows do (a plain one-sided
// row would stop any turn towards the limit however far away it is).
uint32_t KindExtraFlags(uint32_t kind) {
  if (kind == kJointRowKindRotationLocked) return kCollisionTwoSided;
  if (kind == kJointRowKindRotationLimit) return kCollisionSoftContact;
  return 0;
}

}  // namespace

JointRowBuilder::JointRowBuilder(PhysicsJoint& jointIn, DynamicObject& bIn, JointRowSet& outIn)
    : joint(jointIn),
      a(*jointIn.objectA),
      b(bIn),
      hasB(jointIn.objectB != nullptr),
      radius(std::min(jointIn.objectA->boundingRadius, bIn.boundingRadius)),
      lever(kJointLeverRadii * radius),
      pointA(TransformPoint(jointIn.posOnA, jointIn.objectA->frame)),
      out(outIn),
      sideFlags(jointIn.IsObjectASolid()   ? kCollisionBodyAImmovable
                : jointIn.IsObjectBSolid() ? kCollisionBodyBImmovable
                                           : 0u) {}

Collision* JointRowBuilder::NewRow(uint32_t kind, const Vec3& position, const Vec3& normal, float depth, float time) {
  // Degenerate input (a zero direction, a track without length) gives no row rather than a row
  // that would fill both bodies with NaN.
  if (!IsFinite(position) || !IsFinite(normal) || !std::isfinite(depth)) return nullptr;
  ZO_ASSERT(out.numRows < JointRowSet::kMaxRows);
  if (out.numRows >= JointRowSet::kMaxRows) return nullptr;
  Collision& row = out.rows[out.numRows++];
  row.Clear();
  row.InitialiseContact(kind | sideFlags | KindExtraFlags(kind), time, depth, position, normal);
  row.objectA = &a;
  row.objectB = &b;
  row.joint = &joint;
  return &row;
}

void JointRowBuilder::Chain(uint32_t kind, const Vec3& position, const Vec3& normal, float depth) {
  Collision* row = NewRow(kind, position, normal, depth, 0.0f);
  if (row == nullptr) return;
  (chainTail != nullptr ? chainTail->next : chainHead) = row;
  chainTail = row;
}

void JointRowBuilder::Alone(uint32_t kind, const Vec3& position, const Vec3& normal, float depth, float time) {
  Collision* row = NewRow(kind, position, normal, depth, time);
  if (row != nullptr) out.sets[out.numSets++] = row;
}

void JointRowBuilder::ChainPointRows(const Vec3& pointB) {
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const Vec3& normal : axes) Chain(kJointRowKindPoint, pointA, normal, Dot(pointB - pointA, normal));
}

void JointRowBuilder::Finish(uint32_t chainKind) {
  if (chainHead == nullptr || chainKind == 0) return;
  for (Collision* row = chainHead; row != nullptr; row = row->next) {
    row->flags = (row->flags & ~kCollisionKindMask) | chainKind | KindExtraFlags(chainKind);
  }
  out.sets[out.numSets++] = chainHead;
}

void BuildJointRows(PhysicsJoint& joint, DynamicObject& b, JointRowSet& rows) {
  rows.numRows = 0;
  rows.numSets = 0;
  JointRowBuilder builder(joint, b, rows);
  switch (joint.type) {
    case kJointBallAndSocket:
      BuildBallAndSocketRows(builder);
      break;
    case kJointLimitedBallAndSocket:
      BuildLimitedBallAndSocketRows(builder);
      break;
    case kJointSquareSocket:
      BuildSquareSocketRows(builder);
      break;
    case kJointSlider:
      BuildSliderRows(builder);
      break;
    case kJointRotationConstraint:
      BuildRotationConstraintRows(builder);
      break;
    case kJointVectorConstraint:
      BuildVectorConstraintRows(builder);
      break;
    case kJointEulerConstraint:
      BuildEulerConstraintRows(builder);
      break;
    default:
      break;  // a kind the host wrote into the record by hand: no rows
  }
}

}  // namespace ZO
