// The sound engine: one output, the loaded sound sources, the sounds playing them and the
// listener. Everything runs on the host's thread; Update does the engine's housekeeping.
#pragma once

#include "engine/IntrusiveList.h"
#include "engine/Sound.h"
#include "engine/SoundOutput.h"
#include "engine/SoundSource.h"
#include "engine/SoundVector.h"

#include <cstdint>

namespace ZO {

// Option flags of engine creation; unknown bits are ignored.
enum EngineOption : int32_t {
  kEngineOptionDecodeIntoMemory = 0x1,  // auto-detected sources are always decoded into memory
  kEngineOptionHeadphones = 0x2,        // ask the output for head-related 3D rendering
};

// Unknown driver values mean auto-detect.
OutputDriver ToOutputDriver(int32_t value);

class SoundEngine {
 public:
  // The version text a caller must pass to create an engine: the interface it was built against.
  static constexpr const char* kVersion = "1.1.3";
  static constexpr float kDefaultMasterVolume = 1.0f;

  // An engine on a new output; null when the version text is not kVersion, the output cannot be
  // opened or memory ran out. deviceIdentifier picks a device of the default output by name
  // (null: its default device).
  static SoundEngine* Create(int32_t driver, int32_t options, const char* deviceIdentifier, const char* versionText);
  // Frees every sound and sound source and closes the output.
  void Destroy();

  // Housekeeping, run at the start of every call the host makes: renders the null output up to
  // the clock, refills streamed sounds, notices sounds that finished and frees those that
  // nobody holds.
  void Update();

  // The loaded source of this name; if there is none and addIfNotFound, the file loaded with
  // the auto-detected stream mode. Null when there is none or it cannot be loaded.
  SoundSource* GetSoundSource(const char* name, bool addIfNotFound);
  // The file loaded as a new source; the existing source if one of this name is loaded. Every
  // source is checked on loading, so preload changes nothing.
  SoundSource* AddSoundSourceFromFile(const char* fileName, int32_t streamMode, bool preload);
  int32_t GetSoundSourceCount() const { return sources.count; }

  void SetDefault3DSoundMinDistance(float distance);
  float GetDefault3DSoundMinDistance() const { return default3DMinDistance; }

  // The play functions return the sound when track or startPaused is set; otherwise the engine
  // keeps it to itself, frees it when it finishes, and they return null.
  Sound* Play2D(SoundSource* source, bool looped, bool startPaused, bool track, bool soundEffects);
  Sound* Play3D(SoundSource* source, const SoundVector& position, bool looped, bool startPaused, bool track, bool soundEffects);
  // The file, loaded with the stream mode unless it is loaded already, played at the position.
  Sound* Play3DFile(const char* fileName, const SoundVector& position, bool looped, bool startPaused, bool track, int32_t streamMode, bool soundEffects);
  void StopAllSounds();
  // Sound records alive: held by the host, or playing.
  int32_t GetSoundCount() const { return sounds.count; }

  float GetSoundVolume() const { return masterVolume; }
  void SetSoundVolume(float volume);

  // Host coordinates. A non-finite vector, or a look direction and up vector that are zero or
  // parallel, leave the old value.
  void SetListenerPosition(const SoundVector& position, const SoundVector& lookDirection, const SoundVector& velocityPerSecond, const SoundVector& upVector);

  // Null output only: mixes frameCount frames into `samples` (interleaved stereo floats, may be
  // null), doing the housekeeping between chunks, as the clock would over that time.
  void Render(float* samples, int64_t frameCount);
  SoundOutput& GetOutput() { return output; }

 private:
  SoundEngine() = default;
  ~SoundEngine() = default;

  Sound* Play(SoundSource* source, bool is3D, const SoundVector& position, bool looped, bool startPaused, bool track, bool soundEffects);
  SoundSource* FindSource(const char* name) const;
  SoundSource* LoadSource(const char* name, StreamMode mode);
  void UpdateSounds();

  SoundOutput output;
  int32_t options = 0;
  IntrusiveList<SoundSource> sources;
  IntrusiveList<Sound> sounds;
  float default3DMinDistance = Sound::kDefaultMinDistance;
  float masterVolume = kDefaultMasterVolume;
  SoundVector listenerPosition;
  SoundVector listenerLook{0.0f, 0.0f, 1.0f};
  SoundVector listenerVelocity;
  SoundVector listenerUp{0.0f, 1.0f, 0.0f};
};

}  // namespace ZO
