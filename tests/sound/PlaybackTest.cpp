// What a 2D sound sounds like at the output: its pitch, level, pause, loop, end and position.
#include "LoopbackRender.h"

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace ZO::Testing {
namespace {

// Every level below compares two renders of the same tone, so a couple of percent covers
// OpenAL's resampling and gain fades.
constexpr float kLevelTolerance = 0.02f;
// Below this RMS the output counts as silent (a full-scale sine has an RMS of 0.7).
constexpr float kSilence = 1.0e-4f;

using PlaybackTest = LoopbackTest;

struct FormatCase {
  const char* fileName;
  int sndfileFormat;  // 0: our own 16-bit WAV writer
  int sampleRate;
  int channelCount;
  int streamMode;
};

TEST_F(PlaybackTest, ToneComesOutAtItsFrequencyAndLevelInEveryFormatAndMode) {
  // Each file is heard against the same tone as a 16-bit WAV decoded into memory: the same
  // pitch and the same level. A quiet tone shows any decoder that rescales to the file's peak.
  struct Played {
    float frequencyLeft, frequencyRight, levelLeft, levelRight;
  };
  auto play = [&](const std::string& path, int streamMode) {
    AudioShimSound* sound = Play2D(AddSound(path.c_str(), streamMode), 0, 0, 1);
    EXPECT_NE(sound, nullptr);
    const Rendered rendered = Render(0.6f).After(0.05f);
    SetStopSND(sound);
    return Played{MeasuredFrequency(rendered.left, rendered.sampleRate), MeasuredFrequency(rendered.right, rendered.sampleRate),
                  Rms(rendered.left), Rms(rendered.right)};
  };
  for (const FormatCase& format : {
           FormatCase{"mono.wav", 0, 44100, 1, AUDIOSHIM_STREAM_AUTO_DETECT},
           FormatCase{"low-rate.wav", 0, 22050, 1, AUDIOSHIM_DECODE_INTO_MEMORY},
           FormatCase{"stereo.wav", 0, 48000, 2, AUDIOSHIM_STREAM_AUTO_DETECT},
           FormatCase{"streamed.wav", 0, 22050, 1, AUDIOSHIM_STREAM_FROM_FILE},
           FormatCase{"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 1, AUDIOSHIM_STREAM_AUTO_DETECT},
           FormatCase{"double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 44100, 2, AUDIOSHIM_STREAM_FROM_FILE},
           FormatCase{"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, AUDIOSHIM_STREAM_AUTO_DETECT},
           FormatCase{"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, AUDIOSHIM_STREAM_FROM_FILE},
           FormatCase{"opus.ogg", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 2, AUDIOSHIM_DECODE_INTO_MEMORY},
           FormatCase{"extensible.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 48000, 2, AUDIOSHIM_STREAM_FROM_FILE},
           FormatCase{"big-endian.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 44100, 1, AUDIOSHIM_STREAM_AUTO_DETECT},
           FormatCase{"tone.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 44100, 2, AUDIOSHIM_DECODE_INTO_MEMORY},
           FormatCase{"tone.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 44100, 1, AUDIOSHIM_STREAM_FROM_FILE},
           FormatCase{"tone.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, 1, AUDIOSHIM_STREAM_AUTO_DETECT},
           FormatCase{"tone.au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 44100, 2, AUDIOSHIM_STREAM_FROM_FILE},
           FormatCase{"tone.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 44100, 1, AUDIOSHIM_DECODE_INTO_MEMORY},
       }) {
    SCOPED_TRACE(format.fileName);
    Tone tone;
    tone.seconds = 1.0f;
    tone.amplitude = 0.1f;
    tone.sampleRate = format.sampleRate;
    tone.channelCount = format.channelCount;
    const std::string path = files.Path(format.fileName);
    if (format.sndfileFormat == 0) WriteToneWav(path, tone);
    else ASSERT_TRUE(WriteToneFile(path, tone, format.sndfileFormat));
    const std::string referencePath = files.Path(std::string("reference-") + format.fileName + ".wav");
    WriteToneWav(referencePath, tone);

    const Played played = play(path, format.streamMode);
    const Played reference = play(referencePath, AUDIOSHIM_DECODE_INTO_MEMORY);
    EXPECT_NEAR(played.frequencyLeft, tone.frequency, 1.0f);
    EXPECT_NEAR(played.frequencyRight, tone.frequency, 1.0f);
    EXPECT_GT(reference.levelLeft, 0.02f);
    EXPECT_NEAR(played.levelLeft / reference.levelLeft, 1.0f, kLevelTolerance);
    EXPECT_NEAR(played.levelRight / reference.levelRight, 1.0f, kLevelTolerance);
    // A centred sound is as loud on both sides.
    EXPECT_NEAR(played.levelLeft, played.levelRight, kLevelTolerance * played.levelLeft);
  }
}

TEST_F(PlaybackTest, HalfVolumeHalvesTheAmplitude) {
  Tone tone;
  tone.seconds = 2.0f;
  AudioShimSoundSource* source = ToneSource("tone.wav", tone);
  AudioShimSound* sound = Play2D(source, 1, 0, 1);
  const float full = Rms(Render(0.3f).After(0.05f).left);
  SetVolumeSND(sound, 0.5f);
  EXPECT_FLOAT_EQ(GetVolumeSND(sound), 0.5f);
  const float half = Rms(Render(0.3f).After(0.05f).left);
  EXPECT_NEAR(half / full, 0.5f, kLevelTolerance);

  // The master volume scales every sound on top of its own volume.
  SetMasterSoundVolume(0.5f);
  EXPECT_FLOAT_EQ(GetMasterSoundVolume(), 0.5f);
  const float quarter = Rms(Render(0.3f).After(0.05f).left);
  EXPECT_NEAR(quarter / full, 0.25f, kLevelTolerance);
  SetMasterSoundVolume(0.0f);
  EXPECT_LT(Rms(Render(0.3f).After(0.05f).left), kSilence);
}

TEST_F(PlaybackTest, PauseSilencesAndResumeCarriesOnFromTheSamePlace) {
  Tone tone;
  tone.seconds = 2.0f;
  AudioShimSound* sound = Play2D(ToneSource("tone.wav", tone), 0, 0, 1);
  EXPECT_GT(Rms(Render(0.2f).After(0.05f).left), 0.1f);

  SetPauseSND(sound, 1);
  EXPECT_EQ(IsPausedSND(sound), 1);
  Render(0.05f);  // the fade to silence
  const unsigned pausedAt = GetPlayPositionSND(sound);
  EXPECT_LT(Rms(Render(0.3f).left), kSilence);
  EXPECT_EQ(GetPlayPositionSND(sound), pausedAt);

  SetPauseSND(sound, 0x100);  // only the low byte counts: this resumes
  EXPECT_EQ(IsPausedSND(sound), 0);
  const Rendered resumed = Render(0.3f).After(0.05f);
  EXPECT_NEAR(MeasuredFrequency(resumed.left, resumed.sampleRate), tone.frequency, 1.0f);
  EXPECT_NEAR(double(GetPlayPositionSND(sound)), pausedAt + 300.0, 30.0);
  EXPECT_EQ(IsFinishedSND(sound), 0);
}

TEST_F(PlaybackTest, SoundStartedPausedIsSilentUntilResumed) {
  Tone tone;
  AudioShimSoundSource* source = ToneSource("tone.wav", tone);
  // Started paused, it comes back even though it is not tracked: only the host can start it.
  AudioShimSound* sound = Play2D(source, 0, 1, 0);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(IsPausedSND(sound), 1);
  EXPECT_LT(Rms(Render(0.2f).left), kSilence);
  EXPECT_EQ(GetPlayPositionSND(sound), 0u);
  SetPauseSND(sound, 0);
  EXPECT_GT(Rms(Render(0.2f).After(0.05f).left), 0.1f);
}

TEST_F(PlaybackTest, SoundEndsAtItsLengthUnlessLooped) {
  for (int streamMode : {AUDIOSHIM_DECODE_INTO_MEMORY, AUDIOSHIM_STREAM_FROM_FILE}) {
    SCOPED_TRACE(streamMode);
    Tone tone;
    tone.seconds = 0.25f;
    const std::string name = "short" + std::to_string(streamMode) + ".wav";
    AudioShimSoundSource* source = ToneSource(name, tone, streamMode);
    AudioShimSound* once = Play2D(source, 0, 0, 1);
    AudioShimSound* looped = Play2D(source, 1, 0, 1);
    EXPECT_EQ(IsLoopSND(once), 0);
    EXPECT_EQ(IsLoopSND(looped), 1);
    SetPanSND(once, -1.0f);  // once on the left, looped on the right
    SetPanSND(looped, 1.0f);

    const Rendered rendered = Render(1.1f);
    // Long after the quarter second, the looped one still plays and the other has stopped.
    const Rendered tail = rendered.After(0.5f);
    EXPECT_LT(Rms(tail.left), kSilence);
    EXPECT_GT(Rms(tail.right), 0.1f);
    EXPECT_NEAR(MeasuredFrequency(tail.right, tail.sampleRate), tone.frequency, 1.0f);

    EXPECT_EQ(IsFinishedSND(once), 1);
    EXPECT_EQ(GetPlayPositionSND(once), 250u);  // a finished sound stays at its end
    EXPECT_EQ(IsFinishedSND(looped), 0);
    // Four loops of a quarter second and 0.1 s into the fifth.
    EXPECT_NEAR(double(GetPlayPositionSND(looped)), 100.0, 15.0);
    SetStopSND(looped);
    EXPECT_EQ(IsFinishedSND(looped), 1);
  }
}

TEST_F(PlaybackTest, PlayPositionFollowsRenderedTime) {
  for (int streamMode : {AUDIOSHIM_DECODE_INTO_MEMORY, AUDIOSHIM_STREAM_FROM_FILE}) {
    SCOPED_TRACE(streamMode);
    Tone tone;
    tone.seconds = 3.0f;
    tone.sampleRate = 22050;  // positions count in the file's time, not the output's
    AudioShimSound* sound = Play2D(ToneSource("long" + std::to_string(streamMode) + ".wav", tone, streamMode), 0, 0, 1);
    EXPECT_EQ(GetPlayPositionSND(sound), 0u);
    unsigned previous = 0;
    for (int step = 1; step <= 4; ++step) {
      Render(0.5f);
      const unsigned position = GetPlayPositionSND(sound);
      EXPECT_NEAR(double(position), 500.0 * step, 25.0);
      EXPECT_GT(position, previous);
      previous = position;
    }
    SetStopSND(sound);
    EXPECT_EQ(IsFinishedSND(sound), 1);
    EXPECT_EQ(GetPlayPositionSND(sound), previous);  // a stopped sound stays where it stopped
  }
}

// Decoders can claim any frame count, up to INT64_MAX for a file whose end they cannot find.
TEST(PlayPositionTest, MillisecondsHoldForAnyFrameCountADecoderReports) {
  struct PositionCase {
    int64_t frame;
    int32_t sampleRate;
    uint32_t milliseconds;
  };
  for (const PositionCase& c : {PositionCase{0, 44100, 0}, PositionCase{22050, 44100, 500}, PositionCase{44100 * 3 + 441, 44100, 3010},
                                PositionCase{int64_t(4294967) * 48000, 48000, 4294967000u},
                                PositionCase{int64_t(4294968) * 48000, 48000, UINT32_MAX},
                                PositionCase{INT64_MAX, 44100, UINT32_MAX}, PositionCase{INT64_MAX, 1, UINT32_MAX},
                                PositionCase{-1, 44100, 0}, PositionCase{44100, 0, 0}})
    EXPECT_EQ(MillisecondsAt(c.frame, c.sampleRate), c.milliseconds) << c.frame << " at " << c.sampleRate;
}

TEST_F(PlaybackTest, PanMovesA2DSoundToOneSide) {
  Tone tone;
  tone.seconds = 2.0f;
  for (int channelCount : {1, 2}) {
    SCOPED_TRACE(channelCount);
    tone.channelCount = channelCount;
    AudioShimSound* sound = Play2D(ToneSource("pan" + std::to_string(channelCount) + ".wav", tone), 1, 0, 1);
    for (float pan : {-1.0f, 1.0f}) {
      SetPanSND(sound, pan);
      EXPECT_FLOAT_EQ(GetPanSND(sound), pan);
      const Rendered rendered = Render(0.2f).After(0.05f);
      const float near = pan < 0 ? Rms(rendered.left) : Rms(rendered.right);
      const float far = pan < 0 ? Rms(rendered.right) : Rms(rendered.left);
      EXPECT_GT(near, 0.1f);
      EXPECT_LT(far, 0.1f * near) << "pan " << pan;
    }
    SetPanSND(sound, 7.0f);
    EXPECT_FLOAT_EQ(GetPanSND(sound), 1.0f);
    SetStopSND(sound);
  }
}

TEST_F(PlaybackTest, UntrackedSoundsAreFreedOnceFinishedAndTrackedOnesKept) {
  Tone tone;
  tone.seconds = 0.2f;
  AudioShimSoundSource* source = ToneSource("tone.wav", tone);
  EXPECT_EQ(Play2D(source, 0, 0, 0), nullptr);
  EXPECT_EQ(Play3D(source, 1, 0, 0, 0, 0, 0x100), nullptr);  // 0x100: not tracked
  AudioShimSound* tracked = Play2D(source, 0, 0, 1);
  ASSERT_NE(tracked, nullptr);
  EXPECT_EQ(engine->GetSoundCount(), 3);
  // The untracked ones are still heard.
  EXPECT_GT(Rms(Render(0.1f).After(0.05f).left), 0.1f);
  Render(0.3f);
  EXPECT_EQ(engine->GetSoundCount(), 1);
  EXPECT_EQ(IsFinishedSND(tracked), 1);

  // Looped untracked sounds go when everything is stopped.
  EXPECT_EQ(Play2D(source, 1, 0, 0), nullptr);
  Render(0.5f);
  EXPECT_EQ(engine->GetSoundCount(), 2);
  StopAllSounds();
  EXPECT_EQ(engine->GetSoundCount(), 1);
  EXPECT_LT(Rms(Render(0.2f).After(0.05f).left), kSilence);
}

TEST_F(PlaybackTest, StopAllSoundsFinishesEverySound) {
  Tone tone;
  AudioShimSoundSource* source = ToneSource("tone.wav", tone);
  AudioShimSound* playing = Play2D(source, 1, 0, 1);
  AudioShimSound* paused = Play3D(source, 0, 0, 2, 0, 1, 1);
  Render(0.1f);
  StopAllSounds();
  EXPECT_EQ(IsFinishedSND(playing), 1);
  EXPECT_EQ(IsFinishedSND(paused), 1);
  EXPECT_LT(Rms(Render(0.2f).After(0.05f).left), kSilence);
  // A finished sound cannot be brought back.
  SetPauseSND(paused, 0);
  EXPECT_LT(Rms(Render(0.2f).After(0.05f).left), kSilence);
  EXPECT_EQ(IsFinishedSND(paused), 1);
}

TEST_F(PlaybackTest, UpToTheVoiceLimitSoundsPlayAtOnceAndPastItPlayNothing) {
  Tone tone;
  AudioShimSoundSource* source = ToneSource("tone.wav", tone);
  // Paused sounds hold their voice as playing ones do; 2D and 3D sounds share the voices.
  std::vector<AudioShimSound*> sounds;
  for (int i = 0; i < AUDIOSHIM_MAX_PLAYING_SOUNDS; ++i) {
    AudioShimSound* sound = i % 2 ? Play2D(source, 1, i % 3 == 0, 1) : Play3D(source, 0, 0, 2, 1, i % 3 == 0, 1);
    ASSERT_NE(sound, nullptr) << "sound " << i;
    sounds.push_back(sound);
  }
  EXPECT_EQ(Play2D(source, 0, 0, 1), nullptr);
  EXPECT_EQ(Play3D(source, 0, 0, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(Play3DFile(files.Path("tone.wav").c_str(), 0, 0, 0, 0, 0, 1, 0, 0), nullptr);
  EXPECT_EQ(engine->GetSoundCount(), AUDIOSHIM_MAX_PLAYING_SOUNDS);
  // The sounds already playing carry on.
  SetMasterSoundVolume(1.0f / AUDIOSHIM_MAX_PLAYING_SOUNDS);
  EXPECT_GT(Rms(Render(0.1f).After(0.05f).left), 0.01f);
  EXPECT_EQ(IsFinishedSND(sounds[1]), 0);
  EXPECT_GT(GetPlayPositionSND(sounds[1]), 50u);

  // A finished sound gives its voice back.
  SetStopSND(sounds[1]);
  AudioShimSound* next = Play2D(source, 0, 0, 1);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(IsFinishedSND(next), 0);
  EXPECT_EQ(Play2D(source, 0, 0, 1), nullptr);
}

// A file damaged part way through decodes up to the damage and no further. Loaded like that it
// is refused; damaged on disk after a streamed source was loaded from it, it plays up to the
// damage and ends there, and a looped one starts over from there.
TEST_F(PlaybackTest, StreamedFileThatStopsDecodingPartWayEndsWhereItsDataEnds) {
  Tone tone;
  tone.seconds = 1.0f;
  tone.sampleRate = 48000;
  tone.channelCount = 2;
  const std::string path = files.Path("song.ogg");
  ASSERT_TRUE(WriteToneFile(path, tone, SF_FORMAT_OGG | SF_FORMAT_OPUS));
  AudioShimSoundSource* source = AddSound(path.c_str(), AUDIOSHIM_STREAM_FROM_FILE);
  ASSERT_NE(source, nullptr);

  std::string bytes = ReadBytes(path);
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 200; ++i) bytes[i] = char(bytes[i] ^ 0x5A);
  WriteBytes(path, bytes);
  const DecodedLength length = DecodeStraightThrough(path);
  ASSERT_EQ(length.claimedFrames, 48000);
  ASSERT_GT(length.decodedFrames, 12000) << "the damage should be past the start";
  ASSERT_LT(length.decodedFrames, 40000) << "the damage should stop the decoder";
  const unsigned decodedMilliseconds = unsigned(length.decodedFrames * 1000 / tone.sampleRate);
  const std::string damaged = files.Path("damaged.ogg");
  WriteBytes(damaged, bytes);
  for (int mode : {AUDIOSHIM_DECODE_INTO_MEMORY, AUDIOSHIM_STREAM_FROM_FILE}) EXPECT_EQ(AddSound(damaged.c_str(), mode), nullptr) << mode;

  AudioShimSound* once = Play2D(source, 0, 0, 1);
  AudioShimSound* looped = Play2D(source, 1, 0, 1);
  ASSERT_NE(once, nullptr);
  ASSERT_NE(looped, nullptr);
  Render(1.3f);
  EXPECT_EQ(IsFinishedSND(once), 1);
  EXPECT_EQ(GetPlayPositionSND(once), decodedMilliseconds);
  EXPECT_EQ(IsFinishedSND(looped), 0);
  EXPECT_NEAR(double(GetPlayPositionSND(looped)), double(1300 % decodedMilliseconds), 15.0);
}

// A host that stalls for longer than a stream's queue lasts hears a gap, and then the rest of
// the file from where the gap began, not an early end.
TEST_F(PlaybackTest, StreamedSoundThatRanDryCarriesOnWhenTheHostCallsAgain) {
  Tone tone;
  tone.seconds = 3.0f;
  AudioShimSound* sound = Play2D(ToneSource("long.wav", tone, AUDIOSHIM_STREAM_FROM_FILE), 0, 0, 1);
  ASSERT_NE(sound, nullptr);
  // Mixing straight from the output, with none of the engine's housekeeping in between.
  const int chunks = int(1.5f * engine->GetOutput().GetSampleRate()) / SoundOutput::kChunkFrames;
  for (int chunk = 0; chunk < chunks; ++chunk) engine->GetOutput().RenderChunk(nullptr, SoundOutput::kChunkFrames);
  std::vector<float> dry(SoundOutput::kChunkFrames * SoundOutput::kNullOutputChannelCount);
  engine->GetOutput().RenderChunk(dry.data(), SoundOutput::kChunkFrames);
  EXPECT_LT(Rms(dry), kSilence) << "the queue should have run dry";

  EXPECT_EQ(IsFinishedSND(sound), 0);
  const unsigned resumedAt = GetPlayPositionSND(sound);
  EXPECT_GT(resumedAt, 500u);
  EXPECT_LT(resumedAt, 1500u);
  const Rendered rendered = Render(0.5f).After(0.05f);
  EXPECT_NEAR(MeasuredFrequency(rendered.left, rendered.sampleRate), tone.frequency, 1.0f);
  EXPECT_NEAR(double(GetPlayPositionSND(sound)), resumedAt + 500.0, 30.0);
}

}  // namespace
}  // namespace ZO::Testing
