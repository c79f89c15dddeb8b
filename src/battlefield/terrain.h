// A new landscape over the whole screen: sky, one range of hills from two
// random walks, both barns and both normal portraits.
#pragma once

#include <cstdint>

namespace haybop {

// Writes the ground lines (the top rows of the flat ground under each barn).
void BuildFarms(std::int16_t& danGroundY, std::int16_t& stanGroundY);

}  // namespace haybop
