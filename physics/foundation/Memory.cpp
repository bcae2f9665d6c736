#include "foundation/Memory.h"

#include "foundation/ProcessState.h"

#include <cstdlib>

namespace ZO {

void* AllocateAligned(size_t size, size_t alignment) {
  int& allocationsBeforeFailure = processState.services.allocationsBeforeFailure;
  if (allocationsBeforeFailure == 0) return nullptr;
  if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
  if (size == 0) size = 1;
  // A multiple of 16 is a multiple of every smaller power of two, and 0 would divide by zero.
  if (alignment < kAllocationAlignment) alignment = kAllocationAlignment;
  if (size >= 0xFFFFFFFFu) return nullptr;  // a saturated request never succeeds
  // aligned_alloc wants a size that is a multiple of the alignment
  const size_t rounded = (size + alignment - 1) / alignment * alignment;
  void* block = std::aligned_alloc(alignment, rounded);
  if (block != nullptr) ++processState.services.allocationCount;
  return block;
}

void FreeAligned(void* block) { std::free(block); }

void SetAllocationFailureAfter(int n) { processState.services.allocationsBeforeFailure = n; }

uint64_t GetAllocationCount() { return processState.services.allocationCount; }

}  // namespace ZO
