// The platform core: the generator, the speaker's low-tone rule, the
// scripted keyboard of the virtual platform, and the text console.
#include "device/platform.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "device/console.h"
#include "device/keys.h"
#include "device/random.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

TEST(RandomTest, StaysBelowItsBoundAndGivesZeroForZero) {
  RandomGenerator g(7);
  EXPECT_EQ(g.Below(0), 0u);
  EXPECT_EQ(g.Below(1), 0u);
  for (int i = 0; i < 10000; ++i) ASSERT_LT(g.Below(116), 116u);
  for (int i = 0; i < 1000; ++i) ASSERT_LT(g.Below(65535), 65535u);
}

TEST(RandomTest, IsEvenlySpread) {
  // Chi-square over 80 bins (the wind's range): far below what a biased or
  // broken generator gives, with a generous margin against bad luck.
  RandomGenerator g(12345);
  constexpr int kBins = 80;
  constexpr int kDraws = 80000;
  std::array<int, kBins> counts{};
  for (int i = 0; i < kDraws; ++i) ++counts[g.Below(kBins)];
  double chi2 = 0;
  const double expected = static_cast<double>(kDraws) / kBins;
  for (int c : counts) chi2 += (c - expected) * (c - expected) / expected;
  EXPECT_LT(chi2, 140.0);  // 79 degrees of freedom: p < 0.0001 beyond this
}

TEST(RandomTest, HasNoModuloBiasForLargeBounds) {
  // 3 * 2^30 does not divide 2^32: a plain modulo would give the low third
  // twice the weight of the rest.
  RandomGenerator g(99);
  const std::uint32_t n = 3u << 30;
  int low = 0;
  constexpr int kDraws = 30000;
  for (int i = 0; i < kDraws; ++i) low += g.Below(n) < (1u << 30) ? 1 : 0;
  EXPECT_NEAR(static_cast<double>(low) / kDraws, 1.0 / 3, 0.02);
}

TEST(RandomTest, TheSameSeedGivesTheSameSeries) {
  RandomGenerator a(2026), b(2026), c(2027);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const auto va = a.Below(1000);
    EXPECT_EQ(va, b.Below(1000));
    differs |= va != c.Below(1000);
  }
  EXPECT_TRUE(differs);
}

TEST(RandomizeTest, SeedsWhereTheSeedIsHandedIn) {
  ScopedVirtualPlatform vp;
  vp->SetHundredthsOfDay(4321);
  EXPECT_EQ(ClockSeed(), 4321u);
  SeedRandom(0x1234'5678'9abcULL);
  RandomGenerator expected(0x1234'5678'9abcULL);
  EXPECT_EQ(Random(60000), expected.Below(60000));
}

TEST(RandomizeTest, SeedsFromTheTimeOfDay) {
  ScopedVirtualPlatform vp;
  vp->SetHundredthsOfDay(4321);
  Randomize();
  const unsigned first = Random(60000);
  RandomGenerator expected(4321);
  EXPECT_EQ(first, expected.Below(60000));
}

TEST(SoundTest, EighteenHertzOrLessChangesNothing) {
  ScopedVirtualPlatform vp;
  Sound(18);
  Sound(-6);
  EXPECT_TRUE(vp->Tones().empty());
  Sound(19);
  Sound(5);  // the 19 Hz tone goes on
  NoSound();
  EXPECT_EQ(vp->Tones(), (std::vector<VirtualPlatform::ToneEvent>{{0, 19}, {0, 0}}));
}

TEST(VirtualKeysTest, KeysArriveAtTheirTimeAndWaitingAdvancesTheClock) {
  ScopedVirtualPlatform vp;
  vp->QueueKey('a', 100);
  EXPECT_FALSE(KeyPressed());
  Delay(100);
  EXPECT_TRUE(KeyPressed());
  vp->QueueKey('b', 50);  // typed after 'a': cannot arrive before it
  EXPECT_EQ(ReadKey(), 'a');
  WaitForKey();
  EXPECT_EQ(vp->PendingKeys(), 1u) << "waiting leaves the key unread";
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(vp->NowMs(), 100u);
  EXPECT_THROW(ReadKey(), KeysExhausted);
}

TEST(VirtualKeysTest, ClosingTheWindowEndsTheProgramWithZero) {
  ScopedVirtualPlatform vp;
  vp->ScheduleClose(250);
  vp->QueueKey('a', 1000);
  try {
    ReadKey();
    FAIL() << "close did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
    EXPECT_EQ(vp->NowMs(), 250u);
  }
}

// Keys from this keyboard and from elsewhere, in the order the game hears
// them under each focus, and what it leaves unheard.
struct FocusCase {
  const char* name;
  KeyFocus focus;
  std::string heard;
  std::size_t unheard;
};

class VirtualFocusTest : public ::testing::TestWithParam<FocusCase> {};

TEST_P(VirtualFocusTest, HearsOnlyTheKeysInFocusEarliestFirst) {
  const FocusCase& c = GetParam();
  ScopedVirtualPlatform vp;
  using Origin = VirtualPlatform::Origin;
  vp->QueueText("ab", 30, Origin::kKeyboard);
  vp->QueueText("xy", 10, Origin::kElsewhere);  // queued later, arrives sooner
  vp->QueueKey('c', 50, Origin::kKeyboard);
  vp->QueueKey('z', 40, Origin::kElsewhere);
  FocusKeys(c.focus);
  std::string heard;
  try {
    for (;;) heard.push_back(static_cast<char>(ReadKey()));
  } catch (const KeysExhausted&) {
  }
  EXPECT_EQ(heard, c.heard);
  EXPECT_EQ(vp->PendingKeys(), c.unheard);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VirtualFocusTest,
    ::testing::Values(FocusCase{"Keyboard", kKeyboardKeys, "abc", 3},
                      FocusCase{"Elsewhere", kElsewhereKeys, "xyz", 3},
                      FocusCase{"Both", kKeyboardKeys | kElsewhereKeys, "xyabzc", 0},
                      FocusCase{"None", kNoKeys, "", 6}),
    [](const ::testing::TestParamInfo<FocusCase>& param) { return param.param.name; });

TEST(VirtualFocusTest, AKeyOutOfFocusIsNotPressedAndTheFlushLeavesIt) {
  ScopedVirtualPlatform vp;
  vp->QueueKey('x', 0, VirtualPlatform::Origin::kElsewhere);
  EXPECT_FALSE(KeyPressed());
  FlushKeyboard();
  EXPECT_EQ(vp->PendingKeys(), 1u);
  FocusKeys(kElsewhereKeys);
  EXPECT_TRUE(KeyPressed());
  FocusKeys(kKeyboardKeys);
  EXPECT_THROW(WaitForKey(), KeysExhausted);
}

// A tap that hears every key question and its answer, on its own count of
// the game's delays; or, with keys of its own, answers instead.
class TestTap : public KeyTap {
 public:
  std::vector<std::string> heard;
  std::string own;  // keys to give; empty: pass to the platform

  bool KeyPressed(Platform& platform) override {
    const bool pressed = own.empty() ? platform.KeyPressed() : true;
    heard.push_back(Stamp(pressed ? "pressed" : "none"));
    return pressed;
  }
  std::uint8_t ReadKey(Platform& platform) override {
    std::uint8_t key = 0;
    if (own.empty()) {
      key = platform.ReadKey();
    } else {
      key = static_cast<std::uint8_t>(own.front());
      own.erase(0, 1);
    }
    heard.push_back(Stamp("read " + std::to_string(key)));
    return key;
  }
  void WaitForKey(Platform& platform) override {
    if (own.empty()) platform.WaitForKey();
    heard.push_back(Stamp("waited"));
  }
  void Delay(Platform& platform, unsigned ms) override {
    timelineMs_ += ms;
    platform.Delay(ms);
  }

 private:
  std::string Stamp(const std::string& what) const {
    return std::to_string(timelineMs_) + " " + what;
  }
  std::uint64_t timelineMs_ = 0;
};

TEST(KeyTapTest, HearsEveryKeyTheGameReadsAtItsPlaceOnTheTimeline) {
  ScopedVirtualPlatform vp;
  TestTap tap;
  vp->SetTap(&tap);
  vp->QueueKey('a', 40);
  vp->QueueExtended(kScanUp, 40);
  EXPECT_FALSE(KeyPressed());
  Delay(25);
  Delay(15);
  WaitForKey();
  const GameKey key = ReadGameKey();
  EXPECT_EQ(key.ch, 'a');
  EXPECT_TRUE(ReadGameKey().Extended());
  EXPECT_EQ(tap.heard, (std::vector<std::string>{"0 none", "40 waited", "40 read 97", "40 read 0",
                                                 "40 read 72"}));
  EXPECT_EQ(vp->NowMs(), 40u) << "the delays reach the platform";
  vp->SetTap(nullptr);
  Delay(5);
  EXPECT_EQ(tap.heard.size(), 5u) << "taken away, the tap hears nothing";
}

TEST(KeyTapTest, KeysOfItsOwnReachTheGameAndThePlatformsStayUnread) {
  ScopedVirtualPlatform vp;
  TestTap tap;
  tap.own = "12";
  vp->SetTap(&tap);
  vp->QueueKey('k');
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadGameKey().ch, '1');
  EXPECT_EQ(ReadKey(), '2');
  EXPECT_EQ(vp->PendingKeys(), 1u);
  vp->SetTap(nullptr);
  EXPECT_EQ(ReadKey(), 'k');
}

TEST(TextConsoleTest, WritesLinesInTheColourSetAndBlinksAboveFifteen) {
  TextConsole console;
  console.Clear();
  console.SetTextColor(143);
  console.WriteLine("hi");
  console.SetTextColor(14);
  console.WriteLine("yo");
  EXPECT_EQ(console.At(0, 0).ch, 'h');
  EXPECT_EQ(console.At(0, 0).attr, 0x8F);
  EXPECT_EQ(console.At(1, 1).ch, 'o');
  EXPECT_EQ(console.At(1, 1).attr, 0x0E);
  EXPECT_EQ(console.CursorRow(), 2);
  EXPECT_EQ(console.CursorColumn(), 0);
}

TEST(TextConsoleTest, ScrollsAtTheBottomAndWrapsLongLines) {
  TextConsole console;
  console.Clear();
  for (int i = 0; i < 30; ++i) console.WriteLine(std::string(1, static_cast<char>('A' + i % 26)));
  // 30 lines on 25 rows: the last line written sits just above the cursor row.
  EXPECT_EQ(console.At(0, 23).ch, 'A' + 29 % 26);
  EXPECT_EQ(console.CursorRow(), 24);
  console.WriteLine(std::string(100, 'x'));
  EXPECT_EQ(console.CursorColumn(), 0);
}

}  // namespace
}  // namespace haybop
