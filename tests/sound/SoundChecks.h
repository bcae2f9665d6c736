// Checks on sound handles that more than one test file makes.
#pragma once

#include "AudioShim.h"

#include <gtest/gtest.h>

namespace ZO::Testing {

// The sound reads back exactly this position (positions are stored as given).
inline void ExpectPositionOf(AudioShimSound* sound, float x, float y, float z) {
  float readX = 9, readY = 9, readZ = 9;
  GetPositionSND(sound, &readX, &readY, &readZ);
  EXPECT_EQ(readX, x);
  EXPECT_EQ(readY, y);
  EXPECT_EQ(readZ, z);
}

// A sound handle that must be left alone (null, or from an engine that has stopped): every
// per-sound call on it does nothing and reads back zero.
inline void ExpectEverySoundCallIsInert(AudioShimSound* sound) {
  SetPauseSND(sound, 1);
  EXPECT_EQ(IsPausedSND(sound), 0);
  SetStopSND(sound);
  SetVolumeSND(sound, 0.5f);
  EXPECT_EQ(GetVolumeSND(sound), 0.0f);
  SetPanSND(sound, 0.5f);
  EXPECT_EQ(GetPanSND(sound), 0.0f);
  EXPECT_EQ(IsLoopSND(sound), 0);
  EXPECT_EQ(IsFinishedSND(sound), 0);
  SetMinDistanceSND(sound, 2.0f);
  EXPECT_EQ(GetMinDistanceSND(sound), 0.0f);
  SetMaxDistanceSND(sound, 2.0f);
  EXPECT_EQ(GetMaxDistanceSND(sound), 0.0f);
  SetPositionSND(sound, 1, 2, 3);
  ExpectPositionOf(sound, 0, 0, 0);
  EXPECT_EQ(GetPlayPositionSND(sound), 0u);
}

}  // namespace ZO::Testing
