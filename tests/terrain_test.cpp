#include "battlefield/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "artwork/artwork.h"
#include "artwork/sprites.h"
#include "device/graph.h"
#include "device/image.h"
#include "device/random.h"
#include "device/virtual/virtual_platform.h"
#include "farm/colors.h"
#include "farm/geometry.h"
#include "support/screen_probe.h"

namespace haybop {
namespace {

constexpr int kWidth = kScreenWidth;
constexpr int kMaxX = kScreenWidth - 1;
constexpr int kMaxY = kScreenHeight - 1;
constexpr int kNone = kScreenHeight;  // a column with no hill at all

using Tops = std::array<int, kWidth>;

// The landscape as the walks describe it, column by column: each column's
// top row is the highest of all the bars that cover it, cut at the top edge.
// Written from the rules of the walks, independently of the painter, so the
// two can be held against each other. The walks run free; the far plateau
// and ground line come no higher than farFloor (INT_MIN: as the walks leave
// them).
struct ModelFarm {
  Tops top{};
  int danGroundY = 0;
  int stanGroundY = 0;
  int highestRow = INT_MAX;  // highest row a walk reached
  int farGroundY = 0;        // where the second walk left the far ground line
};

ModelFarm ModelLandscape(RandomGenerator& g, int farFloor) {
  ModelFarm m;
  m.top.fill(kNone);
  auto cover = [&m](int a, int b, int row) {
    for (int x = std::max(0, std::min(a, b)); x <= std::min(kMaxX, std::max(a, b)); ++x) {
      m.top[x] = std::min(m.top[x], std::max(row, 0));
    }
  };
  const int level = std::min(kMaxY - static_cast<int>(g.Below(kMaxY / 3)), kMaxY - 10);
  const int d = g.Below(2) == 1 ? 1 : -1;
  int s = g.Below(2) == 1 ? 1 : -1;
  int w = 3 + static_cast<int>(g.Below(2));
  int h = 2 + static_cast<int>(g.Below(2));
  if (d == 1)
    cover(0, 100, level);
  else
    cover(kMaxX - 100, kMaxX, level);
  int x = d == 1 ? 100 : kMaxX - 100;
  int y = level;
  auto walk = [&](int target) {
    do {
      const int dx = d * static_cast<int>(g.Below(static_cast<unsigned>(w)));
      const int dy = s * static_cast<int>(g.Below(static_cast<unsigned>(h)));
      y += dy;
      m.highestRow = std::min(m.highestRow, y);
      cover(x, x + dx, std::min(y, kMaxY - 1));
      x += dx;
    } while (std::abs(target - x) >= 5);
    y = std::min(y, kMaxY - 1);
  };
  walk(kMaxX / 2);
  cover(x, x + 10 * d, y);
  x += 10 * d;
  s = -s;
  w = 7 - w;
  h = 5 - h;
  walk(d == 1 ? kMaxX - 100 : 100);
  m.farGroundY = y;
  y = std::max(y, farFloor);
  if (d == 1)
    cover(x, kMaxX, y);
  else
    cover(0, x, y);
  m.danGroundY = d == 1 ? level : y;
  m.stanGroundY = d == 1 ? y : level;
  return m;
}

ModelFarm AsWritten(std::uint64_t seed) {
  RandomGenerator g(seed);
  return ModelLandscape(g, INT_MIN);
}

// The two kinds of landscape the walks leave open; every other one is
// painted exactly as the walks say.
bool PassesTheTop(const ModelFarm& m) {
  return m.highestRow < 0;
}
bool FarBarnAboveTheTop(const ModelFarm& m) {
  return m.farGroundY < kBarnAboveGround;
}

// Per column the top row of the hills' colour, read back from the screen; nothing
// if some column is not plain sky down to that row and hill below it.
// Eight pixels at a time, since the property test reads thousands of
// screens: the high bit of each byte says whether that pixel equals `color`.
std::uint64_t BytesEqual(std::uint64_t pixels, std::uint8_t color) {
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
  const std::uint64_t diff = pixels ^ (0x0101010101010101ULL * color);
  return ~(((diff & kLow7) + kLow7) | diff) & ~kLow7;
}

std::optional<Tops> ReadLandscape() {
  static_assert(kWidth % 8 == 0 && std::endian::native == std::endian::little);
  Tops tops{};
  tops.fill(kNone);
  std::array<std::uint64_t, kWidth / 8> hillsAbove{};  // per byte: a hill pixel higher up
  const Page& page = InstalledPlatform().GetScreen().pages[0];
  for (int y = 0; y <= kMaxY; ++y) {
    for (int word = 0; word < kWidth / 8; ++word) {
      std::uint64_t pixels;
      std::memcpy(&pixels, &page[static_cast<std::size_t>(y * kWidth + word * 8)], 8);
      const std::uint64_t hills = BytesEqual(pixels, kHillsColor);
      const std::uint64_t sky = BytesEqual(pixels, kSkyColor);
      // Only sky and hills, and once a column turns to hill it stays hill.
      if ((hills | sky) != 0x8080808080808080ULL) return std::nullopt;
      if ((hillsAbove[word] & ~hills) != 0) return std::nullopt;
      std::uint64_t fresh = hills & ~hillsAbove[word];
      hillsAbove[word] = hills;
      for (; fresh != 0; fresh &= fresh - 1) {
        const int x = word * 8 + std::countr_zero(fresh) / 8;  // little-endian bytes
        tops[x] = y;
      }
    }
  }
  return tops;
}

struct Built {
  FarmLayout layout;
  std::int16_t danGroundY = -1;
  std::int16_t stanGroundY = -1;
};

Built BuildSeeded(std::uint64_t seed) {
  InstalledPlatform().Generator().Seed(seed);
  Built b;
  b.layout = BuildFarmsLayout(b.danGroundY, b.stanGroundY);
  return b;
}

// The pure landscape: with no sprites the screen holds only sky and hills.
class TerrainTest : public ::testing::Test {
 protected:
  void SetUp() override { Sprites = {}; }
  void TearDown() override { Sprites = {}; }
  ScopedVirtualPlatform platform;
};

// Checks every rule a landscape keeps and says which one broke.
::testing::AssertionResult HoldsTheRules(const Built& b, const Tops& tops) {
  const FarmLayout& l = b.layout;
  const int d = l.home;
  auto fail = [&]() { return ::testing::AssertionFailure() << "home " << d << ": "; };
  if (d != 1 && d != -1) return fail() << "home side";
  if (l.slope != 1 && l.slope != -1) return fail() << "slope";
  if (l.level < 234 || l.level > 339) return fail() << "barn level " << l.level;
  const int homeGround = d == 1 ? b.danGroundY : b.stanGroundY;
  const int farGround = d == 1 ? b.stanGroundY : b.danGroundY;
  if (homeGround != l.level) return fail() << "home ground " << homeGround;
  // The far barn wholly on the screen, but for its bottom rows on row 348.
  if (farGround > kMaxY - 1 || farGround < kBarnAboveGround)
    return fail() << "far ground " << farGround;

  // Where the walks stop.
  const bool right = d == 1;
  auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  if (!within(l.firstWalkEnd, right ? 315 : 321, right ? 317 : 323))
    return fail() << "first walk ends at " << l.firstWalkEnd;
  if (l.middleStepEnd != l.firstWalkEnd + 10 * d)
    return fail() << "middle step " << l.middleStepEnd;
  if (!within(l.secondWalkEnd, right ? 535 : 102, right ? 537 : 104))
    return fail() << "second walk ends at " << l.secondWalkEnd;

  // Each column is hill from its top row to the bottom, sky above (the
  // reading made sure of that), and at least the two bottom rows are hill.
  for (int x = 0; x < kWidth; ++x)
    if (tops[x] > kMaxY - 1) return fail() << "column " << x << " top " << tops[x];

  // Both plateaus at their barns' ground lines, 101 to 105 columns wide. The
  // far plateau's first column is the second walk's last, which stands above
  // it where the far plateau had to be set lower.
  auto at = [&](int i) { return tops[right ? i : kMaxX - i]; };  // i counts from home
  int homeRun = 0;
  while (homeRun < kWidth && at(homeRun) == l.level) ++homeRun;
  if (homeRun < 100) return fail() << "home plateau " << homeRun;
  const int farStart = right ? l.secondWalkEnd : kMaxX - l.secondWalkEnd;
  if (at(farStart) > farGround) return fail() << "far plateau starts at " << at(farStart);
  for (int i = farStart + 1; i < kWidth; ++i)
    if (at(i) != farGround) return fail() << "far plateau column " << i;
  const int farWidth = kWidth - farStart;
  if (farWidth < 101 || farWidth > 105) return fail() << "far plateau " << farWidth;
  for (int x = 0; x < kBarnSize; ++x)
    if (tops[x] != b.danGroundY || tops[kMaxX - x] != b.stanGroundY)
      return fail() << "barn not on flat ground at " << x;

  // One hill or one valley: monotonic to the middle step, then back to the
  // far plateau.
  const int midFirst = (right ? l.firstWalkEnd : kMaxX - l.firstWalkEnd) + 1;
  const int midLast = (right ? l.middleStepEnd : kMaxX - l.middleStepEnd) - 1;
  for (int i = midFirst; i <= midLast; ++i)
    if (at(i) != at(midFirst)) return fail() << "middle step not flat at " << i;
  for (int i = 1; i <= midLast; ++i)
    if ((at(i) - at(i - 1)) * l.slope < 0) return fail() << "first walk turns at " << i;
  for (int i = midFirst + 1; i <= farStart; ++i)
    if ((at(i) - at(i - 1)) * l.slope > 0) return fail() << "second walk turns at " << i;
  return ::testing::AssertionSuccess();
}

TEST_F(TerrainTest, ManyLandscapesKeepTheRules) {
  int levelLimited = 0;
  int levelHighest = 0;
  std::array<int, 2> homeSides{};
  std::array<int, 2> slopes{};
  int farOnBottom = 0;     // the far barn on row 348, cut at the bottom edge
  int middleOnBottom = 0;  // a valley walk that ran past the bottom
  int farHigh = 0;         // the far ground line above row 61
  int hillsAtTheTop = 0;   // a hill cut at the top edge
  for (std::uint64_t seed = 0; seed < 10000; ++seed) {
    const Built b = BuildSeeded(seed);
    const std::optional<Tops> tops = ReadLandscape();
    ASSERT_TRUE(tops) << "seed " << seed << ": not sky over solid hills";
    ASSERT_TRUE(HoldsTheRules(b, *tops)) << "seed " << seed;
    levelLimited += b.layout.level == 339;
    levelHighest += b.layout.level == 234;
    ++homeSides[b.layout.home == 1];
    ++slopes[b.layout.slope == 1];
    farOnBottom += std::max(b.danGroundY, b.stanGroundY) == kMaxY - 1;
    middleOnBottom += (*tops)[(b.layout.firstWalkEnd + b.layout.middleStepEnd) / 2] == kMaxY - 1;
    farHigh += std::min(b.danGroundY, b.stanGroundY) < 61;
    hillsAtTheTop += *std::min_element(tops->begin(), tops->end()) == 0;
  }
  // Eleven of the 116 draws give 339, one gives 234.
  EXPECT_GT(levelLimited, 10000 * 11 / 116 * 8 / 10);
  EXPECT_GT(levelHighest, 0);
  EXPECT_GT(homeSides[0], 4000);
  EXPECT_GT(homeSides[1], 4000);
  EXPECT_GT(slopes[0], 4000);
  EXPECT_GT(slopes[1], 4000);
  EXPECT_GT(farOnBottom, 0);
  EXPECT_GT(middleOnBottom, 0);
  // Nothing holds the hills down: high far barns and hills up to the top
  // edge both come up among these seeds.
  EXPECT_GT(farHigh, 0);
  EXPECT_GT(hillsAtTheTop, 0);
}

// The first two draws are the barn level and the home side.
TEST_F(TerrainTest, BarnLevelAndHomeSideComeFromTheFirstDraws) {
  for (std::uint64_t seed = 0; seed < 500; ++seed) {
    RandomGenerator oracle(seed);
    const int draw = static_cast<int>(oracle.Below(116));
    const int home = oracle.Below(2) == 1 ? 1 : -1;
    const Built b = BuildSeeded(seed);
    EXPECT_EQ(b.layout.level, draw <= 10 ? 339 : 349 - draw) << "seed " << seed;
    EXPECT_EQ(b.layout.home, home) << "seed " << seed;
    EXPECT_EQ(home == 1 ? b.danGroundY : b.stanGroundY, b.layout.level) << "seed " << seed;
  }
}

// Every landscape whose far barn fits under the top edge is painted exactly
// as the walks drawn from the same numbers say, pixel for pixel and ground
// line for ground line, also where a hill runs past the top edge. Afterwards
// the generator stands where the walks left it: the wind drawn after a barn
// hit depends on that.
TEST_F(TerrainTest, PaintsExactlyTheWalksOfItsDraws) {
  int compared = 0;
  int highHills = 0;     // a hill above row 61
  int highFarBarns = 0;  // the far ground line above row 61
  int passedTheTop = 0;
  for (std::uint64_t seed = 0; seed < 8000; ++seed) {
    RandomGenerator oracle(seed);
    const ModelFarm model = ModelLandscape(oracle, INT_MIN);
    if (FarBarnAboveTheTop(model)) continue;  // the walks leave these open
    // Whatever was on the screen before is gone afterwards.
    SetFillStyle(SolidFill, 7);
    Bar(0, 0, kMaxX, kMaxY);
    const Built b = BuildSeeded(seed);
    ASSERT_EQ(ReadLandscape(), model.top) << "seed " << seed;
    ASSERT_EQ(b.danGroundY, model.danGroundY) << "seed " << seed;
    ASSERT_EQ(b.stanGroundY, model.stanGroundY) << "seed " << seed;
    ASSERT_EQ(InstalledPlatform().Generator().Next32(), oracle.Next32()) << "seed " << seed;
    ++compared;
    highHills += model.highestRow < 61;
    highFarBarns += model.farGroundY < 61;
    passedTheTop += PassesTheTop(model);
  }
  EXPECT_GT(compared, 7900);
  EXPECT_GT(highHills, 200);
  EXPECT_GT(highFarBarns, 0);
  EXPECT_GT(passedTheTop, 5);
  EXPECT_EQ(ActiveScreen().fillColor, kHillsColor);
}

// Seeds whose walks leave the landscape open, found by running the walks
// over the seeds in turn.
std::vector<std::uint64_t> SeedsWhere(bool (*wanted)(const ModelFarm&), std::size_t count) {
  std::vector<std::uint64_t> seeds;
  for (std::uint64_t seed = 0; seed < 600000 && seeds.size() < count; ++seed) {
    if (wanted(AsWritten(seed))) seeds.push_back(seed);
  }
  return seeds;
}

struct OpenCase {
  const char* name;
  bool (*wanted)(const ModelFarm&);
};
void PrintTo(const OpenCase& c, std::ostream* os) {
  *os << c.name;
}

class TerrainOpenCaseTest : public TerrainTest, public ::testing::WithParamInterface<OpenCase> {};

// A hill may run past the top edge and is cut there. Only a far barn that
// would reach above the screen stands lower: its plateau and ground line on
// row 44, with the walk drawn as it ran and the same draws. Both barns then
// stand wholly on the screen.
TEST_P(TerrainOpenCaseTest, PaintsTheWalksAndKeepsBothBarnsOnTheScreen) {
  const std::vector<std::uint64_t> seeds = SeedsWhere(GetParam().wanted, 4);
  ASSERT_EQ(seeds.size(), 4u) << "too few such landscapes among the seeds searched";
  for (std::uint64_t seed : seeds) {
    RandomGenerator free(seed);
    const ModelFarm written = ModelLandscape(free, INT_MIN);
    const Built b = BuildSeeded(seed);
    const std::optional<Tops> read = ReadLandscape();
    ASSERT_TRUE(read) << "seed " << seed;
    const Tops& tops = *read;
    EXPECT_TRUE(HoldsTheRules(b, tops)) << "seed " << seed;
    EXPECT_EQ(InstalledPlatform().Generator().Next32(), free.Next32()) << "seed " << seed;

    if (PassesTheTop(written)) {
      EXPECT_EQ(*std::min_element(tops.begin(), tops.end()), 0) << "seed " << seed;
    }
    const int d = b.layout.home;
    const int farGround = d == 1 ? b.stanGroundY : b.danGroundY;
    if (FarBarnAboveTheTop(written)) {
      EXPECT_EQ(farGround, kBarnAboveGround) << "seed " << seed;
    } else {
      EXPECT_EQ(farGround, written.farGroundY) << "seed " << seed;
    }
    // Column by column as the walks drew it, but for the far plateau past its
    // first column, which lies on the far ground line.
    for (int x = 0; x < kWidth; ++x) {
      const bool farPlateau = d == 1 ? x > b.layout.secondWalkEnd : x < b.layout.secondWalkEnd;
      EXPECT_EQ(tops[x], farPlateau ? farGround : written.top[x]) << "seed " << seed << " x " << x;
    }

    // Both barns drawn whole on their ground lines.
    testing::InstallStandInSprite(BarnDan);
    testing::InstallStandInSprite(BarnStan);
    BuildSeeded(seed);
    EXPECT_TRUE(testing::ShowsSprite(0, b.danGroundY - kBarnAboveGround, BarnDan))
        << "seed " << seed;
    EXPECT_TRUE(
        testing::ShowsSprite(BarnLeft(kFarmerStan), b.stanGroundY - kBarnAboveGround, BarnStan))
        << "seed " << seed;
    Sprites = {};
  }
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, TerrainOpenCaseTest,
    ::testing::Values(
        OpenCase{"HillPassesTheTop",
                 [](const ModelFarm& m) { return PassesTheTop(m) && !FarBarnAboveTheTop(m); }},
        OpenCase{"FarBarnAboveTheTop",
                 [](const ModelFarm& m) { return FarBarnAboveTheTop(m) && !PassesTheTop(m); }},
        OpenCase{"Both",
                 [](const ModelFarm& m) { return PassesTheTop(m) && FarBarnAboveTheTop(m); }}),
    [](const ::testing::TestParamInfo<OpenCase>& param) { return std::string(param.param.name); });

// A measurement rather than a check, so off by default: over many seeds,
// how often the walks leave a landscape open, and that every other landscape
// comes out exactly as the walks say. Run with --gtest_also_run_disabled_tests;
// HAYBOP_TERRAIN_SEEDS sets the number of seeds (two million unless told).
TEST_F(TerrainTest, DISABLED_CountsTheOpenLandscapes) {
  const char* text = std::getenv("HAYBOP_TERRAIN_SEEDS");
  const std::uint64_t seeds =
      text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : 2'000'000;
  std::uint64_t passesTheTop = 0;
  std::uint64_t farBarnAbove = 0;
  std::uint64_t both = 0;
  std::uint64_t hillsAbove61 = 0;  // the landscapes a ceiling on row 61 would change
  std::uint64_t definedChanged = 0;
  // Open landscapes that differ from the walks in more than a lowered far
  // plateau and ground line.
  std::uint64_t openChanged = 0;
  for (std::uint64_t seed = 0; seed < seeds; ++seed) {
    const ModelFarm written = AsWritten(seed);
    const bool a = PassesTheTop(written);
    const bool b = FarBarnAboveTheTop(written);
    passesTheTop += a;
    farBarnAbove += b;
    both += a && b;
    hillsAbove61 += written.highestRow < 61 && !a && !b;
    const Built built = BuildSeeded(seed);
    const std::optional<Tops> tops = ReadLandscape();
    RandomGenerator lowered(seed);
    const ModelFarm expected = ModelLandscape(lowered, kBarnAboveGround);
    const bool same = tops == expected.top && built.danGroundY == expected.danGroundY &&
                      built.stanGroundY == expected.stanGroundY;
    if (!a && !b) {
      definedChanged += !same || expected.top != written.top;
    } else {
      openChanged += !same;
    }
  }
  std::cout << "[ terrain ] " << seeds << " seeds: a walk past row 0 in " << passesTheTop
            << ", the far barn above the top in " << farBarnAbove << " (both in " << both
            << "); of the others, " << hillsAbove61 << " have hills above row 61 and "
            << definedChanged << " differ from the walks\n";
  EXPECT_EQ(definedChanged, 0u);
  EXPECT_EQ(openChanged, 0u);
}

// With the artwork loaded: barns on their ground lines, portraits on top.
TEST(TerrainArtwork, BarnsStandOnTheirGroundLinesUnderThePortraits) {
  ScopedVirtualPlatform platform;
  LoadArtwork();
  auto matches = [](int x, int y, SpriteId id) {
    const Image shown = Image::Grab(x, y, x + SpriteWidth(id) - 1, y + SpriteHeight(id) - 1);
    const auto want = Sprites[id].Bytes();
    return std::equal(want.begin(), want.end(), shown.Bytes().begin(), shown.Bytes().end());
  };
  int barnsChecked = 0;
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    const Built b = BuildSeeded(seed);
    EXPECT_TRUE(matches(kDanPortraitX, kPortraitTop, FaceDan)) << "seed " << seed;
    EXPECT_TRUE(matches(StanPortraitX(), kPortraitTop, FaceStan)) << "seed " << seed;
    // Barns wholly on the screen and clear of the portraits compare whole.
    for (auto [owner, ground, id] : {std::tuple{kFarmerDan, int{b.danGroundY}, BarnDan},
                                     std::tuple{kFarmerStan, int{b.stanGroundY}, BarnStan}}) {
      if (BarnTop(ground) >= kPortraitTop + kPortraitSize && ground + kBarnBelowGround <= kMaxY) {
        EXPECT_TRUE(matches(BarnLeft(owner), BarnTop(ground), id)) << "seed " << seed;
        ++barnsChecked;
      }
    }
  }
  EXPECT_GT(barnsChecked, 500);
  Sprites = {};
}

}  // namespace
}  // namespace haybop
