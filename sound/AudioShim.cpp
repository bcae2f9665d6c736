// The exported functions: each lets the engine catch up on its housekeeping, then forwards to
// one engine or sound operation. With no engine running they do nothing and return zero.
#include "AudioShim.h"
#include "AudioShimEngine.h"

#include "engine/Sound.h"
#include "engine/SoundEngine.h"
#include "engine/SoundSource.h"
#include "engine/SoundVector.h"

#include <cstdint>

// Every integer and float crossing the interface is 32 bits wide.
static_assert(sizeof(int) == sizeof(int32_t) && sizeof(unsigned int) == sizeof(uint32_t), "32-bit integers");
static_assert(sizeof(float) == 4, "32-bit floats");

namespace {

// The engine version these exports were written for; the engine refuses to start for another.
constexpr const char* kEngineVersion = "1.1.3";

ZO::SoundEngine* engine = nullptr;

// Booleans cross the interface as ints of which only the low byte counts.
bool LowByte(int value) { return (value & 0xFF) != 0; }
int ToResult(bool value) { return value ? 1 : 0; }

ZO::SoundEngine* RunningEngine() {
  if (engine) engine->Update();
  return engine;
}

ZO::SoundSource* ToSource(AudioShimSoundSource* source) { return reinterpret_cast<ZO::SoundSource*>(source); }
AudioShimSoundSource* ToHost(ZO::SoundSource* source) { return reinterpret_cast<AudioShimSoundSource*>(source); }
AudioShimSound* ToHost(ZO::Sound* sound) { return reinterpret_cast<AudioShimSound*>(sound); }

// The sound behind a host's handle, when there is an engine for it to live in.
ZO::Sound* ToSound(AudioShimSound* sound) {
  return sound && RunningEngine() ? reinterpret_cast<ZO::Sound*>(sound) : nullptr;
}

}  // namespace

ZO::SoundEngine* ZO::GetRunningSoundEngine() { return engine; }

extern "C" {

// ---- The engine

AUDIOSHIM_API void KlangStart(int driver, int options) {
  if (!engine) engine = ZO::SoundEngine::Create(driver, options, nullptr, kEngineVersion);
}

AUDIOSHIM_API void KlangStop(void) {
  if (!engine) return;
  engine->Destroy();
  engine = nullptr;
}

AUDIOSHIM_API AudioShimSoundSource* getSoundSource(const char* name) {
  ZO::SoundEngine* running = RunningEngine();
  return running ? ToHost(running->GetSoundSource(name, true)) : nullptr;
}

AUDIOSHIM_API AudioShimSoundSource* AddSound(const char* fileName, int streamMode) {
  ZO::SoundEngine* running = RunningEngine();
  return running ? ToHost(running->AddSoundSourceFromFile(fileName, streamMode, false)) : nullptr;
}

AUDIOSHIM_API void setDefault3DSoundMinDistance(float distance) {
  if (ZO::SoundEngine* running = RunningEngine()) running->SetDefault3DSoundMinDistance(distance);
}

AUDIOSHIM_API AudioShimSound* Play2D(AudioShimSoundSource* source, int looped, int startPaused, int track) {
  ZO::SoundEngine* running = RunningEngine();
  return running ? ToHost(running->Play2D(ToSource(source), LowByte(looped), LowByte(startPaused), LowByte(track), false)) : nullptr;
}

AUDIOSHIM_API AudioShimSound* Play3D(AudioShimSoundSource* source, float x, float y, float z, int looped, int startPaused, int track) {
  ZO::SoundEngine* running = RunningEngine();
  return running ? ToHost(running->Play3D(ToSource(source), ZO::SoundVector(x, y, z), LowByte(looped), LowByte(startPaused), LowByte(track), false))
                 : nullptr;
}

AUDIOSHIM_API AudioShimSound* Play3DFile(const char* fileName, float x, float y, float z, int looped, int startPaused, int track, int streamMode, int enableSoundEffects) {
  ZO::SoundEngine* running = RunningEngine();
  return running ? ToHost(running->Play3D(fileName, ZO::SoundVector(x, y, z), LowByte(looped), LowByte(startPaused), LowByte(track), streamMode,
                                          LowByte(enableSoundEffects)))
                 : nullptr;
}

AUDIOSHIM_API float GetMasterSoundVolume(void) {
  ZO::SoundEngine* running = RunningEngine();
  return running ? running->GetSoundVolume() : 0.0f;
}

AUDIOSHIM_API void SetMasterSoundVolume(float volume) {
  if (ZO::SoundEngine* running = RunningEngine()) running->SetSoundVolume(volume);
}

AUDIOSHIM_API int SoundCount(void) {
  ZO::SoundEngine* running = RunningEngine();
  return running ? running->GetSoundSourceCount() : 0;
}

AUDIOSHIM_API void ListenerPosition(float positionX, float positionY, float positionZ, float lookX, float lookY, float lookZ, float velocityX, float velocityY, float velocityZ, float upX, float upY, float upZ) {
  if (ZO::SoundEngine* running = RunningEngine())
    running->SetListenerPosition(ZO::SoundVector(positionX, positionY, positionZ), ZO::SoundVector(lookX, lookY, lookZ),
                                 ZO::SoundVector(velocityX, velocityY, velocityZ), ZO::SoundVector(upX, upY, upZ));
}

AUDIOSHIM_API void StopAllSounds(void) {
  if (ZO::SoundEngine* running = RunningEngine()) running->StopAllSounds();
}

// ---- Sounds

AUDIOSHIM_API void SetPauseSND(AudioShimSound* sound, int paused) {
  if (ZO::Sound* target = ToSound(sound)) target->SetPaused(LowByte(paused));
}

AUDIOSHIM_API int IsPausedSND(AudioShimSound* sound) {
  ZO::Sound* target = ToSound(sound);
  return target ? ToResult(target->IsPaused()) : 0;
}

AUDIOSHIM_API void SetStopSND(AudioShimSound* sound) {
  if (ZO::Sound* target = ToSound(sound)) target->Stop();
}

AUDIOSHIM_API void SetVolumeSND(AudioShimSound* sound, float volume) {
  if (ZO::Sound* target = ToSound(sound)) target->SetVolume(volume);
}

AUDIOSHIM_API float GetVolumeSND(AudioShimSound* sound) {
  ZO::Sound* target = ToSound(sound);
  return target ? target->GetVolume() : 0.0f;
}

AUDIOSHIM_API void SetPanSND(AudioShimSound* sound, float pan) {
  if (ZO::Sound* target = ToSound(sound)) target->SetPan(pan);
}

AUDIOSHIM_API float GetPanSND(AudioShimSound* sound) {
  ZO::Sound* target = ToSound(sound);
  return target ? target->GetPan() : 0.0f;
}

AUDIOSHIM_API int IsLoopSND(AudioShimSound* sound) {
  ZO::Sound* target = ToSound(sound);
  return target ? ToResult(target->IsLooped()) : 0;
}

AUDIOSHIM_API int IsFinishedSND(AudioShimSound* sound) {
  ZO::Sound* target = ToSound(sound);
  return target ? ToResult(target->IsFinished()) : 0;
}

AUDIOSHIM_API void SetMinDistanceSND(AudioShimSound* sound, float distance) {
  if (ZO::Sound* target = ToSound(sound)) target->SetMinDistance(distance);
}

AUDIOSHIM_API float GetMinDistanceSND(AudioShimSound* sound) {
  ZO::Sound* target = ToSound(sound);
  return target ? target->GetMinDistance() : 0.0f;
}

AUDIOSHIM_API void SetMaxDistanceSND(AudioShimSound* sound, float distance) {
  if (ZO::Sound* target = ToSound(sound)) target->SetMaxDistance(distance);
}

AUDIOSHIM_API float GetMaxDistanceSND(AudioShimSound* sound) {
  ZO::Sound* target = ToSound(sound);
  return target ? target->GetMaxDistance() : 0.0f;
}

AUDIOSHIM_API void SetPositionSND(AudioShimSound* sound, float x, float y, float z) {
  if (ZO::Sound* target = ToSound(sound)) target->SetPosition(ZO::SoundVector(x, y, z));
}

AUDIOSHIM_API void GetPositionSND(AudioShimSound* sound, float* x, float* y, float* z) {
  ZO::SoundVector position;
  if (ZO::Sound* target = ToSound(sound)) position = target->GetPosition();
  if (x) *x = position.x;
  if (y) *y = position.y;
  if (z) *z = position.z;
}

AUDIOSHIM_API unsigned int GetPlayPositionSND(AudioShimSound* sound) {
  ZO::Sound* target = ToSound(sound);
  return target ? target->GetPlayPosition() : 0u;
}

}  // extern "C"
