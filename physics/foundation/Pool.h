// Pool: a node pool with a free list. Blocks double in size, so a pool makes only
// logarithmically many allocations; nodes never move, and pointers to them stay valid
// until Clear. Node types embed their own ListLink.
#pragma once

#include "foundation/ListLink.h"
#include "foundation/Memory.h"

#include <cstdint>

namespace ZO {

template <class T, ListLink<T> T::*Link = &T::link>
struct Pool {
  struct BlockHeader {
    T* nodes = nullptr;
    BlockHeader* next = nullptr;
  };

  int32_t nodesPerBlock = 0;  // size of the next block to be allocated
  BlockHeader firstBlock;
  T* freeList = nullptr;

  Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool() { Clear(); }

  // Allocates the first block of n nodes; the last node of the block is handed out first.
  bool Initialise(int32_t n) {
    if (firstBlock.nodes != nullptr) Clear();
    nodesPerBlock = n < 1 ? 1 : n;
    T* nodes = AllocateNodes(nodesPerBlock);
    if (nodes == nullptr) return false;
    firstBlock.nodes = nodes;
    firstBlock.next = nullptr;
    PushBlock(nodes, nodesPerBlock);
    return true;
  }

  // A free node, growing by a new block when none is left; null only when memory runs out.
  T* Allocate() {
    if (freeList == nullptr && !Grow()) return nullptr;
    T* node = freeList;
    Unlink<Link>(node);
    return node;
  }

  // Hands a node back; its contents are left as they are.
  void Free(T* node) { InsertAtHead<Link>(freeList, node); }

  // Moves a whole list, linked through the same link, into the pool: each node is taken from
  // the front of the list and freed, so the list's last node is the first handed out again.
  void FreeAll(T*& head) {
    while (head != nullptr) {
      T* node = head;
      Unlink<Link>(node);
      Free(node);
    }
  }

  bool IsInitialised() const { return firstBlock.nodes != nullptr; }

  // Frees every block without running node destructors.
  void Clear() {
    freeList = nullptr;
    FreeAligned(firstBlock.nodes);
    BlockHeader* header = firstBlock.next;
    while (header != nullptr) {
      BlockHeader* next = header->next;
      FreeAligned(header->nodes);
      FreeAligned(header);
      header = next;
    }
    firstBlock.nodes = nullptr;
    firstBlock.next = nullptr;
    nodesPerBlock = 0;
  }

 private:
  static T* AllocateNodes(int32_t n) {
    void* block = AllocateAligned(SaturatingArraySize(static_cast<size_t>(n), sizeof(T)));
    if (block == nullptr) return nullptr;
    T* nodes = static_cast<T*>(block);
    for (int32_t i = 0; i < n; ++i) new (&nodes[i]) T();
    return nodes;
  }

  void PushBlock(T* nodes, int32_t n) {
    for (int32_t i = 0; i < n; ++i) Free(&nodes[i]);
  }

  bool Grow() {
    if (firstBlock.nodes == nullptr) return Initialise(nodesPerBlock);
    BlockHeader* last = &firstBlock;
    while (last->next != nullptr) last = last->next;
    BlockHeader* header = CreateAligned<BlockHeader>();
    if (header == nullptr) return false;
    T* nodes = AllocateNodes(nodesPerBlock);
    if (nodes == nullptr) {
      FreeAligned(header);
      return false;
    }
    header->nodes = nodes;
    last->next = header;
    PushBlock(nodes, nodesPerBlock);
    nodesPerBlock *= 2;
    return true;
  }
};

}  // namespace ZO
