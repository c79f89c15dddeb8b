// The point for the farmer whose barn still stands, the score box, and the
// end of the match.
#pragma once

#include <cstdint>

#include "farm/farmers.h"

namespace haybop {

void ShowScore(std::uint16_t& danScore, std::uint16_t& stanScore, int x, Player shooter,
               std::uint16_t pointsToWin, bool& matchOver);

}  // namespace haybop
