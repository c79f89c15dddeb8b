// Recording a run of the game and playing it back: the same pictures, the
// same tones, every turn's checksums; a replay that comes out otherwise
// stops at the first turn that differs; the watcher's keys pause, hurry and
// stop it. And the golden replays in tests/replays, each played to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "device/host/replay_file.h"
#include "device/keys.h"
#include "device/platform.h"
#include "replay/player.h"
#include "replay/recorder.h"
#include "shell/match_host.h"
#include "shell/startup.h"
#include "support/typist.h"

namespace haybop {
namespace {

using testing::TypistPlatform;

// What a run showed and sounded, to hold a playback against.
struct Seen {
  std::vector<unsigned> tones;             // every tone change, in order
  std::vector<std::uint64_t> toneLengths;  // how long each sounding tone lasted
  Page lastPage{};
  std::vector<VirtualPlatform::ConsoleLine> console;
  std::uint64_t nowMs = 0;
};

Seen Look(const VirtualPlatform& p) {
  Seen seen;
  const auto& tones = p.Tones();
  for (std::size_t i = 0; i < tones.size(); ++i) {
    seen.tones.push_back(tones[i].hz);
    if (tones[i].hz != 0 && i + 1 < tones.size()) {
      seen.toneLengths.push_back(tones[i + 1].timeMs - tones[i].timeMs);
    }
  }
  seen.lastPage = p.GetScreen().pages[0];
  seen.console = p.ConsoleLines();
  seen.nowMs = p.NowMs();
  return seen;
}

// The typist's host: the recorder, and the match handed on for aiming.
class TypistHost : public MatchHost {
 public:
  TypistHost(ReplayRecorder& r, TypistPlatform& t) : r_(r), t_(t) {}
  std::uint64_t ChooseSeed() override { return r_.ChooseSeed(); }
  void MatchBegun(const MatchState& s) override { t_.SetMatch(s); }
  void TurnPlayed(int turn, const MatchState& s, const Screen& screen) override {
    t_.SetMatch(s);
    r_.TurnPlayed(turn, s, screen);
  }

 private:
  ReplayRecorder& r_;
  TypistPlatform& t_;
};

struct Recording {
  Replay replay;
  Seen seen;
};

Recording Record(std::uint32_t clock, const std::vector<std::string>& bursts) {
  TypistPlatform p;
  InstallPlatform(&p);
  p.SetHundredthsOfDay(clock);
  for (const std::string& b : bursts) p.Type(b);
  ReplayRecorder recorder("test");
  TypistHost host(recorder, p);
  p.SetTap(&recorder);
  try {
    RunGame(host);
  } catch (const ProgramExit&) {
  } catch (const KeysExhausted&) {
  }
  p.SetTap(nullptr);
  InstallPlatform(nullptr);
  return {recorder.Recorded(), Look(p)};
}

struct Playback {
  ReplayPlayer::Ending ending;
  std::uint32_t checked = 0;
  std::uint32_t differing = 0;
  std::string what;
  std::string problem;
  Seen seen;
};

// Plays a replay on a fresh platform; `watcher` may queue the host's keys.
Playback Play(const Replay& replay,
              const std::function<void(VirtualPlatform&)>& watcher = nullptr) {
  VirtualPlatform p;
  InstallPlatform(&p);
  p.SetHundredthsOfDay(1);  // not the recorded clock: the seeds come from the replay
  if (watcher) watcher(p);
  ReplayPlayer player(replay);
  p.SetTap(&player);
  try {
    RunGame(player);
  } catch (const ProgramExit&) {
  }
  p.SetTap(nullptr);
  InstallPlatform(nullptr);
  return {player.Result(),       player.TurnsChecked(), player.DifferingTurn(),
          player.WhatDiffered(), player.Problem(),      Look(p)};
}

const std::vector<std::string> kTwoShots = {"x",    "{UP}\r", "{AIM}", " ",
                                            "30\r", "50\r",   "{F10}", " "};

class ReplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { recorded_ = new Recording(Record(4321, kTwoShots)); }
  static void TearDownTestSuite() { delete recorded_; }
  static const Recording& Recorded() { return *recorded_; }

 private:
  static Recording* recorded_;
};
Recording* ReplayTest::recorded_ = nullptr;

TEST_F(ReplayTest, PlaysBackTheSamePicturesAndTones) {
  const Recording& r = Recorded();
  ASSERT_EQ(r.replay.Turns(), 2u);
  const Playback back = Play(r.replay);
  EXPECT_NE(back.ending, ReplayPlayer::Ending::kDiffers)
      << back.problem << " (" << back.what << ")";
  EXPECT_EQ(back.checked, 2u);
  ASSERT_EQ(back.seen.tones.size(), r.seen.tones.size());
  for (std::size_t i = 0; i < r.seen.tones.size(); ++i)
    ASSERT_EQ(back.seen.tones[i], r.seen.tones[i]) << i;
  EXPECT_EQ(back.seen.toneLengths, r.seen.toneLengths);
  EXPECT_TRUE(back.seen.lastPage == r.seen.lastPage);
  // F10 led to the exit notice in both.
  EXPECT_FALSE(r.seen.console.empty());
  EXPECT_EQ(back.seen.console, r.seen.console);
}

TEST_F(ReplayTest, WhatIsWrittenAndReadBackPlaysTheSame) {
  const ReadReplayResult read = ReadReplay(WriteReplay(Recorded().replay));
  ASSERT_TRUE(read.replay) << read.problem;
  const Playback back = Play(*read.replay);
  EXPECT_EQ(back.checked, 2u);
  EXPECT_TRUE(back.seen.lastPage == Recorded().seen.lastPage);
}

TEST_F(ReplayTest, ARunCutAtItsLastWholeTurnPlaysToThatTurnAndEnds) {
  ReplayRecorder recorder("test");
  Replay cut = Recorded().replay;
  // As the recorder keeps a run that ended inside a turn.
  while (cut.records.back().kind != ReplayRecord::Kind::Turn) cut.records.pop_back();
  const Playback back = Play(cut);
  EXPECT_EQ(back.ending, ReplayPlayer::Ending::kFinished);
  EXPECT_EQ(back.checked, 2u);
}

Replay With(Replay replay, const std::function<void(ReplayRecord&)>& change,
            ReplayRecord::Kind kind, int nth) {
  for (ReplayRecord& r : replay.records) {
    if (r.kind == kind && nth-- == 0) {
      change(r);
      break;
    }
  }
  return replay;
}

struct DamageCase {
  const char* what;
  std::function<Replay(const Replay&)> damage;
  std::uint32_t turn;
  const char* differed;
};

TEST_F(ReplayTest, StopsAtTheFirstTurnThatDiffers) {
  using K = ReplayRecord::Kind;
  const std::vector<DamageCase> cases = {
      {"a page checksum",
       [](const Replay& r) {
         return With(
             r, [](ReplayRecord& t) { t.turn.pageChecksum ^= 1; }, K::Turn, 1);
       },
       2, "the page"},
      {"a state checksum",
       [](const Replay& r) {
         return With(
             r, [](ReplayRecord& t) { t.turn.stateChecksum ^= 1; }, K::Turn, 0);
       },
       1, "the match state"},
      // Another landscape: the first shot comes down elsewhere, sooner or later.
      {"another seed",
       [](const Replay& r) {
         return With(
             r, [](ReplayRecord& s) { s.seed += 1; }, K::Seed, 0);
       },
       1, "the keys it read"},
      // Stan's speed 50 made 60: the same keys at the same places, another flight.
      {"a key changed",
       [](const Replay& r) {
         Replay changed = r;
         for (std::size_t i = 0; i + 1 < changed.records.size(); ++i) {
           ReplayRecord& a = changed.records[i];
           if (a.kind == K::Key && a.key.code == '5' && changed.records[i + 1].key.code == '0') {
             a.key.code = '6';
           }
         }
         return changed;
       },
       2, "its place on the timeline"},
      {"a key dropped",
       [](const Replay& r) {
         Replay changed = r;
         const auto first = std::find_if(
             changed.records.begin(), changed.records.end(),
             [](const ReplayRecord& x) { return x.kind == K::Key && x.key.code == '3'; });
         changed.records.erase(first);
         return changed;
       },
       1, "the keys it read"},
  };
  for (const DamageCase& c : cases) {
    const Playback back = Play(c.damage(Recorded().replay));
    EXPECT_EQ(back.ending, ReplayPlayer::Ending::kDiffers) << c.what;
    EXPECT_EQ(back.differing, c.turn) << c.what;
    EXPECT_EQ(back.what, c.differed) << c.what;
    EXPECT_EQ(back.problem, TurnDiffers(c.turn)) << c.what;
  }
}

TEST_F(ReplayTest, TheWatchersKeysPauseHurryAndStop) {
  const Playback normal = Play(Recorded().replay);
  const Playback fast = Play(Recorded().replay, [](VirtualPlatform& p) { p.QueueKey('f', 0); });
  EXPECT_EQ(fast.checked, 2u);
  EXPECT_TRUE(fast.seen.lastPage == normal.seen.lastPage);
  EXPECT_EQ(fast.seen.tones, normal.seen.tones);
  // Four times faster, but for the last picture's pause at the end.
  EXPECT_LT(fast.seen.nowMs, normal.seen.nowMs / 3);

  // A pause of a minute of the watcher's time changes nothing of the match.
  const Playback paused = Play(Recorded().replay, [](VirtualPlatform& p) {
    p.QueueKey(' ', 1000);
    p.QueueKey(' ', 61'000);
  });
  EXPECT_EQ(paused.checked, 2u);
  EXPECT_TRUE(paused.seen.lastPage == normal.seen.lastPage);
  EXPECT_GE(paused.seen.nowMs, normal.seen.nowMs + 59'000);

  for (const bool f10 : {false, true}) {
    const Playback stopped = Play(Recorded().replay, [f10](VirtualPlatform& p) {
      if (f10) {
        p.QueueExtended(kScanF10, 2000);
      } else {
        p.QueueKey(kKeyEscape, 2000);
      }
    });
    EXPECT_EQ(stopped.ending, ReplayPlayer::Ending::kStopped);
    EXPECT_EQ(stopped.checked, 0u);
    EXPECT_TRUE(stopped.seen.console.empty()) << "the game's own exit notice is not the watcher's";
  }
}

// Every golden replay plays to its end with every turn as recorded. A
// change that is meant to alter the pictures records them again:
//   cmake --build build/test --target replays
TEST(GoldenReplayTest, EveryReplayPlaysAsRecorded) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(HAYBOP_REPLAYS_DIR)) {
    if (entry.path().extension() == ".replay") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 10u) << "the golden replays are missing from " << HAYBOP_REPLAYS_DIR;
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const ReadReplayResult read = ReadReplay(text.str());
    ASSERT_TRUE(read.replay) << name << ": " << read.problem;

    VirtualPlatform p;
    InstallPlatform(&p);
    ReplayPlayer player(*read.replay);
    p.SetTap(&player);
    try {
      RunGame(player);
    } catch (const ProgramExit&) {
    }
    p.SetTap(nullptr);
    if (player.Result() == ReplayPlayer::Ending::kDiffers) {
      const std::string png = name + ".turn" + std::to_string(player.DifferingTurn()) + ".png";
      p.SavePng(png);
      ADD_FAILURE() << name << ": turn " << player.DifferingTurn() << " differs ("
                    << player.WhatDiffered() << "); its screen as played is in " << png;
    } else {
      EXPECT_EQ(player.TurnsChecked(), read.replay->Turns()) << name;
    }
    InstallPlatform(nullptr);
  }
}

}  // namespace
}  // namespace haybop
