// The few types every game layer shares.
#pragma once

#include <cstdint>

namespace haybop {

// 1 is Farmer Dan (left, shoots right); any other value is Farmer Stan.
using Player = std::uint8_t;
inline constexpr Player kFarmerDan = 1;
inline constexpr Player kFarmerStan = 2;

}  // namespace haybop
