#include "ballistics/computer.h"

#include "device/graph.h"

namespace haybop {

namespace {
constexpr int kComputerAngle = 45;
constexpr int kFirstSpeed = 130;
// A barn is 50 wide; Dan aims for Stan's left wall, Stan for just past Dan's barn.
constexpr int kTargetInset = 50;
}  // namespace

void ComputerAim(int shooter, double& computerAngle, double& computerSpeed, std::int16_t wind,
                 std::int16_t computerLastX, std::int16_t danGroundY, std::int16_t stanGroundY) {
  const bool dan = shooter == 1;
  if (computerLastX == 0) {
    // A fresh landscape: guess from the wind and how much higher the target stands.
    // Whole-number sums, C++ division truncating towards zero as intended.
    computerAngle = kComputerAngle;
    const int speed = dan ? kFirstSpeed - wind + (danGroundY - stanGroundY) / 25
                          : kFirstSpeed + wind + (stanGroundY - danGroundY) / 25;
    computerSpeed = speed;
    return;
  }

  // One correction per shot, by how far short of the target the last cow ended.
  const int shortfall =
      dan ? (GetMaxX() - kTargetInset) - computerLastX : computerLastX - kTargetInset;
  if (shortfall < 0) {
    computerSpeed -= 10;
  } else if (shortfall <= 75) {
    computerSpeed += 5;
  } else if (shortfall <= 100) {
    computerSpeed += 10;
  } else {
    computerSpeed += 20;
  }
}

}  // namespace haybop
