// One playing instance of a sound source on its own OpenAL source (its voice): 2D or 3D, from
// memory or streamed, with its volume, pan, distances and position.
#pragma once

#include "engine/SoundVector.h"

#include <cstdint>

namespace ZO {

class SoundSource;
class SoundStream;

struct PlayFlags {
  bool looped = false;
  bool startPaused = false;
  // The host got the sound back, so it stays valid after it finishes; otherwise the engine frees
  // it once it finished.
  bool heldByHost = false;
  bool soundEffects = false;  // accepted; no effects are provided
};

class Sound {
 public:
  static constexpr float kDefaultMinDistance = 1.0f;
  static constexpr float kDefaultMaxDistance = 1.0e9f;

  // A sound ready to play (started unless flags.startPaused); null when no voice is free, the
  // streamed file cannot be read, or memory ran out. The OpenAL context must be current.
  static Sound* Create(SoundSource* source, bool is3D, const SoundVector& position, float minDistance, const PlayFlags& flags);
  // Frees the voice and the record.
  void Destroy();

  // Housekeeping: refills a streamed sound's queue and notices the end of play.
  void Update();

  void SetPaused(bool paused);
  bool IsPaused() const { return paused; }
  void Stop();
  bool IsFinished() const { return finished; }
  bool IsLooped() const { return flags.looped; }
  bool IsHeldByHost() const { return flags.heldByHost; }

  void SetVolume(float volume);
  float GetVolume() const { return volume; }
  void SetPan(float pan);
  float GetPan() const { return pan; }
  void SetMinDistance(float distance);
  float GetMinDistance() const { return minDistance; }
  void SetMaxDistance(float distance);
  float GetMaxDistance() const { return maxDistance; }
  void SetPosition(const SoundVector& position);
  const SoundVector& GetPosition() const { return position; }

  // Milliseconds into the file; where play ended once finished.
  uint32_t GetPlayPosition() const;
  bool Is3D() const { return is3D; }
  SoundSource* GetSource() const { return source; }

  Sound* next = nullptr;
  Sound* previous = nullptr;

 private:
  Sound() = default;
  ~Sound() = default;

  bool Begin();
  int64_t GetPlayFrame() const;
  int64_t GetEndFrame() const;
  void Finish(int64_t finalFrame);
  void ReleaseVoice();
  void ApplyPlacement();

  SoundSource* source = nullptr;
  SoundStream* stream = nullptr;  // streamed sources only
  uint32_t voice = 0;             // 0 once finished
  PlayFlags flags;
  bool is3D = false;
  bool paused = false;
  bool started = false;  // played at least once (a sound started paused is not yet)
  bool finished = false;
  float volume = 1.0f;
  float pan = 0.0f;
  float minDistance = kDefaultMinDistance;
  float maxDistance = kDefaultMaxDistance;
  SoundVector position;
  int64_t finalFrame = 0;
};

// Milliseconds from the start of a file to the frame, for any frame count a decoder may report;
// UINT32_MAX for those beyond it.
uint32_t MillisecondsAt(int64_t frame, int32_t sampleRate);

}  // namespace ZO
