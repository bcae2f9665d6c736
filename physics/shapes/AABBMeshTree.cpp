#include "shapes/AABBMeshTree.h"

#include "foundation/Memory.h"

namespace ZO {

namespace {

constexpr int32_t kGrowByDoubling = -1;

struct SortEntry {
  float key;
  int32_t leaf;
};

// Moves entry `root` down the max-heap of `count` entries. The right child is taken only when
// its key is strictly greater than the left one's, and the walk stops when the larger child's
// key is not strictly greater than the parent's; that fixes where equal keys end up.
void SiftDown(SortEntry* entries, int32_t root, int32_t count) {
  for (;;) {
    int32_t child = 2 * root + 1;
    if (child >= count) return;
    if (child + 1 < count && entries[child + 1].key > entries[child].key) ++child;
    if (!(entries[child].key > entries[root].key)) return;
    const SortEntry moved = entries[root];
    entries[root] = entries[child];
    entries[child] = moved;
    root = child;
  }
}

// Heap sort, ascending: build the heap bottom-up, then swap the largest to the end.
void HeapSort(SortEntry* entries, int32_t count) {
  for (int32_t root = count / 2 - 1; root >= 0; --root) SiftDown(entries, root, count);
  for (int32_t end = count - 1; end > 0; --end) {
    const SortEntry largest = entries[0];
    entries[0] = entries[end];
    entries[end] = largest;
    SiftDown(entries, 0, end);
  }
}

// The per-build scratch: one leaf list per axis, the side marks, a partition buffer and the
// sort entries, in one block.
class TreeBuilder {
 public:
  TreeBuilder(MeshTree& treeIn, Array<AABB>& boxesIn, int32_t leavesIn) : tree(treeIn), boxes(boxesIn), leaves(leavesIn) {}
  ~TreeBuilder() { FreeAligned(block); }

  bool Allocate() {
    const size_t n = static_cast<size_t>(leaves);
    block = AllocateAligned(SaturatingArraySize(n, 5 * sizeof(int32_t) + sizeof(SortEntry) + 1));
    if (block == nullptr) return false;
    int32_t* words = static_cast<int32_t*>(block);
    for (int axis = 0; axis < 3; ++axis) lists[axis] = words + axis * n;
    partition = words + 3 * n;
    entries = reinterpret_cast<SortEntry*>(words + 4 * n);
    isLeft = reinterpret_cast<uint8_t*>(entries + n);
    return true;
  }

  void SortLeaves() {
    for (int axis = 0; axis < 3; ++axis) {
      for (int32_t leaf = 0; leaf < leaves; ++leaf) entries[leaf] = {boxes[leaf].centre[axis], leaf};
      HeapSort(entries, leaves);
      for (int32_t i = 0; i < leaves; ++i) lists[axis][i] = entries[i].leaf;
    }
  }

  AABB BoxOfLeaves(const int32_t* list, int32_t first, int32_t last) const {
    AABB box = boxes[list[first]];
    for (int32_t i = first + 1; i < last; ++i) box.Merge(boxes[list[i]]);
    return box;
  }

  void BuildNode(int32_t first, int32_t last) {
    const int32_t mid = (first + last) / 2;
    AABB left[3];
    AABB right[3];
    float cost[3];
    for (int axis = 0; axis < 3; ++axis) {
      left[axis] = BoxOfLeaves(lists[axis], first, mid);
      right[axis] = BoxOfLeaves(lists[axis], mid, last);
      cost[axis] = LengthSquared(left[axis].extent) + LengthSquared(right[axis].extent);
    }
    // the lower axis wins ties
    int chosen = 0;
    if (cost[1] < cost[chosen]) chosen = 1;
    if (cost[2] < cost[chosen]) chosen = 2;

    for (int32_t i = first; i < last; ++i) isLeft[lists[chosen][i]] = i < mid ? 1 : 0;
    for (int axis = 0; axis < 3; ++axis) {
      if (axis != chosen) StablePartition(lists[axis], first, last);
    }

    const bool leftInner = mid - first >= 2;
    const bool rightInner = last - mid >= 2;
    if (leftInner) boxes.Append(left[chosen]);
    if (rightInner) boxes.Append(right[chosen]);
    if (leftInner) BuildNode(first, mid);
    if (rightInner) BuildNode(mid, last);
  }

  // Leaf position i takes the leaf at position i of the x list, with its box and polygon.
  void ReorderLeaves() {
    for (int32_t i = 0; i < leaves; ++i) entries[i].leaf = lists[0][i];
    AABB* reordered = static_cast<AABB*>(AllocateAligned(SaturatingArraySize(static_cast<size_t>(leaves), sizeof(AABB))));
    const MeshPolygon** polygons = static_cast<const MeshPolygon**>(
        AllocateAligned(SaturatingArraySize(static_cast<size_t>(leaves), sizeof(const MeshPolygon*))));
    if (reordered != nullptr && polygons != nullptr) {
      for (int32_t i = 0; i < leaves; ++i) {
        reordered[i] = boxes[lists[0][i]];
        polygons[i] = tree.polygons[lists[0][i]];
      }
      for (int32_t i = 0; i < leaves; ++i) {
        boxes[i] = reordered[i];
        tree.polygons[i] = polygons[i];
      }
    } else {
      reorderFailed = true;
    }
    FreeAligned(reordered);
    FreeAligned(polygons);
  }

  bool reorderFailed = false;

 private:
  // Left leaves first, then right ones, each group keeping its order.
  void StablePartition(int32_t* list, int32_t first, int32_t last) {
    int32_t filled = first;
    for (int32_t i = first; i < last; ++i) {
      if (isLeft[list[i]] != 0) partition[filled++] = list[i];
    }
    for (int32_t i = first; i < last; ++i) {
      if (isLeft[list[i]] == 0) partition[filled++] = list[i];
    }
    for (int32_t i = first; i < last; ++i) list[i] = partition[i];
  }

  MeshTree& tree;
  Array<AABB>& boxes;
  int32_t leaves;
  void* block = nullptr;
  int32_t* lists[3] = {};
  int32_t* partition = nullptr;
  SortEntry* entries = nullptr;
  uint8_t* isLeft = nullptr;
};

void EmptyTree(MeshTree& tree) {
  tree.root = -1;
  tree.leafCount = 0;
  tree.boxes.Reset();
  tree.polygons.Reset();
}

}  // namespace

bool BuildMeshTree(MeshTree& tree) {
  const int32_t leaves = tree.polygons.count;
  if (leaves == 0 || tree.boxes.count != leaves) {
    EmptyTree(tree);
    return leaves == 0;
  }
  tree.leafCount = leaves;
  if (leaves == 1) {
    tree.root = 0;
    return true;
  }

  // All 2N - 1 boxes in one array, so that the build appends without growing.
  Array<AABB> boxes;
  const int32_t boxCount = 2 * leaves - 1;
  if (leaves > (0x7FFFFFFF / 2) || !boxes.Initialise(leaves, boxCount, kGrowByDoubling)) {
    EmptyTree(tree);
    return false;
  }
  for (int32_t i = 0; i < leaves; ++i) boxes[i] = tree.boxes[i];

  TreeBuilder builder(tree, boxes, leaves);
  if (!builder.Allocate()) {
    EmptyTree(tree);
    return false;
  }
  builder.SortLeaves();
  AABB rootBox = boxes[0];
  for (int32_t i = 1; i < leaves; ++i) rootBox.Merge(boxes[i]);
  boxes.Append(rootBox);
  builder.BuildNode(0, leaves);
  builder.ReorderLeaves();
  if (builder.reorderFailed) {
    EmptyTree(tree);
    return false;
  }

  tree.boxes.Swap(boxes);  // the leaves' old boxes go with the local array
  tree.root = leaves;
  return true;
}

}  // namespace ZO
