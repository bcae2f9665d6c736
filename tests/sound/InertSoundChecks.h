// A sound handle that must be left alone (null, or from an engine that has stopped): every
// per-sound call on it does nothing and reads back zero.
#pragma once

#include "AudioShim.h"

#include <gtest/gtest.h>

namespace ZO::Testing {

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
  float x = 9, y = 9, z = 9;
  GetPositionSND(sound, &x, &y, &z);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(z, 0.0f);
  EXPECT_EQ(GetPlayPositionSND(sound), 0u);
}

}  // namespace ZO::Testing
