// What a cow does when it comes down: the crater, the barn blast with the
// reaction portraits, and the loser's last moments.
#pragma once

#include <cstdint>

#include "farm/farmers.h"

namespace haybop {

void GroundBlast(int x, int y, Player shooter);
void BarnBlast(int x, int y, Player shooter);
void LoserAnimation(std::uint16_t danScore, std::uint16_t stanScore);

}  // namespace haybop
