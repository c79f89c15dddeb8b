// Plays a replay back: a KeyTap that answers every key question from the
// replay, at the place on the game's timeline where the game first saw each
// key, and the MatchHost that hands in the recorded seeds and checks each
// turn's checksums. The platform's own keys are the host's meanwhile: Space
// pauses, F or the right arrow plays four times faster, Escape or F10 stops.
// Only the pace is the host's; every rule and every picture are the match's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "device/host/replay_file.h"
#include "device/platform.h"
#include "shell/match_host.h"

namespace haybop {

class ReplayPlayer : public KeyTap, public MatchHost {
 public:
  enum class Ending {
    kPlaying,
    kFinished,  // the game asked for more than the replay holds: it is over
    kStopped,   // the watcher stopped it
    kDiffers,   // a turn came out otherwise
  };

  explicit ReplayPlayer(Replay replay);

  Ending Result() const { return ending_; }
  // For kDiffers, the line to show (which turn, and what of it).
  const std::string& Problem() const { return problem_; }
  // The first turn that came out otherwise (0 for none), and whether its
  // page, its state or its place on the timeline differed.
  std::uint32_t DifferingTurn() const { return differingTurn_; }
  const std::string& WhatDiffered() const { return whatDiffered_; }
  std::uint32_t TurnsChecked() const { return turnsChecked_; }
  bool Fast() const { return fast_; }
  bool Paused() const { return paused_; }

  bool KeyPressed(Platform& platform) override;
  std::uint8_t ReadKey(Platform& platform) override;
  void WaitForKey(Platform& platform) override;
  void Delay(Platform& platform, unsigned ms) override;

  Seating Seats() override;
  std::uint64_t ChooseSeed() override;
  void TurnPlayed(int turn, const MatchState& state, const Screen& screen) override;

  // How long a key the game waited for seems to be typed, at the normal
  // pace: the game's time does not pass meanwhile, only the watcher's.
  static constexpr unsigned kTypingMs = 120;
  static constexpr unsigned kFastFactor = 4;
  // How long the last picture stays before the end.
  static constexpr unsigned kLastPictureMs = 1500;

 private:
  ReplayPlace Ask();
  // The next keystroke code at this place, if the replay has one here.
  bool KeyHere(const ReplayPlace& place);
  void TakeHostKeys(Platform& platform);
  void Pause(Platform& platform);
  [[noreturn]] void End(Platform& platform, Ending ending);
  [[noreturn]] void Differ(Platform& platform, std::uint32_t turn, std::string what);
  void Wait(Platform& platform, unsigned ms);
  std::uint32_t NextTurn() const { return turnsChecked_ + 1; }

  Replay replay_;
  std::size_t next_ = 0;  // the next record not yet used
  // The scan code still to give of an extended key whose 0 was read.
  std::optional<std::uint8_t> pendingScan_;
  // The next key has reached the buffer: the game has seen it.
  bool headDelivered_ = false;
  std::uint64_t delays_ = 0;
  std::uint32_t queries_ = 0;
  std::uint32_t turnsChecked_ = 0;
  unsigned owedMs_ = 0;
  bool fast_ = false;
  bool paused_ = false;
  Ending ending_ = Ending::kPlaying;
  std::string problem_;
  std::uint32_t differingTurn_ = 0;
  std::string whatDiffered_;
};

}  // namespace haybop
