#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "device/host/game_clock.h"
#include "device/host/speaker.h"

namespace haybop {
namespace {

// Drives a speaker like the audio device does: a block at a time, each one
// rendered at the time on the game's clock that the callback sees.
struct Device {
  explicit Device(int blockSamples = Speaker::kDefaultBlockSamples,
                  std::int64_t slackUs = GameClock::kSlackUs)
      : block(blockSamples), speaker(blockSamples, slackUs) {
    speaker.OnPlaced([this](const Speaker::Placement& p) { placed.push_back(p); });
  }
  int block;
  Speaker speaker;
  std::vector<Speaker::Placement> placed;
  std::vector<float> samples;
  std::int64_t nowUs = 1000000;
  double clockRate = 1.0;  // game microseconds that pass per audio microsecond

  std::int64_t BlockUs() const { return block * 1000000LL / ToneSynth::kSampleRate; }
  void Block(std::int64_t jitterUs = 0) {
    std::vector<float> out(static_cast<std::size_t>(block));
    speaker.Render(nowUs + jitterUs, out);
    samples.insert(samples.end(), out.begin(), out.end());
    nowUs += std::llround(static_cast<double>(BlockUs()) * clockRate);
  }
  // Blocks until the callback's clock has reached atUs.
  void RunTo(std::int64_t atUs) {
    while (nowUs < atUs) Block();
  }
  std::int64_t Lead(const Speaker::Placement& p) const { return p.dueUs - p.gameUs; }
};

TEST(SpeakerTest, ABeepOfTwentyMillisecondsIsNineHundredSixtySamples) {
  Device beep, held;
  const std::int64_t t = beep.nowUs + 300;
  beep.RunTo(t);
  held.RunTo(t);
  beep.speaker.Post(t, 1000);
  held.speaker.Post(t, 1000);
  beep.RunTo(t + 20000);
  held.RunTo(t + 20000);
  beep.speaker.Post(t + 20000, 0);
  beep.RunTo(t + 100000);
  held.RunTo(t + 100000);

  std::size_t start = 0;
  while (start < beep.samples.size() && beep.samples[start] == 0) ++start;
  std::size_t stop = 0;
  while (stop < beep.samples.size() && beep.samples[stop] == held.samples[stop]) ++stop;
  EXPECT_EQ(stop - start, 960U);
  ASSERT_EQ(beep.placed.size(), 2U);
  EXPECT_EQ(beep.placed[1].sample - beep.placed[0].sample, 960);
  // The first change goes out the latency after it was made.
  EXPECT_NEAR(static_cast<double>(beep.Lead(beep.placed[0])),
              static_cast<double>(beep.speaker.LatencyUs()), 25.0);
}

TEST(SpeakerTest, ARunOfBeepsKeepsEveryLengthWhileCallbacksWander) {
  Device device;
  const std::int64_t jitter[] = {0, 900, 300, 400, 1000, 0, 200};
  std::size_t tick = 0;
  // The sound card has been running a while when the game first beeps.
  while (tick < 64) device.Block(jitter[tick++ % 7]);
  const std::int64_t t = device.nowUs + 1000;
  for (int beep = 0; beep < 30; ++beep) {
    const std::int64_t on = t + beep * 30000;
    while (device.nowUs < on) device.Block(jitter[tick++ % 7]);
    device.speaker.Post(on, 400 + 20 * static_cast<unsigned>(beep));
    while (device.nowUs < on + 20000) device.Block(jitter[tick++ % 7]);
    device.speaker.Post(on + 20000, 0);
  }
  device.RunTo(device.nowUs + 50000);
  ASSERT_EQ(device.placed.size(), 60U);
  for (std::size_t i = 1; i < device.placed.size(); ++i) {
    EXPECT_EQ(device.placed[i].sample - device.placed[i - 1].sample, i % 2 == 1 ? 960 : 480) << i;
  }
}

struct BlockCase {
  int blockSamples;
  std::int64_t slackUs;  // the game clock's
};

void PrintTo(const BlockCase& c, std::ostream* out) {
  *out << c.blockSamples << " samples a block, a slack of " << c.slackUs << " us";
}

class SpeakerBlockTest : public testing::TestWithParam<BlockCase> {};

// The game wakes from each delay as late as the clock's slack allows and
// makes its change then, stamped on the timeline; the callback that sees it
// comes a block later. Every tone and every silence keeps its length.
TEST_P(SpeakerBlockTest, AChangeMadeAsLateAsTheSlackStillFindsItsSample) {
  const BlockCase& c = GetParam();
  Device device(c.blockSamples, c.slackUs);
  device.RunTo(device.nowUs + 12 * device.BlockUs());  // past the card's first rush
  const std::int64_t t = device.nowUs + 700;
  for (int beep = 0; beep < 40; ++beep) {
    const std::int64_t on = t + beep * 30000;
    device.RunTo(on + c.slackUs);
    device.speaker.Post(on, 700);
    device.RunTo(on + 20000 + c.slackUs);
    device.speaker.Post(on + 20000, 0);
  }
  device.RunTo(device.nowUs + 100000);
  ASSERT_EQ(device.placed.size(), 80U);
  for (std::size_t i = 1; i < device.placed.size(); ++i) {
    EXPECT_EQ(device.placed[i].sample - device.placed[i - 1].sample, i % 2 == 1 ? 960 : 480) << i;
    EXPECT_FALSE(device.placed[i].late) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, SpeakerBlockTest,
                         testing::Values(BlockCase{240, GameClock::kSlackUs},
                                         BlockCase{256, GameClock::kSlackUs},
                                         BlockCase{1024, GameClock::kSlackUs},
                                         BlockCase{4096, GameClock::kSlackUs},
                                         // A page's larger slack.
                                         BlockCase{256, 40000}, BlockCase{4096, 40000}));

struct DriftCase {
  double clockRate;
  unsigned toneMs, silenceMs;
};

void PrintTo(const DriftCase& c, std::ostream* out) {
  *out << "card at " << 1 / c.clockRate << ", " << c.toneMs << " ms on, " << c.silenceMs
       << " ms off";
}

class SpeakerDriftTest : public testing::TestWithParam<DriftCase> {};

// On a card whose clock drifts from the game's, every change keeps its
// distance to within a nudge of a fraction of a millisecond, the lead
// never runs out, so no change is late, and it does not pile up either.
TEST_P(SpeakerDriftTest, KeepsTheLatencyByNudgesAlone) {
  const DriftCase& c = GetParam();
  Device device;
  device.clockRate = c.clockRate;
  device.RunTo(device.nowUs + 100000);  // past the card's first rush
  std::int64_t t = device.nowUs + 1000;
  const int beeps = 20000 / static_cast<int>(c.toneMs + c.silenceMs);
  for (int beep = 0; beep < beeps; ++beep) {
    device.RunTo(t);
    device.speaker.Post(t, 300 + 10 * static_cast<unsigned>(beep % 40));
    t += c.toneMs * 1000;
    device.RunTo(t);
    device.speaker.Post(t, 0);
    t += c.silenceMs * 1000;
  }
  device.RunTo(t + 50000);
  ASSERT_EQ(device.placed.size(), 2U * static_cast<std::size_t>(beeps));
  for (std::size_t i = 1; i < device.placed.size(); ++i) {
    const Speaker::Placement& p = device.placed[i];
    const unsigned ms = i % 2 == 1 ? c.toneMs : c.silenceMs;
    EXPECT_LE(std::abs(p.nudge), Speaker::kMaxNudgeSamples) << i;
    EXPECT_EQ(p.sample - device.placed[i - 1].sample, ms * 48 + p.nudge) << i;
    EXPECT_FALSE(p.late) << i;
    // The reserve a fast card is given, and what a nudge cannot take back at once.
    const double reserve = device.speaker.Card().Fastness() * 3e6;
    EXPECT_LT(static_cast<double>(device.Lead(p)),
              static_cast<double>(device.speaker.LatencyUs()) + reserve + 3000)
        << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cards, SpeakerDriftTest,
                         testing::Values(DriftCase{0.97, 20, 10}, DriftCase{1.03, 20, 10},
                                         DriftCase{1.001, 100, 100}, DriftCase{0.999, 300, 20},
                                         DriftCase{1.05, 3, 3}));

TEST(SpeakerTest, AChangeWhoseSampleHasGoneSoundsAtOnceAndTheRestKeepTheirDistance) {
  Device device;
  device.RunTo(device.nowUs + 100000);
  const std::int64_t t = device.nowUs;
  device.speaker.Post(t, 500);
  // The game stalled between stamping a change and posting it.
  device.RunTo(t + 40000);
  device.speaker.Post(t + 10000, 600);
  const std::int64_t here = device.speaker.Synth().Position();
  device.Block();
  device.RunTo(t + 60000);
  device.speaker.Post(t + 60000, 0);
  device.Block();
  ASSERT_EQ(device.placed.size(), 3U);
  EXPECT_TRUE(device.placed[1].late);
  EXPECT_GE(device.placed[1].sample, here);
  EXPECT_FALSE(device.placed[2].late);
  EXPECT_NEAR(static_cast<double>(device.placed[2].sample - device.placed[1].sample), 2400.0,
              static_cast<double>(Speaker::kMaxNudgeSamples));
}

TEST(SpeakerTest, TimeLostSetsTheLatencyRightWholeAndKeepsTheDelays) {
  // A card 3 % slow: through a long tone, with nothing to nudge, the lead
  // grows. After a wait for a key the first change goes out with the
  // latency again; a delay in the same stretch is kept.
  Device device;
  device.clockRate = 1.03;
  const std::int64_t t = device.nowUs + 500;
  device.RunTo(t);
  device.speaker.Post(t, 600);
  device.RunTo(t + 2000000);
  device.speaker.Post(t + 2000000, 0);
  device.Block();
  EXPECT_GT(device.Lead(device.placed.back()), device.speaker.LatencyUs() + 40000);
  // The key came 800 ms later, then a delay of 300 ms.
  const std::int64_t next = t + 3100000;
  device.RunTo(next);
  device.speaker.Post(next, 700, 800000, true);
  device.Block();
  ASSERT_EQ(device.placed.size(), 3U);
  EXPECT_NEAR(static_cast<double>(device.Lead(device.placed[2])),
              static_cast<double>(device.speaker.LatencyUs()), 1000.0);
  EXPECT_GE(device.placed[2].sample - device.placed[1].sample,
            300 * 48 - Speaker::kMaxNudgeSamples);
}

// After a long tone on a slow card the lead has grown far past the
// latency, and a run of short tones follows: each gives back only a small
// part of itself, an eighth at most, however much is to be given back.
TEST(SpeakerTest, AShortToneGivesBackNoMoreThanAnEighthOfItself) {
  for (const unsigned ms : {1U, 2U, 5U}) {
    Device device;
    device.clockRate = 1.03;
    std::int64_t t = device.nowUs + 500;
    device.RunTo(t);
    device.speaker.Post(t, 600);
    t += 2000000;
    for (int change = 0; change < 40; ++change) {
      device.RunTo(t);
      device.speaker.Post(t, change % 2 == 0 ? 0 : 800);
      t += ms * 1000;
    }
    device.RunTo(t + 50000);
    ASSERT_EQ(device.placed.size(), 41U) << ms;
    ASSERT_GT(device.Lead(device.placed[1]), device.speaker.LatencyUs() + 40000) << ms;
    const std::int64_t length = ms * 48;
    for (std::size_t i = 2; i < device.placed.size(); ++i) {
      const std::int64_t kept = device.placed[i].sample - device.placed[i - 1].sample;
      EXPECT_GE(kept, length - length / 8) << ms << " ms, change " << i;
      EXPECT_LE(kept, length) << ms << " ms, change " << i;
    }
  }
}

TEST(SpeakerTest, AChangeToWhatAlreadySoundsIsNoChange) {
  // The title's last beep is silent: a NoSound in a silence. It ends no
  // silence, so the 40 ms between the tones are nudged once at most.
  Device device;
  device.clockRate = 0.97;
  device.RunTo(device.nowUs + 100000);
  const std::int64_t t = device.nowUs + 200;
  for (int i = 0; i < 40; ++i) {
    const std::int64_t on = t + i * 60000;
    device.RunTo(on);
    device.speaker.Post(on, 400);
    device.RunTo(on + 20000);
    device.speaker.Post(on + 20000, 0);
    device.RunTo(on + 40000);
    device.speaker.Post(on + 40000, 0);
  }
  device.RunTo(device.nowUs + 100000);
  ASSERT_EQ(device.placed.size(), 80U);
  for (std::size_t i = 2; i < device.placed.size(); i += 2) {
    EXPECT_NEAR(static_cast<double>(device.placed[i].sample - device.placed[i - 1].sample), 1920.0,
                static_cast<double>(Speaker::kMaxNudgeSamples))
        << i;
  }
}

TEST(SpeakerTest, AFastCardGetsAReserveForALongRunOfLongTones) {
  // 3 % fast: the loser's 2.5 s of 100 ms tones would use up the lead, as
  // each tone may wait only a nudge longer. Once the card has shown its
  // pace, a run starts with a reserve, and no change of the run is late.
  Device device;
  device.clockRate = 1.0 / 1.03;
  device.RunTo(device.nowUs + 4000000);
  std::int64_t t = device.nowUs + 100;
  device.speaker.Post(t, 20, 1000000, true);
  for (int frame = 1; frame <= 25; ++frame) {
    t += 100000;
    device.RunTo(t);
    device.speaker.Post(t, 20 + 5 * static_cast<unsigned>(frame));
  }
  device.RunTo(t + 100000);
  ASSERT_EQ(device.placed.size(), 26U);
  EXPECT_GT(device.Lead(device.placed[0]), device.speaker.LatencyUs() + 60000);
  for (const Speaker::Placement& p : device.placed) EXPECT_FALSE(p.late);
  for (std::size_t i = 1; i < device.placed.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(device.placed[i].sample - device.placed[i - 1].sample), 4800.0,
                static_cast<double>(Speaker::kMaxNudgeSamples))
        << i;
  }
}

TEST(SpeakerTest, WhereTheGameFellBehindTheSoundGrowsByNoMoreThanTheTimeLost) {
  // On a fast card, whose runs want a reserve: a slip gives no more than
  // the time lost; only a wait for a key sets the latency right whole.
  Device device;
  device.clockRate = 1.0 / 1.05;
  device.RunTo(device.nowUs + 4000000);
  ASSERT_GT(device.speaker.Card().Fastness(), 0.03);
  std::int64_t t = device.nowUs + 100;
  device.speaker.Post(t, 500);
  device.RunTo(t + 20000);
  device.speaker.Post(t + 20000, 0);
  // The machine was busy for 200 ms in the silence of 10 ms.
  device.RunTo(t + 230000);
  device.speaker.Post(t + 230000, 600, 200000);
  device.RunTo(t + 250000);
  device.speaker.Post(t + 250000, 0);
  device.RunTo(t + 3000000);
  device.speaker.Post(t + 3000000, 700, 2000000, true);  // after a key
  device.Block();
  ASSERT_EQ(device.placed.size(), 5U);
  const std::int64_t silence = device.placed[2].sample - device.placed[1].sample;
  EXPECT_LE(silence, 210 * 48 + Speaker::kMaxNudgeSamples);
  EXPECT_GE(silence, 10 * 48 - Speaker::kMaxNudgeSamples);
  const double reserve = device.speaker.Card().Fastness() * 3e6;
  EXPECT_NEAR(static_cast<double>(device.Lead(device.placed[4])),
              static_cast<double>(device.speaker.LatencyUs()) + reserve, 1000.0);
}

TEST(SpeakerTest, AFloodOfChangesBetweenCallbacksStaysBoundedAndEndsOnTheLast) {
  Device device;
  const std::int64_t t = device.nowUs;
  for (int i = 0; i < 20000; ++i) device.speaker.Post(t + i, 100 + static_cast<unsigned>(i % 50));
  device.speaker.Post(t + 20000, 77);
  device.Block();
  EXPECT_LE(device.placed.size(), 4096U);
  ASSERT_FALSE(device.placed.empty());
  EXPECT_EQ(device.placed.back().hz, 77U);
}

}  // namespace
}  // namespace haybop
