/*
 * Makes the audio files the sound tests play and reads files back. ToneSamples computes one 16-bit
 * sine for both writers: WriteToneWav lays out the RIFF bytes by hand, while WriteToneFile passes
 * the same samples to libsndfile for other formats. A ScratchFolder deletes its directory when
 * destroyed, so it must outlive any use of the files in it.
 */
#include "SoundFiles.h"

#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace ZO::Testing {

namespace {

constexpr double kTwoPi = 6.283185307179586;

std::vector<int16_t> ToneSamples(const Tone& tone) {
  const int64_t frames = int64_t(std::lround(double(tone.seconds) * tone.sampleRate));
  std::vector<int16_t> samples(size_t(frames * tone.channelCount));
  for (int64_t frame = 0; frame < frames; ++frame) {
    // The phase comes from the frame index, not a running sum, so rounding errors don't build up.
    // The amplitude must stay within 1 for the result to fit int16_t: 0.1 peaks at 3277.
    const double value = tone.amplitude * std::sin(kTwoPi * tone.frequency * double(frame) / tone.sampleRate);
    for (int channel = 0; channel < tone.channelCount; ++channel)
      samples[size_t(frame * tone.channelCount + channel)] = int16_t(std::lround(value * 32767.0));
  }
  return samples;
}

void AppendLittleEndian(std::string& bytes, uint32_t value, int byteCount) {
  // Lowest byte first whatever the host's byte order: 44100 (0xAC44) in 2 bytes becomes 44 AC.
  for (int i = 0; i < byteCount; ++i) bytes.push_back(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

ScratchFolder::ScratchFolder() {
  static std::atomic<int> serial{0};
  // The process id keeps parallel test runs apart, the serial number the folders within one
  // process.
  root = std::filesystem::temp_directory_path() /
         ("audioshim-tests-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  std::filesystem::create_directories(root);
}

ScratchFolder::~ScratchFolder() {
  // With an error_code a failed removal is reported, not thrown; an exception leaving a destructor
  // would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

void WriteToneWav(const std::string& path, const Tone& tone) {
  const std::vector<int16_t> samples = ToneSamples(tone);
  const uint32_t dataBytes = uint32_t(samples.size() * sizeof(int16_t));
  const uint32_t blockAlign = uint32_t(tone.channelCount) * sizeof(int16_t);
  std::string bytes = "RIFF";
  // The RIFF size excludes its own first 8 bytes: the 44 header bytes less 8, plus the samples.
  AppendLittleEndian(bytes, 36 + dataBytes, 4);
  bytes += "WAVEfmt ";
  AppendLittleEndian(bytes, 16, 4);  // fmt chunk size
  AppendLittleEndian(bytes, 1, 2);   // PCM
  AppendLittleEndian(bytes, uint32_t(tone.channelCount), 2);
  AppendLittleEndian(bytes, uint32_t(tone.sampleRate), 4);
  AppendLittleEndian(bytes, uint32_t(tone.sampleRate) * blockAlign, 4);
  AppendLittleEndian(bytes, blockAlign, 2);
  AppendLittleEndian(bytes, 16, 2);  // bits per sample
  bytes += "data";
  AppendLittleEndian(bytes, dataBytes, 4);
  bytes.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
  WriteBytes(path, bytes);
}

bool WriteToneFile(const std::string& path, const Tone& tone, int sndfileFormat) {
  SF_INFO info{};
  info.samplerate = tone.sampleRate;
  info.channels = tone.channelCount;
  info.format = sndfileFormat;
  if (!sf_format_check(&info)) return false;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  // Written as floats of full scale 1, which libsndfile maps onto every format's own range.
  const std::vector<int16_t> samples = ToneSamples(tone);
  std::vector<float> values(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) values[i] = float(samples[i]) / 32767.0f;
  const sf_count_t frames = sf_count_t(samples.size() / size_t(tone.channelCount));
  const bool written = sf_writef_float(file, values.data(), frames) == frames;
  // Closing comes first in the condition so that a short write still releases the file.
  return sf_close(file) == 0 && written;
}

DecodedLength DecodeStraightThrough(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  DecodedLength length;
  length.claimedFrames = info.frames;
  length.decodedFrames = 0;
  std::vector<float> frames(size_t(4096 * info.channels));
  // Counts the frames that really come out, which can be fewer than claimed for a damaged file; a
  // read of 0 ends the loop.
  for (sf_count_t read; (read = sf_readf_float(file, frames.data(), 4096)) > 0;) length.decodedFrames += read;
  sf_close(file);
  return length;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace ZO::Testing
