#include <gtest/gtest.h>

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
  std::int64_t Tone() { return clock.Stamp(now); }
};

TEST(GameClockTest, ARunOfDelaysKeepsItsRhythmDespiteTheDrawing) {
  Game game;
  std::int64_t first = game.Delay(10);
  for (int frame = 1; frame <= 50; ++frame) {
    game.Work(3000);  // drawing that fits within the slack
    EXPECT_EQ(game.Delay(10), first + frame * 10000) << frame;
  }
}

struct BeepCase {
  std::int64_t workBeforeUs;  // between the last delay and the tone
  std::int64_t oversleepUs;
};

class GameClockBeepTest : public testing::TestWithParam<BeepCase> {};

// Sound, Delay(20), NoSound, Delay(10), as every beep of the game goes.
TEST_P(GameClockBeepTest, ABeepLastsItsDelayExactly) {
  const BeepCase& c = GetParam();
  Game game;
  game.oversleepUs = c.oversleepUs;
  game.Delay(100);
  for (int beep = 0; beep < 20; ++beep) {
    if (beep % 5 == 0) game.Work(c.workBeforeUs);
    const std::int64_t on = game.Tone();
    game.Delay(20);
    const std::int64_t off = game.Tone();
    game.Delay(10);
    EXPECT_EQ(off - on, 20000) << beep;
  }
}

INSTANTIATE_TEST_SUITE_P(Work, GameClockBeepTest,
                         testing::Values(BeepCase{0, 300}, BeepCase{2999, 300}, BeepCase{3001, 0},
                                         BeepCase{4999, 0}, BeepCase{5001, 300},
                                         BeepCase{12345, 1700}, BeepCase{2'000'000, 300}));

TEST(GameClockTest, AfterALongWaitTheRhythmStartsAgainFromNow) {
  Game game;
  game.Delay(10);
  game.Work(3'000'000);  // waiting for a key
  const std::int64_t start = game.now;
  EXPECT_EQ(game.Delay(30), start + 30000);
  EXPECT_EQ(game.Delay(30), start + 60000);
}

TEST(GameClockTest, TonesOffTheTimelineAreWholeMillisecondsAndNeverGoBack) {
  Game game;
  game.Delay(10);
  game.Work(7777);
  const std::int64_t a = game.Tone();
  EXPECT_EQ(a % 1000, 0);
  EXPECT_LE(a, game.now);
  EXPECT_GT(a, game.now - 1000);
  game.Work(100);
  EXPECT_EQ(game.Tone(), a);  // within the same millisecond
  game.Work(2500);
  EXPECT_GT(game.Tone(), a);
  // A delay counts from the last tone, so the tone before it lasts it all.
  const std::int64_t b = game.Tone();
  EXPECT_EQ(game.Delay(15), b + 15000);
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
