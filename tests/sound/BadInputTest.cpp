// Files that are not sound, handles that are null and values that make no sense: each is
// refused without a crash, a leak or a change to anything else.
#include "SoundChecks.h"
#include "LoopbackRender.h"

#include <cmath>
#include <limits>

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
