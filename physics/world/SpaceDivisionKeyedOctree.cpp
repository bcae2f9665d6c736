#include "world/SpaceDivisionKeyedOctree.h"

#include "foundation/Assert.h"
#include "foundation/Memory.h"
#include "world/SpaceDivisionGeometry.h"

#include <cmath>
#include <new>

namespace ZO {

namespace {

// The integer space runs from 0 to 2^30 on each axis; the largest key covers it all.
constexpr int64_t kSpan = int64_t{1} << 30;
constexpr double kSpanUnits = 1073741824.0;
// Box extents in integer units are clamped here, which makes the largest size code 2^30.
constexpr int64_t kLargestExtent = int64_t{1} << 29;
// Reaches beyond this stand for "everything"; it keeps the sums below from overflowing.
constexpr int64_t kLargestReach = int64_t{1} << 40;
// Objects reach beyond their key's cube by less than its half side, so a segment is tested
// against the cube grown to three times its half side.
constexpr double kSegmentReachFactor = 3.0;
// Along an axis on which the segment's converted end points differ by no more than this,
// the segment's extent is compared instead of solving for the crossing.
constexpr double kParallelTolerance = 0.001;
// A world without extent still gets a cube, of this side.
constexpr float kFallbackSide = 1.0f;

inline int OctantOf(const KeyedOctreeKey& inner, const KeyedOctreeKey& outer) {
  return (inner.x >= outer.x ? 4 : 0) + (inner.y >= outer.y ? 2 : 0) + (inner.z >= outer.z ? 1 : 0);
}

inline uint32_t KeyCoordinate(uint32_t coordinate, uint32_t size) { return (coordinate & ~(2u * size - 1u)) + size; }

inline void PushFront(KeyedOctreeNode* node, SpaceDivisionObject* object) {
  object->divisionNext = node->bodies;
  if (node->bodies != nullptr) node->bodies->divisionPrevNext = &object->divisionNext;
  node->bodies = object;
  object->divisionPrevNext = &node->bodies;
  object->divisionNode = node;
}

inline void ClearChildren(KeyedOctreeNode* node) {
  for (KeyedOctreeNode*& child : node->children) child = nullptr;
  node->childMask = 0;
  node->childCount = 0;
}

}  // namespace

SpaceDivisionKeyedOctree* SpaceDivisionKeyedOctree::Create(float side) {
  void* block = AllocateAligned(sizeof(SpaceDivisionKeyedOctree));
  if (block == nullptr) return nullptr;
  SpaceDivisionKeyedOctree* octree = new (block) SpaceDivisionKeyedOctree();
  if (!(side > 0.0f) || !std::isfinite(side)) side = kFallbackSide;
  const float half = side * 0.5f;
  octree->halfSize = Vec3(half, half, half);
  octree->scale = kSpanUnits / static_cast<double>(side);
  return octree;
}

SpaceDivisionKeyedOctree::~SpaceDivisionKeyedOctree() {
  // The world takes every body out first; any still placed is unlinked so that it does not
  // point into another body's record.
  if (root != nullptr) ForgetBodies(root);
}

void SpaceDivisionKeyedOctree::ForgetBodies(KeyedOctreeNode* node) {
  SpaceDivisionObject::ForgetDivisionChain(node->bodies);
  node->bodies = nullptr;
  for (KeyedOctreeNode* child : node->children) {
    if (child != nullptr) ForgetBodies(child);
  }
}

KeyedOctreeKey SpaceDivisionKeyedOctree::KeyFor(const AABB& box) const {
  const double half = halfSize.x;
  int64_t coordinates[3];
  for (int axis = 0; axis < 3; ++axis) {
    coordinates[axis] = RoundToRange<double>((static_cast<double>(box.centre[axis]) + half) * scale, 0, kSpan);
  }
  const float reach = std::fabs(box.extent[DominantAxis(box.extent)]);
  const int64_t extent = RoundToRange<double>(static_cast<double>(reach) * scale, 0, kLargestExtent);
  KeyedOctreeKey key;
  key.size = 2u << HighestSetBit(static_cast<uint32_t>(extent));
  key.x = KeyCoordinate(static_cast<uint32_t>(coordinates[0]), key.size);
  key.y = KeyCoordinate(static_cast<uint32_t>(coordinates[1]), key.size);
  key.z = KeyCoordinate(static_cast<uint32_t>(coordinates[2]), key.size);
  return key;
}

// ---- Nodes and the pool

KeyedOctreeNode* SpaceDivisionKeyedOctree::OwnNodeOf(SpaceDivisionObject* object) {
  SpaceDivisionRecord* record = object->GetSpaceDivisionRecord();
  ZO_ASSERT(record != nullptr);
  return &record->own;
}

KeyedOctreeNode* SpaceDivisionKeyedOctree::OnlyChild(const KeyedOctreeNode* node) {
  ZO_ASSERT(node->childCount == 1);
  for (KeyedOctreeNode* child : node->children) {
    if (child != nullptr) return child;
  }
  return nullptr;
}

KeyedOctreeNode* SpaceDivisionKeyedOctree::TakeFreeNode() {
  KeyedOctreeNode* node = pool;
  // Every attached body lends one node and a tree of n bodies uses fewer than n.
  ZO_ASSERT(node != nullptr);
  if (node == nullptr) return nullptr;
  UnlinkFromPool(node);
  node->flags = kInternalNode;
  node->parent = nullptr;
  node->bodies = nullptr;
  ClearChildren(node);
  return node;
}

void SpaceDivisionKeyedOctree::ReturnToPool(KeyedOctreeNode* node) {
  ZO_ASSERT((node->flags & kInternalNode) != 0 && node->bodies == nullptr);
  node->flags = kInternalNode | kNotInTree;
  node->parent = nullptr;
  node->bodies = nullptr;
  ClearChildren(node);
  node->poolNext = pool;
  if (pool != nullptr) pool->poolPrevNext = &node->poolNext;
  pool = node;
  node->poolPrevNext = &pool;
  ++freeNodeCount;
}

void SpaceDivisionKeyedOctree::UnlinkFromPool(KeyedOctreeNode* node) {
  ZO_ASSERT(node->poolPrevNext != nullptr);
  *node->poolPrevNext = node->poolNext;
  if (node->poolNext != nullptr) node->poolNext->poolPrevNext = node->poolPrevNext;
  node->poolNext = nullptr;
  node->poolPrevNext = nullptr;
  --freeNodeCount;
}

// The replacement takes the old node's place under its parent (or as the root); the old
// node keeps its list and children, which the caller moves or drops.
void SpaceDivisionKeyedOctree::ReplaceInParent(KeyedOctreeNode* old, KeyedOctreeNode* replacement) {
  KeyedOctreeNode* parent = old->parent;
  replacement->parent = parent;
  replacement->octant = old->octant;
  if (parent != nullptr) {
    ZO_ASSERT(parent->children[old->octant] == old);
    parent->children[old->octant] = replacement;
  } else {
    ZO_ASSERT(root == old);
    root = replacement;
  }
  old->parent = nullptr;
}

void SpaceDivisionKeyedOctree::AttachChild(KeyedOctreeNode* parent, KeyedOctreeNode* child) {
  const int octant = OctantOf(child->key, parent->key);
  ZO_ASSERT(parent->children[octant] == nullptr && (parent->flags & kOwnNode) == 0);
  parent->children[octant] = child;
  parent->childMask = static_cast<uint8_t>(parent->childMask | (1u << octant));
  ++parent->childCount;
  child->parent = parent;
  child->octant = static_cast<uint8_t>(octant);
}

void SpaceDivisionKeyedOctree::DetachChild(KeyedOctreeNode* parent, KeyedOctreeNode* child) {
  ZO_ASSERT(parent->children[child->octant] == child);
  parent->children[child->octant] = nullptr;
  parent->childMask = static_cast<uint8_t>(parent->childMask & ~(1u << child->octant));
  --parent->childCount;
  child->parent = nullptr;
}

void SpaceDivisionKeyedOctree::TakeOverList(KeyedOctreeNode* from, KeyedOctreeNode* to) {
  to->bodies = from->bodies;
  from->bodies = nullptr;
  if (to->bodies != nullptr) to->bodies->divisionPrevNext = &to->bodies;
  for (SpaceDivisionObject* object = to->bodies; object != nullptr; object = object->divisionNext) {
    object->divisionNode = to;
  }
}

// A node whose place is given up while it still holds bodies: the first body's own node
// takes its key, its place in the tree and its list.
void SpaceDivisionKeyedOctree::HandToFirstBody(KeyedOctreeNode* node) {
  KeyedOctreeNode* heir = OwnNodeOf(node->bodies);
  heir->key = node->key;
  heir->flags = kOwnNode;
  ClearChildren(heir);
  ReplaceInParent(node, heir);
  TakeOverList(node, heir);
}

// Takes a node without children and without bodies out of the tree.
void SpaceDivisionKeyedOctree::TakeOutOfTree(KeyedOctreeNode* node) {
  ZO_ASSERT(node->childCount == 0 && node->bodies == nullptr);
  if (node->parent != nullptr) {
    DetachChild(node->parent, node);
  } else {
    ZO_ASSERT(root == node);
    root = nullptr;
  }
  if ((node->flags & kInternalNode) != 0) {
    ReturnToPool(node);
  } else {
    node->flags = kOwnNode | kNotInTree;
  }
}

// Tidies a node that has just lost a child: a node with bodies but no children hands its
// place to the first body's own node, and a node without bodies is not kept for fewer than
// two children.
void SpaceDivisionKeyedOctree::LostChild(KeyedOctreeNode* parent) {
  while (parent != nullptr) {
    ZO_ASSERT((parent->flags & kInternalNode) != 0);
    if (parent->childCount == 0) {
      if (parent->bodies != nullptr) {
        HandToFirstBody(parent);
        ReturnToPool(parent);
        return;
      }
      KeyedOctreeNode* const grandparent = parent->parent;
      TakeOutOfTree(parent);
      parent = grandparent;
      continue;
    }
    if (parent->childCount == 1 && parent->bodies == nullptr) {
      KeyedOctreeNode* child = OnlyChild(parent);
      DetachChild(parent, child);
      ReplaceInParent(parent, child);
      ReturnToPool(parent);
    }
    return;
  }
}

// ---- Placement

void SpaceDivisionKeyedOctree::Add(SpaceDivisionObject* object) {
  SpaceDivisionRecord* record = object->GetSpaceDivisionRecord();
  if (record == nullptr || object->IsInSpaceDivision()) return;
  // The record is raw storage of the body's; it is set up here.
  new (record) SpaceDivisionRecord();
  record->own.flags = kOwnNode | kNotInTree;
  record->spare.flags = kInternalNode;
  ReturnToPool(&record->spare);
  ++attachedCount;
}

void SpaceDivisionKeyedOctree::Detach(SpaceDivisionObject* object) {
  SpaceDivisionRecord* record = object->GetSpaceDivisionRecord();
  if (record == nullptr) return;
  if (object->IsInSpaceDivision()) Remove(object);
  KeyedOctreeNode* spare = &record->spare;
  if ((spare->flags & kNotInTree) != 0) {
    UnlinkFromPool(spare);
  } else {
    // The spare is serving in the tree: a free node takes over its key, bodies, place and
    // children before the record goes.
    KeyedOctreeNode* standIn = TakeFreeNode();
    if (standIn != nullptr) {
      standIn->key = spare->key;
      ReplaceInParent(spare, standIn);
      TakeOverList(spare, standIn);
      for (int octant = 0; octant < 8; ++octant) {
        KeyedOctreeNode* child = spare->children[octant];
        if (child == nullptr) continue;
        standIn->children[octant] = child;
        child->parent = standIn;
      }
      standIn->childMask = spare->childMask;
      standIn->childCount = spare->childCount;
      ClearChildren(spare);
    }
  }
  spare->flags = 0;
  record->own.flags = 0;
  --attachedCount;
}

void SpaceDivisionKeyedOctree::Update(SpaceDivisionObject* object) {
  SpaceDivisionRecord* record = object->GetSpaceDivisionRecord();
  if (record == nullptr) return;  // not attached: it cannot be filed
  const KeyedOctreeKey key = KeyFor(*object->GetWorldAABB());
  if (object->IsInSpaceDivision()) {
    // Bodies that stay within their key cost nothing.
    if (static_cast<const KeyedOctreeNode*>(object->divisionNode)->key == key) return;
    Remove(object);
  }
  Insert(object, record, key);
}

void SpaceDivisionKeyedOctree::Insert(SpaceDivisionObject* object, SpaceDivisionRecord* record,
                                      const KeyedOctreeKey& key) {
  KeyedOctreeNode* own = &record->own;
  own->key = key;
  own->flags = kOwnNode;
  own->parent = nullptr;
  own->bodies = nullptr;
  ClearChildren(own);
  if (root == nullptr) {
    root = own;
    own->octant = 0;
    PushFront(own, object);
    return;
  }
  KeyedOctreeNode* node = root;
  for (;;) {
    const uint32_t difference = (node->key.x ^ key.x) | (node->key.y ^ key.y) | (node->key.z ^ key.z);
    const uint32_t halfDifference = difference >> 1;
    if (halfDifference >= node->key.size && halfDifference >= key.size) {
      // Disjoint cubes: a new node over the smallest cube holding both takes the node's
      // place, with the node and the body's own node as its children.
      KeyedOctreeNode* joint = TakeFreeNode();
      if (joint == nullptr) return;
      joint->key.size = 1u << HighestSetBit(difference | 1u);
      joint->key.x = KeyCoordinate(key.x, joint->key.size);
      joint->key.y = KeyCoordinate(key.y, joint->key.size);
      joint->key.z = KeyCoordinate(key.z, joint->key.size);
      ReplaceInParent(node, joint);
      AttachChild(joint, node);
      AttachChild(joint, own);
      PushFront(own, object);
      return;
    }
    if (key.size > node->key.size) {
      // The body's cube holds the node's: a new node with the body's key takes the place.
      KeyedOctreeNode* outer = TakeFreeNode();
      if (outer == nullptr) return;
      outer->key = key;
      ReplaceInParent(node, outer);
      AttachChild(outer, node);
      PushFront(outer, object);
      own->flags = kOwnNode | kNotInTree;
      return;
    }
    if (key.size == node->key.size) {
      PushFront(node, object);
      own->flags = kOwnNode | kNotInTree;
      return;
    }
    // The body's cube lies inside the node's.
    if ((node->flags & kOwnNode) != 0) {
      // A body's own node has no children: an internal node takes its place first.
      KeyedOctreeNode* internal = TakeFreeNode();
      if (internal == nullptr) return;
      internal->key = node->key;
      ReplaceInParent(node, internal);
      TakeOverList(node, internal);
      node->flags = kOwnNode | kNotInTree;
      node = internal;
    }
    KeyedOctreeNode* child = node->children[OctantOf(key, node->key)];
    if (child == nullptr) {
      AttachChild(node, own);
      PushFront(own, object);
      return;
    }
    node = child;
  }
}

void SpaceDivisionKeyedOctree::Remove(SpaceDivisionObject* object) {
  if (!object->IsInSpaceDivision()) return;
  KeyedOctreeNode* node = static_cast<KeyedOctreeNode*>(object->divisionNode);
  object->UnlinkFromDivision();

  if (node == OwnNodeOf(object)) {
    if (node->bodies != nullptr) {
      // The body's own node leaves with it; the next body's own node stands in.
      HandToFirstBody(node);
      node->flags = kOwnNode | kNotInTree;
      return;
    }
  } else if (node->bodies != nullptr) {
    return;
  }
  if (node->childCount == 0) {
    KeyedOctreeNode* parent = node->parent;
    TakeOutOfTree(node);
    LostChild(parent);
  } else if (node->childCount == 1) {
    KeyedOctreeNode* child = OnlyChild(node);
    DetachChild(node, child);
    ReplaceInParent(node, child);
    ReturnToPool(node);
  }
}

// ---- Queries

void SpaceDivisionKeyedOctree::QueryBox(const AABB* box, SpaceDivisionCallback callback, void* context) {
  if (root == nullptr) return;
  const double half = halfSize.x;
  int64_t centre[3];
  int64_t reach[3];
  for (int axis = 0; axis < 3; ++axis) {
    centre[axis] = RoundToRange<double>((static_cast<double>(box->centre[axis]) + half) * scale, 0, kSpan);
    reach[axis] = RoundToRange<double>(static_cast<double>(box->extent[axis]) * scale, -kLargestReach, kLargestReach);
  }
  VisitBox(root, centre, reach, callback, context);
}

void SpaceDivisionKeyedOctree::VisitBox(const KeyedOctreeNode* node, const int64_t centre[3], const int64_t reach[3],
                                        SpaceDivisionCallback callback, void* context) const {
  const int64_t size = node->key.size;
  const int64_t coordinates[3] = {node->key.x, node->key.y, node->key.z};
  for (int axis = 0; axis < 3; ++axis) {
    const int64_t distance = coordinates[axis] - centre[axis];
    if ((distance < 0 ? -distance : distance) > reach[axis] + 2 * size) return;
  }
  for (SpaceDivisionObject* object = node->bodies; object != nullptr;) {
    SpaceDivisionObject* next = object->divisionNext;
    callback(object, context);
    object = next;
  }
  for (int octant = 0; octant < 8; ++octant) {
    if ((node->childMask & (1u << octant)) != 0) VisitBox(node->children[octant], centre, reach, callback, context);
  }
}

void SpaceDivisionKeyedOctree::QuerySegment(const Vec3* start, const Vec3* end, SpaceDivisionCallback callback,
                                            void* context) {
  if (root == nullptr) return;
  const double half = halfSize.x;
  double from[3];
  double to[3];
  for (int axis = 0; axis < 3; ++axis) {
    from[axis] = (static_cast<double>((*start)[axis]) + half) * scale;
    to[axis] = (static_cast<double>((*end)[axis]) + half) * scale;
  }
  VisitSegment(root, from, to, callback, context);
}

void SpaceDivisionKeyedOctree::VisitSegment(const KeyedOctreeNode* node, const double start[3], const double end[3],
                                            SpaceDivisionCallback callback, void* context) const {
  const uint32_t size = node->key.size;
  const uint32_t coordinates[3] = {node->key.x, node->key.y, node->key.z};
  const double grown = kSegmentReachFactor * static_cast<double>(size);
  double lower[3];
  double upper[3];
  for (int axis = 0; axis < 3; ++axis) {
    const double centre = static_cast<double>(coordinates[axis]);
    // Bodies beyond the cube are clamped onto its faces, so a key on a face reaches out
    // without bound on that side.
    lower[axis] = coordinates[axis] == size ? -INFINITY : centre - grown;
    upper[axis] = static_cast<int64_t>(coordinates[axis]) + size > kSpan ? INFINITY : centre + grown;
  }
  if (!SegmentCrossesBounds<double>(start, end, lower, upper, kParallelTolerance)) return;
  for (SpaceDivisionObject* object = node->bodies; object != nullptr;) {
    SpaceDivisionObject* next = object->divisionNext;
    callback(object, context);
    object = next;
  }
  for (int octant = 0; octant < 8; ++octant) {
    if ((node->childMask & (1u << octant)) != 0) VisitSegment(node->children[octant], start, end, callback, context);
  }
}

// ---- Checks

bool SpaceDivisionKeyedOctree::IsConsistent() const {
  int32_t internalCount = 0;
  if (root != nullptr) {
    if (root->parent != nullptr || !CheckNode(root, internalCount)) return false;
  }
  int32_t free = 0;
  for (const KeyedOctreeNode* node = pool; node != nullptr; node = node->poolNext) {
    if (node->flags != (kInternalNode | kNotInTree) || node->bodies != nullptr || node->childCount != 0) return false;
    ++free;
  }
  return free == freeNodeCount && internalCount + freeNodeCount == attachedCount;
}

bool SpaceDivisionKeyedOctree::CheckNode(const KeyedOctreeNode* node, int32_t& internalCount) const {
  if ((node->flags & kNotInTree) != 0) return false;
  const bool internal = (node->flags & kInternalNode) != 0;
  if (internal) ++internalCount;
  bool ownerListed = internal;
  for (SpaceDivisionObject* object = node->bodies; object != nullptr; object = object->divisionNext) {
    if (object->divisionNode != node) return false;
    if (object->divisionNext != nullptr && object->divisionNext->divisionPrevNext != &object->divisionNext) return false;
    if (!(KeyFor(*object->GetWorldAABB()) == node->key)) return false;
    if (&object->GetSpaceDivisionRecord()->own == node) ownerListed = true;
  }
  if (node->bodies != nullptr && node->bodies->divisionPrevNext != &node->bodies) return false;
  if (!ownerListed) return false;  // a body's own node stands in the tree only with its body
  // No node is kept that the removal rules would have dissolved.
  if (node->childCount == 0 && node->bodies == nullptr) return false;
  if (internal && node->bodies == nullptr && node->childCount < 2) return false;
  if (!internal && node->childCount != 0) return false;
  int count = 0;
  for (int octant = 0; octant < 8; ++octant) {
    const KeyedOctreeNode* child = node->children[octant];
    const bool marked = (node->childMask & (1u << octant)) != 0;
    if ((child != nullptr) != marked) return false;
    if (child == nullptr) continue;
    ++count;
    if (child->parent != node || child->octant != octant || OctantOf(child->key, node->key) != octant) return false;
    // A child's cube lies strictly inside its parent's.
    if (child->key.size >= node->key.size) return false;
    const uint32_t mask = ~(2u * node->key.size - 1u);
    if ((child->key.x & mask) != (node->key.x & mask) || (child->key.y & mask) != (node->key.y & mask) ||
        (child->key.z & mask) != (node->key.z & mask)) {
      return false;
    }
    if (!CheckNode(child, internalCount)) return false;
  }
  return count == node->childCount;
}

}  // namespace ZO
