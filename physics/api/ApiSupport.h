// Helpers shared by the exported functions: handle conversions and the boolean rule.
#pragma once

#include "api/ZoPhysics.h"
#include "foundation/AABB.h"
#include "foundation/Frame.h"
#include "foundation/Memory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ZO {

// Boolean arguments arrive as 32-bit ints of which only the low byte counts.
inline bool ZoBool(int value) { return (value & 0xFF) != 0; }
inline int ZoResult(bool value) { return value ? 1 : 0; }

// What the engine hands out is its own 16-byte-aligned storage, so its pointers convert to
// the host's types as they are. The other way there is no pointer conversion: see below.
inline const ZoVec3* ToHost(const Vec3* v) { return reinterpret_cast<const ZoVec3*>(v); }
inline ZoVec3* ToHost(Vec3* v) { return reinterpret_cast<ZoVec3*>(v); }
inline const ZoMat33* ToHost(const Mat33* m) { return reinterpret_cast<const ZoMat33*>(m); }
inline const ZoFrame* ToHost(const Frame* f) { return reinterpret_cast<const ZoFrame*>(f); }
inline const ZoAABB* ToHost(const AABB* b) { return reinterpret_cast<const ZoAABB*>(b); }

// Host vectors, matrices, frames and boxes need only be 4-byte aligned (a ZoVec3 inside a
// host struct after a float, an FFI array), while the engine's own types are 16-byte aligned
// and compiled with aligned loads. Whatever the host hands in is copied in byte-wise first;
// what the engine hands out stays 16-byte aligned.
template <class Engine, class Host>
inline Engine LoadFromHost(const Host* value) {
  static_assert(sizeof(Engine) == sizeof(Host));
  Engine copy;
  std::memcpy(static_cast<void*>(&copy), value, sizeof(Engine));
  return copy;
}
inline Vec3 LoadVec3(const ZoVec3* v) { return LoadFromHost<Vec3>(v); }
inline Mat33 LoadMat33(const ZoMat33* m) { return LoadFromHost<Mat33>(m); }
inline Frame LoadFrame(const ZoFrame* f) { return LoadFromHost<Frame>(f); }
inline AABB LoadAABB(const ZoAABB* b) { return LoadFromHost<AABB>(b); }
// Writes an engine value into host memory that may be only 4-byte aligned.
template <class Engine, class Host>
inline void StoreToHost(Host* destination, const Engine& value) {
  static_assert(sizeof(Engine) == sizeof(Host));
  std::memcpy(destination, static_cast<const void*>(&value), sizeof(Engine));
}

// An aligned copy of a host value for the engine operations that take a pointer, where null
// keeps its meaning. A temporary of it lives to the end of the call it is made in:
// `world->SetGravity(HostValue<Vec3>(gravity).Get())`.
template <class Engine>
class HostValue {
 public:
  template <class Host>
  explicit HostValue(const Host* value) : present(value != nullptr) {
    if (present) copy = LoadFromHost<Engine>(value);
  }
  const Engine* Get() const { return present ? &copy : nullptr; }

 private:
  Engine copy;
  bool present;
};

// A host array of count elements (vectors, or lines of two vectors) as the engine reads
// it: the host's own memory when it is 16-byte aligned, otherwise an aligned copy that
// lives as long as this object. Ready() is false when the copy could not be had, in which
// case the operation is not run, as when it runs out of memory itself.
template <class Engine>
class HostArray {
 public:
  HostArray(const void* elements, int32_t count) {
    if (reinterpret_cast<uintptr_t>(elements) % alignof(Engine) == 0) {
      data = static_cast<const Engine*>(elements);
      return;
    }
    if (count <= 0) return;  // nothing is read, so nothing needs copying
    const size_t size = static_cast<size_t>(count) * sizeof(Engine);  // below 2^37: no overflow
    void* block = AllocateAligned(size);
    if (block == nullptr) {
      ready = false;
      return;
    }
    std::memcpy(block, elements, size);
    copy = block;
    data = static_cast<const Engine*>(block);
  }
  ~HostArray() { FreeAligned(copy); }
  HostArray(const HostArray&) = delete;
  HostArray& operator=(const HostArray&) = delete;

  bool Ready() const { return ready; }
  const Engine* Get() const { return data; }

 private:
  const Engine* data = nullptr;
  void* copy = nullptr;
  bool ready = true;
};

// Host user data crosses as a pointer and is kept as a pointer-sized integer.
inline uintptr_t ToUserData(void* value) { return reinterpret_cast<uintptr_t>(value); }
inline void* ToHostUserData(uintptr_t value) { return reinterpret_cast<void*>(value); }

// The host's value types are the engine's own, byte for byte.
static_assert(sizeof(ZoVec3) == sizeof(Vec3) && alignof(Vec3) == 16);
static_assert(sizeof(ZoMat33) == sizeof(Mat33) && sizeof(ZoFrame) == sizeof(Frame));
static_assert(sizeof(ZoAABB) == sizeof(AABB));
static_assert(offsetof(ZoFrame, position) == 48 && offsetof(ZoAABB, halfExtent) == 16);

}  // namespace ZO
