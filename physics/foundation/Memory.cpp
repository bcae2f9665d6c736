#include "foundation/Memory.h"

#include <cstdlib>

namespace ZO {

namespace {
// Allocations left before injected failures begin; negative means failures are off.
int gAllocationsBeforeFailure = -1;
// Every block handed out since the library loaded.
uint64_t gAllocationCount = 0;
}  // namespace

void* AllocateAligned(size_t size, size_t alignment) {
  if (gAllocationsBeforeFailure == 0) return nullptr;
  if (gAllocationsBeforeFailure > 0) --gAllocationsBeforeFailure;
  if (size == 0) size = 1;
  // A multiple of 16 is a multiple of every smaller power of two, and 0 would divide by zero.
  if (alignment < kAllocationAlignment) alignment = kAllocationAlignment;
  if (size >= 0xFFFFFFFFu) return nullptr;  // a saturated request never succeeds
  // aligned_alloc wants a size that is a multiple of the alignment
  const size_t rounded = (size + alignment - 1) / alignment * alignment;
  void* block = std::aligned_alloc(alignment, rounded);
  if (block != nullptr) ++gAllocationCount;
  return block;
}

void FreeAligned(void* block) { std::free(block); }

void SetAllocationFailureAfter(int n) { gAllocationsBeforeFailure = n; }

uint64_t GetAllocationCount() { return gAllocationCount; }

}  // namespace ZO
