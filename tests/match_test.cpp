// The turn loop on the virtual platform. Single turns play over a flat
// farm painted with Bar (barns as plain blocks, no sprites), with the sound
// off so the blasts draw no random numbers; trial flights on a scratch
// platform find shots that do what a case needs. Whole matches run from
// the options menu with the real artwork and scripted keys.
#include "shell/match.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "artwork/artwork.h"
#include "artwork/sprites.h"
#include "ballistics/computer.h"
#include "ballistics/flight.h"
#include "battlefield/terrain.h"
#include "device/graph.h"
#include "device/keys.h"
#include "device/random.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "farm/geometry.h"
#include "screens/menu.h"
#include "screens/prompt.h"
#include "shell/match_host.h"
#include "shell/seats.h"
#include "sound/sound.h"
#include "support/screen_probe.h"

namespace haybop {
namespace {

constexpr int kMaxX = kScreenWidth - 1;
constexpr int kMaxY = kScreenHeight - 1;
// Two levels of flat ground, so a mix-up of the ground lines shows.
constexpr int kDanGround = 300;
constexpr int kStanGround = 260;
constexpr int kBarnColor = 6;
constexpr std::uint8_t kEnter = 13;

// Every entry field flushes the keyboard when it opens, so each value is
// typed a while after the one before; the key that ends the wait after a
// barn hit comes long after the flight, the blasts and the score.
constexpr std::uint64_t kSpeedAfterMs = 10'000;
constexpr std::uint64_t kWaitKeyAfterMs = 300'000;

// Score box corners, and the row of the winner's line.
constexpr int kBoxLeft = kMaxX / 2 - 101;
constexpr int kBoxTop = kMaxY / 2 - 21;
constexpr int kBoxRight = kMaxX / 2 + 104;
constexpr int kBoxBottom = kMaxY / 2 + 24;
constexpr int kWinnerRow = kBoxTop + 36;

VirtualPlatform& Virtual() {
  return static_cast<VirtualPlatform&>(InstalledPlatform());
}
using testing::Pixel;

int CountColor(int color, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += Pixel(x, y) == color;
  return n;
}

using Origin = VirtualPlatform::Origin;

// The angle now, the speed after the angle's field has closed.
void TypeShot(std::string_view angle, std::string_view speed, Origin from = Origin::kKeyboard) {
  VirtualPlatform& p = Virtual();
  const std::uint64_t start = p.NowMs();
  p.QueueText(angle, start + 1, from);
  p.QueueKey(kEnter, start + 1, from);
  p.QueueText(speed, start + kSpeedAfterMs, from);
  p.QueueKey(kEnter, start + kSpeedAfterMs, from);
}

void TypeWaitKey(std::uint8_t key = ' ') {
  Virtual().QueueKey(key, Virtual().NowMs() + kWaitKeyAfterMs);
}

// Sky, flat hills on two levels, and the barns as blocks where the sprites
// would stand.
void DrawFlatFarm(MatchState& s, bool danBarn = true) {
  SetFillStyle(SolidFill, kSkyColor);
  Bar(0, 0, kMaxX, kMaxY);
  SetFillStyle(SolidFill, kHillsColor);
  Bar(0, kDanGround, kMaxX / 2, kMaxY);
  Bar(kMaxX / 2 + 1, kStanGround, kMaxX, kMaxY);
  SetFillStyle(SolidFill, kBarnColor);
  const auto barn = [](Player owner, int ground) {
    Bar(BarnLeft(owner), BarnTop(ground), BarnLeft(owner) + kBarnSize - 1,
        ground + kBarnBelowGround);
  };
  if (danBarn) barn(kFarmerDan, kDanGround);
  barn(kFarmerStan, kStanGround);
  s.DanGroundY = kDanGround;
  s.StanGroundY = kStanGround;
}

// Runs fn on a scratch platform that holds a copy of the screen, so trial
// flights touch neither the match's screen nor its clock, keys or numbers.
template <class Fn>
auto OnScratch(Fn fn) {
  Platform& main = InstalledPlatform();
  auto scratch = std::make_unique<VirtualPlatform>();
  scratch->GetScreen() = main.GetScreen();
  InstallPlatform(scratch.get());
  struct Reinstall {
    Platform& p;
    ~Reinstall() { InstallPlatform(&p); }
  } reinstall{main};
  return fn(*scratch);
}

// The flight this turn would fly with these launch values, on what the turn
// draws before it: the wind arrow and the portraits.
FlightResult Rehearse(const MatchState& s, double angle, double speed) {
  return OnScratch([&](VirtualPlatform&) {
    DrawWind(s.Wind);
    PutPortraits(FaceDan, FaceStan);
    return FlyCow(s.Current, angle, speed, s.Wind, s.DanGroundY, s.StanGroundY);
  });
}

// What the computer would do this turn.
std::pair<MatchState, FlightResult> RehearseComputer(const MatchState& s) {
  MatchState aimed = s;
  aimed.ComputerShot = ComputerAim(aimed.Current, aimed.ComputerShot, aimed.Wind,
                                   aimed.ComputerLastX, aimed.DanGroundY, aimed.StanGroundY);
  return {aimed, Rehearse(s, aimed.ComputerShot.Angle, aimed.ComputerShot.Speed)};
}

struct TypedShot {
  std::string angle;
  std::string speed;
  FlightResult flight;
};

std::string SpeedText(int hundredths) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
  return text;
}

// The first typed shot, over the angles and then the speeds from lo to hi
// (in hundredths), whose flight is wanted.
std::optional<TypedShot> FindShot(const MatchState& s,
                                  const std::function<bool(const FlightResult&)>& wanted,
                                  std::vector<int> angles = {45, 60, 30, 75}, int lo = 100,
                                  int hi = 40000, int step = 50) {
  return OnScratch([&](VirtualPlatform& scratch) -> std::optional<TypedShot> {
    DrawWind(s.Wind);
    PutPortraits(FaceDan, FaceStan);
    const auto before = std::make_unique<Page>(scratch.GetScreen().pages[0]);
    for (int angle : angles) {
      for (int k = lo; k <= hi; k += step) {
        const std::string speed = SpeedText(k);
        scratch.GetScreen().pages[0] = *before;
        const FlightResult r =
            FlyCow(s.Current, angle, *ConvertEntry(speed), s.Wind, s.DanGroundY, s.StanGroundY);
        if (wanted(r)) return TypedShot{std::to_string(angle), speed, r};
      }
    }
    return std::nullopt;
  });
}

// Test names for a farmer parameter.
std::string FarmerName(const ::testing::TestParamInfo<Player>& info) {
  return info.param == kFarmerDan ? "Dan" : "Stan";
}

bool HitsBarnOf(const FlightResult& r, Player owner) {
  return r.BarnHit && (owner == kFarmerDan ? r.FinalX <= kMaxX / 2 : r.FinalX > kMaxX / 2);
}

// A landscape and wind as BuildFarms and the wind draw make them from the
// generator `from`, on a scratch screen.
struct Landscape {
  std::int16_t danGroundY = 0;
  std::int16_t stanGroundY = 0;
  std::int16_t wind = 0;
  std::unique_ptr<Page> page;
};

Landscape LandscapeFrom(const RandomGenerator& from, bool build) {
  return OnScratch([&](VirtualPlatform& scratch) {
    scratch.Generator() = from;
    Landscape l;
    if (build) BuildFarms(l.danGroundY, l.stanGroundY);
    l.wind = static_cast<std::int16_t>(static_cast<int>(Random(80)) - 40);
    l.page = std::make_unique<Page>(scratch.GetScreen().pages[0]);
    return l;
  });
}

class MatchTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sprites = {};
    SoundOn = false;
    state.PointsToWin = 5;
    state.Current = kFarmerDan;
    DrawFlatFarm(state);
  }
  void TearDown() override { SoundOn = false; }

  ScopedVirtualPlatform platform;
  MatchState state;
};

TEST_F(MatchTurnTest, TwoPlayersAreAlwaysAskedAndTheComputerNever) {
  state.ComputerMode = 0;
  state.Wind = 7;
  state.ComputerShot = {-1, -2};  // marks: the computer's shot must stay untouched
  const struct {
    const char* angle;
    const char* speed;
  } shots[] = {{"30", "60"}, {"35", "65"}, {"40.5", "55"}, {"25", "70.25"}};
  Player expected = kFarmerDan;
  for (const auto& shot : shots) {
    ASSERT_FALSE(Rehearse(state, std::stod(shot.angle), std::stod(shot.speed)).BarnHit);
    TypeShot(shot.angle, shot.speed);
    PlayTurn(state);
    EXPECT_EQ(state.Launch.Angle, std::stod(shot.angle));
    EXPECT_EQ(state.Launch.Speed, std::stod(shot.speed));
    EXPECT_EQ(platform->PendingKeys(), 0u);
    EXPECT_EQ(state.ComputerLastX, 0);
    EXPECT_EQ(state.ComputerShot.Angle, -1);
    EXPECT_EQ(state.ComputerShot.Speed, -2);
    expected = OtherFarmer(expected);
    EXPECT_EQ(state.Current, expected);
  }
}

// A portrait of one plain colour, cut from a painted square.
Image PlainPortrait(int color) {
  SetFillStyle(SolidFill, color);
  Bar(0, 0, 49, 49);
  return Image::Grab(0, 0, 49, 49);
}

TEST_F(MatchTurnTest, EachTurnDrawsTheWindArrowAndBothPortraitsAfresh) {
  Sprites[FaceDan] = PlainPortrait(12);
  Sprites[FaceStan] = PlainPortrait(13);
  DrawFlatFarm(state);
  // What a prompt or a passing cow leaves behind; the computer shoots low,
  // so this turn's cow passes under the portraits.
  SetFillStyle(SolidFill, 3);
  Bar(0, 0, kMaxX, 55);
  state.ComputerMode = kFarmerDan;
  state.Wind = 30;
  ASSERT_FALSE(RehearseComputer(state).second.BarnHit);
  PlayTurn(state);
  for (const auto& [farmer, color] : {std::pair{kFarmerDan, 12}, std::pair{kFarmerStan, 13}}) {
    const ScreenPoint spot = PortraitSpot(farmer);
    EXPECT_EQ(
        CountColor(color, spot.x, spot.y, spot.x + kPortraitSize - 1, spot.y + kPortraitSize - 1),
        kPortraitSize * kPortraitSize);
  }
  EXPECT_EQ(CountColor(kWindColor, kMaxX / 2 - 30, 5, kMaxX / 2 + 30, 5), 61);
}

class ComputerTurnTest : public MatchTurnTest, public ::testing::WithParamInterface<Player> {};

TEST_P(ComputerTurnTest, AimsRemembersAndIgnoresTheHumansShots) {
  const Player computer = GetParam();
  state.ComputerMode = computer;
  state.Current = computer;
  state.Wind = 5;
  state.ComputerLastX = 0;

  // First shot on the landscape: the fresh estimate. No keys are queued, so
  // a prompt would fail the test.
  auto [aimed, flight] = RehearseComputer(state);
  ASSERT_FALSE(flight.BarnHit);
  PlayTurn(state);
  EXPECT_EQ(state.Launch.Angle, 45);
  // 130, less the wind behind, and one for the 40 rows Dan's barn stands lower.
  EXPECT_EQ(state.Launch.Speed, computer == kFarmerDan ? 126 : 134);
  EXPECT_EQ(state.ComputerShot.Speed, state.Launch.Speed);
  EXPECT_EQ(state.ComputerLastX, flight.FinalX);
  EXPECT_NE(state.ComputerLastX, 0);

  // The human's turn leaves the computer's memory alone.
  const MatchState before = state;
  ASSERT_FALSE(Rehearse(state, 30, 50).BarnHit);
  TypeShot("30", "50");
  PlayTurn(state);
  EXPECT_EQ(state.ComputerLastX, before.ComputerLastX);
  EXPECT_EQ(state.ComputerShot.Angle, before.ComputerShot.Angle);
  EXPECT_EQ(state.ComputerShot.Speed, before.ComputerShot.Speed);
  EXPECT_EQ(state.Launch.Angle, 30);
  EXPECT_EQ(state.Launch.Speed, 50);

  // The next computer shot corrects the speed from where the last one ended.
  std::tie(aimed, flight) = RehearseComputer(state);
  if (flight.BarnHit) TypeWaitKey();
  PlayTurn(state);
  EXPECT_EQ(state.Launch.Speed, aimed.ComputerShot.Speed);
  EXPECT_EQ(state.ComputerLastX, flight.BarnHit ? 0 : flight.FinalX);
  EXPECT_EQ(state.Current, OtherFarmer(computer));
}

INSTANTIATE_TEST_SUITE_P(BothSides, ComputerTurnTest, ::testing::Values(kFarmerDan, kFarmerStan),
                         FarmerName);

struct BarnHitCase {
  const char* name;
  Player shooter;
  Player barnOwner;
};

class BarnHitTest : public MatchTurnTest, public ::testing::WithParamInterface<BarnHitCase> {};

// The shooter's own barn: straight up, with a wind that brings the cow down
// on it. The other barn: a shot found by trial.
TypedShot AimAtBarn(MatchState& s, Player shooter, Player owner) {
  s.Current = shooter;
  if (shooter == owner) {
    s.Wind = shooter == kFarmerDan ? -20 : 20;
    return TypedShot{"90", "1", Rehearse(s, 90, 1)};
  }
  s.Wind = 0;
  const std::optional<TypedShot> shot =
      FindShot(s, [owner](const FlightResult& r) { return HitsBarnOf(r, owner); });
  return shot ? *shot : TypedShot{"", "", {}};
}

TEST_P(BarnHitTest, NextTurnIsTheOtherFarmersOnANewLandscape) {
  const BarnHitCase& c = GetParam();
  // The computer plays the farmer who does not shoot, and has shot before.
  state.ComputerMode = OtherFarmer(c.shooter);
  state.ComputerLastX = 77;
  const TypedShot shot = AimAtBarn(state, c.shooter, c.barnOwner);
  ASSERT_TRUE(HitsBarnOf(shot.flight, c.barnOwner)) << "no such shot found";

  const RandomGenerator before = platform->Generator();
  TypeShot(shot.angle, shot.speed);
  TypeWaitKey();
  PlayTurn(state);

  EXPECT_EQ(state.Current, OtherFarmer(c.shooter));
  // The point goes to the farmer whose barn still stands.
  EXPECT_EQ(state.DanScore, c.barnOwner == kFarmerStan ? 1 : 0);
  EXPECT_EQ(state.StanScore, c.barnOwner == kFarmerDan ? 1 : 0);
  EXPECT_FALSE(state.MatchOver);
  EXPECT_EQ(state.ComputerLastX, 0);
  EXPECT_EQ(platform->PendingKeys(), 0u);
  // First the landscape's numbers, then the wind's; and nothing drawn over it.
  const Landscape next = LandscapeFrom(before, true);
  EXPECT_EQ(state.DanGroundY, next.danGroundY);
  EXPECT_EQ(state.StanGroundY, next.stanGroundY);
  EXPECT_EQ(state.Wind, next.wind);
  EXPECT_TRUE(platform->GetScreen().pages[0] == *next.page);
}

INSTANTIATE_TEST_SUITE_P(AllFour, BarnHitTest,
                         ::testing::Values(BarnHitCase{"DanHitsStan", kFarmerDan, kFarmerStan},
                                           BarnHitCase{"DanHitsHisOwn", kFarmerDan, kFarmerDan},
                                           BarnHitCase{"StanHitsDan", kFarmerStan, kFarmerDan},
                                           BarnHitCase{"StanHitsHisOwn", kFarmerStan, kFarmerStan}),
                         [](const ::testing::TestParamInfo<BarnHitCase>& param) {
                           return param.param.name;
                         });

class OffScreenTest : public MatchTurnTest, public ::testing::WithParamInterface<Player> {};

TEST_P(OffScreenTest, ChangesNeitherLandscapeNorWindNorScore) {
  state.Current = GetParam();
  state.Wind = -13;
  const FlightResult away = Rehearse(state, 45, 400);
  ASSERT_TRUE(GetParam() == kFarmerDan ? away.FinalX > kMaxX : away.FinalX < 0);
  const MatchState before = state;
  const RandomGenerator numbers = platform->Generator();
  const int hills = CountColor(kHillsColor, 0, 0, kMaxX, kMaxY);
  const int barns = CountColor(kBarnColor, 0, 0, kMaxX, kMaxY);

  TypeShot("45", "400");
  PlayTurn(state);

  EXPECT_EQ(state.Wind, before.Wind);
  EXPECT_EQ(state.DanGroundY, before.DanGroundY);
  EXPECT_EQ(state.StanGroundY, before.StanGroundY);
  EXPECT_EQ(state.DanScore, 0);
  EXPECT_EQ(state.StanScore, 0);
  EXPECT_EQ(state.Current, OtherFarmer(GetParam()));
  EXPECT_EQ(CountColor(kHillsColor, 0, 0, kMaxX, kMaxY), hills);
  EXPECT_EQ(CountColor(kBarnColor, 0, 0, kMaxX, kMaxY), barns);
  RandomGenerator untouched = numbers;
  EXPECT_EQ(platform->Generator().Next32(), untouched.Next32());
}

INSTANTIATE_TEST_SUITE_P(BothEdges, OffScreenTest, ::testing::Values(kFarmerDan, kFarmerStan),
                         FarmerName);

// Stan's cow coming down on bare hills at the left edge (no barn there):
// at column 1 it leaves a crater, at column 0 it leaves none.
TEST_F(MatchTurnTest, NoCraterAtColumnZero) {
  DrawFlatFarm(state, /*danBarn=*/false);
  state.Current = kFarmerStan;
  state.Wind = 0;
  for (int column : {0, 1}) {
    const std::optional<TypedShot> shot = FindShot(
        state, [column](const FlightResult& r) { return r.FinalX == column && !r.BarnHit; }, {45},
        14000, 16500, 1);
    ASSERT_TRUE(shot) << "no shot lands on column " << column;
    const int hills = CountColor(kHillsColor, 0, kDanGround - 20, 40, kDanGround + 20);
    TypeShot(shot->angle, shot->speed);
    PlayTurn(state);
    state.Current = kFarmerStan;
    if (column == 0) {
      EXPECT_EQ(CountColor(kHillsColor, 0, kDanGround - 20, 40, kDanGround + 20), hills);
    } else {
      EXPECT_LT(CountColor(kHillsColor, 0, kDanGround - 20, 40, kDanGround + 20), hills);
    }
  }
}

// The score box is on the screen while the key is typed.
bool ScoreBoxShown() {
  return Pixel(kBoxLeft, kBoxTop) == kWhiteColor &&
         Pixel(kBoxLeft + 2, kBoxTop + 2) == kScoreBoxColor;
}

TEST_F(MatchTurnTest, KeyTypedDuringTheBlastsEndsTheWaitAndIsDiscarded) {
  const TypedShot shot = AimAtBarn(state, kFarmerDan, kFarmerDan);
  ASSERT_TRUE(shot.flight.BarnHit);
  TypeShot(shot.angle, shot.speed);
  bool typed = false;
  std::uint64_t lastDelayEnd = 0;
  platform->OnDelay([&](std::uint64_t now) {
    lastDelayEnd = now;
    // A white ring of a blast: type a key while it is still going on.
    if (!typed && CountColor(kWhiteColor, 0, kDanGround - 80, 80, kDanGround + 10) > 0) {
      platform->QueueKey('x');
      typed = true;
    }
  });
  PlayTurn(state);
  platform->OnDelay({});
  EXPECT_TRUE(typed);
  EXPECT_EQ(platform->NowMs(), lastDelayEnd);  // no time spent waiting
  EXPECT_EQ(platform->PendingKeys(), 0u);
  EXPECT_EQ(state.StanScore, 1);
}

TEST_F(MatchTurnTest, WaitAfterABarnHitTakesAnyKeyAndDiscardsIt) {
  for (bool f10 : {false, true}) {
    SCOPED_TRACE(f10 ? "F10" : "space");
    DrawFlatFarm(state);
    const TypedShot shot = AimAtBarn(state, kFarmerDan, kFarmerDan);
    ASSERT_TRUE(shot.flight.BarnHit);
    TypeShot(shot.angle, shot.speed);
    const std::uint64_t keyAt = platform->NowMs() + kWaitKeyAfterMs;
    if (f10) {
      platform->QueueExtended(kScanF10, keyAt);
    } else {
      platform->QueueKey(' ', keyAt);
    }
    bool scoreShownBeforeKey = false;
    platform->OnDelay(
        [&](std::uint64_t now) { scoreShownBeforeKey |= now < keyAt && ScoreBoxShown(); });
    PlayTurn(state);  // F10 here is just a key: no ProgramExit
    platform->OnDelay({});
    EXPECT_TRUE(scoreShownBeforeKey);
    EXPECT_EQ(platform->NowMs(), keyAt);
    EXPECT_EQ(platform->PendingKeys(), 0u);
  }
}

class MatchEndTest : public MatchTurnTest, public ::testing::WithParamInterface<BarnHitCase> {};

TEST_P(MatchEndTest, LastPointBuildsNoLandscapeButDrawsAWind) {
  const BarnHitCase& c = GetParam();
  state.DanScore = 4;
  state.StanScore = 4;
  state.ComputerLastX = 0;
  const TypedShot shot = AimAtBarn(state, c.shooter, c.barnOwner);
  ASSERT_TRUE(HitsBarnOf(shot.flight, c.barnOwner)) << "no such shot found";
  const RandomGenerator before = platform->Generator();
  const MatchState start = state;
  TypeShot(shot.angle, shot.speed);
  TypeWaitKey();
  PlayTurn(state);

  EXPECT_TRUE(state.MatchOver);
  EXPECT_EQ(state.DanScore, c.barnOwner == kFarmerStan ? 5 : 4);
  EXPECT_EQ(state.StanScore, c.barnOwner == kFarmerDan ? 5 : 4);
  EXPECT_EQ(state.Current, OtherFarmer(c.shooter));
  EXPECT_EQ(platform->PendingKeys(), 0u);
  // No landscape: the ground lines stay and the score box with the winner's
  // line in colour 9 is still on the screen.
  EXPECT_EQ(state.DanGroundY, start.DanGroundY);
  EXPECT_EQ(state.StanGroundY, start.StanGroundY);
  EXPECT_GT(CountColor(kHighlightColor, kBoxLeft, kWinnerRow, kBoxRight, kWinnerRow + 7), 0);
  EXPECT_GT(CountColor(kScoreBoxColor, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom), 0);
  // The destroyed barn's square is sky; the other barn stands.
  const auto barnStands = [](Player owner, int ground) {
    return CountColor(kBarnColor, BarnLeft(owner), BarnTop(ground), BarnLeft(owner) + kBarnSize - 1,
                      ground) > 0;
  };
  const bool danBarnGone = c.barnOwner == kFarmerDan;
  EXPECT_EQ(barnStands(kFarmerDan, kDanGround), !danBarnGone);
  EXPECT_EQ(barnStands(kFarmerStan, kStanGround), danBarnGone);
  // But a new wind, drawn straight after the score.
  EXPECT_EQ(state.Wind, LandscapeFrom(before, false).wind);
  EXPECT_EQ(state.ComputerLastX, 0);
}

INSTANTIATE_TEST_SUITE_P(BothBarns, MatchEndTest,
                         ::testing::Values(BarnHitCase{"DanHitsStan", kFarmerDan, kFarmerStan},
                                           BarnHitCase{"StanHitsDan", kFarmerStan, kFarmerDan},
                                           BarnHitCase{"StanHitsHisOwn", kFarmerStan, kFarmerStan}),
                         [](const ::testing::TestParamInfo<BarnHitCase>& param) {
                           return param.param.name;
                         });

// ---- Seats ----

// Dan's shot with the same shot typed in two places: his seat says which
// keys count. A computer seat types nothing, and its flight hears the
// host's keys (F10 is the host's while the computer plays).
struct SeatCase {
  const char* name;
  Seating seats;
  std::uint8_t computerMode;
  // What Dan's shot is: the keyboard's, elsewhere's or the computer's.
  enum class From { kKeyboard, kElsewhere, kComputer } shotFrom;
  std::size_t keyboardKeysLeft;
  std::size_t elsewhereKeysLeft;
};

class SeatTest : public MatchTurnTest, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(SeatTest, DansShotComesFromHisSeat) {
  const SeatCase& c = GetParam();
  state.Seats = c.seats;
  state.ComputerMode = c.computerMode;
  state.Wind = 7;
  ASSERT_FALSE(Rehearse(state, 30, 60).BarnHit);
  ASSERT_FALSE(Rehearse(state, 35, 65).BarnHit);
  auto [aimed, computerFlight] = RehearseComputer(state);
  ASSERT_FALSE(computerFlight.BarnHit);
  TypeShot("30", "60", Origin::kKeyboard);
  TypeShot("35", "65", Origin::kElsewhere);

  PlayTurn(state);

  using From = SeatCase::From;
  const Shot expected = c.shotFrom == From::kKeyboard    ? Shot{30, 60}
                        : c.shotFrom == From::kElsewhere ? Shot{35, 65}
                                                         : aimed.ComputerShot;
  EXPECT_EQ(state.Launch, expected);
  EXPECT_EQ(state.ComputerShot, c.shotFrom == From::kComputer ? expected : Shot{});
  EXPECT_EQ(state.ComputerLastX, c.shotFrom == From::kComputer ? computerFlight.FinalX : 0);
  EXPECT_EQ(state.Current, kFarmerStan);
  // The keys left are the other place's, and for the computer's turn also
  // the speed field's, which came after the flight had ended.
  EXPECT_EQ(platform->PendingKeys(Origin::kKeyboard), c.keyboardKeysLeft);
  EXPECT_EQ(platform->PendingKeys(Origin::kElsewhere), c.elsewhereKeysLeft);
}

using From = SeatCase::From;
constexpr Seat kHere = Seat::kKeyboard;
constexpr Seat kAway = Seat::kElsewhere;
INSTANTIATE_TEST_SUITE_P(
    Table, SeatTest,
    ::testing::Values(
        SeatCase{"Keyboard", {kHere, kHere, kHere}, 0, From::kKeyboard, 0, 6},
        SeatCase{"Elsewhere", {kHere, kAway, kHere}, 0, From::kElsewhere, 6, 0},
        SeatCase{"ElsewhereWhileTheHostIsAway", {kAway, kAway, kHere}, 0, From::kElsewhere, 6, 0},
        SeatCase{"KeyboardWhileTheHostIsAway", {kAway, kHere, kAway}, 0, From::kKeyboard, 0, 6},
        // The menu's choice takes the seat over; the flight reads the angle
        // field's three keys of the host's.
        SeatCase{"Computer", {kHere, kAway, kHere}, kFarmerDan, From::kComputer, 3, 6},
        SeatCase{
            "ComputerWithTheHostAway", {kAway, kHere, kHere}, kFarmerDan, From::kComputer, 6, 3}),
    [](const ::testing::TestParamInfo<SeatCase>& param) { return param.param.name; });

// After a barn hit either farmer's key ends the wait, wherever he sits; a
// key from a place where no farmer sits does not.
struct BarnWaitCase {
  const char* name;
  Seating seats;
  std::uint8_t computerMode;
  Origin waitKeyFrom;
  bool ends;
};

class BarnWaitSeatTest : public MatchTurnTest,
                         public ::testing::WithParamInterface<BarnWaitCase> {};

TEST_P(BarnWaitSeatTest, EitherFarmersKeyEndsTheWait) {
  const BarnWaitCase& c = GetParam();
  state.Seats = c.seats;
  state.ComputerMode = c.computerMode;
  // Stan shoots his own barn; Dan is the one who may be the computer.
  const TypedShot shot = AimAtBarn(state, kFarmerStan, kFarmerStan);
  ASSERT_TRUE(shot.flight.BarnHit);
  TypeShot(shot.angle, shot.speed,
           SeatOf(state, kFarmerStan) == Seat::kElsewhere ? Origin::kElsewhere : Origin::kKeyboard);
  const std::uint64_t keyAt = platform->NowMs() + kWaitKeyAfterMs;
  platform->QueueKey(' ', keyAt, c.waitKeyFrom);
  if (c.ends) {
    PlayTurn(state);
    EXPECT_EQ(platform->NowMs(), keyAt);
    EXPECT_EQ(platform->PendingKeys(), 0u);
    EXPECT_EQ(state.DanScore, 1);
  } else {
    EXPECT_THROW(PlayTurn(state), KeysExhausted);
    EXPECT_EQ(platform->PendingKeys(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BarnWaitSeatTest,
    ::testing::Values(
        BarnWaitCase{"SameKeyboard", {kHere, kHere, kHere}, 0, Origin::kKeyboard, true},
        BarnWaitCase{"ShooterHere", {kHere, kAway, kHere}, 0, Origin::kKeyboard, true},
        BarnWaitCase{"OtherFarmerAway", {kHere, kAway, kHere}, 0, Origin::kElsewhere, true},
        BarnWaitCase{"ShooterAway", {kAway, kHere, kAway}, 0, Origin::kElsewhere, true},
        BarnWaitCase{"NobodyAway", {kHere, kHere, kHere}, 0, Origin::kElsewhere, false},
        BarnWaitCase{"NobodyHere", {kHere, kAway, kAway}, 0, Origin::kKeyboard, false},
        // The computer's key is its host's.
        BarnWaitCase{"ComputersHost", {kHere, kAway, kAway}, kFarmerDan, Origin::kKeyboard, true}),
    [](const ::testing::TestParamInfo<BarnWaitCase>& param) { return param.param.name; });

// A host that seats the players and hands in the seed, and hears the match.
class TestHost : public MatchHost {
 public:
  struct Turn {
    int number;
    MatchState state;
    const Screen* screen;
    std::size_t page;  // a hash of page 0 as the turn left it
  };

  Seating seats;
  std::optional<std::uint64_t> seed;  // none: the plain choice
  std::vector<MatchState> begun;
  std::vector<Turn> turns;

  Seating Seats() override { return seats; }
  std::uint64_t ChooseSeed() override { return seed ? *seed : MatchHost::ChooseSeed(); }
  void MatchBegun(const MatchState& state) override { begun.push_back(state); }
  void TurnPlayed(int turn, const MatchState& state, const Screen& screen) override {
    turns.push_back({turn, state, &screen, HashPage(screen.pages[0])});
  }
  static std::size_t HashPage(const Page& page) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(page.data()), page.size()));
  }
};

// The two-player options: down to the last line, Enter; typed after the
// menu's flush.
void TypeTwoPlayerMenu(Origin from) {
  const std::uint64_t at = Virtual().NowMs() + 1;
  for (int i = 0; i < 4; ++i) Virtual().QueueExtended(kScanDown, at, from);
  Virtual().QueueKey(kEnter, at, from);
}

class MatchHostTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadArtwork(); }
  void TearDown() override {
    Sprites = {};
    SoundOn = false;
  }
  ScopedVirtualPlatform platform;
};

TEST_F(MatchHostTest, TheSeedHandedInGivesItsLandscape) {
  constexpr std::uint64_t kSeed = 0x5eed'0000'2026ULL;  // wider than any time of day
  platform->SetHundredthsOfDay(4321);
  TestHost host;
  host.seed = kSeed;
  TypeTwoPlayerMenu(Origin::kKeyboard);
  MatchState state;
  BeginMatch(state, host);

  const Landscape expected = LandscapeFrom(RandomGenerator(kSeed), true);
  EXPECT_EQ(state.Seed, kSeed);
  EXPECT_EQ(state.DanGroundY, expected.danGroundY);
  EXPECT_EQ(state.StanGroundY, expected.stanGroundY);
  EXPECT_EQ(state.Wind, expected.wind);
  EXPECT_TRUE(platform->GetScreen().pages[0] == *expected.page);
  ASSERT_EQ(host.begun.size(), 1u);
  EXPECT_EQ(host.begun[0], state);

  // The plain host takes the time of day, as ever; a different landscape.
  TypeTwoPlayerMenu(Origin::kKeyboard);
  MatchState plain;
  BeginMatch(plain);
  EXPECT_EQ(plain.Seed, 4321u);
  const Landscape clock = LandscapeFrom(RandomGenerator(4321), true);
  EXPECT_EQ(plain.DanGroundY, clock.danGroundY);
  EXPECT_EQ(plain.StanGroundY, clock.stanGroundY);
  EXPECT_FALSE(*clock.page == *expected.page);
}

TEST_F(MatchHostTest, TheHostPlaysTheMenuFromItsSeat) {
  TestHost host;
  host.seats = {Seat::kElsewhere, Seat::kKeyboard, Seat::kElsewhere};
  platform->QueueKey('x', 0, Origin::kKeyboard);  // Dan's key: not the menu's
  // Stan first, the computer as Dan.
  platform->QueueKey(kEnter, 1, Origin::kElsewhere);
  platform->QueueExtended(kScanDown, 1, Origin::kElsewhere);
  platform->QueueKey(kEnter, 1, Origin::kElsewhere);
  for (int i = 0; i < 3; ++i) platform->QueueExtended(kScanDown, 1, Origin::kElsewhere);
  platform->QueueKey(kEnter, 1, Origin::kElsewhere);
  MatchState state;
  BeginMatch(state, host);
  EXPECT_EQ(state.Seats, host.seats);
  EXPECT_EQ(state.ComputerMode, kFarmerDan);
  EXPECT_EQ(state.FirstPlayer, kFarmerStan);
  EXPECT_EQ(SeatOf(state, kFarmerDan), Seat::kComputer);
  EXPECT_EQ(SeatOf(state, kFarmerStan), Seat::kElsewhere);
  EXPECT_EQ(platform->PendingKeys(), 1u);
}

// ---- Whole matches ----

struct ScriptedKey {
  std::uint8_t code;
  std::uint64_t atMs;
};

// Everything typed in a match, so a second run can be given it all at once.
class KeyScript {
 public:
  void Key(std::uint8_t code, std::uint64_t atMs) {
    Virtual().QueueKey(code, atMs);
    keys_.push_back({code, atMs});
  }
  void Text(std::string_view text, std::uint64_t atMs) {
    for (char c : text) Key(static_cast<std::uint8_t>(c), atMs);
  }
  void Extended(std::uint8_t scan, std::uint64_t atMs) {
    Key(0, atMs);
    Key(scan, atMs);
  }
  void QueueAll() const {
    for (const ScriptedKey& k : keys_) Virtual().QueueKey(k.code, k.atMs);
  }

 private:
  std::vector<ScriptedKey> keys_;
};

enum class MenuKey { Down, Enter };

struct MatchScenario {
  const char* name;
  std::uint32_t hundredths;  // the clock Randomize seeds from
  std::vector<MenuKey> menu;
  std::uint8_t computerMode;
  Player firstPlayer;
  bool soundOn;
};

// The options menu as it opens, drawn on a scratch screen.
std::unique_ptr<Page> FreshMenu() {
  return OnScratch([](VirtualPlatform& scratch) {
    std::uint16_t points = 0;
    std::uint8_t mode = 0;
    Player first{};
    EXPECT_THROW(OptionsMenu(points, mode, first), KeysExhausted);
    return std::make_unique<Page>(scratch.GetScreen().pages[0]);
  });
}

// The pixels of colour 9 along the winner's line: on the screen, or as
// `text` would draw them there.
std::vector<bool> WinnerLine() {
  std::vector<bool> mask;
  for (int y = kWinnerRow; y < kWinnerRow + 8; ++y)
    for (int x = kBoxLeft + 1; x < kBoxRight; ++x) mask.push_back(Pixel(x, y) == kHighlightColor);
  return mask;
}

std::vector<bool> WinnerLineOf(std::string_view text) {
  return OnScratch([&](VirtualPlatform&) {
    SetFillStyle(SolidFill, kScoreBoxColor);
    Bar(kBoxLeft + 1, kWinnerRow, kBoxRight - 1, kWinnerRow + 7);
    SetTextStyle(DefaultFont, HorizDir, 1);
    SetColor(kHighlightColor);
    OutTextXY(kBoxLeft + 4, kWinnerRow, text);
    return WinnerLine();
  });
}

class WholeMatchTest : public ::testing::TestWithParam<MatchScenario> {
 protected:
  void TearDown() override {
    Sprites = {};
    SoundOn = false;
  }
};

// The human aims at the other barn; against the computer he lets it have a
// few landscapes first, so its own hits and fresh estimates come up too.
TypedShot ChooseHumanShot(const MatchState& s, int turnsOnLandscape) {
  const Player me = s.Current;
  const bool holdBack = s.ComputerMode != 0 &&
                        (s.ComputerMode == kFarmerDan ? s.DanScore : s.StanScore) < 2 &&
                        turnsOnLandscape < 16;
  std::vector<std::function<bool(const FlightResult&)>> wishes;
  if (holdBack) wishes.push_back([](const FlightResult& r) { return !r.BarnHit; });
  wishes.push_back([me](const FlightResult& r) { return HitsBarnOf(r, OtherFarmer(me)); });
  wishes.push_back([](const FlightResult& r) { return r.BarnHit; });
  wishes.push_back([](const FlightResult&) { return true; });
  for (const auto& wish : wishes)
    if (std::optional<TypedShot> shot = FindShot(s, wish)) return *shot;
  return {};
}

TEST_P(WholeMatchTest, FromTheMenuToTheWinnerAndTheNextMenu) {
  const MatchScenario& c = GetParam();
  KeyScript script;
  std::uint64_t endMs = 0;
  RandomGenerator endNumbers;
  MatchState s;
  MatchState begun;
  std::vector<TestHost::Turn> played;

  // First run: the match step by step, each turn's keys worked out from
  // rehearsed flights.
  {
    ScopedVirtualPlatform platform;
    LoadArtwork();
    platform->SetHundredthsOfDay(c.hundredths);
    for (MenuKey k : c.menu) {
      if (k == MenuKey::Down)
        script.Extended(kScanDown, 1);
      else
        script.Key(kEnter, 1);
    }
    BeginMatch(s);
    ASSERT_EQ(s.ComputerMode, c.computerMode);
    ASSERT_EQ(s.FirstPlayer, c.firstPlayer);
    ASSERT_EQ(s.PointsToWin, 5);
    ASSERT_EQ(SoundOn, c.soundOn);
    ASSERT_EQ(s.Current, c.firstPlayer);
    EXPECT_EQ(s.Seed, c.hundredths);
    begun = s;

    int turns = 0;
    int landscapes = 1;
    int turnsOnLandscape = 0;
    int freshEstimates = 0;
    while (!s.MatchOver) {
      ASSERT_LT(++turns, 400) << "the match does not end";
      const MatchState before = s;
      const std::uint64_t start = platform->NowMs();
      const bool computer = s.Current == s.ComputerMode;
      FlightResult expected;
      MatchState aimed;
      if (computer) {
        std::tie(aimed, expected) = RehearseComputer(s);
        freshEstimates += s.ComputerLastX == 0;
      } else {
        const TypedShot shot = ChooseHumanShot(s, turnsOnLandscape);
        ASSERT_FALSE(shot.angle.empty());
        script.Text(shot.angle, start + 1);
        script.Key(kEnter, start + 1);
        script.Text(shot.speed, start + kSpeedAfterMs);
        script.Key(kEnter, start + kSpeedAfterMs);
        expected = shot.flight;
      }
      if (expected.BarnHit) script.Key(' ', start + kWaitKeyAfterMs);

      PlayTurn(s);
      played.push_back({turns, s, nullptr, TestHost::HashPage(platform->GetScreen().pages[0])});

      SCOPED_TRACE(::testing::Message() << "turn " << turns);
      ASSERT_EQ(platform->PendingKeys(), 0u);
      EXPECT_EQ(s.Current, OtherFarmer(before.Current));
      if (computer) {
        EXPECT_EQ(s.Launch.Angle, 45);
        EXPECT_EQ(s.Launch.Speed, aimed.ComputerShot.Speed);
        EXPECT_EQ(s.ComputerLastX, expected.BarnHit ? 0 : expected.FinalX);
      } else {
        EXPECT_EQ(s.ComputerLastX, expected.BarnHit ? 0 : before.ComputerLastX);
      }
      ++turnsOnLandscape;
      if (expected.BarnHit) {
        const bool danBarn = expected.FinalX <= kMaxX / 2;
        EXPECT_EQ(s.DanScore, before.DanScore + (danBarn ? 0 : 1));
        EXPECT_EQ(s.StanScore, before.StanScore + (danBarn ? 1 : 0));
        EXPECT_GE(s.Wind, -40);
        EXPECT_LE(s.Wind, 39);
        if (!s.MatchOver) ++landscapes;
        turnsOnLandscape = 0;
      } else {
        EXPECT_EQ(s.DanScore, before.DanScore);
        EXPECT_EQ(s.StanScore, before.StanScore);
        EXPECT_EQ(s.Wind, before.Wind);
        EXPECT_EQ(s.DanGroundY, before.DanGroundY);
      }
    }
    EXPECT_GE(landscapes, 5);
    if (c.computerMode != 0) {
      EXPECT_GE(freshEstimates, 1);
    }
    const bool danWon = s.DanScore == 5;
    EXPECT_EQ(danWon ? s.StanScore : s.DanScore, s.DanScore + s.StanScore - 5);
    EXPECT_LT(danWon ? s.StanScore : s.DanScore, 5);
    EXPECT_EQ(WinnerLine(), WinnerLineOf(danWon ? "Farmer Dan wins!!!" : "Farmer Stan wins!!!"));
    ClearDevice();
    endMs = platform->NowMs();
    endNumbers = platform->Generator();
  }

  // Second run: the same keys, all typed ahead, through PlayMatch itself; it
  // must play the same match, tell its host of the match and of every turn
  // as it was, clear the screen, and the next match open with a fresh menu.
  ScopedVirtualPlatform platform;
  LoadArtwork();
  platform->SetHundredthsOfDay(c.hundredths);
  script.QueueAll();
  TestHost host;
  PlayMatch(host);
  ASSERT_EQ(host.begun.size(), 1u);
  EXPECT_EQ(host.begun[0], begun);
  ASSERT_EQ(host.turns.size(), played.size());
  for (std::size_t i = 0; i < played.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "turn " << played[i].number);
    EXPECT_EQ(host.turns[i].number, played[i].number);
    EXPECT_TRUE(host.turns[i].state == played[i].state);
    EXPECT_EQ(host.turns[i].screen, &platform->GetScreen());
    EXPECT_EQ(host.turns[i].page, played[i].page);
  }
  EXPECT_EQ(platform->NowMs(), endMs);
  EXPECT_EQ(platform->PendingKeys(), 0u);
  EXPECT_EQ(platform->Generator().Next32(), endNumbers.Next32());
  EXPECT_EQ(CountColor(0, 0, 0, kMaxX, kMaxY), kScreenWidth * kScreenHeight);
  const std::unique_ptr<Page> menu = FreshMenu();
  EXPECT_THROW(PlayMatch(), KeysExhausted);
  EXPECT_TRUE(platform->GetScreen().pages[0] == *menu);
}

using MK = MenuKey;
INSTANTIATE_TEST_SUITE_P(
    Scenarios, WholeMatchTest,
    ::testing::Values(MatchScenario{"TwoPlayers",
                                    4321,
                                    {MK::Down, MK::Down, MK::Down, MK::Down, MK::Enter},
                                    0,
                                    kFarmerDan,
                                    true},
                      // Stan first, computer as Dan.
                      MatchScenario{
                          "ComputerIsDan",
                          777,
                          {MK::Enter, MK::Down, MK::Enter, MK::Down, MK::Down, MK::Down, MK::Enter},
                          1,
                          kFarmerStan,
                          true},
                      // Computer as Stan, sound off.
                      MatchScenario{"ComputerIsStan",
                                    123456,
                                    {MK::Down, MK::Enter, MK::Enter, MK::Down, MK::Down, MK::Enter,
                                     MK::Down, MK::Enter},
                                    2,
                                    kFarmerDan,
                                    false}),
    [](const ::testing::TestParamInfo<MatchScenario>& param) { return param.param.name; });

}  // namespace
}  // namespace haybop
