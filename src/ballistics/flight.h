// One launched cow, frame by frame, until it lands, hits a barn or leaves
// the screen; and the wind arrow.
#pragma once

#include <cstdint>

#include "farm/farmers.h"

namespace haybop {

struct FlightResult {
  std::int16_t FinalX = 0;
  std::int16_t FinalY = 0;
  bool BarnHit = false;
};

FlightResult FlyCow(Player shooter, double angle, double speed, std::int16_t wind,
                    std::int16_t danGroundY, std::int16_t stanGroundY);
bool IsBarnHit(int x, int y, std::int16_t danGroundY, std::int16_t stanGroundY);
void DrawWind(std::int16_t wind);

}  // namespace haybop
