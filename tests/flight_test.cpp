// The cow's flight and the wind arrow, on the virtual platform over small
// landscapes painted with Bar. The cow is a stand-in sprite with one pixel of
// a colour found nowhere else, so every drawn frame can be found on the page;
// the rising tone tells each frame's row, also where the cow is out of sight.
#include "ballistics/flight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/keys.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "farm/geometry.h"
#include "sound/sound.h"
#include "support/exit_path.h"
#include "support/screen_probe.h"

namespace haybop {
namespace {

constexpr int kBarn = 4;
constexpr int kPortrait = 3;
constexpr int kCowBody = 6;
constexpr int kCowMark = 14;  // used nowhere else on the test screens
constexpr int kMaxY = 349;

using Point = std::pair<int, int>;

struct Frame {
  std::optional<int> y;      // from the frame's tone, where one was asked for
  std::optional<Point> cow;  // the drawn cow's front bottom corner
};

using testing::Pixel;

void Paint(int x1, int y1, int x2, int y2, int color) {
  SetFillStyle(SolidFill, color);
  Bar(x1, y1, x2, y2);
}

// Sky, with flat hills from `hillsTop` down.
void PaintLandscape(int hillsTop = 251) {
  Paint(0, 0, 639, kMaxY, kSkyColor);
  if (hillsTop <= kMaxY) Paint(0, hillsTop, 639, kMaxY, kHillsColor);
}

// A 17 x 12 cow whose front column and bottom row are sky, as in the real
// drawing: a cow that stays put for a frame then finds sky under its point,
// not its own last image. The pixel diagonally inside the front bottom corner
// is marked, so the point can be found on the page.
Image MakeCow(bool east) {
  SetActivePage(1);
  Paint(0, 0, 16, 11, kSkyColor);
  Paint(east ? 0 : 1, 0, east ? 15 : 16, 10, kCowBody);
  Paint(east ? 15 : 1, 10, east ? 15 : 1, 10, kCowMark);
  Image cow = Image::Grab(0, 0, 16, 11);
  ClearDevice();
  SetActivePage(0);
  return cow;
}

std::optional<Point> FindCow(Player shooter) {
  const Page& page = ActiveScreen().Active();
  const void* found = std::memchr(page.data(), kCowMark, page.size());
  if (found == nullptr) return std::nullopt;
  const auto offset = static_cast<int>(static_cast<const std::uint8_t*>(found) - page.data());
  const int x = offset % kScreenWidth + (shooter == kFarmerDan ? 1 : -1);
  return Point{x, offset / kScreenWidth + 1};
}

class FlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSound_ = SoundOn;
    Sprites[CowEast] = MakeCow(true);
    Sprites[CowWest] = MakeCow(false);
    SoundOn = true;
    PaintLandscape();
    // One record per frame: every frame ends in exactly one Delay.
    vp_->OnDelay([this](std::uint64_t) {
      Frame frame;
      const auto& tones = vp_->Tones();
      if (tones.size() > tonesSeen_ && tones.back().hz != 0) {
        frame.y = kMaxY + 5 - static_cast<int>(tones.back().hz);
      }
      tonesSeen_ = tones.size();
      frame.cow = FindCow(shooter_);
      frames_.push_back(frame);
      if (inspect_) inspect_(frame);
    });
  }
  void TearDown() override {
    vp_->OnDelay(nullptr);
    SoundOn = savedSound_;
  }

  FlightResult Fly(Player shooter, double angle, double speed, std::int16_t wind = 0,
                   std::int16_t danGround = 300, std::int16_t stanGround = 300) {
    frames_.clear();
    shooter_ = shooter;
    tonesSeen_ = vp_->Tones().size();
    return FlyCow(shooter, angle, speed, wind, danGround, stanGround);
  }

  ScopedVirtualPlatform vp_;
  std::vector<Frame> frames_;
  std::size_t tonesSeen_ = 0;
  Player shooter_ = kFarmerDan;
  std::function<void(const Frame&)> inspect_;

 private:
  testing::SavedSprites savedSprites_;
  bool savedSound_ = false;
};

// The ordinary shot, 45 degrees at speed 100 from (50, 250) or (589, 250).
struct TrajectoryCase {
  Player shooter;
  int apexFromX, apexToX;  // where the highest row, 125, is shown
  int returnX;             // where the cow is back at row 250
};

class TrajectoryTest : public FlightTest, public ::testing::WithParamInterface<TrajectoryCase> {};

TEST_P(TrajectoryTest, RisesToRow125AndComesBackAfterAbout707Frames) {
  const TrajectoryCase& c = GetParam();
  const FlightResult result = Fly(c.shooter, 45, 100);

  ASSERT_GT(frames_.size(), 700u);
  int highest = kMaxY;
  for (const Frame& f : frames_) {
    ASSERT_TRUE(f.cow.has_value());
    ASSERT_TRUE(f.y.has_value());
    EXPECT_EQ(f.cow->second, *f.y);  // the image stands on the point the tone names
    highest = std::min(highest, *f.y);
  }
  EXPECT_EQ(highest, 125);
  for (const Frame& f : frames_) {
    if (*f.y == highest) {
      EXPECT_GE(f.cow->first, c.apexFromX);
      EXPECT_LE(f.cow->first, c.apexToX);
    }
  }
  // The last frame at the launch row on the way down.
  std::size_t back = 0;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    if (*frames_[i].y == 250) back = i;
  }
  EXPECT_NEAR(static_cast<double>(back + 1), 707.0, 3.0);
  EXPECT_EQ(frames_[back].cow->first, c.returnX);

  // It lands on the hills just below, and its last image stays there.
  EXPECT_FALSE(result.BarnHit);
  EXPECT_EQ(result.FinalY, 251);
  EXPECT_NEAR(result.FinalX, c.returnX, 1);
  EXPECT_EQ(FindCow(c.shooter), (Point{result.FinalX, result.FinalY}));
  // Every earlier image was erased by its bar.
  const int left = c.shooter == kFarmerDan ? result.FinalX - 16 : result.FinalX;
  for (int y = 0; y <= kMaxY; ++y) {
    for (int x = 0; x <= 639; ++x) {
      const bool inLast =
          x >= left && x <= left + 16 && y >= result.FinalY - 11 && y <= result.FinalY;
      if (!inLast) {
        ASSERT_NE(Pixel(x, y), kCowBody) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(ActiveScreen().fillColor, kSkyColor);
}

INSTANTIATE_TEST_SUITE_P(BothFarmers, TrajectoryTest,
                         ::testing::Values(TrajectoryCase{kFarmerDan, 167, 183, 300},
                                           TrajectoryCase{kFarmerStan, 456, 472, 339}));

TEST_F(FlightTest, TheWindShiftsTheWholePathFromTheFirstFrameOn) {
  // Something in the launch area shows the first frame's erasing bar.
  Paint(34, 239, 50, 250, kBarn);
  bool checked = false;
  inspect_ = [&](const Frame&) {
    if (checked) return;
    checked = true;
    for (int y = 239; y <= 250; ++y)
      for (int x = 34; x <= 50; ++x) ASSERT_EQ(Pixel(x, y), kSkyColor) << x << "," << y;
  };
  Fly(kFarmerDan, 45, 100, 39);
  ASSERT_TRUE(checked);
  ASSERT_TRUE(frames_.front().cow.has_value());
  EXPECT_EQ(frames_.front().cow->first, 89);
  EXPECT_EQ(frames_.front().cow->second, 250);

  // The same shot without wind, moved 39 pixels frame by frame.
  const std::vector<Frame> windy = frames_;
  PaintLandscape();
  Fly(kFarmerDan, 45, 100, 0);
  ASSERT_EQ(windy.size(), frames_.size());
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    EXPECT_EQ(windy[i].cow->first, frames_[i].cow->first + 39) << i;
    EXPECT_EQ(windy[i].cow->second, frames_[i].cow->second) << i;
  }
}

TEST_F(FlightTest, StraightUpComesDownOnItsOwnColumn) {
  const FlightResult result = Fly(kFarmerDan, 90, 100, 7);
  for (const Frame& f : frames_) {
    if (f.cow) {
      EXPECT_EQ(f.cow->first, 57);
    }
  }
  EXPECT_EQ(result.FinalX, 57);
  EXPECT_EQ(result.FinalY, 251);
  EXPECT_FALSE(result.BarnHit);
}

TEST_F(FlightTest, FlatNeverRises) {
  const FlightResult result = Fly(kFarmerStan, 0, 100);
  ASSERT_GT(frames_.size(), 10u);
  int lastX = 589;
  int lastY = 250;
  for (const Frame& f : frames_) {
    ASSERT_TRUE(f.cow.has_value());
    EXPECT_GE(f.cow->second, lastY);
    EXPECT_LE(f.cow->first, lastX);
    lastX = f.cow->first;
    lastY = f.cow->second;
  }
  EXPECT_LT(result.FinalX, 589);
  EXPECT_EQ(result.FinalY, 251);
}

// A shot whose highest point grazes the top row over a strip of hills colour:
// at row 0 nothing is tested, so it flies on and leaves on the right; out of
// sight the image is not drawn, yet the erasing bars still sweep the strip.
TEST_F(FlightTest, AtTheTopEdgeNothingIsTestedOrDrawnButTheBarsRun) {
  Paint(0, 0, 639, 0, kHillsColor);
  inspect_ = [](const Frame& f) {
    if (f.y && *f.y < 11) {
      EXPECT_FALSE(f.cow.has_value()) << "drawn at row " << *f.y;
      EXPECT_EQ(FindCow(kFarmerDan), std::nullopt);
    }
    if (f.cow) {
      EXPECT_GE(f.cow->second, 11);
    }
  };
  // Rises 100 per time unit, so it peaks exactly 250 rows up, at row 0,
  // while moving 1.1 pixels a frame.
  const double speed = std::sqrt(100.0 * 100.0 + 220.0 * 220.0);
  const double angle = std::atan2(100.0, 220.0) * 180 / std::numbers::pi;
  const FlightResult result = Fly(kFarmerDan, angle, speed);

  const auto atTop = std::count_if(frames_.begin(), frames_.end(),
                                   [](const Frame& f) { return f.y && *f.y == 0; });
  EXPECT_GT(atTop, 10);
  EXPECT_FALSE(result.BarnHit);
  EXPECT_GT(result.FinalX, 639);
  // Only bars of the hidden frames reach this far right along the top row.
  for (int x = 520; x <= 620; ++x) EXPECT_EQ(Pixel(x, 0), kSkyColor) << x;
}

// A barn on the highest ground line a landscape has, row 44, puts the launch
// point 6 rows above the top edge: the cow starts out of sight, its first
// erasing bars are cut away whole, and it comes into sight on the way down.
TEST_F(FlightTest, FromTheHighestGroundLineTheCowStartsOutOfSight) {
  Paint(589, 0, 638, 49, kBarn);  // Farmer Stan's barn, 44 rows above row 44
  const FlightResult result = Fly(kFarmerStan, 45, 100, 0, 300, 44);
  ASSERT_TRUE(frames_.front().y.has_value());
  EXPECT_EQ(*frames_.front().y, -6);
  const auto firstDrawn = std::find_if(frames_.begin(), frames_.end(),
                                       [](const Frame& f) { return f.cow.has_value(); });
  ASSERT_NE(firstDrawn, frames_.end());
  EXPECT_GT(firstDrawn - frames_.begin(), 700);
  EXPECT_EQ(firstDrawn->cow->second, 11);
  // Down on the hills, which it reaches falling more than a row a frame.
  EXPECT_FALSE(result.BarnHit);
  EXPECT_GE(result.FinalY, 251);
  EXPECT_LT(frames_[frames_.size() - 2].y.value_or(kMaxY), 251);
  EXPECT_LT(result.FinalX, 339);
  for (int y = 0; y <= 49; ++y)
    for (int x = 589; x <= 638; ++x) ASSERT_EQ(Pixel(x, y), kBarn) << x << "," << y;
}

// Above the screen a read would find colour 0; with Farmer Stan's ground line
// near the top, that would pass for his barn if the cow were tested there.
TEST_F(FlightTest, AboveTheTopNothingIsTested) {
  // Peaks 10 rows above the screen, over Farmer Stan's half.
  const double rise = std::sqrt(260.0 * 40);
  const FlightResult result = Fly(kFarmerDan, std::atan2(rise, 220.0) * 180 / std::numbers::pi,
                                  std::hypot(rise, 220.0), 0, 300, 10);
  const auto above =
      std::count_if(frames_.begin(), frames_.end(), [](const Frame& f) { return f.y && *f.y < 0; });
  EXPECT_GT(above, 10);
  EXPECT_FALSE(result.BarnHit);
  EXPECT_GT(result.FinalX, 639);
}

TEST_F(FlightTest, NearTheSideEdgesTheImageIsNotDrawn) {
  // Farmer Dan blown 40 to the left starts at column 10.
  Fly(kFarmerDan, 45, 100, -40);
  ASSERT_FALSE(frames_.front().cow.has_value());
  auto firstDrawn = std::find_if(frames_.begin(), frames_.end(),
                                 [](const Frame& f) { return f.cow.has_value(); });
  ASSERT_NE(firstDrawn, frames_.end());
  EXPECT_EQ(firstDrawn->cow->first, 16);
  EXPECT_GT(firstDrawn - frames_.begin(), 10);

  // Farmer Stan blown 39 to the right starts at column 628.
  PaintLandscape();
  Fly(kFarmerStan, 45, 100, 39);
  ASSERT_FALSE(frames_.front().cow.has_value());
  firstDrawn = std::find_if(frames_.begin(), frames_.end(),
                            [](const Frame& f) { return f.cow.has_value(); });
  ASSERT_NE(firstDrawn, frames_.end());
  EXPECT_EQ(firstDrawn->cow->first, 639 - 16);
  EXPECT_GT(firstDrawn - frames_.begin(), 10);
}

struct EdgeCase {
  std::string name;
  Player shooter;
  double speed;
  bool hillsOnEdge;  // a line of hills along the edge it reaches
  int finalX;        // -1000: not checked
  int finalY;        // -1000: not checked
};

class EdgeTest : public FlightTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeTest, EndsWhereTheCowLeavesOrMeetsTheEdge) {
  const EdgeCase& c = GetParam();
  PaintLandscape(350);
  if (c.hillsOnEdge) {
    if (c.finalX == 0) Paint(0, 0, 0, kMaxY, kHillsColor);
    if (c.finalY == kMaxY) Paint(0, kMaxY, 639, kMaxY, kHillsColor);
  }
  const FlightResult result = Fly(c.shooter, 45, c.speed);
  EXPECT_FALSE(result.BarnHit);
  if (c.finalX != -1000) {
    EXPECT_EQ(result.FinalX, c.finalX);
  }
  if (c.finalY != -1000) {
    EXPECT_EQ(result.FinalY, c.finalY);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeTest,
    ::testing::Values(EdgeCase{"RightEdgeLeaves", kFarmerDan, 150, false, 640, -1000},
                      EdgeCase{"LeftEdgeLeaves", kFarmerStan, 150, false, -1, -1000},
                      EdgeCase{"BottomEdgeLeaves", kFarmerDan, 100, false, -1000, 350},
                      // Column 0 and row 349 are still on the screen and tested.
                      EdgeCase{"ColumnZeroIsTested", kFarmerStan, 150, true, 0, -1000},
                      EdgeCase{"LastRowIsTested", kFarmerDan, 100, true, -1000, kMaxY}),
    [](const auto& param) { return param.param.name; });

struct BarnHitCase {
  std::string name;
  int x, y, color;
  std::int16_t danGround, stanGround;
  bool hit;
};

class BarnHitTest : public FlightTest, public ::testing::WithParamInterface<BarnHitCase> {};

TEST_P(BarnHitTest, JudgesByHalfAndDistanceFromItsGroundLine) {
  const BarnHitCase& c = GetParam();
  Paint(c.x, c.y, c.x, c.y, c.color);
  EXPECT_EQ(IsBarnHit(c.x, c.y, c.danGround, c.stanGround), c.hit);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, BarnHitTest,
    ::testing::Values(BarnHitCase{"ThirtyAbove", 100, 270, kBarn, 300, 200, true},
                      BarnHitCase{"ThirtyOneAbove", 100, 269, kBarn, 300, 200, false},
                      BarnHitCase{"ThirtyBelow", 100, 330, kBarn, 300, 200, true},
                      BarnHitCase{"ThirtyOneBelow", 100, 331, kBarn, 300, 200, false},
                      BarnHitCase{"AnywhereInTheHalf", 0, 300, kPortrait, 300, 200, true},
                      BarnHitCase{"LastDanColumn", 318, 300, kBarn, 300, 200, true},
                      BarnHitCase{"MiddleColumnIsNeither", 319, 300, kBarn, 300, 300, false},
                      BarnHitCase{"FirstStanColumn", 320, 200, kBarn, 300, 200, true},
                      BarnHitCase{"StanHalfUsesStanGround", 320, 300, kBarn, 300, 200, false},
                      BarnHitCase{"DanHalfUsesDanGround", 100, 200, kBarn, 300, 200, false},
                      BarnHitCase{"HillsAreNoBarn", 100, 300, kHillsColor, 300, 300, false}),
    [](const auto& param) { return param.param.name; });

TEST_F(FlightTest, HitsABarnThirtyRowsAboveItsGroundLineAfterCrossingItsTop) {
  // A barn as the terrain stands it, from 44 rows above its ground line
  // (300) down to 5 below, on Farmer Stan's half.
  PaintLandscape(300 + kBarnBelowGround + 1);
  Paint(560, BarnTop(300), 560 + kBarnSize - 1, 300 + kBarnBelowGround, kBarn);
  const FlightResult result = Fly(kFarmerDan, 45, 143);
  EXPECT_TRUE(result.BarnHit);
  EXPECT_EQ(result.FinalY, 270);
  EXPECT_GE(result.FinalX, 560);
  EXPECT_LE(result.FinalX, 609);
  // It came down through the barn's top rows first.
  const auto inTop = std::count_if(frames_.begin(), frames_.end(), [](const Frame& f) {
    return f.cow && f.cow->first >= 560 && f.cow->second >= 256 && f.cow->second < 270;
  });
  EXPECT_GT(inTop, 5);
}

// The screen is read before the last image is erased. A cow with a hoof in
// its front bottom corner that stays put for a frame within 30 rows of its
// ground line meets that hoof, and the hoof counts as a barn.
TEST_F(FlightTest, TheCowsOwnLastImageCountsAsAnObstacle) {
  SetActivePage(1);
  Paint(0, 0, 16, 11, kCowBody);
  Sprites[CowEast] = Image::Grab(0, 0, 16, 11);
  ClearDevice();
  SetActivePage(0);
  PaintLandscape(350);
  // Flat and slow: it sinks a quarter of a row and moves a tenth of a
  // column a frame when it passes row 270.
  const FlightResult result = Fly(kFarmerDan, 0, 20);
  EXPECT_TRUE(result.BarnHit);
  EXPECT_EQ(result.FinalY, 270);
}

TEST_F(FlightTest, HillsWithinThirtyRowsAreALanding) {
  PaintLandscape(280);
  const FlightResult result = Fly(kFarmerDan, 45, 100);
  EXPECT_FALSE(result.BarnHit);
  EXPECT_EQ(result.FinalY, 280);
}

// A shot that passes an obstacle must fly exactly as over open sky.
TEST_F(FlightTest, PassesThroughThePortraitAndTheWindArrow) {
  // Peaks at row 5 over the middle of the screen, 0.54 pixels a frame.
  const double rise = std::sqrt(245.0 * 40);
  const double across = 269.0 * 40 / rise;
  const double angle = std::atan2(rise, across) * 180 / std::numbers::pi;
  const double speed = std::hypot(rise, across);
  const FlightResult open = Fly(kFarmerDan, angle, speed);
  const std::vector<Frame> openFrames = frames_;

  PaintLandscape();
  DrawWind(39);
  // A stand-in for a portrait, in the path on the way down.
  Paint(480, 60, 560, 160, kPortrait);
  const FlightResult crossed = Fly(kFarmerDan, angle, speed);
  EXPECT_EQ(crossed.FinalX, open.FinalX);
  EXPECT_EQ(crossed.FinalY, open.FinalY);
  EXPECT_EQ(crossed.BarnHit, open.BarnHit);
  EXPECT_EQ(frames_.size(), openFrames.size());

  // It really went through both: along row 5 and through the block.
  const auto onShaft = std::count_if(frames_.begin(), frames_.end(),
                                     [](const Frame& f) { return f.y && *f.y == 5; });
  EXPECT_GT(onShaft, 20);
  const auto inBlock = std::count_if(frames_.begin(), frames_.end(), [](const Frame& f) {
    return f.cow && f.cow->first >= 480 && f.cow->first <= 560 && f.cow->second >= 60 &&
           f.cow->second <= 160;
  });
  EXPECT_GT(inBlock, 10);
  int erased = 0;
  for (int x = 280; x <= 358; ++x) erased += Pixel(x, 5) == kSkyColor;
  EXPECT_GT(erased, 20);
}

TEST_F(FlightTest, RoundsHalvesAwayFromZero) {
  // Flat at speed 5000 the first frame lies exactly 2.5 pixels out.
  PaintLandscape(350);
  Fly(kFarmerDan, 0, 5000);
  ASSERT_TRUE(frames_.front().cow.has_value());
  EXPECT_EQ(frames_.front().cow->first, 53);  // 52.5

  Fly(kFarmerStan, 0, 5000);
  ASSERT_TRUE(frames_.front().cow.has_value());
  EXPECT_EQ(frames_.front().cow->first, 587);  // 586.5

  // Far enough to start at -2.5, which leaves the screen at once.
  const FlightResult result = Fly(kFarmerStan, 0, 1183000);
  EXPECT_EQ(result.FinalX, -3);
  EXPECT_EQ(frames_.size(), 1u);
}

TEST_F(FlightTest, AHugeSpeedStaysBeyondTheEdgeInsteadOfWrapping) {
  // 65636 pixels out would wrap to column 100 in 16 bits.
  const double speed = 65586.0 / (0.5 * std::cos(std::numbers::pi / 4) * 0.001);
  const FlightResult result = Fly(kFarmerDan, 45, speed);
  EXPECT_EQ(result.FinalX, std::numeric_limits<std::int16_t>::max());
  EXPECT_FALSE(result.BarnHit);
  EXPECT_EQ(frames_.size(), 1u);
}

TEST_F(FlightTest, TheToneRisesWithTheCowAndStopsAtTheEnd) {
  Fly(kFarmerDan, 45, 100);
  const auto& tones = vp_->Tones();
  ASSERT_GE(tones.size(), 2u);
  EXPECT_EQ(tones.front().hz, 104u);  // row 250
  const auto highest =
      std::max_element(tones.begin(), tones.end(), [](auto& a, auto& b) { return a.hz < b.hz; });
  EXPECT_EQ(highest->hz, 229u);  // row 125
  EXPECT_EQ(tones.back().hz, 0u);
  EXPECT_EQ(std::count_if(tones.begin(), tones.end(), [](auto& t) { return t.hz == 0; }), 1);
}

TEST_F(FlightTest, WithTheSoundOffOnlyTheFinalSilenceIsSent) {
  SoundOn = false;
  const FlightResult result = Fly(kFarmerDan, 45, 100);
  ASSERT_EQ(vp_->Tones().size(), 1u);
  EXPECT_EQ(vp_->Tones().front().hz, 0u);
  EXPECT_EQ(result.FinalY, 251);
  // Same pace as with the sound on.
  EXPECT_GT(frames_.size(), 700u);
}

TEST_F(FlightTest, AnOrdinaryShotTakesAboutTwoSecondsAndAHighOneLittleMore) {
  std::uint64_t start = vp_->NowMs();
  Fly(kFarmerDan, 45, 100);
  const std::uint64_t ordinary = vp_->NowMs() - start;
  EXPECT_GE(ordinary, 1800u);
  EXPECT_LE(ordinary, 2500u);

  // Straight up at the top speed: some 4000 frames, most above the screen.
  PaintLandscape();
  start = vp_->NowMs();
  Fly(kFarmerDan, 90, 400);
  const std::uint64_t high = vp_->NowMs() - start;
  EXPECT_GT(frames_.size(), 3900u);
  EXPECT_LE(high, 2000u);
}

TEST_F(FlightTest, OtherKeysAreThrownAwayOnePerFrame) {
  vp_->QueueText("ab", 100);
  vp_->QueueExtended(kScanUp, 100);
  vp_->QueueKey(kKeyEscape, 100);
  const FlightResult result = Fly(kFarmerDan, 45, 100);
  EXPECT_EQ(result.FinalY, 251);
  EXPECT_EQ(vp_->PendingKeys(), 0u);
  EXPECT_GT(frames_.size(), 700u);
}

TEST_F(FlightTest, F10TakesTheExitPathAtOnce) {
  testing::StandInExitPath exitPath;
  vp_->QueueExtended(kScanF10, 300);
  vp_->QueueKey('x', 300);  // typed right after F10: not read by the flight
  EXPECT_THROW(Fly(kFarmerDan, 45, 100), testing::ExitPathTaken);
  EXPECT_LT(frames_.size(), 200u);
  EXPECT_EQ(vp_->PendingKeys(), 1u);
}

struct WindCase {
  std::int16_t wind;
  int shaftFrom, shaftTo;
  int tipX, barbEndX;
};

class WindTest : public FlightTest, public ::testing::WithParamInterface<WindCase> {};

TEST_P(WindTest, DrawsTheShaftAndTheBarbLeaningBack) {
  const WindCase& c = GetParam();
  PaintLandscape(350);
  DrawWind(c.wind);
  for (int x = 0; x <= 639; ++x) {
    EXPECT_EQ(Pixel(x, 5) == kWindColor, x >= c.shaftFrom && x <= c.shaftTo) << x;
  }
  EXPECT_EQ(Pixel(c.barbEndX, 2), kWindColor);
  // Nothing below the shaft or above the barb, and nothing erased.
  const int left = std::min({c.shaftFrom, c.barbEndX});
  const int right = std::max({c.shaftTo, c.barbEndX});
  for (int y = 0; y <= kMaxY; ++y) {
    for (int x = 0; x <= 639; ++x) {
      const bool inArrow = y >= 2 && y <= 5 && x >= left && x <= right;
      if (!inArrow) {
        ASSERT_EQ(Pixel(x, y), kSkyColor) << x << "," << y;
      }
    }
  }
  // The barb rises from the tip towards the middle.
  for (int y = 2; y <= 4; ++y) {
    for (int x = left; x <= right; ++x) {
      if (Pixel(x, y) != kWindColor) continue;
      EXPECT_LE(std::abs(x - c.tipX), 5);
      EXPECT_LE(std::abs(x - c.barbEndX), 5);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Winds, WindTest,
                         ::testing::Values(WindCase{39, 280, 358, 358, 353},
                                           WindCase{-40, 279, 359, 279, 284},
                                           WindCase{0, 319, 319, 319, 314},
                                           WindCase{1, 318, 320, 320, 315}));

}  // namespace
}  // namespace haybop
