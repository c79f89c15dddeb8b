// Records a run of the game as a replay: a KeyTap that hears every key
// question and delay on its way to the platform, and the MatchHost of the
// matches, which draws each match's seed from the clock, as the plain host
// does, and notes the checksums after each turn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "device/host/replay_file.h"
#include "device/platform.h"
#include "shell/match_host.h"

namespace haybop {

// The checksums of a turn: page 0 and the match state (docs/replay-format.md).
std::uint32_t PageChecksum(const Screen& screen);
std::uint32_t StateChecksum(const MatchState& state);

class ReplayRecorder : public KeyTap, public MatchHost {
 public:
  explicit ReplayRecorder(std::string gameVersion);

  // Called after each turn's record, with the recorder (to save it, say).
  void OnTurn(std::function<void(const ReplayRecorder&)> hook) { onTurn_ = std::move(hook); }

  // Everything the game saw so far.
  const Replay& Recorded() const { return replay_; }
  // The same up to its last whole turn, as a run that ends inside a turn is kept.
  Replay UpToLastTurn() const;

  bool KeyPressed(Platform& platform) override;
  std::uint8_t ReadKey(Platform& platform) override;
  void WaitForKey(Platform& platform) override;
  void Delay(Platform& platform, unsigned ms) override;

  std::uint64_t ChooseSeed() override;
  void TurnPlayed(int turn, const MatchState& state, const Screen& screen) override;

 private:
  ReplayPlace Ask();

  Replay replay_;
  std::function<void(const ReplayRecorder&)> onTurn_;
  std::uint64_t delays_ = 0;
  std::uint32_t queries_ = 0;
  // Where the key now at the head of the buffer was first seen.
  bool headSeen_ = false;
  ReplayPlace headPlace_;
  // An extended key's 0, read, waiting for its scan code.
  bool extended_ = false;
  ReplayPlace extendedPlace_;
  std::uint32_t turns_ = 0;
};

}  // namespace haybop
