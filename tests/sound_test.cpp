// The speaker effects: their tones, their timing, and the sound switch.
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

using Tone = VirtualPlatform::ToneEvent;

// The frequencies that actually sounded, in order.
std::vector<unsigned> Heard(const std::vector<Tone>& tones) {
  // A zero entry records the speaker going quiet, so it is dropped along with the times; only
  // pitch and order are compared.
  std::vector<unsigned> heard;
  for (const Tone& t : tones)
    if (t.hz != 0) heard.push_back(t.hz);
  return heard;
}

// One effect with what it must produce: the total virtual time it takes, silences included, and
// the nonzero frequencies in order.
struct EffectCase {
  const char* name;
  std::function<void()> play;
  std::uint64_t durationMs;
  std::vector<unsigned> heard;
};

// Builds rising runs, each restarting at first: Series(250, 250, 10, 5) gives 250, 500 and so on
// to 2500, five times over.
std::vector<unsigned> Series(unsigned first, unsigned step, unsigned count, unsigned runs = 1) {
  std::vector<unsigned> out;
  for (unsigned r = 0; r < runs; ++r)
    for (unsigned i = 0; i < count; ++i) out.push_back(first + step * i);
  return out;
}

std::vector<unsigned> FanfareTones() {
  std::vector<unsigned> out;
  // Each round has two beats: i = 1 gives 380 and 280, i = 14 gives 120 and 20, and i = 15 gives
  // 100 and a silent one. That makes 29 tones in 30 beats, which at 30 ms a beat fill the 900 ms
  // expected below.
  for (unsigned i = 1; i <= 15; ++i) {
    out.push_back(10 * (40 - 2 * i));
    if (30 - 2 * i >= 2) out.push_back(10 * (30 - 2 * i));  // Beep(0) is a silent beat
  }
  return out;
}

// Two fixtures, because a parameterized suite runs all its tests on every case given to it, and
// the two tests need different case lists.
class EffectTest : public ::testing::TestWithParam<EffectCase> {};
class SwitchedEffectTest : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EffectTest, PlaysItsTonesInItsTimeAndEndsSilent) {
  const EffectCase& c = GetParam();
  ScopedVirtualPlatform vp;
  // The switch is a global that outlives the platform, so each test sets it rather than inherit
  // what the last one left.
  SoundOn = true;
  c.play();
  EXPECT_EQ(vp->NowMs(), c.durationMs);
  EXPECT_EQ(Heard(vp->Tones()), c.heard);
  // Stops the test here when nothing was recorded, since back() on an empty vector is undefined.
  ASSERT_FALSE(vp->Tones().empty());
  EXPECT_EQ(vp->Tones().back().hz, 0u) << "speaker left sounding";
}

// The fanfare is left out here: it switches the sound on itself.
TEST_P(SwitchedEffectTest, KeepsItsTimeWithTheSoundOff) {
  const EffectCase& c = GetParam();
  ScopedVirtualPlatform vp;
  SoundOn = false;
  c.play();
  EXPECT_EQ(vp->NowMs(), c.durationMs);
  EXPECT_TRUE(Heard(vp->Tones()).empty());
  ASSERT_FALSE(vp->Tones().empty());
  EXPECT_EQ(vp->Tones().back().hz, 0u);
}

const EffectCase kSweepUp{"SweepUp", SweepUp, 750, Series(30, 30, 25)};
const EffectCase kVictoryRuns{"VictoryRuns", VictoryRuns, 1500, Series(250, 250, 10, 5)};
const EffectCase kErrorBuzz{"ErrorBuzz", ErrorBuzz, 120, {200, 2000, 200, 2000}};
const EffectCase kTitleFanfare{"TitleFanfare", TitleFanfare, 900, FanfareTones()};

// GoogleTest puts this into the test's name, so each case name must be unique and free of spaces
// and punctuation.
std::string CaseName(const ::testing::TestParamInfo<EffectCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectTest,
                         ::testing::Values(kSweepUp, kVictoryRuns, kErrorBuzz, kTitleFanfare),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Effects, SwitchedEffectTest,
                         ::testing::Values(kSweepUp, kVictoryRuns, kErrorBuzz), CaseName);

TEST(BeepTest, IsTwentyMillisecondsOfToneThenTenOfSilence) {
  ScopedVirtualPlatform vp;
  SoundOn = true;
  Beep(44);
  // The tone stops at 20 ms, and the closing silence shows only in the clock reaching 30.
  EXPECT_EQ(vp->Tones(), (std::vector<Tone>{{0, 440}, {20, 0}}));
  EXPECT_EQ(vp->NowMs(), 30u);
}

TEST(BeepTest, BelowTheTimersReachIsSilent) {
  struct Case {
    unsigned n;
    std::vector<unsigned> heard;
  };
  // The argument is in tens of hertz: 1 asks for 10 Hz and stays silent, 2 asks for 20 Hz and
  // sounds, and all three take the full 30 ms.
  for (const Case& c : {Case{0, {}}, Case{1, {}}, Case{2, {20}}}) {
    ScopedVirtualPlatform vp;
    SoundOn = true;
    Beep(c.n);
    EXPECT_EQ(Heard(vp->Tones()), c.heard) << "Beep(" << c.n << ")";
    EXPECT_EQ(vp->NowMs(), 30u);
  }
}

TEST(TitleFanfareTest, SwitchesTheSoundOnAndIsHeard) {
  ScopedVirtualPlatform vp;
  SoundOn = false;
  TitleFanfare();
  EXPECT_TRUE(SoundOn);
  ASSERT_FALSE(Heard(vp->Tones()).empty());
  EXPECT_EQ(Heard(vp->Tones()).front(), 380u);
  EXPECT_EQ(Heard(vp->Tones())[1], 280u);
}

}  // namespace
}  // namespace haybop
