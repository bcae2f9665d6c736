#include "solver/JointForest.h"

#include "foundation/Assert.h"
#include "foundation/Memory.h"

#include <cmath>

namespace ZO {

namespace {

// A pivot smaller than this share of the block's largest diagonal entry is rounding left of a
// direction the earlier rows already hold (two parallel rows of one joint, say).
constexpr float kDependentPivotShare = 1e-5f;

}  // namespace

void InvertSymmetricBlock(const float* matrix, int32_t size, float* inverse) {
  constexpr int32_t kMost = JointForest::kBodySize;
  ZO_ASSERT(size >= 0 && size <= kMost);
  // A dependent row's column of L stays 0, so it drops out of every later sum.
  float lower[kMost][kMost] = {};
  float pivots[kMost] = {};
  float inversePivot[kMost] = {};
  float largest = 0.0f;
  for (int32_t j = 0; j < size; ++j) largest = std::fmax(largest, std::fabs(matrix[j * size + j]));
  const float smallest = kDependentPivotShare * largest;
  for (int32_t j = 0; j < size; ++j) {
    float pivot = matrix[j * size + j];
    for (int32_t k = 0; k < j; ++k) pivot -= lower[j][k] * lower[j][k] * pivots[k];
    lower[j][j] = 1.0f;
    if (!(std::fabs(pivot) > smallest)) continue;
    pivots[j] = pivot;
    inversePivot[j] = 1.0f / pivot;
    for (int32_t i = j + 1; i < size; ++i) {
      float sum = matrix[i * size + j];
      for (int32_t k = 0; k < j; ++k) sum -= lower[i][k] * lower[j][k] * pivots[k];
      lower[i][j] = sum * inversePivot[j];
    }
  }
  for (int32_t m = 0; m < size; ++m) {
    float x[kMost] = {};
    // L·y = e_m, then y·D⁻¹, then Lᵀ·x = that.
    for (int32_t i = 0; i < size; ++i) {
      float sum = i == m ? 1.0f : 0.0f;
      for (int32_t k = 0; k < i; ++k) sum -= lower[i][k] * x[k];
      x[i] = sum;
    }
    for (int32_t i = 0; i < size; ++i) x[i] *= inversePivot[i];
    for (int32_t i = size - 1; i >= 0; --i) {
      float sum = x[i];
      for (int32_t k = i + 1; k < size; ++k) sum -= lower[k][i] * x[k];
      x[i] = sum;
    }
    for (int32_t i = 0; i < size; ++i) inverse[i * size + m] = x[i];
  }
}

bool JointForest::Initialise(int32_t maxBodies, int32_t maxSets) {
  Finalise();
  const int32_t most = (maxBodies > 0 ? maxBodies : 0) + (maxSets > 0 ? maxSets : 0);
  if (most == 0) return true;
  const size_t count = static_cast<size_t>(most);
  nodes = static_cast<Node*>(AllocateAligned(SaturatingArraySize(count, sizeof(Node))));
  order = static_cast<int32_t*>(AllocateAligned(SaturatingArraySize(count, sizeof(int32_t))));
  pool = static_cast<float*>(AllocateAligned(SaturatingArraySize(count, kNodeFloats * sizeof(float))));
  stamps = static_cast<uint32_t*>(AllocateAligned(SaturatingArraySize(count, sizeof(uint32_t))));
  positions = static_cast<int32_t*>(AllocateAligned(SaturatingArraySize(count, sizeof(int32_t))));
  if (nodes == nullptr || order == nullptr || pool == nullptr || stamps == nullptr || positions == nullptr) {
    Finalise();
    return false;
  }
  for (int32_t i = 0; i < most; ++i) stamps[i] = 0;
  float identity[kBodySize * kBodySize] = {};
  for (int32_t i = 0; i < kBodySize; ++i) identity[i * kBodySize + i] = 1.0f;
  InvertSymmetricBlock(identity, kBodySize, identityInverse);
  pathStamp = 0;
  maxNodes = most;
  return true;
}

void JointForest::Finalise() {
  FreeAligned(nodes);
  FreeAligned(order);
  FreeAligned(pool);
  FreeAligned(stamps);
  FreeAligned(positions);
  nodes = nullptr;
  order = nullptr;
  pool = nullptr;
  stamps = nullptr;
  positions = nullptr;
  maxNodes = bodyCount = nodeCount = vectorSize = 0;
}

void JointForest::Begin(int32_t bodies) {
  ZO_ASSERT(bodies >= 0 && bodies <= maxNodes);
  bodyCount = nodeCount = bodies;
  for (int32_t i = 0; i < bodies; ++i) nodes[i] = {kBodySize, kBodySize * i, -1, -1, -1};
  vectorSize = kBodySize * bodies;
}

int32_t JointForest::AddSetNode(int32_t rows) {
  ZO_ASSERT(nodeCount < maxNodes && rows > 0 && rows <= kMaxSetRows);
  nodes[nodeCount] = {rows, vectorSize, -1, -1, -1};
  vectorSize += rows;
  return nodeCount++;
}

void JointForest::Link(int32_t child, int32_t parent, const float* setBlock) {
  Node& node = nodes[child];
  const int32_t parentSize = nodes[parent].size;
  node.parent = parent;
  node.nextSibling = nodes[parent].firstChild;
  nodes[parent].firstChild = child;
  // The block of the system between child (rows) and parent (columns): the set's Jacobian
  // block for a set below a body, its transpose for a body below a set.
  float* block = ParentBlock(child);
  const bool childIsSet = child >= bodyCount;
  for (int32_t r = 0; r < node.size; ++r) {
    for (int32_t c = 0; c < parentSize; ++c) {
      block[r * parentSize + c] = childIsSet ? setBlock[r * kBodySize + c] : setBlock[c * kBodySize + r];
    }
  }
}

void JointForest::Factorise() {
  // Pre-order, root by root, reversed: every child then comes before its parent.
  int32_t count = 0;
  for (int32_t root = 0; root < nodeCount; ++root) {
    if (nodes[root].parent >= 0) continue;
    int32_t node = root;
    for (;;) {
      order[count++] = node;
      if (nodes[node].firstChild >= 0) {
        node = nodes[node].firstChild;
        continue;
      }
      while (node != root && nodes[node].nextSibling < 0) node = nodes[node].parent;
      if (node == root) break;
      node = nodes[node].nextSibling;
    }
  }
  ZO_ASSERT(count == nodeCount);
  for (int32_t i = 0, j = count - 1; i < j; ++i, --j) {
    const int32_t swap = order[i];
    order[i] = order[j];
    order[j] = swap;
  }
  for (int32_t i = 0; i < count; ++i) Eliminate(order[i]);
}

void JointForest::Eliminate(int32_t index) {
  const Node& node = nodes[index];
  const int32_t n = node.size;
  float block[kBodySize * kBodySize] = {};  // zeroed whole: the optimiser cannot tell that n ≤ 6
  const bool isBody = index < bodyCount;
  for (int32_t r = 0; r < n; ++r) {
    for (int32_t c = 0; c < n; ++c) block[r * n + c] = isBody && r == c ? 1.0f : 0.0f;
  }
  for (int32_t child = node.firstChild; child >= 0; child = nodes[child].nextSibling) {
    const int32_t m = nodes[child].size;
    const float* edge = ParentBlock(child);
    const float* scaled = ScaledParentBlock(child);
    for (int32_t r = 0; r < n; ++r) {
      for (int32_t c = 0; c < n; ++c) {
        float sum = 0.0f;
        for (int32_t k = 0; k < m; ++k) sum += edge[k * n + r] * scaled[k * n + c];
        block[r * n + c] -= sum;
      }
    }
  }
  float* inverse = Inverse(index);
  if (isBody && node.firstChild < 0) {
    // A body without children keeps its identity block, whose inverse was taken once.
    for (int32_t i = 0; i < kBodySize * kBodySize; ++i) inverse[i] = identityInverse[i];
  } else {
    InvertSymmetricBlock(block, n, inverse);
  }
  if (node.parent < 0) return;
  const int32_t parentSize = nodes[node.parent].size;
  const float* edge = ParentBlock(index);
  float* scaled = ScaledParentBlock(index);
  for (int32_t r = 0; r < n; ++r) {
    for (int32_t c = 0; c < parentSize; ++c) {
      float sum = 0.0f;
      for (int32_t k = 0; k < n; ++k) sum += inverse[r * n + k] * edge[k * parentSize + c];
      scaled[r * parentSize + c] = sum;
    }
  }
}

int32_t JointForest::ForwardFromBodies(float* vector, int32_t first, int32_t second, int32_t* path) {
  // The first body's path to its root, then the second's up to where it meets the first (the
  // meeting node and those above it need both paths' values, so they go last).
  if (++pathStamp == 0) {
    // Once in four billion paths: no stale stamp may pass for the new one.
    for (int32_t i = 0; i < maxNodes; ++i) stamps[i] = 0;
    pathStamp = 1;
  }
  int32_t count = 0;
  for (int32_t node = first; node >= 0; node = nodes[node].parent) {
    stamps[node] = pathStamp;
    positions[node] = count;
    path[count++] = node;
  }
  int32_t meet = count;  // where the first path's shared part starts: past its end if none
  if (second >= 0) {
    int32_t own = 0;
    int32_t* secondPath = path + count;
    for (int32_t node = second; node >= 0; node = nodes[node].parent) {
      if (stamps[node] == pathStamp) {
        meet = positions[node];
        break;
      }
      secondPath[own++] = node;
    }
    // Move the second path's own nodes in front of the shared part: rotate path[meet, count +
    // own) so that the own nodes come first.
    for (int32_t k = 0; k < own; ++k) {
      const int32_t node = secondPath[k];
      for (int32_t i = count + k; i > meet + k; --i) path[i] = path[i - 1];
      path[meet + k] = node;
    }
    count += own;
  }
  for (int32_t i = 0; i < count; ++i) {
    const Node& node = nodes[path[i]];
    if (node.parent < 0) continue;
    const int32_t parentSize = nodes[node.parent].size;
    const float* scaled = ScaledParentBlock(path[i]);
    const float* own = vector + node.offset;
    float* up = vector + nodes[node.parent].offset;
    for (int32_t c = 0; c < parentSize; ++c) {
      float sum = 0.0f;
      for (int32_t k = 0; k < node.size; ++k) sum += scaled[k * parentSize + c] * own[k];
      up[c] -= sum;
    }
  }
  return count;
}

void JointForest::ApplyInverse(int32_t index, const float* in, float* out) const {
  const Node& node = nodes[index];
  const float* inverse = Inverse(index);
  for (int32_t r = 0; r < node.size; ++r) {
    float sum = 0.0f;
    for (int32_t k = 0; k < node.size; ++k) sum += inverse[r * node.size + k] * in[node.offset + k];
    out[node.offset + r] = sum;
  }
}

void JointForest::Solve(float* vector) const {
  // Forward, children first: each node's value is final once its children have given theirs.
  for (int32_t i = 0; i < nodeCount; ++i) {
    const int32_t index = order[i];
    const Node& node = nodes[index];
    if (node.parent < 0) continue;
    const Node& parent = nodes[node.parent];
    const float* scaled = ScaledParentBlock(index);
    const float* own = vector + node.offset;
    float* up = vector + parent.offset;
    for (int32_t c = 0; c < parent.size; ++c) {
      float sum = 0.0f;
      for (int32_t k = 0; k < node.size; ++k) sum += scaled[k * parent.size + c] * own[k];
      up[c] -= sum;
    }
  }
  // Backward, parents first.
  for (int32_t i = nodeCount - 1; i >= 0; --i) {
    const int32_t index = order[i];
    const Node& node = nodes[index];
    const float* inverse = Inverse(index);
    float* own = vector + node.offset;
    float solved[kBodySize];
    for (int32_t r = 0; r < node.size; ++r) {
      float sum = 0.0f;
      for (int32_t k = 0; k < node.size; ++k) sum += inverse[r * node.size + k] * own[k];
      solved[r] = sum;
    }
    if (node.parent >= 0) {
      const Node& parent = nodes[node.parent];
      const float* scaled = ScaledParentBlock(index);
      const float* above = vector + parent.offset;
      for (int32_t r = 0; r < node.size; ++r) {
        float sum = 0.0f;
        for (int32_t k = 0; k < parent.size; ++k) sum += scaled[r * parent.size + k] * above[k];
        solved[r] -= sum;
      }
    }
    for (int32_t r = 0; r < node.size; ++r) own[r] = solved[r];
  }
}

}  // namespace ZO
