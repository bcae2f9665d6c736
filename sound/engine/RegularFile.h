// Opening a sound file by name without waiting on it: a FIFO opened for reading holds the call
// until some writer opens its other end, which may be never, and no sound can be played from
// anything but a regular file (one with an end the checks can measure and a start to seek back to).
#pragma once

namespace ZO {

// A descriptor for reading the named regular file, in ordinary blocking mode; -1 when it cannot
// be opened or is not a regular file (a FIFO, a device, a folder). The caller closes it.
int OpenRegularFileForReading(const char* path);

}  // namespace ZO
