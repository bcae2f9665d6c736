// HandleRegistry: in a checked build, the address and kind of every live object a host can hold
// a pointer to, so that the exports can tell a live handle from a null, released, foreign or
// mistyped one before they touch it. Objects enter the registry as they are constructed and leave
// it as they are destroyed, so objects the engine makes and frees on its own (a body's one-shape
// combo, a static object's internal body, a body the world drops when its last reference goes)
// are followed as closely as the ones the host makes. In other builds the registry and the hooks
// in the constructors compile to nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZO {

// What a registered address holds. Collision objects are one kind: their own type tells the
// shape classes apart once the address is known to be live.
enum class HandleKind : uint8_t {
  kNone = 0,  // no live object is registered at the address
  kDynamicObject,
  kStaticObject,
  kCollisionObject,
  kSurfaceAttribute,  // a free-standing record; the world's table entries are not registered
  kRecorder,
  kPhysicsJoint,  // lives while its owner body holds it; removing it frees it
};

// One entry of the open-addressing table; address 0 marks a free slot.
struct HandleSlot {
  uintptr_t address;
  HandleKind kind;
};

// The table lives in the process state's services. Its storage comes from the C heap rather
// than the engine's allocator, so that a checked build's allocation counts and its
// out-of-memory test hook see exactly what another build sees. It grows only when an object is
// registered, never while objects are looked up or leave.
struct HandleRegistryState {
  HandleSlot* slots = nullptr;
  size_t capacity = 0;  // a power of two, or 0 before the first object
  size_t count = 0;
  // Set once an object could not be entered for lack of memory: from then on an unknown
  // address proves nothing, so no handle is refused for being unknown.
  bool incomplete = false;
  uint64_t growths = 0;  // how often the table was reallocated, for the tests
};

#if defined(ZO_CHECKED_API)

// Enters the object at its address (an address already present takes the new kind).
void RegisterHandle(const void* object, HandleKind kind);
// Removes the object's address; an address not present is ignored.
void UnregisterHandle(const void* object);
// The kind of the live object at the address, or kNone.
HandleKind FindHandle(const void* object);
// False once an object could not be entered (see HandleRegistryState::incomplete).
bool IsHandleRegistryComplete();
// The number of live registered objects and the table's reallocations so far.
size_t GetNumRegisteredHandles();
uint64_t GetHandleRegistryGrowths();

#define ZO_REGISTER_HANDLE(object, kind) ::ZO::RegisterHandle(object, ::ZO::HandleKind::kind)
#define ZO_UNREGISTER_HANDLE(object) ::ZO::UnregisterHandle(object)

#else

#define ZO_REGISTER_HANDLE(object, kind) static_cast<void>(0)
#define ZO_UNREGISTER_HANDLE(object) static_cast<void>(0)

#endif

}  // namespace ZO
