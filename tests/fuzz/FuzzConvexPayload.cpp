// Fuzz target: the payload of one Convex child, in an otherwise well-formed combo file, through
// the combo loader.
#include "FuzzLoader.h"
#include "shapes/CollisionObject.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file = ZO::Fuzz::ComboFileWithChild(ZO::kCollisionObjectTypeConvex, data, size);
  ZO::Fuzz::LoadAndUse(ZO::Fuzz::Loader::Combo, file.data(), file.size());
  return 0;
}
