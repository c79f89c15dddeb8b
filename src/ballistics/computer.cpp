#include "ballistics/computer.h"

#include "farm/geometry.h"

namespace haybop {

namespace {
constexpr int kComputerAngle = 45;
constexpr int kFirstSpeed = 130;
// Every full this many rows that the target stands higher take one off the speed.
constexpr int kRowsPerSpeed = 25;

// Dan aims for Stan's left wall, Stan for the column just past Dan's barn.
int TargetColumn(bool dan) {
  return dan ? BarnLeft(kFarmerStan) : BarnLeft(kFarmerDan) + kBarnSize;
}
}  // namespace

Shot ComputerAim(Player shooter, const Shot& last, std::int16_t wind, std::int16_t computerLastX,
                 std::int16_t danGroundY, std::int16_t stanGroundY) {
  const bool dan = shooter == kFarmerDan;
  if (computerLastX == 0) {
    // A fresh landscape: guess from the wind and how much higher the target stands.
    // Whole-number sums, C++ division truncating towards zero as intended.
    const int speed = dan ? kFirstSpeed - wind + (danGroundY - stanGroundY) / kRowsPerSpeed
                          : kFirstSpeed + wind + (stanGroundY - danGroundY) / kRowsPerSpeed;
    return Shot{kComputerAngle, static_cast<double>(speed)};
  }

  // One correction per shot, by how far short of the target the last cow ended.
  const int target = TargetColumn(dan);
  const int shortfall = dan ? target - computerLastX : computerLastX - target;
  Shot next = last;
  if (shortfall < 0) {
    next.Speed -= 10;
  } else if (shortfall <= 75) {
    next.Speed += 5;
  } else if (shortfall <= 100) {
    next.Speed += 10;
  } else {
    next.Speed += 20;
  }
  return next;
}

}  // namespace haybop
