// The part of a page each drawing operation says it drew on: a presenter
// looks at that part only, so a pixel drawn outside it would never be shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "device/graph.h"
#include "device/image.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

// Checks the bookkeeping of touched areas by drawing on a virtual platform's screen and reading
// back what was reported. The fixture opens the graphics for each test; a test then empties the
// areas, draws, and compares. One test looks for changed pixels outside the reported area, others
// demand exact areas, and the last checks the box arithmetic without a screen.
class Touched : public ::testing::Test {
 protected:
  Touched() {
    InstallPlatform(&platform);
    int driver = EGA, mode = EGAHi;
    InitGraph(driver, mode, "");
  }
  // Runs before the platform member is destroyed, so the installed pointer never outlives what it
  // points to.
  ~Touched() override { InstallPlatform(nullptr); }

  Screen& screen() { return platform.GetScreen(); }

  // Runs draw on a page of colour `ground`, then checks that every pixel
  // it changed lies in the part it reported.
  void ExpectEveryChangeInside(const std::string& what, const std::function<void()>& draw,
                               int ground = 0) {
    // The ground differs from the drawing colours 14 and 12 set below, since a pixel redrawn in
    // its old colour would not count as changed.
    SetFillStyle(0, ground);
    Bar(0, 0, GetMaxX(), GetMaxY());
    SetColor(14);
    SetFillStyle(0, 12);
    const Page before = screen().Active();
    // Must come after the ground is painted: that bar covers the whole page, and its area would
    // make every later pixel count as inside.
    screen().touched.fill(Area{});
    draw();
    const Area area = screen().touched[static_cast<std::size_t>(screen().activePage)];
    int changed = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
        if (screen().Active()[i] == before[i]) continue;
        ++changed;
        // All four edges belong to the area, so a single pixel has left equal to right and top
        // equal to bottom.
        const bool inside = x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
        if (!inside) {
          ADD_FAILURE() << what << ": pixel " << x << "," << y << " drawn outside " << area.left
                        << "," << area.top << " - " << area.right << "," << area.bottom;
          // One stray pixel settles the case; going on could log a failure for thousands more.
          return;
        }
      }
    EXPECT_GT(changed, 0) << what << " drew nothing, so it proves nothing";
  }

  VirtualPlatform platform;
};

TEST_F(Touched, EveryOperationReportsAllItDrew) {
  // Grabbed before the cases run, because each of them repaints the page.
  const Image sprite = [] {
    SetFillStyle(0, 9);
    Bar(0, 0, 30, 20);
    return Image::Grab(0, 0, 30, 20);
  }();
  struct Case {
    std::string what;
    std::function<void()> draw;
  };
  const Case cases[] = {
      {"a bar given right to left", [] { Bar(300, 200, 100, 50); }},
      {"a bar off the top left", [] { Bar(-50, -50, 10, 10); }},
      {"a rectangle partly off the right", [] { Rectangle(600, 10, 700, 40); }},
      {"a steep line", [] { Line(320, 0, 330, 349); }},
      {"a line from far off to far off", [] { Line(-100000, 175, 100000, 180); }},
      {"a line given backwards", [] { Line(500, 300, 20, 10); }},
      {"a circle", [] { Circle(320, 175, 60); }},
      {"a circle cut by the bottom", [] { Circle(100, 340, 40); }},
      {"a filled slice", [] { PieSlice(200, 100, 0, 360, 25); }},
      {"a circle larger than the screen", [] { Circle(320, 175, 360); }},
      {"a huge filled slice", [] { PieSlice(320, 175, 0, 360, 5000); }},
      {"bitmap text",
       [] {
         SetTextStyle(DefaultFont, HorizDir, 2);
         OutTextXY(10, 300, "Haybop 45");
       }},
      {"triplex text",
       [] {
         SetTextStyle(TriplexFont, HorizDir, 4);
         OutTextXY(40, 120, "Farmer Dan");
       }},
      {"triplex text off the left edge",
       [] {
         SetTextStyle(TriplexFont, HorizDir, 4);
         OutTextXY(-30, 20, "Wg");
       }},
      {"an image cut by the bottom", [&sprite] { PutImage(500, 340, sprite, 0); }},
      {"an image", [&sprite] { PutImage(7, 9, sprite, 0); }},
  };
  for (const Case& c : cases) ExpectEveryChangeInside(c.what, c.draw);
  // Ground 5 gives the clearing something to change; on a ground already of the cleared colour no
  // pixel would differ and the count check would fail.
  ExpectEveryChangeInside(
      "clearing the page", [] { ClearDevice(); }, 5);
}

// The test above would accept an area that is too large; this one wants the exact box, clipped to
// the page and with its corners in order.
TEST_F(Touched, ARectangularDrawingReportsJustItself) {
  struct Case {
    std::string what;
    std::function<void()> draw;
    Area area;
  };
  const Case cases[] = {
      {"a bar", [] { Bar(10, 20, 30, 40); }, Area{10, 20, 30, 40}},
      {"a bar off the screen's corner", [] { Bar(630, 340, 700, 400); }, Area{630, 340, 639, 349}},
      {"a bar wholly off the screen", [] { Bar(-20, 5, -1, 9); }, Area{}},
      {"a rectangle", [] { Rectangle(5, 6, 7, 8); }, Area{5, 6, 7, 8}},
      {"a line", [] { Line(100, 50, 40, 60); }, Area{40, 50, 100, 60}},
      {"empty text", [] { OutTextXY(10, 10, ""); }, Area{}},
  };
  for (const Case& c : cases) {
    // Areas add up until emptied, so without this a case would also report those before it.
    screen().touched.fill(Area{});
    c.draw();
    EXPECT_EQ(screen().touched[0], c.area) << c.what;
  }
}

TEST_F(Touched, DrawingOnTheHiddenPageLeavesTheShownOneUntouched) {
  screen().touched.fill(Area{});
  SetActivePage(1);
  Bar(0, 0, 50, 50);
  EXPECT_TRUE(screen().TakeTouched(0).Empty());
  // The parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(screen().TakeTouched(1), (Area{0, 0, 50, 50}));
  EXPECT_TRUE(screen().TakeTouched(1).Empty()) << "taken once";
}

TEST_F(Touched, OpeningTheGraphicsTouchesBothPagesWhole) {
  // The fixture has already opened the graphics once; emptying the areas leaves only the second
  // opening to fill them.
  screen().touched.fill(Area{});
  int driver = EGA, mode = EGAHi;
  InitGraph(driver, mode, "");
  EXPECT_EQ(screen().touched[0], Area::Whole());
  EXPECT_EQ(screen().touched[1], Area::Whole());
}

TEST(AreaTest, AddsUpToTheBoxOfBothAndClipsToThePage) {
  Area area;
  EXPECT_TRUE(area.Empty());
  // Adding an empty area must not stretch the box or make it count as filled.
  area.Add(Area{});
  EXPECT_TRUE(area.Empty());
  area.Add(Area{10, 10, 20, 20});
  area.Add(Area{5, 15, 12, 30});
  // The smaller left and top and the larger right and bottom win: 5 of 10 and 5, 10 of 10 and 15,
  // 20 of 20 and 12, 30 of 20 and 30.
  EXPECT_EQ(area, (Area{5, 10, 20, 30}));
  // Corners may come in either order: -5 to 700 is cut to columns 0 to 639, and -5 to 400 to rows
  // 0 to 349.
  EXPECT_EQ(Area::Clipped(700, 400, -5, -5), Area::Whole());
  // Column 640 is one past the last, and row -1 below is one above the first, so both boxes miss
  // the page by a single pixel.
  EXPECT_TRUE(Area::Clipped(640, 0, 700, 10).Empty());
  EXPECT_TRUE(Area::Clipped(0, -10, 10, -1).Empty());
}

}  // namespace
}  // namespace haybop
