#include "ballistics/computer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "device/graph.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

struct FirstShot {
  int shooter;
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
  // Stale values from an earlier landscape must not leak into the estimate.
  double angle = 12.5;
  double speed = 999;
  ComputerAim(c.shooter, angle, speed, static_cast<std::int16_t>(c.wind), 0,
              static_cast<std::int16_t>(c.danGroundY), static_cast<std::int16_t>(c.stanGroundY));
  EXPECT_EQ(angle, 45.0);
  EXPECT_EQ(speed, c.speed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComputerFirstShot,
    ::testing::Values(FirstShot{1, 0, 300, 300, 130}, FirstShot{2, 0, 300, 300, 130},
                      FirstShot{1, 39, 300, 250, 93},   // wind behind Dan, his barn 50 lower
                      FirstShot{2, -40, 300, 250, 88},  // wind behind Stan, his barn 50 higher
                      // Ground-line differences: whole 25s only, truncated towards zero.
                      FirstShot{1, 0, 324, 300, 130}, FirstShot{1, 0, 276, 300, 130},
                      FirstShot{1, 0, 325, 300, 131}, FirstShot{1, 0, 275, 300, 129},
                      FirstShot{1, 0, 251, 300, 129}, FirstShot{1, 0, 250, 300, 128},
                      FirstShot{2, 0, 300, 324, 130}, FirstShot{2, 0, 300, 325, 131},
                      FirstShot{2, 0, 300, 275, 129}, FirstShot{2, 0, 300, 251, 129},
                      // Against the wind the speed goes up by one a pixel.
                      FirstShot{1, -40, 300, 300, 170}, FirstShot{2, 39, 300, 300, 169},
                      // Any shooter other than 1 is Stan.
                      FirstShot{0, 10, 300, 300, 140}, FirstShot{7, 10, 300, 300, 140}));

struct Correction {
  int shooter;
  int lastX;
  double change;
};

class ComputerCorrection : public ::testing::TestWithParam<Correction> {
 protected:
  ScopedVirtualPlatform platform;
};

TEST_P(ComputerCorrection, StepsBySortOfMiss) {
  const Correction& c = GetParam();
  double angle = 45;
  double speed = 150;
  // Wind and ground lines play no part in a correction.
  ComputerAim(c.shooter, angle, speed, 30, static_cast<std::int16_t>(c.lastX), 200, 330);
  EXPECT_EQ(angle, 45.0);
  EXPECT_EQ(speed, 150 + c.change);
}

INSTANTIATE_TEST_SUITE_P(Table, ComputerCorrection,
                         ::testing::Values(
                             // Dan aims at 589, the left wall of Stan's barn.
                             Correction{1, 640, -10}, Correction{1, 590, -10},
                             Correction{1, 589, 5}, Correction{1, 514, 5}, Correction{1, 513, 10},
                             Correction{1, 489, 10}, Correction{1, 488, 20}, Correction{1, 1, 20},
                             Correction{1, -1, 20},
                             // Stan aims at 50, just right of Dan's barn.
                             Correction{2, -1, -10}, Correction{2, 49, -10}, Correction{2, 50, 5},
                             Correction{2, 125, 5}, Correction{2, 126, 10}, Correction{2, 150, 10},
                             Correction{2, 151, 20}, Correction{2, 640, 20}));

TEST(ComputerAim, FinalXZeroLooksLikeAFreshLandscape) {
  ScopedVirtualPlatform platform;
  double angle = 60;  // not 45, so the reset shows
  double speed = 300;
  ComputerAim(1, angle, speed, 0, 0, 300, 300);
  EXPECT_EQ(angle, 45.0);
  EXPECT_EQ(speed, 130.0);
}

TEST(ComputerAim, CorrectionLeavesAngleAlone) {
  ScopedVirtualPlatform platform;
  double angle = 60;
  double speed = 100;
  ComputerAim(2, angle, speed, 0, 300, 300, 300);
  EXPECT_EQ(angle, 60.0);
  EXPECT_EQ(speed, 120.0);
}

TEST(ComputerAim, SpeedIsNotBounded) {
  ScopedVirtualPlatform platform;
  double angle = 45;
  double speed = 130;
  for (int i = 0; i < 20; ++i) ComputerAim(1, angle, speed, 0, 100, 300, 300);
  EXPECT_EQ(speed, 130.0 + 20 * 20);  // past the 400 a player may type
  for (int i = 0; i < 60; ++i)
    ComputerAim(1, angle, speed, 0, static_cast<std::int16_t>(GetMaxX() + 1), 300, 300);
  EXPECT_EQ(speed, 530.0 - 600);  // and below zero
}

}  // namespace
}  // namespace haybop
