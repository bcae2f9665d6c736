// 3D sounds as a game hears them: left-handed coordinates, the listener's place and heading,
// and levels that fall off with distance between the min and max distance.
#include "LoopbackRender.h"
#include "SoundChecks.h"

namespace ZO::Testing {
namespace {

// Levels are ratios of renders of the same looped tone, so OpenAL's gain fades and resampling
// are the only error.
constexpr float kLevelTolerance = 0.02f;

struct Level {
  float left;
  float right;
  float Total() const { return left + right; }
};

class Sound3DTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    Tone tone;
    tone.seconds = 1.0f;
    source = ToneSource("tone.wav", tone);
  }

  // The level of a looped tone at the position, as the listener hears it now.
  Level LevelAt(float x, float y, float z, float minDistance = -1.0f, float maxDistance = -1.0f) {
    AudioShimSound* sound = Play3D(source, x, y, z, 1, 0, 1);
    EXPECT_NE(sound, nullptr);
    if (minDistance >= 0.0f) SetMinDistanceSND(sound, minDistance);
    if (maxDistance >= 0.0f) SetMaxDistanceSND(sound, maxDistance);
    const Rendered rendered = Render(0.15f).After(0.05f);
    SetStopSND(sound);
    return {Rms(rendered.left), Rms(rendered.right)};
  }

  AudioShimSoundSource* source = nullptr;
};

void PlaceListener(float x, float y, float z, float lookX, float lookY, float lookZ) {
  ListenerPosition(x, y, z, lookX, lookY, lookZ, 0, 0, 0, 0, 1, 0);
}

TEST_F(Sound3DTest, SoundOnTheListenersRightIsLouderOnTheRight) {
  // The listener starts at the origin looking along +z with +y up: +x is on the right.
  const Level right = LevelAt(3, 0, 0);
  EXPECT_GT(right.right, 3.0f * right.left);
  const Level left = LevelAt(-3, 0, 0);
  EXPECT_GT(left.left, 3.0f * left.right);
  // Straight ahead and straight behind are centred.
  for (float z : {3.0f, -3.0f}) {
    const Level centred = LevelAt(0, 0, z);
    EXPECT_NEAR(centred.left, centred.right, kLevelTolerance * centred.left) << z;
  }
}

TEST_F(Sound3DTest, MovingOrTurningTheListenerFlipsTheSides) {
  enum class Heard { OnTheLeft, OnTheRight, Centred };
  struct ListenerCase {
    const char* what;
    float x, z, lookX, lookZ;
    Heard heard;  // a sound at (5, 0, 0)
  };
  for (const ListenerCase& listener : {
           ListenerCase{"at the origin looking +z", 0, 0, 0, 1, Heard::OnTheRight},
           ListenerCase{"moved past the sound", 10, 0, 0, 1, Heard::OnTheLeft},
           ListenerCase{"turned to look -z", 0, 0, 0, -1, Heard::OnTheLeft},
           ListenerCase{"moved past and turned", 10, 0, 0, -1, Heard::OnTheRight},
           ListenerCase{"looking at the sound from +z", 5, 5, 0, -1, Heard::Centred},
           ListenerCase{"looking +x from beside it", 5, -5, 1, 0, Heard::OnTheLeft},
       }) {
    SCOPED_TRACE(listener.what);
    PlaceListener(listener.x, 0, listener.z, listener.lookX, 0, listener.lookZ);
    const Level level = LevelAt(5, 0, 0);
    switch (listener.heard) {
      case Heard::OnTheLeft: EXPECT_GT(level.left, 3.0f * level.right); break;
      case Heard::OnTheRight: EXPECT_GT(level.right, 3.0f * level.left); break;
      case Heard::Centred: EXPECT_NEAR(level.left, level.right, kLevelTolerance * level.left); break;
    }
  }
}

TEST_F(Sound3DTest, LevelFallsAsMinDistanceOverDistanceBetweenMinAndMax) {
  // Straight ahead, so that only the distance changes the level.
  const float reference = LevelAt(0, 0, 2, 2.0f).Total();
  struct DistanceCase {
    float distance, minDistance, maxDistance, expectedRatio;  // to the level at the min distance
  };
  for (const DistanceCase& c : {
           DistanceCase{4, 2, 1e9f, 0.5f},
           DistanceCase{8, 2, 1e9f, 0.25f},
           DistanceCase{1, 2, 1e9f, 1.0f},     // inside the min distance: full level
           DistanceCase{0.1f, 2, 1e9f, 1.0f},
           DistanceCase{16, 2, 8, 0.25f},      // beyond the max distance: no quieter than at it
           DistanceCase{12, 4, 1e9f, 1.0f / 3.0f},  // the min distance sets where the fall begins
       }) {
    SCOPED_TRACE(c.distance);
    const float level = LevelAt(0, 0, c.distance, c.minDistance, c.maxDistance).Total();
    EXPECT_NEAR(level / reference, c.expectedRatio, kLevelTolerance);
  }
}

TEST_F(Sound3DTest, ListenerMovingTowardsASoundHearsItHigher) {
  // A listener moving at a tenth of the speed of sound (343.3 units per second) hears a source
  // at rest 10 % higher when it moves towards it and 10 % lower when it moves away; across the
  // line to the sound, the pitch stays. The sound is ahead along +z, as the host sees it.
  constexpr float kSpeedOfSound = 343.3f;
  constexpr float kSpeed = kSpeedOfSound / 10.0f;
  struct VelocityCase {
    const char* what;
    float velocityX, velocityZ, expectedRatio;
  };
  AudioShimSound* sound = Play3D(source, 0, 0, 10, 1, 0, 1);
  for (const VelocityCase& c : {VelocityCase{"towards", 0, kSpeed, 1.1f}, VelocityCase{"away", 0, -kSpeed, 0.9f},
                                VelocityCase{"across", kSpeed, 0, 1.0f}, VelocityCase{"at rest", 0, 0, 1.0f}}) {
    SCOPED_TRACE(c.what);
    ListenerPosition(0, 0, 0, 0, 0, 1, c.velocityX, 0, c.velocityZ, 0, 1, 0);
    const Rendered rendered = Render(0.4f).After(0.1f);
    EXPECT_NEAR(MeasuredFrequency(rendered.left, rendered.sampleRate), 440.0f * c.expectedRatio, 1.0f);
  }
  SetStopSND(sound);
}

TEST_F(Sound3DTest, DefaultMinDistanceAppliesToSoundsStartedAfterIt) {
  AudioShimSound* before = Play3D(source, 0, 0, 4, 1, 0, 1);
  EXPECT_FLOAT_EQ(GetMinDistanceSND(before), 1.0f);
  setDefault3DSoundMinDistance(4.0f);
  EXPECT_FLOAT_EQ(GetMinDistanceSND(before), 1.0f);
  SetStopSND(before);
  AudioShimSound* after = Play3D(source, 0, 0, 4, 1, 0, 1);
  EXPECT_FLOAT_EQ(GetMinDistanceSND(after), 4.0f);
  SetStopSND(after);
  // At 4 the new default min distance gives the full level, as 1 does at distance 1.
  EXPECT_NEAR(LevelAt(0, 0, 4).Total() / LevelAt(0, 0, 1, 1.0f).Total(), 1.0f, kLevelTolerance);
}

TEST_F(Sound3DTest, MovingTheSoundMovesWhereItIsHeard) {
  AudioShimSound* sound = Play3D(source, -3, 0, 0, 1, 0, 1);
  const Rendered onTheLeft = Render(0.15f).After(0.05f);
  EXPECT_GT(Rms(onTheLeft.left), 3.0f * Rms(onTheLeft.right));
  SetPositionSND(sound, 3, 1, 2);
  ExpectPositionOf(sound, 3, 1, 2);
  const Rendered onTheRight = Render(0.15f).After(0.05f);
  EXPECT_GT(Rms(onTheRight.right), 3.0f * Rms(onTheRight.left));
}

TEST_F(Sound3DTest, Play3DFileLoadsOnceAndPlaysAtThePosition) {
  Tone tone;
  const std::string path = files.Path("file.wav");
  WriteToneWav(path, tone);
  const int sourcesBefore = SoundCount();
  AudioShimSound* sound = Play3DFile(path.c_str(), 4, 0, 0, 0, 0, 1, AUDIOSHIM_STREAM_FROM_FILE, 1);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(SoundCount(), sourcesBefore + 1);
  const Rendered rendered = Render(0.15f).After(0.05f);
  EXPECT_GT(Rms(rendered.right), 3.0f * Rms(rendered.left));
  // The second play of the same file shares its source.
  EXPECT_EQ(Play3DFile(path.c_str(), 0, 0, 0, 0, 0, 0, AUDIOSHIM_DECODE_INTO_MEMORY, 0), nullptr);
  EXPECT_EQ(SoundCount(), sourcesBefore + 1);
  EXPECT_EQ(AddSound(path.c_str(), AUDIOSHIM_DECODE_INTO_MEMORY), getSoundSource(path.c_str()));
}

}  // namespace
}  // namespace ZO::Testing
