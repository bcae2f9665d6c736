// One engine per process: starting, stopping, failing to start, and every function being
// harmless while no engine runs.
#include "AudioShim.h"
#include "AudioShimEngine.h"
#include "SoundChecks.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace ZO::Testing {
namespace {

// Starts and stops the process-wide engine under different conditions and checks what carries
// over, which arguments are accepted and what calls return when no engine runs. The engine is
// shared state, so a test that left one running would change the next one; the fixture's teardown
// therefore stops it whatever the test did. Most tests use the null driver, which needs no device.
// Playback advances by itself in real time, so tests that need progress poll for it up to a
// deadline.
class EngineLifecycleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Also needed after a failed ASSERT, which leaves the test before its own KlangStop; after a
    // test that did stop, this second call does nothing.
    KlangStop();
    // Failures still pending would otherwise make a later test's KlangStart fail.
    SetOutputOpenFailures(0);
  }
  std::string Tone(const char* name) {
    const std::string path = files.Path(name);
    // Inside the fixture and its tests the plain name Tone finds this method, so the type has to
    // be written with its namespace.
    WriteToneWav(path, Testing::Tone{});
    return path;
  }
  // Members are destroyed after TearDown, so the folder outlives the engine that may still be
  // streaming from it.
  ScratchFolder files;
};

TEST_F(EngineLifecycleTest, StopWithoutAnEngineOrTwiceDoesNothing) {
  KlangStop();
  EXPECT_EQ(GetRunningSoundEngine(), nullptr);
  KlangStart(AUDIOSHIM_DRIVER_NULL, 0);
  ASSERT_NE(GetRunningSoundEngine(), nullptr);
  KlangStop();
  EXPECT_EQ(GetRunningSoundEngine(), nullptr);
  KlangStop();
  EXPECT_EQ(GetRunningSoundEngine(), nullptr);
}

TEST_F(EngineLifecycleTest, SecondStartKeepsTheFirstEngineAndIgnoresItsArguments) {
  KlangStart(AUDIOSHIM_DRIVER_NULL, 0);
  SoundEngine* first = GetRunningSoundEngine();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(AddSound(Tone("a.wav").c_str(), 0), nullptr);
  SetMasterSoundVolume(0.25f);
  // Auto-detect would need a device; the running engine stays on its null output.
  KlangStart(AUDIOSHIM_DRIVER_AUTO_DETECT, AUDIOSHIM_OPTION_DECODE_INTO_MEMORY);
  // An equal pointer alone could be a new engine at a reused address, so the source count and
  // volume set earlier are checked too.
  EXPECT_EQ(GetRunningSoundEngine(), first);
  EXPECT_TRUE(first->GetOutput().IsLoopback());
  EXPECT_EQ(SoundCount(), 1);
  EXPECT_FLOAT_EQ(GetMasterSoundVolume(), 0.25f);
}

TEST_F(EngineLifecycleTest, StartAfterStopMakesAFreshEngine) {
  KlangStart(AUDIOSHIM_DRIVER_NULL, 0);
  const std::string path = Tone("a.wav");
  AddSound(path.c_str(), 0);
  SetMasterSoundVolume(0.25f);
  setDefault3DSoundMinDistance(5.0f);
  KlangStop();
  KlangStart(AUDIOSHIM_DRIVER_NULL, 0);
  ASSERT_NE(GetRunningSoundEngine(), nullptr);
  EXPECT_EQ(SoundCount(), 0);
  EXPECT_FLOAT_EQ(GetMasterSoundVolume(), 1.0f);
  // The default minimum distance is read through a new sound, which must show 1 and not the 5 set
  // before the stop. Looking up the path also loads the file, taking the source count from 0 to 1.
  AudioShimSound* sound = Play3D(getSoundSource(path.c_str()), 0, 0, 0, 0, 0, 1);
  ASSERT_NE(sound, nullptr);
  EXPECT_FLOAT_EQ(GetMinDistanceSND(sound), 1.0f);
  EXPECT_EQ(SoundCount(), 1);
}

TEST_F(EngineLifecycleTest, FailedStartLeavesNoEngineAndTheNextStartTriesAgain) {
  // The one failure is used up by the first start, so the second succeeds without a reset.
  SetOutputOpenFailures(1);
  KlangStart(AUDIOSHIM_DRIVER_NULL, 0);
  EXPECT_EQ(GetRunningSoundEngine(), nullptr);
  EXPECT_EQ(AddSound(Tone("a.wav").c_str(), 0), nullptr);
  KlangStop();
  KlangStart(AUDIOSHIM_DRIVER_NULL, 0);
  EXPECT_NE(GetRunningSoundEngine(), nullptr);
}

TEST_F(EngineLifecycleTest, EngineStartsOnlyForItsOwnVersionText) {
  // The match is exact: "1.1.3 " with its trailing space would pass a comparison of the first five
  // characters only.
  for (const char* version : {"1.1.2", "1.1.3 ", "", static_cast<const char*>(nullptr)}) {
    SoundEngine* engine = SoundEngine::Create(int(OutputDriver::Null), 0, nullptr, version);
    EXPECT_EQ(engine, nullptr) << (version ? version : "null");
    // EXPECT does not end the test, so an engine created by mistake must go before the next round.
    if (engine) engine->Destroy();
  }
  SoundEngine* engine = SoundEngine::Create(int(OutputDriver::Null), 0, nullptr, "1.1.3");
  ASSERT_NE(engine, nullptr);
  engine->Destroy();
}

TEST_F(EngineLifecycleTest, UnknownDriverValuesMeanAutoDetect) {
  EXPECT_EQ(ToOutputDriver(1), OutputDriver::Null);
  // The whole int counts, unlike the boolean flags: 0x101 has a low byte of 1 but does not mean
  // the null driver.
  for (int driver : {0, 2, -1, 0x101}) EXPECT_EQ(ToOutputDriver(driver), OutputDriver::AutoDetect) << driver;
  for (int mode : {0, 3, -1}) EXPECT_EQ(ToStreamMode(mode), StreamMode::AutoDetect) << mode;
}

TEST_F(EngineLifecycleTest, OptionsAndStreamModesChooseWhetherAFileIsStreamed) {
  Testing::Tone shortTone;
  shortTone.seconds = 1.0f;
  Testing::Tone longTone;
  longTone.seconds = 11.0f;  // past the 10 seconds that auto-detect decodes into memory
  struct ModeCase {
    int options, streamMode;
    bool longFile, streamed;
  };
  int serial = 0;
  // The engine option only settles what auto-detect would decide: it makes the 11 second file
  // decoded instead of streamed, but in the last row an explicit request to stream wins over it.
  for (const ModeCase& c : {ModeCase{0, AUDIOSHIM_STREAM_AUTO_DETECT, false, false},
                            ModeCase{0, AUDIOSHIM_STREAM_AUTO_DETECT, true, true},
                            ModeCase{0, 7, true, true},  // unknown modes auto-detect
                            ModeCase{0, AUDIOSHIM_STREAM_FROM_FILE, false, true},
                            ModeCase{0, AUDIOSHIM_DECODE_INTO_MEMORY, true, false},
                            ModeCase{AUDIOSHIM_OPTION_DECODE_INTO_MEMORY, AUDIOSHIM_STREAM_AUTO_DETECT, true, false},
                            ModeCase{AUDIOSHIM_OPTION_DECODE_INTO_MEMORY | 0x100, AUDIOSHIM_STREAM_FROM_FILE, true, true}}) {
    SCOPED_TRACE(serial);
    // Options are read when the engine starts and a second start is ignored, so each row needs its
    // own start and stop.
    KlangStart(AUDIOSHIM_DRIVER_NULL, c.options);
    const std::string path = files.Path("mode" + std::to_string(serial++) + ".wav");
    WriteToneWav(path, c.longFile ? longTone : shortTone);
    auto* source = reinterpret_cast<SoundSource*>(AddSound(path.c_str(), c.streamMode));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->IsStreamed(), c.streamed);
    KlangStop();
  }
}

// The null output keeps time by the clock, so a server's sounds finish as if they were heard.
TEST_F(EngineLifecycleTest, NullOutputPlaysInRealTime) {
  KlangStart(AUDIOSHIM_DRIVER_NULL, 0);
  Testing::Tone tone;
  tone.seconds = 0.1f;
  const std::string path = files.Path("short.wav");
  WriteToneWav(path, tone);
  AudioShimSound* sound = Play2D(getSoundSource(path.c_str()), 0, 0, 1);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(IsFinishedSND(sound), 0);
  // The deadline only keeps a stalled output from hanging the run; the tone itself lasts 0.1
  // seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!IsFinishedSND(sound) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(IsFinishedSND(sound), 1);
  // Positions are in milliseconds, and a finished sound reports its full length: 0.1 seconds gives
  // 100.
  EXPECT_EQ(GetPlayPositionSND(sound), 100u);
}

// Auto-detect opens OpenAL Soft's default device, which its own configuration chooses; the
// test run points it at OpenAL Soft's null backend, which mixes on a thread of its own.
TEST_F(EngineLifecycleTest, AutoDetectOpensTheDefaultDeviceOfOpenALSoft) {
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  // Without the null backend the result would depend on the machine's sound hardware, so the test
  // is skipped unless the variable is exactly "null".
  if (!drivers || std::strcmp(drivers, "null") != 0) GTEST_SKIP() << "needs ALSOFT_DRIVERS=null, as ctest sets it";
  KlangStart(AUDIOSHIM_DRIVER_AUTO_DETECT, 0);
  SoundEngine* engine = GetRunningSoundEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_FALSE(engine->GetOutput().IsLoopback());
  AudioShimSoundSource* source = getSoundSource(Tone("a.wav").c_str());
  AudioShimSound* sound = Play2D(source, 1, 0, 1);
  ASSERT_NE(sound, nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Mixing happens on another thread, so the position can still be 0 right after Play2D returns.
  while (GetPlayPositionSND(sound) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(GetPlayPositionSND(sound), 0u);

  // A device asks for as many voices as the null output does.
  for (int i = 1; i < AUDIOSHIM_MAX_PLAYING_SOUNDS; ++i) ASSERT_NE(Play2D(source, 0, 1, 0), nullptr) << i;
  // The looping sound never ends and holds one voice, which is why the count above starts at 1.
  // Paused sounds hold theirs as well, so the next request finds none left.
  EXPECT_EQ(Play2D(source, 0, 1, 0), nullptr);
}

TEST_F(EngineLifecycleTest, EverythingIsHarmlessWithoutAnEngine) {
  const std::string path = Tone("a.wav");
  // Handles from an engine that has gone must not be touched once it is gone.
  KlangStart(AUDIOSHIM_DRIVER_NULL, 0);
  AudioShimSoundSource* source = getSoundSource(path.c_str());
  AudioShimSound* sound = Play2D(source, 1, 0, 1);
  ASSERT_NE(sound, nullptr);
  KlangStop();

  EXPECT_EQ(getSoundSource(path.c_str()), nullptr);
  EXPECT_EQ(AddSound(path.c_str(), 0), nullptr);
  setDefault3DSoundMinDistance(3.0f);
  EXPECT_EQ(Play2D(source, 1, 1, 1), nullptr);
  EXPECT_EQ(Play3D(source, 1, 2, 3, 1, 1, 1), nullptr);
  EXPECT_EQ(Play3DFile(path.c_str(), 1, 2, 3, 1, 1, 1, 0, 0), nullptr);
  // Without an engine the volume reads 0, not the 1 that a fresh engine reports.
  EXPECT_EQ(GetMasterSoundVolume(), 0.0f);
  SetMasterSoundVolume(0.5f);
  EXPECT_EQ(SoundCount(), 0);
  ListenerPosition(1, 2, 3, 0, 0, 1, 0, 0, 0, 0, 1, 0);
  StopAllSounds();

  ExpectEverySoundCallIsInert(sound);
  // None of the calls above may start an engine as a side effect.
  EXPECT_EQ(GetRunningSoundEngine(), nullptr);
}

}  // namespace
}  // namespace ZO::Testing
