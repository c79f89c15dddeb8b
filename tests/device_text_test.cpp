// Text drawing in both fonts on the virtual platform: bitmap glyphs against
// their drawing, the left-out rule at the edges, the stroked font's sizes
// and scale, connected strokes, clipping and far-off placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/fonts.h"
#include "device/graph.h"
#include "device/virtual/virtual_platform.h"

namespace haybop {
namespace {

constexpr int kInk = 15;

// A busy background that never uses the ink colour, so a pixel that changed
// is plain to see and a text that paints its background would be caught.
std::uint8_t Background(int x, int y) {
  return static_cast<std::uint8_t>((x * 7 + y * 3) % 15);
}

using Pixels = std::set<std::pair<int, int>>;

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Page& page = ActiveScreen().Active();
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) page[y * kScreenWidth + x] = Background(x, y);
    SetColor(kInk);
  }

  static std::uint8_t At(int x, int y) { return ActiveScreen().Active()[y * kScreenWidth + x]; }

  // Every pixel that no longer shows the background; fails if one changed to
  // anything but the ink.
  static Pixels Changed() {
    Pixels changed;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (At(x, y) == Background(x, y)) continue;
        EXPECT_EQ(At(x, y), kInk) << "at " << x << ", " << y;
        changed.insert({x, y});
      }
    }
    return changed;
  }

  static Pixels Shifted(const Pixels& pixels, int dx, int dy) {
    Pixels out;
    for (const auto& [x, y] : pixels)
      if (Screen::OnScreen(x + dx, y + dy)) out.insert({x + dx, y + dy});
    return out;
  }

  void Restore() { SetUp(); }

  ScopedVirtualPlatform vp;
};

// Glyphs as drawn in assets/fonts/glyphs8x8.txt.
struct DrawnGlyph {
  char ch;
  const char* rows[8];
};

const DrawnGlyph kDrawn[] = {
    {'A',
     {"..##....", ".####...", "##..##..", "##..##..", "######..", "##..##..", "##..##..",
      "........"}},
    {'g',
     {"........", "........", ".#####..", "##..##..", "##..##..", ".#####..", "....##..",
      "#####..."}},
    {'!',
     {"..##....", "..##....", "..##....", "..##....", "..##....", "........", "..##....",
      "........"}},
    {'_',
     {"........", "........", "........", "........", "........", "........", "........",
      "########"}},
};

Pixels GlyphPixels(const DrawnGlyph& glyph, int x, int y, int size) {
  Pixels pixels;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (glyph.rows[r][c] == '#')
        for (int dy = 0; dy < size; ++dy)
          for (int dx = 0; dx < size; ++dx) pixels.insert({x + c * size + dx, y + r * size + dy});
  return pixels;
}

TEST_F(TextTest, BitmapGlyphsMatchTheirDrawingAtSizeOneAndFive) {
  for (const int size : {1, 5}) {
    for (const DrawnGlyph& glyph : kDrawn) {
      SCOPED_TRACE(std::string(1, glyph.ch) + " at size " + std::to_string(size));
      Restore();
      SetTextStyle(DefaultFont, HorizDir, size);
      OutTextXY(100, 60, std::string(2, glyph.ch));
      Pixels expected = GlyphPixels(glyph, 100, 60, size);
      expected.merge(GlyphPixels(glyph, 100 + 8 * size, 60, size));
      EXPECT_EQ(Changed(), expected);
    }
  }
}

TEST_F(TextTest, ConsoleAccessorGivesTheSameRows) {
  const GlyphRows& rows = BitmapGlyph('A');
  EXPECT_EQ(rows, (GlyphRows{0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}));
  EXPECT_EQ(BitmapGlyph(0), GlyphRows{});
  EXPECT_EQ(BitmapGlyph(127), GlyphRows{});
  EXPECT_EQ(BitmapGlyph(200), GlyphRows{});
}

TEST_F(TextTest, CharactersOutsideThePrintableRangeDrawNothingButAdvance) {
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(10, 10, "A\x01\x7f\xe9!");
  Pixels expected = GlyphPixels(kDrawn[0], 10, 10, 1);
  expected.merge(GlyphPixels(kDrawn[2], 10 + 4 * 8, 10, 1));
  EXPECT_EQ(Changed(), expected);

  Restore();
  SetTextStyle(TriplexFont, HorizDir, 4);
  OutTextXY(10, 100, "\x01\x80");
  EXPECT_TRUE(Changed().empty());
}

// A character whose cell reaches one pixel past an edge is left out; its
// neighbours on the line are still drawn.
struct EdgeCase {
  const char* name;
  int size;
  int x;
  int y;
  std::vector<bool> drawn;  // per character of "AAA"
  friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
};

class BitmapEdgeTest : public TextTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(BitmapEdgeTest, OnlyWholeCellsAreDrawn) {
  const EdgeCase& edge = GetParam();
  SetTextStyle(DefaultFont, HorizDir, edge.size);
  OutTextXY(edge.x, edge.y, "AAA");
  Pixels expected;
  for (int i = 0; i < 3; ++i)
    if (edge.drawn[i])
      expected.merge(GlyphPixels(kDrawn[0], edge.x + 8 * edge.size * i, edge.y, edge.size));
  EXPECT_EQ(Changed(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, BitmapEdgeTest,
    ::testing::Values(EdgeCase{"LeftFits", 1, 0, 100, {true, true, true}},
                      EdgeCase{"LeftOneOff", 1, -1, 100, {false, true, true}},
                      EdgeCase{"RightFits", 1, 640 - 24, 100, {true, true, true}},
                      EdgeCase{"RightOneOff", 1, 640 - 23, 100, {true, true, false}},
                      EdgeCase{"TopFits", 1, 100, 0, {true, true, true}},
                      EdgeCase{"TopOneOff", 1, 100, -1, {false, false, false}},
                      EdgeCase{"BottomFits", 1, 100, 350 - 8, {true, true, true}},
                      EdgeCase{"BottomOneOff", 1, 100, 350 - 7, {false, false, false}},
                      EdgeCase{"BigLeftOneOff", 5, -1, 100, {false, true, true}},
                      EdgeCase{"BigRightFits", 5, 640 - 120, 100, {true, true, true}},
                      EdgeCase{"BigRightOneOff", 5, 640 - 119, 100, {true, true, false}},
                      EdgeCase{"BigTopOneOff", 5, 100, -1, {false, false, false}},
                      EdgeCase{"BigBottomFits", 5, 100, 350 - 40, {true, true, true}},
                      EdgeCase{"BigBottomOneOff", 5, 100, 350 - 39, {false, false, false}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TextTest, BitmapSizesBelowOneDrawAtOneAndOtherDirectionsDrawAcross) {
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(50, 50, "Ag!");
  const Pixels reference = Changed();
  const std::pair<int, int> styles[] = {{HorizDir, 0}, {HorizDir, -7}, {1, 1}, {-3, 1}};
  for (const auto& [direction, size] : styles) {
    Restore();
    SetTextStyle(DefaultFont, direction, size);
    OutTextXY(50, 50, "Ag!");
    EXPECT_EQ(Changed(), reference) << "direction " << direction << ", size " << size;
  }
}

// ---- The user's character size ------------------------------------------------

// A scale of 2 across and down is the size twice as big, pixel for pixel.
TEST_F(TextTest, UserCharSizeScalesOnTopOfTheSize) {
  SetTextStyle(TriplexFont, HorizDir, 8);
  OutTextXY(20, 40, "Farmer Stan");
  const Pixels doubleSize = Changed();
  const int doubleWidth = TextWidth("Farmer Stan");
  const int doubleHeight = TextHeight("Farmer Stan");
  Restore();
  SetTextStyle(TriplexFont, HorizDir, 4);
  SetUserCharSize(2, 1, 2, 1);
  OutTextXY(20, 40, "Farmer Stan");
  EXPECT_EQ(Changed(), doubleSize);
  EXPECT_EQ(TextWidth("Farmer Stan"), doubleWidth);
  EXPECT_EQ(TextHeight("Farmer Stan"), doubleHeight);
}

// Across and down scale on their own; every glyph's advance is a whole
// number of font units, so a whole factor scales the width exactly.
TEST_F(TextTest, UserCharSizeScalesAcrossAndDownApart) {
  SetTextStyle(TriplexFont, HorizDir, 4);
  const int width = TextWidth("Begin");
  const int height = TextHeight("Begin");
  SetUserCharSize(3, 1, 1, 2);
  EXPECT_EQ(TextWidth("Begin"), 3 * width);
  EXPECT_EQ(TextHeight("Begin") - 1, (height - 1) / 2);
  SetUserCharSize(1, 3, 3, 1);
  // Each glyph's advance is rounded on its own: up to half a pixel a letter.
  EXPECT_NEAR(TextWidth("Begin"), width / 3.0, 2.5);
  EXPECT_EQ(TextHeight("Begin") - 1, 3 * (height - 1));
}

TEST_F(TextTest, SetTextStylePutsTheScaleBackToOneToOne) {
  SetTextStyle(TriplexFont, HorizDir, 4);
  OutTextXY(20, 40, "Play to 5 points");
  const Pixels plain = Changed();
  Restore();
  SetUserCharSize(16, 15, 6, 5);
  SetTextStyle(TriplexFont, HorizDir, 4);
  OutTextXY(20, 40, "Play to 5 points");
  EXPECT_EQ(Changed(), plain);
}

TEST_F(TextTest, UserCharSizeOutOfRangeChangesNothing) {
  SetTextStyle(TriplexFont, HorizDir, 4);
  SetUserCharSize(2, 1, 2, 1);
  const int width = TextWidth("Begin");
  const int height = TextHeight("Begin");
  const int bad[][4] = {{0, 1, 1, 1},  {1, 0, 1, 1},       {1, 1, 0, 1},    {1, 1, 1, 0},
                        {-2, 1, 1, 1}, {1, 1, 1, INT_MIN}, {1001, 1, 1, 1}, {1, 1, INT_MAX, 1}};
  for (const auto& f : bad) {
    SetUserCharSize(f[0], f[1], f[2], f[3]);
    EXPECT_EQ(TextWidth("Begin"), width) << f[0] << " " << f[1] << " " << f[2] << " " << f[3];
    EXPECT_EQ(TextHeight("Begin"), height) << f[0] << " " << f[1] << " " << f[2] << " " << f[3];
  }
  // The largest factors still draw, and only on the screen.
  SetUserCharSize(kMaxCharFactor, 1, kMaxCharFactor, 1);
  OutTextXY(-5000, -5000, "W");
  EXPECT_FALSE(Changed().empty());
}

TEST_F(TextTest, TheBitmapFontKeepsItsCells) {
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(30, 30, "Ag!");
  const Pixels plain = Changed();
  Restore();
  SetTextStyle(DefaultFont, HorizDir, 2);
  SetUserCharSize(3, 1, 5, 2);
  OutTextXY(30, 30, "Ag!");
  EXPECT_EQ(Changed(), plain);
  EXPECT_EQ(TextWidth("Ag!"), 48);
  EXPECT_EQ(TextHeight("Ag!"), 16);
}

// Top-left justified: the tallest glyphs (bars and brackets) span the cell
// from the given row to the last row TextHeight reports.
TEST_F(TextTest, TriplexCellStartsAtTheGivenRow) {
  for (const int size : {1, 4, 10}) {
    SCOPED_TRACE(size);
    Restore();
    SetTextStyle(TriplexFont, HorizDir, size);
    OutTextXY(30, 40, "|[(");
    const Pixels changed = Changed();
    ASSERT_FALSE(changed.empty());
    const auto [top, bottom] =
        std::minmax_element(changed.begin(), changed.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(top->second, 40);
    EXPECT_EQ(bottom->second, 40 + TextHeight("|[(") - 1);
  }
}

// Counts 8-connected groups of pixels.
int Components(const Pixels& pixels) {
  Pixels left = pixels;
  int groups = 0;
  while (!left.empty()) {
    ++groups;
    std::vector<std::pair<int, int>> todo{*left.begin()};
    left.erase(left.begin());
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (left.erase({x + dx, y + dy}) == 1) todo.push_back({x + dx, y + dy});
    }
  }
  return groups;
}

// These glyphs are one piece at every size (others have ball terminals that
// stand apart when large), so any gap between the points of a stroke would
// split them.
TEST_F(TextTest, TriplexStrokesAreConnected) {
  for (const int size : {1, 4, 10}) {
    for (const char ch : std::string_view("AOSCJWg8&@")) {
      SCOPED_TRACE(std::string(1, ch) + " at size " + std::to_string(size));
      Restore();
      SetTextStyle(TriplexFont, HorizDir, size);
      OutTextXY(20, 20, std::string(1, ch));
      EXPECT_EQ(Components(Changed()), 1);
    }
  }
}

// A text hanging over an edge shows exactly the part of it that is on the
// screen.
TEST_F(TextTest, TriplexIsClippedAtTheEdges) {
  SetTextStyle(TriplexFont, HorizDir, 4);
  const int x0 = 300, y0 = 150;
  OutTextXY(x0, y0, "Wg");
  const Pixels reference = Changed();
  const int width = TextWidth("Wg");
  const int height = TextHeight("Wg");
  const std::pair<int, int> places[] = {{-width / 2, y0},  {640 - width / 2, y0},
                                        {x0, -height / 2}, {x0, 350 - height / 2},
                                        {-20, -20},        {630, 340}};
  for (const auto& [x, y] : places) {
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
    Restore();
    OutTextXY(x, y, "Wg");
    const Pixels expected = Shifted(reference, x - x0, y - y0);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Changed(), expected);
  }
}

TEST_F(TextTest, FarOffTextDrawsNothingAndLongTextIsSafe) {
  const std::string longText(255, 'W');
  const int far[] = {INT_MIN, INT_MIN + 1, -100000, 100000, INT_MAX - 1, INT_MAX};
  const std::pair<int, int> styles[] = {{DefaultFont, 1},       {DefaultFont, 5},
                                        {DefaultFont, INT_MAX}, {TriplexFont, 4},
                                        {TriplexFont, INT_MIN}, {TriplexFont, INT_MAX}};
  for (const auto& [font, size] : styles) {
    SetTextStyle(font, HorizDir, size);
    for (const int a : far) {
      OutTextXY(a, 100, longText);
      OutTextXY(100, a, longText);
      OutTextXY(a, a, longText);
    }
    EXPECT_TRUE(Changed().empty()) << "font " << font << ", size " << size;
    EXPECT_GE(TextWidth(longText), 0);
  }
}

// At size 1 a 255-character line from the left edge shows its first 80
// characters; the 81st cell would reach past the right edge.
TEST_F(TextTest, LongBitmapLineStopsAtTheRightEdge) {
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(0, 200, std::string(255, '_'));
  Pixels expected;
  for (int x = 0; x < 640; ++x) expected.insert({x, 207});
  EXPECT_EQ(Changed(), expected);
}

TEST_F(TextTest, LongTriplexLineFromFarLeftShowsItsTail) {
  SetTextStyle(TriplexFont, HorizDir, 4);
  const std::string head(200, 'm');
  OutTextXY(0, 100, "Begin");
  const Pixels reference = Changed();
  Restore();
  const int x = -TextWidth(head);
  OutTextXY(x, 100, head + "Begin");
  EXPECT_EQ(Changed(), reference);
}

struct WidthCase {
  int font;
  int size;
  std::string_view text;
  int width;
  int height;
};

class BitmapMetricsTest : public TextTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(BitmapMetricsTest, EightPixelsASizeStep) {
  const WidthCase& c = GetParam();
  SetTextStyle(c.font, HorizDir, c.size);
  EXPECT_EQ(TextWidth(c.text), c.width);
  EXPECT_EQ(TextHeight(c.text), c.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BitmapMetricsTest,
                         ::testing::Values(WidthCase{DefaultFont, 1, "Begin", 40, 8},
                                           WidthCase{DefaultFont, 5, "HAY", 120, 40},
                                           WidthCase{DefaultFont, 0, "ab", 16, 8},
                                           WidthCase{DefaultFont, 2, "", 0, 16},
                                           WidthCase{DefaultFont, 1, "\x01\xff", 16, 8}));

// Drawing a text in two pieces, the second at the first's TextWidth, gives
// the same picture as drawing it whole; all ink lies within the width and
// height TextWidth and TextHeight report.
TEST_F(TextTest, TriplexMetricsMatchTheDrawing) {
  for (const int size : {2, 4, 7}) {
    SCOPED_TRACE(size);
    SetTextStyle(TriplexFont, HorizDir, size);
    Restore();
    OutTextXY(20, 50, "Play to 100 points");
    const Pixels whole = Changed();
    const int width = TextWidth("Play to 100 points");
    const int height = TextHeight("Play to 100 points");
    for (const auto& [x, y] : whole) {
      EXPECT_GE(x, 20);
      EXPECT_LT(x, 20 + width);
      EXPECT_GE(y, 50);
      EXPECT_LT(y, 50 + height);
    }
    Restore();
    OutTextXY(20, 50, "Play to ");
    OutTextXY(20 + TextWidth("Play to "), 50, "100 points");
    EXPECT_EQ(Changed(), whole);
  }
}

TEST_F(TextTest, TriplexSizesScaleInProportion) {
  // Each glyph's advance is rounded on its own, so a width may be off by
  // up to a pixel a character.
  const std::string_view text = "Computer is Farmer Stan";
  SetTextStyle(TriplexFont, HorizDir, 4);
  const int width4 = TextWidth(text);
  const int height4 = TextHeight(text);
  SetTextStyle(TriplexFont, HorizDir, 8);
  EXPECT_NEAR(TextWidth(text), 2 * width4, static_cast<double>(text.size()));
  EXPECT_NEAR(TextHeight(text), 2 * height4, 2);
  SetTextStyle(TriplexFont, HorizDir, 0);
  const int width0 = TextWidth("Begin");
  SetTextStyle(TriplexFont, HorizDir, 1);
  EXPECT_EQ(width0, TextWidth("Begin"));
}

// The Hershey file holds the printable characters in order from the space.
struct ExtentCase {
  char ch;
  int left;
  int right;
};

TEST(TriplexData, RecordsMapToAsciiInOrder) {
  const ExtentCase cases[] = {
      {' ', -8, 8},   {'!', -5, 6}, {'A', -10, 10}, {'I', -6, 6}, {'M', -13, 13},
      {'m', -17, 17}, {'l', -6, 6}, {'~', -12, 12}, {'J', -8, 8},  // J's record has no width of its
                                                                   // own
  };
  for (const ExtentCase& c : cases) {
    const StrokeGlyph* glyph = TriplexGlyph(static_cast<unsigned char>(c.ch));
    ASSERT_NE(glyph, nullptr) << c.ch;
    EXPECT_EQ(glyph->left, c.left) << c.ch;
    EXPECT_EQ(glyph->right, c.right) << c.ch;
  }
  EXPECT_TRUE(TriplexPoints(*TriplexGlyph(' ')).empty());
  EXPECT_EQ(TriplexGlyph(31), nullptr);
  EXPECT_EQ(TriplexGlyph(127), nullptr);
  EXPECT_EQ(kTriplexStrokes.top, -16);
  EXPECT_EQ(kTriplexStrokes.bottom, 16);
  EXPECT_EQ(kTriplexStrokes.capTop, -12);
  EXPECT_EQ(kTriplexStrokes.baseline, 9);
}

TEST(TriplexData, EveryStrokeStaysWithinItsGlyph) {
  for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
    const StrokeGlyph& glyph = *TriplexGlyph(static_cast<unsigned char>(c));
    ASSERT_LE(glyph.first + glyph.count, kTriplexStrokes.points.size());
    for (const StrokePoint& point : TriplexPoints(glyph)) {
      if (point.x == kPenUp) continue;
      EXPECT_GE(point.x, glyph.left) << c;
      EXPECT_LE(point.x, glyph.right) << c;
      EXPECT_GE(point.y, kTriplexStrokes.top) << c;
      EXPECT_LE(point.y, kTriplexStrokes.bottom) << c;
    }
  }
}

}  // namespace
}  // namespace haybop
