#include "engine/SoundOutput.h"

#include <AL/al.h>

namespace ZO {

namespace {

int outputOpenFailures = 0;

// The attribute list of a new context: the voices every output asks for, then the output's
// own. OpenAL Soft counts mono and stereo voices together and lets a sound of either kind take
// any of them, so the whole count is asked for as mono voices.
struct ContextAttributes {
  static constexpr int kCapacity = 16;
  ALCint values[kCapacity] = {ALC_MONO_SOURCES, SoundOutput::kVoiceCount, ALC_STEREO_SOURCES, 0};
  int count = 4;  // the zeros after the last pair end the list
  void Add(ALCint name, ALCint value) {
    values[count++] = name;
    values[count++] = value;
  }
};

bool OpenLoopback(bool headphones, ALCdevice*& device, ALCcontext*& context, LPALCRENDERSAMPLESSOFT& render) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !formatSupported || !render) return false;
  device = openLoopback(nullptr);
  if (!device) return false;
  if (!formatSupported(device, SoundOutput::kNullOutputSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) return false;
  ContextAttributes attributes;
  attributes.Add(ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT);
  attributes.Add(ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT);
  attributes.Add(ALC_FREQUENCY, SoundOutput::kNullOutputSampleRate);
  attributes.Add(ALC_HRTF_SOFT, headphones ? ALC_TRUE : ALC_FALSE);
  context = alcCreateContext(device, attributes.values);
  return context != nullptr;
}

bool OpenDevice(bool headphones, const char* deviceIdentifier, ALCdevice*& device, ALCcontext*& context) {
  device = alcOpenDevice(deviceIdentifier);
  if (!device) return false;
  // Without the headphone option the device's own choice stands.
  ContextAttributes attributes;
  if (headphones && alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) attributes.Add(ALC_HRTF_SOFT, ALC_TRUE);
  context = alcCreateContext(device, attributes.values);
  return context != nullptr;
}

}  // namespace

void SetOutputOpenFailures(int count) { outputOpenFailures = count > 0 ? count : 0; }

bool SoundOutput::Open(OutputDriver driver, bool headphones, const char* deviceIdentifier) {
  Close();
  if (outputOpenFailures > 0) {
    --outputOpenFailures;
    return false;
  }
  bool opened = false;
  if (driver == OutputDriver::Null) {
    opened = OpenLoopback(headphones, device, context, renderSamples);
  } else {
    opened = OpenDevice(headphones, deviceIdentifier, device, context);
  }
  if (!opened) {
    Close();
    return false;
  }
  MakeCurrent();
  ALCint frequency = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
  sampleRate = frequency > 0 ? frequency : kNullOutputSampleRate;
  if (IsLoopback()) SetPaced(true);
  return true;
}

void SoundOutput::Close() {
  if (context) {
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
  }
  if (device) alcCloseDevice(device);
  context = nullptr;
  device = nullptr;
  renderSamples = nullptr;
  sampleRate = 0;
  paced = false;
  framesRendered = 0;
}

void SoundOutput::MakeCurrent() {
  if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
}

void SoundOutput::RenderChunk(float* samples, int32_t frameCount) {
  if (!renderSamples || frameCount <= 0) return;
  if (frameCount > kChunkFrames) frameCount = kChunkFrames;
  renderSamples(device, samples ? samples : scratch, frameCount);
  framesRendered += frameCount;
}

void SoundOutput::SetPaced(bool on) {
  paced = on && IsLoopback();
  clockStart = std::chrono::steady_clock::now();
  framesRendered = 0;
}

int64_t SoundOutput::FramesDue() {
  if (!paced) return 0;
  const auto elapsed = std::chrono::steady_clock::now() - clockStart;
  const int64_t elapsedNanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
  const int64_t framesByClock = elapsedNanoseconds / 1000 * sampleRate / 1000000;
  int64_t due = framesByClock - framesRendered;
  if (due > kMaxCatchUpFrames) {
    // Forget the time that will not be rendered, so that the clock does not keep asking for it.
    framesRendered += due - kMaxCatchUpFrames;
    due = kMaxCatchUpFrames;
  }
  return due > 0 ? due : 0;
}

}  // namespace ZO
