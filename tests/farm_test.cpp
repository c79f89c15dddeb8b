// The farmers and where things stand on the farm, on the 640 x 350 screen.
#include <gtest/gtest.h>

#include "device/graph.h"
#include "device/virtual/virtual_platform.h"
#include "farm/farmers.h"
#include "farm/geometry.h"

namespace haybop {
namespace {

TEST(OtherFarmerTest, DanIsFollowedByStanAndAnyoneElseByDan) {
  EXPECT_EQ(OtherFarmer(kFarmerDan), kFarmerStan);
  EXPECT_EQ(OtherFarmer(kFarmerStan), kFarmerDan);
  EXPECT_EQ(OtherFarmer(Player{0}), kFarmerDan);
  EXPECT_EQ(OtherFarmer(Player{7}), kFarmerDan);
}

struct PlaceCase {
  const char* name;
  Player farmer;
  int groundY;
  int barnLeft;
  ScreenPoint barnCentre;
  ScreenPoint launch;
  ScreenPoint portrait;
};

class FarmPlaces : public ::testing::TestWithParam<PlaceCase> {
 protected:
  ScopedVirtualPlatform vp;
};

// The other farmer's ground line is 40 rows off, so a mix-up shows.
TEST_P(FarmPlaces, StandWhereTheFarmerBelongs) {
  const PlaceCase& c = GetParam();
  const bool dan = c.farmer == kFarmerDan;
  const int danGround = dan ? c.groundY : c.groundY - 40;
  const int stanGround = dan ? c.groundY - 40 : c.groundY;
  EXPECT_EQ(BarnLeft(c.farmer), c.barnLeft);
  EXPECT_EQ(BarnCentre(c.farmer, c.groundY), c.barnCentre);
  EXPECT_EQ(LaunchPoint(c.farmer, danGround, stanGround), c.launch);
  EXPECT_EQ(PortraitSpot(c.farmer), c.portrait);
}

INSTANTIATE_TEST_SUITE_P(
    BothFarms, FarmPlaces,
    ::testing::Values(PlaceCase{"Dan", kFarmerDan, 300, 0, {25, 275}, {50, 250}, {2, 2}},
                      PlaceCase{"Stan", kFarmerStan, 280, 589, {614, 255}, {589, 230}, {587, 2}},
                      // Any farmer but Dan stands on Stan's side.
                      PlaceCase{
                          "SevenIsStan", Player{7}, 280, 589, {614, 255}, {589, 230}, {587, 2}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(BarnTest, StandsFortyFourRowsAboveItsGroundLineAndFiveBelow) {
  EXPECT_EQ(BarnTop(300), 256);
  EXPECT_EQ(BarnTop(300) + kBarnSize - 1, 305);
}

// The blast decides by the halves of the screen whose barn went up, so each
// centre must lie inside its own barn and on its own half.
TEST(BarnTest, EachCentreLiesInsideItsBarnOnItsOwnHalf) {
  ScopedVirtualPlatform vp;
  for (const Player owner : {kFarmerDan, kFarmerStan}) {
    const ScreenPoint centre = BarnCentre(owner, 200);
    EXPECT_GE(centre.x, BarnLeft(owner));
    EXPECT_LT(centre.x, BarnLeft(owner) + kBarnSize);
    EXPECT_GE(centre.y, BarnTop(200));
    EXPECT_LT(centre.y, BarnTop(200) + kBarnSize);
    EXPECT_EQ(centre.x < GetMaxX() / 2, owner == kFarmerDan);
  }
}

}  // namespace
}  // namespace haybop
