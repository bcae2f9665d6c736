#include "shapes/FileStreams.h"

#include "foundation/Memory.h"

#include <cstdint>
#include <cstring>

namespace ZO {

namespace {

char* CopyOfName(const char* name) {
  const size_t length = std::strlen(name);
  char* copy = static_cast<char*>(AllocateAligned(length + 1));
  if (copy != nullptr) std::memcpy(copy, name, length + 1);
  return copy;
}

// The bytes from the current position to the end; 0 when the file cannot tell (a pipe), so
// that no count read from it is believed.
size_t BytesToEnd(FILE* file) {
  const long start = std::ftell(file);
  if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(file);
  if (std::fseek(file, start, SEEK_SET) != 0 || end < start) return 0;
  return static_cast<size_t>(end - start);
}

}  // namespace

FileInputStream::~FileInputStream() { Close(); }

bool FileInputStream::Open(const char* name) {
  Close();
  if (name == nullptr) return false;
  file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  remaining = BytesToEnd(file);
  fileName = CopyOfName(name);
  return true;
}

void FileInputStream::Close() {
  if (file != nullptr) std::fclose(file);
  file = nullptr;
  FreeAligned(fileName);
  fileName = nullptr;
  remaining = 0;
}

void FileInputStream::ReadOrWrite(void* bytes, size_t byteCount) {
  if (byteCount == 0) return;
  const size_t wanted = byteCount < remaining ? byteCount : remaining;
  const size_t got = file != nullptr && wanted > 0 ? std::fread(bytes, 1, wanted, file) : 0;
  remaining -= got;
  if (got < byteCount) {
    // A short file: the rest of the block keeps what it held, and the load is refused.
    MarkCorrupt();
    remaining = 0;
  }
}

FileOutputStream::~FileOutputStream() { Close(); }

bool FileOutputStream::Open(const char* name) {
  Close();
  if (name == nullptr) return false;
  file = std::fopen(name, "wb");
  if (file == nullptr) return false;
  fileName = CopyOfName(name);
  return true;
}

bool FileOutputStream::Close() {
  const bool closed = file == nullptr || std::fclose(file) == 0;
  file = nullptr;
  FreeAligned(fileName);
  fileName = nullptr;
  return closed;
}

void FileOutputStream::ReadOrWrite(void* bytes, size_t byteCount) {
  if (byteCount == 0) return;
  if (file == nullptr || std::fwrite(bytes, 1, byteCount, file) != byteCount) MarkCorrupt();
}

size_t FileOutputStream::BytesRemaining() const { return SIZE_MAX; }

}  // namespace ZO
