// The exported functions: each lets the engine catch up on its housekeeping, then forwards to
// one engine or sound operation. With no engine running they do nothing and return zero.
#include "AudioShim.h"
#include "AudioShimEngine.h"

#include "engine/Sound.h"
#include "engine/SoundEngine.h"
#include "engine/SoundSource.h"
#include "engine/SoundVector.h"

#include <cstdint>
#include <type_traits>
#include <utility>

// Every integer and float crossing the interface is 32 bits wide.
static_assert(sizeof(int) == sizeof(int32_t) && sizeof(unsigned int) == sizeof(uint32_t), "32-bit integers");
static_assert(sizeof(float) == 4, "32-bit floats");
static_assert(AUDIOSHIM_MAX_PLAYING_SOUNDS == ZO::SoundOutput::kVoiceCount, "the header tells hosts how many voices the output asks for");

namespace {

// The engine version these exports were written for; the engine refuses to start for another.
constexpr const char* kEngineVersion = "1.1.3";

ZO::SoundEngine* engine = nullptr;

// Booleans cross the interface as ints of which only the low byte counts.
bool LowByte(int value) { return (value & 0xFF) != 0; }
int ToResult(bool value) { return value ? 1 : 0; }

ZO::SoundSource* ToSource(AudioShimSoundSource* source) { return reinterpret_cast<ZO::SoundSource*>(source); }
AudioShimSoundSource* ToHost(ZO::SoundSource* source) { return reinterpret_cast<AudioShimSoundSource*>(source); }
AudioShimSound* ToHost(ZO::Sound* sound) { return reinterpret_cast<AudioShimSound*>(sound); }

void WriteVector(const ZO::SoundVector& vector, float* x, float* y, float* z) {
  if (x) *x = vector.x;
  if (y) *y = vector.y;
  if (z) *z = vector.z;
}

// Calls the member operation on target with the arguments; with no target nothing is called
// and the result is zero (null, false, a zero vector).
template <class Target, class Operation, class... Arguments>
auto Forward(Target* target, Operation operation, Arguments... arguments) {
  using Result = std::decay_t<std::invoke_result_t<Operation, Target&, Arguments...>>;
  if constexpr (std::is_void_v<Result>) {
    if (target) (target->*operation)(arguments...);
  } else {
    return target ? Result((target->*operation)(arguments...)) : Result{};
  }
}

// The running engine, caught up on its housekeeping; null while none runs.
ZO::SoundEngine* RunningEngine() {
  if (engine) engine->Update();
  return engine;
}

// An engine operation, when an engine runs.
template <class Operation, class... Arguments>
auto OnEngine(Operation operation, Arguments... arguments) {
  return Forward(RunningEngine(), operation, arguments...);
}

// An operation of the sound behind a host's handle, when there is an engine for it to live in.
template <class Operation, class... Arguments>
auto OnSound(AudioShimSound* sound, Operation operation, Arguments... arguments) {
  return Forward(sound && RunningEngine() ? reinterpret_cast<ZO::Sound*>(sound) : nullptr, operation, arguments...);
}

}  // namespace

ZO::SoundEngine* ZO::GetRunningSoundEngine() { return engine; }

extern "C" {

// ---- The engine

AUDIOSHIM_API void KlangStart(int driver, int options) {
  if (!engine) engine = ZO::SoundEngine::Create(driver, options, nullptr, kEngineVersion);
}

AUDIOSHIM_API void KlangStop(void) {
  if (ZO::SoundEngine* stopping = std::exchange(engine, nullptr)) stopping->Destroy();
}

AUDIOSHIM_API AudioShimSoundSource* getSoundSource(const char* name) {
  return ToHost(OnEngine(&ZO::SoundEngine::GetSoundSource, name, true));
}

AUDIOSHIM_API AudioShimSoundSource* AddSound(const char* fileName, int streamMode) {
  return ToHost(OnEngine(&ZO::SoundEngine::AddSoundSourceFromFile, fileName, streamMode, false));
}

AUDIOSHIM_API void setDefault3DSoundMinDistance(float distance) {
  OnEngine(&ZO::SoundEngine::SetDefault3DSoundMinDistance, distance);
}

AUDIOSHIM_API AudioShimSound* Play2D(AudioShimSoundSource* source, int looped, int startPaused, int track) {
  return ToHost(OnEngine(&ZO::SoundEngine::Play2D, ToSource(source), LowByte(looped), LowByte(startPaused), LowByte(track), false));
}

AUDIOSHIM_API AudioShimSound* Play3D(AudioShimSoundSource* source, float x, float y, float z, int looped, int startPaused, int track) {
  return ToHost(OnEngine(&ZO::SoundEngine::Play3D, ToSource(source), ZO::SoundVector(x, y, z), LowByte(looped), LowByte(startPaused),
                         LowByte(track), false));
}

AUDIOSHIM_API AudioShimSound* Play3DFile(const char* fileName, float x, float y, float z, int looped, int startPaused, int track, int streamMode, int enableSoundEffects) {
  return ToHost(OnEngine(&ZO::SoundEngine::Play3DFile, fileName, ZO::SoundVector(x, y, z), LowByte(looped), LowByte(startPaused),
                         LowByte(track), streamMode, LowByte(enableSoundEffects)));
}

AUDIOSHIM_API float GetMasterSoundVolume(void) { return OnEngine(&ZO::SoundEngine::GetSoundVolume); }

AUDIOSHIM_API void SetMasterSoundVolume(float volume) { OnEngine(&ZO::SoundEngine::SetSoundVolume, volume); }

AUDIOSHIM_API int SoundCount(void) { return OnEngine(&ZO::SoundEngine::GetSoundSourceCount); }

AUDIOSHIM_API void ListenerPosition(float positionX, float positionY, float positionZ, float lookX, float lookY, float lookZ, float velocityX, float velocityY, float velocityZ, float upX, float upY, float upZ) {
  OnEngine(&ZO::SoundEngine::SetListenerPosition, ZO::SoundVector(positionX, positionY, positionZ), ZO::SoundVector(lookX, lookY, lookZ),
           ZO::SoundVector(velocityX, velocityY, velocityZ), ZO::SoundVector(upX, upY, upZ));
}

AUDIOSHIM_API void StopAllSounds(void) { OnEngine(&ZO::SoundEngine::StopAllSounds); }

// ---- Sounds

AUDIOSHIM_API void SetPauseSND(AudioShimSound* sound, int paused) { OnSound(sound, &ZO::Sound::SetPaused, LowByte(paused)); }
AUDIOSHIM_API int IsPausedSND(AudioShimSound* sound) { return ToResult(OnSound(sound, &ZO::Sound::IsPaused)); }
AUDIOSHIM_API void SetStopSND(AudioShimSound* sound) { OnSound(sound, &ZO::Sound::Stop); }
AUDIOSHIM_API void SetVolumeSND(AudioShimSound* sound, float volume) { OnSound(sound, &ZO::Sound::SetVolume, volume); }
AUDIOSHIM_API float GetVolumeSND(AudioShimSound* sound) { return OnSound(sound, &ZO::Sound::GetVolume); }
AUDIOSHIM_API void SetPanSND(AudioShimSound* sound, float pan) { OnSound(sound, &ZO::Sound::SetPan, pan); }
AUDIOSHIM_API float GetPanSND(AudioShimSound* sound) { return OnSound(sound, &ZO::Sound::GetPan); }
AUDIOSHIM_API int IsLoopSND(AudioShimSound* sound) { return ToResult(OnSound(sound, &ZO::Sound::IsLooped)); }
AUDIOSHIM_API int IsFinishedSND(AudioShimSound* sound) { return ToResult(OnSound(sound, &ZO::Sound::IsFinished)); }
AUDIOSHIM_API void SetMinDistanceSND(AudioShimSound* sound, float distance) { OnSound(sound, &ZO::Sound::SetMinDistance, distance); }
AUDIOSHIM_API float GetMinDistanceSND(AudioShimSound* sound) { return OnSound(sound, &ZO::Sound::GetMinDistance); }
AUDIOSHIM_API void SetMaxDistanceSND(AudioShimSound* sound, float distance) { OnSound(sound, &ZO::Sound::SetMaxDistance, distance); }
AUDIOSHIM_API float GetMaxDistanceSND(AudioShimSound* sound) { return OnSound(sound, &ZO::Sound::GetMaxDistance); }
AUDIOSHIM_API void SetPositionSND(AudioShimSound* sound, float x, float y, float z) { OnSound(sound, &ZO::Sound::SetPosition, ZO::SoundVector(x, y, z)); }
AUDIOSHIM_API void GetPositionSND(AudioShimSound* sound, float* x, float* y, float* z) { WriteVector(OnSound(sound, &ZO::Sound::GetPosition), x, y, z); }
AUDIOSHIM_API unsigned int GetPlayPositionSND(AudioShimSound* sound) { return OnSound(sound, &ZO::Sound::GetPlayPosition); }

}  // extern "C"
