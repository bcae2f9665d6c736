// Reads mono and stereo sound files (WAV, FLAC, Ogg Vorbis) as interleaved 16-bit frames.
#pragma once

#include <sndfile.h>

#include <cstdint>

namespace ZO {

class SoundFileReader {
 public:
  SoundFileReader() = default;
  ~SoundFileReader() { Close(); }
  SoundFileReader(const SoundFileReader&) = delete;
  SoundFileReader& operator=(const SoundFileReader&) = delete;

  // False (and nothing open) for a missing file, one that is not audio, one that holds no
  // frames or more than two channels, and a WAV file whose data stops before its header says.
  bool Open(const char* path);
  void Close();
  bool IsOpen() const { return file != nullptr; }

  int32_t GetChannelCount() const { return info.channels; }
  int32_t GetSampleRate() const { return info.samplerate; }
  int64_t GetFrameCount() const { return info.frames; }

  // Reads up to frameCount frames into `frames` (channel count shorts per frame); returns how
  // many were read, 0 at the end of the file or when the rest cannot be decoded.
  int64_t Read(int16_t* frames, int64_t frameCount);
  bool Rewind();

 private:
  static constexpr int64_t kConversionFrames = 1024;
  static constexpr float kFullScale = 32767.0f;  // a floating-point sample of 1

  SNDFILE* file = nullptr;
  SF_INFO info{};
  bool floatingPoint = false;  // float or double samples, converted here rather than by the decoder
  float conversion[kConversionFrames * 2] = {};
};

}  // namespace ZO
