/*
 * Places barns, launches and portraits, measuring Stan's columns back from GetMaxX() while Dan's
 * are fixed.
 */
#include "farm/geometry.h"

#include "device/graph.h"

namespace haybop {

int BarnLeft(Player owner) {
  return owner == kFarmerDan ? 0 : GetMaxX() - kBarnSize;
}

ScreenPoint BarnCentre(Player owner, int groundY) {
  return {BarnLeft(owner) + kBarnSize / 2, groundY - kBarnSize / 2};
}

ScreenPoint LaunchPoint(Player shooter, int danGroundY, int stanGroundY) {
  if (shooter == kFarmerDan) return {kLaunchInset, danGroundY - kLaunchHeight};
  // Any shooter but Dan ends here: with GetMaxX() at 639 and stanGroundY at 300 the point is (589,
  // 250).
  return {GetMaxX() - kLaunchInset, stanGroundY - kLaunchHeight};
}

int StanPortraitX() {
  return GetMaxX() - kPortraitSize - kDanPortraitX;
}

ScreenPoint PortraitSpot(Player farmer) {
  return {farmer == kFarmerDan ? kDanPortraitX : StanPortraitX(), kPortraitTop};
}

}  // namespace haybop
