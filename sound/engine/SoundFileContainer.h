// The containers the engine plays, and the check that a file holds all the audio data its
// header declares. The decoder quietly plays a cut-off PCM file as a shorter one; the engine
// refuses it instead, as it refuses every other damaged file.
#pragma once

#include <cstdint>

namespace ZO {

// True for the containers (libsndfile format values; for Ogg, also its codec) whose cut-off files
// can be told from whole ones: WAV (plain, big-endian, extensible, RF64), W64, AIFF and AIFC, AU,
// CAF, FLAC, MP3, and Ogg Vorbis and Opus. Compressed ones are checked by decoding, the others here.
bool IsPlayableContainer(int sndfileFormat);

// False when the file's header declares more audio than the file holds: a data size that runs
// past the end of the file, or more frames (claimedFrames, as the decoder reads the header) than
// any encoding packs into the file's bytes. Sizes that a writer which cannot seek back leaves
// open, and headers this check cannot follow, count as whole: the decoder has accepted the file.
bool HoldsDeclaredAudioData(const char* path, int sndfileFormat, int64_t claimedFrames);

}  // namespace ZO
