// The launch prompt box and its numeric entry field.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "farm/farmers.h"
#include "farm/shot.h"

namespace haybop {

// Opens the prompt box under the player's portrait and asks for both values
// until each is in range; the screen is as it was afterwards.
Shot PromptLaunch(Player player);
void ReadNumber(std::int16_t x, std::int16_t y, double& value);
// Digits with at most one point; empty or two points is no number.
std::optional<double> ConvertEntry(std::string_view text);

}  // namespace haybop
