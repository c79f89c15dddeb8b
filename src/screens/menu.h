// The options menu that opens every match.
#pragma once

#include <cstdint>

namespace haybop {

// Fills the three options from the defaults and the player's choices, and
// sets SoundOn. Returns on "Begin".
void OptionsMenu(std::uint16_t& pointsToWin, std::uint8_t& computerMode, std::uint8_t& firstPlayer);

}  // namespace haybop
