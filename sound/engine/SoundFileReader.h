// Reads mono and stereo sound files as interleaved 16-bit frames, never trusting the decoder's
// frame count further than the data bears it out.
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

  // False (and nothing open) for a missing file, one that is not a regular file (a FIFO, a
  // device, a folder), one that is not audio, one in a container the engine does not play, one
  // that holds no frames or more than two channels, one whose end the decoder cannot find, and
  // one whose header declares more audio than the file holds. Never waits on the file.
  bool Open(const char* path);
  void Close();
  bool IsOpen() const { return file != nullptr; }

  int32_t GetChannelCount() const { return info.channels; }
  int32_t GetSampleRate() const { return info.samplerate; }
  // What the header claims; the data may end sooner.
  int64_t GetFrameCount() const { return info.frames; }
  // Whether the decoder can seek in the file (it cannot in GSM 6.10 WAV, for one): only then can
  // a stream be probed at its end and started over.
  bool IsSeekable() const { return info.seekable != 0; }

  // Reads up to frameCount frames into `frames` (channel count shorts per frame); returns how
  // many were read. Never reads past the claimed frame count; a decode error or a short read is
  // the end of the data, and every read after it returns 0 until Rewind.
  int64_t Read(int16_t* frames, int64_t frameCount);
  bool Rewind();

  // Whether the file's first frames and its last claimed frames decode, as a cheap sign that the
  // data is all there without decoding all of it. Rewinds afterwards.
  bool FirstAndLastFramesDecode();

 private:
  static constexpr int64_t kConversionFrames = 1024;
  static constexpr int64_t kProbeFrames = 1024;  // what counts as the first frames
  // What counts as the last frames: more than the longest FLAC block (65535 frames), because
  // libFLAC finds a frame inside a file's last block only by decoding towards it from far back
  // (a quarter of a second for a five-minute file) and one before that block at once.
  static constexpr int64_t kLastFrames = 65536;
  static constexpr float kFullScale = 32767.0f;  // a floating-point sample of 1

  int64_t Decode(int16_t* frames, int64_t frameCount);

  SNDFILE* file = nullptr;
  SF_INFO info{};
  bool floatingPoint = false;  // float or double samples, converted here rather than by the decoder
  int64_t position = 0;        // frames read since the start
  bool ended = false;          // the data ended or stopped decoding
  float conversion[kConversionFrames * 2] = {};
};

}  // namespace ZO
