#include "world/SpaceDivisionOctree.h"

#include "foundation/Assert.h"
#include "foundation/Memory.h"
#include "world/SpaceDivisionGeometry.h"

#include <bit>
#include <cmath>
#include <new>

namespace ZO {

namespace {

// Cells per axis are capped so that the cell coordinates of the deepest level fit easily.
constexpr float kMaxCellsWanted = 65536.0f;
// The arena is counted in 32-bit words: a full node takes 11 (objects, parent, the octant and
// count bytes, the marker, eight children), a compact node 4 (objects, parent, bytes, one
// child). The word counts fix how many nodes a budget buys, whatever the pointer width.
constexpr int32_t kFullNodeWords = 11;
constexpr int32_t kCompactNodeWords = 4;
constexpr int32_t kMinimumArenaBytes = kFullNodeWords * 4;
// The budget is clamped to this many bytes: a million bodies each filed at the deepest of 17
// levels use fewer nodes, and it keeps the arena's block, in the nodes' own size, within what
// one allocation can be.
constexpr int32_t kLargestArenaBytes = 1 << 30;
// A root that would have no size (a flat world and no minimum size) gets this side instead.
constexpr float kFallbackRootSide = 1.0f;
// A box query visits the nodes that may hold an object overlapping the box. An object filed in
// a node at level l (2^l cells a side) reaches less than half a node, 2^(l-1) cells, from its
// centre on every axis (at level 0 half a cell, counted as a whole one), and its centre lies
// within half a cell of the centre of the cell it is filed by. The cell of its centre therefore
// lies within the box's reach, that half node and half a cell of the box's centre; a little
// more is allowed for the rounding of the cell coordinates.
constexpr float kCentreCellRounding = 0.5f;
constexpr float kCellCoordinateSlack = 0.25f;
constexpr int32_t kLargestReach = 1 << 30;

}  // namespace

SpaceDivisionOctree* SpaceDivisionOctree::Create(float minSize, int32_t maxMemory, const AABB& worldDimensions) {
  void* block = AllocateAligned(sizeof(SpaceDivisionOctree));
  if (block == nullptr) return nullptr;
  SpaceDivisionOctree* octree = new (block) SpaceDivisionOctree();
  if (!octree->Initialise(minSize, maxMemory, worldDimensions)) {
    Destroy(octree);
    return nullptr;
  }
  return octree;
}

bool SpaceDivisionOctree::Initialise(float minSize, int32_t maxMemory, const AABB& worldDimensions) {
  const Vec3& halfExtent = worldDimensions.extent;
  const float worldSide = 2.0f * std::fabs(halfExtent[DominantAxis(halfExtent)]);
  float wanted = worldSide / minSize + 1.0f;
  if (!(wanted < kMaxCellsWanted)) wanted = kMaxCellsWanted;  // NaN too
  if (wanted < 1.0f) wanted = 1.0f;  // a negative minimum size
  const int32_t cellsWanted = static_cast<int32_t>(wanted);
  levels = HighestSetBit(static_cast<uint32_t>(cellsWanted)) + 1;
  cellsPerAxis = 1 << levels;
  ZO_ASSERT(levels <= kMaxLevels);

  float rootSide = minSize * static_cast<float>(levels);
  if (worldSide > rootSide) rootSide = worldSide;
  if (!(rootSide > 0.0f) || !std::isfinite(rootSide)) rootSide = kFallbackRootSide;
  const float half = rootSide * 0.5f;
  rootCentre = Vec3(worldDimensions.centre.x, worldDimensions.centre.y, worldDimensions.centre.z);
  rootHalfSize = Vec3(half, half, half);
  rootMinimum = rootCentre - rootHalfSize;
  cellScale = static_cast<float>(cellsPerAxis) / rootSide;
  cellSize = rootSide / static_cast<float>(cellsPerAxis);
  root.full = 1;

  // The budget is carved alternately into a full node from one end and a compact node from
  // the other until the ends meet: a pair of nodes per 15 words, and what is left over goes to
  // one more full node if it fits, else to compact nodes.
  int32_t budget = maxMemory > kMinimumArenaBytes ? maxMemory : kMinimumArenaBytes;
  if (budget > kLargestArenaBytes) budget = kLargestArenaBytes;
  const int32_t words = budget / 4;
  const int32_t pairs = words / (kFullNodeWords + kCompactNodeWords);
  const int32_t leftOver = words % (kFullNodeWords + kCompactNodeWords);
  fullNodeCapacity = pairs + (leftOver >= kFullNodeWords ? 1 : 0);
  compactNodeCapacity = pairs + (leftOver >= kFullNodeWords ? 0 : leftOver / kCompactNodeWords);

  const size_t fullBytes = SaturatingArraySize(static_cast<size_t>(fullNodeCapacity), sizeof(FullNode));
  const size_t compactBytes = SaturatingArraySize(static_cast<size_t>(compactNodeCapacity), sizeof(CompactNode));
  arena = AllocateAligned(fullBytes + compactBytes);
  if (arena == nullptr) return false;
  // Nodes are made only as the tree first needs them, so a large budget costs neither time
  // nor touched memory until bodies fill it.
  fullNodes = static_cast<FullNode*>(arena);
  compactNodes = reinterpret_cast<CompactNode*>(static_cast<char*>(arena) + fullBytes);
  freeFullCount = fullNodeCapacity;
  freeCompactCount = compactNodeCapacity;
  return true;
}

SpaceDivisionOctree::~SpaceDivisionOctree() {
  // The world takes every object out first; any still placed is unlinked so that it does not
  // point into the freed arena.
  ForgetObjects(&root);
  FreeAligned(arena);
}

void SpaceDivisionOctree::ForgetObjects(Node* node) {
  SpaceDivisionObject::ForgetDivisionChain(node->objects);
  node->objects = nullptr;
  for (int octant = 0; octant < 8 && node->childCount != 0; ++octant) {
    if (Node* child = GetChild(node, octant)) ForgetObjects(child);
  }
}

// ---- Node bookkeeping

SpaceDivisionOctree::Node* SpaceDivisionOctree::GetChild(Node* node, int octant) const {
  if (node->full) return static_cast<FullNode*>(node)->children[octant];
  CompactNode* compact = static_cast<CompactNode*>(node);
  return compact->childCount != 0 && compact->childOctant == octant ? compact->child : nullptr;
}

void SpaceDivisionOctree::SetChild(Node* node, int octant, Node* child) {
  child->parent = node;
  child->octant = static_cast<uint8_t>(octant);
  node->childMask = static_cast<uint8_t>(node->childMask | 1u << octant);
  if (node->full) {
    Node*& slot = static_cast<FullNode*>(node)->children[octant];
    if (slot == nullptr) ++node->childCount;
    slot = child;
    return;
  }
  CompactNode* compact = static_cast<CompactNode*>(node);
  ZO_ASSERT(compact->childCount == 0 || compact->childOctant == octant);
  compact->child = child;
  compact->childOctant = static_cast<uint8_t>(octant);
  compact->childCount = 1;
}

void SpaceDivisionOctree::ClearChild(Node* node, int octant) {
  node->childMask = static_cast<uint8_t>(node->childMask & ~(1u << octant));
  if (node->full) {
    Node*& slot = static_cast<FullNode*>(node)->children[octant];
    ZO_ASSERT(slot != nullptr);
    slot = nullptr;
    --node->childCount;
    return;
  }
  CompactNode* compact = static_cast<CompactNode*>(node);
  ZO_ASSERT(compact->childCount == 1 && compact->childOctant == octant);
  compact->child = nullptr;
  compact->childCount = 0;
}

SpaceDivisionOctree::Node* SpaceDivisionOctree::OnlyChild(Node* node) const {
  ZO_ASSERT(node->childCount == 1);
  if (!node->full) return static_cast<CompactNode*>(node)->child;
  for (Node* child : static_cast<FullNode*>(node)->children) {
    if (child != nullptr) return child;
  }
  return nullptr;
}

SpaceDivisionOctree::FullNode* SpaceDivisionOctree::TakeFullNode() {
  // A node given back is handed out again first, then the arena's next unused node.
  FullNode* node = freeFullNodes;
  if (node == nullptr && fullNodesMade < fullNodeCapacity) {
    node = new (&fullNodes[fullNodesMade++]) FullNode();
    node->full = 1;
    node->parent = nullptr;
  }
  if (node == nullptr) return nullptr;
  freeFullNodes = static_cast<FullNode*>(node->parent);
  --freeFullCount;
  node->parent = nullptr;
  return node;
}

SpaceDivisionOctree::CompactNode* SpaceDivisionOctree::TakeCompactNode() {
  CompactNode* node = freeCompactNodes;
  if (node == nullptr && compactNodesMade < compactNodeCapacity) node = new (&compactNodes[compactNodesMade++]) CompactNode();
  if (node == nullptr) return nullptr;
  freeCompactNodes = static_cast<CompactNode*>(node->parent);
  --freeCompactCount;
  node->parent = nullptr;
  return node;
}

void SpaceDivisionOctree::FreeNode(Node* node) {
  ZO_ASSERT(node != &root && node->objects == nullptr && node->childCount == 0);
  // Back to the state of a node never used; its child slots are empty already. A node handed
  // out again must not be loose, or marking above it would stop there.
  node->octant = 0;
  node->childOctant = 0;
  node->childMask = 0;
  node->loose = 0;
  node->subtree = Bounds();
  node->own = Bounds();
  if (node->full) {
    FullNode* full = static_cast<FullNode*>(node);
    ZO_ASSERT(full->children[0] == nullptr && full->children[7] == nullptr);
    full->parent = freeFullNodes;
    freeFullNodes = full;
    ++freeFullCount;
  } else {
    CompactNode* compact = static_cast<CompactNode*>(node);
    ZO_ASSERT(compact->child == nullptr);
    compact->parent = freeCompactNodes;
    freeCompactNodes = compact;
    ++freeCompactCount;
  }
}

// Hands a node's place in the tree, its objects and its children to a node of the other
// kind; 'from' is left empty and detached.
void SpaceDivisionOctree::MoveNode(Node* from, Node* to) {
  Node* parent = from->parent;
  const int octant = from->octant;
  if (from->childCount != 0) {
    if (from->full) {
      FullNode* full = static_cast<FullNode*>(from);
      for (int i = 0; i < 8; ++i) {
        if (full->children[i] != nullptr) SetChild(to, i, full->children[i]);
        full->children[i] = nullptr;
      }
    } else {
      CompactNode* compact = static_cast<CompactNode*>(from);
      SetChild(to, compact->childOctant, compact->child);
      compact->child = nullptr;
    }
    from->childCount = 0;
  }
  to->loose = from->loose;
  to->subtree = from->subtree;
  to->own = from->own;
  to->objects = from->objects;
  from->objects = nullptr;
  if (to->objects != nullptr) to->objects->divisionPrevNext = &to->objects;
  for (SpaceDivisionObject* object = to->objects; object != nullptr; object = object->divisionNext) {
    object->divisionNode = to;
  }
  ClearChild(parent, octant);
  SetChild(parent, octant, to);
  from->parent = nullptr;
}

// The child in the given octant, made if missing; null when the arena has no node for it
// (or, below a compact node, no full node to grow that parent into).
SpaceDivisionOctree::Node* SpaceDivisionOctree::CreateChild(Node* node, int octant) {
  const bool mustGrow = !node->full && node->childCount != 0;
  // Growing a compact parent hands its compact node back, which then serves as the child.
  if (mustGrow && freeFullCount == 0) return nullptr;
  if (!mustGrow && freeCompactCount == 0 && freeFullCount == 0) return nullptr;
  if (mustGrow) {
    FullNode* grown = TakeFullNode();
    MoveNode(node, grown);
    FreeNode(node);
    node = grown;
  }
  Node* child = TakeCompactNode();
  if (child == nullptr) child = TakeFullNode();
  SetChild(node, octant, child);
  return child;
}

void SpaceDivisionOctree::CellOf(const Vec3& point, int32_t cell[3]) const {
  for (int axis = 0; axis < 3; ++axis) {
    cell[axis] = RoundToRange32((point[axis] - rootMinimum[axis]) * cellScale, 0, cellsPerAxis - 1);
  }
}

// ---- Placement

void SpaceDivisionOctree::Update(SpaceDivisionObject* object) {
  if (object->IsInSpaceDivision()) Remove(object);
  const AABB& box = *object->GetWorldAABB();
  const float reach = std::fabs(box.extent[DominantAxis(box.extent)]);
  int32_t cell[3];
  CellOf(box.centre, cell);

  Node* node = &root;
  float halfSize = rootHalfSize.x;
  for (int level = levels - 1; level >= 0; --level) {
    halfSize *= 0.5f;
    if (reach >= halfSize) break;
    const int octant = ((cell[0] >> level) & 1) * 4 + ((cell[1] >> level) & 1) * 2 + ((cell[2] >> level) & 1);
    Node* child = GetChild(node, octant);
    if (child == nullptr) child = CreateChild(node, octant);
    if (child == nullptr) break;  // arena exhausted: the object stays as deep as it got
    node = child;
  }

  object->divisionNext = node->objects;
  if (node->objects != nullptr) node->objects->divisionPrevNext = &object->divisionNext;
  node->objects = object;
  object->divisionPrevNext = &node->objects;
  object->divisionNode = node;
  Widen(node, box);
}

void SpaceDivisionOctree::Remove(SpaceDivisionObject* object) {
  if (!object->IsInSpaceDivision()) return;
  Node* node = static_cast<Node*>(object->divisionNode);
  object->UnlinkFromDivision();
  MarkLoose(node);  // the bounds still hold the object: the next segment query narrows them

  // Give back every node left empty on the way up, and shrink a full node that is down to
  // one child, so that the arena is there for the next dense spot.
  while (node != &root) {
    if (node->objects == nullptr && node->childCount == 0) {
      Node* parent = node->parent;
      ClearChild(parent, node->octant);
      FreeNode(node);
      node = parent;
      continue;
    }
    if (node->full && node->childCount == 1) {
      CompactNode* compact = TakeCompactNode();
      if (compact != nullptr) {
        MoveNode(node, compact);
        FreeNode(node);
      }
    }
    break;
  }
}

// ---- Queries

void SpaceDivisionOctree::QueryBox(const AABB* box, SpaceDivisionCallback callback, void* context) {
  RunBoxQuery(box, callback, context, false);
}

void SpaceDivisionOctree::QueryOverlaps(const AABB* box, SpaceDivisionCallback callback, void* context) {
  RunBoxQuery(box, callback, context, true);
}

void SpaceDivisionOctree::RunBoxQuery(const AABB* box, SpaceDivisionCallback callback, void* context, bool prune) {
  BoxQuery query;
  query.callback = callback;
  query.context = context;
  query.prune = prune;
  for (int axis = 0; axis < 3; ++axis) {
    query.lower[axis] = box->centre[axis] - box->extent[axis];
    query.upper[axis] = box->centre[axis] + box->extent[axis];
  }
  const int32_t lastCell = cellsPerAxis - 1;
  for (int axis = 0; axis < 3; ++axis) {
    const float centre = (box->centre[axis] - rootMinimum[axis]) * cellScale;
    const float reach = box->extent[axis] * cellScale + kCentreCellRounding + kCellCoordinateSlack;
    const float low = centre - reach;
    const float high = centre + reach;
    // A box that does not compare (NaN) meets nothing but the root's objects.
    const bool meets = low <= high;
    const int32_t lowestCentre = meets ? CeilToRange(low, -kLargestReach, kLargestReach) : 1;
    const int32_t highestCentre = meets ? FloorToRange(high, -kLargestReach, kLargestReach) : 0;
    for (int level = 0; level < levels; ++level) {
      const int32_t objectReach = level == 0 ? 1 : 1 << (level - 1);
      int32_t first = lowestCentre - objectReach;
      int32_t last = highestCentre + objectReach;
      if (meets) {
        // Objects beyond the root are filed by its border cells, however far out they are.
        if (first > lastCell) first = lastCell;
        if (last < 0) last = 0;
      }
      // Arithmetic shifts: a range reaching below the root floors to negative nodes.
      query.lowest[level][axis] = first >> level;
      query.highest[level][axis] = last >> level;
    }
  }
  const int32_t rootCoordinates[3] = {0, 0, 0};
  VisitBox(&root, levels, rootCoordinates, query);
}

// Whether bounds can hold a box that overlaps the query's (always, unless pruning). Overlaps
// rounds the difference of the centres and the sum of the extents once each, and rounding keeps
// order, so two boxes it takes to overlap truly overlap; then the query's rounded upper corner
// lies no lower than the other box's rounded lower corner, which lies no lower than its line-query
// bound, and so on every axis and side. NaN in the query leaves every bound in reach.
bool SpaceDivisionOctree::MayReach(const Bounds& bounds, const BoxQuery& query) {
  if (!query.prune) return true;
  for (int axis = 0; axis < 3; ++axis) {
    if (query.upper[axis] < bounds.lower[axis] || query.lower[axis] > bounds.upper[axis]) return false;
  }
  return true;
}

// A node the walk reaches (and whose bounds can reach the box): its objects, then the children
// near the box, in octant order. A run of compact nodes is followed in a loop.
void SpaceDivisionOctree::VisitBox(const Node* node, int level, const int32_t coordinates[3], const BoxQuery& query) {
  int32_t at[3] = {coordinates[0], coordinates[1], coordinates[2]};
  for (;;) {
    if (node->objects != nullptr && MayReach(node->own, query)) {
      for (SpaceDivisionObject* object = node->objects; object != nullptr;) {
        SpaceDivisionObject* next = object->divisionNext;
        query.callback(object, query.context);
        object = next;
      }
    }
    if (node->childCount == 0) return;
    const int childLevel = level - 1;
    const int32_t* lowest = query.lowest[childLevel];
    const int32_t* highest = query.highest[childLevel];
    if (!node->full) {
      // the one child, if it lies in the range of nodes near the box on every axis
      const CompactNode* compact = static_cast<const CompactNode*>(node);
      const int octant = compact->childOctant;
      const int32_t child[3] = {at[0] * 2 + ((octant >> 2) & 1), at[1] * 2 + ((octant >> 1) & 1), at[2] * 2 + (octant & 1)};
      for (int axis = 0; axis < 3; ++axis) {
        if (child[axis] < lowest[axis] || child[axis] > highest[axis]) return;
      }
      if (!MayReach(compact->child->subtree, query)) return;
      node = compact->child;
      level = childLevel;
      for (int axis = 0; axis < 3; ++axis) at[axis] = child[axis];
      continue;
    }
    // The children near the box, one bit per octant: octant bits 2, 1 and 0 are the child's
    // halves on x, y and z, and these masks hold the octants in the lower half of each axis.
    // Starting from the octants that hold a child leaves no empty slot to look at.
    constexpr uint32_t kLowerHalf[3] = {0x0F, 0x33, 0x55};
    uint32_t near = node->childMask;
    for (int axis = 0; axis < 3; ++axis) {
      const int32_t lower = at[axis] * 2;
      if (lower < lowest[axis] || lower > highest[axis]) near &= ~kLowerHalf[axis];
      if (lower + 1 < lowest[axis] || lower + 1 > highest[axis]) near &= kLowerHalf[axis];
    }
    const FullNode* full = static_cast<const FullNode*>(node);
    for (; near != 0; near &= near - 1) {
      const int octant = std::countr_zero(near);
      const Node* child = full->children[octant];
      if (!MayReach(child->subtree, query)) continue;
      const int32_t childCoordinates[3] = {at[0] * 2 + ((octant >> 2) & 1), at[1] * 2 + ((octant >> 1) & 1),
                                           at[2] * 2 + (octant & 1)};
      VisitBox(child, childLevel, childCoordinates, query);
    }
    return;
  }
}

void SpaceDivisionOctree::BoxChanged(SpaceDivisionObject* object) {
  if (!object->IsInSpaceDivision()) return;
  Node* node = static_cast<Node*>(object->divisionNode);
  Widen(node, *object->GetWorldAABB());
  MarkLoose(node);  // they may still hold the old box
}

// Loose nodes always have loose parents, so the marking stops at the first one it meets.
void SpaceDivisionOctree::MarkLoose(Node* node) {
  for (; node != nullptr && node->loose == 0; node = node->parent) node->loose = 1;
}

namespace {

// Widens the bounds to take in the line-query box of an object. A box with an extent below zero
// (or NaN) or bounds that are not finite widens them without limit on that axis: the queries'
// own tests may let such a body through, so no bound may shut it out.
void TakeInObject(const AABB& box, float lower[3], float upper[3]) {
  float boxLower[3];
  float boxUpper[3];
  LineQueryBounds(box, boxLower, boxUpper);
  for (int axis = 0; axis < 3; ++axis) {
    // with an extent of zero or more the lower bound lies below the upper one, so they are
    // both finite when the lower lies above minus infinity and the upper below infinity
    if (!(box.extent[axis] >= 0.0f && boxLower[axis] > -INFINITY && boxUpper[axis] < INFINITY)) {
      boxLower[axis] = -INFINITY;
      boxUpper[axis] = INFINITY;
    }
    if (boxLower[axis] < lower[axis]) lower[axis] = boxLower[axis];
    if (boxUpper[axis] > upper[axis]) upper[axis] = boxUpper[axis];
  }
}

bool Holds(const float lower[3], const float upper[3], const float boxLower[3], const float boxUpper[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!(lower[axis] <= boxLower[axis] && upper[axis] >= boxUpper[axis])) return false;
  }
  return true;
}

}  // namespace

// Takes the box of an object of the node into the node's bounds and those above it, up to
// the first that holds it already (those above a node always hold its bounds).
void SpaceDivisionOctree::Widen(Node* node, const AABB& box) {
  Bounds boxBounds;
  TakeInObject(box, boxBounds.lower, boxBounds.upper);
  for (int axis = 0; axis < 3; ++axis) {
    if (boxBounds.lower[axis] < node->own.lower[axis]) node->own.lower[axis] = boxBounds.lower[axis];
    if (boxBounds.upper[axis] > node->own.upper[axis]) node->own.upper[axis] = boxBounds.upper[axis];
  }
  for (; node != nullptr; node = node->parent) {
    Bounds& bounds = node->subtree;
    if (Holds(bounds.lower, bounds.upper, boxBounds.lower, boxBounds.upper)) return;
    for (int axis = 0; axis < 3; ++axis) {
      if (boxBounds.lower[axis] < bounds.lower[axis]) bounds.lower[axis] = boxBounds.lower[axis];
      if (boxBounds.upper[axis] > bounds.upper[axis]) bounds.upper[axis] = boxBounds.upper[axis];
    }
  }
}

// The node's bounds narrowed to its objects' boxes as they are now and its children's bounds,
// narrowing the loose children first.
void SpaceDivisionOctree::Refit(Node* node) {
  Bounds bounds;
  for (SpaceDivisionObject* object = node->objects; object != nullptr; object = object->divisionNext) {
    TakeInObject(*object->GetWorldAABB(), bounds.lower, bounds.upper);
  }
  node->own = bounds;
  for (uint32_t mask = node->childMask; mask != 0; mask &= mask - 1) {
    Node* child = GetChild(node, std::countr_zero(mask));
    if (child->loose != 0) Refit(child);
    for (int axis = 0; axis < 3; ++axis) {
      if (child->subtree.lower[axis] < bounds.lower[axis]) bounds.lower[axis] = child->subtree.lower[axis];
      if (child->subtree.upper[axis] > bounds.upper[axis]) bounds.upper[axis] = child->subtree.upper[axis];
    }
  }
  node->subtree = bounds;
  node->loose = 0;
}

// The line query's own test of a body's box, on bounds that hold the boxes. For a segment whose
// start and change are finite, each slab time only moves outwards as the bounds widen, so a
// body the line query's test lets through is never shut out; a segment beyond the floats'
// range (or NaN) could miss bounds around a box it crosses, and meets every node instead.
bool SpaceDivisionOctree::Crosses(const Bounds& bounds, const SegmentQuery& query) {
  return !query.slabs.IsFinite() || query.slabs.Crosses(bounds.lower, bounds.upper);
}

void SpaceDivisionOctree::QuerySegment(const Vec3* start, const Vec3* end, SpaceDivisionCallback callback,
                                       void* context) {
  if (root.loose != 0) Refit(&root);
  const float from[3] = {start->x, start->y, start->z};
  const float to[3] = {end->x, end->y, end->z};
  const SegmentQuery query{SegmentSlabs(from, to), callback, context};
  if (Crosses(root.subtree, query)) VisitSegment(&root, query);
}

// A node whose bounds the segment crosses: its objects if it crosses theirs, then the
// children whose bounds it crosses, in octant order. The bodies come in the order a walk of
// every node would offer them, less those no bound lets through, so that the line query's
// nearest hit, ties included, is what it would be without the bounds.
void SpaceDivisionOctree::VisitSegment(const Node* node, const SegmentQuery& query) {
  if (node->objects != nullptr && Crosses(node->own, query)) {
    for (SpaceDivisionObject* object = node->objects; object != nullptr;) {
      SpaceDivisionObject* next = object->divisionNext;
      query.callback(object, query.context);
      object = next;
    }
  }
  if (node->childCount == 0) return;
  if (!node->full) {
    const Node* child = static_cast<const CompactNode*>(node)->child;
    if (Crosses(child->subtree, query)) VisitSegment(child, query);
    return;
  }
  const FullNode* full = static_cast<const FullNode*>(node);
  for (uint32_t mask = node->childMask; mask != 0; mask &= mask - 1) {
    const Node* child = full->children[std::countr_zero(mask)];
    if (Crosses(child->subtree, query)) VisitSegment(child, query);
  }
}

}  // namespace ZO
