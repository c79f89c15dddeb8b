// The graphics mode, the drawing state, bars, rectangles and pixels.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

#include "device/graph.h"
#include "device/virtual/virtual_platform.h"
#include "device_pixels.h"

namespace haybop {
namespace {

using testing::PixelsOf;
using testing::PointSet;

// Counts the platform's graphics calls, to see what CloseGraph passes on.
class CountingPlatform : public VirtualPlatform {
 public:
  // Every attempt is counted before its outcome is decided, so a refused open still adds to opens.
  // With failNext set the base class is never reached, which leaves the virtual mode closed just
  // as a real failure would.
  bool OpenGraphics(std::string& reason) override {
    ++opens;
    if (!failNext.empty()) {
      // Moving the text out empties failNext in the same step, so the following open goes through
      // to the base class.
      reason = std::exchange(failNext, {});
      return false;
    }
    return VirtualPlatform::OpenGraphics(reason);
  }
  void CloseGraphics() override {
    ++closes;
    VirtualPlatform::CloseGraphics();
  }
  std::string failNext;  // the reason for failing the next open, once
  int opens = 0;
  int closes = 0;
};

// Installs its own counting platform instead of a ScopedVirtualPlatform, so that a test can set
// failNext before the first open and read the counters afterwards.
class InstalledCounting : public ::testing::Test {
 protected:
  InstalledCounting() { InstallPlatform(&platform); }
  // The destructor body runs before the member platform is destroyed, so the installed pointer is
  // cleared while it still points to a live object.
  ~InstalledCounting() override { InstallPlatform(nullptr); }
  void Open() {
    int driver = EGA, mode = EGAHi;
    InitGraph(driver, mode, "");
  }
  CountingPlatform platform;
};

TEST_F(InstalledCounting, InitGraphSetsEveryDefaultWhateverCameBefore) {
  // The reference is taken before the mode opens and read after it, so InitGraph has to reset this
  // same Screen in place.
  Screen& screen = platform.GetScreen();
  // Leave the state as a previous run of the mode might have.
  screen.pages[0].fill(7);
  screen.pages[1].fill(9);
  screen.activePage = 1;
  screen.color = 3;
  screen.fillColor = 4;
  // Font and size differ from the expected DefaultFont and 1, so a style that InitGraph forgot to
  // reset would show.
  screen.text = TextStyle{TriplexFont, HorizDir, 4};
  screen.palette.fill(0);
  const std::uint32_t versionBefore = screen.paletteVersion;

  Open();

  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(GraphErrorReason(), "");
  EXPECT_TRUE(screen.graphicsOpen);
  EXPECT_TRUE(platform.GraphicsOpen());
  EXPECT_TRUE(PixelsOf(screen.pages[0]).empty());
  EXPECT_TRUE(PixelsOf(screen.pages[1]).empty());
  EXPECT_EQ(screen.activePage, 0);
  EXPECT_EQ(screen.color, 15);
  EXPECT_EQ(screen.fillColor, 15);
  EXPECT_EQ(screen.text.font, DefaultFont);
  EXPECT_EQ(screen.text.direction, HorizDir);
  EXPECT_EQ(screen.text.size, 1);
  EXPECT_EQ(screen.palette, kDefaultPalette);
  // Only a change of the version is required, not a particular step.
  EXPECT_NE(screen.paletteVersion, versionBefore);
}

TEST_F(InstalledCounting, FailedInitGraphReportsTheReasonAndCloseGraphDoesNothing) {
  platform.failNext = "no display to open";
  Open();
  EXPECT_EQ(GraphResult(), grNotDetected);
  EXPECT_EQ(GraphErrorReason(), "no display to open");
  EXPECT_FALSE(platform.GetScreen().graphicsOpen);

  // The platform was never opened, so CloseGraph must not pass a close on to it.
  CloseGraph();
  EXPECT_EQ(platform.closes, 0);
}

TEST_F(InstalledCounting, CloseGraphClosesAnOpenModeOnce) {
  Open();
  CloseGraph();
  // The first call has already left the mode closed; the second must stop before the platform, or
  // closes would be 2.
  CloseGraph();
  EXPECT_EQ(platform.closes, 1);
  EXPECT_FALSE(platform.GraphicsOpen());
  EXPECT_FALSE(platform.GetScreen().graphicsOpen);
}

TEST_F(InstalledCounting, SuccessAfterAFailureClearsTheReason) {
  platform.failNext = "busy";
  Open();
  // Without a real failure first there would be no reason to clear, and the checks below would
  // prove nothing.
  ASSERT_EQ(GraphResult(), grNotDetected);
  Open();
  EXPECT_EQ(platform.opens, 2);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(GraphErrorReason(), "");
  EXPECT_TRUE(platform.GetScreen().graphicsOpen);
}

class Graph : public ::testing::Test {
 protected:
  Screen& screen() { return vp->GetScreen(); }
  // Picks a page by number, not the active one, so a test can look at the page that should have
  // stayed untouched.
  const Page& page(int p = 0) { return screen().pages[static_cast<std::size_t>(p)]; }
  ScopedVirtualPlatform vp;
};

TEST_F(Graph, ScreenLimits) {
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 349);
}

TEST_F(Graph, ActivePageTakesTheDrawingAndTheReadingAndIgnoresOtherNumbers) {
  SetActivePage(1);
  SetColor(12);
  // A line whose ends coincide draws one pixel, the smallest mark to look for on either page.
  Line(10, 10, 10, 10);
  EXPECT_EQ(GetPixel(10, 10), 12);
  EXPECT_TRUE(PixelsOf(page(0)).empty());
  EXPECT_EQ(PixelsOf(page(1)), (PointSet{{10, 10}}));

  // Page 1 is in use at this point, so falling back to page 0 on a bad number would be noticed as
  // well as accepting it.
  for (int bad : {2, -1, INT_MAX, INT_MIN}) {
    SetActivePage(bad);
    EXPECT_EQ(screen().activePage, 1) << bad;
  }
  SetActivePage(0);
  EXPECT_EQ(GetPixel(10, 10), 0);
}

TEST_F(Graph, ClearDeviceClearsOnlyThePageInUse) {
  screen().pages[0].fill(5);
  screen().pages[1].fill(6);
  SetActivePage(1);
  ClearDevice();
  EXPECT_TRUE(PixelsOf(page(1)).empty());
  EXPECT_EQ(PixelsOf(page(0), 5).size(), static_cast<std::size_t>(kPageBytes));
}

TEST_F(Graph, ColoursAreKeptToTheSixteenIndices) {
  // The low four bits are kept: 17 becomes 1, 30 becomes 14 and -1 becomes 15. A plain remainder
  // would leave -1 negative.
  SetColor(17);
  EXPECT_EQ(screen().color, 1);
  SetFillStyle(SolidFill, 30);
  EXPECT_EQ(screen().fillColor, 14);
  SetFillStyle(SolidFill, -1);
  EXPECT_EQ(screen().fillColor, 15);
}

TEST_F(Graph, SetTextStyleStoresTheStyle) {
  SetTextStyle(TriplexFont, HorizDir, 4);
  EXPECT_EQ(screen().text.font, TriplexFont);
  EXPECT_EQ(screen().text.direction, HorizDir);
  EXPECT_EQ(screen().text.size, 4);
}

TEST_F(Graph, GetPixelIsZeroOffTheScreen) {
  // With the whole page at 9, a 0 can only come from the range check. Pages are stored row by row,
  // so an unchecked (640, 0) would read the pixel at (0, 1).
  screen().pages[0].fill(9);
  EXPECT_EQ(GetPixel(0, 0), 9);
  EXPECT_EQ(GetPixel(639, 349), 9);
  for (auto [x, y] : {std::pair{-1, 0},
                      {0, -1},
                      {640, 0},
                      {0, 350},
                      {INT_MIN, INT_MIN},
                      {INT_MAX, INT_MAX},
                      {INT_MAX, 0}})
    EXPECT_EQ(GetPixel(x, y), 0) << x << "," << y;
}

// Both corners are included, and they must come in ascending order: a reversed pair gives an empty
// set.
PointSet Box(int left, int top, int right, int bottom) {
  PointSet points;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) points.insert({x, y});
  return points;
}

TEST_F(Graph, BarFillsCornersIncludedInEitherOrder) {
  struct Case {
    int x1, y1, x2, y2;
  };
  for (Case c : {Case{3, 4, 9, 7}, Case{9, 7, 3, 4}, Case{3, 7, 9, 4}, Case{9, 4, 3, 7}}) {
    ClearDevice();
    SetFillStyle(SolidFill, 6);
    Bar(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(PixelsOf(page()), Box(3, 4, 9, 7))
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // Columns 3 to 9 and rows 4 to 7 make 7 x 4 = 28 pixels, all in the fill colour.
    EXPECT_EQ(PixelsOf(page(), 6).size(), 7u * 4u);
  }
}

TEST_F(Graph, BarIsCutAtTheEdges) {
  struct Case {
    int x1, y1, x2, y2;
    PointSet expected;
  };
  // Bars that end at column -1 or start at 640 or 350 must vanish, not be squeezed onto the
  // nearest edge. The INT_MIN to INT_MAX cases have a width that does not fit in an int.
  const Case cases[] = {
      {-10, -10, 5, 5, Box(0, 0, 5, 5)},
      {630, 340, 700, 400, Box(630, 340, 639, 349)},
      {INT_MIN, 100, INT_MAX, 101, Box(0, 100, 639, 101)},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, Box(0, 0, 639, 349)},
      {-20, 10, -1, 20, {}},
      {640, 10, 700, 20, {}},
      {10, 350, 20, INT_MAX, {}},
      {0, 0, 0, 0, {{0, 0}}},
  };
  for (const Case& c : cases) {
    ClearDevice();
    Bar(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(PixelsOf(page()), c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST_F(Graph, RectangleIsAOnePixelOutlineCutAtTheEdges) {
  SetColor(9);
  Rectangle(2, 3, 6, 6);
  PointSet outline = Box(2, 3, 6, 6);
  // Taking the 3 x 2 inside from the 5 x 4 box leaves the 14 pixels of the outline.
  for (const auto& inner : Box(3, 4, 5, 5)) outline.erase(inner);
  EXPECT_EQ(PixelsOf(page(), 9), outline);

  ClearDevice();
  Rectangle(-5, 10, 20, 500);  // left and bottom sides off the screen
  PointSet expected = Box(0, 10, 20, 10);
  for (int y = 10; y <= 349; ++y) expected.insert({20, y});
  EXPECT_EQ(PixelsOf(page()), expected);

  ClearDevice();
  // Clamping the corners to the screen would wrongly draw a frame around it.
  Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // every side off the screen
  EXPECT_TRUE(PixelsOf(page()).empty());

  ClearDevice();
  Rectangle(6, 6, 6, 6);
  EXPECT_EQ(PixelsOf(page()), (PointSet{{6, 6}}));
}

}  // namespace
}  // namespace haybop
