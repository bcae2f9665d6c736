#include "foundation/RefCount.h"

#include "foundation/Assert.h"
#include "foundation/Memory.h"

namespace ZO {

RefCount::~RefCount() = default;

void RefCount::Release() {
  ZO_ASSERT(refCount > 0);  // released more often than it was held
  if (--refCount == 0) {
    this->~RefCount();
    FreeAligned(this);
  }
}

}  // namespace ZO
