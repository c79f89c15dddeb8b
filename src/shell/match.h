// One match: the options, landscapes and turns until a farmer has won.
#pragma once

#include <cstdint>

#include "farm/farmers.h"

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
  double LaunchAngle = 0;
  double LaunchSpeed = 0;
  double ComputerAngle = 0;
  double ComputerSpeed = 0;
};

void PlayMatch();

// The steps PlayMatch is made of. BeginMatch: the options menu, the seed,
// the scores, the first landscape and its wind.
void BeginMatch(MatchState& state);
// One turn of the farmer state.Current, from the wind arrow to the handing
// over of the turn; PlayMatch plays them until state.MatchOver.
void PlayTurn(MatchState& state);

}  // namespace haybop
