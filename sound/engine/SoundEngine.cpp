/*
 * Ties one OpenAL output to two lists: loaded sources, found again by name, and live sounds
 * created from them. A host request finds or loads a source, Play turns it into a sound at the
 * front of the list, and UpdateSounds later removes it once it has finished and the host no longer
 * holds it. Output time drives that housekeeping: on a loopback output it runs after each rendered
 * chunk, otherwise once per Update. OpenAL calls act on whichever context is current, so methods
 * make this engine's context current before changing listener or sound state.
 */
#include "engine/SoundEngine.h"

#include <AL/al.h>

#include <cmath>
#include <cstring>
#include <new>

namespace ZO {

namespace {

// A look direction and up vector closer to parallel than this (sine of the angle between them)
// give no usable orientation.
constexpr float kSmallestOrientationSine = 1.0e-4f;

// The squared cross product equals lookSquared * upSquared * sine², so scaling the limit by both
// lengths tests the angle without a square root or normalising. For look (0,0,2) and up (0,3,0)
// the cross product is (-6,0,0): 36 against a limit of about 3.6e-7, which passes. Vectors so long
// that the squares overflow are refused, as an infinite limit can't be exceeded.
bool IsUsableOrientation(const SoundVector& look, const SoundVector& up) {
  const float crossX = look.y * up.z - look.z * up.y;
  const float crossY = look.z * up.x - look.x * up.z;
  const float crossZ = look.x * up.y - look.y * up.x;
  const float crossSquared = crossX * crossX + crossY * crossY + crossZ * crossZ;
  const float lookSquared = look.x * look.x + look.y * look.y + look.z * look.z;
  const float upSquared = up.x * up.x + up.y * up.y + up.z * up.z;
  const float limit = kSmallestOrientationSine * kSmallestOrientationSine * lookSquared * upSquared;
  return lookSquared > 0.0f && upSquared > 0.0f && std::isfinite(crossSquared) && crossSquared > limit;
}

}  // namespace

OutputDriver ToOutputDriver(int32_t value) {
  return value == int32_t(OutputDriver::Null) ? OutputDriver::Null : OutputDriver::AutoDetect;
}

SoundEngine* SoundEngine::Create(int32_t driver, int32_t options, const char* deviceIdentifier, const char* versionText) {
  if (!versionText || std::strcmp(versionText, kVersion) != 0) return nullptr;
  SoundEngine* engine = new (std::nothrow) SoundEngine();
  if (!engine) return nullptr;
  engine->options = options;
  if (!engine->output.Open(ToOutputDriver(driver), (options & kEngineOptionHeadphones) != 0, deviceIdentifier)) {
    // A plain delete is enough here: Open closes what it had opened before returning false, and
    // both lists are still empty.
    delete engine;
    return nullptr;
  }
  // Sounds fade as minDistance / distance between their min and max distance, and not beyond.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alListenerf(AL_GAIN, engine->masterVolume);
  // Passing the fields to their own setter sends the default listener to OpenAL. It needs the
  // context that Open has just made current.
  engine->SetListenerPosition(engine->listenerPosition, engine->listenerLook, engine->listenerVelocity, engine->listenerUp);
  return engine;
}

void SoundEngine::Destroy() {
  output.MakeCurrent();
  // Sounds go before the sources they were created from, and the output closes last because that
  // destroys the context.
  while (Sound* sound = sounds.head) {
    sounds.Remove(sound);
    sound->Destroy();
  }
  while (SoundSource* source = sources.head) {
    sources.Remove(source);
    source->Destroy();
  }
  output.Close();
  delete this;
}

void SoundEngine::Update() {
  output.MakeCurrent();
  // Asked once and kept, because FramesDue can move its own frame count forward when it drops time
  // that is too far behind.
  const int64_t framesDue = output.IsLoopback() ? output.FramesDue() : 0;
  // Rendering does the housekeeping after every chunk, the last one included; a second pass
  // right after it would find nothing changed.
  if (framesDue > 0) Render(nullptr, framesDue);
  else UpdateSounds();
}

void SoundEngine::UpdateSounds() {
  Sound* sound = sounds.head;
  while (sound) {
    // Read before the sound may be destroyed, since the link lives inside the sound itself.
    Sound* next = sound->next;
    sound->Update();
    // A finished sound that the host still holds stays listed, and goes in the first pass after it
    // is let go.
    if (sound->IsFinished() && !sound->IsHeldByHost()) {
      sounds.Remove(sound);
      sound->Destroy();
    }
    sound = next;
  }
}

void SoundEngine::Render(float* samples, int64_t frameCount) {
  if (!output.IsLoopback()) return;
  output.MakeCurrent();
  while (frameCount > 0) {
    // Compared as 64-bit values before narrowing, so a huge frameCount can't wrap.
    const int32_t chunk = frameCount < SoundOutput::kChunkFrames ? int32_t(frameCount) : SoundOutput::kChunkFrames;
    output.RenderChunk(samples, chunk);
    // Advances by floats, not frames. A null pointer stays null, and the output then mixes into
    // its scratch buffer.
    if (samples) samples += int64_t(chunk) * SoundOutput::kNullOutputChannelCount;
    frameCount -= chunk;
    // Streams are refilled between chunks, as a host calling every frame would.
    UpdateSounds();
  }
}

SoundSource* SoundEngine::FindSource(const char* name) const {
  if (!name) return nullptr;
  for (SoundSource* source = sources.head; source; source = source->next) {
    if (std::strcmp(source->GetName(), name) == 0) return source;
  }
  return nullptr;
}

SoundSource* SoundEngine::LoadSource(const char* name, StreamMode mode) {
  if (!name) return nullptr;
  // The engine option replaces only AutoDetect; a mode the caller chose explicitly stands.
  if (mode == StreamMode::AutoDetect && (options & kEngineOptionDecodeIntoMemory) != 0) mode = StreamMode::DecodeIntoMemory;
  SoundSource* source = SoundSource::Create(name, mode);
  // Names aren't checked for duplicates here, so callers run FindSource first.
  if (source) sources.PushFront(source);
  return source;
}

SoundSource* SoundEngine::GetSoundSource(const char* name, bool addIfNotFound) {
  SoundSource* source = FindSource(name);
  if (!source && addIfNotFound) source = LoadSource(name, StreamMode::AutoDetect);
  return source;
}

SoundSource* SoundEngine::AddSoundSourceFromFile(const char* fileName, int32_t streamMode, bool /*preload*/) {
  SoundSource* source = FindSource(fileName);
  // For a source already loaded, streamMode is ignored and its first mode stays.
  return source ? source : LoadSource(fileName, ToStreamMode(streamMode));
}

void SoundEngine::SetDefault3DSoundMinDistance(float distance) {
  // Play reads this value when it creates a sound, so a change affects later sounds only.
  if (std::isfinite(distance) && distance >= 0.0f) default3DMinDistance = distance;
}

// Null has two meanings: nothing was played, or the sound plays but belongs to the engine alone.
Sound* SoundEngine::Play(SoundSource* source, bool is3D, const SoundVector& position, bool looped, bool startPaused, bool track, bool soundEffects) {
  if (!source || !position.IsFinite()) return nullptr;
  PlayFlags flags;
  flags.looped = looped;
  flags.startPaused = startPaused;
  // A sound started paused goes back to the host, who alone can start it.
  flags.heldByHost = track || startPaused;
  flags.soundEffects = soundEffects;
  output.MakeCurrent();
  Sound* sound = Sound::Create(source, is3D, position, default3DMinDistance, flags);
  if (!sound) return nullptr;
  // Listed even when the host gets no pointer, because UpdateSounds and Destroy find sounds to
  // free only through this list.
  sounds.PushFront(sound);
  return flags.heldByHost ? sound : nullptr;
}

Sound* SoundEngine::Play2D(SoundSource* source, bool looped, bool startPaused, bool track, bool soundEffects) {
  return Play(source, false, SoundVector(), looped, startPaused, track, soundEffects);
}

Sound* SoundEngine::Play3D(SoundSource* source, const SoundVector& position, bool looped, bool startPaused, bool track, bool soundEffects) {
  return Play(source, true, position, looped, startPaused, track, soundEffects);
}

Sound* SoundEngine::Play3DFile(const char* fileName, const SoundVector& position, bool looped, bool startPaused, bool track, int32_t streamMode, bool soundEffects) {
  // Play makes the same check, but by then the file would have been loaded and left in the source
  // list.
  if (!position.IsFinite()) return nullptr;
  SoundSource* source = AddSoundSourceFromFile(fileName, streamMode, false);
  return Play(source, true, position, looped, startPaused, track, soundEffects);
}

void SoundEngine::StopAllSounds() {
  output.MakeCurrent();
  for (Sound* sound = sounds.head; sound; sound = sound->next) sound->Stop();
  // Frees the stopped sounds that nobody holds now instead of at the next Update. The loop above
  // can follow next directly because it removes nothing.
  UpdateSounds();
}

void SoundEngine::SetSoundVolume(float volume) {
  // There is no upper bound: gains above 1 are passed on to OpenAL.
  if (!std::isfinite(volume) || volume < 0.0f) return;
  masterVolume = volume;
  output.MakeCurrent();
  alListenerf(AL_GAIN, masterVolume);
}

void SoundEngine::SetListenerPosition(const SoundVector& position, const SoundVector& lookDirection, const SoundVector& velocityPerSecond, const SoundVector& upVector) {
  if (position.IsFinite()) listenerPosition = position;
  if (velocityPerSecond.IsFinite()) listenerVelocity = velocityPerSecond;
  // Look and up are accepted or refused as a pair, since each is only usable relative to the
  // other. Position and velocity are judged separately, so a bad position doesn't block a new
  // orientation.
  if (lookDirection.IsFinite() && upVector.IsFinite() && IsUsableOrientation(lookDirection, upVector)) {
    listenerLook = lookDirection;
    listenerUp = upVector;
  }
  output.MakeCurrent();
  const OpenALVector at = ToOpenAL(listenerPosition);
  const OpenALVector velocity = ToOpenAL(listenerVelocity);
  const OpenALVector look = ToOpenAL(listenerLook);
  const OpenALVector up = ToOpenAL(listenerUp);
  alListener3f(AL_POSITION, at.x, at.y, at.z);
  alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
  // OpenAL takes both directions in one array of six floats, look first and then up.
  const ALfloat orientation[6] = {look.x, look.y, look.z, up.x, up.y, up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace ZO
