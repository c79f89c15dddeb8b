/*
 * Checks the host's volume from the setting to the sound. The first tests work on a Volume alone:
 * its limits, steps, mute, title text and the keys that drive it. The next ones pass its gain to a
 * ToneSynth, render samples, and either measure their level in decibels or compare them one by one
 * with a reference tone. The last test sends the state through its stored text and back. Each test
 * builds its own objects, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "device/host/tone_synth.h"
#include "device/host/volume.h"

namespace haybop {
namespace {

TEST(VolumeTest, LevelsAreKeptWithinZeroToAHundred) {
  struct Case {
    int asked, kept;
  };
  // Values outside the range are clamped, not refused: 250 becomes 100, and a number near the
  // lower limit of int becomes 0.
  const Case cases[] = {{-5, 0},    {0, 0},     {4, 4},          {35, 35},
                        {100, 100}, {250, 100}, {-2147483647, 0}};
  for (const Case& c : cases) {
    Volume volume;
    volume.SetPercent(c.asked);
    EXPECT_EQ(volume.Percent(), c.kept) << c.asked;
  }
}

TEST(VolumeTest, AStepFromBetweenStepsGoesToTheNearestStepThatWay) {
  struct Case {
    int from, steps, to;
  };
  // Only the first step is short, as it lands on a multiple of ten; later ones are ten each. So 35
  // by 2 goes to 40 and then 50, not to 55.
  const Case cases[] = {{35, 1, 40}, {35, -1, 30}, {35, 2, 50},  {35, -2, 20},
                        {40, 1, 50}, {40, -1, 30}, {95, 1, 100}, {5, -1, 0}};
  for (const Case& c : cases) {
    Volume volume;
    volume.SetPercent(c.from);
    volume.Step(c.steps);
    EXPECT_EQ(volume.Percent(), c.to) << c.from << " by " << c.steps;
  }
}

TEST(VolumeTest, StepsStopAtTheEnds) {
  Volume volume;
  EXPECT_EQ(volume.Percent(), Volume::kDefaultPercent);
  volume.Step(1);
  EXPECT_EQ(volume.Percent(), Volume::kDefaultPercent + 10);
  volume.Step(5);
  EXPECT_EQ(volume.Percent(), 100);
  // The five steps up from 70 stopped at 100 and the excess is not remembered, so seven steps down
  // give 30.
  volume.Step(-7);
  EXPECT_EQ(volume.Percent(), 30);
  // Ten times this count does not fit in a 32-bit int, so a step has to be bounded before it is
  // scaled.
  volume.Step(-2147483647);
  EXPECT_EQ(volume.Percent(), 0);
  EXPECT_EQ(volume.Gain(), 0);
}

TEST(VolumeTest, TheTitleSaysTheLevelOrTheMute) {
  Volume volume;
  EXPECT_EQ(VolumeTitle("Haybop", volume), "Haybop - volume 60%");
  volume.SetPercent(35);
  EXPECT_EQ(VolumeTitle("Haybop", volume), "Haybop - volume 35%");
  volume.SetMuted(true);
  EXPECT_EQ(VolumeTitle("Haybop", volume), "Haybop - muted");
}

TEST(VolumeTest, MuteSilencesAndKeepsTheLevel) {
  Volume volume;
  volume.SetPercent(80);
  const double gain = volume.Gain();
  volume.SetMuted(true);
  EXPECT_EQ(volume.Gain(), 0);
  EXPECT_EQ(volume.Percent(), 80);
  volume.SetMuted(false);
  EXPECT_EQ(volume.Gain(), gain);
}

// The volume keys as a player presses them, from a level of 60 % unmuted:
// each press with what the title then says (empty: nothing to show).
TEST(VolumeTest, TheVolumeKeysStepUnmuteAndToggle) {
  struct Press {
    HostAction action;
    // True for the presses that a held key makes after its first.
    bool repeat;
    const char* title;
  };
  struct Case {
    const char* what;
    // Applied in order to one Volume; percent and muted below are the state after the last press.
    std::vector<Press> presses;
    int percent;
    bool muted;
  };
  const HostAction down = HostAction::kVolumeDown, up = HostAction::kVolumeUp;
  const HostAction mute = HostAction::kToggleMute;
  const Case cases[] = {
      {"a step down", {{down, false, "Haybop - volume 50%"}}, 50, false},
      {"held, a step down repeats",
       {{down, false, "Haybop - volume 50%"}, {down, true, "Haybop - volume 40%"}},
       40,
       false},
      {"mute, then a step up unmutes",
       {{mute, false, "Haybop - muted"}, {up, false, "Haybop - volume 70%"}},
       70,
       false},
      {"a step down unmutes too",
       {{mute, false, "Haybop - muted"}, {down, false, "Haybop - volume 50%"}},
       50,
       false},
      {"two presses of mute",
       {{mute, false, "Haybop - muted"}, {mute, false, "Haybop - volume 60%"}},
       60,
       false},
      {"a held mute toggles once",
       {{mute, false, "Haybop - muted"}, {mute, true, ""}, {mute, true, ""}},
       60,
       true},
      {"at the top a step still says the level",
       {{up, false, "Haybop - volume 70%"},
        {up, false, "Haybop - volume 80%"},
        {up, false, "Haybop - volume 90%"},
        {up, false, "Haybop - volume 100%"},
        {up, false, "Haybop - volume 100%"}},
       100,
       false},
      {"other host keys are no volume keys",
       {{HostAction::kToggleFullscreen, false, ""}, {HostAction::kNone, false, ""}},
       60,
       false},
  };
  for (const Case& c : cases) {
    Volume volume;
    for (const Press& press : c.presses) {
      // A step while muted does both things in one press: it moves the kept level and unmutes, so
      // 60 goes straight to 70. A press with nothing to show gives no title, compared here as the
      // empty string.
      const std::optional<std::string> title = PressVolumeKey(volume, press.action, press.repeat);
      EXPECT_EQ(title.value_or(""), press.title) << c.what;
    }
    EXPECT_EQ(volume.Percent(), c.percent) << c.what;
    EXPECT_EQ(volume.Muted(), c.muted) << c.what;
  }
}

TEST(VolumeTest, EachStepIsQuieterThanTheOneAbove) {
  EXPECT_EQ(VolumeGain(100), 1);
  EXPECT_EQ(VolumeGain(0), 0);
  for (int percent = 10; percent <= 100; percent += 10) {
    EXPECT_GT(VolumeGain(percent), VolumeGain(percent - 10)) << percent;
  }
}

// --- as recorded -------------------------------------------------------------

constexpr unsigned kFlightTone = 250;  // a cow half-way up the screen

// The synth carries on where the last call ended, so two calls in a row give one unbroken wave.
// The last block is shorter when count is no multiple of 240.
std::vector<float> Record(ToneSynth& synth, std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t at = 0; at < count; at += 240) {
    synth.Render(std::span<float>(samples).subspan(at, std::min<std::size_t>(240, count - at)));
  }
  return samples;
}

double RmsDbfs(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double{s[i]} * s[i];
  return 10 * std::log10(sum / static_cast<double>(to - from));
}

double SteadyToneDbfs(const Volume& volume) {
  ToneSynth synth;
  synth.SetGain(volume.Gain());
  synth.Schedule(0, kFlightTone);
  const std::vector<float> s = Record(synth, ToneSynth::kSampleRate);
  // The first 4800 samples are left out so that the tone's start does not weigh on the average.
  return RmsDbfs(s, 4800, s.size());
}

TEST(VolumeTest, AFlightToneAtFullDefaultAndHalfVolume) {
  Volume volume;
  volume.SetPercent(100);
  const double full = SteadyToneDbfs(volume);
  // Full is the speaker's old level: a square wave peaking at a quarter.
  EXPECT_NEAR(full, 20 * std::log10(ToneSynth::kVolume), 0.3);
  volume.SetPercent(Volume::kDefaultPercent);
  const double standard = SteadyToneDbfs(volume);
  // Comfortable beside other desktop sound.
  EXPECT_GT(standard, -22.0);
  EXPECT_LT(standard, -19.5);
  volume.SetPercent(50);
  // A drop of 12.04 dB is a gain of 0.25, so half the volume is a quarter of the amplitude.
  EXPECT_NEAR(SteadyToneDbfs(volume), full - 12.04, 0.05);
}

TEST(VolumeTest, MutedTheToneIsSilentToTheSample) {
  Volume volume;
  volume.SetMuted(true);
  ToneSynth synth;
  synth.SetGain(volume.Gain());
  synth.Schedule(100, kFlightTone);
  for (float v : Record(synth, 9600)) ASSERT_EQ(v, 0.0F);
}

TEST(VolumeTest, AChangeOfVolumeGlidesWithoutAClick) {
  // 100 Hz, whose flat half periods show the level as it goes: from full to
  // 10 % in the middle of one, against the same tone left at full.
  ToneSynth synth, full;
  synth.Schedule(0, 100);
  full.Schedule(0, 100);
  constexpr std::size_t kChange = 5040;
  // 5040 samples are 21 whole blocks and the 9600 after them are 40, so the joined recording and
  // the reference match index for index and block for block.
  std::vector<float> s = Record(synth, kChange);
  synth.SetGain(VolumeGain(10));
  const std::vector<float> after = Record(synth, 9600);
  s.insert(s.end(), after.begin(), after.end());
  const std::vector<float> reference = Record(full, s.size());
  // The gain as it went, where the wave is flat enough to tell.
  double last = 1;
  // Zero means "not yet" for both, which works because the loop starts at 1000, past the tone's
  // start.
  std::size_t lastAt = 0, reached = 0;
  for (std::size_t i = 1000; i < s.size(); ++i) {
    // Near a zero crossing the quotient below would blow up small differences, so only samples
    // close to the peak are used.
    if (std::abs(reference[i]) < 0.8F * ToneSynth::kVolume) continue;
    const double gain = s[i] / reference[i];
    if (i < kChange) {
      EXPECT_NEAR(gain, 1.0, 1e-6) << i;
    }
    if (lastAt > 0) {
      // No faster than the glide: no click.
      const double most = static_cast<double>(i - lastAt) / ToneSynth::kGainGlideSamples;
      // The allowed change grows with the distance from the last usable sample, since the gain
      // keeps gliding across the skipped edges. The extra tenth and 0.002 absorb rounding.
      EXPECT_LE(std::abs(gain - last), most * 1.1 + 0.002) << i;
    }
    if (reached == 0 && std::abs(gain - VolumeGain(10)) < 0.002) reached = i;
    last = gain;
    lastAt = i;
  }
  EXPECT_GT(reached, kChange);
  // The glide may end while the wave is on an edge, where no sample is judged; the 64 samples
  // allow for that.
  EXPECT_LE(reached, kChange + ToneSynth::kGainGlideSamples + 64);
  EXPECT_NEAR(last, VolumeGain(10), 1e-6);
}

TEST(VolumeTest, AKeptRecordReadsBackAndADamagedOneGivesTheDefault) {
  struct Case {
    const char* record;
    int percent;
    bool muted;
  };
  // The form is strict: a number from 0 to 100 without leading zeros, then nothing or exactly "
  // muted". Anything else gives 60 unmuted, even where a number could be read from it, as in
  // "0050" or "50 mute". The "5O" ends in a letter.
  const Case cases[] = {
      {"50", 50, false},
      {"0 muted", 0, true},
      {"100", 100, false},
      {"35 muted", 35, true},
      {"", 60, false},
      {"101", 60, false},
      {"-5", 60, false},
      {"5O", 60, false},
      {" muted", 60, false},
      {"50 mute", 60, false},
      {"50muted", 60, false},
      {"0050", 60, false},
      {"50 muted muted", 60, false},
      {"{\"v\":50}", 60, false},
      {"50\n", 60, false},
  };
  for (const Case& c : cases) {
    const Volume volume = ReadVolumeRecord(c.record);
    EXPECT_EQ(volume.Percent(), c.percent) << '"' << c.record << '"';
    EXPECT_EQ(volume.Muted(), c.muted) << '"' << c.record << '"';
  }
  // Every state a player can reach is kept as it was.
  for (int percent = 0; percent <= 100; ++percent) {
    // Level 0 and mute are both silent but stay separate states, so each level is tried with and
    // without mute.
    for (const bool muted : {false, true}) {
      Volume kept;
      kept.SetPercent(percent);
      kept.SetMuted(muted);
      const Volume read = ReadVolumeRecord(VolumeRecord(kept));
      EXPECT_EQ(read.Percent(), percent);
      EXPECT_EQ(read.Muted(), muted);
    }
  }
}

}  // namespace
}  // namespace haybop
