// Line: the Bresenham pixels between the ends, both drawn, cut at the edges
// however far outside the ends lie.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>

#include "device/graph.h"
#include "device/virtual/virtual_platform.h"
#include "device_pixels.h"

namespace haybop {
namespace {

using testing::EightConnected;
using testing::PixelsOf;
using testing::PointSet;

// The textbook error-term walk from the low end of the major axis, every
// pixel of it, then what lies on the screen. Halfway cases step towards the
// far end. Only for lines short enough to walk.
PointSet ReferenceLine(long long x1, long long y1, long long x2, long long y2) {
  const bool xMajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
  long long a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  long long a2 = xMajor ? x2 : y2, b2 = xMajor ? y2 : x2;
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const long long da = a2 - a1, db = std::llabs(b2 - b1), step = b2 >= b1 ? 1 : -1;
  PointSet points;
  long long b = b1, error = 2 * db - da;
  for (long long a = a1; a <= a2; ++a) {
    const long long x = xMajor ? a : b, y = xMajor ? b : a;
    if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight)
      points.insert({static_cast<int>(x), static_cast<int>(y)});
    if (error >= 0) {
      b += step;
      error -= 2 * da;
    }
    error += 2 * db;
  }
  return points;
}

// Line(INT_MIN, INT_MAX, INT_MAX, INT_MIN + 1) on the screen: too long to walk,
// so the walk's rule is evaluated at each column instead. At step i from the
// left end it has fallen i * (2^32 - 2) / (2^32 - 1) rows, rounded with halves
// towards the far end.
PointSet ReferenceLineNearOrigin() {
  __extension__ using Wide = __int128;
  const Wide da = Wide{0xFFFFFFFFLL}, db = da - 1;
  PointSet points;
  for (long long x = 0; x < kScreenWidth; ++x) {
    const Wide i = Wide{x} + (Wide{1} << 31);
    const Wide fall = (2 * i * db + da) / (2 * da);
    const Wide y = Wide{INT_MAX} - fall;
    if (y >= 0 && y < kScreenHeight) points.insert({static_cast<int>(x), static_cast<int>(y)});
  }
  return points;
}

class LineTest : public ::testing::Test {
 protected:
  PointSet Draw(int x1, int y1, int x2, int y2) {
    vp->GetScreen().Active().fill(0);
    Line(x1, y1, x2, y2);
    return PixelsOf(vp->GetScreen().Active());
  }
  ScopedVirtualPlatform vp;
};

TEST_F(LineTest, DrawsBothEndsInTheDrawingColour) {
  SetColor(11);
  const PointSet line = Draw(10, 20, 30, 27);
  EXPECT_TRUE(line.count({10, 20}));
  EXPECT_TRUE(line.count({30, 27}));
  EXPECT_EQ(line.size(), 21u);  // one pixel per column
  EXPECT_EQ(PixelsOf(vp->GetScreen().Active(), 11), line);
  EXPECT_TRUE(EightConnected(line));
}

TEST_F(LineTest, ShortAndStraightLines) {
  EXPECT_EQ(Draw(5, 5, 5, 5), (PointSet{{5, 5}}));
  EXPECT_EQ(Draw(5, 5, 8, 5), (PointSet{{5, 5}, {6, 5}, {7, 5}, {8, 5}}));
  EXPECT_EQ(Draw(5, 8, 5, 6), (PointSet{{5, 6}, {5, 7}, {5, 8}}));
  EXPECT_EQ(Draw(0, 0, 3, 3), (PointSet{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(Draw(3, 0, 0, 3), (PointSet{{3, 0}, {2, 1}, {1, 2}, {0, 3}}));
  // A halfway case: it steps at the middle, and the same way in both directions.
  EXPECT_EQ(Draw(0, 0, 2, 1), (PointSet{{0, 0}, {1, 1}, {2, 1}}));
  EXPECT_EQ(Draw(2, 1, 0, 0), (PointSet{{0, 0}, {1, 1}, {2, 1}}));
}

// Random lines with ends on the screen, near it and well beyond the 16-bit
// range: the device's pixels must be exactly the reference walk's on-screen
// pixels, whichever end comes first.
TEST_F(LineTest, MatchesTheFullWalkCutToTheScreen) {
  std::mt19937 random(1234);
  const int spreads[] = {700, 2000, 40000, 70000};
  for (int spread : spreads) {
    std::uniform_int_distribution<int> coordinate(-spread, spread);
    for (int n = 0; n < 100; ++n) {
      int x1 = coordinate(random), y1 = coordinate(random);
      int x2 = coordinate(random), y2 = coordinate(random);
      if (n % 3 == 0) {  // make sure plenty of them cross the screen
        x1 = x1 % 700;
        y1 = y1 % 400;
      }
      const PointSet expected = ReferenceLine(x1, y1, x2, y2);
      ASSERT_EQ(Draw(x1, y1, x2, y2), expected) << x1 << "," << y1 << " " << x2 << "," << y2;
      ASSERT_EQ(Draw(x2, y2, x1, y1), expected) << "reversed " << x1 << "," << y1;
    }
  }
}

TEST_F(LineTest, CutLinesMatchTheWalkAtTheEdges) {
  struct Case {
    int x1, y1, x2, y2;
  };
  for (Case c : {Case{-50, -20, 700, 400}, Case{-1, 0, 640, 0}, Case{639, -5, 639, 400},
                 Case{-300, 349, 900, 348}, Case{320, -32768, 321, 32767},
                 Case{-32768, -32768, 32767, 32767}, Case{-32768, 32767, 32767, -32768}}) {
    const PointSet line = Draw(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(line, ReferenceLine(c.x1, c.y1, c.x2, c.y2)) << c.x1 << "," << c.y1;
    EXPECT_TRUE(EightConnected(line));
  }
}

TEST_F(LineTest, EndsAcrossTheWholeIntRange) {
  PointSet row;
  for (int x = 0; x < kScreenWidth; ++x) row.insert({x, 100});
  EXPECT_EQ(Draw(INT_MIN, 100, INT_MAX, 100), row);

  PointSet column;
  for (int y = 0; y < kScreenHeight; ++y) column.insert({7, y});
  EXPECT_EQ(Draw(7, INT_MAX, 7, INT_MIN), column);

  PointSet diagonal;
  for (int i = 0; i < kScreenHeight; ++i) diagonal.insert({i, i});
  EXPECT_EQ(Draw(INT_MIN, INT_MIN, INT_MAX, INT_MAX), diagonal);

  // 2^32 - 1 columns and 349 rows: the screen sees the middle of it, just past
  // the halfway point of 174.5 rows, so row 175 all the way across.
  PointSet row175;
  for (int x = 0; x < kScreenWidth; ++x) row175.insert({x, 175});
  EXPECT_EQ(Draw(INT_MIN, 0, INT_MAX, 349), row175);

  EXPECT_TRUE(Draw(INT_MIN, INT_MIN, INT_MIN, INT_MAX).empty());
  EXPECT_TRUE(Draw(INT_MAX, INT_MIN, INT_MIN, INT_MIN).empty());
  // A diagonal 700 columns right of the screen's corner all the way.
  EXPECT_TRUE(Draw(INT_MIN + 700, INT_MIN, INT_MAX, INT_MAX - 700).empty());
  // The other diagonal through the middle of the int range clips to the corner.
  EXPECT_EQ(Draw(INT_MIN, INT_MAX, INT_MAX, INT_MIN + 1), ReferenceLineNearOrigin());
}

}  // namespace
}  // namespace haybop
