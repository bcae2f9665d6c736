#include "engine/SoundFileReader.h"

#include "engine/RegularFile.h"
#include "engine/SoundFileContainer.h"

#include <algorithm>
#include <cmath>

namespace ZO {

namespace {

constexpr int32_t kMaxChannelCount = 2;  // the mixer takes mono and stereo buffers

}  // namespace

bool SoundFileReader::Open(const char* path) {
  Close();
  if (!path) return false;
  info = SF_INFO{};
  const int descriptor = OpenRegularFileForReading(path);
  if (descriptor < 0) return false;
  // The decoder closes the descriptor with the file, and at once when it refuses the file.
  file = sf_open_fd(descriptor, SFM_READ, &info, SF_TRUE);
  if (!file) return false;
  // The decoder claims SF_COUNT_MAX frames for a file whose end it cannot find: one cut off.
  const bool usable = info.channels >= 1 && info.channels <= kMaxChannelCount && info.samplerate > 0 && info.frames > 0 &&
                      info.frames < SF_COUNT_MAX && IsPlayableContainer(info.format) &&
                      HoldsDeclaredAudioData(path, info.format, info.frames);
  if (!usable) {
    Close();
    return false;
  }
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  floatingPoint = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
  return true;
}

void SoundFileReader::Close() {
  if (file) sf_close(file);
  file = nullptr;
  info = SF_INFO{};
  floatingPoint = false;
  position = 0;
  ended = false;
}

int64_t SoundFileReader::Read(int16_t* frames, int64_t frameCount) {
  if (!file || ended || frameCount <= 0) return 0;
  const int64_t wanted = std::min(frameCount, info.frames - position);
  const int64_t read = wanted > 0 ? Decode(frames, wanted) : 0;
  position += read;
  if (read < wanted || sf_error(file) != SF_ERR_NO_ERROR || position >= info.frames) ended = true;
  return read;
}

int64_t SoundFileReader::Decode(int16_t* frames, int64_t frameCount) {
  if (!floatingPoint) {
    const sf_count_t read = sf_readf_short(file, frames, frameCount);
    return read > 0 ? int64_t(std::min<sf_count_t>(read, frameCount)) : 0;
  }
  // The decoder's own conversion of floating-point samples to 16 bits either truncates them to
  // almost nothing or scales the file's peak to full scale, which makes a quiet file loud; the
  // samples are full scale at 1, so they are converted here.
  const int64_t channels = info.channels;
  int64_t done = 0;
  while (done < frameCount) {
    const int64_t want = std::min<int64_t>(frameCount - done, kConversionFrames);
    const sf_count_t read = std::min<sf_count_t>(sf_readf_float(file, conversion, want), want);
    if (read <= 0) break;
    for (int64_t i = 0; i < int64_t(read) * channels; ++i) {
      const float value = std::clamp(conversion[i], -1.0f, 1.0f);
      frames[done * channels + i] = int16_t(std::lrint(value * kFullScale));
    }
    done += read;
    if (read < want) break;
  }
  return done;
}

bool SoundFileReader::Rewind() {
  if (!file || sf_seek(file, 0, SEEK_SET) != 0) return false;
  position = 0;
  ended = false;
  return true;
}

bool SoundFileReader::FirstAndLastFramesDecode() {
  if (!file) return false;
  int16_t probe[kProbeFrames * kMaxChannelCount];
  const int64_t firstFrames = std::min(kProbeFrames, info.frames);
  bool decodes = Rewind() && Read(probe, firstFrames) == firstFrames;
  const int64_t lastStart = std::max(firstFrames, info.frames - kLastFrames);
  if (decodes && lastStart < info.frames) {
    // A decoder that cannot find the frame lands somewhere else, or nowhere.
    decodes = sf_seek(file, lastStart, SEEK_SET) == lastStart;
    position = lastStart;
    ended = false;
    while (decodes && position < info.frames) decodes = Read(probe, kProbeFrames) > 0;
  }
  return Rewind() && decodes;
}

}  // namespace ZO
