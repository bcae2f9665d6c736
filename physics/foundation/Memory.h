// The engine's one allocation path: every object and buffer is 16-byte aligned, so every
// Vec3, Mat33, Frame and AABB member inside it sits on a 16-byte boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace ZO {

constexpr size_t kAllocationAlignment = 16;

// A block of at least size bytes aligned to alignment, or null when memory is exhausted.
void* AllocateAligned(size_t size, size_t alignment = kAllocationAlignment);
// Returns a block from AllocateAligned; null is ignored.
void FreeAligned(void* block);

// Size of count elements of elementSize bytes; a product that does not fit in 32 bits
// becomes the largest 32-bit value, so the request fails instead of wrapping.
inline size_t SaturatingArraySize(size_t count, size_t elementSize) {
  constexpr uint64_t kLargest = 0xFFFFFFFFu;
  if (elementSize != 0 && count > kLargest / elementSize) return kLargest;
  const uint64_t product = static_cast<uint64_t>(count) * elementSize;
  return product > kLargest ? kLargest : static_cast<size_t>(product);
}

// Allocates and constructs an object; null (and nothing constructed) when allocation fails.
template <class T, class... Args>
T* CreateAligned(Args&&... args) {
  void* block = AllocateAligned(sizeof(T), alignof(T) > kAllocationAlignment ? alignof(T) : kAllocationAlignment);
  if (block == nullptr) return nullptr;
  return new (block) T(std::forward<Args>(args)...);
}

// Destroys and frees an object made by CreateAligned (not for reference-counted objects,
// which go through Release).
template <class T>
void DestroyAligned(T* object) {
  if (object == nullptr) return;
  object->~T();
  FreeAligned(object);
}

// Test hook: after n more successful allocations every allocation fails; -1 turns it off.
void SetAllocationFailureAfter(int n);
// How many blocks AllocateAligned has handed out since the library loaded, so that a test can
// see that a stretch of work allocated nothing.
uint64_t GetAllocationCount();

}  // namespace ZO
