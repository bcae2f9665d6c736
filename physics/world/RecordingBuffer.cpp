/*
 * Collects a recording's bytes in one growing block and hands them to a file. Every append
 * reserves its space through Extend. Once an allocation fails, later appends and patches do
 * nothing, so a caller can write whole records and learn of the failure from WriteTo.
 */
#include "world/RecordingBuffer.h"

#include "foundation/Memory.h"

#include <cstring>

namespace ZO {

namespace {
// The first block: a step of a few hundred moving bodies fits without growing.
constexpr size_t kFirstCapacity = 64 * 1024;
}  // namespace

RecordingBuffer::~RecordingBuffer() { FreeAligned(data); }

uint8_t* RecordingBuffer::Extend(size_t bytes) {
  if (failed) return nullptr;
  if (size + bytes > capacity) {
    // Doubling goes on until the request fits: with 65536 bytes full and 100000 more wanted,
    // 131072 is too small, so 262144 is taken.
    size_t wanted = capacity == 0 ? kFirstCapacity : 2 * capacity;
    while (wanted < size + bytes) wanted *= 2;
    auto* grown = static_cast<uint8_t*>(AllocateAligned(wanted));
    if (grown == nullptr) {
      failed = true;
      return nullptr;
    }
    if (size > 0) std::memcpy(grown, data, size);
    FreeAligned(data);
    data = grown;
    capacity = wanted;
  }
  uint8_t* at = data + size;
  size += bytes;
  return at;
}

void RecordingBuffer::U32(uint32_t value) {
  uint8_t* at = Extend(4);
  if (at == nullptr) return;
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void RecordingBuffer::F32(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  U32(bits);
}

void RecordingBuffer::F64(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  U32(static_cast<uint32_t>(bits));
  U32(static_cast<uint32_t>(bits >> 32));
}

void RecordingBuffer::Bytes(const void* bytes, size_t count) {
  uint8_t* at = Extend(count);
  if (at != nullptr) std::memcpy(at, bytes, count);
}

size_t RecordingBuffer::BeginChunk(uint32_t kind) {
  U32(kind);
  const size_t mark = size;
  U32(0);  // the payload's length, known at EndChunk
  return mark;
}

// The length leaves out its own field: a chunk begun at 0 has mark 4, and after 12 payload bytes
// 20 - 4 - 4 = 12 is stored.
void RecordingBuffer::EndChunk(size_t mark) { PatchU32(mark, static_cast<uint32_t>(size - mark - 4)); }

void RecordingBuffer::PatchU32(size_t at, uint32_t value) {
  if (failed || at + 4 > size) return;
  for (int i = 0; i < 4; ++i) data[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

bool RecordingBuffer::WriteTo(std::FILE* file) {
  const bool written = !failed && (size == 0 || std::fwrite(data, 1, size, file) == size);
  // The block is kept for reuse, but earlier marks no longer apply, so close chunks first.
  size = 0;
  return written;
}

}  // namespace ZO
