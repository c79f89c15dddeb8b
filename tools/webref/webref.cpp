// Draws the pictures a player sees at each step of the browser test, as the
// virtual platform shows them: the game played from the start with the
// test's keys, up to each point where it waits for the next one.
// Usage: haybop_webref <hundredths of the day> <folder>
// Writes <step>.rgba (the picture's bytes R, G, B, A, row by row, as a canvas
// holds them), steps.txt (one line a step: name, width, height) and
// shot.txt: how long the shot sounds on the game's timeline, from the cow's
// first tone to the silence after its blast, in milliseconds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/host/console_view.h"
#include "device/host/page_pixels.h"
#include "device/keys.h"
#include "device/screen.h"
#include "device/virtual/virtual_platform.h"
#include "shell/startup.h"

namespace {

using haybop::VirtualPlatform;

// One key of the test: a character, or an extended key's scan code.
struct TestKey {
  std::uint8_t code;
  bool extended;
};

struct Step {
  const char* name;
  std::vector<TestKey> keys;  // typed after the step before
};

TestKey Char(char c) {
  return {static_cast<std::uint8_t>(c), false};
}

// The browser test types these; keep the two in step.
std::vector<Step> Steps() {
  return {
      {"title", {}},
      {"instructions", {Char('i')}},
      {"menu", {Char('x')}},
      // Up from the first line wraps round to Begin.
      {"dan-angle", {{haybop::kScanUp, true}, Char('\r')}},
      {"dan-speed", {Char('4'), Char('5'), Char('\r')}},
      {"stan-angle", {Char('1'), Char('0'), Char('0'), Char('\r')}},
      {"console", {{haybop::kScanF10, true}}},
  };
}

std::uint32_t ToCanvas(std::uint32_t argb) {
  return (argb & 0xFF00FF00U) | ((argb >> 16) & 0xFFU) | ((argb & 0xFFU) << 16);
}

// The flight's tone follows the cow frame by frame with no silence in
// between, and its blast's crackle follows at once: the longest run of tones
// after the launch, where a silence that lasts no time (a tone at the same
// moment) does not end it.
std::uint64_t ShotMs(const std::vector<VirtualPlatform::ToneEvent>& tones, std::uint64_t launchMs) {
  std::uint64_t longest = 0;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    if (tones[i].timeMs < launchMs || tones[i].hz == 0) continue;
    std::size_t j = i;
    while (j < tones.size() &&
           (tones[j].hz != 0 || (j + 1 < tones.size() && tones[j + 1].timeMs == tones[j].timeMs))) {
      ++j;
    }
    if (j < tones.size()) longest = std::max(longest, tones[j].timeMs - tones[i].timeMs);
    i = j;
  }
  return longest;
}

bool Write(const std::string& path, std::span<const std::uint32_t> pixels) {
  std::ofstream out(path, std::ios::binary);
  for (const std::uint32_t pixel : pixels) {
    const std::uint32_t rgba = ToCanvas(pixel);
    const char bytes[4] = {static_cast<char>(rgba), static_cast<char>(rgba >> 8),
                           static_cast<char>(rgba >> 16), static_cast<char>(rgba >> 24)};
    out.write(bytes, 4);
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <hundredths of the day> <folder>\n", argv[0]);
    return 2;
  }
  const auto hundredths = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const std::string dir = argv[2];
  std::ofstream list(dir + "/steps.txt");
  std::vector<TestKey> typed;
  for (const Step& step : Steps()) {
    typed.insert(typed.end(), step.keys.begin(), step.keys.end());
    VirtualPlatform vp;
    haybop::InstallPlatform(&vp);
    vp.SetHundredthsOfDay(hundredths);
    // Each key once the game waits for it, after all the title's letters.
    std::uint64_t at = 6000;
    for (const TestKey& key : typed) {
      if (key.extended) {
        vp.QueueExtended(key.code, at);
      } else {
        vp.QueueKey(key.code, at);
      }
      at += 1000;
    }
    bool ended = false;
    try {
      haybop::RunGame();
    } catch (const haybop::KeysExhausted&) {
    } catch (const haybop::ProgramExit&) {
      ended = true;
    }
    haybop::InstallPlatform(nullptr);
    if (ended || vp.PendingKeys() != 0) {
      std::fprintf(stderr, "%s: the game did not wait for a key there\n", step.name);
      return 1;
    }
    int width = haybop::kScreenWidth, height = haybop::kScreenHeight;
    std::vector<std::uint32_t> pixels;
    if (vp.GraphicsOpen()) {
      pixels.resize(haybop::kPageBytes);
      haybop::PageToArgb(vp.GetScreen(), 0, pixels);
    } else {
      width = haybop::kConsoleWidth;
      height = haybop::kConsoleHeight;
      pixels.resize(haybop::kConsolePixels);
      haybop::DrawConsole(vp.Console(), true, pixels);
    }
    if (!Write(dir + "/" + step.name + ".rgba", pixels)) {
      std::fprintf(stderr, "cannot write into %s\n", dir.c_str());
      return 1;
    }
    list << step.name << ' ' << width << ' ' << height << '\n';
    if (std::string_view(step.name) == "stan-angle") {
      std::ofstream(dir + "/shot.txt") << ShotMs(vp.Tones(), at - 1000) << '\n';
    }
  }
  return list ? 0 : 1;
}
