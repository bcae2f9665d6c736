// SurfaceAttribute: the free-standing records the host makes and frees.
#include "world/SurfaceAttribute.h"

#include "foundation/Memory.h"

namespace ZO {

SurfaceAttribute* SurfaceAttribute::CreateNew() { return CreateAligned<SurfaceAttribute>(); }

SurfaceAttribute* SurfaceAttribute::CreateNew(const SurfaceAttribute& source) {
  return CreateAligned<SurfaceAttribute>(source);
}

void SurfaceAttribute::Release(SurfaceAttribute* attribute) { DestroyAligned(attribute); }

}  // namespace ZO
