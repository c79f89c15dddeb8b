#include <gtest/gtest.h>

#include <algorithm>

#include "device/host/game_clock.h"

namespace haybop {
namespace {

// The game as the clock sees it: time passes while it draws, and a delay
// wakes up a little after its deadline, as sleeping threads do.
struct Game {
  GameClock clock;
  std::int64_t now = 7'000'000;
  std::int64_t oversleepUs = 300;

  void Work(std::int64_t us) { now += us; }
  std::int64_t Delay(unsigned ms) {
    const std::int64_t deadline = clock.Deadline(now, ms);
    now = std::max(now, deadline + oversleepUs);
    return deadline;
  }
  GameClock::Mark Tone() { return clock.Stamp(now); }
};

TEST(GameClockTest, ARunOfDelaysKeepsItsRhythmDespiteTheDrawing) {
  Game game;
  const std::int64_t first = game.Delay(10);
  for (int frame = 1; frame <= 50; ++frame) {
    game.Work(2500);  // drawing that fits within the slack
    EXPECT_EQ(game.Delay(10), first + frame * 10000) << frame;
  }
  EXPECT_EQ(game.clock.Slips(), 0U);
}

struct LateCase {
  const char* name;
  std::int64_t workUs;  // before the tone, every fifth beep
  std::int64_t oversleepUs;
  bool slips;
  std::int64_t slackUs = GameClock::kSlackUs;  // the clock's
};

void PrintTo(const LateCase& c, std::ostream* out) {
  *out << c.name;
}

class GameClockLateTest : public testing::TestWithParam<LateCase> {};

// Sound, Delay(20), NoSound, Delay(10), as every beep of the game goes:
// the tone lasts exactly its delay and the silence too, whether the game
// kept up or fell behind; where it fell behind, the silence before the tone
// grows by the time lost, and the game is told how much.
TEST_P(GameClockLateTest, EveryBeepAndSilenceLastsItsDelay) {
  const LateCase& c = GetParam();
  Game game{GameClock(c.slackUs)};
  game.oversleepUs = c.oversleepUs;
  game.Delay(100);
  std::int64_t lastOff = game.Tone().us;
  game.Delay(10);
  for (int beep = 0; beep < 20; ++beep) {
    const bool late = beep % 5 == 0;
    if (late) game.Work(c.workUs);
    const GameClock::Mark on = game.Tone();
    const std::int64_t lost = late && c.slips ? c.workUs + c.oversleepUs : 0;
    EXPECT_EQ(on.lostUs, lost) << beep;
    EXPECT_EQ(on.us - lastOff, 10000 + lost) << beep;
    game.Delay(20);
    const GameClock::Mark off = game.Tone();
    EXPECT_EQ(off.us - on.us, 20000) << beep;
    EXPECT_EQ(off.lostUs, 0) << beep;
    game.Delay(10);
    lastOff = off.us;
  }
  EXPECT_EQ(game.clock.Slips(), c.slips ? 4U : 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Work, GameClockLateTest,
    testing::Values(LateCase{"OnTime", 0, 300, false}, LateCase{"WithinTheSlack", 2699, 300, false},
                    LateCase{"AtTheSlack", 3000, 0, false}, LateCase{"JustBeyond", 3001, 0, true},
                    LateCase{"FourMsBehind", 4000, 0, true},
                    LateCase{"BehindAndSleepy", 12345, 1700, true},
                    LateCase{"TwoSecondsBehind", 2'000'000, 300, true},
                    // A page's clock, whose slack covers a browser's late tasks.
                    LateCase{"WithinALargerSlack", 39'000, 700, false, 40'000},
                    LateCase{"AtALargerSlack", 40'000, 0, false, 40'000},
                    LateCase{"JustBeyondALargerSlack", 40'001, 0, true, 40'000}),
    [](const testing::TestParamInfo<LateCase>& param) { return std::string(param.param.name); });

TEST(GameClockTest, ADelayAfterTheGameFellBehindIsNeverCutShort) {
  // Frames of 3 ms, each drawn late: every delay still lasts 3 ms from the
  // moment the game asked for it, and the rhythm goes on from there.
  Game game;
  game.oversleepUs = 0;
  game.Delay(3);
  for (const std::int64_t late : {3500, 4000, 4999, 5001, 200000}) {
    game.Work(late);
    const std::int64_t asked = game.now;
    EXPECT_EQ(game.Delay(3), asked + 3000) << late;
    EXPECT_EQ(game.Delay(3), asked + 6000) << late;
  }
}

TEST(GameClockTest, AfterAWaitForAKeyTheRhythmStartsAgainFromNow) {
  Game game;
  game.Delay(10);
  game.clock.Restart();
  game.Work(1500);  // short enough that only the restart moves the timeline on
  const std::int64_t start = game.now;
  const GameClock::Mark tone = game.Tone();
  EXPECT_EQ(tone.us, start);
  EXPECT_GT(tone.lostUs, 0);
  EXPECT_TRUE(tone.fresh);
  EXPECT_FALSE(game.Tone().fresh);
  EXPECT_EQ(game.Delay(30), start + 30000);
  EXPECT_EQ(game.Delay(30), start + 60000);
}

TEST(GameClockTest, TheTimeLostIsToldOnceWithTheNextTone) {
  Game game;
  game.oversleepUs = 0;
  game.Delay(10);
  game.Work(50000);
  game.Delay(10);  // slips here
  game.Work(20000);
  game.Delay(10);  // and here
  const GameClock::Mark tone = game.Tone();
  EXPECT_EQ(tone.lostUs, 70000);
  EXPECT_FALSE(tone.fresh);  // the game was only late
  EXPECT_EQ(game.Tone().lostUs, 0);
}

TEST(GameClockTest, StampsNeverGoBack) {
  Game game;
  std::int64_t last = game.Tone().us;
  for (int i = 0; i < 200; ++i) {
    game.Work(i % 7 == 0 ? 4000 : 700);
    if (i % 3 == 0) game.Delay(static_cast<unsigned>(i % 4));
    const std::int64_t at = game.Tone().us;
    EXPECT_GE(at, last) << i;
    EXPECT_LE(at, game.now) << i;
    last = at;
  }
}

TEST(GameClockTest, ADelayOfZeroReturnsAtOnceOnTheTimeline) {
  Game game;
  const std::int64_t d = game.Delay(10);
  game.Work(1000);
  EXPECT_EQ(game.clock.Deadline(game.now, 0), d);
  EXPECT_EQ(game.Delay(5), d + 5000);
}

}  // namespace
}  // namespace haybop
