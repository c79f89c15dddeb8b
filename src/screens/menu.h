// The options menu that opens every match.
#pragma once

#include <cstdint>

#include "farm/farmers.h"

namespace haybop {

// Fills the three options from the defaults and the player's choices, and
// sets SoundOn. Returns on "Begin".
void OptionsMenu(std::uint16_t& pointsToWin, std::uint8_t& computerMode, Player& firstPlayer);

// The menu's big letters: the triplex font at size 4, scaled to fit the
// longest line. The menu sets the default font again when it closes.
void SetMenuTextStyle();

}  // namespace haybop
