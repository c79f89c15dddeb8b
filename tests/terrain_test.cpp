#include "battlefield/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

namespace haybop {
namespace {

constexpr int kWidth = kScreenWidth;
constexpr int kMaxX = kScreenWidth - 1;
constexpr int kMaxY = kScreenHeight - 1;
constexpr int kNone = kScreenHeight;  // a column with no hill at all

using Tops = std::array<int, kWidth>;

// The landscape as the walks describe it, column by column: each column's
// top row is the highest of all the bars that cover it. Written from the
// rules of the walks, independently of the painter, so the two can be held
// against each other. ceiling INT_MIN lets the walks roam freely.
struct ModelFarm {
  Tops top{};
  int danGroundY = 0;
  int stanGroundY = 0;
  int highestRow = INT_MAX;  // highest row a walk reached, before any ceiling
};

ModelFarm ModelLandscape(RandomGenerator& g, int ceiling) {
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
      m.highestRow = std::min(m.highestRow, y + dy);
      y = std::max(y + dy, ceiling);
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
  if (d == 1)
    cover(x, kMaxX, y);
  else
    cover(0, x, y);
  m.danGroundY = d == 1 ? level : y;
  m.stanGroundY = d == 1 ? y : level;
  return m;
}

// Per column the top row of colour 10, read back from the screen; nothing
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
      const std::uint64_t hills = BytesEqual(pixels, 10);
      const std::uint64_t sky = BytesEqual(pixels, 1);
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
  if (farGround > kMaxY - 1 || farGround < kHillTopRow) return fail() << "far ground " << farGround;

  // Where the walks stop.
  const bool right = d == 1;
  auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  if (!within(l.firstWalkEnd, right ? 315 : 321, right ? 317 : 323))
    return fail() << "first walk ends at " << l.firstWalkEnd;
  if (l.middleStepEnd != l.firstWalkEnd + 10 * d)
    return fail() << "middle step " << l.middleStepEnd;
  if (!within(l.secondWalkEnd, right ? 535 : 102, right ? 537 : 104))
    return fail() << "second walk ends at " << l.secondWalkEnd;

  // Each column is hill from its top row to the bottom, sky above, and no
  // hill above the ceiling.
  for (int x = 0; x < kWidth; ++x)
    if (tops[x] < kHillTopRow || tops[x] > kMaxY - 1)
      return fail() << "column " << x << " top " << tops[x];

  // Both plateaus at their barns' ground lines, 101 to 105 columns wide.
  auto at = [&](int i) { return tops[right ? i : kMaxX - i]; };  // i counts from home
  int homeRun = 0;
  while (homeRun < kWidth && at(homeRun) == l.level) ++homeRun;
  if (homeRun < 100) return fail() << "home plateau " << homeRun;
  const int farStart = right ? l.secondWalkEnd : kMaxX - l.secondWalkEnd;
  for (int i = farStart; i < kWidth; ++i)
    if (at(i) != farGround) return fail() << "far plateau column " << i;
  const int farWidth = kWidth - farStart;
  if (farWidth < 101 || farWidth > 105) return fail() << "far plateau " << farWidth;
  for (int x = 0; x < kBarnSize; ++x)
    if (tops[x] != b.danGroundY || tops[kMaxX - x] != b.stanGroundY)
      return fail() << "barn not on flat ground at " << x;

  // One hill or one valley: monotonic to the middle step, then back.
  const int midFirst = (right ? l.firstWalkEnd : kMaxX - l.firstWalkEnd) + 1;
  const int midLast = (right ? l.middleStepEnd : kMaxX - l.middleStepEnd) - 1;
  for (int i = midFirst; i <= midLast; ++i)
    if (at(i) != at(midFirst)) return fail() << "middle step not flat at " << i;
  for (int i = 1; i <= midLast; ++i)
    if ((at(i) - at(i - 1)) * l.slope < 0) return fail() << "first walk turns at " << i;
  for (int i = midFirst + 1; i < kWidth; ++i)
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

// The painted screen matches the walks drawn from the same numbers, and
// afterwards the generator stands where the walks left it: the wind drawn
// after a barn hit depends on that.
TEST_F(TerrainTest, PaintsExactlyTheWalksOfItsDraws) {
  for (std::uint64_t seed = 0; seed < 1500; ++seed) {
    // Whatever was on the screen before is gone afterwards.
    SetFillStyle(SolidFill, 7);
    Bar(0, 0, kMaxX, kMaxY);
    RandomGenerator oracle(seed);
    const ModelFarm model = ModelLandscape(oracle, kHillTopRow);
    const Built b = BuildSeeded(seed);
    ASSERT_EQ(ReadLandscape(), model.top) << "seed " << seed;
    ASSERT_TRUE(HoldsTheRules(b, model.top)) << "seed " << seed;
    EXPECT_EQ(b.danGroundY, model.danGroundY);
    EXPECT_EQ(b.stanGroundY, model.stanGroundY);
    ASSERT_EQ(InstalledPlatform().Generator().Next32(), oracle.Next32()) << "seed " << seed;
  }
  EXPECT_EQ(ActiveScreen().fillColor, kHillsColor);
}

// Seeds whose free walks would leave the screen at the top, found by
// running the walks without a ceiling over the seeds in turn.
std::vector<std::uint64_t> SeedsWhere(bool (*wanted)(const ModelFarm&), std::size_t count) {
  std::vector<std::uint64_t> seeds;
  for (std::uint64_t seed = 0; seed < 400000 && seeds.size() < count; ++seed) {
    RandomGenerator g(seed);
    if (wanted(ModelLandscape(g, INT_MIN))) seeds.push_back(seed);
  }
  return seeds;
}

struct RareCase {
  const char* name;
  bool (*wanted)(const ModelFarm&);
};
void PrintTo(const RareCase& c, std::ostream* os) {
  *os << c.name;
}

class TerrainCeilingTest : public TerrainTest, public ::testing::WithParamInterface<RareCase> {};

TEST_P(TerrainCeilingTest, KeepsHillsAndBarnsOnTheScreenWithTheSameDraws) {
  const std::vector<std::uint64_t> seeds = SeedsWhere(GetParam().wanted, 4);
  ASSERT_EQ(seeds.size(), 4u) << "too few such landscapes among the seeds searched";
  for (std::uint64_t seed : seeds) {
    RandomGenerator free(seed);
    ModelLandscape(free, INT_MIN);
    const Built b = BuildSeeded(seed);
    const std::optional<Tops> read = ReadLandscape();
    ASSERT_TRUE(read) << "seed " << seed;
    const Tops& tops = *read;
    EXPECT_TRUE(HoldsTheRules(b, tops)) << "seed " << seed;
    // The walk slid along the ceiling row instead of leaving the screen.
    EXPECT_EQ(*std::min_element(tops.begin(), tops.end()), kHillTopRow) << "seed " << seed;
    // Both barns and both launch points (with the cow's 12-row image) fit.
    for (int ground : {b.danGroundY, b.stanGroundY}) {
      EXPECT_GE(ground - 44, 0) << "seed " << seed;
      EXPECT_GE(ground - 50 - 11, 0) << "seed " << seed;
    }
    // The ceiling changes no draw: the generator ends where the free walks end.
    EXPECT_EQ(InstalledPlatform().Generator().Next32(), free.Next32()) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RareLandscapes, TerrainCeilingTest,
    ::testing::Values(
        RareCase{"HillPassesTheTop", [](const ModelFarm& m) { return m.highestRow < 0; }},
        RareCase{"FarBarnAboveTheTop",
                 [](const ModelFarm& m) { return std::min(m.danGroundY, m.stanGroundY) < 44; }},
        RareCase{"LaunchedCowAboveTheTop",
                 [](const ModelFarm& m) {
                   const int far = std::min(m.danGroundY, m.stanGroundY);
                   return far >= 44 && far < 61;
                 }}),
    [](const ::testing::TestParamInfo<RareCase>& param) { return std::string(param.param.name); });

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
