// Draws the pictures a player sees at each step of the browser test, as the
// virtual platform shows them: the game played from the start with the
// test's keys, up to each point where it waits for the next one.
// Usage: haybop_webref <hundredths of the day> <folder>
// Writes <step>.rgba (the picture's bytes R, G, B, A, row by row, as a canvas
// holds them), steps.txt (one line a step: name, width, height) and
// shot.txt: how long the shot sounds on the game's timeline, from the cow's
// first tone to the silence after its blast, in milliseconds.
//        haybop_webref --match <hundredths of the day> <folder>
// Finds a whole two-player match played with the touch keypad's keys alone
// (each turn's shot the first of a list that hits a barn: aim-N the angle,
// hit-N the speed and the score it ends on) and writes
// match.txt, one line a step: its name, then the keys tapped to reach it
// (digits, ".", Backspace, Enter, Up, I, Any for a tap on the picture,
// Leave), with each step's picture as above and its line in steps.txt.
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
#include "shell/match.h"
#include "shell/match_host.h"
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

// --- a whole match by the keypad's keys -----------------------------------

// A key as the keypad names it, and what the game reads for it.
struct PadKey {
  std::string name;
  TestKey key;
};

PadKey Pad(const std::string& name) {
  if (name == "Enter") return {name, Char('\r')};
  if (name == "Backspace") return {name, Char('\b')};
  if (name == "Up") return {name, {haybop::kScanUp, true}};
  if (name == "I") return {name, Char('i')};
  if (name == "Any") return {name, Char(' ')};  // a tap on the picture
  if (name == "Leave") return {name, {haybop::kScanF10, true}};
  return {name, Char(name[0])};  // a digit or the point
}

std::vector<PadKey> PadKeys(const std::string& text) {
  std::vector<PadKey> keys;
  for (const char c : text) keys.push_back(Pad(std::string(1, c)));
  return keys;
}

// Hears the scores after each turn.
struct Scorer : haybop::MatchHost {
  int turns = 0;
  int points = 0;
  bool over = false;
  void TurnPlayed(int turn, const haybop::MatchState& state, const haybop::Screen&) override {
    turns = turn;
    points = state.DanScore + state.StanScore;
    over = state.MatchOver;
  }
};

// The game played from the start with keys, each arriving long after the
// one before, so that only a wait for a key ever reads one, as the test taps
// a key only once the picture stands still. Leaves the platform as it ended.
struct Played {
  Scorer scorer;
  bool ended = false;
};
Played Play(VirtualPlatform& vp, std::uint32_t hundredths, const std::vector<PadKey>& keys) {
  Played played;
  haybop::InstallPlatform(&vp);
  vp.SetHundredthsOfDay(hundredths);
  std::uint64_t at = 6000;
  for (const PadKey& pad : keys) {
    if (pad.key.extended) {
      vp.QueueExtended(pad.key.code, at);
    } else {
      vp.QueueKey(pad.key.code, at);
    }
    at += 600000;
  }
  try {
    haybop::RunGame(played.scorer);
  } catch (const haybop::KeysExhausted&) {
  } catch (const haybop::ProgramExit&) {
    played.ended = true;
  }
  haybop::InstallPlatform(nullptr);
  return played;
}

int FindMatch(std::uint32_t hundredths, const std::string& dir) {
  struct MatchStep {
    std::string name;
    std::vector<PadKey> keys;
  };
  std::vector<MatchStep> steps = {
      {"title", {}},
      {"instructions", {Pad("I")}},
      {"menu", {Pad("Any")}},
      // Up from the first line wraps round to Begin.
      {"dan-angle", {Pad("Up"), Pad("Enter")}},
  };
  std::vector<PadKey> typed;
  for (const MatchStep& step : steps) typed.insert(typed.end(), step.keys.begin(), step.keys.end());
  // The point is tapped in most of the angles; a slip is taken back once.
  const std::vector<std::string> angles = {"42.5", "35", "50",   "27.5", "57.5",
                                           "20",   "65", "72.5", "12.5", "80"};
  int points = 0;
  bool over = false;
  for (int turn = 1; turn <= 40 && !over; ++turn) {
    // The angle's keys and the speed's: two steps, as each field flushes
    // the keys typed before it asks.
    std::vector<PadKey> aim, hit;
    for (const std::string& angle : angles) {
      for (int speed = 15; speed <= 300 && hit.empty(); ++speed) {
        std::vector<PadKey> angleKeys = PadKeys(angle);
        if (turn == 1) angleKeys.insert(angleKeys.begin(), {Pad("9"), Pad("Backspace")});
        angleKeys.push_back(Pad("Enter"));
        std::vector<PadKey> speedKeys = PadKeys(std::to_string(speed));
        speedKeys.push_back(Pad("Enter"));
        // The score waits for any key before the turn is over.
        std::vector<PadKey> trying = typed;
        trying.insert(trying.end(), angleKeys.begin(), angleKeys.end());
        trying.insert(trying.end(), speedKeys.begin(), speedKeys.end());
        trying.push_back(Pad("Any"));
        VirtualPlatform vp;
        const Played played = Play(vp, hundredths, trying);
        if (!played.ended && played.scorer.turns == turn && played.scorer.points > points) {
          aim = angleKeys;
          hit = speedKeys;
          points = played.scorer.points;
          over = played.scorer.over;
        }
      }
      if (!hit.empty()) break;
    }
    if (hit.empty()) {
      std::fprintf(stderr, "turn %d: no shot of the list hits a barn\n", turn);
      return 1;
    }
    steps.push_back({"aim-" + std::to_string(points), aim});
    typed.insert(typed.end(), aim.begin(), aim.end());
    steps.push_back({"hit-" + std::to_string(points), hit});
    typed.insert(typed.end(), hit.begin(), hit.end());
    // The score waits for any key; then the next turn, or after the last the menu again.
    steps.push_back({over ? "menu-again" : "after-" + std::to_string(points), {Pad("Any")}});
    typed.push_back(Pad("Any"));
  }
  steps.push_back({"console", {Pad("Leave")}});

  std::ofstream list(dir + "/steps.txt");
  std::ofstream match(dir + "/match.txt");
  std::vector<PadKey> sofar;
  for (const MatchStep& step : steps) {
    sofar.insert(sofar.end(), step.keys.begin(), step.keys.end());
    VirtualPlatform vp;
    const Played played = Play(vp, hundredths, sofar);
    if (played.ended || vp.PendingKeys() != 0) {
      std::fprintf(stderr, "%s: the game did not wait for a key there\n", step.name.c_str());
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
    match << step.name;
    for (const PadKey& pad : step.keys) match << ' ' << pad.name;
    match << '\n';
  }
  return list && match ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--match") {
    return FindMatch(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)), argv[3]);
  }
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
