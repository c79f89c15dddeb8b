// The ground and barn blasts and the loser animation, on the virtual platform
// with synthetic portraits that tell each sprite apart.
#include "battlefield/blasts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/random.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "farm/geometry.h"
#include "sound/sound.h"
#include "support/screen_probe.h"

namespace haybop {
namespace {

// Checks what the ground blast, the barn blast and the loser animation leave on the screen, which
// tones they ask for and how much virtual time they take. A test runs an effect to its end and
// then probes the pixels, the tone log and the clock; what shows only midway is caught in an
// OnDelay callback that counts the paced frames. The effects are free functions acting on
// whichever virtual platform was built last, so the platform, its seed, the sprites and the global
// SoundOn flag must be set before the call.
constexpr int kHalfBarn = kBarnSize / 2;
// The barns' centres on ground lines 225 rows down: (25, 200) and (614, 200).
const ScreenPoint kDanBarn = BarnCentre(kFarmerDan, 225);
const ScreenPoint kStanBarn = BarnCentre(kFarmerStan, 225);

using testing::InstallStandInSprites;
using testing::Pixel;
using testing::SavedSprites;
using testing::SpriteAt;

// Both corners are inclusive: a reach of 25 either side of a centre covers 51 by 51 pixels.
bool AllColor(int x1, int y1, int x2, int y2, int color) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (Pixel(x, y) != color) return false;
    }
  }
  return true;
}

// Adds 0 or 1 for each byte of the page, so a result of kPageBytes means the page holds this
// colour and nothing else.
int CountColor(int color, int page = 0) {
  int n = 0;
  for (std::uint8_t p : ActiveScreen().pages[static_cast<std::size_t>(page)]) n += p == color;
  return n;
}

// White left on the screen, the portraits' own stripes apart.
int CountWhiteOutsidePortraits() {
  int n = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // The right and bottom edges are exclusive here: the portrait ends at column spot.x +
      // kPortraitSize - 1, and white one column further is counted.
      const auto inPortrait = [&](const ScreenPoint spot) {
        return x >= spot.x && x < spot.x + kPortraitSize && y >= spot.y &&
               y < spot.y + kPortraitSize;
      };
      const bool portrait =
          inPortrait(PortraitSpot(kFarmerDan)) || inPortrait(PortraitSpot(kFarmerStan));
      n += !portrait && Pixel(x, y) == kWhiteColor;
    }
  }
  return n;
}

class BlastTest : public ::testing::Test {
 protected:
  // Page 0 starts as solid hills, so whatever a blast paints stands out. Page 1 gets a colour of
  // its own, so a stray write to the hidden page shows up in a count of 7s.
  void SetUp() override {
    InstallStandInSprites();
    ActiveScreen().pages[0].fill(kHillsColor);
    ActiveScreen().pages[1].fill(7);
    SoundOn = true;
  }
  // SoundOn is global and outlives the fixture, so it is switched off again here to keep it from
  // carrying over into the next test.
  void TearDown() override { SoundOn = false; }

  // The tones a blast of `rings` rings must ask for, drawn from a generator
  // seeded like the platform's; tones of 18 Hz or less never reach it.
  static std::vector<unsigned> ExpectedBlastTones(std::uint64_t seed, int rings, unsigned range) {
    RandomGenerator g(seed);
    std::vector<unsigned> hz;
    for (int i = 0; i < rings; ++i) {
      // The number is drawn before the filter, so a dropped tone still uses up one draw. Draws of
      // 120, 7 and 45 give the tones 120 and 45; skipping the draw would shift every later tone.
      const unsigned v = g.Below(range);
      if (v > 18) hz.push_back(v);
    }
    return hz;
  }

  // Members are built in this order and destroyed in reverse: the platform is there first and goes
  // last, and both exist before SetUp replaces the sprites.
  ScopedVirtualPlatform vp;
  SavedSprites saved_;
};

// ---- Barn blast: the reaction portraits -------------------------------------

struct ReactionCase {
  const char* name;
  // BarnBlast is not told the owner. It receives only the centre of this player's barn, so the
  // portraits have to follow from the position and the shooter.
  Player barnOwner;
  Player shooter;
  SpriteId danFace;
  SpriteId stanFace;
};

class ReactionTest : public BlastTest, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(ReactionTest, PortraitsFollowTheBarnAndTheShooter) {
  const ReactionCase& c = GetParam();
  const ScreenPoint barn = c.barnOwner == kFarmerDan ? kDanBarn : kStanBarn;
  BarnBlast(barn.x, barn.y, c.shooter);
  EXPECT_EQ(SpriteAt(kDanPortraitX, kPortraitTop), c.danFace);
  EXPECT_EQ(SpriteAt(StanPortraitX(), kPortraitTop), c.stanFace);
  // The square of sky where the barn stood.
  EXPECT_TRUE(AllColor(barn.x - kHalfBarn, barn.y - kHalfBarn, barn.x + kHalfBarn,
                       barn.y + kHalfBarn, kSkyColor));
}

INSTANTIATE_TEST_SUITE_P(
    AllFour, ReactionTest,
    ::testing::Values(
        ReactionCase{"DanHitsOwnBarn", kFarmerDan, kFarmerDan, FaceDanOwnGoal, FaceStanGloat},
        ReactionCase{"StanHitsDansBarn", kFarmerDan, kFarmerStan, FaceDanLost, FaceStanWon},
        ReactionCase{"DanHitsStansBarn", kFarmerStan, kFarmerDan, FaceDanWon, FaceStanLost},
        ReactionCase{"StanHitsOwnBarn", kFarmerStan, kFarmerStan, FaceDanGloat, FaceStanOwnGoal},
        // Any shooter but 1 is Farmer Stan.
        ReactionCase{"ShooterSevenIsStan", kFarmerStan, Player{7}, FaceDanGloat, FaceStanOwnGoal}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(BlastTest, ReactionPortraitsAreUpBeforeTheFirstRing) {
  // Stays empty if the blast never pauses, and an empty optional does not equal a face, so the
  // expectations below fail in that case too.
  std::optional<SpriteId> dan;
  std::optional<SpriteId> stan;
  vp->OnDelay([&](std::uint64_t) {
    // The count already includes the delay in progress, so 1 is the first pause. Later pauses must
    // not overwrite the faces, or the test would no longer prove that they were up early.
    if (vp->DelayCount() == 1) {
      dan = SpriteAt(kDanPortraitX, kPortraitTop);
      stan = SpriteAt(StanPortraitX(), kPortraitTop);
    }
  });
  BarnBlast(kDanBarn.x, kDanBarn.y, kFarmerStan);
  EXPECT_EQ(dan, FaceDanLost);
  EXPECT_EQ(stan, FaceStanWon);
}

TEST_F(BlastTest, BarnBlastRingsTurnToSkyAndNothingWhiteRemains) {
  const int cx = kStanBarn.x;
  const int cy = kStanBarn.y;
  int whiteMidway = 0;
  vp->OnDelay([&](std::uint64_t) {
    // A barn blast has 50 rings with one delay each, so the 25th delay falls halfway, while white
    // rings are still showing.
    if (vp->DelayCount() == 25) whiteMidway = CountWhiteOutsidePortraits();
  });
  BarnBlast(cx, cy, kFarmerDan);
  EXPECT_GT(whiteMidway, 0) << "the white rings are on the screen while the blast runs";
  EXPECT_EQ(CountWhiteOutsidePortraits(), 0);
  // Everything the blast changed, apart from the portraits, lies inside the
  // outer ring and is sky.
  for (int y = kPortraitTop + kPortraitSize; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // Untouched ground is skipped; any other pixel below the portraits must be sky and within
      // reach of the centre. For the centre (614, 200) that means rows 162 to 238 and columns from
      // 564 on.
      if (Pixel(x, y) == kHillsColor) continue;
      EXPECT_EQ(Pixel(x, y), kSkyColor) << x << "," << y;
      EXPECT_LE(std::abs(x - cx), 50) << x << "," << y;
      EXPECT_LE(std::abs(y - cy), 38) << x << "," << y;
    }
  }
  // Stan's barn reaches the screen edge: 614 + 25 = 639, the last column.
  EXPECT_TRUE(AllColor(cx - kHalfBarn, cy - kHalfBarn, 639, cy + kHalfBarn, kSkyColor));
}

// ---- Ground blast ------------------------------------------------------------

struct CraterCase {
  const char* name;
  // The point handed to GroundBlast, which is not the crater's centre. The table expects the
  // centre 6 rows higher and 8 columns to the left for Farmer Dan, to the right for other
  // shooters: (300, 200) becomes (292, 194) or (308, 194).
  int x, y;
  Player shooter;
  int cx, cy;  // where the crater must be centred
};

class CraterTest : public BlastTest, public ::testing::WithParamInterface<CraterCase> {};

TEST_P(CraterTest, CraterIsCentredOnTheCowAndLeavesOnlySky) {
  const CraterCase& c = GetParam();
  GroundBlast(c.x, c.y, c.shooter);
  EXPECT_EQ(CountWhiteOutsidePortraits(), 0);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const double ex = (x - c.cx) / 15.0;
      const double ey = (y - c.cy) / 11.0;
      // Squared distance in units of the 15 by 11 ellipse, so 1 is the rim. On the centre row, 12
      // columns out gives 0.64 and must be sky, while 18 columns out gives 1.44 and must be hills.
      // Between 0.8 and 1.3 nothing is checked, which leaves room for how the device rounds the
      // rim.
      const double d = ex * ex + ey * ey;
      if (d < 0.8) {
        EXPECT_EQ(Pixel(x, y), kSkyColor) << x << "," << y;
      } else if (d > 1.3) {
        // This holds for the portrait spots as well, so a ground blast must not draw any
        // portraits.
        EXPECT_EQ(Pixel(x, y), kHillsColor) << x << "," << y;
      }
    }
  }
  // The hidden page is never touched.
  EXPECT_EQ(CountColor(7, 1), kPageBytes);

  // The whole crater as the device fills it is sky: no hills left between
  // the rings.
  SetActivePage(1);
  // Draws a reference crater on the hidden page, which still holds only 7s, so sky there marks
  // exactly the slice's pixels. This must come after the check that the blast left that page
  // alone.
  SetFillStyle(SolidFill, kSkyColor);
  SetColor(kSkyColor);
  PieSlice(c.cx, c.cy, 0, 360, 15);
  SetActivePage(0);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // Works in one direction only: the reference must be sky on the visible page too. Sky beyond
      // the crater is caught by the ellipse check above.
      if (Pixel(x, y, 1) == kSkyColor) {
        EXPECT_EQ(Pixel(x, y), kSkyColor) << x << "," << y;
      }
    }
  }
}

// Centres may lie off the screen. For FarAbove the lowest row of the crater is -106 + 11 = -95, so
// the whole screen has to stay hills.
INSTANTIATE_TEST_SUITE_P(
    CentresAndEdges, CraterTest,
    ::testing::Values(CraterCase{"DanCowTrailsLeft", 300, 200, kFarmerDan, 292, 194},
                      CraterCase{"StanCowTrailsRight", 300, 200, kFarmerStan, 308, 194},
                      CraterCase{"OtherShooterIsStan", 300, 200, Player{0}, 308, 194},
                      CraterCase{"LeftEdge", 1, 150, kFarmerDan, -7, 144},
                      CraterCase{"RightEdge", 639, 150, kFarmerStan, 647, 144},
                      CraterCase{"TopLeftCorner", 1, 3, kFarmerDan, -7, -3},
                      CraterCase{"BelowTheBottom", 320, 360, kFarmerDan, 312, 354},
                      CraterCase{"FarBelowTheBottom", 320, 500, kFarmerStan, 328, 494},
                      CraterCase{"FarAbove", 320, -100, kFarmerDan, 312, -106}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(BlastTest, GroundRingsAreWhiteAndGrowOneByOne) {
  // Looking at the screen at every paced ring: the ring of that radius is
  // white on the horizontal through the centre.
  std::vector<int> whiteRadius;
  vp->OnDelay([&](std::uint64_t) {
    // Counts unbroken white to the right of the centre column 292. At the third delay 293 to 295
    // are white and 296 is not, giving 3, so the earlier rings must still be white as well. The
    // limit of 20 lies beyond the largest radius, 15.
    int r = 0;
    while (r < 20 && Pixel(300 - 8 + r + 1, 194) == kWhiteColor) ++r;
    whiteRadius.push_back(r);
  });
  GroundBlast(300, 200, kFarmerDan);
  // Must stop the test on a mismatch, since the loop below indexes 15 entries.
  ASSERT_EQ(whiteRadius.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(whiteRadius[i], i + 1) << "ring " << i + 1;
}

TEST_F(BlastTest, ClippedBlastKeepsItsTonesAndPace) {
  vp->Generator().Seed(99);
  GroundBlast(300, 200, kFarmerDan);
  const auto freeTones = vp->Tones();
  const auto freeMs = vp->NowMs();

  // From here on the blast draws, sounds and waits on this second platform. It has its own clock
  // and tone log, so its totals compare directly with those saved from the first.
  ScopedVirtualPlatform other;
  other->Generator().Seed(99);
  // Centred at (647, 354), past the right edge, so much of each ring is clipped. Clipping must not
  // skip a ring's random draw or its delay.
  GroundBlast(639, 360, kFarmerStan);
  std::vector<unsigned> a;
  std::vector<unsigned> b;
  for (const auto& t : freeTones) a.push_back(t.hz);
  for (const auto& t : other->Tones()) b.push_back(t.hz);
  EXPECT_EQ(a, b);
  EXPECT_EQ(other->NowMs(), freeMs);
}

// ---- Tones and pace ------------------------------------------------------------

struct PaceCase {
  const char* name;
  bool barn;
  int rings;
  // Exclusive upper limit of the random tone: a ground ring draws 0 to 199, a barn ring 0 to 99.
  unsigned range;
  // Bounds for the whole blast, not for one ring.
  std::uint64_t minMs, maxMs;
};

class BlastPaceTest : public BlastTest, public ::testing::WithParamInterface<PaceCase> {
 protected:
  void Run(const PaceCase& c) {
    c.barn ? BarnBlast(kStanBarn.x, kStanBarn.y, kFarmerDan) : GroundBlast(300, 200, kFarmerDan);
  }
};

TEST_P(BlastPaceTest, EveryRingGetsItsOwnRandomTone) {
  const PaceCase& c = GetParam();
  vp->Generator().Seed(4242);
  Run(c);
  const auto& tones = vp->Tones();
  // Guards back() below, which must not be called on an empty list.
  ASSERT_FALSE(tones.empty());
  EXPECT_EQ(tones.back(), (VirtualPlatform::ToneEvent{vp->NowMs(), 0}));
  std::vector<unsigned> hz;
  // Leaves out the last event, the 0 Hz stop, which is not a ring's tone.
  for (std::size_t i = 0; i + 1 < tones.size(); ++i) {
    hz.push_back(tones[i].hz);
    // One ring, one tone: no two tones start at the same moment.
    if (i > 0) {
      EXPECT_LT(tones[i - 1].timeMs, tones[i].timeMs);
    }
  }
  EXPECT_EQ(hz, ExpectedBlastTones(4242, c.rings, c.range));
}

TEST_P(BlastPaceTest, FixedTimePerRingWithSoundOnOrOff) {
  const PaceCase& c = GetParam();
  Run(c);
  const std::uint64_t withSound = vp->NowMs();
  EXPECT_EQ(vp->DelayCount(), static_cast<std::uint64_t>(c.rings));
  EXPECT_GE(withSound, c.minMs);
  EXPECT_LE(withSound, c.maxMs);

  SoundOn = false;
  vp->ClearTones();
  Run(c);
  // The clock runs on from the first blast, so only the difference is the silent run's time. It
  // must equal the first run exactly: pace does not depend on sound.
  EXPECT_EQ(vp->NowMs() - withSound, withSound);
  // Silent, yet the speaker is still told to stop once.
  EXPECT_EQ(vp->Tones(), (std::vector<VirtualPlatform::ToneEvent>{{vp->NowMs(), 0}}));
}

INSTANTIATE_TEST_SUITE_P(GroundAndBarn, BlastPaceTest,
                         ::testing::Values(PaceCase{"Ground", false, 15, 200, 150, 250},
                                           PaceCase{"Barn", true, 50, 100, 400, 600}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(BlastTest, SoundOffDrawsNoRandomNumbers) {
  SoundOn = false;
  vp->Generator().Seed(777);
  GroundBlast(300, 200, kFarmerDan);
  BarnBlast(kStanBarn.x, kStanBarn.y, kFarmerStan);
  LoserAnimation(5, 2);
  RandomGenerator fresh(777);
  // Both generators started from 777, so the next numbers agree only if the three effects drew
  // nothing. The wide range makes a chance match after a stray draw unlikely.
  EXPECT_EQ(Random(65535), fresh.Below(65535));
}

TEST_F(BlastTest, SoundOnDoesDrawRandomNumbers) {
  // The other side of the test above: the blasts' tones come from the game's
  // generator, so the check there can tell.
  vp->Generator().Seed(777);
  GroundBlast(300, 200, kFarmerDan);
  RandomGenerator fresh(777);
  EXPECT_NE(Random(65535), fresh.Below(65535));
}

// ---- Loser animation -------------------------------------------------------------

struct LoserCase {
  const char* name;
  // The scores, in the order LoserAnimation takes them; the player with the higher one loses.
  std::uint16_t dan, stan;
  int loserX, winnerX;
  SpriteId ownGoal, lost, winnerBefore, winnerGloat;
};

class LoserTest : public BlastTest, public ::testing::WithParamInterface<LoserCase> {};

TEST_P(LoserTest, LoserFlashesThenIsBlownAway) {
  const LoserCase& c = GetParam();
  // Starts the loser on his plain face, so the first frame has to change it to pass. The table
  // holds no plain face for him, so it is derived from his lost face.
  PutSprite(c.loserX, kPortraitTop, c.lost == FaceStanLost ? FaceStan : FaceDan);
  PutSprite(c.winnerX, kPortraitTop, c.winnerBefore);

  std::vector<std::optional<SpriteId>> loserFrames;
  std::vector<std::optional<SpriteId>> winnerFrames;
  vp->OnDelay([&](std::uint64_t) {
    // The final blast pauses as well; without this limit its rings would be recorded as flashes.
    if (loserFrames.size() < 25) {
      loserFrames.push_back(SpriteAt(c.loserX, kPortraitTop));
      winnerFrames.push_back(SpriteAt(c.winnerX, kPortraitTop));
    }
  });
  LoserAnimation(c.dan, c.stan);

  ASSERT_EQ(loserFrames.size(), 25u);
  for (std::size_t i = 0; i < 25; ++i) {
    // Frames count from 1: odd ones show the own-goal face, even ones the lost face, so frame 25
    // ends on the own-goal face.
    const SpriteId want = (i + 1) % 2 == 1 ? c.ownGoal : c.lost;
    EXPECT_EQ(loserFrames[i], want) << "frame " << i + 1;
    EXPECT_EQ(winnerFrames[i], c.winnerBefore) << "frame " << i + 1;
  }
  EXPECT_EQ(SpriteAt(c.winnerX, kPortraitTop), c.winnerGloat);
  // Wiped from (px, py) to (px + 50, py + 50).
  EXPECT_TRUE(AllColor(c.loserX, kPortraitTop, c.loserX + kPortraitSize,
                       kPortraitTop + kPortraitSize, kSkyColor));
  EXPECT_EQ(CountWhiteOutsidePortraits(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    BothLosers, LoserTest,
    ::testing::Values(LoserCase{"StanLoses", 5, 2, StanPortraitX(), kDanPortraitX, FaceStanOwnGoal,
                                FaceStanLost, FaceDan, FaceDanGloat},
                      LoserCase{"DanLoses", 3, 5, kDanPortraitX, StanPortraitX(), FaceDanOwnGoal,
                                FaceDanLost, FaceStan, FaceStanGloat},
                      // Only a lead makes Farmer Stan the loser.
                      LoserCase{"TieCountsAgainstDan", 4, 4, kDanPortraitX, StanPortraitX(),
                                FaceDanOwnGoal, FaceDanLost, FaceStan, FaceStanGloat}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(BlastTest, LoserToneRisesFrameByFrame) {
  std::uint64_t blastStart = 0;
  vp->OnDelay([&](std::uint64_t now) {
    // The callback sees the clock after the pause has been added, so the 25th frame of 100 ms
    // reports 2500.
    if (vp->DelayCount() == 25) blastStart = now;
  });
  LoserAnimation(5, 2);
  ASSERT_EQ(blastStart, 2500u);
  std::vector<VirtualPlatform::ToneEvent> animation;
  for (const auto& t : vp->Tones()) {
    if (t.timeMs <= 2500) animation.push_back(t);
    // Stops after keeping the first 0 Hz event. The blast's first tone can also carry the time
    // 2500, so the time check alone would let it in.
    if (t.hz == 0) break;
  }
  // Frames 1 to 3 ask for 5, 10 and 15 Hz, which the speaker cannot play.
  std::vector<VirtualPlatform::ToneEvent> want;
  // Frame i starts at (i - 1) * 100 ms with 5 * i Hz: frame 4 gives 20 Hz at 300 ms, frame 25
  // gives 125 Hz at 2400 ms.
  for (unsigned i = 4; i <= 25; ++i) want.push_back({(i - 1) * 100u, 5 * i});
  want.push_back({2500, 0});
  EXPECT_EQ(animation, want);
}

TEST_F(BlastTest, SilentLoserAnimationStillTakesTwoAndAHalfSeconds) {
  SoundOn = false;
  LoserAnimation(2, 5);
  const auto& tones = vp->Tones();
  // Two stops are expected even in silence, one after the flashing and one after the blast. The
  // size is asserted first because both entries are indexed below.
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0], (VirtualPlatform::ToneEvent{2500, 0}));
  EXPECT_EQ(tones[1].hz, 0u);

  // The final blast adds its own time, the same as a barn blast alone.
  ScopedVirtualPlatform other;
  // Where the loser animation blows Farmer Dan's portrait away.
  BarnBlast(kDanPortraitX + kPortraitSize / 2, kPortraitTop + kPortraitSize / 2, kFarmerDan);
  EXPECT_EQ(vp->NowMs(), 2500 + other->NowMs());
}

}  // namespace
}  // namespace haybop
