#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "device/host/tone_synth.h"

namespace haybop {
namespace {

constexpr int kRate = ToneSynth::kSampleRate;

std::vector<float> Render(ToneSynth& synth, std::size_t count) {
  std::vector<float> samples(count);
  // In callback-sized blocks, as the device asks for them.
  for (std::size_t at = 0; at < count; at += 256) {
    synth.Render(std::span<float>(samples).subspan(at, std::min<std::size_t>(256, count - at)));
  }
  return samples;
}

// Rising zero crossings, placed between samples, over [from, to). Only a
// crossing after a real trough counts, so ripples near zero do not.
double MeasureFrequency(const std::vector<float>& s, std::size_t from, std::size_t to) {
  constexpr float kTrough = -0.05F;
  double first = -1, last = -1;
  int crossings = 0;
  bool armed = false;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (s[i] < kTrough) armed = true;
    if (armed && s[i - 1] < 0 && s[i] >= 0) {
      const double t = static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
      armed = false;
    }
  }
  return (crossings - 1) / ((last - first) / kRate);
}

// Strength of one frequency in s[from, to), Hann-windowed.
double Magnitude(const std::vector<float>& s, std::size_t from, std::size_t to, double hz) {
  const double w = 2 * std::numbers::pi * hz / kRate;
  double re = 0, im = 0;
  const double n = static_cast<double>(to - from);
  for (std::size_t i = from; i < to; ++i) {
    const double k = static_cast<double>(i - from);
    const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * k / n);
    re += s[i] * hann * std::cos(w * k);
    im -= s[i] * hann * std::sin(w * k);
  }
  return std::hypot(re, im);
}

TEST(SpeakerFrequencyTest, IsTheTimerClockOverAWholeDivisor) {
  struct Case {
    unsigned hz;
    double expected;
  };
  const Case cases[] = {
      {19, 1193181.0 / 62799}, {100, 1193181.0 / 11931}, {440, 1193181.0 / 2711},
      {2500, 1193181.0 / 477}, {12000, 1193181.0 / 99},  {65535, 1193181.0 / 18},
      {1193181, 1193181.0},    {4000000, 1193181.0},  // a divisor never below 1
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SpeakerFrequency(c.hz), c.expected) << c.hz;
  EXPECT_EQ(SpeakerFrequency(0), 0);
}

class ToneFrequencyTest : public testing::TestWithParam<unsigned> {};

TEST_P(ToneFrequencyTest, SoundsAtTheTimerFrequency) {
  const unsigned hz = GetParam();
  ToneSynth synth;
  synth.Schedule(0, hz);
  const std::vector<float> s = Render(synth, kRate);
  const double expected = SpeakerFrequency(hz);
  EXPECT_NEAR(MeasureFrequency(s, kRate / 10, kRate), expected, expected * 1e-4) << hz;
}

// Low, middle and high tones; at 12000 the timer's rule is 52 Hz off the request.
INSTANTIATE_TEST_SUITE_P(Tones, ToneFrequencyTest,
                         testing::Values(30U, 100U, 440U, 2500U, 5000U, 12000U));

TEST(ToneSynthTest, HighRequestsKeepTheTimerRuleNotTheRequest) {
  ToneSynth synth;
  synth.Schedule(0, 12000);
  const std::vector<float> s = Render(synth, kRate);
  EXPECT_GT(std::abs(MeasureFrequency(s, kRate / 10, kRate) - 12000.0), 40.0);
}

class BeepLengthTest : public testing::TestWithParam<unsigned> {};

// A tone that stops differs from one that goes on from the stop's sample
// exactly, and was silent before its start's sample exactly.
TEST_P(BeepLengthTest, StartsAndStopsOnItsSamples) {
  const unsigned hz = GetParam();
  constexpr std::int64_t kStart = 1000, kStop = kStart + 960;
  ToneSynth beep, held;
  beep.Schedule(kStart, hz);
  beep.Schedule(kStop, 0);
  held.Schedule(kStart, hz);
  const std::vector<float> a = Render(beep, 4000);
  const std::vector<float> b = Render(held, 4000);
  std::size_t firstSound = 0;
  while (firstSound < a.size() && a[firstSound] == 0) ++firstSound;
  std::size_t firstDifference = 0;
  while (firstDifference < a.size() && a[firstDifference] == b[firstDifference]) ++firstDifference;
  EXPECT_EQ(firstSound, static_cast<std::size_t>(kStart));
  EXPECT_EQ(firstDifference, static_cast<std::size_t>(kStop));
}

INSTANTIATE_TEST_SUITE_P(Tones, BeepLengthTest, testing::Values(200U, 1000U, 3000U));

TEST(ToneSynthTest, FallsSilentAfterAStopAndSettles) {
  ToneSynth synth;
  synth.Schedule(0, 800);
  synth.Schedule(4800, 0);
  const std::vector<float> s = Render(synth, kRate);
  // Fading, not cut: the ramp still sounds just after the stop.
  EXPECT_NE(s[4800 + ToneSynth::kRampSamples / 2], 0.0F);
  // A millisecond after the ramp, every sample is exactly zero.
  for (std::size_t i = 4800 + 2 * ToneSynth::kRampSamples; i < s.size(); ++i)
    ASSERT_EQ(s[i], 0.0F) << i;
  EXPECT_TRUE(synth.Idle());
}

TEST(ToneSynthTest, UltrasonicRequestsAreSilent) {
  ToneSynth synth;
  synth.Schedule(0, 30000);
  for (float v : Render(synth, 4800)) ASSERT_EQ(v, 0.0F);
}

TEST(ToneSynthTest, StartsAndStopsWithoutAClick) {
  // 100 Hz: the stop falls on the flat top of a half period, where a hard
  // cut would jump by the whole volume in one sample.
  ToneSynth synth;
  synth.Schedule(1000, 100);
  synth.Schedule(1960, 0);
  const std::vector<float> s = Render(synth, 4000);
  auto largestStep = [&](std::size_t from, std::size_t to) {
    float largest = 0;
    for (std::size_t i = from; i < to; ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    return largest;
  };
  EXPECT_LT(largestStep(990, 1000 + ToneSynth::kRampSamples + 10), ToneSynth::kVolume / 10);
  EXPECT_LT(largestStep(1950, 1960 + ToneSynth::kRampSamples + 10), ToneSynth::kVolume / 10);
  // The tone itself still has its edges, so the bound above can tell.
  EXPECT_GT(largestStep(1000, 1960), ToneSynth::kVolume / 4);
}

TEST(ToneSynthTest, AChangeOfToneKeepsTheWaveWhole) {
  ToneSynth synth;
  synth.Schedule(0, 500);
  synth.Schedule(3000, 700);
  const std::vector<float> s = Render(synth, 8000);
  auto largestStep = [&](std::size_t from, std::size_t to) {
    float largest = 0;
    for (std::size_t i = from; i < to; ++i) largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    return largest;
  };
  // Around the change the wave moves no faster than either tone does alone.
  const float steady = std::max(largestStep(1000, 2500), largestStep(5000, 8000));
  EXPECT_LE(largestStep(2500, 4000), steady * 1.02F);
  EXPECT_NEAR(MeasureFrequency(s, 1000, 3000), SpeakerFrequency(500), 1.0);
  EXPECT_NEAR(MeasureFrequency(s, 4000, 8000), SpeakerFrequency(700), 1.0);
}

TEST(ToneSynthTest, LeavesNoAliasesBetweenTheHarmonics) {
  // 2002 Hz: the harmonics above half the sample rate would fold back to
  // whistles at these frequencies in a plain square wave.
  const unsigned hz = 2000;
  const double f = SpeakerFrequency(hz);
  ToneSynth synth;
  synth.Schedule(0, hz);
  const std::vector<float> s = Render(synth, kRate);
  const double fundamental = Magnitude(s, 4800, kRate, f);
  int checked = 0;
  for (int k = 13; k < 200; k += 2) {
    const double folded = std::abs(std::remainder(k * f, static_cast<double>(kRate)));
    bool nearHarmonic = false;
    for (int h = 1; h * f < kRate / 2.0; h += 2) nearHarmonic |= std::abs(folded - h * f) < 100;
    if (nearHarmonic || folded < 200 || folded > 16000) continue;
    ++checked;
    EXPECT_LT(20 * std::log10(Magnitude(s, 4800, kRate, folded) / fundamental), -60.0)
        << folded << " Hz";
  }
  EXPECT_GT(checked, 20);
}

TEST(ToneSynthTest, ChangesAtOneSampleLeaveTheLastAndStayInOrder) {
  ToneSynth a, b;
  a.Schedule(100, 300);
  a.Schedule(100, 600);
  a.Schedule(50, 900);  // earlier than the last: taken as at 100 too
  b.Schedule(100, 900);
  EXPECT_EQ(Render(a, 2000), Render(b, 2000));
}

}  // namespace
}  // namespace haybop
