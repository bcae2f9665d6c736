// Sound files that the tests make for themselves, in a scratch folder of their own.
#pragma once

#include <filesystem>
#include <string>

namespace ZO::Testing {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(const std::string& fileName) const { return (root / fileName).string(); }

 private:
  std::filesystem::path root;
};

// A sine tone, the same in every channel.
struct Tone {
  float frequency = 440.0f;  // hertz
  float seconds = 0.5f;
  int sampleRate = 44100;
  int channelCount = 1;
  float amplitude = 0.5f;  // of full scale
};

// 16-bit PCM WAV, written byte by byte so that the header is exactly what the tests say.
void WriteToneWav(const std::string& path, const Tone& tone);
// Any format libsndfile writes (SF_FORMAT_* major | subtype); false if it cannot.
bool WriteToneFile(const std::string& path, const Tone& tone, int sndfileFormat);

// What libsndfile says of the file: the frames its header claims, and how many of them decode
// when read straight through (-1 for either when it cannot open the file).
struct DecodedLength {
  long long claimedFrames = -1;
  long long decodedFrames = -1;
};
DecodedLength DecodeStraightThrough(const std::string& path);

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

}  // namespace ZO::Testing
