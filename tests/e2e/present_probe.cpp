// Flies a stand-in cow through the real platform, for measuring: 707 frames
// of 3 ms, as a shot at 45 degrees and speed 100 takes to come back to its
// launch height, each drawn into page 0 with a key poll and a tone change,
// in a window as large as the screen. Prints how long the flight took by the
// wall clock against its 2121 ms, and what the window's showings cost.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "device/sdl/sdl_platform.h"

namespace {

constexpr int kFrames = 707;
constexpr unsigned kFrameMs = 3;

}  // namespace

int main() {
  haybop::SdlPlatform platform;
  haybop::InstallPlatform(&platform);
  double flightMs = 0;
  haybop::SdlPlatform::PresentReport before{};
  const int status = platform.Run([&] {
    std::string reason;
    if (!platform.OpenGraphics(reason)) {
      std::fprintf(stderr, "present_probe: %s\n", reason.c_str());
      return 1;
    }
    haybop::Screen& screen = platform.GetScreen();
    // Sky above hills, as a landscape is.
    for (int y = 0; y < haybop::kScreenHeight; ++y) {
      for (int x = 0; x < haybop::kScreenWidth; ++x) {
        screen.pages[0][static_cast<std::size_t>(y * haybop::kScreenWidth + x)] =
            y > 250 + static_cast<int>(30 * std::sin(x / 40.0)) ? 10 : 1;
      }
    }
    screen.Touch(0, 0, haybop::kScreenWidth - 1, haybop::kScreenHeight - 1);
    platform.Delay(1000);  // the window settles
    before = platform.Presenting();
    const auto start = std::chrono::steady_clock::now();
    int px = 50, py = 200;  // where the first frame puts it
    for (int frame = 0; frame < kFrames; ++frame) {
      const double t = 0.001 + 0.01 * frame;
      const int x = static_cast<int>(std::lround(50 + 35.355 * t));
      const int y = static_cast<int>(std::lround(200 - 70.711 * t + 10 * t * t));
      for (int row = py - 11; row <= py; ++row)
        for (int col = px - 16; col <= px; ++col)
          screen.pages[0][static_cast<std::size_t>(row * haybop::kScreenWidth + col)] = 1;
      for (int row = y - 11; row <= y; ++row)
        for (int col = x - 16; col <= x; ++col)
          screen.pages[0][static_cast<std::size_t>(row * haybop::kScreenWidth + col)] = 15;
      // As the game's own PutImage would, the two boxes are said to have changed.
      screen.Touch(px - 16, py - 11, px, py);
      screen.Touch(x - 16, y - 11, x, y);
      px = x;
      py = y;
      platform.KeyPressed();
      platform.StartTone(static_cast<unsigned>(354 - y));
      platform.Delay(kFrameMs);
    }
    platform.StopTone();
    flightMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    platform.Delay(200);
    return 0;
  });
  if (status != 0) return status;
  const haybop::SdlPlatform::PresentReport after = platform.Presenting();
  const auto presents = after.presents - before.presents;
  std::printf("flight %.1f ms for %d frames of %u ms (%.1f ms): %.3f of its pace\n", flightMs,
              kFrames, kFrameMs, kFrames * kFrameMs * 1.0, flightMs / (kFrames * kFrameMs));
  std::printf(
      "presents %llu in the flight, %.1f a second; one present %.2f ms on the average, "
      "%.2f ms at the longest (all %llu)\n",
      static_cast<unsigned long long>(presents), static_cast<double>(presents) * 1000.0 / flightMs,
      after.presents == 0
          ? 0.0
          : static_cast<double>(after.totalUs) / 1000.0 / static_cast<double>(after.presents),
      static_cast<double>(after.longestUs) / 1000.0,
      static_cast<unsigned long long>(after.presents));
  platform.Shutdown();
  haybop::InstallPlatform(nullptr);
  return 0;
}
