#include "engine/SoundSource.h"

#include "engine/SoundFileReader.h"

#include <AL/al.h>

#include <cstdint>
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

// Decodes the whole file into a new OpenAL buffer; 0 when the file ends early or OpenAL refuses.
uint32_t DecodeIntoBuffer(SoundFileReader& reader, int32_t format) {
  const int64_t frames = reader.GetFrameCount();
  const int64_t sampleCount = frames * reader.GetChannelCount();
  int16_t* samples = new (std::nothrow) int16_t[size_t(sampleCount)];
  if (!samples) return 0;
  ALuint buffer = 0;
  if (reader.Read(samples, frames) == frames) {
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
      buffer = 0;
    } else {
      alBufferData(buffer, format, samples, ALsizei(sampleCount * int64_t(sizeof(int16_t))), reader.GetSampleRate());
      if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        buffer = 0;
      }
    }
  }
  delete[] samples;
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
  const int64_t bytes = source->frameCount * source->channelCount * int64_t(sizeof(int16_t));
  bool decode = mode == StreamMode::DecodeIntoMemory ||
                (mode == StreamMode::AutoDetect && seconds <= kLongestDecodedSeconds);
  // A file too large for one buffer can still be heard: it is streamed instead.
  if (bytes > kLargestBufferBytes) decode = false;
  if (decode) {
    source->buffer = DecodeIntoBuffer(reader, source->GetBufferFormat());
    if (source->buffer == 0) {
      source->Destroy();
      return nullptr;
    }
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
