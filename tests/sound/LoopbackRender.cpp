/*
 * Runs the engine for the sound tests and measures what it mixes. Render pulls interleaved frames
 * from the engine and splits them per channel; After drops the start, and Rms and
 * MeasuredFrequency each reduce a channel to one number. SetUp must succeed first, as Render works
 * on the engine it stores.
 */
#include "LoopbackRender.h"

#include <cmath>

namespace ZO::Testing {

Rendered Rendered::After(float fromSeconds) const {
  // Clamped, so a start past the end gives empty channels; at 48000 Hz, 0.05 s skips 2400 frames.
  // Both channels must be equally long.
  const size_t first = std::min(left.size(), size_t(std::lround(double(fromSeconds) * sampleRate)));
  Rendered part;
  part.sampleRate = sampleRate;
  part.left.assign(left.begin() + std::ptrdiff_t(first), left.end());
  part.right.assign(right.begin() + std::ptrdiff_t(first), right.end());
  return part;
}

float Rms(const std::vector<float>& samples) {
  if (samples.empty()) return 0.0f;
  double sum = 0.0;
  for (float sample : samples) sum += double(sample) * sample;
  return float(std::sqrt(sum / double(samples.size())));
}

float MeasuredFrequency(const std::vector<float>& samples, int sampleRate) {
  // Crossing times are interpolated between samples, so a few hundred cycles give the
  // frequency to a small fraction of a hertz.
  double firstCrossing = -1.0, lastCrossing = -1.0;
  int crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    // Strictly negative before, so a sample of exactly 0 counts once and the divisor stays above
    // zero. From -0.25 to 0.75 the crossing lies 0.25 of a sample on.
    if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
      const double at = double(i - 1) + double(-samples[i - 1]) / double(samples[i] - samples[i - 1]);
      if (crossings == 0) firstCrossing = at;
      lastCrossing = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0f;
  // Crossings enclose one cycle fewer than their count: 3 of them spanning 200 samples at 48000 Hz
  // give 2 * 48000 / 200 = 480 Hz.
  return float((crossings - 1) * double(sampleRate) / (lastCrossing - firstCrossing));
}

void LoopbackTest::SetUp() {
  KlangStart(AUDIOSHIM_DRIVER_NULL, AUDIOSHIM_OPTION_DEFAULT);
  engine = GetRunningSoundEngine();
  ASSERT_NE(engine, nullptr) << "the null output needs no device and must always start";
  engine->GetOutput().SetPaced(false);
}

void LoopbackTest::TearDown() { KlangStop(); }

Rendered LoopbackTest::Render(float seconds) {
  Rendered rendered;
  rendered.sampleRate = engine->GetOutput().GetSampleRate();
  const size_t frames = size_t(std::lround(double(seconds) * rendered.sampleRate));
  std::vector<float> interleaved(frames * SoundOutput::kNullOutputChannelCount);
  engine->Render(interleaved.data(), int64_t(frames));
  rendered.left.resize(frames);
  rendered.right.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    rendered.left[i] = interleaved[2 * i];
    rendered.right[i] = interleaved[2 * i + 1];
  }
  return rendered;
}

AudioShimSoundSource* LoopbackTest::ToneSource(const std::string& fileName, const Tone& tone, int streamMode) {
  const std::string path = files.Path(fileName);
  WriteToneWav(path, tone);
  AudioShimSoundSource* source = AddSound(path.c_str(), streamMode);
  EXPECT_NE(source, nullptr) << path;
  return source;
}

}  // namespace ZO::Testing
