/*
 * Drives the present loop by hand on a made-up clock, so timing is checked exactly and without
 * waiting. A test publishes pages or console text to the mailbox, calls a round at a chosen time,
 * then reads what the recording display was shown and when the round says the next is due. Those
 * times are absolute microseconds, or a special value when nothing is due.
 */
#include <gtest/gtest.h>

#include <vector>

#include "device/desktop/present_loop.h"
#include "device/host/console_view.h"

namespace haybop {
namespace {

constexpr std::int64_t kRefreshUs = 16667;

class RecordingDisplay : public PresentLoop::Display {
 public:
  void Show(const Picture& picture, bool blinkOn) override {
    shown.push_back({picture.serial, picture.mode, blinkOn, picture.changed});
  }
  struct Showing {
    std::uint64_t serial;
    PictureMode mode;
    bool blinkOn;
    Area changed;
  };
  std::vector<Showing> shown;
};

struct Fixture {
  // The game hands over a page of one colour, all of it changed.
  bool Graphics(std::uint8_t color) {
    Page page;
    page.fill(color);
    return mailbox.PublishPage(page, kDefaultPalette, Area::Whole()).wake;
  }
  bool Console(int textColor) {
    TextConsole console;
    console.SetTextColor(textColor);
    console.WriteLine("Attn : Haybop");
    return mailbox.PublishConsole(console);
  }
  // The loop is declared after the mailbox and the display because members are built in this
  // order, and it is built from both.
  PictureMailbox mailbox;
  RecordingDisplay display;
  PresentLoop loop{mailbox, display, kRefreshUs};
  std::int64_t Round(std::int64_t now) {
    // The clock stands still within a round, so however often the loop reads it, a showing takes
    // no time.
    return loop.Round([now] { return now; });
  }
};

TEST(PresentLoopTest, NothingIsShownBeforeTheGameHandsOverAPicture) {
  Fixture f;
  EXPECT_EQ(f.Round(0), PresentPacer::kNever);
  EXPECT_EQ(f.Round(1000000), PresentPacer::kNever);
  EXPECT_TRUE(f.display.shown.empty());
}

TEST(PresentLoopTest, ShowsTheNewestPictureOncePerRefresh) {
  Fixture f;
  f.Graphics(1);
  EXPECT_EQ(f.Round(0), PresentPacer::kNever);
  ASSERT_EQ(f.display.shown.size(), 1U);
  // Three more pictures within the refresh: the next round is at its end,
  // and shows only the last of them.
  for (std::uint8_t c = 2; c <= 4; ++c) f.Graphics(c);
  // The result is the moment of the next round and not a delay: 16667 here, although only 11667
  // microseconds are left.
  EXPECT_EQ(f.Round(5000), kRefreshUs);
  EXPECT_EQ(f.display.shown.size(), 1U);
  EXPECT_EQ(f.Round(kRefreshUs), PresentPacer::kNever);
  ASSERT_EQ(f.display.shown.size(), 2U);
  EXPECT_EQ(f.display.shown[1].serial, 4U);
  // Nothing new: nothing shown, however long it waits.
  EXPECT_EQ(f.Round(10 * kRefreshUs), PresentPacer::kNever);
  EXPECT_EQ(f.display.shown.size(), 2U);
}

TEST(PresentLoopTest, AChangedWindowShowsTheSamePictureAgain) {
  Fixture f;
  f.Graphics(1);
  f.Round(0);
  f.loop.WindowChanged();
  EXPECT_EQ(f.Round(1000), kRefreshUs);
  f.Round(kRefreshUs);
  ASSERT_EQ(f.display.shown.size(), 2U);
  EXPECT_EQ(f.display.shown[1].serial, 1U);
  EXPECT_EQ(f.display.shown[1].changed, Area::Whole()) << "all of it, on a changed window";
}

TEST(PresentLoopTest, EachShowingIsToldWhatChangedSinceTheLast) {
  Fixture f;
  Page page{};
  page.fill(1);
  f.mailbox.PublishPage(page, kDefaultPalette, Area::Whole());
  f.Round(0);
  // Two changes before the next refresh, one after it.
  page.fill(2);
  f.mailbox.PublishPage(page, kDefaultPalette, Area{10, 10, 20, 20});
  f.Round(1000);
  f.mailbox.PublishPage(page, kDefaultPalette, Area{30, 5, 40, 8});
  f.Round(kRefreshUs);
  f.mailbox.PublishPage(page, kDefaultPalette, Area{600, 300, 601, 301});
  f.Round(2 * kRefreshUs);
  ASSERT_EQ(f.display.shown.size(), 3U);
  EXPECT_EQ(f.display.shown[0].changed, Area::Whole());
  // The two areas waiting at this refresh join into one that encloses both: left 10 and top 5 are
  // the smaller edges, right 40 and bottom 20 the larger. They come from the publisher and not
  // from comparing pixels, since filling with 2 altered the whole page.
  EXPECT_EQ(f.display.shown[1].changed, (Area{10, 5, 40, 20}));
  EXPECT_EQ(f.display.shown[2].changed, (Area{600, 300, 601, 301}));
}

TEST(PresentLoopTest, BlinkingConsoleTextBlinksByItself) {
  Fixture f;
  f.Console(143);  // blinking white
  f.Round(0);
  ASSERT_EQ(f.display.shown.size(), 1U);
  EXPECT_TRUE(f.display.shown[0].blinkOn);
  // Without the game, the text goes at each flip and comes back.
  std::int64_t now = 0;
  for (int flip = 1; flip <= 4; ++flip) {
    // The round just after a showing draws nothing and gives the time of the next flip; the round
    // at that time draws it. Flip 1 hides the text and flip 2 brings it back, so even flips are
    // on.
    now = f.Round(now + 1);
    EXPECT_EQ(now, flip * kConsoleBlinkUs);
    f.Round(now);
    ASSERT_EQ(f.display.shown.size(), static_cast<std::size_t>(flip + 1));
    EXPECT_EQ(f.display.shown.back().blinkOn, flip % 2 == 0);
  }
}

TEST(PresentLoopTest, ConsoleTextThatDoesNotBlinkIsShownOnce) {
  Fixture f;
  f.Console(15);
  f.Round(0);
  EXPECT_EQ(f.Round(kConsoleBlinkUs), PresentPacer::kNever);
  EXPECT_EQ(f.Round(5 * kConsoleBlinkUs), PresentPacer::kNever);
  EXPECT_EQ(f.display.shown.size(), 1U);
}

TEST(PresentLoopTest, ParksOnlyWithNothingNewToTake) {
  Fixture f;
  f.Graphics(1);
  EXPECT_FALSE(f.loop.Park()) << "a picture waits to be taken";
  f.Round(0);
  EXPECT_TRUE(f.loop.Park());
  EXPECT_TRUE(f.Graphics(2)) << "the game is asked to wake the window";
}

TEST(PresentLoopTest, CountsItsShowingsAndWhatTheyCost) {
  Fixture f;
  std::int64_t now = 0;
  for (int i = 0; i < 3; ++i) {
    f.Graphics(static_cast<std::uint8_t>(i));
    // Each showing takes 2, 4, then 6 ms of the clock.
    const std::int64_t cost = 2000 * (i + 1);
    int reads = 0;
    // The first reading is the start and later ones the end, giving 2000 + 4000 + 6000 = 12000 in
    // all. Rounds start 16667 apart, so a refresh counted from a showing's end would put off the
    // second.
    f.loop.Round([&] { return reads++ == 0 ? now : now + cost; });
    now += kRefreshUs;
  }
  const PresentLoop::Stats stats = f.loop.ReadStats();
  EXPECT_EQ(stats.presents, 3U);
  EXPECT_EQ(stats.totalUs, 12000);
  EXPECT_EQ(stats.longestUs, 6000);
}

}  // namespace
}  // namespace haybop
