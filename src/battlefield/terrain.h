// A new landscape over the whole screen: sky, one range of hills from two
// random walks, both barns and both normal portraits.
#pragma once

#include <cstdint>

namespace haybop {

// How one landscape was laid out; the screen holds the rest.
struct FarmLayout {
  int level = 0;          // barn level: the top row of the home plateau
  int home = 0;           // +1: Dan's edge is home, the walks run right; -1: Stan's
  int slope = 0;          // the first walk's vertical sign: -1 climbs, +1 descends
  int firstWalkEnd = 0;   // column where the first walk stopped
  int middleStepEnd = 0;  // column where the middle step ends and the second walk starts
  int secondWalkEnd = 0;  // column where the far plateau begins
};

// Writes the ground lines (the top rows of the flat ground under each barn).
void BuildFarms(std::int16_t& danGroundY, std::int16_t& stanGroundY);
// The same, also telling how the landscape was laid out.
FarmLayout BuildFarmsLayout(std::int16_t& danGroundY, std::int16_t& stanGroundY);

}  // namespace haybop
