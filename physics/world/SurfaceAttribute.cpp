// SurfaceAttribute: the free-standing records the host makes and frees.
#include "world/SurfaceAttribute.h"

#include "foundation/HandleRegistry.h"
#include "foundation/Memory.h"

namespace ZO {

// Only these records are registered as handles: the world's table entries are plain elements
// of its array, which moves them as it grows.
SurfaceAttribute* SurfaceAttribute::CreateNew() {
  SurfaceAttribute* attribute = CreateAligned<SurfaceAttribute>();
  ZO_REGISTER_HANDLE(attribute, kSurfaceAttribute);
  return attribute;
}

SurfaceAttribute* SurfaceAttribute::CreateNew(const SurfaceAttribute& source) {
  SurfaceAttribute* attribute = CreateAligned<SurfaceAttribute>(source);
  ZO_REGISTER_HANDLE(attribute, kSurfaceAttribute);
  return attribute;
}

void SurfaceAttribute::Release(SurfaceAttribute* attribute) {
  ZO_UNREGISTER_HANDLE(attribute);
  DestroyAligned(attribute);
}

}  // namespace ZO
