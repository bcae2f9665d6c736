// RecordingBuffer: the bytes of a recording on their way to the file, little-endian whatever the
// machine, with chunks whose length is filled in when they are closed.
#pragma once

#include "foundation/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace ZO {

class RecordingBuffer {
 public:
  RecordingBuffer() = default;
  RecordingBuffer(const RecordingBuffer&) = delete;
  RecordingBuffer& operator=(const RecordingBuffer&) = delete;
  ~RecordingBuffer();

  void U32(uint32_t value);
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void F32(float value);
  void F64(double value);
  void Point(const Vec3& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
  }
  void Bytes(const void* data, size_t size);

  // Starts a chunk of the kind; the returned mark closes it.
  size_t BeginChunk(uint32_t kind);
  void EndChunk(size_t mark);
  // Writes a u32 at an earlier place (a count known only later).
  size_t Mark() const { return size; }
  void PatchU32(size_t at, uint32_t value);

  // Appends what the buffer holds to the file and empties it; false when the file did not take
  // it all, or when memory ran out for some of it earlier (the recording is then broken).
  bool WriteTo(std::FILE* file);
  bool Failed() const { return failed; }

 private:
  uint8_t* Extend(size_t bytes);

  uint8_t* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  bool failed = false;
};

}  // namespace ZO
