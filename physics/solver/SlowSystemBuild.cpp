// SlowSolver: building the system of one group. Masses are conditioned, every body gets its
// entry in the body table, every contact set a row set with one mass-normalised Jacobian row per
// Collision, and the joints between movable bodies that form a forest are chosen as its
// primary rows; the rest become the auxiliary rows of the dense problem.
#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "contacts/CollisionGroup.h"
#include "contacts/ContactSet.h"
#include "solver/ContactKernels.h"
#include "solver/SlowSolver.h"

#include <cmath>

namespace ZO {

namespace {

// Mass conditioning: the geometric middle of the group's masses is mapped to √2, and when the
// heaviest body is 50 or more times the lightest, the logarithms of all masses are squeezed into
// [ln 0.2, ln 10], so that the dense problem stays well scaled whatever the bodies weigh.
constexpr float kLightestConditionedMass = 0.2f;
constexpr float kHeaviestConditionedMass = 10.0f;

// A Collision the host disabled takes no part (the solvers ignore it); the solver's own rigid
// friction rows carry the same bit, so that the fast solver's kernels skip them.
bool IsIgnored(const Collision& c) { return (c.flags & kCollisionDisabled) != 0 && !IsRigidFrictionRow(c); }

bool InGroup(const DynamicObject* body, const CollisionGroup& group) {
  return body != nullptr && body->group == &group;
}

// Whether body B takes part in the Collision's row: it exists, is one of the group's bodies, and
// the Collision names no side of B that takes no impulse.
bool BTakesPart(const Collision& c, const CollisionGroup& group) {
  return (c.flags & (kCollisionBodyBNeverUpper | kCollisionSideBNoImpulse)) == 0 && InGroup(c.objectB, group);
}

// A body overlapping another or the world deeply (spawned into it, or landed fast and deep) is
// pushed out along the shortest way, which is no constraint to hold exactly. Solved at once, the
// pushes of a body's several overlaps add up and throw it out of a heap; and one overlap alone is
// pushed out at exactly its bias, so gently that the rest test takes the body for still and puts
// it to rest sunk. The fast solver, which holds each push to the speed of one and whose sweeps
// push a lone overlap out briskly, takes such a group.
bool IsPushedApart(const Collision& c) {
  return (c.flags & (kCollisionPositionalBias | kCollisionSoftContact)) == kCollisionPositionalBias && IsDeepOverlap(c);
}

// The lower-triangular L with L·Lᵀ = K (K symmetric). A direction in which K vanishes (a body that
// cannot turn about it) gets a zero column instead of a division by zero.
void Cholesky(const Mat33& k, float lower[6]) {
  auto root = [](float value) { return value > 0.0f ? std::sqrt(value) : 0.0f; };
  auto over = [](float value, float divisor) { return divisor > 0.0f ? value / divisor : 0.0f; };
  const float l00 = root(k.row[0].x);
  const float l10 = over(k.row[1].x, l00);
  const float l20 = over(k.row[2].x, l00);
  const float l11 = root(k.row[1].y - l10 * l10);
  const float l21 = over(k.row[2].y - l20 * l10, l11);
  const float l22 = root(k.row[2].z - l20 * l20 - l21 * l21);
  lower[0] = l00;
  lower[1] = l10;
  lower[2] = l11;
  lower[3] = l20;
  lower[4] = l21;
  lower[5] = l22;
}

}  // namespace

bool SlowSolver::BuildSlowSystem(CollisionGroup& group) {
  bodyCount = setCount = rowCount = 0;
  stateKept = false;
  for (CollisionGroupMember* member = group.members; member != nullptr; member = member->link.next) {
    if (bodyCount == maxBodies) return false;
    bodies[bodyCount++] = member->body;
  }
  if (bodyCount == 0) return false;
  ConditionMasses();
  if (!AddRowSets(group)) return false;
  ChooseForest();
  DistributeRows();
  return true;
}

void SlowSolver::ConditionMasses() {
  float lightest = bodies[0]->mass;
  float heaviest = lightest;
  for (int32_t i = 1; i < bodyCount; ++i) {
    lightest = std::fmin(lightest, bodies[i]->mass);
    heaviest = std::fmax(heaviest, bodies[i]->mass);
  }
  const float lowLog = std::log(kLightestConditionedMass);
  const float highLog = std::log(kHeaviestConditionedMass);
  const float middle = 0.5f * (lowLog + highLog);
  const float targetHalfSpread = 0.5f * (highLog - lowLog);
  const float halfSpread = 0.5f * (std::log(heaviest) - std::log(lightest));
  massScale = std::exp(middle) / std::sqrt(lightest * heaviest);
  const bool squeeze = targetHalfSpread <= halfSpread;
  const float ratio = squeeze ? targetHalfSpread / halfSpread : 1.0f;
  for (int32_t i = 0; i < bodyCount; ++i) {
    DynamicObject& body = *bodies[i];
    const float m = body.mass;
    const float factor = squeeze ? m / std::exp(middle + (std::log(m * massScale) - middle) * ratio) : 1.0f / massScale;
    body.solverIndex = i;
    factors[i] = factor;
    table[i].s = std::sqrt(body.inverseMass * factor);
    Cholesky(body.worldInverseInertia * factor, table[i].lower);
  }
}

bool SlowSolver::AddRowSets(CollisionGroup& group) {
  for (ObjectPair* pair = group.pairs; pair != nullptr; pair = pair->link.next) {
    for (Collision* head = FirstCollision(*pair); head != nullptr; head = NextContactSet(head)) {
      if (setCount == maxRows || !InGroup(head->objectA, group)) return false;
      RowSet& set = sets[setCount];
      const bool bTakesPart = BTakesPart(*head, group);
      set.flags = (head->flags & kCollisionTwoSided) != 0 ? kRowSetTwoSided : 0u;
      set.bodyA = head->objectA->solverIndex;
      set.bodyB = bTakesPart ? head->objectB->solverIndex : -1;
      set.firstRow = rowCount;
      set.node = -1;
      set.first = head;
      bool sameBodies = true;
      int32_t count = 0;
      for (Collision* c = head; c != nullptr; c = c->next) {
        if (IsIgnored(*c)) continue;
        if (rowCount == maxRows || !InGroup(c->objectA, group)) return false;
        if (IsPushedApart(*c)) return false;
        Row& row = rows[rowCount++];
        row.collision = c;
        row.set = setCount;
        row.body[0] = c->objectA->solverIndex;
        row.body[1] = BTakesPart(*c, group) ? c->objectB->solverIndex : -1;
        const bool rotationOnly = (c->flags & kCollisionRotationOnly) != 0;
        const Vec3 linear = rotationOnly ? Vec3() : c->normal;
        const Vec3 leverA = Cross(c->normal, c->position - c->objectA->centreOfMass);
        const Vec3 leverB = row.body[1] >= 0 ? Cross(c->normal, c->position - c->objectB->centreOfMass) : Vec3();
        for (int axis = 0; axis < 3; ++axis) {
          row.block[0][axis] = linear[axis];
          row.block[0][3 + axis] = leverA[axis];
          row.block[1][axis] = -linear[axis];
          row.block[1][3 + axis] = -leverB[axis];
        }
        Normalise(row);
        sameBodies = sameBodies && row.body[0] == set.bodyA && row.body[1] == set.bodyB;
        ++count;
      }
      set.count = count;
      // A joint between two of the group's movable bodies may join the forest.
      if ((head->flags & kCollisionSolveFourTimes) != 0 && set.bodyB >= 0 && sameBodies && count > 0 &&
          count <= JointForest::kMaxSetRows) {
        set.flags |= kRowSetJointBetweenMovable;
      }
      ++setCount;
    }
  }
  return true;
}

void SlowSolver::Normalise(Row& row) const {
  // In each body's block the linear part is scaled by s and the angular part a becomes a·L, so
  // that the product of two rows is J·M⁻¹·Jᵀ in the conditioned masses.
  for (int side = 0; side < 2; ++side) {
    if (row.body[side] < 0) {
      for (float& value : row.block[side]) value = 0.0f;
      continue;
    }
    const BodyEntry& entry = table[row.body[side]];
    float* block = row.block[side];
    for (int axis = 0; axis < 3; ++axis) block[axis] *= entry.s;
    const float* l = entry.lower;
    const float a0 = block[3], a1 = block[4], a2 = block[5];
    block[3] = a0 * l[0] + a1 * l[1] + a2 * l[3];
    block[4] = a1 * l[2] + a2 * l[4];
    block[5] = a2 * l[5];
  }
}

void SlowSolver::ChooseForest() {
  // The candidate sets attached to each body, in set order.
  for (int32_t i = 0; i <= bodyCount; ++i) attachedStart[i] = 0;
  for (int32_t s = 0; s < setCount; ++s) {
    const RowSet& set = sets[s];
    if ((set.flags & kRowSetJointBetweenMovable) == 0) continue;
    ++attachedStart[set.bodyA + 1];
    ++attachedStart[set.bodyB + 1];
  }
  for (int32_t i = 0; i < bodyCount; ++i) attachedStart[i + 1] += attachedStart[i];
  for (int32_t i = 0; i < bodyCount; ++i) {
    edges[i] = attachedStart[i];  // a fill cursor for now
  }
  for (int32_t s = 0; s < setCount; ++s) {
    const RowSet& set = sets[s];
    if ((set.flags & kRowSetJointBetweenMovable) == 0) continue;
    attached[edges[set.bodyA]++] = s;
    attached[edges[set.bodyB]++] = s;
  }
  for (int32_t i = 0; i < bodyCount; ++i) edges[i] = -1;

  // A depth-first spanning forest: a joint that would close a loop stays auxiliary.
  for (int32_t s = 0; s < setCount; ++s) {
    RowSet& set = sets[s];
    if ((set.flags & kRowSetJointBetweenMovable) == 0 || (set.flags & kRowSetVisited) != 0) continue;
    set.flags |= kRowSetVisited | kRowSetPrimary;
    if (edges[set.bodyA] >= 0 || edges[set.bodyB] >= 0) {
      set.flags &= ~kRowSetPrimary;
      continue;
    }
    edges[set.bodyA] = s;
    edges[set.bodyB] = s;
    GrowForest(set.bodyA);
    GrowForest(set.bodyB);
  }
}

void SlowSolver::GrowForest(int32_t start) {
  int32_t depth = 0;
  stackBodies[0] = start;
  stackCursors[0] = attachedStart[start];
  ++depth;
  while (depth > 0) {
    const int32_t body = stackBodies[depth - 1];
    const int32_t cursor = stackCursors[depth - 1];
    if (cursor == attachedStart[body + 1]) {
      --depth;
      continue;
    }
    ++stackCursors[depth - 1];
    RowSet& set = sets[attached[cursor]];
    if ((set.flags & kRowSetVisited) != 0) continue;
    set.flags |= kRowSetVisited | kRowSetPrimary;
    const int32_t other = OtherBody(set, body);
    if (edges[other] >= 0) {
      set.flags &= ~kRowSetPrimary;  // it would close a loop
      continue;
    }
    edges[other] = attached[cursor];
    // Every body is pushed at most once, as it has no edge before.
    stackBodies[depth] = other;
    stackCursors[depth] = attachedStart[other];
    ++depth;
  }
}

void SlowSolver::DistributeRows() {
  forest.Begin(bodyCount);
  int32_t auxiliaryCount = 0;
  for (int32_t s = 0; s < setCount; ++s) {
    RowSet& set = sets[s];
    if ((set.flags & kRowSetPrimary) != 0) {
      set.node = forest.AddSetNode(set.count);
      for (int32_t i = 0; i < set.count; ++i) rows[set.firstRow + i].index = forest.SetOffset(set.node) + i;
      continue;
    }
    for (int32_t i = 0; i < set.count; ++i) {
      rows[set.firstRow + i].index = auxiliaryCount;
      auxiliaryRows[auxiliaryCount++] = set.firstRow + i;
    }
  }
  lcp.Begin(auxiliaryCount);
  for (int32_t r = 0; r < auxiliaryCount; ++r) {
    const RowSet& set = sets[rows[auxiliaryRows[r]].set];
    lcp.Flags(r) = (set.flags & kSlowRowTwoSided) | (IsRigidFrictionRow(*set.first) ? kSlowRowLoose : 0u);
  }

  // A set hangs from the body that reached it and holds the body it reached; a root set holds
  // both of its bodies.
  for (int32_t s = 0; s < setCount; ++s) {
    const RowSet& set = sets[s];
    if ((set.flags & kRowSetPrimary) == 0) continue;
    for (int side = 0; side < 2; ++side) {
      const int32_t body = side == 0 ? set.bodyA : set.bodyB;
      float block[JointForest::kMaxSetRows * JointForest::kBodySize];
      for (int32_t i = 0; i < set.count; ++i) {
        const Row& row = rows[set.firstRow + i];
        for (int32_t k = 0; k < JointForest::kBodySize; ++k) block[i * JointForest::kBodySize + k] = row.block[side][k];
      }
      if (edges[body] == s) {
        forest.Link(body, set.node, block);
      } else {
        forest.Link(set.node, body, block);
      }
    }
  }
}

}  // namespace ZO
