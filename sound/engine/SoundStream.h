// Streaming from a file: a few OpenAL buffers cycled through a voice's queue, each refilled from
// the file after it has played.
#pragma once

#include "engine/SoundFileReader.h"

#include <cstdint>

namespace ZO {

class SoundSource;

class SoundStream {
 public:
  static constexpr int32_t kBufferCount = 4;
  // About 0.19 s at 44.1 kHz per buffer: the queue covers the host's calls being up to ~0.7 s apart.
  static constexpr int32_t kBufferFrames = 8192;

  // Opens the source's file for this stream; null when it cannot be opened or memory or
  // buffers ran out. The OpenAL context must be current.
  static SoundStream* Create(const SoundSource& source, bool looped);
  // Deletes the buffers; the voice must no longer hold them.
  void Destroy();

  // Fills and queues every buffer on the voice; false when nothing could be read.
  bool Start(uint32_t voice);
  // Takes the played buffers off the voice and queues them again with the next data.
  void Refill(uint32_t voice);
  bool HasQueuedData() const { return queuedCount > 0; }
  bool IsExhausted() const { return ended; }
  // Where the data ended: the claimed length, or less when the file stopped decoding sooner.
  int64_t GetEndFrame() const;
  // The file frame that sampleOffset (the voice's offset into its queue) stands for.
  int64_t GetFrameAt(int32_t sampleOffset) const;

 private:
  SoundStream() = default;
  ~SoundStream() = default;

  bool Fill(uint32_t buffer, int64_t& startFrame);
  void Queue(uint32_t voice, uint32_t buffer, int64_t startFrame);
  // Fills and queues the spare buffers until they run out or the file does.
  void QueueSpareBuffers(uint32_t voice);

  SoundFileReader reader;
  int32_t channelCount = 0;
  int32_t sampleRate = 0;
  int32_t format = 0;
  int64_t frameCount = 0;      // claimed, until the data of a looped stream is found to end sooner
  bool looped = false;
  bool ended = false;          // nothing more will be read
  int64_t nextReadFrame = 0;   // file frame of the next read
  // The queue as a ring, oldest first: buffer names and the file frame each one starts at.
  uint32_t queue[kBufferCount] = {};
  int64_t queueStartFrames[kBufferCount] = {};
  int32_t first = 0;
  int32_t queuedCount = 0;
  uint32_t spareBuffers[kBufferCount] = {};  // generated but not queued
  int32_t spareCount = 0;
};

}  // namespace ZO
