// SurfaceAttributeTable: appending, removing and the default attribute.
#include "world/SurfaceAttributeTable.h"

namespace ZO {

namespace {

constexpr int32_t kDoublingGrowth = -1;

}  // namespace

bool SurfaceAttributeTable::Initialise() {
  defaultAttribute.Clear();
  return entries.Initialise(0, kInitialCapacity, kDoublingGrowth);
}

void SurfaceAttributeTable::Finalise() {
  defaultAttribute.Clear();
  entries.Finalise();
}

int32_t SurfaceAttributeTable::Add(const SurfaceAttribute& source) {
  // Append copies the source before growing, so an entry of this very table can be added
  // again even when the growth frees the block it lives in.
  if (entries.Append(source) == nullptr) return kNoIndex;
  return entries.GetCount() - 1;
}

void SurfaceAttributeTable::Remove(int32_t index) {
  if (Contains(index)) entries.RemoveAt(index);
}

void SurfaceAttributeTable::SetDefault(const SurfaceAttribute* source) {
  if (source == nullptr) {
    defaultAttribute.Clear();
  } else {
    defaultAttribute = *source;
  }
}

}  // namespace ZO
