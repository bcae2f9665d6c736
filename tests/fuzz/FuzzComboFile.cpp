// Fuzz target: whole combo files through the combo loader, header included.
#include "FuzzLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZO::Fuzz::LoadAndUse(ZO::Fuzz::Loader::Combo, data, size);
  return 0;
}
