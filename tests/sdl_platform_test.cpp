#include "device/sdl/sdl_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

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
  platform.Shutdown();
  platform.Shutdown();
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
