// Circle and PieSlice: an ellipse of horizontal radius r and vertical radius
// r * 7750 / 10000, whole, symmetric and gap-free, cut at the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "device/graph.h"
#include "device/virtual/virtual_platform.h"
#include "device_pixels.h"

namespace haybop {
namespace {

using testing::EightConnected;
using testing::PixelsOf;
using testing::Point;
using testing::PointSet;

class Ellipse : public ::testing::Test {
 protected:
  PointSet DrawCircle(int x, int y, int r) {
    ClearDevice();
    Circle(x, y, r);
    return PixelsOf(vp->GetScreen().Active());
  }
  ScopedVirtualPlatform vp;
};

class CircleRadius : public Ellipse, public ::testing::WithParamInterface<int> {};

TEST_P(CircleRadius, IsAClosedSymmetricRingOfTheTwoRadii) {
  const int r = GetParam();
  const int b = r * 7750 / 10000;
  const int cx = 320, cy = 175;
  const PointSet ring = DrawCircle(cx, cy, r);
  ASSERT_FALSE(ring.empty());

  int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
  for (const auto& [x, y] : ring) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    EXPECT_TRUE(ring.count({2 * cx - x, y})) << "no left-right mirror of " << x << "," << y;
    EXPECT_TRUE(ring.count({x, 2 * cy - y})) << "no up-down mirror of " << x << "," << y;
  }
  EXPECT_EQ(minX, cx - r);
  EXPECT_EQ(maxX, cx + r);
  EXPECT_EQ(minY, cy - b);
  EXPECT_EQ(maxY, cy + b);
  EXPECT_TRUE(ring.count({cx + r, cy}));
  EXPECT_TRUE(ring.count({cx, cy - b}));
  EXPECT_TRUE(EightConnected(ring));

  // An outline, not a disc: the top and bottom rows are one run each, every
  // row between them two, and the centre stays clear.
  for (int y = cy - b; y <= cy + b; ++y) {
    int runs = 0;
    for (int x = cx - r; x <= cx + r; ++x)
      if (ring.count({x, y}) && !ring.count({x - 1, y})) ++runs;
    EXPECT_EQ(runs, (y == cy - b || y == cy + b) ? 1 : 2) << "row " << y;
  }
  if (b >= 1) {
    EXPECT_FALSE(ring.count({cx, cy}));
  }
}

INSTANTIATE_TEST_SUITE_P(Radii, CircleRadius,
                         ::testing::Values(1, 2, 3, 4, 7, 10, 13, 25, 50, 100, 171, 220));

TEST_F(Ellipse, TheSmallestCircles) {
  EXPECT_EQ(DrawCircle(100, 100, 0), (PointSet{{100, 100}}));
  EXPECT_TRUE(DrawCircle(100, 100, -1).empty());
  EXPECT_TRUE(DrawCircle(100, 100, INT_MIN).empty());
  // r = 1 is 0 rows high: the three pixels across the centre.
  EXPECT_EQ(DrawCircle(100, 100, 1), (PointSet{{99, 100}, {100, 100}, {101, 100}}));
}

TEST_F(Ellipse, CutCirclesAreTheVisiblePartOfTheWholeOne) {
  const int r = 50;
  const PointSet whole = DrawCircle(300, 175, r);
  for (Point centre : {Point{5, 5}, Point{635, 345}, Point{-30, 175}, Point{320, 370},
                       Point{660, 175}, Point{320, -38}}) {
    PointSet expected;
    for (const auto& [x, y] : whole) {
      const int sx = x - 300 + centre.first, sy = y - 175 + centre.second;
      if (Screen::OnScreen(sx, sy)) expected.insert({sx, sy});
    }
    EXPECT_EQ(DrawCircle(centre.first, centre.second, r), expected)
        << centre.first << "," << centre.second;
  }
  EXPECT_TRUE(DrawCircle(-51, 175, r).empty());
  EXPECT_TRUE(DrawCircle(320, 350 + 39, r).empty());
}

TEST_F(Ellipse, HugeRadiiDrawOnlyWhatCrossesTheScreen) {
  // The left end of a circle of radius 30000 stands on the middle of the
  // screen: an arc down every row, through (320, 175), nothing left of it.
  const PointSet arc = DrawCircle(320 + 30000, 175, 30000);
  EXPECT_TRUE(arc.count({320, 175}));
  EXPECT_TRUE(EightConnected(arc));
  for (int y = 0; y < kScreenHeight; ++y) {
    const auto inRow =
        std::count_if(arc.begin(), arc.end(), [y](const Point& p) { return p.second == y; });
    EXPECT_GE(inRow, 1) << "row " << y;
  }
  for (const auto& [x, y] : arc) EXPECT_GE(x, 320);

  // The same at the limit of int: centre and radius as large as they come.
  const PointSet edge = DrawCircle(INT_MAX, 175, INT_MAX);
  EXPECT_TRUE(edge.count({0, 175}));
  EXPECT_TRUE(EightConnected(edge));

  // Screen wholly inside, or wholly outside: nothing.
  EXPECT_TRUE(DrawCircle(320, 175, INT_MAX).empty());
  EXPECT_TRUE(DrawCircle(INT_MIN, INT_MIN, INT_MAX).empty());
  EXPECT_TRUE(DrawCircle(320, 175, 30000).empty());
}

TEST_F(Ellipse, PieSliceFillsInsideTheCirclesOwnOutline) {
  const int r = 40, cx = 200, cy = 150;
  SetColor(15);
  const PointSet outline = DrawCircle(cx, cy, r);

  ClearDevice();
  SetFillStyle(SolidFill, 4);
  PieSlice(cx, cy, 0, 360, r);
  const Page& page = vp->GetScreen().Active();
  EXPECT_EQ(PixelsOf(page, 15), outline);
  const PointSet fill = PixelsOf(page, 4);
  EXPECT_TRUE(fill.count({cx, cy}));
  EXPECT_EQ(PixelsOf(page).size(), outline.size() + fill.size());
  // Every fill pixel lies between outline pixels on its row, every pixel
  // between them is filled.
  for (int y = cy - 30; y <= cy + 30; ++y) {
    int left = INT_MAX, right = INT_MIN;
    for (const auto& [x, oy] : outline)
      if (oy == y) left = std::min(left, x), right = std::max(right, x);
    for (int x = left; x <= right; ++x)
      EXPECT_TRUE(outline.count({x, y}) || fill.count({x, y})) << x << "," << y;
  }
  for (const auto& [x, y] : fill) {
    EXPECT_TRUE(std::any_of(outline.begin(), outline.end(),
                            [&](const Point& p) { return p.second == y && p.first < x; }))
        << x << "," << y;
  }

  // The angles make no difference: the game only draws full turns.
  ClearDevice();
  PieSlice(cx, cy, 90, 180, r);
  EXPECT_EQ(PixelsOf(page, 15), outline);
  EXPECT_EQ(PixelsOf(page, 4), fill);
}

TEST_F(Ellipse, PieSliceAtTheEdgesAndAtExtremeRadii) {
  SetFillStyle(SolidFill, 2);
  PieSlice(0, 0, 0, 360, 0);
  EXPECT_EQ(PixelsOf(vp->GetScreen().Active()), (PointSet{{0, 0}}));

  ClearDevice();
  PieSlice(320, 175, 0, 360, INT_MAX);  // covers the screen, its outline far away
  EXPECT_EQ(PixelsOf(vp->GetScreen().Active(), 2).size(), static_cast<std::size_t>(kPageBytes));

  ClearDevice();
  PieSlice(-10, 340, 0, 360, 30);
  const PointSet cut = PixelsOf(vp->GetScreen().Active());
  EXPECT_TRUE(cut.count({0, 349}));
  EXPECT_TRUE(cut.count({20, 340}));  // the outline's right end
  EXPECT_FALSE(cut.count({21, 340}));
}

}  // namespace
}  // namespace haybop
