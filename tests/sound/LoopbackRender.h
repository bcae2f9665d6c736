// A running engine on the null output whose mix the test renders itself, and measurements of
// what comes out.
#pragma once

#include "AudioShim.h"
#include "AudioShimEngine.h"
#include "SoundFiles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ZO::Testing {

// Rendered stereo output, one vector per channel.
struct Rendered {
  std::vector<float> left;
  std::vector<float> right;
  int sampleRate = 0;

  // The part from `fromSeconds` on, for skipping the short fade OpenAL gives every change.
  Rendered After(float fromSeconds) const;
};

// Root mean square of the samples; 0 for none.
float Rms(const std::vector<float>& samples);
// The frequency of a steady tone from its upward zero crossings (0 when fewer than two).
float MeasuredFrequency(const std::vector<float>& samples, int sampleRate);

// Starts the engine on the null output with time standing still: sound advances only as the
// test renders it.
class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Rendered Render(float seconds);
  // A source from a tone written as 16-bit WAV into the scratch folder; fails the test if the
  // engine refuses it.
  AudioShimSoundSource* ToneSource(const std::string& fileName, const Tone& tone, int streamMode = AUDIOSHIM_STREAM_AUTO_DETECT);

  ScratchFolder files;
  SoundEngine* engine = nullptr;
};

}  // namespace ZO::Testing
