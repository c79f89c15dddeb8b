// One match: the options, landscapes and turns until a farmer has won.
#pragma once

#include <cstdint>

#include "farm/farmers.h"
#include "farm/shot.h"
#include "shell/seats.h"

namespace haybop {

struct MatchState {
  std::uint16_t PointsToWin = 5;
  std::uint8_t ComputerMode = 0;
  Player FirstPlayer = kFarmerDan;
  Player Current = kFarmerDan;
  std::uint16_t DanScore = 0;
  std::uint16_t StanScore = 0;
  bool MatchOver = false;
  std::int16_t DanGroundY = 0;
  std::int16_t StanGroundY = 0;
  std::int16_t Wind = 0;
  std::int16_t ComputerLastX = 0;
  // This turn's shot, whoever aimed it.
  Shot Launch;
  // The computer's last shot, which it corrects from one of its turns to the
  // next; a player's shot never changes it.
  Shot ComputerShot;
  // Who sits where, as the host said when the match began; the options
  // menu's ComputerMode takes its farmer's seat over.
  Seating Seats;
  // The seed the match's numbers come from.
  std::uint64_t Seed = 0;
  friend bool operator==(const MatchState&, const MatchState&) = default;
};

// Who aims for farmer in this match.
Seat SeatOf(const MatchState& state, Player farmer);

class MatchHost;

// Plays one match, then clears the screen. Without a host, the plain one.
void PlayMatch(MatchHost& host);
void PlayMatch();

// The steps PlayMatch is made of. BeginMatch: the options menu, the seats,
// the seed, the scores, the first landscape and its wind.
void BeginMatch(MatchState& state, MatchHost& host);
void BeginMatch(MatchState& state);
// One turn of the farmer state.Current, from the wind arrow to the handing
// over of the turn; PlayMatch plays them until state.MatchOver.
void PlayTurn(MatchState& state);

}  // namespace haybop
