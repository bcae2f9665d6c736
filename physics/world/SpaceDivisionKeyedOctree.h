// SpaceDivisionKeyedOctree (type 1): an octree over integer keys, whose nodes all live in the
// records of the attached bodies. A body's box becomes a key, a power-of-two cube in a 2^30
// integer space around the origin, large enough to hold the box; bodies with the same key
// share a node, and nested keys form the tree. Each attached body lends the tree one spare
// internal node, which is always enough, so the structure needs no storage of its own and
// never runs out. A body whose key has not changed is not touched, which makes resting and
// slowly moving bodies almost free.
#pragma once

#include "world/SpaceDivision.h"

#include <cstdint>

namespace ZO {

class SpaceDivisionKeyedOctree final : public SpaceDivision {
 public:
  // Node flags.
  static constexpr uint8_t kInternalNode = 0x1;  // from the pool (a body's spare)
  static constexpr uint8_t kOwnNode = 0x2;       // a body's own node
  static constexpr uint8_t kNotInTree = 0x4;     // an own node outside the tree, or a free pool node

  // The integer space spans side world units around the origin on every axis (side = twice
  // the largest half extent of the world); the world's centre is not used. Null when the
  // memory cannot be had.
  static SpaceDivisionKeyedOctree* Create(float side);
  ~SpaceDivisionKeyedOctree() override;

  void Update(SpaceDivisionObject* object) override;
  void Remove(SpaceDivisionObject* object) override;
  void Add(SpaceDivisionObject* object) override;
  void Detach(SpaceDivisionObject* object) override;
  void QueryBox(const AABB* box, SpaceDivisionCallback callback, void* context) override;
  void QuerySegment(const Vec3* start, const Vec3* end, SpaceDivisionCallback callback, void* context) override;

  float GetHalfSize() const { return halfSize.x; }
  // Integer units per world unit.
  float GetScale() const { return static_cast<float>(scale); }
  // The key a box is filed under.
  KeyedOctreeKey KeyFor(const AABB& box) const;
  // Free internal nodes; every attached body adds one.
  int32_t GetFreeNodeCount() const { return freeNodeCount; }
  const KeyedOctreeNode* GetRoot() const { return root; }
  // Walks the whole tree and checks its links, keys and the pool count; for tests.
  bool IsConsistent() const;

 private:
  SpaceDivisionKeyedOctree() = default;

  void Insert(SpaceDivisionObject* object, SpaceDivisionRecord* record, const KeyedOctreeKey& key);
  KeyedOctreeNode* TakeFreeNode();
  void ReturnToPool(KeyedOctreeNode* node);
  void UnlinkFromPool(KeyedOctreeNode* node);
  void ReplaceInParent(KeyedOctreeNode* old, KeyedOctreeNode* replacement);
  void AttachChild(KeyedOctreeNode* parent, KeyedOctreeNode* child);
  void DetachChild(KeyedOctreeNode* parent, KeyedOctreeNode* child);
  void TakeOverList(KeyedOctreeNode* from, KeyedOctreeNode* to);
  void HandToFirstBody(KeyedOctreeNode* node);
  void TakeOutOfTree(KeyedOctreeNode* node);
  void LostChild(KeyedOctreeNode* parent);
  static KeyedOctreeNode* OwnNodeOf(SpaceDivisionObject* object);
  static KeyedOctreeNode* OnlyChild(const KeyedOctreeNode* node);
  void VisitBox(const KeyedOctreeNode* node, const int64_t centre[3], const int64_t reach[3],
                SpaceDivisionCallback callback, void* context) const;
  void VisitSegment(const KeyedOctreeNode* node, const double start[3], const double end[3],
                    SpaceDivisionCallback callback, void* context) const;
  bool CheckNode(const KeyedOctreeNode* node, int32_t& internalCount) const;
  void ForgetBodies(KeyedOctreeNode* node);

  Vec3 halfSize;        // the same on all three axes
  double scale = 1.0;   // integer units per world unit
  KeyedOctreeNode* root = nullptr;
  KeyedOctreeNode* pool = nullptr;  // free internal nodes
  int32_t freeNodeCount = 0;
  int32_t attachedCount = 0;
};

}  // namespace ZO
