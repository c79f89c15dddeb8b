// The game's sound as it comes out: its calls (Sound, NoSound, Delay) on a
// simulated machine, through the game's clock, the speaker and the synth to
// the samples, with a sound card whose callbacks keep a clock of their own.
// Every tone and every silence found in the samples must last its delays to
// within a millisecond, whatever the machine did before it; where the game
// itself fell behind, the sound may grow there, never shrink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "device/host/game_clock.h"
#include "device/host/speaker.h"
#include "device/host/tone_synth.h"
#include "support/listening.h"

namespace haybop {
namespace {

using listening::Intent;
using listening::Judged;

// The sound card, as its callbacks show it.
struct Card {
  int block = Speaker::kDefaultBlockSamples;
  double speed = 1.0;  // 1.03: it plays 3 % faster than the game's clock runs
  int rush = 1;        // blocks it asks for at once when it starts
  int lateEvery = 0;   // every n-th callback comes lateUs late
  std::int64_t lateUs = 0;
  // Whether the callbacks after a late one come on time again, or (as with
  // SDL's disk driver, or a card after it ran dry) each is timed from the
  // one before, so a late one moves the whole stream later.
  bool catchesUp = true;
};

class Machine {
 public:
  explicit Machine(const Card& card) : card_(card), speaker_(card.block) {}

  // The game's calls, as the platform takes them.
  void Sound(unsigned hz) {
    if (hz > 18) Change(hz);  // lower requests change nothing
  }
  void NoSound() { Change(0); }
  void Delay(unsigned ms) {
    const std::int64_t deadline = clock_.Deadline(now_, ms);
    intent_.Delay(ms);
    RunTo(std::max(now_, deadline) + Oversleep());
  }
  // Drawing that fits in the slack the timeline allows.
  void Draw(std::int64_t us) { RunTo(now_ + us); }
  // Work that leaves the game behind.
  void Stall(std::int64_t us) {
    intent_.FellBehind();
    RunTo(now_ + us);
  }
  void WaitForKey(std::int64_t us) {
    clock_.Restart();
    intent_.Untimed();
    RunTo(now_ + us);
  }

  // Lets the card play until everything is out.
  const std::vector<float>& Finish() {
    NoSound();
    Delay(300);
    RunTo(now_ + 100000);
    intent_.Close(now_);
    return samples_;
  }
  const std::vector<listening::Meant>& Intended() const { return intent_.Stretches(); }

 private:
  void Change(unsigned hz) {
    RunTo(now_);
    const GameClock::Mark mark = clock_.Stamp(now_);
    speaker_.Post(mark.us, hz, mark.lostUs, mark.fresh);
    intent_.Change(hz, now_);
  }

  // A sleeping thread wakes a little after its deadline: 50 to 950 us.
  std::int64_t Oversleep() {
    seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return 50 + static_cast<std::int64_t>((seed_ >> 33) % 901);
  }

  std::int64_t NextCallbackUs() const {
    const double period =
        card_.block * 1e6 / ToneSynth::kSampleRate / card_.speed;  // of the game's clock
    const auto call = static_cast<double>(calls_);
    double at =
        calls_ < card_.rush ? kStartUs + call * 100 : kStartUs + (call - card_.rush + 1) * period;
    if (card_.lateEvery > 0) {
      const std::int64_t late = card_.catchesUp
                                    ? (calls_ % card_.lateEvery == card_.lateEvery - 1 ? 1 : 0)
                                    : (calls_ + 1) / card_.lateEvery;
      at += static_cast<double>(late * card_.lateUs);
    }
    return std::max(lastCallUs_, static_cast<std::int64_t>(std::llround(at)));
  }

  void RunTo(std::int64_t us) {
    for (std::int64_t at = NextCallbackUs(); at <= us; at = NextCallbackUs()) {
      std::vector<float> block(static_cast<std::size_t>(card_.block));
      speaker_.Render(at, block);
      samples_.insert(samples_.end(), block.begin(), block.end());
      lastCallUs_ = at;
      ++calls_;
    }
    now_ = std::max(now_, us);
  }

  static constexpr std::int64_t kStartUs = 5'000'000;
  Card card_;
  GameClock clock_;
  Speaker speaker_;
  std::int64_t now_ = kStartUs;
  std::int64_t calls_ = 0;
  std::int64_t lastCallUs_ = 0;
  std::uint64_t seed_ = 12345;
  std::vector<float> samples_;
  Intent intent_;
};

// --- the game's effects, call by call --------------------------------------

void Beep(Machine& m, unsigned n) {
  m.Sound(10 * n);
  m.Delay(20);
  m.NoSound();
  m.Delay(10);
}

void SweepUp(Machine& m) {
  for (unsigned i = 1; i <= 25; ++i) Beep(m, 3 * i);
}

void VictoryRuns(Machine& m) {
  for (int run = 0; run < 5; ++run) {
    for (unsigned j = 1; j <= 10; ++j) Beep(m, 25 * j);
  }
}

void TitleFanfare(Machine& m) {
  for (unsigned i = 1; i <= 15; ++i) {
    Beep(m, 40 - 2 * i);
    Beep(m, 30 - 2 * i);
  }
}

// Fifty white rings with a random crackle each.
void BarnBlast(Machine& m) {
  std::uint32_t random = 2024;
  for (int ring = 0; ring < 50; ++ring) {
    random = random * 1103515245U + 12345U;
    m.Sound((random >> 16) % 100);
    m.Draw(150);
    m.Delay(10);
  }
  m.NoSound();
  m.Draw(400);
}

void LoserAnimation(Machine& m) {
  for (unsigned i = 1; i <= 25; ++i) {
    m.Sound(5 * i);
    m.Draw(200);
    m.Delay(100);
  }
  m.NoSound();
}

// A cow in flight: a tone for each 3 ms frame, each frame drawn in frameUs;
// beyond the slack, every frame leaves the game behind.
void Flight(Machine& m, std::int64_t frameUs) {
  for (int frame = 0; frame < 700; ++frame) {
    m.Sound(100 + static_cast<unsigned>(frame % 250));
    if (frameUs > GameClock::kSlackUs) {
      m.Stall(frameUs);
    } else {
      m.Draw(frameUs);
    }
    m.Delay(3);
  }
  m.NoSound();
}

// --- before the effect -----------------------------------------------------

void Nothing(Machine&) {}
void Settle(Machine& m) {
  m.Delay(500);
}
void SettleLong(Machine& m) {
  m.Delay(4000);
}
void CalmFlight(Machine& m) {
  Settle(m);
  Flight(m, 100);
}
// Frames as late as the slack allows, so the timeline never slips.
void LateFlight(Machine& m) {
  Settle(m);
  Flight(m, 2000);
}
// Every frame 4 ms late: the timeline slips at each.
void SlowFlight(Machine& m) {
  Settle(m);
  Flight(m, 4000);
}
void StallInSilence(Machine& m) {
  Settle(m);
  Flight(m, 100);
  m.Stall(200000);
}
void TitleThenKey(Machine& m) {
  Settle(m);
  TitleFanfare(m);
  m.WaitForKey(2'000'000);
}

// --- the effects -------------------------------------------------------------

void SweepAfterBarnHit(Machine& m) {
  BarnBlast(m);
  m.Draw(300);  // the score box
  SweepUp(m);
}

void LoserAfterBarnHit(Machine& m) {
  BarnBlast(m);
  m.Draw(300);
  LoserAnimation(m);
  BarnBlast(m);
  VictoryRuns(m);
}

// The title spells its name with a fanfare after each of six letters.
void Title(Machine& m) {
  for (int letter = 0; letter < 6; ++letter) {
    m.Draw(500);
    TitleFanfare(m);
  }
}

// The machine stalls for 200 ms in the seventh beep of a sweep.
void SweepStalledInATone(Machine& m) {
  for (unsigned i = 1; i <= 25; ++i) {
    m.Sound(30 * i);
    m.Delay(20);
    if (i == 7) m.Stall(200000);
    m.NoSound();
    m.Delay(10);
  }
}

// Every tone and silence in the samples against the game's calls; returns
// how many were judged.
int ExpectEveryLength(const std::vector<float>& samples,
                      const std::vector<listening::Meant>& intended) {
  const std::vector<Judged> judged = listening::JudgeAll(samples, intended);
  EXPECT_EQ(listening::FindTones(samples).size(), listening::ExpectRuns(intended).size())
      << "the runs of tones heard are not those meant";
  for (const Judged& j : judged) {
    EXPECT_TRUE(j.Good()) << j.what << (j.tone ? " (" + std::to_string(j.hz) + " Hz)" : "") << ": "
                          << j.heard << " samples for " << j.wanted
                          << (j.behind ? ", behind, at most " + std::to_string(j.most) : "")
                          << ", within " << j.tolerance;
  }
  return static_cast<int>(judged.size());
}

// --- the table ---------------------------------------------------------------

struct Scenario {
  const char* name;
  Card card;
  void (*before)(Machine&);
  void (*effect)(Machine&);
  int atLeast;  // tones and silences judged, so a scenario cannot pass by hearing nothing
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

class SoundTimingTest : public testing::TestWithParam<Scenario> {};

TEST_P(SoundTimingTest, EveryToneAndSilenceLastsItsDelays) {
  const Scenario& scenario = GetParam();
  Machine machine(scenario.card);
  scenario.before(machine);
  scenario.effect(machine);
  const std::vector<float>& samples = machine.Finish();
  EXPECT_GE(ExpectEveryLength(samples, machine.Intended()), scenario.atLeast);
}

// Tones and silences judged: a sweep is 25 beeps and the silences between,
// after the flight and blast before it and the silence after them (51); a
// title six fanfares of 29 beeps (347); the loser's chain 21 frames, its
// blasts, 50 beeps and what comes before (126).
const Scenario kScenarios[] = {
    {"Title", {}, Settle, Title, 347},
    {"SweepAfterAFlight", {}, CalmFlight, SweepAfterBarnHit, 51},
    {"LoserAfterAFlight", {}, CalmFlight, LoserAfterBarnHit, 126},
    {"SweepAfterFramesAsLateAsTheSlack", {}, LateFlight, SweepAfterBarnHit, 51},
    {"SweepAfterASlowFlight", {}, SlowFlight, SweepAfterBarnHit, 51},
    {"LoserAfterASlowFlight", {}, SlowFlight, LoserAfterBarnHit, 126},
    {"TitleAfterASlowFlight", {}, SlowFlight, Title, 347},
    {"SweepAfterAStallOf200ms", {}, StallInSilence, SweepAfterBarnHit, 51},
    {"SweepWithAStallInATone", {}, Settle, SweepStalledInATone, 48},
    {"SweepAfterAKeyWait", {}, TitleThenKey, SweepAfterBarnHit, 107},
    {"LateCallbacksThroughASlowFlight",
     {.lateEvery = 7, .lateUs = 4000},
     SlowFlight,
     SweepAfterBarnHit,
     51},
    {"ACallbackLateByTwoBlocks",
     {.lateEvery = 97, .lateUs = 11000},
     SlowFlight,
     LoserAfterBarnHit,
     126},
    {"ACardThatLosesTimeThroughASlowFlight",
     {.lateEvery = 23, .lateUs = 3000, .catchesUp = false},
     SlowFlight,
     LoserAfterBarnHit,
     126},
    {"ACardThatLosesTimeThroughTheTitle",
     {.lateEvery = 40, .lateUs = 7000, .catchesUp = false},
     Settle,
     Title,
     347},
    {"CallbacksThatRushAtStart", {.rush = 4}, Nothing, Title, 347},
    {"ACardThreePerCentSlow", {.speed = 0.97}, Settle, Title, 347},
    {"ACardThreePerCentSlowThroughTheLoser", {.speed = 0.97}, SlowFlight, LoserAfterBarnHit, 126},
    {"ACardThreePerCentFast", {.speed = 1.03}, Nothing, Title, 347},
    {"ACardThreePerCentFastThroughTheLoser", {.speed = 1.03}, SettleLong, LoserAfterBarnHit, 124},
    {"ACardSixPerCentFastThroughAStall", {.speed = 1.06}, StallInSilence, SweepAfterBarnHit, 51},
    // As in a match: the launch prompt's wait for a key, then the shot.
    {"ACardFivePerCentFastThroughTheLoserAfterAKey",
     {.speed = 1.05},
     TitleThenKey,
     LoserAfterBarnHit,
     180},
    {"BlocksOf1024Samples", {.block = 1024}, SlowFlight, SweepAfterBarnHit, 51},
};

INSTANTIATE_TEST_SUITE_P(Machines, SoundTimingTest, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace haybop
