#include "device/sdl/sdl_platform.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>

#include "device/desktop/process_guard.h"

namespace haybop {
namespace {

// No display is asked for: a video driver that does not exist fails the
// same way on every machine.
class SdlPlatformWithoutDisplayTest : public testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "no-such-driver", 1); }
  void TearDown() override { unsetenv("SDL_VIDEODRIVER"); }
};

TEST_F(SdlPlatformWithoutDisplayTest, OpeningFailsWithAReasonAndLeavesNothingOpen) {
  SdlPlatform platform;
  const int status = platform.Run([&platform] {
    std::string reason;
    EXPECT_FALSE(platform.OpenGraphics(reason));
    EXPECT_NE(reason.find("no-such-driver"), std::string::npos) << reason;
    // Nothing was left half-open: a second try fails alike, and so does the speaker.
    std::string again;
    EXPECT_FALSE(platform.OpenGraphics(again));
    EXPECT_EQ(again, reason);
    EXPECT_FALSE(platform.Audio().open);
    platform.StartTone(440);
    platform.StopTone();
    EXPECT_FALSE(platform.KeyPressed());
    return 7;
  });
  EXPECT_EQ(status, 7);
  platform.Shutdown();
  platform.Shutdown();
}

TEST_F(SdlPlatformWithoutDisplayTest, TheWindowOpensOnlyWhileThePlatformRunsTheGame) {
  SdlPlatform platform;
  std::string reason;
  EXPECT_FALSE(platform.OpenGraphics(reason));
  EXPECT_NE(reason.find("runs the game"), std::string::npos) << reason;
}

TEST_F(SdlPlatformWithoutDisplayTest, RunGivesTheCodeTheGameEndedWith) {
  SdlPlatform platform;
  EXPECT_EQ(platform.Run([]() -> int { EndProgram(3); }), 3);
  EXPECT_EQ(platform.Run([]() -> int { throw std::runtime_error("lost"); }), 1);
  EXPECT_EQ(platform.Run([] { return 0; }), 0);
}

// A stop signal ends the game's wait at once, through its own way out with
// status 0, as closing the window does, when the program hands its stop
// signals to Stop. SIGHUP and SIGTERM would otherwise end the whole test; a
// wait they did not end would take a minute.
TEST_F(SdlPlatformWithoutDisplayTest, AStopSignalEndsTheGamesWaitsWithStatusZero) {
  for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
    StopSignals signals;
    SdlPlatform platform;
    signals.OnStop([&platform](int) { platform.Stop(); });
    bool waited = false;
    const int status = platform.Run([&platform, &waited, signal] {
      kill(getpid(), signal);
      platform.Delay(60000);
      waited = true;
      return 5;
    });
    signals.OnStop(nullptr);
    EXPECT_EQ(status, 0) << signal;
    EXPECT_FALSE(waited) << signal;
    platform.Shutdown();
  }
}

// A message from another thread wakes the game's wait for a key and reaches
// the taker on the game's thread; this taker stops the game, or the wait
// would last for ever.
TEST_F(SdlPlatformWithoutDisplayTest, AMessageWakesTheGamesWaitAndReachesItsTaker) {
  SdlPlatform platform;
  std::thread::id takenOn;
  std::string taken;
  platform.SetMessageTaker([&](const std::string& message) {
    takenOn = std::this_thread::get_id();
    taken = message;
    platform.Stop();
  });
  std::thread::id gameOn;
  std::thread sender;
  const int status = platform.Run([&] {
    gameOn = std::this_thread::get_id();
    sender = std::thread([&platform] { platform.PushMessage("from afar"); });
    platform.WaitForKey();
    return 5;
  });
  sender.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(taken, "from afar");
  EXPECT_EQ(takenOn, gameOn);
  platform.Shutdown();
}

// A stop before the game asks for its window: it ends with status 0 and
// never tries for one (here, trying would fail and say so).
TEST_F(SdlPlatformWithoutDisplayTest, AStopBeforeTheWindowKeepsItFromOpening) {
  SdlPlatform platform;
  platform.Stop();
  bool opened = false;
  const int status = platform.Run([&platform, &opened] {
    std::string reason;
    opened = platform.OpenGraphics(reason);
    return 5;
  });
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(opened);
  platform.Shutdown();
}

TEST_F(SdlPlatformWithoutDisplayTest, AWindowThatNeverOpenedChangesNoSetting) {
  HostSettings settings;
  settings.fullscreen = false;
  settings.windowWidth = 800;
  settings.windowHeight = 600;
  settings.volume = 35;
  settings.muted = true;
  SdlPlatform platform(settings);
  EXPECT_EQ(platform.CurrentSettings(), settings);
  std::string reason;
  EXPECT_FALSE(platform.OpenGraphics(reason));
  platform.Shutdown();
  // So the game's entry finds nothing to write back after such a run.
  EXPECT_EQ(platform.CurrentSettings(), settings);
  EXPECT_EQ(SdlPlatform().CurrentSettings(), HostSettings{});
}

TEST_F(SdlPlatformWithoutDisplayTest, KeepsTheVolumeWithoutADevice) {
  SdlPlatform platform;
  EXPECT_EQ(platform.Volume(), 60);
  EXPECT_FALSE(platform.Muted());
  platform.SetVolume(84);  // a level between steps is kept as asked
  platform.SetMuted(true);
  std::string reason;
  EXPECT_FALSE(platform.OpenGraphics(reason));
  EXPECT_EQ(platform.Volume(), 84);
  EXPECT_TRUE(platform.Muted());
  platform.SetVolume(-3);
  EXPECT_EQ(platform.Volume(), 0);
}

TEST_F(SdlPlatformWithoutDisplayTest, EveryConsoleLineGoesToStandardOutput) {
  SdlPlatform platform;
  testing::internal::CaptureStdout();
  platform.ClrScr();
  platform.TextColor(143);
  platform.WriteLine("");
  platform.TextColor(15);
  platform.WriteLine("Attn : Haybop");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nAttn : Haybop\n");
}

TEST(SdlPlatformTest, HundredthsOfDayIsTheLocalTimeOfDay) {
  SdlPlatform platform;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t before = std::time(nullptr);
    const std::uint32_t value = platform.HundredthsOfDay();
    const std::time_t after = std::time(nullptr);
    if (before != after) continue;  // a second turned over in between: look again
    std::tm local{};
    localtime_r(&before, &local);
    const auto seconds =
        static_cast<std::uint32_t>((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec);
    EXPECT_GE(value, seconds * 100);
    EXPECT_LT(value, seconds * 100 + 100);
    return;
  }
  FAIL() << "the clock never held still for a second";
}

}  // namespace
}  // namespace haybop
