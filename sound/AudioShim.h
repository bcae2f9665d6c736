/* AudioShim: a flat C interface to a small sound engine (mixing, output and 3D positioning by
 * OpenAL Soft, decoding of WAV, AIFF, AU, CAF, FLAC and Ogg Vorbis and Opus files by libsndfile).
 *
 * Rules that hold for every function:
 *  - Call everything from one thread. The library starts no thread of its own (OpenAL Soft's
 *    device outputs mix on one of theirs): it does its housekeeping (refilling streamed sounds,
 *    freeing sounds that finished, mixing the null output up to the clock) inside its calls, so a
 *    host should call something every frame, ListenerPosition for example.
 *  - KlangStart first, KlangStop last. Every other function does nothing and returns 0 or null
 *    while no engine is running.
 *  - Boolean arguments are ints of which only the low 8 bits count (0x100 is false); boolean
 *    results are 0 or 1.
 *  - Coordinates are left-handed: with the listener at the origin looking along +z with +y up, a
 *    sound at +x is heard on the right. Distances are in the host's units.
 *  - Sound sources live until KlangStop. A sound that a play function returned stays valid until
 *    KlangStop, also after it finished; sounds the host never got back are freed once they finish.
 *    Nothing else is freed by the host, and no pointer outlives KlangStop.
 *  - Null sound or sound source pointers are harmless: functions given one do nothing and return
 *    0 or null. Any other pointer must be one this library returned.
 */
#ifndef AUDIOSHIM_H
#define AUDIOSHIM_H

#if defined(AUDIOSHIM_BUILDING_LIBRARY)
#define AUDIOSHIM_API __attribute__((visibility("default")))
#else
#define AUDIOSHIM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Opaque handles ---- */
/// A loaded sound file (decoded into memory or streamed from the file), playable any number of times.
typedef struct AudioShimSoundSource AudioShimSoundSource;
/// One playing (or paused, or finished) instance of a sound source.
typedef struct AudioShimSound AudioShimSound;

/* ---- Output drivers (the driver argument of KlangStart; any other value means auto-detect) ---- */
/// OpenAL Soft's default device: its environment variables and configuration file choose where
/// sound goes (ALSOFT_DRIVERS, ALSOFT_CONF, including its null and wave-file outputs).
#define AUDIOSHIM_DRIVER_AUTO_DETECT 0
/// Renders nowhere, paced by the clock: sounds play, advance and finish as if heard. For headless
/// hosts and servers; needs no sound device. A host that makes no call for over 2 seconds finds
/// its sounds that much behind the clock.
#define AUDIOSHIM_DRIVER_NULL 1

/* ---- Option flags (the options argument of KlangStart; unknown bits are ignored) ---- */
/// No options.
#define AUDIOSHIM_OPTION_DEFAULT 0
/// Sources added with AUDIOSHIM_STREAM_AUTO_DETECT are always decoded fully into memory.
#define AUDIOSHIM_OPTION_DECODE_INTO_MEMORY 0x1
/// Asks the output for head-related (headphone) 3D rendering where it can provide it.
#define AUDIOSHIM_OPTION_HEADPHONES 0x2

/* ---- Voices ---- */
/// How many sounds can be playing or paused at once (finished sounds do not count). Past that a
/// play function plays nothing and returns null, and the sounds already playing carry on. Set by
/// the engine at start; OpenAL Soft's own configuration (its "sources" setting) can change it.
#define AUDIOSHIM_MAX_PLAYING_SOUNDS 1024

/* ---- Stream modes (how a file is read; any other value means auto-detect) ---- */
/// Files up to 10 seconds long are decoded into memory, longer ones are streamed.
#define AUDIOSHIM_STREAM_AUTO_DETECT 0
/// Streams from the file while playing; each playing sound reads the file on its own. A file the decoder cannot seek in (GSM 6.10 WAV) can be neither checked at its end nor started over, so it is decoded into memory instead.
#define AUDIOSHIM_STREAM_FROM_FILE 1
/// Decodes the whole file into memory when the source is added.
#define AUDIOSHIM_DECODE_INTO_MEMORY 2

/* ======== The engine ======== */
/* One engine per process. Sound files must be mono or stereo, in WAV (also big-endian, extensible
 * and RF64), W64, AIFF, AU, CAF, FLAC, MP3, Ogg Vorbis or Ogg Opus; other containers are not
 * played. A missing file, one that is not a regular file (a FIFO or a device is refused at once,
 * never waited on), a file that is not audio, one that is empty, cut off or damaged, or one with
 * more than two channels gives a null source and changes nothing: a file decoded into
 * memory must decode every frame its header claims, a streamed one its first and last (a file that
 * holds all its declared data plays, even without the pad byte that follows an odd-sized chunk,
 * in every stream mode). A streamed
 * file that stops decoding part way (damaged in between, or changed on disk after it was loaded)
 * plays up to there and ends, or starts over if looped. 3D sounds should be mono: the output
 * places each channel of a stereo file at its own side, wherever the sound is, and only fades it
 * with distance. Sources are known by the file name they were loaded with. */

/// Starts the engine on an output driver with option flags if none is running; does nothing if one is. If the output cannot be opened no engine runs, and a later call tries again (right after KlangStart, GetMasterSoundVolume is 1 with an engine and 0 without).
AUDIOSHIM_API void KlangStart(int driver, int options);
/// Stops the engine, freeing every sound and sound source; does nothing if none is running.
AUDIOSHIM_API void KlangStop(void);
/// The source loaded from the file of this name, loading it (auto-detected stream mode) if it is not loaded yet; null if it cannot be loaded.
AUDIOSHIM_API AudioShimSoundSource* getSoundSource(const char* name);
/// Loads the file as a source with a stream mode; returns the existing source (mode unchanged) if one of this name is loaded; null if it cannot be loaded.
AUDIOSHIM_API AudioShimSoundSource* AddSound(const char* fileName, int streamMode);
/// Sets the distance up to which sounds started after this call are heard at full volume (the starting min distance of each new 3D sound). Default 1; negative or non-finite values are ignored.
AUDIOSHIM_API void setDefault3DSoundMinDistance(float distance);
/// Plays the source without position (pan sets the side). Returns the sound only if track or startPaused is set, else null; an untracked sound is freed when it finishes.
AUDIOSHIM_API AudioShimSound* Play2D(AudioShimSoundSource* source, int looped, int startPaused, int track);
/// Plays the source at a position. Returns the sound only if track or startPaused is set, else null; a non-finite position plays nothing.
AUDIOSHIM_API AudioShimSound* Play3D(AudioShimSoundSource* source, float x, float y, float z, int looped, int startPaused, int track);
/// Plays the file at a position, loading it with the stream mode if not loaded yet (a loaded file keeps its mode). Returns the sound only if track or startPaused is set, else null; a non-finite position plays and loads nothing. Sound effects are not provided: enableSoundEffects is accepted and changes nothing.
AUDIOSHIM_API AudioShimSound* Play3DFile(const char* fileName, float x, float y, float z, int looped, int startPaused, int track, int streamMode, int enableSoundEffects);
/// The master volume (0 silent, 1 full). Default 1.
AUDIOSHIM_API float GetMasterSoundVolume(void);
/// Sets the master volume that scales every sound (0 silent, 1 full; above 1 amplifies and may clip). Negative or non-finite values are ignored.
AUDIOSHIM_API void SetMasterSoundVolume(float volume);
/// The number of loaded sound sources.
AUDIOSHIM_API int SoundCount(void);
/// Places the listener: position, look direction, velocity (units per second, for the Doppler shift: sound travels 343.3 units per second) and up vector. A non-finite vector, or a look direction and up vector that are zero or parallel, leave the old value(s).
AUDIOSHIM_API void ListenerPosition(float positionX, float positionY, float positionZ, float lookX, float lookY, float lookZ, float velocityX, float velocityY, float velocityZ, float upX, float upY, float upZ);
/// Stops every sound; they count as finished.
AUDIOSHIM_API void StopAllSounds(void);

/* ======== Sounds ======== */

/* ---- Play, pause and stop ---- */
/// Pauses (non-zero) or resumes (zero) the sound; a sound started paused begins on its first resume. Does nothing to a finished sound.
AUDIOSHIM_API void SetPauseSND(AudioShimSound* sound, int paused);
/// 1 if the sound is paused, else 0.
AUDIOSHIM_API int IsPausedSND(AudioShimSound* sound);
/// Stops the sound for good; it counts as finished.
AUDIOSHIM_API void SetStopSND(AudioShimSound* sound);
/// 1 if the sound loops, else 0.
AUDIOSHIM_API int IsLoopSND(AudioShimSound* sound);
/// 1 once the sound has played to its end (never for a looped sound) or was stopped, else 0.
AUDIOSHIM_API int IsFinishedSND(AudioShimSound* sound);
/// How far the sound has played, in milliseconds from the start of the file (a looped sound wraps to 0); where it ended once finished.
AUDIOSHIM_API unsigned int GetPlayPositionSND(AudioShimSound* sound);

/* ---- Volume and side ---- */
/// Sets the sound's volume (0 silent, 1 full; values above 1 play as 1). Default 1; negative or non-finite values are ignored.
AUDIOSHIM_API void SetVolumeSND(AudioShimSound* sound, float volume);
/// The sound's volume as set.
AUDIOSHIM_API float GetVolumeSND(AudioShimSound* sound);
/// Sets the side a 2D sound is heard on: -1 left, 0 centre, 1 right (clamped; NaN ignored). Stored but unheard for 3D sounds. Default 0.
AUDIOSHIM_API void SetPanSND(AudioShimSound* sound, float pan);
/// The sound's pan as set.
AUDIOSHIM_API float GetPanSND(AudioShimSound* sound);

/* ---- Place in 3D ---- */
/// Sets the distance up to which the 3D sound is heard at full volume; beyond it the level falls as minDistance / distance. Starts at the default 3D min distance; negative or non-finite values are ignored.
AUDIOSHIM_API void SetMinDistanceSND(AudioShimSound* sound, float distance);
/// The sound's min distance.
AUDIOSHIM_API float GetMinDistanceSND(AudioShimSound* sound);
/// Sets the distance beyond which the 3D sound gets no quieter. Default 1e9; negative or non-finite values are ignored.
AUDIOSHIM_API void SetMaxDistanceSND(AudioShimSound* sound, float distance);
/// The sound's max distance.
AUDIOSHIM_API float GetMaxDistanceSND(AudioShimSound* sound);
/// Moves the 3D sound; stored but unheard for 2D sounds. Non-finite positions are ignored.
AUDIOSHIM_API void SetPositionSND(AudioShimSound* sound, float x, float y, float z);
/// Writes the sound's position to x, y and z (null pointers are skipped); zeros for a null sound or no engine.
AUDIOSHIM_API void GetPositionSND(AudioShimSound* sound, float* x, float* y, float* z);

#ifdef __cplusplus
}
#endif

#endif /* AUDIOSHIM_H */
