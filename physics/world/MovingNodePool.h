// MovingNodePool: the fixed supply of MovingList nodes, one per body that may move at once.
// It never grows: when every node is taken the world puts a body to rest instead, so the
// number of simulated bodies (and the cost of a step) stays bounded by MaxNumMovingObjects.
#pragma once

#include "foundation/Assert.h"
#include "foundation/Memory.h"
#include "foundation/Pool.h"
#include "world/MovingList.h"

#include <cstdint>
#include <utility>

namespace ZO {

class MovingNodePool {
 public:
  MovingNodePool() = default;
  MovingNodePool(const MovingNodePool&) = delete;
  MovingNodePool& operator=(const MovingNodePool&) = delete;

  ~MovingNodePool() { Clear(); }

  // Makes capacity nodes; false when the memory cannot be had, leaving the pool empty. A
  // capacity below one gives a pool that never has a free node: nothing can move.
  bool Initialise(int32_t capacity) {
    Clear();
    pool = CreateAligned<Pool<MovingListNode>>();
    if (pool == nullptr) return false;
    if (!pool->Initialise(capacity)) {  // the pool makes at least one node
      Clear();
      return false;
    }
    nodeCount = capacity < 0 ? 0 : capacity;
    freeCount = nodeCount;
    return true;
  }

  // Frees every node at once; nodes still in a list must be forgotten by their list first.
  void Clear() {
    DestroyAligned(pool);
    pool = nullptr;
    nodeCount = 0;
    freeCount = 0;
  }

  // Exchanges the nodes of the two pools, so that a new pool can be built before the old one
  // is given up.
  void Swap(MovingNodePool& other) {
    std::swap(pool, other.pool);
    std::swap(nodeCount, other.nodeCount);
    std::swap(freeCount, other.freeCount);
  }

  bool IsInitialised() const { return pool != nullptr && pool->IsInitialised(); }
  bool HasFreeNode() const { return freeCount > 0; }
  int32_t GetCapacity() const { return nodeCount; }
  int32_t GetFreeCount() const { return freeCount; }

  // A node for body, or null when every node is taken.
  MovingListNode* Take(DynamicObject* body) {
    if (!HasFreeNode()) return nullptr;  // checked first: the underlying pool would grow
    ZO_ASSERT(pool->freeList != nullptr);
    MovingListNode* node = pool->Allocate();
    node->body = body;
    --freeCount;
    return node;
  }

  void Return(MovingListNode* node) {
    ZO_ASSERT(freeCount < nodeCount);
    node->body = nullptr;
    pool->Free(node);
    ++freeCount;
  }

 private:
  Pool<MovingListNode>* pool = nullptr;  // by pointer, so that two pools can be swapped
  int32_t nodeCount = 0;
  int32_t freeCount = 0;
};

}  // namespace ZO
