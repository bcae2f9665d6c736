// Files that are not sound, handles that are null and values that make no sense: each is
// refused without a crash, a leak or a change to anything else.
#include "SoundChecks.h"
#include "LoopbackRender.h"
#include "support/LonelyFifo.h"

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <utility>

namespace ZO::Testing {
namespace {

using BadInputTest = LoopbackTest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST_F(BadInputTest, FilesThatAreNotUsableSoundGiveNoSource) {
  Tone tone;
  const std::string good = files.Path("good.wav");
  WriteToneWav(good, tone);
  const std::string wave = ReadBytes(good);

  struct FileCase {
    const char* name;
    std::string bytes;
  };
  Tone surround = tone;
  surround.channelCount = 3;
  const std::string surroundPath = files.Path("three-channels.wav");
  WriteToneWav(surroundPath, surround);
  for (const FileCase& file : {
           FileCase{"empty.wav", ""},
           FileCase{"text.wav", "this is not a sound file, only words\n"},
           FileCase{"truncated.wav", wave.substr(0, wave.size() / 2)},
           FileCase{"header-only.wav", wave.substr(0, 44)},
           FileCase{"cut-header.wav", wave.substr(0, 30)},
           FileCase{"three-channels.wav", ReadBytes(surroundPath)},
       }) {
    SCOPED_TRACE(file.name);
    const std::string path = files.Path(file.name);
    WriteBytes(path, file.bytes);
    for (int mode : {AUDIOSHIM_STREAM_AUTO_DETECT, AUDIOSHIM_STREAM_FROM_FILE, AUDIOSHIM_DECODE_INTO_MEMORY})
      EXPECT_EQ(AddSound(path.c_str(), mode), nullptr) << mode;
    EXPECT_EQ(getSoundSource(path.c_str()), nullptr);
    EXPECT_EQ(Play3DFile(path.c_str(), 0, 0, 0, 0, 0, 1, 0, 0), nullptr);
    EXPECT_EQ(SoundCount(), 0);
  }
  EXPECT_EQ(AddSound(files.Path("missing.wav").c_str(), 0), nullptr);
  EXPECT_EQ(AddSound(files.Path("").c_str(), 0), nullptr);  // a folder
  EXPECT_EQ(AddSound(nullptr, 0), nullptr);
  EXPECT_EQ(getSoundSource(nullptr), nullptr);
  EXPECT_EQ(Play3DFile(nullptr, 0, 0, 0, 0, 0, 1, 0, 0), nullptr);
  EXPECT_EQ(SoundCount(), 0);
  EXPECT_EQ(engine->GetSoundCount(), 0);

  // The good file still loads after all that.
  EXPECT_NE(AddSound(good.c_str(), 0), nullptr);
  EXPECT_EQ(SoundCount(), 1);
}

// Every container the engine plays, as libsndfile writes it, in each of its byte orders.
struct ContainerCase {
  const char* fileName;
  int sndfileFormat;
  int sampleRate;
};
const ContainerCase kPlayableContainers[] = {
    {"pcm.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100},
    {"big-endian.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 44100},
    {"adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 44100},
    // the decoder cannot seek in GSM 6.10
    {"gsm.wav", SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000},
    {"extensible.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 44100},
    {"tone.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 44100},
    {"tone.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 44100},
    {"tone.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100},
    {"ulaw.aifc", SF_FORMAT_AIFF | SF_FORMAT_ULAW, 44100},
    {"tone.au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 44100},
    {"little-endian.au", SF_FORMAT_AU | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 44100},
    {"tone.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 44100},
    {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100},
    {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100},
    {"opus.ogg", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000},
    {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100},
};
constexpr int kStreamModes[] = {AUDIOSHIM_STREAM_AUTO_DETECT, AUDIOSHIM_STREAM_FROM_FILE, AUDIOSHIM_DECODE_INTO_MEMORY};

// The decoders play a cut-off file as a shorter one, or claim it runs for ever; either way the
// host would hear a damaged file as if it were whole.
TEST_F(BadInputTest, CutOffFilesOfEveryContainerGiveNoSource) {
  Tone tone;
  tone.seconds = 1.0f;
  for (const ContainerCase& container : kPlayableContainers) {
    SCOPED_TRACE(container.fileName);
    tone.sampleRate = container.sampleRate;
    const std::string whole = files.Path(container.fileName);
    ASSERT_TRUE(WriteToneFile(whole, tone, container.sndfileFormat));
    const std::string bytes = ReadBytes(whole);
    const int sourcesBefore = SoundCount();
    for (double kept : {0.98, 0.6}) {
      SCOPED_TRACE(kept);
      const std::string cut = files.Path(std::to_string(kept) + "-" + container.fileName);
      WriteBytes(cut, bytes.substr(0, size_t(double(bytes.size()) * kept)));
      for (int mode : kStreamModes) EXPECT_EQ(AddSound(cut.c_str(), mode), nullptr) << mode;
    }
    EXPECT_EQ(SoundCount(), sourcesBefore);
    for (int mode : kStreamModes) {
      const std::string copy = files.Path(std::to_string(mode) + "-" + container.fileName);
      WriteBytes(copy, bytes);
      EXPECT_NE(AddSound(copy.c_str(), mode), nullptr) << "the whole file, mode " << mode;
    }
  }
}

// A FLAC header claims its length in frames; the claim must be exactly what decodes.
TEST_F(BadInputTest, FlacFileThatClaimsMoreFramesThanItHoldsGivesNoSource) {
  Tone tone;
  const std::string whole = files.Path("whole.flac");
  ASSERT_TRUE(WriteToneFile(whole, tone, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
  const std::string bytes = ReadBytes(whole);
  ASSERT_EQ(bytes.substr(0, 4), "fLaC");
  for (uint64_t claimed : {uint64_t(22051), uint64_t(1) << 35}) {  // one frame more; more than 4 GB of samples
    SCOPED_TRACE(claimed);
    // The 36-bit frame count ends the 18th byte of the stream information block.
    std::string lying = bytes;
    lying[21] = char((uint8_t(lying[21]) & 0xF0) | ((claimed >> 32) & 0x0F));
    for (int i = 0; i < 4; ++i) lying[size_t(22 + i)] = char((claimed >> (8 * (3 - i))) & 0xFF);
    const std::string path = files.Path(std::to_string(claimed) + ".flac");
    WriteBytes(path, lying);
    ASSERT_EQ(DecodeStraightThrough(path).claimedFrames, (long long)claimed);
    for (int mode : kStreamModes) EXPECT_EQ(AddSound(path.c_str(), mode), nullptr) << mode;
  }
  EXPECT_EQ(SoundCount(), 0);
  EXPECT_NE(AddSound(whole.c_str(), AUDIOSHIM_STREAM_FROM_FILE), nullptr);
}

// Writers that cannot seek back leave the data size open; such files hold all their frames.
TEST_F(BadInputTest, FilesWhoseWriterLeftTheDataSizeOpenPlayWhole) {
  Tone tone;
  tone.seconds = 1.0f;
  struct OpenSizeCase {
    const char* fileName;
    int sndfileFormat;
    const char* sizeAfter;  // the size field follows this tag
    size_t sizeOffset;      // ... at this many bytes after the tag's start
  };
  for (const OpenSizeCase& c : {OpenSizeCase{"open.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "data", 4},
                                OpenSizeCase{"open.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "SSND", 4},
                                OpenSizeCase{"open.au", SF_FORMAT_AU | SF_FORMAT_PCM_16, ".snd", 8}}) {
    SCOPED_TRACE(c.fileName);
    const std::string path = files.Path(c.fileName);
    ASSERT_TRUE(WriteToneFile(path, tone, c.sndfileFormat));
    std::string bytes = ReadBytes(path);
    const size_t tag = bytes.find(c.sizeAfter);
    ASSERT_NE(tag, std::string::npos);
    bytes.replace(tag + c.sizeOffset, 4, "\xFF\xFF\xFF\xFF");
    WriteBytes(path, bytes);
    auto* source = reinterpret_cast<SoundSource*>(AddSound(path.c_str(), AUDIOSHIM_STREAM_AUTO_DETECT));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetFrameCount(), 44100);
  }
}

// A chunk of odd size is followed by a pad byte that belongs to no chunk; a file that ends right
// after its data chunk, without it, holds every byte of audio its header declares, as the
// container check measures wholeness, and plays in every mode, decoded or streamed.
TEST_F(BadInputTest, AWavMissingOnlyItsPadBytePlaysInEveryMode) {
  struct PadCase {
    const char* fileName;
    int sndfileFormat;
    int sampleRate;
    float seconds;  // long enough for an odd data size
  };
  for (const PadCase& pad : {PadCase{"gsm.wav", SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 0.5f},
                             PadCase{"eight-bit.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8001, 1.0f}}) {
    SCOPED_TRACE(pad.fileName);
    Tone tone;
    tone.seconds = pad.seconds;
    tone.sampleRate = pad.sampleRate;
    const std::string whole = files.Path(pad.fileName);
    ASSERT_TRUE(WriteToneFile(whole, tone, pad.sndfileFormat));
    const std::string bytes = ReadBytes(whole);
    const size_t data = bytes.rfind("data");
    ASSERT_NE(data, std::string::npos);
    const uint32_t dataSize = uint32_t(uint8_t(bytes[data + 4])) | uint32_t(uint8_t(bytes[data + 5])) << 8 |
                              uint32_t(uint8_t(bytes[data + 6])) << 16 | uint32_t(uint8_t(bytes[data + 7])) << 24;
    ASSERT_EQ(dataSize % 2, 1u);
    ASSERT_EQ(bytes.size(), data + 8 + dataSize + 1) << "the pad byte ends the file";
    for (int mode : kStreamModes) {
      SCOPED_TRACE(mode);
      const std::string unpadded = files.Path(std::to_string(mode) + "-" + pad.fileName);
      WriteBytes(unpadded, bytes.substr(0, bytes.size() - 1));
      AudioShimSound* sound = Play2D(AddSound(unpadded.c_str(), mode), 0, 0, 1);
      ASSERT_NE(sound, nullptr);
      const Rendered rendered = Render(0.3f).After(0.05f);
      SetStopSND(sound);
      // the tone itself; GSM is lossy, so only its pitch is held to a close tolerance
      EXPECT_NEAR(MeasuredFrequency(rendered.left, rendered.sampleRate), tone.frequency, 2.0f);
      EXPECT_GT(Rms(rendered.left), 0.1f);
    }
  }
}

// A FIFO that nobody writes would hold an ordinary open until a writer comes, which may be
// never; it is not a regular file and is refused at once, by every way of loading a file.
TEST_F(BadInputTest, AFifoNobodyWritesIsRefusedAtOnce) {
  LonelyFifo fifo(files.Path("fifo.wav"));
  ASSERT_TRUE(fifo.Made());
  for (int mode : kStreamModes) {
    AudioShimSoundSource* source = reinterpret_cast<AudioShimSoundSource*>(1);
    EXPECT_TRUE(fifo.ReturnsAtOnce([&] { source = AddSound(fifo.Path().c_str(), mode); }, true)) << mode;
    EXPECT_EQ(source, nullptr) << mode;
  }
  AudioShimSoundSource* named = reinterpret_cast<AudioShimSoundSource*>(1);
  EXPECT_TRUE(fifo.ReturnsAtOnce([&] { named = getSoundSource(fifo.Path().c_str()); }, true));
  EXPECT_EQ(named, nullptr);
  AudioShimSound* played = reinterpret_cast<AudioShimSound*>(1);
  EXPECT_TRUE(fifo.ReturnsAtOnce([&] { played = Play3DFile(fifo.Path().c_str(), 0, 0, 0, 0, 0, 1, 0, 0); }, true));
  EXPECT_EQ(played, nullptr);
  EXPECT_EQ(SoundCount(), 0);
}

// Refused files leave no file open behind them, whichever check refused them.
TEST_F(BadInputTest, RefusedFilesLeaveNoFileOpen) {
  auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  Tone tone;
  const std::string good = files.Path("good.wav");
  WriteToneWav(good, tone);
  const std::string wave = ReadBytes(good);
  const std::string text = files.Path("text.wav");
  WriteBytes(text, "this is not a sound file, only words\n");
  const std::string cut = files.Path("cut.wav");
  WriteBytes(cut, wave.substr(0, wave.size() / 2));
  const auto before = openFiles();
  for (int round = 0; round < 3; ++round) {
    for (const std::string& path : {text, cut, files.Path(""), files.Path("missing.wav")}) {
      for (int mode : kStreamModes) EXPECT_EQ(AddSound(path.c_str(), mode), nullptr) << path;
    }
  }
  EXPECT_EQ(openFiles(), before);
}

// Only containers whose cut-off files can be told from whole ones are played; these others
// (some of which libsndfile reads) cannot.
TEST_F(BadInputTest, OtherContainersGiveNoSource) {
  Tone tone;
  for (auto [fileName, sndfileFormat] : {std::pair{"tone.sf", SF_FORMAT_IRCAM | SF_FORMAT_PCM_16},
                                         std::pair{"tone.nist", SF_FORMAT_NIST | SF_FORMAT_PCM_16},
                                         std::pair{"tone.voc", SF_FORMAT_VOC | SF_FORMAT_PCM_16},
                                         std::pair{"tone.avr", SF_FORMAT_AVR | SF_FORMAT_PCM_16},
                                         std::pair{"tone.8svx", SF_FORMAT_SVX | SF_FORMAT_PCM_16},
                                         std::pair{"tone.mat", SF_FORMAT_MAT5 | SF_FORMAT_PCM_16}}) {
    SCOPED_TRACE(fileName);
    const std::string path = files.Path(fileName);
    if (!WriteToneFile(path, tone, sndfileFormat)) continue;  // this libsndfile cannot write it
    ASSERT_GT(DecodeStraightThrough(path).decodedFrames, 0) << "libsndfile reads it";
    for (int mode : kStreamModes) EXPECT_EQ(AddSound(path.c_str(), mode), nullptr) << mode;
  }
  EXPECT_EQ(SoundCount(), 0);
}

TEST_F(BadInputTest, StreamedFileThatVanishesAfterLoadingPlaysNothing) {
  Tone tone;
  AudioShimSoundSource* source = ToneSource("vanishing.wav", tone, AUDIOSHIM_STREAM_FROM_FILE);
  WriteBytes(files.Path("vanishing.wav"), "gone");
  EXPECT_EQ(Play2D(source, 0, 0, 1), nullptr);
  EXPECT_EQ(Play2D(source, 0, 1, 0), nullptr);
  EXPECT_EQ(engine->GetSoundCount(), 0);
}

TEST_F(BadInputTest, NullHandlesAreHarmless) {
  EXPECT_EQ(Play2D(nullptr, 1, 1, 1), nullptr);
  EXPECT_EQ(Play3D(nullptr, 0, 0, 0, 1, 1, 1), nullptr);
  ExpectEverySoundCallIsInert(nullptr);
  EXPECT_EQ(engine->GetSoundCount(), 0);
}

TEST_F(BadInputTest, BooleansCountOnlyTheirLowByteAndResultsAreZeroOrOne) {
  Tone tone;
  AudioShimSoundSource* source = ToneSource("tone.wav", tone);
  struct FlagCase {
    int looped, startPaused;
    int expectLooped, expectPaused;
  };
  for (const FlagCase& c : {FlagCase{0x100, 0x200, 0, 0}, FlagCase{0x101, 0x1FF, 1, 1}, FlagCase{-1, 0x10, 1, 1},
                            FlagCase{0x7FFFFF00, 2, 0, 1}}) {
    AudioShimSound* sound = Play2D(source, c.looped, c.startPaused, 0x301);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(IsLoopSND(sound), c.expectLooped) << c.looped;
    EXPECT_EQ(IsPausedSND(sound), c.expectPaused) << c.startPaused;
    EXPECT_EQ(IsFinishedSND(sound), 0);
    SetStopSND(sound);
    EXPECT_EQ(IsFinishedSND(sound), 1);
  }
}

TEST_F(BadInputTest, NonsenseValuesLeaveTheOldOnes) {
  Tone tone;
  AudioShimSound* sound = Play3D(ToneSource("tone.wav", tone), 1, 2, 3, 1, 0, 1);
  ASSERT_NE(sound, nullptr);
  for (float bad : {kNaN, -1.0f, -kInfinity}) {
    SetVolumeSND(sound, bad);
    SetMinDistanceSND(sound, bad);
    SetMaxDistanceSND(sound, bad);
    SetMasterSoundVolume(bad);
    setDefault3DSoundMinDistance(bad);
  }
  SetPanSND(sound, kNaN);
  SetPositionSND(sound, kNaN, 0, 0);
  SetPositionSND(sound, 0, kInfinity, 0);
  EXPECT_FLOAT_EQ(GetVolumeSND(sound), 1.0f);
  EXPECT_FLOAT_EQ(GetMinDistanceSND(sound), 1.0f);
  EXPECT_FLOAT_EQ(GetMaxDistanceSND(sound), 1.0e9f);
  EXPECT_FLOAT_EQ(GetMasterSoundVolume(), 1.0f);
  EXPECT_FLOAT_EQ(GetPanSND(sound), 0.0f);
  ExpectPositionOf(sound, 1, 2, 3);
  float y = 0;
  GetPositionSND(sound, nullptr, &y, nullptr);  // null outputs are skipped
  EXPECT_EQ(y, 2.0f);

  // A position that is not a place plays nothing.
  EXPECT_EQ(Play3D(ToneSource("tone.wav", tone), kNaN, 0, 0, 0, 0, 1), nullptr);

  // A listener given nonsense stays where it was: the sound at +x is still on the right.
  ListenerPosition(kNaN, 0, 0, 0, 0, 0, kInfinity, 0, 0, 0, 0, 0);
  ListenerPosition(0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0);  // look parallel to up
  SetPositionSND(sound, 3, 0, 0);
  const Rendered rendered = Render(0.15f).After(0.05f);
  EXPECT_GT(Rms(rendered.right), 3.0f * Rms(rendered.left));
  for (float sample : rendered.left) ASSERT_TRUE(std::isfinite(sample));
}

}  // namespace
}  // namespace ZO::Testing
