#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device/desktop/game_side.h"
#include "device/desktop/present_loop.h"
#include "device/platform.h"
#include "support/sim_clock.h"

namespace haybop {
namespace {

using testing::SimClock;

constexpr unsigned kFrameMs = 3;
// A shot at 45 degrees and speed 100 comes back to its launch height after
// this many frames.
constexpr int kFlightFrames = 707;
constexpr std::int64_t kRefreshUs = 16667;

// One pixel of page 0 drawn as a drawing operation would, saying so.
void Poke(Screen& screen, int index, int value) {
  screen.pages[0][static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value);
  screen.Touch(index % kScreenWidth, index / kScreenWidth, index % kScreenWidth,
               index / kScreenWidth);
}

// The frame number, drawn where the window can read it back.
void DrawFrame(Screen& screen, int frame) {
  Poke(screen, 0, frame & 0xFF);
  Poke(screen, 1, frame >> 8);
  const int cow = 100 + frame % 1000;
  Poke(screen, cow, screen.pages[0][static_cast<std::size_t>(cow)] ^ 0x0F);  // the cow moves on
}
int FrameShown(const Picture& picture) {
  return picture.page[0] | picture.page[1] << 8;
}

// A display that takes costUs of the window's own time to show a picture,
// and notes when each showing began and which frame it showed.
class SlowDisplay : public PresentLoop::Display {
 public:
  SlowDisplay(std::int64_t& windowNow, std::int64_t costUs) : now_(windowNow), costUs_(costUs) {}
  void Show(const Picture& picture, bool) override {
    starts.push_back(now_);
    frames.push_back(FrameShown(picture));
    now_ += costUs_;
  }
  std::vector<std::int64_t> starts;
  std::vector<int> frames;

 private:
  std::int64_t& now_;
  std::int64_t costUs_;
};

// The game and its window on one simulated clock, each on its own timeline:
// the game's moves when the game sleeps; the window runs its rounds in the
// stretches the game sleeps over, and a showing costs the window's time only.
struct SimulatedDesktop {
  explicit SimulatedDesktop(std::int64_t showCostUs)
      : link(clock),
        game(screen, link, mailbox, [this] { nextRound = std::min(nextRound, clock.NowUs()); }),
        display(windowNow, showCostUs),
        loop(mailbox, display, kRefreshUs) {
    clock.CloseWhenStuck(&link);
    clock.SetMeanwhile([this](std::int64_t, std::int64_t to) {
      RunWindowUntil(to);
      return to;
    });
  }

  void RunWindowUntil(std::int64_t until) {
    for (;;) {
      const std::int64_t at = std::max(nextRound, windowNow);
      if (at == PresentPacer::kNever || at > until) return;
      windowNow = at;
      const std::int64_t next = loop.Round([this] { return windowNow; });
      // As the window's thread does: a round far off waits for the game's
      // wake, unless a picture came meanwhile.
      const bool far = next == PresentPacer::kNever || next - windowNow > kRefreshUs;
      nextRound = !far || loop.Park() ? next : windowNow;
    }
  }

  // A flight: each frame draws, polls the keys, changes the tone, waits.
  // Returns the game's time after each frame's delay.
  std::vector<std::int64_t> Fly(int frames, std::vector<std::int64_t>* tones = nullptr) {
    std::vector<std::int64_t> ends;
    for (int frame = 0; frame < frames; ++frame) {
      DrawFrame(screen, frame);
      clock.Spend(150);  // the drawing of a frame
      game.KeyPressed();
      const std::int64_t stamp = game.StampTone().us;
      if (tones != nullptr) tones->push_back(stamp);
      game.Delay(kFrameMs);
      ends.push_back(clock.NowUs());
    }
    return ends;
  }

  Screen screen;
  SimClock clock;
  GameLink link;
  PictureMailbox mailbox;
  GameSide game;
  std::int64_t windowNow = 0;
  std::int64_t nextRound = 0;
  SlowDisplay display;
  PresentLoop loop;
};

// Showing the picture costs the window a moment, or half a refresh, or more
// than two whole refreshes (a software renderer at full screen, a busy
// machine): the flight's frames keep their pace all the same, 3 ms apart to
// the microsecond, and the tone changes stay on them.
TEST(GameSideTest, AFlightKeepsItsPaceHoweverSlowTheWindowShows) {
  for (const std::int64_t costUs : {300, 8000, 40000}) {
    SimulatedDesktop desktop(costUs);
    desktop.game.SetMode(PictureMode::kGraphics);
    desktop.game.Delay(0);  // the timeline starts here
    const std::int64_t start = desktop.clock.NowUs();
    std::vector<std::int64_t> tones;
    const std::vector<std::int64_t> ends = desktop.Fly(kFlightFrames, &tones);
    ASSERT_EQ(ends.size(), static_cast<std::size_t>(kFlightFrames));
    for (int frame = 0; frame < kFlightFrames; ++frame) {
      const auto f = static_cast<std::size_t>(frame);
      ASSERT_EQ(ends[f] - start, (frame + 1) * 3000) << "frame " << frame << " cost " << costUs;
      ASSERT_EQ(tones[f] - start, frame * 3000) << "frame " << frame << " cost " << costUs;
    }
    EXPECT_EQ(ends.back() - start, 2121000);
    EXPECT_FALSE(desktop.clock.Stuck());

    // Meanwhile the window showed what it could: never sooner than a
    // refresh after its last showing began, nor before that one ended, and
    // each time the newest frame the game had drawn.
    const SlowDisplay& shown = desktop.display;
    ASSERT_GE(shown.starts.size(), 2U) << costUs;
    for (std::size_t i = 1; i < shown.starts.size(); ++i) {
      const std::int64_t gap = shown.starts[i] - shown.starts[i - 1];
      EXPECT_GE(gap, std::max(kRefreshUs, costUs)) << i << " cost " << costUs;
      // The newest frame: frame n is drawn 150 us into its 3 ms.
      const std::int64_t at = shown.starts[i] - start;
      const int newest =
          std::min<int>(kFlightFrames - 1, static_cast<int>((at - 150 + 2999) / 3000) - 1);
      EXPECT_EQ(shown.frames[i], newest) << "showing " << i << " at " << at << " cost " << costUs;
    }
    const std::int64_t pace = std::max(kRefreshUs + 1, costUs);
    EXPECT_GE(shown.starts.size(), static_cast<std::size_t>(2121000 / pace - 1)) << costUs;
  }
}

// A display stuck in its showing (a renderer that never returns) on a real
// window thread: the game flies on regardless. A game that waited for the
// window in any way would hang here, so the test gives it half a minute
// before it calls that a fault.
class StuckDisplay : public PresentLoop::Display {
 public:
  void Show(const Picture&, bool) override {
    std::unique_lock lock(mutex_);
    ++showings_;
    entered_.notify_all();
    released_.wait(lock, [this] { return released; });
  }
  void WaitUntilShowing() {
    std::unique_lock lock(mutex_);
    entered_.wait(lock, [this] { return showings_ > 0; });
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    released = true;
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable entered_, released_;
  int showings_ = 0;
  bool released = false;
};

TEST(GameSideTest, AFlightNeverWaitsForAWindowStuckInItsShowing) {
  Screen screen;
  SimClock clock;
  GameLink link(clock);
  PictureMailbox mailbox;
  StuckDisplay display;
  PresentLoop loop(mailbox, display, kRefreshUs);
  GameSide game(screen, link, mailbox, [] {});
  game.SetMode(PictureMode::kGraphics);
  DrawFrame(screen, 0);
  game.Publish();

  std::atomic<bool> stop{false};
  std::thread window([&] {
    const SteadyWaitClock real;
    while (!stop) {
      loop.Round([&real] { return real.NowUs(); });
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  display.WaitUntilShowing();

  auto flight = std::async(std::launch::async, [&] {
    std::vector<std::int64_t> ends;
    for (int frame = 1; frame <= kFlightFrames; ++frame) {
      DrawFrame(screen, frame);
      game.KeyPressed();
      game.StampTone();
      game.Delay(kFrameMs);
      ends.push_back(clock.NowUs());
    }
    return ends;
  });
  const bool flew = flight.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  stop = true;
  display.Release();
  window.join();
  ASSERT_TRUE(flew) << "the game waited for the window";
  const std::vector<std::int64_t> ends = flight.get();
  for (std::size_t i = 1; i < ends.size(); ++i) ASSERT_EQ(ends[i] - ends[i - 1], 3000) << i;
  // The window, once free again, takes the last frame.
  loop.Round([] { return std::int64_t{1} << 40; });
  EXPECT_EQ(FrameShown(loop.Current()), kFlightFrames);
}

struct Fixture {
  Fixture() : link(clock), game(screen, link, mailbox, [this] { ++wakes; }) {
    clock.CloseWhenStuck(&link);
  }
  // What the window would take now, were it up to date with the last take.
  std::unique_ptr<Picture> Taken() {
    auto picture = std::make_unique<Picture>(window);
    if (!mailbox.Take(window)) return nullptr;
    *picture = window;
    window.changed = Area{};
    return picture;
  }
  Picture window;
  Screen screen;
  SimClock clock;
  GameLink link;
  PictureMailbox mailbox;
  GameSide game;
  int wakes = 0;
};

TEST(GameSideTest, HandsThePictureOverOnlyWhenItChanged) {
  Fixture f;
  f.game.KeyPressed();
  EXPECT_EQ(f.game.Published(), 0U) << "nothing to show before the graphics open";
  f.game.SetMode(PictureMode::kGraphics);
  f.game.KeyPressed();
  EXPECT_EQ(f.game.Published(), 1U);
  f.game.KeyPressed();
  f.game.Delay(1);
  EXPECT_EQ(f.game.Published(), 1U) << "the same picture again";

  struct Change {
    const char* what;
    void (*make)(Screen&);
  };
  for (const Change& change : {
           Change{"a pixel of page 0", [](Screen& s) { Poke(s, kPageBytes - 1, 9); }},
           Change{"a colour of the palette", [](Screen& s) { s.palette[3] = 33; }},
       }) {
    const std::uint64_t before = f.game.Published();
    change.make(f.screen);
    f.game.Delay(0);
    EXPECT_EQ(f.game.Published(), before + 1) << change.what;
  }
  const std::uint64_t before = f.game.Published();
  // The hidden page is nobody's business.
  f.screen.activePage = 1;
  f.screen.pages[1][5] = 7;
  f.screen.Touch(5, 0, 5, 0);
  f.screen.activePage = 0;
  f.game.KeyPressed();
  EXPECT_EQ(f.game.Published(), before);
  // Drawn over with what was there already: nothing to show.
  Poke(f.screen, 640 * 200 + 30, f.screen.pages[0][640 * 200 + 30]);
  f.game.KeyPressed();
  EXPECT_EQ(f.game.Published(), before);

  const auto picture = f.Taken();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->page[kPageBytes - 1], 9);
  EXPECT_EQ(picture->palette[3], 33);
}

TEST(GameSideTest, HandsOverOnlyTheRowsThatChangedAndKeepsTheWindowsCopyTrue) {
  Fixture f;
  f.game.SetMode(PictureMode::kGraphics);
  f.game.KeyPressed();
  ASSERT_NE(f.Taken(), nullptr);
  // A box drawn over with what it held, and two pixels in it changed.
  f.screen.Touch(50, 80, 300, 200);
  Poke(f.screen, 100 * kScreenWidth + 60, 3);
  Poke(f.screen, 120 * kScreenWidth + 250, 4);
  f.game.Delay(0);
  auto picture = f.Taken();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->changed, (Area{50, 100, 300, 120}));

  // Changes of every size, some taken late: the window's page stays the game's.
  std::uint32_t seed = 7;
  auto next = [&seed](int range) {
    seed = seed * 1103515245U + 12345U;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  for (int round = 0; round < 200; ++round) {
    const int x = next(kScreenWidth), y = next(kScreenHeight);
    const int w = next(round % 10 == 0 ? kScreenWidth : 40), h = next(30);
    for (int yy = y; yy < std::min(y + h, kScreenHeight); ++yy)
      for (int xx = x; xx < std::min(x + w, kScreenWidth); ++xx)
        f.screen.pages[0][static_cast<std::size_t>(yy * kScreenWidth + xx)] =
            static_cast<std::uint8_t>(next(16));
    f.screen.Touch(x, y, x + w - 1, y + h - 1);
    f.game.KeyPressed();
    if (next(3) == 0) continue;  // the window is busy and looks next time
    f.Taken();
    ASSERT_TRUE(f.window.page == f.screen.pages[0]) << "round " << round;
  }
}

TEST(GameSideTest, TheConsoleIsHandedOverWithEveryChange) {
  Fixture f;
  f.game.SetMode(PictureMode::kConsole);
  f.game.KeyPressed();
  const std::uint64_t shown = f.game.Published();
  f.game.Console().WriteLine("Attn : Haybop");
  f.game.ConsoleChanged();
  f.game.Delay(0);
  EXPECT_EQ(f.game.Published(), shown + 1);
  const auto picture = f.Taken();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->mode, PictureMode::kConsole);
  EXPECT_EQ(picture->console.At(0, 0).ch, 'A');
  EXPECT_EQ(picture->console.At(12, 0).ch, 'p');
}

TEST(GameSideTest, WakesAParkedWindowWithTheNextPicture) {
  Fixture f;
  f.game.SetMode(PictureMode::kGraphics);
  f.game.KeyPressed();
  EXPECT_EQ(f.wakes, 0);
  Picture mine;
  ASSERT_TRUE(f.mailbox.Take(mine));
  ASSERT_TRUE(f.mailbox.Park(mine.serial));
  f.game.KeyPressed();
  EXPECT_EQ(f.wakes, 0) << "nothing new to see";
  Poke(f.screen, 0, 4);
  f.game.KeyPressed();
  EXPECT_EQ(f.wakes, 1);
}

TEST(GameSideTest, KeysAreReadInTypingOrderAndAWaitLeavesTheKey) {
  Fixture f;
  f.clock.SetMeanwhile([&f](std::int64_t from, std::int64_t) {
    f.link.PushKey(KeyCodes{{0, 68}, 2});
    return from + 40000;
  });
  EXPECT_FALSE(f.game.KeyPressed());
  f.game.WaitForKey();
  EXPECT_EQ(f.clock.NowUs(), 40000);
  EXPECT_TRUE(f.game.KeyPressed());
  EXPECT_EQ(f.game.ReadKey(), 0);
  EXPECT_EQ(f.game.ReadKey(), 68);
  EXPECT_FALSE(f.game.KeyPressed());
  EXPECT_FALSE(f.clock.Stuck());
}

TEST(GameSideTest, OnceTheWindowClosedEveryCallLeavesWithStatusZero) {
  struct Call {
    const char* name;
    void (*call)(GameSide&);
  };
  for (const Call& call : {
           Call{"KeyPressed", [](GameSide& g) { g.KeyPressed(); }},
           Call{"ReadKey", [](GameSide& g) { g.ReadKey(); }},
           Call{"WaitForKey", [](GameSide& g) { g.WaitForKey(); }},
           Call{"Delay", [](GameSide& g) { g.Delay(10); }},
       }) {
    Fixture f;
    f.link.PushKey(KeyCodes{{'k', 0}, 1});
    f.link.Close();
    try {
      call.call(f.game);
      ADD_FAILURE() << call.name << " returned";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 0) << call.name;
    }
  }
}

// A message from outside reaches the game's taker inside the wait it came
// in, and the wait goes on: a Delay lasts in full, a wait for a key ends
// only on a key (here one the taker makes of the message, as another
// machine's keys would come).
TEST(GameSideTest, AMessageIsTakenDuringAWaitAndTheWaitGoesOn) {
  Fixture f;
  std::vector<std::pair<std::string, std::int64_t>> taken;
  f.game.SetMessageTaker([&f, &taken](const std::string& message) {
    taken.emplace_back(message, f.clock.NowUs());
    if (message == "key") f.link.PushKey(PlainKey('r'));
  });
  f.clock.SetMeanwhile([&f](std::int64_t from, std::int64_t to) {
    for (std::int64_t at : {2000, 5000}) {
      if (from < at && to >= at) {
        f.link.PushMessage(at == 2000 ? "tick" : "key");
        return std::int64_t{at};
      }
    }
    return to;
  });
  f.game.Delay(3);
  EXPECT_EQ(f.clock.NowUs(), 3000) << "the delay was cut short";
  f.game.WaitForKey();
  EXPECT_EQ(f.clock.NowUs(), 5000);
  EXPECT_EQ(taken,
            (std::vector<std::pair<std::string, std::int64_t>>{{"tick", 2000}, {"key", 5000}}));
  EXPECT_EQ(f.game.ReadKey(), 'r');
  EXPECT_FALSE(f.clock.Stuck());
}

TEST(GameSideTest, WithoutATakerMessagesAreDroppedAndChangeNothing) {
  Fixture f;
  f.clock.SetMeanwhile([&f](std::int64_t from, std::int64_t to) {
    if (from == 0) {
      f.link.PushMessage("lost");
      return std::int64_t{1000};
    }
    return to;
  });
  f.game.Delay(4);
  EXPECT_EQ(f.clock.NowUs(), 4000);
  EXPECT_EQ(f.link.PopMessage(), std::nullopt);
}

TEST(GameSideTest, TheClosingCutsADelayShort) {
  Fixture f;
  f.clock.SetMeanwhile([&f](std::int64_t from, std::int64_t) {
    f.link.Close();
    return from + 1000;
  });
  try {
    f.game.Delay(60000);
    ADD_FAILURE() << "the delay ran to its end";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_EQ(f.clock.NowUs(), 1000);
}

}  // namespace
}  // namespace haybop
