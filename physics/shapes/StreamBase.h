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
  // How many bytes a reader can still deliver; a writer takes any amount and answers with
  // the largest size. Counts read from a file are held against it before anything is
  // allocated for them.
  virtual size_t BytesRemaining() const = 0;

  // Set by a Serialise routine that read something it cannot use (an unknown child type,
  // a count the storage cannot hold, a table index outside its table), and by an input
  // stream asked for more bytes than the file has; the reader then rejects the whole file.
  void MarkCorrupt() { corrupt = true; }
  bool IsCorrupt() const { return corrupt; }

 private:
  bool corrupt = false;
};

}  // namespace ZO
