// Fuzz target: whole mesh files through the mesh loader, header included.
#include "FuzzLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZO::Fuzz::LoadAndUse(ZO::Fuzz::Loader::Mesh, data, size);
  return 0;
}
