#include <gtest/gtest.h>

#include <thread>

#include "device/desktop/game_link.h"
#include "support/sim_clock.h"

namespace haybop {
namespace {

using testing::SimClock;

TEST(GameLinkTest, KeysWaitInTypingOrder) {
  SimClock clock;
  GameLink link(clock);
  EXPECT_FALSE(link.KeyWaiting());
  EXPECT_EQ(link.PopKey(), 0);
  link.PushKey(PlainKey('4'));
  link.PushKey(KeyCodes{{0, 68}, 2});
  EXPECT_TRUE(link.KeyWaiting());
  EXPECT_EQ(link.PopKey(), '4');
  EXPECT_EQ(link.PopKey(), 0);
  EXPECT_EQ(link.PopKey(), 68);
  EXPECT_FALSE(link.KeyWaiting());
}

TEST(GameLinkTest, ASleepLastsToItsDeadlineWhateverIsTyped) {
  SimClock clock;
  GameLink link(clock);
  clock.SetMeanwhile([&link](std::int64_t from, std::int64_t to) {
    if (from < 1000 && to >= 1000) link.PushKey(PlainKey('x'));
    return to;
  });
  EXPECT_TRUE(link.SleepUntil(5000));
  EXPECT_EQ(clock.NowUs(), 5000);
  EXPECT_TRUE(link.KeyWaiting());  // and the key stays for the game to read
  // A deadline already past does not sleep at all.
  const int sleeps = clock.Sleeps();
  EXPECT_TRUE(link.SleepUntil(4000));
  EXPECT_EQ(clock.Sleeps(), sleeps);
}

TEST(GameLinkTest, AWaitForAKeyEndsWithTheKeyAndLeavesItUnread) {
  SimClock clock;
  GameLink link(clock);
  clock.SetMeanwhile([&link](std::int64_t, std::int64_t) {
    link.PushKey(PlainKey(13));
    return std::int64_t{250000};
  });
  EXPECT_TRUE(link.WaitForKey());
  EXPECT_EQ(clock.NowUs(), 250000);
  EXPECT_EQ(link.PopKey(), 13);
}

TEST(GameLinkTest, TheClosingEndsEveryWaitAndEveryLaterOne) {
  SimClock clock;
  GameLink link(clock);
  clock.SetMeanwhile([&link](std::int64_t from, std::int64_t) {
    link.Close();
    return from + 10;
  });
  EXPECT_FALSE(link.SleepUntil(60000000));
  EXPECT_EQ(clock.NowUs(), 10);
  EXPECT_TRUE(link.Closing());
  EXPECT_FALSE(link.WaitForKey());
  EXPECT_FALSE(link.SleepUntil(1));
  EXPECT_EQ(clock.NowUs(), 10);
}

// The same on the real clock, with the window's thread typing and closing.
TEST(GameLinkTest, AnotherThreadsKeyOrClosingWakesTheGame) {
  SteadyWaitClock clock;
  GameLink link(clock);
  std::thread window([&link] { link.PushKey(PlainKey('a')); });
  EXPECT_TRUE(link.WaitForKey());
  window.join();
  EXPECT_EQ(link.PopKey(), 'a');

  // A sleep of an hour that only the closing can end.
  std::thread closer([&link] { link.Close(); });
  EXPECT_FALSE(link.SleepUntil(clock.NowUs() + 3600LL * 1000000));
  closer.join();
}

}  // namespace
}  // namespace haybop
