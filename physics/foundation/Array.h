// Array: a growable array of plain elements. A zero-filled Array is the empty, unallocated
// state. Storage grows by doubling (growBy < 0) or by growBy elements; pointers into the
// array are invalidated by any Append that grows it.
#pragma once

#include "foundation/Assert.h"
#include "foundation/Memory.h"

#include <cstdint>
#include <cstring>

namespace ZO {

template <class T>
struct Array {
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t growBy = 0;  // negative: the capacity doubles
  T* data = nullptr;

  Array() = default;
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  ~Array() { Finalise(); }

  // Frees any storage, then allocates max(capacityIn, countIn, 1) fresh elements of which
  // the first countIn are in use. Returns false when the storage cannot be had.
  bool Initialise(int32_t countIn, int32_t capacityIn, int32_t growByIn) {
    Finalise();
    growBy = growByIn;
    int32_t newCapacity = capacityIn < 1 ? 1 : capacityIn;
    if (newCapacity < countIn) newCapacity = countIn;
    T* storage = AllocateStorage(newCapacity);
    if (storage == nullptr) return false;
    data = storage;
    capacity = newCapacity;
    count = countIn;
    return true;
  }

  // Room for one more element at the end; the caller writes it. Null when growing failed.
  T* Append() {
    if (count == capacity && !Grow()) return nullptr;
    return &data[count++];
  }
  T* Append(const T& value) {
    const T copy = value;  // value may live in this array's storage, which growing frees
    T* slot = Append();
    if (slot != nullptr) *slot = copy;
    return slot;
  }

  T* Get(int32_t index) {
    ZO_ASSERT(index >= 0 && index < count);
    return &data[index];
  }
  const T* Get(int32_t index) const {
    ZO_ASSERT(index >= 0 && index < count);
    return &data[index];
  }
  T& operator[](int32_t index) { return *Get(index); }
  const T& operator[](int32_t index) const { return *Get(index); }
  int32_t GetCount() const { return count; }
  T* begin() { return data; }
  T* end() { return data + count; }
  const T* begin() const { return data; }
  const T* end() const { return data + count; }

  // Moves every later element down one place, keeping their order.
  void RemoveAt(int32_t index) {
    ZO_ASSERT(index >= 0 && index < count);
    std::memmove(static_cast<void*>(data + index), static_cast<const void*>(data + index + 1),
                 sizeof(T) * static_cast<size_t>(count - index - 1));
    --count;
  }

  void Reset() { count = 0; }

  // Exchanges the contents (storage included) of the two arrays.
  void Swap(Array& other) {
    const int32_t countCopy = count, capacityCopy = capacity, growByCopy = growBy;
    T* const dataCopy = data;
    count = other.count;
    capacity = other.capacity;
    growBy = other.growBy;
    data = other.data;
    other.count = countCopy;
    other.capacity = capacityCopy;
    other.growBy = growByCopy;
    other.data = dataCopy;
  }

  void Finalise() {
    FreeAligned(data);
    data = nullptr;
    count = 0;
    capacity = 0;
    growBy = 0;
  }

  void ZeroFill() {
    if (count > 0) std::memset(static_cast<void*>(data), 0, sizeof(T) * static_cast<size_t>(count));
  }

 private:
  static T* AllocateStorage(int32_t elements) {
    void* block = AllocateAligned(SaturatingArraySize(static_cast<size_t>(elements), sizeof(T)));
    if (block == nullptr) return nullptr;
    T* storage = static_cast<T*>(block);
    for (int32_t i = 0; i < elements; ++i) new (&storage[i]) T();
    return storage;
  }

  bool Grow() {
    constexpr int64_t kLargestCapacity = 0x7FFFFFFF;
    int64_t wanted = growBy < 0 ? int64_t{capacity} * 2 : int64_t{capacity} + growBy;
    if (wanted <= capacity) wanted = int64_t{capacity} + 1;  // an unallocated array still gets room
    if (wanted > kLargestCapacity) wanted = kLargestCapacity;
    if (wanted <= capacity) return false;
    const int32_t newCapacity = static_cast<int32_t>(wanted);
    T* storage = AllocateStorage(newCapacity);
    if (storage == nullptr) return false;
    if (count > 0) std::memcpy(static_cast<void*>(storage), static_cast<const void*>(data), sizeof(T) * static_cast<size_t>(count));
    FreeAligned(data);
    data = storage;
    capacity = newCapacity;
    return true;
  }
};

}  // namespace ZO
