// The computer player: always 45 degrees, aiming by speed alone.
#pragma once

#include <cstdint>

#include "farm/farmers.h"
#include "farm/shot.h"

namespace haybop {

// The computer's shot for this turn. On a fresh landscape (computerLastX 0)
// a new estimate; otherwise last, its previous shot on this landscape, with
// the speed corrected by where that shot ended. It keeps nothing itself: the
// match keeps its last shot and where it ended.
Shot ComputerAim(Player shooter, const Shot& last, std::int16_t wind, std::int16_t computerLastX,
                 std::int16_t danGroundY, std::int16_t stanGroundY);

}  // namespace haybop
