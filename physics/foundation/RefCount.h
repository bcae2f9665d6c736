// RefCount: the counted base of collision objects and world objects. The creator owns
// the first reference; the holder that brings the count to zero destroys and frees.
#pragma once

#include <cstdint>

namespace ZO {

class RefCount {
 public:
  RefCount() : refCount(1) {}
  virtual ~RefCount();

  RefCount(const RefCount&) = delete;
  RefCount& operator=(const RefCount&) = delete;

  void AddRef() { ++refCount; }
  // Drops one reference; the last one runs the destructor and frees the block.
  void Release();
  int32_t GetRefCount() const { return refCount; }

  int32_t refCount;
};

}  // namespace ZO
