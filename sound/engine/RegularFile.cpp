/*
 * Opens a path without blocking, checks the open descriptor, then switches it back to blocking
 * reads.
 */
#include "engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZO {

int OpenRegularFileForReading(const char* path) {
  if (!path) return -1;
  const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return -1;
  struct stat status {};
  const int flags = ::fcntl(descriptor, F_GETFL);
  // fstat judges the very file opened, even if the path is replaced meanwhile; every failure
  // closes the descriptor.
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
      ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

}  // namespace ZO
