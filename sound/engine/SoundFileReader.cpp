#include "engine/SoundFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ZO {

namespace {

constexpr int32_t kMaxChannelCount = 2;  // the mixer takes mono and stereo buffers
// Writers that cannot seek back leave the data size open with one of these.
constexpr uint32_t kUnknownDataSizeZero = 0;
constexpr uint32_t kUnknownDataSizeAllOnes = 0xFFFFFFFFu;

uint32_t ReadLittleEndian32(const unsigned char* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The decoder quietly shortens a WAV file whose data chunk is cut off and plays what is left;
// a cut file is a damaged file, so it is refused here instead of half played.
bool WaveDataIsComplete(const char* path) {
  FILE* stream = std::fopen(path, "rb");
  if (!stream) return false;
  bool complete = true;
  unsigned char header[12];
  if (std::fseek(stream, 0, SEEK_END) == 0) {
    const long long fileLength = std::ftell(stream);
    std::rewind(stream);
    if (fileLength >= 12 && std::fread(header, 1, sizeof header, stream) == sizeof header &&
        std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0) {
      long long offset = 12;
      unsigned char chunk[8];
      while (offset + 8 <= fileLength && std::fseek(stream, long(offset), SEEK_SET) == 0 &&
             std::fread(chunk, 1, sizeof chunk, stream) == sizeof chunk) {
        const uint32_t size = ReadLittleEndian32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
          const long long available = fileLength - (offset + 8);
          if (size != kUnknownDataSizeZero && size != kUnknownDataSizeAllOnes && (long long)size > available) complete = false;
          break;
        }
        offset += 8 + (long long)size + (size & 1);  // chunks are padded to even lengths
      }
    }
  }
  std::fclose(stream);
  return complete;
}

}  // namespace

bool SoundFileReader::Open(const char* path) {
  Close();
  if (!path) return false;
  info = SF_INFO{};
  file = sf_open(path, SFM_READ, &info);
  if (!file) return false;
  const bool usable = info.channels >= 1 && info.channels <= kMaxChannelCount && info.samplerate > 0 &&
                      info.frames > 0 &&
                      ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV || WaveDataIsComplete(path));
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
}

int64_t SoundFileReader::Read(int16_t* frames, int64_t frameCount) {
  if (!file || frameCount <= 0) return 0;
  if (!floatingPoint) {
    const sf_count_t read = sf_readf_short(file, frames, frameCount);
    return read > 0 ? int64_t(read) : 0;
  }
  // The decoder's own conversion of floating-point samples to 16 bits either truncates them to
  // almost nothing or scales the file's peak to full scale, which makes a quiet file loud; the
  // samples are full scale at 1, so they are converted here.
  const int64_t channels = info.channels;
  int64_t done = 0;
  while (done < frameCount) {
    const int64_t want = std::min<int64_t>(frameCount - done, kConversionFrames);
    const sf_count_t read = sf_readf_float(file, conversion, want);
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

bool SoundFileReader::Rewind() { return file && sf_seek(file, 0, SEEK_SET) == 0; }

}  // namespace ZO
