# Generated from sound/AudioShim.h by tools/generate-python-bindings: do not edit by hand.
# After changing the header, run tools/generate-python-bindings again.
"""Every constant, type and function of AudioShim.h as ctypes declarations.

Each function is the library's own, with its argument and result types set. Pointer
results come back as ctypes pointers (false when null); structs are ctypes Structures.
"""
import ctypes

from ._loading import bind_functions, load_library

# ---- Constants
# OpenAL Soft's default device: its environment variables and configuration file choose where sound
# goes (ALSOFT_DRIVERS, ALSOFT_CONF, including its null and wave-file outputs).
AUDIOSHIM_DRIVER_AUTO_DETECT = 0
# Renders nowhere, paced by the clock: sounds play, advance and finish as if heard. For headless
# hosts and servers; needs no sound device. A host that makes no call for over 2 seconds finds its
# sounds that much behind the clock.
AUDIOSHIM_DRIVER_NULL = 1
# No options.
AUDIOSHIM_OPTION_DEFAULT = 0
# Sources added with AUDIOSHIM_STREAM_AUTO_DETECT are always decoded fully into memory.
AUDIOSHIM_OPTION_DECODE_INTO_MEMORY = 0x1
# Asks the output for head-related (headphone) 3D rendering where it can provide it.
AUDIOSHIM_OPTION_HEADPHONES = 0x2
# How many sounds can be playing or paused at once (finished sounds do not count). Past that a play
# function plays nothing and returns null, and the sounds already playing carry on. Set by the
# engine at start; OpenAL Soft's own configuration (its "sources" setting) can change it.
AUDIOSHIM_MAX_PLAYING_SOUNDS = 1024
# Files up to 10 seconds long are decoded into memory, longer ones are streamed.
AUDIOSHIM_STREAM_AUTO_DETECT = 0
# Streams from the file while playing; each playing sound reads the file on its own. A file the
# decoder cannot seek in (GSM 6.10 WAV) can be neither checked at its end nor started over, so it is
# decoded into memory instead.
AUDIOSHIM_STREAM_FROM_FILE = 1
# Decodes the whole file into memory when the source is added.
AUDIOSHIM_DECODE_INTO_MEMORY = 2

# ---- Structs and opaque handles (a class without fields is only ever met through a pointer)


class AudioShimSoundSource(ctypes.Structure):
    "A loaded sound file (decoded into memory or streamed from the file), playable any number of times."


class AudioShimSound(ctypes.Structure):
    "One playing (or paused, or finished) instance of a sound source."


# ---- Functions: (name, result type, argument types, argument names, what it does)
FUNCTIONS = (
    ("KlangStart", None, (ctypes.c_int, ctypes.c_int), ("driver", "options"),
     "Starts the engine on an output driver with option flags if none is running; does nothing if one is. If the output cannot be opened no engine runs, and a later call tries again (right after KlangStart, GetMasterSoundVolume is 1 with an engine and 0 without)."),
    ("KlangStop", None, (), (),
     "Stops the engine, freeing every sound and sound source; does nothing if none is running."),
    ("getSoundSource", ctypes.POINTER(AudioShimSoundSource), (ctypes.c_char_p,), ("name",),
     "The source loaded from the file of this name, loading it (auto-detected stream mode) if it is not loaded yet; null if it cannot be loaded."),
    ("AddSound", ctypes.POINTER(AudioShimSoundSource), (ctypes.c_char_p, ctypes.c_int), ("fileName", "streamMode"),
     "Loads the file as a source with a stream mode; returns the existing source (mode unchanged) if one of this name is loaded; null if it cannot be loaded."),
    ("setDefault3DSoundMinDistance", None, (ctypes.c_float,), ("distance",),
     "Sets the distance up to which sounds started after this call are heard at full volume (the starting min distance of each new 3D sound). Default 1; negative or non-finite values are ignored."),
    ("Play2D", ctypes.POINTER(AudioShimSound), (ctypes.POINTER(AudioShimSoundSource), ctypes.c_int, ctypes.c_int, ctypes.c_int), ("source", "looped", "startPaused", "track"),
     "Plays the source without position (pan sets the side). Returns the sound only if track or startPaused is set, else null; an untracked sound is freed when it finishes."),
    ("Play3D", ctypes.POINTER(AudioShimSound), (ctypes.POINTER(AudioShimSoundSource), ctypes.c_float, ctypes.c_float, ctypes.c_float, ctypes.c_int, ctypes.c_int, ctypes.c_int), ("source", "x", "y", "z", "looped", "startPaused", "track"),
     "Plays the source at a position. Returns the sound only if track or startPaused is set, else null; a non-finite position plays nothing."),
    ("Play3DFile", ctypes.POINTER(AudioShimSound), (ctypes.c_char_p, ctypes.c_float, ctypes.c_float, ctypes.c_float, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int), ("fileName", "x", "y", "z", "looped", "startPaused", "track", "streamMode", "enableSoundEffects"),
     "Plays the file at a position, loading it with the stream mode if not loaded yet (a loaded file keeps its mode). Returns the sound only if track or startPaused is set, else null; a non-finite position plays and loads nothing. Sound effects are not provided: enableSoundEffects is accepted and changes nothing."),
    ("GetMasterSoundVolume", ctypes.c_float, (), (),
     "The master volume (0 silent, 1 full). Default 1."),
    ("SetMasterSoundVolume", None, (ctypes.c_float,), ("volume",),
     "Sets the master volume that scales every sound (0 silent, 1 full; above 1 amplifies and may clip). Negative or non-finite values are ignored."),
    ("SoundCount", ctypes.c_int, (), (),
     "The number of loaded sound sources."),
    ("ListenerPosition", None, (ctypes.c_float, ctypes.c_float, ctypes.c_float, ctypes.c_float, ctypes.c_float, ctypes.c_float, ctypes.c_float, ctypes.c_float, ctypes.c_float, ctypes.c_float, ctypes.c_float, ctypes.c_float), ("positionX", "positionY", "positionZ", "lookX", "lookY", "lookZ", "velocityX", "velocityY", "velocityZ", "upX", "upY", "upZ"),
     "Places the listener: position, look direction, velocity (units per second, for the Doppler shift: sound travels 343.3 units per second) and up vector. A non-finite vector, or a look direction and up vector that are zero or parallel, leave the old value(s)."),
    ("StopAllSounds", None, (), (),
     "Stops every sound; they count as finished."),
    ("SetPauseSND", None, (ctypes.POINTER(AudioShimSound), ctypes.c_int), ("sound", "paused"),
     "Pauses (non-zero) or resumes (zero) the sound; a sound started paused begins on its first resume. Does nothing to a finished sound."),
    ("IsPausedSND", ctypes.c_int, (ctypes.POINTER(AudioShimSound),), ("sound",),
     "1 if the sound is paused, else 0."),
    ("SetStopSND", None, (ctypes.POINTER(AudioShimSound),), ("sound",),
     "Stops the sound for good; it counts as finished."),
    ("IsLoopSND", ctypes.c_int, (ctypes.POINTER(AudioShimSound),), ("sound",),
     "1 if the sound loops, else 0."),
    ("IsFinishedSND", ctypes.c_int, (ctypes.POINTER(AudioShimSound),), ("sound",),
     "1 once the sound has played to its end (never for a looped sound) or was stopped, else 0."),
    ("GetPlayPositionSND", ctypes.c_uint, (ctypes.POINTER(AudioShimSound),), ("sound",),
     "How far the sound has played, in milliseconds from the start of the file (a looped sound wraps to 0); where it ended once finished."),
    ("SetVolumeSND", None, (ctypes.POINTER(AudioShimSound), ctypes.c_float), ("sound", "volume"),
     "Sets the sound's volume (0 silent, 1 full; values above 1 play as 1). Default 1; negative or non-finite values are ignored."),
    ("GetVolumeSND", ctypes.c_float, (ctypes.POINTER(AudioShimSound),), ("sound",),
     "The sound's volume as set."),
    ("SetPanSND", None, (ctypes.POINTER(AudioShimSound), ctypes.c_float), ("sound", "pan"),
     "Sets the side a 2D sound is heard on: -1 left, 0 centre, 1 right (clamped; NaN ignored). Stored but unheard for 3D sounds. Default 0."),
    ("GetPanSND", ctypes.c_float, (ctypes.POINTER(AudioShimSound),), ("sound",),
     "The sound's pan as set."),
    ("SetMinDistanceSND", None, (ctypes.POINTER(AudioShimSound), ctypes.c_float), ("sound", "distance"),
     "Sets the distance up to which the 3D sound is heard at full volume; beyond it the level falls as minDistance / distance. Starts at the default 3D min distance; negative or non-finite values are ignored."),
    ("GetMinDistanceSND", ctypes.c_float, (ctypes.POINTER(AudioShimSound),), ("sound",),
     "The sound's min distance."),
    ("SetMaxDistanceSND", None, (ctypes.POINTER(AudioShimSound), ctypes.c_float), ("sound", "distance"),
     "Sets the distance beyond which the 3D sound gets no quieter. Default 1e9; negative or non-finite values are ignored."),
    ("GetMaxDistanceSND", ctypes.c_float, (ctypes.POINTER(AudioShimSound),), ("sound",),
     "The sound's max distance."),
    ("SetPositionSND", None, (ctypes.POINTER(AudioShimSound), ctypes.c_float, ctypes.c_float, ctypes.c_float), ("sound", "x", "y", "z"),
     "Moves the 3D sound; stored but unheard for 2D sounds. Non-finite positions are ignored."),
    ("GetPositionSND", None, (ctypes.POINTER(AudioShimSound), ctypes.POINTER(ctypes.c_float), ctypes.POINTER(ctypes.c_float), ctypes.POINTER(ctypes.c_float)), ("sound", "x", "y", "z"),
     "Writes the sound's position to x, y and z (null pointers are skipped); zeros for a null sound or no engine."),
)

library = load_library("AudioShim")
bind_functions(globals(), library, FUNCTIONS)
