#include "ballistics/computer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "device/graph.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

struct FirstShot {
  Player shooter;
  int wind;
  int danGroundY;
  int stanGroundY;
  double speed;
};

class ComputerFirstShot : public ::testing::TestWithParam<FirstShot> {
 protected:
  ScopedVirtualPlatform platform;
};

TEST_P(ComputerFirstShot, EstimatesFromWindAndGroundLines) {
  const FirstShot& c = GetParam();
  // A stale shot from an earlier landscape must not leak into the estimate.
  const Shot shot = ComputerAim(c.shooter, Shot{12.5, 999}, static_cast<std::int16_t>(c.wind), 0,
                                static_cast<std::int16_t>(c.danGroundY),
                                static_cast<std::int16_t>(c.stanGroundY));
  EXPECT_EQ(shot.Angle, 45.0);
  EXPECT_EQ(shot.Speed, c.speed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComputerFirstShot,
    ::testing::Values(
        FirstShot{kFarmerDan, 0, 300, 300, 130}, FirstShot{kFarmerStan, 0, 300, 300, 130},
        FirstShot{kFarmerDan, 39, 300, 250, 93},    // wind behind Dan, his barn 50 lower
        FirstShot{kFarmerStan, -40, 300, 250, 88},  // wind behind Stan, his barn 50 higher
        // Ground-line differences: whole 25s only, truncated towards zero.
        FirstShot{kFarmerDan, 0, 324, 300, 130}, FirstShot{kFarmerDan, 0, 276, 300, 130},
        FirstShot{kFarmerDan, 0, 325, 300, 131}, FirstShot{kFarmerDan, 0, 275, 300, 129},
        FirstShot{kFarmerDan, 0, 251, 300, 129}, FirstShot{kFarmerDan, 0, 250, 300, 128},
        FirstShot{kFarmerStan, 0, 300, 324, 130}, FirstShot{kFarmerStan, 0, 300, 325, 131},
        FirstShot{kFarmerStan, 0, 300, 275, 129}, FirstShot{kFarmerStan, 0, 300, 251, 129},
        // Against the wind the speed goes up by one a pixel.
        FirstShot{kFarmerDan, -40, 300, 300, 170}, FirstShot{kFarmerStan, 39, 300, 300, 169},
        // Any shooter other than 1 is Stan.
        FirstShot{Player{0}, 10, 300, 300, 140}, FirstShot{Player{7}, 10, 300, 300, 140}));

struct Correction {
  Player shooter;
  int lastX;
  double change;
};

class ComputerCorrection : public ::testing::TestWithParam<Correction> {
 protected:
  ScopedVirtualPlatform platform;
};

TEST_P(ComputerCorrection, StepsBySortOfMiss) {
  const Correction& c = GetParam();
  // Wind and ground lines play no part in a correction.
  const Shot shot =
      ComputerAim(c.shooter, Shot{45, 150}, 30, static_cast<std::int16_t>(c.lastX), 200, 330);
  EXPECT_EQ(shot.Angle, 45.0);
  EXPECT_EQ(shot.Speed, 150 + c.change);
}

INSTANTIATE_TEST_SUITE_P(Table, ComputerCorrection,
                         ::testing::Values(
                             // Dan aims at 589, the left wall of Stan's barn.
                             Correction{kFarmerDan, 640, -10}, Correction{kFarmerDan, 590, -10},
                             Correction{kFarmerDan, 589, 5}, Correction{kFarmerDan, 514, 5},
                             Correction{kFarmerDan, 513, 10}, Correction{kFarmerDan, 489, 10},
                             Correction{kFarmerDan, 488, 20}, Correction{kFarmerDan, 1, 20},
                             Correction{kFarmerDan, -1, 20},
                             // Stan aims at 50, just right of Dan's barn.
                             Correction{kFarmerStan, -1, -10}, Correction{kFarmerStan, 49, -10},
                             Correction{kFarmerStan, 50, 5}, Correction{kFarmerStan, 125, 5},
                             Correction{kFarmerStan, 126, 10}, Correction{kFarmerStan, 150, 10},
                             Correction{kFarmerStan, 151, 20}, Correction{kFarmerStan, 640, 20}));

TEST(ComputerAim, FinalXZeroLooksLikeAFreshLandscape) {
  ScopedVirtualPlatform platform;
  // An angle not 45, so the reset shows.
  const Shot shot = ComputerAim(kFarmerDan, Shot{60, 300}, 0, 0, 300, 300);
  EXPECT_EQ(shot.Angle, 45.0);
  EXPECT_EQ(shot.Speed, 130.0);
}

TEST(ComputerAim, CorrectionLeavesAngleAlone) {
  ScopedVirtualPlatform platform;
  const Shot shot = ComputerAim(kFarmerStan, Shot{60, 100}, 0, 300, 300, 300);
  EXPECT_EQ(shot.Angle, 60.0);
  EXPECT_EQ(shot.Speed, 120.0);
}

TEST(ComputerAim, SpeedIsNotBounded) {
  ScopedVirtualPlatform platform;
  Shot shot{45, 130};
  for (int i = 0; i < 20; ++i) shot = ComputerAim(kFarmerDan, shot, 0, 100, 300, 300);
  EXPECT_EQ(shot.Speed, 130.0 + 20 * 20);  // past the 400 a player may type
  for (int i = 0; i < 60; ++i)
    shot = ComputerAim(kFarmerDan, shot, 0, static_cast<std::int16_t>(GetMaxX() + 1), 300, 300);
  EXPECT_EQ(shot.Speed, 530.0 - 600);  // and below zero
}

}  // namespace
}  // namespace haybop
