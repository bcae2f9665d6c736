#include "engine/SoundSource.h"

#include "engine/SoundFileReader.h"

#include <AL/al.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ZO {

namespace {

// OpenAL takes buffer sizes as a signed 32-bit byte count.
constexpr int64_t kLargestBufferBytes = INT32_MAX;

char* CopyName(const char* name) {
  const size_t length = std::strlen(name);
  char* copy = new (std::nothrow) char[length + 1];
  if (copy) std::memcpy(copy, name, length + 1);
  return copy;
}

// Frames decoded before the first growth of the decoding buffer: a header that claims far more
// frames than the file holds costs no more memory than the frames that do decode.
constexpr int64_t kFirstDecodeFrames = int64_t(1) << 16;

// Decodes the whole file into a new OpenAL buffer; 0 when fewer frames decode than the header
// claims, or OpenAL refuses. The caller has checked that the claimed frames fit one buffer.
uint32_t DecodeIntoBuffer(SoundFileReader& reader, int32_t format) {
  const int64_t claimed = reader.GetFrameCount();
  const int64_t channels = reader.GetChannelCount();
  int16_t* samples = nullptr;
  int64_t capacity = 0;
  int64_t decoded = 0;
  bool complete = false;
  while (!complete) {
    if (decoded == capacity) {
      const int64_t grown = std::min(claimed, std::max(kFirstDecodeFrames, capacity * 2));
      auto* larger = static_cast<int16_t*>(std::realloc(samples, size_t(grown * channels) * sizeof(int16_t)));
      if (!larger) break;
      samples = larger;
      capacity = grown;
    }
    const int64_t read = reader.Read(samples + decoded * channels, capacity - decoded);
    decoded += read;
    complete = decoded == claimed;
    if (read == 0) break;
  }
  ALuint buffer = 0;
  if (complete) {
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
      buffer = 0;
    } else {
      alBufferData(buffer, format, samples, ALsizei(decoded * channels * int64_t(sizeof(int16_t))), reader.GetSampleRate());
      if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        buffer = 0;
      }
    }
  }
  std::free(samples);
  return buffer;
}

}  // namespace

StreamMode ToStreamMode(int32_t value) {
  switch (value) {
    case int32_t(StreamMode::StreamFromFile): return StreamMode::StreamFromFile;
    case int32_t(StreamMode::DecodeIntoMemory): return StreamMode::DecodeIntoMemory;
    default: return StreamMode::AutoDetect;
  }
}

int32_t SoundSource::GetBufferFormat() const { return channelCount == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

SoundSource* SoundSource::Create(const char* name, StreamMode mode) {
  if (!name) return nullptr;
  SoundFileReader reader;
  if (!reader.Open(name)) return nullptr;

  SoundSource* source = new (std::nothrow) SoundSource();
  if (!source) return nullptr;
  source->name = CopyName(name);
  source->channelCount = reader.GetChannelCount();
  source->sampleRate = reader.GetSampleRate();
  source->frameCount = reader.GetFrameCount();
  if (!source->name) {
    source->Destroy();
    return nullptr;
  }

  const double seconds = double(source->frameCount) / source->sampleRate;
  const int64_t bytesPerFrame = source->channelCount * int64_t(sizeof(int16_t));
  bool decode = mode == StreamMode::DecodeIntoMemory ||
                (mode == StreamMode::AutoDetect && seconds <= kLongestDecodedSeconds);
  const bool fitsOneBuffer = source->frameCount <= kLargestBufferBytes / bytesPerFrame;
  // A file too large for one buffer can still be heard: it is streamed instead.
  if (!fitsOneBuffer) decode = false;
  // A file the decoder cannot seek in could be neither probed at its end nor started over as a
  // stream, so it is decoded whatever the mode, every claimed frame checked; one too large for a
  // buffer as well cannot be played at all.
  if (!reader.IsSeekable()) {
    if (!fitsOneBuffer) {
      source->Destroy();
      return nullptr;
    }
    decode = true;
  }
  // A decoded file is refused unless every claimed frame decodes; a streamed one is decoded as
  // it plays, so only its two ends are tried now, and it ends wherever its data stops.
  if (decode) source->buffer = DecodeIntoBuffer(reader, source->GetBufferFormat());
  if (decode ? source->buffer == 0 : !reader.FirstAndLastFramesDecode()) {
    source->Destroy();
    return nullptr;
  }
  return source;
}

void SoundSource::Destroy() {
  if (buffer != 0) {
    ALuint toDelete = buffer;
    alDeleteBuffers(1, &toDelete);
  }
  delete[] name;
  delete this;
}

}  // namespace ZO
