// The two farmers. Where a routine takes a shooter, Farmer Dan is 1 and any
// other value counts as Farmer Stan, so a farmer is a byte with two names.
#pragma once

#include <cstdint>

namespace haybop {

// Farmer Dan farms the left side and shoots to the right; Farmer Stan the
// right side, shooting to the left. 0 is no farmer: the options menu's
// "two player game" names it as the computer's farmer.
enum Player : std::uint8_t {
  kFarmerDan = 1,
  kFarmerStan = 2,
};

// The farmer who shoots after this one: Dan is followed by Stan, anything
// else by Dan.
constexpr Player OtherFarmer(Player farmer) {
  return farmer == kFarmerDan ? kFarmerStan : kFarmerDan;
}

}  // namespace haybop
