// Long runs of the whole game on the virtual platform with a random typist:
// numbers good and bad, junk, arrows, floods of thousands of keys, F10 and
// the window closing at random moments, both computer sides and two players.
// After every turn the match must still obey its rules: the flight ended,
// the scores stay in range and move by one point a barn, the landscape and
// wind change only after a barn hit, the speaker is silent, nothing is drawn
// outside the shown page, and the palette is the one loaded at start.
//
// Everything is seeded and reproducible. A session (one run of the program,
// up to a dozen matches) depends on its seed and its number of matches
// alone, so a failure prints a "replay:" command that plays the failing
// session by itself, to the same turn.
//   HAYBOP_SOAK_MATCHES  matches to play (default sized for CI)
//   HAYBOP_SOAK_SEED     the first session's seed (later sessions count up)
//   HAYBOP_SOAK_REPLAY   SEED:MATCHES, one session alone (in shard 0)
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "device/graph.h"
#include "device/host/replay_file.h"
#include "device/keys.h"
#include "device/platform.h"
#include "device/virtual/virtual_platform.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "screens/title.h"
#include "shell/exit.h"
#include "shell/match.h"
#include "shell/startup.h"
#include "sound/sound.h"

namespace haybop {
namespace {

constexpr int kMaxX = kScreenWidth - 1;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;

// Far beyond anything a turn needs, even one fed a flood of keys that each
// beep: a turn that goes past these is taken to hang.
constexpr std::uint64_t kTurnVirtualMs = 24ull * 60 * 60 * 1000;
constexpr std::uint64_t kTurnPlatformCalls = 20'000'000;
// A match between two random typists may go on a long time without a barn
// falling; past this many turns it is left (and counted), not failed.
constexpr int kTurnsPerMatch = 2'000;
constexpr int kMatchesPerSession = 12;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 10);
}

// The game stuck in one place: more virtual time or platform calls than any
// turn can need.
struct Stuck {
  std::string where;
};

class Typist {
 public:
  explicit Typist(std::uint64_t seed) : engine_(seed) {}
  // 0 .. n - 1.
  unsigned Below(unsigned n) { return static_cast<unsigned>(engine_() % n); }
  bool OneIn(unsigned n) { return Below(n) == 0; }

 private:
  std::mt19937_64 engine_;
};

class SoakPlatform : public VirtualPlatform {
 public:
  explicit SoakPlatform(Typist& typist) : typist_(typist) {}

  // Starts the budget of one turn (or of the steps before the first).
  void StartBudget(std::string where) {
    where_ = std::move(where);
    budgetStartMs_ = NowMs();
    calls_ = 0;
  }
  // Lets the typist make up keys whenever the game waits for one and none is
  // left; off while a menu script is to be read exactly as queued.
  void SetTyping(bool on) { typing_ = on; }
  // Throws away every scripted key (between matches, where no one reads).
  void DropKeys() {
    while (PendingKeys() > 0) VirtualPlatform::ReadKey();
  }
  const std::vector<std::string>& Problems() const { return problems_; }

  bool KeyPressed() override {
    Count();
    return VirtualPlatform::KeyPressed();
  }
  std::uint8_t ReadKey() override {
    Count();
    Type();
    return VirtualPlatform::ReadKey();
  }
  void WaitForKey() override {
    Count();
    Type();
    VirtualPlatform::WaitForKey();
  }
  void Delay(unsigned ms) override {
    VirtualPlatform::Delay(ms);
    Count();
  }
  void StartTone(unsigned hz) override {
    if (!SoundOn) Problem("a tone of " + std::to_string(hz) + " Hz started with the sound off");
    if (hz <= 18) Problem("a tone of " + std::to_string(hz) + " Hz reached the speaker");
    VirtualPlatform::StartTone(hz);
  }
  void WriteLine(std::string_view text) override {
    if (GraphicsOpen()) Problem("a console line while the graphics mode is open");
    VirtualPlatform::WriteLine(text);
  }

 private:
  void Problem(std::string what) {
    if (problems_.size() < 20) problems_.push_back(std::move(what));
  }
  void Count() {
    ++calls_;
    if (calls_ > kTurnPlatformCalls || NowMs() - budgetStartMs_ > kTurnVirtualMs) {
      throw Stuck{where_};
    }
  }

  // One burst of typing, starting a little after now.
  void Type() {
    if (!typing_ || PendingKeys() > 0) return;
    std::uint64_t at = NowMs() + 1 + typist_.Below(2'000);
    auto key = [&](std::uint8_t code, unsigned maxGapMs) {
      QueueKey(code, at);
      at += typist_.Below(maxGapMs + 1);
    };
    auto number = [&](unsigned limit) {
      std::string text = std::to_string(1 + typist_.Below(limit));
      if (typist_.OneIn(6)) {
        // Two appends, not "." + string: GCC 12 warns falsely on the latter at -O3.
        text += '.';
        text += std::to_string(typist_.Below(100));
      }
      for (char ch : text) key(static_cast<std::uint8_t>(ch), 300);
      key(kEnter, 300);
    };
    auto junk = [&](unsigned maxGapMs) {
      switch (typist_.Below(8)) {
        case 0:
          key(static_cast<std::uint8_t>(1 + typist_.Below(255)), maxGapMs);  // any byte but 0
          break;
        case 1:
          key(kBackspace, maxGapMs);
          break;
        case 2:
          key('.', maxGapMs);
          break;
        case 3:
          key(kEnter, maxGapMs);
          break;
        case 4: {
          // Arrows, other function keys, Home, End ...; F10 only on purpose.
          static constexpr std::uint8_t kScans[] = {72, 80, 75, 77, 59, 60, 67,
                                                    71, 79, 73, 81, 82, 83};
          key(0, 0);
          key(kScans[typist_.Below(sizeof kScans)], maxGapMs);
          break;
        }
        default:
          key(static_cast<std::uint8_t>('0' + typist_.Below(10)), maxGapMs);
          break;
      }
    };

    const unsigned kind = typist_.Below(100);
    if (kind < 55) {
      // A shot as a player types it, now and then with a slip before it and
      // keys trailing into the flight.
      if (typist_.OneIn(4)) junk(200);
      number(typist_.OneIn(8) ? 999 : 90);
      number(typist_.OneIn(8) ? 999 : 400);
      while (typist_.OneIn(3)) junk(3'000);
    } else if (kind < 75) {
      for (unsigned n = 1 + typist_.Below(12); n > 0; --n) junk(400);
    } else if (kind < 85) {
      key(0, 0);
      key(typist_.OneIn(2) ? kScanUp : kScanDown, 200);
      key(kEnter, 500);
    } else if (kind < 90) {
      // A flood: thousands of keys at once or a few milliseconds apart.
      const unsigned gap = typist_.OneIn(2) ? 0 : 3;
      for (unsigned n = 1'000 + typist_.Below(4'000); n > 0; --n) junk(gap);
      number(400);
    } else {
      key(static_cast<std::uint8_t>(' ' + typist_.Below(95)), 100);
    }
    // Now and then a farmer leaves: F10 at the end of the burst, wherever it
    // lands (the prompt, a flight, the wait after a barn, the menu).
    if (typist_.OneIn(2'500)) {
      key(0, 0);
      key(kScanF10, 0);
    }
  }

  Typist& typist_;
  bool typing_ = true;
  std::string where_;
  std::uint64_t budgetStartMs_ = 0;
  std::uint64_t calls_ = 0;
  std::vector<std::string> problems_;
};

// Installs a SoakPlatform for a scope, with nothing open yet, as at program start.
class InstalledSoak {
 public:
  explicit InstalledSoak(Typist& typist) : platform_(typist) { InstallPlatform(&platform_); }
  ~InstalledSoak() { InstallPlatform(nullptr); }
  SoakPlatform& operator*() { return platform_; }
  SoakPlatform* operator->() { return &platform_; }

 private:
  SoakPlatform platform_;
};

// No pixel outside the 16 colours; checked a word at a time.
bool AllColorIndices(const Page& page) {
  constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ull;
  static_assert(kPageBytes % 8 == 0);
  for (std::size_t i = 0; i < page.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, page.data() + i, 8);
    if (word & kHighNibbles) return false;
  }
  return true;
}

struct Tally {
  int matches = 0;
  int finished = 0;
  int left = 0;  // past kTurnsPerMatch
  int turns = 0;
  int barnHits = 0;
  int exitsByF10 = 0;
  int closes = 0;
  int modes[3] = {0, 0, 0};
  // One digest a session of what it did, turn by turn: what it played must
  // depend on its seed alone, so a session replayed alone plays the same.
  std::vector<std::uint64_t> sessionTraces;
};

// Mixes v into a running digest (splitmix64's finaliser over the sum).
std::uint64_t Mix(std::uint64_t digest, std::uint64_t v) {
  std::uint64_t z = digest + 0x9E3779B97F4A7C15ull + v;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t MixState(std::uint64_t digest, const MatchState& s, std::uint64_t nowMs) {
  for (const std::int64_t v :
       {std::int64_t{s.Current}, std::int64_t{s.ComputerMode}, std::int64_t{s.PointsToWin},
        std::int64_t{s.DanScore}, std::int64_t{s.StanScore}, std::int64_t{s.Wind},
        std::int64_t{s.DanGroundY}, std::int64_t{s.StanGroundY}, std::int64_t{s.ComputerLastX},
        static_cast<std::int64_t>(s.Launch.Angle * 100),
        static_cast<std::int64_t>(s.Launch.Speed * 100), static_cast<std::int64_t>(nowMs)}) {
    digest = Mix(digest, static_cast<std::uint64_t>(v));
  }
  return digest;
}

// What stays fixed for the life of a run once the artwork is loaded.
struct Loaded {
  Page picturePage{};
  std::array<std::uint8_t, kColorCount> palette{};
};

// The checks after every turn; the first broken rule, or nothing.
std::optional<std::string> BrokenRule(const MatchState& before, const MatchState& after,
                                      const SoakPlatform& p, const Loaded& loaded) {
  std::ostringstream why;
  const Screen& screen = p.GetScreen();
  const int scoredBefore = before.DanScore + before.StanScore;
  const int scoredAfter = after.DanScore + after.StanScore;
  const bool barnHit = scoredAfter != scoredBefore;

  if (after.DanScore > after.PointsToWin || after.StanScore > after.PointsToWin) {
    why << "score " << after.DanScore << ":" << after.StanScore << " past " << after.PointsToWin;
  } else if (scoredAfter < scoredBefore || scoredAfter > scoredBefore + 1) {
    why << "scores went from " << before.DanScore << ":" << before.StanScore << " to "
        << after.DanScore << ":" << after.StanScore << " in one turn";
  } else if (after.MatchOver !=
             (after.DanScore == after.PointsToWin || after.StanScore == after.PointsToWin)) {
    why << "match over is " << after.MatchOver << " at " << after.DanScore << ":" << after.StanScore
        << " of " << after.PointsToWin;
  } else if (after.Current == before.Current) {
    why << "the turn did not pass from farmer " << int(before.Current);
  } else if (after.Wind < -40 || after.Wind > 39) {
    why << "wind " << after.Wind;
  } else if (!barnHit && (after.Wind != before.Wind || after.DanGroundY != before.DanGroundY ||
                          after.StanGroundY != before.StanGroundY)) {
    why << "the landscape or the wind changed without a barn hit";
  } else if (barnHit && after.ComputerLastX != 0) {
    why << "the computer's last x stayed " << after.ComputerLastX << " after a barn hit";
  } else if (after.ComputerMode == 0 && after.ComputerLastX != 0) {
    why << "the computer's last x is " << after.ComputerLastX << " in a two-player match";
  } else if (before.Current == after.ComputerMode && after.ComputerShot.Angle != 45) {
    why << "the computer aimed at " << after.ComputerShot.Angle << " degrees";
  } else if (std::max(after.DanGroundY, after.StanGroundY) > 348 ||
             std::min(after.DanGroundY, after.StanGroundY) < 44) {
    // A barn 44 rows above its ground line, not above the top of the screen.
    why << "ground lines " << after.DanGroundY << " and " << after.StanGroundY;
  } else if (!p.Tones().empty() && p.Tones().back().hz != 0) {
    why << "the speaker still plays " << p.Tones().back().hz << " Hz after the turn";
  } else if (!p.Problems().empty()) {
    why << p.Problems().front();
  } else if (!p.GraphicsOpen() || screen.activePage != 0) {
    why << "graphics open " << p.GraphicsOpen() << ", page in use " << screen.activePage;
  } else if (screen.palette != loaded.palette) {
    why << "the palette changed (a write past the last page?)";
  } else if (screen.pages[1] != loaded.picturePage) {
    why << "the hidden page with the artwork changed";
  } else if (!AllColorIndices(screen.pages[0])) {
    why << "a pixel of the shown page is no colour index";
  } else {
    return std::nullopt;
  }
  return why.str();
}

// The menu keys for these options, with keys the menu ignores mixed in.
void ScriptMenu(SoakPlatform& p, Typist& typist, Player first, int mode, int points, bool sound) {
  std::uint64_t at = p.NowMs() + 1 + typist.Below(500);
  auto key = [&](std::uint8_t code) {
    p.QueueKey(code, at);
    at += typist.Below(300);
    if (typist.OneIn(5)) {
      p.QueueKey(static_cast<std::uint8_t>('a' + typist.Below(26)), at);  // letters do nothing here
      at += typist.Below(300);
    }
  };
  auto down = [&] {
    p.QueueKey(0, at);
    key(kScanDown);
  };
  if (first == kFarmerStan) key(kEnter);
  down();
  for (int i = 0; i < mode; ++i) key(kEnter);
  down();
  for (int i = 5; i < points; i += 5) key(kEnter);
  down();
  if (!sound) key(kEnter);
  down();
  key(kEnter);
}

struct SessionEnd {
  bool ended = false;  // by ProgramExit
  int code = 0;
};

// One run of the program: start-up and title, then matches observed turn by
// turn, until F10, the window closing, or the session's matches are played.
// Returns the first broken rule, or nothing.
std::optional<std::string> PlaySessionTraced(std::uint64_t seed, int matches, Tally& tally,
                                             std::uint64_t& trace, ReplayRecorder& recorder) {
  // As at program start, whatever the session before left behind.
  SoundOn = false;
  Typist typist(seed);
  InstalledSoak p(typist);
  // Recorded as the desktop records a run, so a failure can be watched.
  p->SetTap(&recorder);
  std::optional<std::uint64_t> closeAt;
  if (typist.OneIn(2)) {
    closeAt = typist.Below(4u * 60 * 60 * 1000);
    p->ScheduleClose(*closeAt);
  }
  Loaded loaded;
  MatchState state;
  std::string where = "start-up";
  try {
    p->StartBudget(where);
    InstallExitScreen();  // as the game's start-up does
    StartGraphics();
    LoadArtwork();
    loaded.picturePage = p->GetScreen().pages[1];
    loaded.palette = p->GetScreen().palette;
    ShowTitle();
    for (int m = 0; m < matches; ++m) {
      ++tally.matches;
      // Three in four menus take a script, the others whatever the typist types.
      const bool scripted = !typist.OneIn(4);
      const Player first = typist.OneIn(2) ? kFarmerDan : kFarmerStan;
      // The computer's side cycles through the session's matches, from a
      // start of the seed's own.
      const int mode = static_cast<int>((seed + static_cast<std::uint64_t>(m)) % 3);
      const int points = typist.OneIn(10) ? 10 : 5;
      const bool sound = !typist.OneIn(3);
      if (scripted) {
        p->DropKeys();
        ScriptMenu(*p, typist, first, mode, points, sound);
        p->SetTyping(false);
      }
      where = "match " + std::to_string(m) + ", options and first landscape";
      p->StartBudget(where);
      // A fresh state each match, as PlayMatch starts it.
      state = MatchState{};
      BeginMatch(state, recorder);
      p->SetTyping(true);
      if (scripted && (state.FirstPlayer != first || state.ComputerMode != mode ||
                       state.PointsToWin != points || SoundOn != sound)) {
        return "the menu script gave other options than it chose";
      }
      if (state.PointsToWin < 5 || state.PointsToWin > 100 || state.PointsToWin % 5 != 0 ||
          state.ComputerMode > 2 || (state.FirstPlayer != 1 && state.FirstPlayer != 2)) {
        return "the menu gave options out of range";
      }
      ++tally.modes[state.ComputerMode];
      int turn = 0;
      do {
        if (++turn > kTurnsPerMatch) break;
        where = "match " + std::to_string(m) + ", turn " + std::to_string(turn);
        p->StartBudget(where);
        p->ClearTones();
        const MatchState before = state;
        PlayTurn(state);
        recorder.TurnPlayed(turn, state, p->GetScreen());
        ++tally.turns;
        if (state.DanScore + state.StanScore != before.DanScore + before.StanScore) {
          ++tally.barnHits;
        }
        trace = MixState(trace, state, p->NowMs());
        if (auto broken = BrokenRule(before, state, *p, loaded)) return where + ": " + *broken;
      } while (!state.MatchOver);
      if (state.MatchOver) {
        ++tally.finished;
        ClearDevice();
      } else {
        ++tally.left;
      }
    }
  } catch (const ProgramExit& exit) {
    if (exit.code != 0) return where + ": ended with status " + std::to_string(exit.code);
    const auto& lines = p->ConsoleLines();
    if (!lines.empty()) {
      ++tally.exitsByF10;
      if (p->GraphicsOpen() || lines.size() != 11 || lines[7].text != "Attn : Haybop") {
        return where + ": F10 ended the program without the exit notice";
      }
    } else {
      // Only the window's closing ends the program without the notice.
      if (!closeAt || p->NowMs() < *closeAt) {
        return where + ": ended without the exit notice and before any closing";
      }
      ++tally.closes;
    }
  } catch (const Stuck& stuck) {
    return "stuck in " + stuck.where + " at " + std::to_string(p->NowMs()) + " ms";
  } catch (const KeysExhausted&) {
    return where + ": waited for a key the typist never typed";
  }
  if (!p->Problems().empty()) return where + ": " + p->Problems().front();
  return std::nullopt;
}

std::optional<std::string> PlaySession(std::uint64_t seed, int matches, Tally& tally) {
  std::uint64_t trace = seed;
  ReplayRecorder recorder("soak");
  std::optional<std::string> broken = PlaySessionTraced(seed, matches, tally, trace, recorder);
  tally.sessionTraces.push_back(trace);
  if (broken) {
    // The failing session as a replay to attach to a report: haybop --replay plays it.
    const std::string name =
        "soak-" + std::to_string(seed) + "-" + std::to_string(matches) + ".replay";
    std::ofstream(name, std::ios::binary) << WriteReplay(recorder.Recorded());
    *broken += "\n  recorded as " + (std::filesystem::current_path() / name).string();
  }
  return broken;
}

// This test binary, as a command can name it.
std::string ThisProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("soak_test") : self.string();
}

// HAYBOP_SOAK_REPLAY as SEED:MATCHES; nothing when unset.
struct Replay {
  std::uint64_t seed = 0;
  int matches = 0;
};
std::optional<Replay> ReplayFromEnv(std::string& problem) {
  const char* text = std::getenv("HAYBOP_SOAK_REPLAY");
  if (text == nullptr || *text == '\0') return std::nullopt;
  Replay replay;
  char* end = nullptr;
  replay.seed = std::strtoull(text, &end, 10);
  const bool seedRead = std::isdigit(static_cast<unsigned char>(text[0])) && *end == ':';
  const char* count = seedRead ? end + 1 : end;
  const unsigned long long matches = std::strtoull(count, &end, 10);
  if (!seedRead || !std::isdigit(static_cast<unsigned char>(*count)) || *end != '\0' ||
      matches == 0 || matches > 1'000'000) {
    problem = std::string("HAYBOP_SOAK_REPLAY wants SEED:MATCHES, as a failure prints it; got \"") +
              text + "\"";
    return std::nullopt;
  }
  replay.matches = static_cast<int>(matches);
  return replay;
}

void PrintTally(const Tally& tally) {
  std::cout << "[ soak ] " << tally.matches << " matches begun, " << tally.finished
            << " played out, " << tally.left << " left after " << kTurnsPerMatch << " turns; "
            << tally.turns << " turns, " << tally.barnHits << " barns; sessions ended by F10 "
            << tally.exitsByF10 << ", by closing " << tally.closes
            << "; computer plays none/Dan/Stan " << tally.modes[0] << "/" << tally.modes[1] << "/"
            << tally.modes[2] << "\n";
}

// The matches are dealt to a few shards with seeds of their own, so CTest
// can run them side by side.
constexpr int kShards = 4;
constexpr std::uint64_t kSeedsPerShard = 1'000'000;

class SoakShard : public testing::TestWithParam<int> {};

TEST_P(SoakShard, RandomMatchesKeepEveryRule) {
  const auto replayCommand = [](std::uint64_t seed, int matches) {
    return "HAYBOP_SOAK_REPLAY=" + std::to_string(seed) + ":" + std::to_string(matches) + " " +
           ThisProgram() + " --gtest_filter='Seeds/SoakShard.RandomMatchesKeepEveryRule/0'";
  };
  std::string problem;
  const std::optional<Replay> replay = ReplayFromEnv(problem);
  ASSERT_TRUE(problem.empty()) << problem;
  Tally tally;
  if (replay) {
    if (GetParam() != 0) GTEST_SKIP() << "shard 0 replays the session";
    const std::optional<std::string> broken = PlaySession(replay->seed, replay->matches, tally);
    PrintTally(tally);
    ASSERT_FALSE(broken) << *broken
                         << "\n  replay: " << replayCommand(replay->seed, replay->matches);
    return;
  }

  const auto all = static_cast<int>(EnvNumber("HAYBOP_SOAK_MATCHES", 500));
  const int total = (all + kShards - 1) / kShards;
  const std::uint64_t firstSeed = EnvNumber("HAYBOP_SOAK_SEED", 1'958) +
                                  static_cast<std::uint64_t>(GetParam()) * kSeedsPerShard;
  for (std::uint64_t seed = firstSeed; tally.matches < total; ++seed) {
    // Only the shard's last session is cut short, and a shorter session
    // plays the first matches of the whole one.
    const int matches = std::min(kMatchesPerSession, total - tally.matches);
    const std::optional<std::string> broken = PlaySession(seed, matches, tally);
    ASSERT_FALSE(broken) << *broken << "\n  replay: " << replayCommand(seed, matches);
  }
  PrintTally(tally);
  // The soak must have played real matches, not only ended sessions early.
  EXPECT_GT(tally.finished, total / 4);
  EXPECT_GT(tally.barnHits, tally.finished);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakShard, testing::Range(0, kShards));

// A session replayed alone must play what it played in its shard, after
// sessions of other lengths that ended in other ways.
TEST(Soak, ASessionPlaysTheSameAloneAsAfterOthers) {
  struct Case {
    std::uint64_t seed;
    std::vector<int> before;  // matches of each session played before it
  };
  const Case cases[] = {{7'001, {5}}, {7'101, {1, 7}}, {7'201, {4, 12}}};
  for (const Case& c : cases) {
    Tally shard;
    for (std::size_t i = 0; i < c.before.size(); ++i) {
      const auto broken = PlaySession(c.seed - c.before.size() + i, c.before[i], shard);
      ASSERT_FALSE(broken) << *broken;
    }
    const int turnsBefore = shard.turns;
    ASSERT_FALSE(PlaySession(c.seed, kMatchesPerSession, shard));
    Tally alone;
    ASSERT_FALSE(PlaySession(c.seed, kMatchesPerSession, alone));
    EXPECT_EQ(shard.turns - turnsBefore, alone.turns) << "seed " << c.seed;
    EXPECT_EQ(shard.sessionTraces.back(), alone.sessionTraces.back()) << "seed " << c.seed;
  }
}

// The program's own entry, with nothing but random keys: it ends only by F10
// or by the window closing, and both end with status 0.
TEST(Soak, TheWholeGameEndsOnlyByF10OrClosing) {
  const std::uint64_t firstSeed = EnvNumber("HAYBOP_SOAK_SEED", 1'958);
  const auto runs = std::max<std::uint64_t>(1, EnvNumber("HAYBOP_SOAK_MATCHES", 500) / 10);
  // Each run depends on its seed alone: the command replays one by itself.
  const auto replay = [](std::uint64_t seed) {
    return "\n  replay: HAYBOP_SOAK_SEED=" + std::to_string(seed) + " HAYBOP_SOAK_MATCHES=1 " +
           ThisProgram() + " --gtest_filter='Soak.TheWholeGameEndsOnlyByF10OrClosing'";
  };
  int byF10 = 0;
  for (std::uint64_t seed = firstSeed; seed < firstSeed + runs; ++seed) {
    SoundOn = false;  // as at program start
    Typist typist(seed);
    InstalledSoak p(typist);
    const std::uint64_t closeAt = typist.Below(2u * 60 * 60 * 1000);
    p->ScheduleClose(closeAt);
    p->StartBudget("RunGame");
    std::optional<int> code;
    try {
      RunGame();
    } catch (const ProgramExit& exit) {
      code = exit.code;
    } catch (const Stuck&) {
      FAIL() << "stuck at " << p->NowMs() << " ms" << replay(seed);
    } catch (const KeysExhausted&) {
      FAIL() << "waited for a key the typist never typed" << replay(seed);
    }
    ASSERT_EQ(code, 0) << replay(seed);
    EXPECT_TRUE(p->Problems().empty()) << p->Problems().front() << replay(seed);
    if (!p->ConsoleLines().empty()) {
      ++byF10;
      EXPECT_FALSE(p->GraphicsOpen()) << replay(seed);
    } else {
      // Closing ends the program at the first platform call from the close on.
      EXPECT_GE(p->NowMs(), closeAt) << replay(seed);
      EXPECT_TRUE(p->GraphicsOpen()) << replay(seed);
    }
  }
  std::cout << "[ soak ] " << runs << " runs of the game, " << byF10 << " ended by F10\n";
}

}  // namespace
}  // namespace haybop

namespace haybop {
namespace {

// What the soak records of a session is what a failing one leaves behind:
// played back, it gives every turn as the session played it.
TEST(SoakRecordingTest, ASessionPlaysBackTurnForTurn) {
  for (const std::uint64_t seed : {1'958ull, 1'959ull, 1'960ull}) {
    Tally tally;
    std::uint64_t trace = seed;
    ReplayRecorder recorder("soak");
    ASSERT_FALSE(PlaySessionTraced(seed, 3, tally, trace, recorder)) << seed;
    ASSERT_EQ(tally.left, 0) << "a match left after its turns cannot be played back whole";
    const haybop::Replay& recorded = recorder.Recorded();

    VirtualPlatform p;
    InstallPlatform(&p);
    ReplayPlayer player(recorded);
    p.SetTap(&player);
    try {
      RunGame(player);
    } catch (const ProgramExit&) {
    }
    p.SetTap(nullptr);
    InstallPlatform(nullptr);
    EXPECT_NE(player.Result(), ReplayPlayer::Ending::kDiffers)
        << "seed " << seed << ": " << player.Problem() << " (" << player.WhatDiffered() << ")";
    EXPECT_EQ(player.TurnsChecked(), recorded.Turns()) << "seed " << seed;
    EXPECT_GT(recorded.Turns(), 0u) << "seed " << seed;
  }
}

}  // namespace
}  // namespace haybop
