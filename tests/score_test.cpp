// The point, the score box and the end of the match, on the virtual platform
// with synthetic portraits that tell each sprite apart.
#include "battlefield/score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "artwork/sprites.h"
#include "battlefield/blasts.h"
#include "device/graph.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "farm/geometry.h"
#include "sound/sound.h"
#include "support/screen_probe.h"

namespace haybop {
namespace {

// The box on the 640 x 350 screen.
constexpr int kLeft = 218;
constexpr int kTop = 153;
constexpr int kRight = 423;
constexpr int kBottom = 198;

using Tones = std::vector<VirtualPlatform::ToneEvent>;

using testing::InstallStandInSprites;
using testing::Pixel;
using testing::SavedSprites;
using testing::SpriteAt;

int CountInBox(int color) {
  int n = 0;
  for (int y = kTop; y <= kBottom; ++y) {
    for (int x = kLeft; x <= kRight; ++x) n += Pixel(x, y) == color;
  }
  return n;
}

// The box as it should look, drawn on the hidden page from the layout alone.
struct ExpectedBox {
  std::string message;
  std::uint16_t dan = 0;
  std::uint16_t stan = 0;
  std::string winnerLine;  // empty: no fifth line
};

void DrawExpectedBox(const ExpectedBox& box) {
  SetActivePage(1);
  ActiveScreen().Active().fill(kHillsColor);
  SetColor(kWhiteColor);
  SetFillStyle(SolidFill, kScoreBoxColor);
  Bar(kLeft, kTop, kRight, kBottom);
  Rectangle(kLeft, kTop, kRight, kBottom);
  OutTextXY(222, 157, box.message);
  OutTextXY(222, 165, "The score is now");
  OutTextXY(222, 173, "Farmer Dan  :");
  OutTextXY(334, 173, std::to_string(box.dan));
  OutTextXY(222, 181, "Farmer Stan :");
  OutTextXY(334, 181, std::to_string(box.stan));
  if (!box.winnerLine.empty()) {
    SetColor(kHighlightColor);
    OutTextXY(222, 189, box.winnerLine);
  }
  SetActivePage(0);
}

// Pixels of the box (and a margin of one around it) that differ from the
// expected drawing.
int BoxMismatches() {
  int n = 0;
  for (int y = kTop - 1; y <= kBottom + 1; ++y) {
    for (int x = kLeft - 1; x <= kRight + 1; ++x) n += Pixel(x, y) != Pixel(x, y, 1);
  }
  return n;
}

// 25 rising beeps from t0.
Tones SweepUpTones(std::uint64_t t0) {
  Tones t;
  for (unsigned i = 1; i <= 25; ++i, t0 += 30) {
    t.push_back({t0, 30 * i});
    t.push_back({t0 + 20, 0});
  }
  return t;
}

Tones VictoryRunsTones(std::uint64_t t0) {
  Tones t;
  for (int run = 0; run < 5; ++run) {
    for (unsigned j = 1; j <= 10; ++j, t0 += 30) {
      t.push_back({t0, 250 * j});
      t.push_back({t0 + 20, 0});
    }
  }
  return t;
}

class ScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallStandInSprites();
    ActiveScreen().Active().fill(kHillsColor);
    PutSprite(kDanPortraitX, kPortraitTop, FaceDan);
    PutSprite(StanPortraitX(), kPortraitTop, FaceStan);
    SoundOn = true;
  }
  void TearDown() override { SoundOn = false; }

  ScopedVirtualPlatform vp;
  SavedSprites saved_;
};

// ---- A point that does not end the match ---------------------------------------

struct PointCase {
  const char* name;
  int x;
  Player shooter;
  std::uint16_t danBefore, stanBefore;
  std::uint16_t danAfter, stanAfter;
  const char* message;
};

class PointTest : public ScoreTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointTest, PointGoesToTheStandingBarnAndTheBoxSaysSo) {
  const PointCase& c = GetParam();
  std::uint16_t dan = c.danBefore;
  std::uint16_t stan = c.stanBefore;
  bool over = false;
  ShowScore(dan, stan, c.x, c.shooter, 100, over);

  EXPECT_EQ(dan, c.danAfter);
  EXPECT_EQ(stan, c.stanAfter);
  EXPECT_FALSE(over);
  DrawExpectedBox({c.message, c.danAfter, c.stanAfter, ""});
  EXPECT_EQ(BoxMismatches(), 0);
  // The message row does hold text, so the comparison above saw it.
  int messagePixels = 0;
  for (int x = kLeft + 1; x < kRight; ++x) {
    for (int y = kTop + 4; y < kTop + 12; ++y) messagePixels += Pixel(x, y) == kWhiteColor;
  }
  EXPECT_GT(messagePixels, 0);
  // No fifth line, and the landscape ends with the sweep.
  EXPECT_EQ(CountInBox(kHighlightColor), 0);
  EXPECT_EQ(vp->Tones(), SweepUpTones(0));
  EXPECT_EQ(vp->NowMs(), 750u);
  // The portraits are the barn blast's business, not the score's.
  EXPECT_EQ(SpriteAt(kDanPortraitX, kPortraitTop), FaceDan);
  EXPECT_EQ(SpriteAt(StanPortraitX(), kPortraitTop), FaceStan);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, PointTest,
    ::testing::Values(
        PointCase{"DanHitsOwnBarn", 25, kFarmerDan, 0, 0, 0, 1, "Smooth move, Farmer Dan!"},
        PointCase{"StanHitsDansBarn", 25, kFarmerStan, 0, 0, 0, 1, "Farmer Stan scores!"},
        PointCase{"DanHitsStansBarn", 614, kFarmerDan, 0, 0, 1, 0, "Farmer Dan scores!"},
        PointCase{"StanHitsOwnBarn", 614, kFarmerStan, 0, 0, 1, 0, "Smooth move, Farmer Stan!"},
        // The halves meet at column 319, which belongs to Farmer Stan's side.
        PointCase{"JustLeftOfTheMiddle", 318, kFarmerStan, 3, 1, 3, 2, "Farmer Stan scores!"},
        PointCase{"TheMiddleColumn", 319, kFarmerDan, 3, 1, 4, 1, "Farmer Dan scores!"},
        PointCase{"TwoAndThreeDigits", 614, kFarmerDan, 9, 99, 10, 99, "Farmer Dan scores!"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ScoreTest, BoxCornersAndOutline) {
  std::uint16_t dan = 0;
  std::uint16_t stan = 0;
  bool over = false;
  ShowScore(dan, stan, 614, kFarmerDan, 5, over);
  EXPECT_EQ(Pixel(kLeft, kTop), kWhiteColor);
  EXPECT_EQ(Pixel(kRight, kTop), kWhiteColor);
  EXPECT_EQ(Pixel(kLeft, kBottom), kWhiteColor);
  EXPECT_EQ(Pixel(kRight, kBottom), kWhiteColor);
  EXPECT_EQ(Pixel(kLeft + 1, kTop + 1), kScoreBoxColor);
  EXPECT_EQ(Pixel(kRight - 1, kBottom - 1), kScoreBoxColor);
  for (const auto& [x, y] : std::array<std::pair<int, int>, 4>{
           {{kLeft - 1, kTop}, {kLeft, kTop - 1}, {kRight + 1, kBottom}, {kRight, kBottom + 1}}}) {
    EXPECT_EQ(Pixel(x, y), kHillsColor) << x << "," << y;
  }
}

TEST_F(ScoreTest, LongestMessageEndsInsideTheOutline) {
  std::uint16_t dan = 0;
  std::uint16_t stan = 0;
  bool over = false;
  ShowScore(dan, stan, 614, kFarmerStan, 5, over);
  EXPECT_EQ(TextWidth("Smooth move, Farmer Stan!"), 200);
  int rightmost = 0;
  for (int y = kTop + 4; y < kTop + 12; ++y) {
    for (int x = kLeft + 1; x < kRight; ++x) {
      if (Pixel(x, y) == kWhiteColor) rightmost = std::max(rightmost, x);
    }
  }
  // The last glyph reaches its cell, which ends at column 421.
  EXPECT_GT(rightmost, 413);
  EXPECT_LE(rightmost, 421);
  for (int y = kTop; y <= kBottom; ++y) EXPECT_EQ(Pixel(kRight, y), kWhiteColor) << y;
}

TEST_F(ScoreTest, MatchOverIsNeverCleared) {
  std::uint16_t dan = 1;
  std::uint16_t stan = 1;
  bool over = true;
  ShowScore(dan, stan, 25, kFarmerStan, 5, over);
  EXPECT_TRUE(over);
}

// ---- The point that ends the match -----------------------------------------------

struct EndCase {
  const char* name;
  int x;
  Player shooter;
  std::uint16_t danBefore, stanBefore;
  std::uint16_t danAfter, stanAfter;
  const char* message;
  const char* winnerLine;
  int loserX, winnerX;
  SpriteId ownGoal, lost, winnerGloat;
};

class MatchEndTest : public ScoreTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MatchEndTest, LoserFlashesIsBlownAwayAndTheWinnerIsNamed) {
  const EndCase& c = GetParam();
  std::vector<std::optional<SpriteId>> loserFrames;
  std::vector<std::optional<SpriteId>> winnerFrames;
  bool winnerLineEarly = false;
  vp->OnDelay([&](std::uint64_t) {
    if (loserFrames.size() < 25) {
      loserFrames.push_back(SpriteAt(c.loserX, kPortraitTop));
      winnerFrames.push_back(SpriteAt(c.winnerX, kPortraitTop));
    }
    winnerLineEarly = winnerLineEarly || CountInBox(kHighlightColor) > 0;
  });
  std::uint16_t dan = c.danBefore;
  std::uint16_t stan = c.stanBefore;
  bool over = false;
  ShowScore(dan, stan, c.x, c.shooter, 5, over);

  EXPECT_EQ(dan, c.danAfter);
  EXPECT_EQ(stan, c.stanAfter);
  EXPECT_TRUE(over);

  ASSERT_EQ(loserFrames.size(), 25u);
  for (std::size_t i = 0; i < 25; ++i) {
    EXPECT_EQ(loserFrames[i], i % 2 == 0 ? c.ownGoal : c.lost) << "frame " << i + 1;
  }
  EXPECT_EQ(SpriteAt(c.winnerX, kPortraitTop), c.winnerGloat);
  for (int y = kPortraitTop; y <= kPortraitTop + kPortraitSize; ++y) {
    for (int x = c.loserX; x <= c.loserX + kPortraitSize; ++x) {
      ASSERT_EQ(Pixel(x, y), kSkyColor) << x << "," << y;
    }
  }

  // The box with the final score, and the winner's line only after the runs.
  DrawExpectedBox({c.message, c.danAfter, c.stanAfter, c.winnerLine});
  EXPECT_EQ(BoxMismatches(), 0);
  EXPECT_GT(CountInBox(kHighlightColor), 0);
  EXPECT_FALSE(winnerLineEarly);
  const Tones& tones = vp->Tones();
  ASSERT_GE(tones.size(), 100u);
  const Tones tail(tones.end() - 100, tones.end());
  EXPECT_EQ(tail, VictoryRunsTones(vp->NowMs() - 1500));
  // No sweep at the end of a match: the animation, its blast, then the runs.
  const std::uint64_t total = vp->NowMs();
  ScopedVirtualPlatform other;
  // Where the loser animation blows the loser's portrait away.
  BarnBlast(kDanPortraitX + kPortraitSize / 2, kPortraitTop + kPortraitSize / 2, kFarmerDan);
  EXPECT_EQ(total, 2500 + other->NowMs() + 1500);
}

INSTANTIATE_TEST_SUITE_P(
    BothWinners, MatchEndTest,
    ::testing::Values(EndCase{"DanWinsFiveToTwo", 614, kFarmerDan, 4, 2, 5, 2, "Farmer Dan scores!",
                              "Farmer Dan wins!!!", StanPortraitX(), kDanPortraitX, FaceStanOwnGoal,
                              FaceStanLost, FaceDanGloat},
                      EndCase{"StanWinsOnDansOwnGoal", 25, kFarmerDan, 3, 4, 3, 5,
                              "Smooth move, Farmer Dan!", "Farmer Stan wins!!!", kDanPortraitX,
                              StanPortraitX(), FaceDanOwnGoal, FaceDanLost, FaceStanGloat}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace haybop
