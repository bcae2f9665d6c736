#include "shapes/FileStreams.h"

#include "foundation/Memory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Opens the file without waiting: a FIFO would otherwise hold the call until some writer or
// reader opens its other end, which may be never. The file is then switched back to ordinary
// blocking transfers. Null when it cannot be opened.
FILE* OpenWithoutWaiting(const char* name, int flags, const char* mode, bool regularOnly) {
  const int descriptor = ::open(name, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  const int blocking = ::fcntl(descriptor, F_GETFL);
  const bool usable = ::fstat(descriptor, &status) == 0 && (!regularOnly || S_ISREG(status.st_mode)) && blocking >= 0 &&
                      ::fcntl(descriptor, F_SETFL, blocking & ~O_NONBLOCK) == 0;
  FILE* file = usable ? ::fdopen(descriptor, mode) : nullptr;
  if (file == nullptr) ::close(descriptor);
  return file;
}

}  // namespace

FileInputStream::~FileInputStream() { Close(); }

bool FileInputStream::Open(const char* name) {
  Close();
  if (name == nullptr) return false;
  // Only a regular file has a known end that counts can be held against: a FIFO, a device or
  // a folder cannot be a collision file.
  file = OpenWithoutWaiting(name, O_RDONLY, "rb", true);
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
  // A FIFO that nobody reads is refused at once rather than waited on.
  file = OpenWithoutWaiting(name, O_WRONLY | O_CREAT | O_TRUNC, "wb", false);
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
