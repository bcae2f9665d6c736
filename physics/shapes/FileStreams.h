// The file streams collision objects are saved and loaded through. Each lives for one save
// or load: opened, used, and closed when it is destroyed. Files are opened without locking.
#pragma once

#include "shapes/StreamBase.h"

#include <cstdio>

namespace ZO {

// Reads blocks from a file, knowing how many bytes the file still holds; a read past its end
// fills what it can and marks the stream corrupt.
class FileInputStream : public StreamBase {
 public:
  FileInputStream() = default;
  ~FileInputStream() override;

  // Closes any open file, then opens the named one for binary reading without waiting on it.
  // False (nothing open) when it cannot be opened or is not a regular file (a FIFO, a device,
  // a folder).
  bool Open(const char* name);

  bool IsReading() const override { return true; }
  bool IsWriting() const override { return false; }
  void ReadOrWrite(void* bytes, size_t byteCount) override;
  size_t BytesRemaining() const override { return remaining; }

 private:
  void Close();

  FILE* file = nullptr;
  char* fileName = nullptr;  // a copy of the name the file was opened by
  size_t remaining = 0;
};

// Writes blocks to a file; a block that cannot be written marks the stream corrupt.
class FileOutputStream : public StreamBase {
 public:
  FileOutputStream() = default;
  ~FileOutputStream() override;

  // Closes any open file, then creates (or truncates) the named one for binary writing
  // without waiting on it. False (nothing open) when it cannot be opened, a FIFO without a
  // reader included.
  bool Open(const char* name);
  // Flushes and closes the file; false when that failed, which may lose what was written.
  bool Close();

  bool IsReading() const override { return false; }
  bool IsWriting() const override { return true; }
  void ReadOrWrite(void* bytes, size_t byteCount) override;
  size_t BytesRemaining() const override;

 private:
  FILE* file = nullptr;
  char* fileName = nullptr;  // a copy of the name the file was opened by
};

}  // namespace ZO
