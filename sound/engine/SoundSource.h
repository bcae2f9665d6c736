// A sound file loaded once and played any number of times: decoded into an OpenAL buffer, or
// checked and left on disk for each sound to stream.
#pragma once

#include <cstdint>

namespace ZO {

enum class StreamMode : int32_t {
  AutoDetect = 0,        // short files into memory, long ones streamed
  StreamFromFile = 1,
  DecodeIntoMemory = 2,
};

// Unknown values mean auto-detect.
StreamMode ToStreamMode(int32_t value);

class SoundSource {
 public:
  // Sounds up to this long are decoded into memory when the mode is auto-detect.
  static constexpr double kLongestDecodedSeconds = 10.0;

  // Loads the file named `name`; null (and nothing allocated) when it cannot be read as sound.
  // The OpenAL context must be current.
  static SoundSource* Create(const char* name, StreamMode mode);
  // Frees the buffer and the record; no sound may still play it.
  void Destroy();

  const char* GetName() const { return name; }
  bool IsStreamed() const { return buffer == 0; }
  uint32_t GetBuffer() const { return buffer; }  // 0 for streamed sources
  int32_t GetChannelCount() const { return channelCount; }
  int32_t GetSampleRate() const { return sampleRate; }
  int64_t GetFrameCount() const { return frameCount; }
  int32_t GetBufferFormat() const;  // the OpenAL format of 16-bit frames of this channel count

  SoundSource* next = nullptr;
  SoundSource* previous = nullptr;

 private:
  SoundSource() = default;
  ~SoundSource() = default;

  char* name = nullptr;
  uint32_t buffer = 0;
  int32_t channelCount = 0;
  int32_t sampleRate = 0;
  int64_t frameCount = 0;
};

}  // namespace ZO
