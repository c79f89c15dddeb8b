#include <gtest/gtest.h>

#include <optional>
#include <string>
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
  EXPECT_EQ(link.SleepUntil(5000), WaitEnd::kDeadline);
  EXPECT_EQ(clock.NowUs(), 5000);
  EXPECT_TRUE(link.KeyWaiting());  // and the key stays for the game to read
  // A deadline already past does not sleep at all.
  const int sleeps = clock.Sleeps();
  EXPECT_EQ(link.SleepUntil(4000), WaitEnd::kDeadline);
  EXPECT_EQ(clock.Sleeps(), sleeps);
}

TEST(GameLinkTest, AWaitForAKeyEndsWithTheKeyAndLeavesItUnread) {
  SimClock clock;
  GameLink link(clock);
  clock.SetMeanwhile([&link](std::int64_t, std::int64_t) {
    link.PushKey(PlainKey(13));
    return std::int64_t{250000};
  });
  EXPECT_EQ(link.WaitForKey(), WaitEnd::kKey);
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
  EXPECT_EQ(link.SleepUntil(60000000), WaitEnd::kClosing);
  EXPECT_EQ(clock.NowUs(), 10);
  EXPECT_TRUE(link.Closing());
  EXPECT_EQ(link.WaitForKey(), WaitEnd::kClosing);
  EXPECT_EQ(link.SleepUntil(1), WaitEnd::kClosing);
  EXPECT_EQ(clock.NowUs(), 10);
}

// Each wait against each thing that can end it: a sleep ends on its
// deadline, a message or the closing, never on a key; a wait for a key
// also on a key. What ended it is said, at the time it came.
struct WaitCase {
  const char* name;
  bool forKey;
  std::int64_t deadlineUs;  // kForever: none
  enum class Event { kNothing, kKey, kMessage, kClose, kMessageAndClose } event;
  WaitEnd end;
  std::int64_t endsAtUs;
};

class GameLinkWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(GameLinkWaitTest, EndsOnWhatCanEndItAndSaysWhat) {
  const WaitCase& c = GetParam();
  SimClock clock;
  GameLink link(clock);
  using Event = WaitCase::Event;
  constexpr std::int64_t kEventAt = 3000;
  clock.SetMeanwhile([&](std::int64_t from, std::int64_t to) {
    if (c.event == Event::kNothing || from >= kEventAt || to < kEventAt) return to;
    if (c.event == Event::kKey) link.PushKey(PlainKey('k'));
    if (c.event == Event::kMessage || c.event == Event::kMessageAndClose) link.PushMessage("m");
    if (c.event == Event::kClose || c.event == Event::kMessageAndClose) link.Close();
    // A key does not wake a sleep: it sleeps on to its deadline.
    return c.event == Event::kKey && !c.forKey ? to : kEventAt;
  });
  const WaitEnd end = c.forKey ? link.WaitForKey(c.deadlineUs) : link.SleepUntil(c.deadlineUs);
  EXPECT_EQ(end, c.end);
  EXPECT_EQ(clock.NowUs(), c.endsAtUs);
}

using Event = WaitCase::Event;
constexpr std::int64_t kNone = WaitClock::kForever;
INSTANTIATE_TEST_SUITE_P(
    Table, GameLinkWaitTest,
    ::testing::Values(
        WaitCase{"SleepToItsDeadline", false, 5000, Event::kNothing, WaitEnd::kDeadline, 5000},
        WaitCase{"SleepThroughAKey", false, 5000, Event::kKey, WaitEnd::kDeadline, 5000},
        WaitCase{"SleepUntilAMessage", false, 5000, Event::kMessage, WaitEnd::kMessage, 3000},
        WaitCase{"SleepUntilTheClosing", false, 5000, Event::kClose, WaitEnd::kClosing, 3000},
        WaitCase{"SleepClosingBeforeMessage", false, 5000, Event::kMessageAndClose,
                 WaitEnd::kClosing, 3000},
        WaitCase{"KeyWaitUntilAKey", true, kNone, Event::kKey, WaitEnd::kKey, 3000},
        WaitCase{"KeyWaitUntilAMessage", true, kNone, Event::kMessage, WaitEnd::kMessage, 3000},
        WaitCase{"KeyWaitUntilTheClosing", true, kNone, Event::kClose, WaitEnd::kClosing, 3000},
        WaitCase{"KeyWaitUntilItsDeadline", true, 2000, Event::kKey, WaitEnd::kDeadline, 2000},
        WaitCase{"KeyWaitWithADeadlineUntilAKey", true, 5000, Event::kKey, WaitEnd::kKey, 3000}),
    [](const ::testing::TestParamInfo<WaitCase>& param) { return param.param.name; });

TEST(GameLinkTest, MessagesWaitInTheOrderSentAndAWaitingOneEndsTheNextWaitAtOnce) {
  SimClock clock;
  GameLink link(clock);
  EXPECT_EQ(link.PopMessage(), std::nullopt);
  link.PushMessage("first");
  link.PushMessage(std::string("\0two", 4));  // bytes, not text
  EXPECT_EQ(link.SleepUntil(5000), WaitEnd::kMessage);
  EXPECT_EQ(link.WaitForKey(), WaitEnd::kMessage);
  EXPECT_EQ(clock.Sleeps(), 0);
  EXPECT_EQ(link.PopMessage(), "first");
  EXPECT_EQ(link.PopMessage(), std::string("\0two", 4));
  EXPECT_EQ(link.PopMessage(), std::nullopt);
  EXPECT_EQ(link.SleepUntil(5000), WaitEnd::kDeadline);
}

// The same on the real clock, with the window's thread typing and closing.
TEST(GameLinkTest, AnotherThreadsKeyOrClosingWakesTheGame) {
  SteadyWaitClock clock;
  GameLink link(clock);
  std::thread window([&link] { link.PushKey(PlainKey('a')); });
  EXPECT_EQ(link.WaitForKey(), WaitEnd::kKey);
  window.join();
  EXPECT_EQ(link.PopKey(), 'a');

  // A wait for a key that a message from another thread ends.
  std::thread sender([&link] { link.PushMessage("hello"); });
  EXPECT_EQ(link.WaitForKey(), WaitEnd::kMessage);
  sender.join();
  EXPECT_EQ(link.PopMessage(), "hello");

  // A sleep of an hour that only the closing can end.
  std::thread closer([&link] { link.Close(); });
  EXPECT_EQ(link.SleepUntil(clock.NowUs() + 3600LL * 1000000), WaitEnd::kClosing);
  closer.join();
}

}  // namespace
}  // namespace haybop
