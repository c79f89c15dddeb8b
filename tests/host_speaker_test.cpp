#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "device/host/game_clock.h"
#include "device/host/speaker.h"

namespace haybop {
namespace {

constexpr std::int64_t kBlock = 256;  // samples per callback
constexpr std::int64_t kBlockUs = kBlock * 1000000 / ToneSynth::kSampleRate;

// Drives a speaker like the audio device does: a block at a time, each one
// due out at the time on the game's clock that the callback sees.
struct Device {
  Speaker speaker;
  std::vector<Speaker::Placement> placed;
  std::vector<float> samples;
  std::int64_t nowUs = 1000000;
  double clockRate = 1.0;  // game microseconds that pass per audio microsecond

  Device() {
    speaker.OnPlaced([this](const Speaker::Placement& p) { placed.push_back(p); });
  }
  void Block(std::int64_t jitterUs = 0) {
    std::vector<float> out(kBlock);
    speaker.Render(nowUs + jitterUs, out);
    samples.insert(samples.end(), out.begin(), out.end());
    nowUs += static_cast<std::int64_t>(std::llround(static_cast<double>(kBlockUs) * clockRate));
  }
  // Blocks until the callback's clock has reached atUs.
  void RunTo(std::int64_t atUs) {
    while (nowUs < atUs) Block();
  }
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
  // The first change of a run goes out the fixed latency after it was made.
  EXPECT_NEAR(static_cast<double>(beep.placed[0].dueUs - t),
              static_cast<double>(Speaker::kLatencyUs), 25.0);
}

TEST(SpeakerTest, ARunOfBeepsKeepsEveryLengthWhileCallbacksWander) {
  Device device;
  const std::int64_t jitter[] = {0, 900, -700, 400, 1000, -1000, 200};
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
  // Each callback's idea of now wanders by up to 1 ms either way, so the
  // latency it reckons may differ from the anchoring one's by twice that.
  for (const Speaker::Placement& p : device.placed) {
    const std::int64_t latency = p.dueUs - p.gameUs;
    EXPECT_GE(latency, Speaker::kLatencyUs - 2100);
    EXPECT_LE(latency, Speaker::kLatencyUs + 2100);
  }
}

TEST(SpeakerTest, OnAFastSoundCardEveryToneKeepsItsLength) {
  // Callbacks come 5% faster than their samples last, as with SDL's disk
  // driver, and now and then one comes 3 ms late: the anchor falls behind,
  // and silences give way to keep the tones whole.
  Device device;
  device.clockRate = 0.95;
  const std::int64_t t = device.nowUs + 1000;
  std::size_t tick = 0;
  auto block = [&] { device.Block(++tick % 5 == 0 ? 3000 : 0); };
  for (int beep = 0; beep < 50; ++beep) {
    const std::int64_t on = t + beep * 30000;
    while (device.nowUs < on) block();
    device.speaker.Post(on, 500);
    while (device.nowUs < on + 20000) block();
    device.speaker.Post(on + 20000, 0);
  }
  device.RunTo(device.nowUs + 50000);
  ASSERT_EQ(device.placed.size(), 100U);
  for (std::size_t i = 1; i < device.placed.size(); i += 2) {
    EXPECT_EQ(device.placed[i].sample - device.placed[i - 1].sample, 960) << i;
  }
}

TEST(SpeakerTest, AChangeMadeAsLateAsTheClockAllowsStillFindsItsSample) {
  // The game wakes from each delay GameClock::kOnTimeUs late and makes its
  // change then, stamped with the deadline; the callback that sees it comes
  // at the next buffer. Every tone keeps its length, every silence too.
  Device device;
  device.RunTo(device.nowUs + 200000);
  const std::int64_t t = device.nowUs + 700;
  for (int beep = 0; beep < 40; ++beep) {
    const std::int64_t on = t + beep * 30000;
    device.RunTo(on + GameClock::kOnTimeUs);
    device.speaker.Post(on, 700);
    device.RunTo(on + 20000 + GameClock::kOnTimeUs);
    device.speaker.Post(on + 20000, 0);
  }
  device.RunTo(device.nowUs + 50000);
  ASSERT_EQ(device.placed.size(), 80U);
  for (std::size_t i = 1; i < device.placed.size(); ++i) {
    EXPECT_EQ(device.placed[i].sample - device.placed[i - 1].sample, i % 2 == 1 ? 960 : 480) << i;
  }
}

TEST(SpeakerTest, AChangeThatComesLateSoundsAtOnceAndTheRestKeepTheirDistance) {
  Device device;
  const std::int64_t t = device.nowUs;
  device.speaker.Post(t, 500);
  device.nowUs += 30000;  // the audio side stalled for 30 ms
  const std::int64_t here = device.speaker.Synth().Position();
  device.Block();
  device.RunTo(t + 40000);
  device.speaker.Post(t + 40000, 0);
  device.Block();
  ASSERT_EQ(device.placed.size(), 2U);
  EXPECT_EQ(device.placed[0].sample, here);
  EXPECT_EQ(device.placed[1].sample - device.placed[0].sample, 1920);
}

TEST(SpeakerTest, AfterARestAToneIsPlacedAfreshOnADriftingClock) {
  Device device;
  device.clockRate = 1.02;  // the sound card's clock is 2% slow against the game's
  const std::int64_t t = device.nowUs + 500;
  device.RunTo(t);
  device.speaker.Post(t, 600);
  device.RunTo(t + 20000);
  device.speaker.Post(t + 20000, 0);
  const std::int64_t later = t + 3000000;
  device.RunTo(later);
  device.speaker.Post(later, 600);
  device.Block();
  ASSERT_EQ(device.placed.size(), 3U);
  EXPECT_NEAR(static_cast<double>(device.placed[2].dueUs - later),
              static_cast<double>(Speaker::kLatencyUs), static_cast<double>(kBlockUs) * 0.05 + 25);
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
