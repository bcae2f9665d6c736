// The bounding-box tree of a polygon mesh: implicit, with no child pointers and no per-node
// allocation. Leaves 0 .. N-1 are the polygons in leaf order, and boxes[i] is leaf i's box;
// boxes[N] is the root box. A node covers a range [first, last) of leaves, split at
// mid = (first + last) / 2; the boxes of inner nodes (ranges of two or more leaves) follow the
// root in pre-order: a node's left child's box (if inner), then its right child's (if inner),
// then the left subtree's, then the right subtree's. N leaves take 2N - 1 boxes; a tree of one
// leaf has that leaf's box as its root (index 0).
#pragma once

#include "foundation/AABB.h"
#include "foundation/Array.h"
#include "foundation/Float4.h"

#include <cmath>
#include <cstdint>

namespace ZO {

struct MeshPolygon;

struct MeshTree {
  int32_t root = -1;      // index of the root box, -1 while the tree is empty
  int32_t leafCount = 0;  // before the build: the declared polygon capacity; after it: N
  Array<AABB> boxes;      // 2N - 1 boxes: the leaves, the root, then the inner nodes in pre-order
  Array<const MeshPolygon*> polygons;  // one per leaf, in leaf order

  int32_t GetLeafCount() const { return polygons.count; }
  bool IsEmpty() const { return root < 0; }
};

// Builds the tree over the leaves already in tree.boxes[0 .. N) and tree.polygons[0 .. N):
// the leaves are sorted on each axis by their box centres, every node is split on the axis
// whose two halves have the smallest boxes, and the leaves end in the order of the x list.
// False when the scratch memory or the boxes cannot be had (the tree is then left empty).
bool BuildMeshTree(MeshTree& tree);

// Box walk: calls visit(polygon) for every leaf whose box overlaps `box`, descending only into
// nodes whose boxes overlap it, left before right.
template <class Visit>
class MeshTreeBoxWalk {
 public:
  MeshTreeBoxWalk(const MeshTree& treeIn, const AABB& boxIn, Visit& visitIn)
      : tree(treeIn), box(boxIn), visit(visitIn), centre(Float4::LoadVec3(boxIn.centre)), extent(Float4::LoadVec3(boxIn.extent)) {}

  void Run() {
    if (tree.IsEmpty() || !Overlaps(box, tree.boxes[tree.root])) return;
    const int32_t leaves = tree.GetLeafCount();
    if (leaves == 1) {
      visit(tree.polygons[0]);
      return;
    }
    Walk(leaves);
  }

 private:
  // A node still to walk: the range [first, last) of its leaves and where its children's boxes
  // start; a range of one leaf is a leaf whose box is known to overlap.
  struct Pending {
    int32_t first;
    int32_t last;
    int32_t childBoxes;
  };
  // A tree of 2^31 leaves is 31 levels deep, and each level leaves at most one node waiting.
  static constexpr int kPendingDepth = 32;

  // Depth first from the root, left before right, without recursion: at each node the right
  // child waits on a stack while the left subtree is walked, so leaves come out in the order
  // of the recursive walk.
  void Walk(int32_t leaves) {
    Pending pending[kPendingDepth];
    int depth = 0;
    int32_t first = 0;
    int32_t last = leaves;
    int32_t childBoxes = leaves + 1;
    for (;;) {
      if (last - first == 1) {
        visit(tree.polygons[first]);
      } else {
        const int32_t mid = (first + last) / 2;
        const bool leftInner = mid - first >= 2;
        const bool rightInner = last - mid >= 2;
        const int32_t leftBox = leftInner ? childBoxes : first;
        // the left subtree's boxes lie between this node's and the right child's children
        const int32_t rightBox = rightInner ? childBoxes + (leftInner ? 1 : 0) : mid;
        const bool left = OverlapsBox(tree.boxes[leftBox]);
        if (OverlapsBox(tree.boxes[rightBox])) {
          pending[depth++] = {mid, last, rightBox + (mid - first) - 1};
        }
        if (left) {
          childBoxes = leftBox + 1 + (rightInner ? 1 : 0);
          last = mid;
          continue;
        }
      }
      if (depth == 0) return;
      const Pending& next = pending[--depth];
      first = next.first;
      last = next.last;
      childBoxes = next.childBoxes;
    }
  }

  // Overlaps(box, other), its three axes side by side: each lane rounds as the scalar test
  // does, so the answer is the same, without a branch per axis.
  bool OverlapsBox(const AABB& other) const {
    const Float4 gap = Abs(centre - Float4::LoadVec3(other.centre)) - (extent + Float4::LoadVec3(other.extent));
    return ((gap < Float4::Broadcast(0.0f)) & kVec3Lanes) == kVec3Lanes;
  }

  const MeshTree& tree;
  const AABB& box;
  Visit& visit;
  Float4 centre;  // the box's, in lanes
  Float4 extent;
};

// Ray walk: the same traversal, but every box (leaf boxes too) is tested by clipping the
// part [tmin, tmax] of the ray still inside all boxes above it, starting from [0, length];
// children are tested with the clipped part. The root box itself is not tested.
template <class Visit>
class MeshTreeRayWalk {
 public:
  MeshTreeRayWalk(const MeshTree& treeIn, const Vec3& startIn, const Vec3& directionIn, float lengthIn, Visit& visitIn)
      : tree(treeIn), start(startIn), direction(directionIn), length(lengthIn), visit(visitIn) {
    for (int axis = 0; axis < 3; ++axis) sign[axis] = direction[axis] < 0.0f ? -1.0f : 1.0f;
  }

  void Run() {
    if (tree.IsEmpty()) return;
    const int32_t leaves = tree.GetLeafCount();
    if (leaves == 1) {
      float near = 0.0f;
      float far = length;
      if (Clip(tree.boxes[0], near, far)) visit(tree.polygons[0]);
      return;
    }
    Walk(0, leaves, leaves + 1, 0.0f, length);
  }

 private:
  // Components this small are not divided by: the clip then tests the ray's two ends.
  static constexpr float kSmallestDividedComponent = 0.01f;

  // Narrows [near, far] to the part inside the box; false when nothing is left.
  bool Clip(const AABB& box, float& near, float& far) const {
    for (int axis = 0; axis < 3; ++axis) {
      const float d = direction[axis];
      const float c = box.centre[axis];
      const float e = box.extent[axis];
      const float s = start[axis];
      const float sigma = sign[axis];
      if (std::fabs(d) > kSmallestDividedComponent) {
        const float entry = (c - sigma * e - s) / d;
        if (entry > far) return false;
        if (entry > near) near = entry;
        const float exit = (c + sigma * e - s) / d;
        if (exit < near) return false;
        if (exit < far) far = exit;
      } else if (sigma * (s + near * d - c) > e || sigma * (s + far * d - c) < -e) {
        return false;
      }
    }
    return true;
  }

  void Walk(int32_t first, int32_t last, int32_t childBoxes, float near, float far) {
    const int32_t mid = (first + last) / 2;
    const bool leftInner = mid - first >= 2;
    const bool rightInner = last - mid >= 2;
    int32_t next = childBoxes;
    float childNear = near;
    float childFar = far;
    if (leftInner) {
      if (Clip(tree.boxes[next], childNear, childFar)) {
        Walk(first, mid, next + 1 + (rightInner ? 1 : 0), childNear, childFar);
      }
      ++next;
    } else if (Clip(tree.boxes[first], childNear, childFar)) {
      visit(tree.polygons[first]);
    }
    childNear = near;
    childFar = far;
    if (rightInner) {
      if (Clip(tree.boxes[next], childNear, childFar)) Walk(mid, last, next + (mid - first) - 1, childNear, childFar);
    } else if (Clip(tree.boxes[mid], childNear, childFar)) {
      visit(tree.polygons[mid]);
    }
  }

  const MeshTree& tree;
  const Vec3& start;
  const Vec3& direction;
  float length;
  float sign[3];
  Visit& visit;
};

}  // namespace ZO
