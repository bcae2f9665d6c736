// The registry of live handles that a checked build's exports consult. The registry never reads
// the memory at an address, so the tests register made-up addresses far from the process's own.
#include "foundation/HandleRegistry.h"
#include "foundation/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <random>
#include <vector>

namespace ZO {
namespace {

#if defined(ZO_CHECKED_API)

// 16-byte steps, as the engine's allocator hands out blocks, in a range no allocation uses.
const void* Address(size_t i) { return reinterpret_cast<const void*>(uintptr_t{0x7A0000000000} + 16 * i); }

TEST(HandleRegistryTest, AnAddressIsLiveWithItsKindFromRegistrationToRemoval) {
  struct KindCase {
    size_t slot;
    HandleKind kind;
  };
  const KindCase cases[] = {{1, HandleKind::kDynamicObject}, {2, HandleKind::kStaticObject}, {3, HandleKind::kCollisionObject},
                            {4, HandleKind::kSurfaceAttribute}, {5, HandleKind::kRecorder}};
  const size_t before = GetNumRegisteredHandles();
  for (const KindCase& c : cases) {
    EXPECT_EQ(FindHandle(Address(c.slot)), HandleKind::kNone);
    RegisterHandle(Address(c.slot), c.kind);
  }
  EXPECT_EQ(GetNumRegisteredHandles(), before + std::size(cases));
  for (const KindCase& c : cases) EXPECT_EQ(FindHandle(Address(c.slot)), c.kind);
  // an address registered again (a new object in the same block) takes the new kind, once
  RegisterHandle(Address(1), HandleKind::kRecorder);
  EXPECT_EQ(FindHandle(Address(1)), HandleKind::kRecorder);
  EXPECT_EQ(GetNumRegisteredHandles(), before + std::size(cases));
  for (const KindCase& c : cases) UnregisterHandle(Address(c.slot));
  for (const KindCase& c : cases) EXPECT_EQ(FindHandle(Address(c.slot)), HandleKind::kNone);
  EXPECT_EQ(GetNumRegisteredHandles(), before);
  // neither null nor an address never registered is anything, and removing them changes nothing
  EXPECT_EQ(FindHandle(nullptr), HandleKind::kNone);
  UnregisterHandle(Address(9));
  UnregisterHandle(nullptr);
  EXPECT_EQ(GetNumRegisteredHandles(), before);
}

// Removal moves later entries of a probe run back into the freed slot; an entry that cannot be
// reached from its home slot any more would read as released while it lives. Thousands of
// neighbouring addresses, removed in a shuffled order while the table grows and shrinks in use,
// give every arrangement of runs, wrapping around the table's end included.
TEST(HandleRegistryTest, EveryLiveAddressStaysFoundWhileOthersComeAndGo) {
  constexpr size_t kCount = 8000;  // just under half of a 16384-slot table: long runs
  std::vector<size_t> order(kCount);
  std::iota(order.begin(), order.end(), size_t{100});
  std::mt19937 random(12345);
  std::shuffle(order.begin(), order.end(), random);
  const size_t before = GetNumRegisteredHandles();
  std::vector<bool> live(kCount + 100, false);
  for (size_t slot : order) {
    RegisterHandle(Address(slot), HandleKind::kCollisionObject);
    live[slot] = true;
  }
  std::shuffle(order.begin(), order.end(), random);
  for (size_t i = 0; i < kCount; ++i) {
    UnregisterHandle(Address(order[i]));
    live[order[i]] = false;
    if (i % 97 == 0) {  // now and then look at every address, live or gone
      for (size_t slot = 100; slot < kCount + 100; ++slot) {
        ASSERT_EQ(FindHandle(Address(slot)), live[slot] ? HandleKind::kCollisionObject : HandleKind::kNone)
            << "address " << slot << " after " << i + 1 << " removals";
      }
    }
  }
  EXPECT_EQ(GetNumRegisteredHandles(), before);
  EXPECT_TRUE(IsHandleRegistryComplete());
}

// The same at the table's end, where a run of entries goes on at the first slot: entries that
// landed in the last and the first slots are kept, and each is taken out and put back in turn.
TEST(HandleRegistryTest, RunsThatWrapPastTheTablesEndStayFound) {
  const HandleRegistryState& table = processState.services.handles;
  RegisterHandle(Address(0), HandleKind::kRecorder);  // the table exists from here on
  const size_t capacity = table.capacity;
  auto slotOf = [&](const void* address) {
    for (size_t slot = 0; slot < table.capacity; ++slot) {
      if (table.slots[slot].address == reinterpret_cast<uintptr_t>(address)) return slot;
    }
    return table.capacity;
  };
  auto occupied = [&](size_t slot) { return table.slots[slot].address != 0; };
  std::vector<const void*> kept;
  for (size_t candidate = 1; candidate < 100000; ++candidate) {
    if (occupied(capacity - 2) && occupied(capacity - 1) && occupied(0) && occupied(1)) break;
    RegisterHandle(Address(candidate), HandleKind::kCollisionObject);
    const size_t slot = slotOf(Address(candidate));
    if (slot >= capacity - 2 || slot < 2) {
      kept.push_back(Address(candidate));
    } else {
      UnregisterHandle(Address(candidate));
    }
  }
  ASSERT_EQ(table.capacity, capacity) << "the table grew while the run was built";
  ASSERT_TRUE(occupied(capacity - 1) && occupied(0)) << "no run wraps past the end";
  for (const void* out : kept) {
    UnregisterHandle(out);
    for (const void* other : kept) EXPECT_EQ(FindHandle(other), other == out ? HandleKind::kNone : HandleKind::kCollisionObject);
    RegisterHandle(out, HandleKind::kCollisionObject);
  }
  for (const void* address : kept) UnregisterHandle(address);
  UnregisterHandle(Address(0));
}

#endif

}  // namespace
}  // namespace ZO
