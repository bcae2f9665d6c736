#include "foundation/HandleRegistry.h"

#if defined(ZO_CHECKED_API)

#include "foundation/ProcessState.h"

#include <cstdlib>

namespace ZO {

namespace {

// The table is kept at most half full, so that a lookup probes few slots and always meets a
// free one; the first table is big enough for a small scene without growing.
constexpr size_t kFirstCapacity = 256;

HandleRegistryState& Registry() { return processState.services.handles; }

// Addresses are at least 16-byte aligned and often close together: mixing all their bits
// spreads neighbouring objects over the table.
size_t HomeSlot(uintptr_t address, size_t capacity) {
  uint64_t mixed = address;
  mixed ^= mixed >> 33;
  mixed *= 0xFF51AFD7ED558CCDull;
  mixed ^= mixed >> 33;
  return static_cast<size_t>(mixed) & (capacity - 1);
}

// The slot holding the address, or the free slot where it would go.
size_t SlotFor(const HandleRegistryState& registry, uintptr_t address) {
  const size_t mask = registry.capacity - 1;
  size_t slot = HomeSlot(address, registry.capacity);
  while (registry.slots[slot].address != 0 && registry.slots[slot].address != address) slot = (slot + 1) & mask;
  return slot;
}

bool Grow(HandleRegistryState& registry) {
  const size_t capacity = registry.capacity == 0 ? kFirstCapacity : registry.capacity * 2;
  auto* slots = static_cast<HandleSlot*>(std::calloc(capacity, sizeof(HandleSlot)));
  if (slots == nullptr) return false;
  HandleRegistryState grown = registry;
  grown.slots = slots;
  grown.capacity = capacity;
  for (size_t i = 0; i < registry.capacity; ++i) {
    if (registry.slots[i].address != 0) slots[SlotFor(grown, registry.slots[i].address)] = registry.slots[i];
  }
  std::free(registry.slots);
  registry.slots = slots;
  registry.capacity = capacity;
  ++registry.growths;
  return true;
}

}  // namespace

void RegisterHandle(const void* object, HandleKind kind) {
  HandleRegistryState& registry = Registry();
  const auto address = reinterpret_cast<uintptr_t>(object);
  if (address == 0) return;
  if (2 * (registry.count + 1) > registry.capacity && !Grow(registry)) {
    // Without a larger table the object still goes in while a free slot would remain, since
    // the half-full rule is only for speed; past that it cannot be followed.
    if (registry.capacity == 0 || registry.count + 2 > registry.capacity) {
      registry.incomplete = true;
      return;
    }
  }
  HandleSlot& slot = registry.slots[SlotFor(registry, address)];
  if (slot.address == 0) ++registry.count;
  slot = {address, kind};
}

void UnregisterHandle(const void* object) {
  HandleRegistryState& registry = Registry();
  const auto address = reinterpret_cast<uintptr_t>(object);
  if (address == 0 || registry.count == 0) return;
  const size_t mask = registry.capacity - 1;
  size_t hole = SlotFor(registry, address);
  if (registry.slots[hole].address == 0) return;
  // Linear probing without tombstones: each later entry of the run that could not sit in the
  // hole's place moves back into it, so every entry stays reachable from its home slot.
  for (size_t next = (hole + 1) & mask; registry.slots[next].address != 0; next = (next + 1) & mask) {
    const size_t home = HomeSlot(registry.slots[next].address, registry.capacity);
    const bool homeBetweenHoleAndNext = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (homeBetweenHoleAndNext) continue;
    registry.slots[hole] = registry.slots[next];
    hole = next;
  }
  registry.slots[hole] = {0, HandleKind::kNone};
  --registry.count;
}

HandleKind FindHandle(const void* object) {
  const HandleRegistryState& registry = Registry();
  const auto address = reinterpret_cast<uintptr_t>(object);
  if (address == 0 || registry.count == 0) return HandleKind::kNone;
  const HandleSlot& slot = registry.slots[SlotFor(registry, address)];
  return slot.address == address ? slot.kind : HandleKind::kNone;
}

bool IsHandleRegistryComplete() { return !Registry().incomplete; }
size_t GetNumRegisteredHandles() { return Registry().count; }
uint64_t GetHandleRegistryGrowths() { return Registry().growths; }

}  // namespace ZO

#endif
