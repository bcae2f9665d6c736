// A stream over a byte vector for the Serialise tests, with helpers that write an object's
// payload and read one back.
#pragma once

#include "shapes/CollisionObject.h"
#include "shapes/StreamBase.h"

#include <cstdint>
#include <cstddef>
#include <cstring>
#include <vector>

namespace ZO {

// Reads past the end leave the bytes as they were and mark the stream corrupt, as the file
// stream does for a short file.
class MemoryStream : public StreamBase {
 public:
  explicit MemoryStream(bool readingIn) : reading(readingIn) {}
  bool IsReading() const override { return reading; }
  bool IsWriting() const override { return !reading; }
  void ReadOrWrite(void* data, size_t byteCount) override {
    if (!reading) {
      const uint8_t* from = static_cast<const uint8_t*>(data);
      bytes.insert(bytes.end(), from, from + byteCount);
      return;
    }
    const size_t available = position < bytes.size() ? bytes.size() - position : 0;
    const size_t taken = byteCount < available ? byteCount : available;
    if (taken > 0) std::memcpy(data, bytes.data() + position, taken);
    if (taken < byteCount) MarkCorrupt();
    position += byteCount;
  }
  size_t BytesRemaining() const override {
    if (!reading) return SIZE_MAX;
    return position < bytes.size() ? bytes.size() - position : 0;
  }

  std::vector<uint8_t> bytes;
  size_t position = 0;

 private:
  bool reading;
};

// The object's payload as its Serialise writes it for the given file version.
inline std::vector<uint8_t> WritePayload(CollisionObject& object, uint32_t version) {
  MemoryStream out(false);
  object.Serialise(out, &version);
  return out.bytes;
}

// Reads a payload into the object; true unless the object marked the stream corrupt. When
// bytesTaken is given it receives how many bytes the object asked for.
inline bool ReadPayload(CollisionObject& object, const std::vector<uint8_t>& bytes, uint32_t version,
                        size_t* bytesTaken = nullptr) {
  MemoryStream in(true);
  in.bytes = bytes;
  object.Serialise(in, &version);
  if (bytesTaken != nullptr) *bytesTaken = in.position;
  return !in.IsCorrupt();
}

// True when the payload was read without being marked corrupt and the object took exactly
// the bytes given.
inline bool ReadWholePayload(CollisionObject& object, const std::vector<uint8_t>& bytes, uint32_t version) {
  size_t taken = 0;
  return ReadPayload(object, bytes, version, &taken) && taken == bytes.size();
}

}  // namespace ZO
