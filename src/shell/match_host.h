// How a host feature (a recorder, a replay, another machine) takes part in
// the matches without changing a rule: it seats the players and hands in
// each match's seed, and it hears when a match begins and after each turn.
// The plain host is the game as it always was: everyone at this keyboard,
// the seed from the time of day, and nobody listening.
#pragma once

#include <cstdint>

#include "device/screen.h"
#include "shell/match.h"
#include "shell/seats.h"

namespace haybop {

class MatchHost {
 public:
  virtual ~MatchHost() = default;

  // Who sits where; asked before the title and before each options menu.
  virtual Seating Seats() { return {}; }
  // The seed of a match whose options have just been chosen.
  virtual std::uint64_t ChooseSeed();
  // The match has its options, seats, seed and first landscape.
  virtual void MatchBegun(const MatchState& /*state*/) {}
  // After each turn of the match (the first is 1), with the screen as the
  // turn left it; the last turn's state has MatchOver set.
  virtual void TurnPlayed(int /*turn*/, const MatchState& /*state*/, const Screen& /*screen*/) {}
};

}  // namespace haybop
