// Where things stand on the farm: each farmer's barn on its ground line, the
// catapult's launch point beside it, the rows that count as the barn, and
// the farmers' portraits in the top corners. Everything that places a barn,
// a launch or a portrait takes it from here.
#pragma once

#include "farm/farmers.h"

namespace haybop {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// A barn is a 50 x 50 picture at its farmer's edge of the screen: its top
// 44 rows above the ground line, the ground line itself and 5 rows below.
inline constexpr int kBarnSize = 50;
inline constexpr int kBarnAboveGround = 44;
inline constexpr int kBarnBelowGround = 5;
static_assert(kBarnAboveGround + 1 + kBarnBelowGround == kBarnSize);

// The barn's left column: Dan's at the left edge, Stan's at GetMaxX - 50 (so
// it ends one column short of the right edge).
int BarnLeft(Player owner);
// The barn's top row, for the ground line it stands on.
constexpr int BarnTop(int groundY) {
  return groundY - kBarnAboveGround;
}
// Where a destroyed barn blows up: half a barn right of its left column
// (25 and GetMaxX - 25) and half a barn above its ground line.
ScreenPoint BarnCentre(Player owner, int groundY);

// A cow leaves its catapult 50 columns in from its farmer's edge and 50 rows
// above his ground line.
inline constexpr int kLaunchInset = 50;
inline constexpr int kLaunchHeight = 50;
ScreenPoint LaunchPoint(Player shooter, int danGroundY, int stanGroundY);

// A point that is neither sky nor hills counts as a barn within this many
// rows of its half's ground line, above or below.
inline constexpr int kBarnHitReach = 30;

// The portraits: 50 x 50 in the top corners, Dan's at (2, 2) and Stan's at
// (GetMaxX - 52, 2).
inline constexpr int kPortraitSize = 50;
inline constexpr int kPortraitTop = 2;
inline constexpr int kDanPortraitX = 2;
int StanPortraitX();
// The top-left corner of a farmer's portrait.
ScreenPoint PortraitSpot(Player farmer);

}  // namespace haybop
