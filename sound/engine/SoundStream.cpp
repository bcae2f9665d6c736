/*
 * Plays a sound file through one voice by cycling a fixed set of OpenAL buffers between a spare
 * list and a ring that mirrors the voice's queue. Create opens the file and generates the buffers,
 * Start fills and queues them, and Refill must then be called repeatedly to reclaim played ones
 * and queue further data. Each queued buffer remembers its starting file frame, which turns a
 * voice offset into a file position.
 */
#include "engine/SoundStream.h"

#include "engine/SoundSource.h"

#include <AL/al.h>

#include <algorithm>
#include <new>

namespace ZO {

namespace {

// Decoding happens on the host's thread, one buffer at a time, so one scratch area serves all
// streams.
int16_t decodeScratch[SoundStream::kBufferFrames * 2];

}  // namespace

SoundStream* SoundStream::Create(const SoundSource& source, bool looped) {
  SoundStream* stream = new (std::nothrow) SoundStream();
  if (!stream) return nullptr;
  stream->looped = looped;
  stream->channelCount = source.GetChannelCount();
  stream->sampleRate = source.GetSampleRate();
  stream->format = source.GetBufferFormat();
  stream->frameCount = source.GetFrameCount();
  // alGetError also clears the flag, so a failure left by earlier calls is not blamed on
  // alGenBuffers below.
  alGetError();
  ALuint buffers[kBufferCount] = {};
  alGenBuffers(kBufferCount, buffers);
  if (alGetError() != AL_NO_ERROR) {
    delete stream;
    return nullptr;
  }
  for (int32_t i = 0; i < kBufferCount; ++i) stream->spareBuffers[i] = buffers[i];
  stream->spareCount = kBufferCount;
  // The file may have changed since the source checked it; then there is nothing to play.
  if (!stream->reader.Open(source.GetName()) || stream->reader.GetChannelCount() != stream->channelCount ||
      stream->reader.GetSampleRate() != stream->sampleRate || stream->reader.GetFrameCount() != stream->frameCount) {
    // The buffers are already in spareBuffers, so Destroy frees them; a plain delete would leak
    // them.
    stream->Destroy();
    return nullptr;
  }
  return stream;
}

void SoundStream::Destroy() {
  for (int32_t i = 0; i < queuedCount; ++i) spareBuffers[spareCount++] = queue[(first + i) % kBufferCount];
  queuedCount = 0;
  ALuint buffers[kBufferCount];
  for (int32_t i = 0; i < spareCount; ++i) buffers[i] = spareBuffers[i];
  if (spareCount > 0) alDeleteBuffers(spareCount, buffers);
  spareCount = 0;
  delete this;
}

bool SoundStream::Fill(uint32_t buffer, int64_t& startFrame) {
  if (ended) return false;
  startFrame = nextReadFrame;
  int64_t filled = 0;
  bool rewoundWithoutData = false;
  while (filled < kBufferFrames) {
    const int64_t read = reader.Read(decodeScratch + filled * channelCount, kBufferFrames - filled);
    if (read > 0) {
      filled += read;
      nextReadFrame += read;
      rewoundWithoutData = false;
      continue;
    }
    // At the end of the data a looped stream starts over, unless the file yields nothing at all.
    // Data that stops before the claimed end is as long as the loop gets.
    if (looped && !rewoundWithoutData && reader.Rewind()) {
      // The length can shrink but not grow: with 100000 claimed frames and data that stops at
      // 90000, the first rewind sets 90000 and later positions wrap there.
      if (nextReadFrame > 0) frameCount = std::min(frameCount, nextReadFrame);
      nextReadFrame = 0;
      rewoundWithoutData = true;
      continue;
    }
    ended = true;
    break;
  }
  if (filled == 0) return false;
  alBufferData(buffer, format, decodeScratch, ALsizei(filled * channelCount * int64_t(sizeof(int16_t))), sampleRate);
  return true;
}

void SoundStream::Queue(uint32_t voice, uint32_t buffer, int64_t startFrame) {
  ALuint name = buffer;
  alSourceQueueBuffers(voice, 1, &name);
  const int32_t slot = (first + queuedCount) % kBufferCount;
  queue[slot] = buffer;
  queueStartFrames[slot] = startFrame;
  ++queuedCount;
}

void SoundStream::QueueSpareBuffers(uint32_t voice) {
  while (spareCount > 0 && !ended) {
    int64_t startFrame = 0;
    const uint32_t buffer = spareBuffers[spareCount - 1];
    if (!Fill(buffer, startFrame)) break;
    // Taken off the spare list only after Fill succeeds, so a buffer that got no data is still
    // there for Destroy.
    --spareCount;
    Queue(voice, buffer, startFrame);
  }
}

bool SoundStream::Start(uint32_t voice) {
  QueueSpareBuffers(voice);
  return queuedCount > 0;
}

void SoundStream::Refill(uint32_t voice) {
  ALint processed = 0;
  alGetSourcei(voice, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && queuedCount > 0; --processed) {
    ALuint played = 0;
    alSourceUnqueueBuffers(voice, 1, &played);
    // OpenAL returns buffers oldest first, so the one just unqueued is the ring's first entry.
    first = (first + 1) % kBufferCount;
    --queuedCount;
    spareBuffers[spareCount++] = played;
  }
  QueueSpareBuffers(voice);
}

int64_t SoundStream::GetEndFrame() const { return looped ? frameCount : nextReadFrame; }

int64_t SoundStream::GetFrameAt(int32_t sampleOffset) const {
  if (queuedCount == 0) return frameCount > 0 ? nextReadFrame % frameCount : 0;
  // In a loop of 10000 frames, a buffer that starts at frame 8192 with an offset of 3000 gives
  // 11192, which wraps to 1192.
  const int64_t frame = queueStartFrames[first] + sampleOffset;
  return frameCount > 0 ? frame % frameCount : frame;
}

}  // namespace ZO
