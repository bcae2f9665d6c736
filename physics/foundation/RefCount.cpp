#include "foundation/RefCount.h"

#include "foundation/Memory.h"

namespace ZO {

RefCount::~RefCount() = default;

void RefCount::Release() {
  if (--refCount == 0) {
    this->~RefCount();
    FreeAligned(this);
  }
}

}  // namespace ZO
