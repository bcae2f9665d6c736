#include "engine/Sound.h"

#include "engine/SoundSource.h"
#include "engine/SoundStream.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <cmath>
#include <new>

namespace ZO {

namespace {

constexpr float kQuarterTurn = 1.57079632679f;  // radians from straight ahead to fully left or right
// OpenAL Soft places the two channels of a stereo buffer this far either side of straight ahead.
constexpr float kStereoSpread = 0.52359877559f;

bool IsUsableDistance(float distance) { return std::isfinite(distance) && distance >= 0.0f; }

void PlaceVoiceAt(uint32_t voice, const SoundVector& position) {
  const OpenALVector at = ToOpenAL(position);
  alSource3f(voice, AL_POSITION, at.x, at.y, at.z);
}

}  // namespace

Sound* Sound::Create(SoundSource* source, bool is3D, const SoundVector& position, float minDistance, const PlayFlags& flags) {
  if (!source) return nullptr;
  Sound* sound = new (std::nothrow) Sound();
  if (!sound) return nullptr;
  sound->source = source;
  sound->is3D = is3D;
  sound->position = position;
  sound->flags = flags;
  if (IsUsableDistance(minDistance)) sound->minDistance = minDistance;

  alGetError();
  ALuint voice = 0;
  alGenSources(1, &voice);
  if (alGetError() != AL_NO_ERROR || voice == 0) {
    delete sound;
    return nullptr;
  }
  sound->voice = voice;
  if (source->IsStreamed()) {
    // A streamed voice loops by starting the file over itself, so the voice never loops.
    sound->stream = SoundStream::Create(*source, flags.looped);
    if (!sound->stream) {
      sound->Destroy();
      return nullptr;
    }
  } else {
    alSourcei(voice, AL_BUFFER, ALint(source->GetBuffer()));
    alSourcei(voice, AL_LOOPING, flags.looped ? AL_TRUE : AL_FALSE);
  }
  alSourcef(voice, AL_GAIN, sound->volume);
  sound->ApplyPlacement();
  if (alGetError() != AL_NO_ERROR) {
    sound->Destroy();
    return nullptr;
  }

  if (flags.startPaused) {
    sound->paused = true;
  } else if (!sound->Begin()) {
    sound->Destroy();
    return nullptr;
  }
  return sound;
}

void Sound::Destroy() {
  ReleaseVoice();
  delete this;
}

bool Sound::Begin() {
  if (stream && !stream->Start(voice)) return false;
  alSourcePlay(voice);
  started = true;
  return true;
}

void Sound::ReleaseVoice() {
  if (voice != 0) {
    ALuint name = voice;
    alSourceStop(name);
    // Detaching the buffers first lets the stream delete its own and the source keep its one.
    alSourcei(name, AL_BUFFER, 0);
    alDeleteSources(1, &name);
    voice = 0;
  }
  if (stream) {
    stream->Destroy();
    stream = nullptr;
  }
}

void Sound::Finish(int64_t frame) {
  finalFrame = frame;
  finished = true;
  paused = false;
  ReleaseVoice();
}

void Sound::Update() {
  if (finished || !started || paused) return;
  if (stream) stream->Refill(voice);
  ALint state = AL_PLAYING;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  if (state != AL_STOPPED) return;
  if (stream && stream->HasQueuedData()) {
    // The queue ran dry before the host called again; carry on from where the data is.
    alSourcePlay(voice);
    return;
  }
  Finish(GetEndFrame());
}

void Sound::SetPaused(bool pause) {
  if (finished || pause == paused) return;
  paused = pause;
  if (pause) {
    if (started) alSourcePause(voice);
  } else if (!started) {
    if (!Begin()) Finish(0);
  } else {
    alSourcePlay(voice);
  }
}

void Sound::Stop() {
  if (finished) return;
  Finish(GetPlayFrame());
}

void Sound::SetVolume(float value) {
  if (!std::isfinite(value) || value < 0.0f) return;
  volume = value;
  if (voice != 0) alSourcef(voice, AL_GAIN, volume);
}

void Sound::SetPan(float value) {
  if (std::isnan(value)) return;
  pan = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
  ApplyPlacement();
}

void Sound::SetMinDistance(float distance) {
  if (!IsUsableDistance(distance)) return;
  minDistance = distance;
  ApplyPlacement();
}

void Sound::SetMaxDistance(float distance) {
  if (!IsUsableDistance(distance)) return;
  maxDistance = distance;
  ApplyPlacement();
}

void Sound::SetPosition(const SoundVector& value) {
  if (!value.IsFinite()) return;
  position = value;
  // Hosts move sounds every frame; the rest of a 3D voice's placement has not changed, and a 2D
  // voice does not hear its position.
  if (is3D && voice != 0) PlaceVoiceAt(voice, position);
}

void Sound::ApplyPlacement() {
  if (voice == 0) return;
  if (is3D) {
    alSourcei(voice, AL_SOURCE_RELATIVE, AL_FALSE);
    PlaceVoiceAt(voice, position);
    alSourcef(voice, AL_ROLLOFF_FACTOR, 1.0f);
    alSourcef(voice, AL_REFERENCE_DISTANCE, minDistance);
    alSourcef(voice, AL_MAX_DISTANCE, maxDistance);
    return;
  }
  // A 2D sound sits on a unit circle around the listener, turned by the pan, and never fades
  // with distance.
  const float angle = pan * kQuarterTurn;
  alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(voice, AL_ROLLOFF_FACTOR, 0.0f);
  alSource3f(voice, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
  if (source->GetChannelCount() == 2 && alIsExtensionPresent("AL_EXT_STEREO_ANGLES")) {
    // Stereo buffers ignore the position; their two channels are turned towards the pan side
    // instead, both reaching that side at full pan. OpenAL counts angles anticlockwise.
    const float left = pan >= 0.0f ? kStereoSpread - pan * (kStereoSpread + kQuarterTurn)
                                   : kStereoSpread - pan * (kQuarterTurn - kStereoSpread);
    const float right = pan >= 0.0f ? -kStereoSpread - pan * (kQuarterTurn - kStereoSpread)
                                    : -kStereoSpread - pan * (kStereoSpread + kQuarterTurn);
    const ALfloat angles[2] = {left, right};
    alSourcefv(voice, AL_STEREO_ANGLES, angles);
  }
}

int64_t Sound::GetPlayFrame() const {
  if (finished) return finalFrame;
  if (voice == 0 || !started) return 0;
  ALint state = AL_PLAYING;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  // A voice that ran to its end reports offset 0 until the engine notices it finished.
  if (state == AL_STOPPED && (!stream || stream->IsExhausted())) return GetEndFrame();
  ALint offset = 0;
  alGetSourcei(voice, AL_SAMPLE_OFFSET, &offset);
  return stream ? stream->GetFrameAt(offset) : int64_t(offset);
}

int64_t Sound::GetEndFrame() const { return stream ? stream->GetEndFrame() : source->GetFrameCount(); }

uint32_t Sound::GetPlayPosition() const { return MillisecondsAt(GetPlayFrame(), source->GetSampleRate()); }

uint32_t MillisecondsAt(int64_t frame, int32_t sampleRate) {
  if (frame <= 0 || sampleRate <= 0) return 0;
  // Whole seconds and the rest apart, so that no frame count overflows on the way.
  const int64_t seconds = frame / sampleRate;
  if (seconds > int64_t(UINT32_MAX) / 1000) return UINT32_MAX;
  const int64_t milliseconds = seconds * 1000 + (frame % sampleRate) * 1000 / sampleRate;
  return milliseconds > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(milliseconds);
}

}  // namespace ZO
