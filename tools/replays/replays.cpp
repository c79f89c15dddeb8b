// Records the golden replays: whole runs of the game on the virtual platform,
// played by a scripted typist, each written to FOLDER/NAME.replay. Together
// they reach every screen and every effect: two players and the computer,
// barn hits and an own goal, both kinds of open landscape, F10 at each key
// reader, the window closed in a flight, and a title cut short.
// Usage: haybop_replays FOLDER        (the build's `replays` target runs it
//                                      on tests/replays)
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battlefield/terrain.h"
#include "device/graph.h"
#include "device/platform.h"
#include "replay/recorder.h"
#include "shell/match_host.h"
#include "shell/startup.h"
#include "support/typist.h"

namespace haybop {
namespace {

using testing::TypistPlatform;

// The recorder, telling the typist how the match stands so it can aim.
class GoldenHost : public MatchHost {
 public:
  GoldenHost(ReplayRecorder& recorder, TypistPlatform& typist)
      : recorder_(recorder), typist_(typist) {}
  std::uint64_t ChooseSeed() override { return recorder_.ChooseSeed(); }
  void MatchBegun(const MatchState& state) override {
    shooter_ = state.Current;
    typist_.SetMatch(state);
    recorder_.MatchBegun(state);
  }
  void TurnPlayed(int turn, const MatchState& state, const Screen& screen) override {
    typist_.SetMatch(state);
    if (state.DanScore + state.StanScore > points_) {
      ++barnHits_;
      points_ = state.DanScore + state.StanScore;
      // The point goes to the other farmer when a cow falls on its own barn.
      if (state.DanScore > danScore_ ? shooter_ != kFarmerDan : shooter_ != kFarmerStan)
        ++ownGoals_;
    }
    danScore_ = state.DanScore;
    shooter_ = state.Current;
    if (state.MatchOver) points_ = danScore_ = 0;
    recorder_.TurnPlayed(turn, state, screen);
  }
  int BarnHits() const { return barnHits_; }
  int OwnGoals() const { return ownGoals_; }

 private:
  ReplayRecorder& recorder_;
  TypistPlatform& typist_;
  int points_ = 0;
  int barnHits_ = 0;
  int ownGoals_ = 0;
  int danScore_ = 0;
  Player shooter_ = kFarmerDan;
};

struct Run {
  std::string name;
  std::uint32_t seed;  // the clock the first match is seeded from
  std::vector<std::string> bursts;
  std::function<void(TypistPlatform&)> setUp = nullptr;
};

std::vector<std::string> Repeat(const std::string& burst, int n) {
  return std::vector<std::string>(static_cast<std::size_t>(n), burst);
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A seed whose first landscape is open: its far barn on the highest ground
// line (row 44) or a hill through the top row, or both.
std::uint32_t OpenSeed(bool farBarn, bool hillPastTop) {
  ScopedVirtualPlatform platform;
  for (std::uint32_t seed = 1; seed < 2'000'000; ++seed) {
    SeedRandom(seed);
    std::int16_t dan = 0;
    std::int16_t stan = 0;
    BuildFarms(dan, stan);
    const bool high = dan == 44 || stan == 44;
    bool top = false;
    for (int x = 0; x <= GetMaxX() && !top; ++x) top = GetPixel(x, 0) == kHillsColor;
    if (high == farBarn && top == hillPastTop) return seed;
  }
  return 0;
}

const std::string kBegin = "{UP}\r";
// The computer takes Dan's side: the pointer down to its line, Enter, then
// up round to Begin.
const std::string kComputerDan = "{DOWN}\r{UP}{UP}\r";

std::vector<Run> Runs() {
  // A player who misses by the same numbers whatever field he is in, so a
  // key that went to a wait after a barn instead changes nothing.
  const std::vector<std::string> misses = Repeat("20\r", 60);
  return {
      {"two_players_match", 4242,
       Join({{"i", "x", kBegin},
             Repeat("{AIM}", 1),
             {" "},
             {"{AIM}"},
             {" "},
             {"{AIM}"},
             {" "},
             {"{AIM}"},
             {" "},
             {"{AIM}"},
             {" "},
             {"{AIM}"},
             {" "},
             {"{AIM}"},
             {" "},
             {"{AIM}"},
             {" "},
             {"{AIM}"},
             {" "},
             {"{AIM}"},
             {" ", " "}})},
      {"computer_match", 777, Join({{"x", kComputerDan}, misses})},
      {"own_goal", 99, Join({{"x", kBegin, "{OWN}", " ", "{OWN}", " "}, Repeat("30\r", 6)})},
      {"open_far_barn", OpenSeed(true, false), Join({{"x", kBegin, "{AIM}", " ", "{AIM}", " "}})},
      {"open_hill_past_top", OpenSeed(false, true),
       Join({{"x", kBegin, "{AIM}", " ", "{AIM}", " "}})},
      {"f10_title", 1, {"{F10}", " "}},
      {"f10_instructions", 2, {"i", "{F10}", " "}},
      {"f10_menu", 3, {"x", "{DOWN}{F10}", " "}},
      {"f10_prompt", 4, {"x", kBegin, "4{F10}", " "}},
      {"f10_flight", 5, {"x", kBegin, "45\r", "100\r{+700}{F10}", " "}},
      {"f10_barn_wait", 6, {"x", kBegin, "{AIM}", "{F10}", " "}},
      {"closed_in_flight", 7, {"x", kBegin, "{AIM}", " ", "60\r", "90\r{+900}{CLOSE}"}},
      {"title_cut_short",
       8,
       {"x", kBegin, "45\r", "100\r"},
       [](TypistPlatform& p) { p.QueueKey('q', 700); }},
  };
}

int Record(const Run& run, const std::string& folder) {
  TypistPlatform platform;
  InstallPlatform(&platform);
  platform.SetHundredthsOfDay(run.seed);
  for (const std::string& burst : run.bursts) platform.Type(burst);
  if (run.setUp) run.setUp(platform);
  ReplayRecorder recorder(HAYBOP_VERSION);
  GoldenHost host(recorder, platform);
  platform.SetTap(&recorder);
  const char* ending = "the typist had no more keys";
  try {
    RunGame(host);
  } catch (const ProgramExit&) {
    ending = "the program ended";
  } catch (const KeysExhausted&) {
  }
  platform.SetTap(nullptr);
  InstallPlatform(nullptr);
  const std::string text = WriteReplay(recorder.Recorded());
  const std::string path = folder + "/" + run.name + ".replay";
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file.flush()) {
    std::fprintf(stderr, "haybop_replays: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%-20s seed %7u  %3zu turns, %2d barn hits (%d own), %5zu bytes; %s\n",
              run.name.c_str(), run.seed, recorder.Recorded().Turns(), host.BarnHits(),
              host.OwnGoals(), text.size(), ending);
  return 0;
}

}  // namespace
}  // namespace haybop

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: haybop_replays FOLDER\n");
    return 2;
  }
  int status = 0;
  for (const haybop::Run& run : haybop::Runs()) status |= haybop::Record(run, argv[1]);
  return status;
}
