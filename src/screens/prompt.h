// The launch prompt box and its numeric entry field.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "farm/farmers.h"

namespace haybop {

void PromptLaunch(Player player, double& angle, double& speed);
void ReadNumber(std::int16_t x, std::int16_t y, double& value);
// Digits with at most one point; empty or two points is no number.
std::optional<double> ConvertEntry(std::string_view text);

}  // namespace haybop
