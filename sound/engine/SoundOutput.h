// Where the mix goes: an OpenAL device with its context, either a real output or a loopback
// device that the engine renders itself (the null output).
#pragma once

#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <cstdint>

namespace ZO {

enum class OutputDriver : int32_t {
  AutoDetect = 0,  // OpenAL Soft's default device, chosen by its own configuration
  Null = 1,        // a loopback device rendered into nothing, paced by the clock
};

class SoundOutput {
 public:
  // Frames mixed per render call; streamed sounds are refilled between chunks.
  static constexpr int32_t kChunkFrames = 1024;
  static constexpr int32_t kNullOutputSampleRate = 44100;
  static constexpr int32_t kNullOutputChannelCount = 2;
  // Voices asked of the device: each playing or paused sound holds one. OpenAL Soft gives 256
  // unless asked for more, which a busy scene of short effects soon uses up.
  static constexpr int32_t kVoiceCount = 1024;

  SoundOutput() = default;
  ~SoundOutput() { Close(); }
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // deviceIdentifier picks a device of the default output by name (null: its default).
  bool Open(OutputDriver driver, bool headphones, const char* deviceIdentifier);
  void Close();
  bool IsOpen() const { return context != nullptr; }
  void MakeCurrent();

  bool IsLoopback() const { return renderSamples != nullptr; }
  int32_t GetSampleRate() const { return sampleRate; }

  // Loopback only: mixes frameCount (at most kChunkFrames) frames into `samples` as interleaved
  // stereo floats, or into scratch space when `samples` is null.
  void RenderChunk(float* samples, int32_t frameCount);

  // Loopback only. While paced (the default) the output follows the steady clock: FramesDue
  // tells how many frames have fallen due since it last asked. Unpaced, nothing falls due and
  // time moves only as the owner renders.
  void SetPaced(bool paced);
  int64_t FramesDue();

 private:
  // A host that stops calling for a long time does not get minutes of mixing in one call;
  // time beyond this is skipped and the sounds fall behind the clock by that much.
  static constexpr int64_t kMaxCatchUpFrames = kNullOutputSampleRate * 2;

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  int32_t sampleRate = 0;
  bool paced = false;
  std::chrono::steady_clock::time_point clockStart{};
  int64_t framesRendered = 0;  // since clockStart
  float scratch[kChunkFrames * kNullOutputChannelCount] = {};
};

// For tests of start-up failure: the next `count` output openings fail as if no device could
// be opened.
void SetOutputOpenFailures(int count);

}  // namespace ZO
