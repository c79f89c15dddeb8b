// The computer player: always 45 degrees, aiming by speed alone.
#pragma once

#include <cstdint>

#include "farm/farmers.h"

namespace haybop {

void ComputerAim(Player shooter, double& computerAngle, double& computerSpeed, std::int16_t wind,
                 std::int16_t computerLastX, std::int16_t danGroundY, std::int16_t stanGroundY);

}  // namespace haybop
