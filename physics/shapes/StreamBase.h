// StreamBase: a byte stream that either reads or writes, so that each collision object
// moves its fields with one Serialise routine in both directions.
#pragma once

#include <cstddef>

namespace ZO {

class StreamBase {
 public:
  StreamBase() = default;
  StreamBase(const StreamBase&) = delete;
  StreamBase& operator=(const StreamBase&) = delete;
  virtual ~StreamBase() = default;

  virtual bool IsReading() const = 0;
  virtual bool IsWriting() const = 0;
  // Reads byteCount bytes into `bytes` (input streams) or writes them from it (output streams).
  virtual void ReadOrWrite(void* bytes, size_t byteCount) = 0;

  // Set by a Serialise routine that read something it cannot use (an unknown child type,
  // a count the storage cannot hold); the reader then rejects the whole file.
  void MarkCorrupt() { corrupt = true; }
  bool IsCorrupt() const { return corrupt; }

 private:
  bool corrupt = false;
};

}  // namespace ZO
