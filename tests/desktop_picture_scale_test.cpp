// The picture scaled into the window's pixels: whole-number repeats, blends
// only along pixel edges with the weights the window has always shown, and a
// redraw of only what changed that leaves the same pixels as a whole one.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "device/desktop/picture_scale.h"

namespace haybop {
namespace {

constexpr int kWidth = 640, kHeight = 350;

using Colors = std::array<std::uint32_t, 16>;
// Sixteen colours far from each other in every channel.
constexpr Colors kColors = {0xFF000000, 0xFF1F8FE3, 0xFF3A11B0, 0xFF55F070, 0xFF7022C9, 0xFF8BA0FF,
                            0xFFA60F1E, 0xFFC1D56A, 0xFFDC339B, 0xFFF7FF00, 0xFF12E0D4, 0xFF2D6447,
                            0xFF48B8F0, 0xFF639A0B, 0xFF7E4C86, 0xFFFFFFFF};

// Colour indices, now and then one above 15 as a damaged page may hold.
std::vector<std::uint8_t> Noise(std::uint32_t seed) {
  std::vector<std::uint8_t> pixels(kWidth * kHeight);
  for (std::uint8_t& p : pixels) {
    seed = seed * 1664525U + 1013904223U;
    p = static_cast<std::uint8_t>(seed >> 24);
  }
  return pixels;
}
std::uint32_t ColorOf(std::uint8_t index) {
  return kColors[index & 15U];
}

std::vector<std::uint32_t> Scaled(PictureScaler& scaler, const std::vector<std::uint8_t>& source,
                                  int width, int height, const Colors& colors = kColors) {
  scaler.Fit(width, height, kWidth, kHeight);
  std::vector<std::uint32_t> target(static_cast<std::size_t>(width) * height, 0x12345678U);
  scaler.DrawBars(target.data(), width);
  scaler.Draw(source, colors, target.data(), width, scaler.Whole());
  return target;
}

// The screen sizes the game is shown at in its tests and measurements.
struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{1920, 1080}, {1280, 960}, {1280, 720}, {1024, 768},
                           {768, 576},   {800, 600},  {640, 480},  {1280, 700}};

TEST(PictureScaleTest, TheWeightsAreTheOnesTheWindowHasShown) {
  // Read back from the renderer's two-stage scale at 1920 x 1080: the
  // picture 1400 wide from a stage of 1920, each pixel three times.
  struct Case {
    int column, near, far, weight;
  };
  const std::vector<ScaleTap> taps = ScaleTaps(1400, 1920, 640);
  ASSERT_EQ(taps.size(), 1400U);
  for (const Case& c : {Case{2, 0, 1, 238}, Case{4, 1, 2, 172}, Case{6, 2, 3, 106},
                        Case{8, 3, 4, 40}, Case{194, 88, 89, 62}, Case{1358, 620, 621, 150},
                        Case{0, 0, 0, 0}, Case{1, 0, 0, 0}, Case{1399, 639, 639, 0}}) {
    const ScaleTap& tap = taps[static_cast<std::size_t>(c.column)];
    EXPECT_EQ(tap.near, c.near) << "column " << c.column;
    EXPECT_EQ(tap.far, c.far) << "column " << c.column;
    EXPECT_EQ(tap.weight, c.weight) << "column " << c.column;
  }
}

TEST(PictureScaleTest, ColumnsWeighAsTheRendererRoundsThemInTheWindow) {
  // Read back from the renderer: the picture 933 wide from a stage of 1280,
  // at columns whose exact weight lies within a hair of a half, so that its
  // single-precision coordinate rounds them the other way from the exact
  // one, and differently with where the picture sits in the window.
  struct Case {
    int windowWidth, windowHeight, column, near, far, weight;
  };
  for (const Case& c : {Case{1280, 720, 80, 54, 55, 241}, Case{1280, 720, 421, 288, 289, 196},
                        Case{1280, 720, 871, 597, 598, 32}, Case{1280, 720, 170, 116, 117, 106},
                        Case{1024, 768, 170, 116, 117, 105}, Case{1024, 768, 421, 288, 289, 196},
                        Case{1024, 768, 440, 301, 302, 212}, Case{1024, 768, 80, 54, 55, 240},
                        Case{1000, 700, 189, 129, 130, 122}, Case{1000, 700, 511, 350, 351, 60}}) {
    PictureScaler scaler;
    scaler.Fit(c.windowWidth, c.windowHeight, kWidth, kHeight);
    ASSERT_EQ(scaler.Layout().width, 933);
    const ScaleTap& tap = scaler.Columns()[static_cast<std::size_t>(c.column)];
    const std::string where = std::to_string(c.windowWidth) + " x " +
                              std::to_string(c.windowHeight) + " column " +
                              std::to_string(c.column);
    EXPECT_EQ(tap.near, c.near) << where;
    EXPECT_EQ(tap.far, c.far) << where;
    EXPECT_EQ(tap.weight, c.weight) << where;
  }
  // Away from a half the window's columns are the exact ones.
  PictureScaler scaler;
  scaler.Fit(1920, 1080, kWidth, kHeight);
  const std::vector<ScaleTap> exact = ScaleTaps(1400, 1920, kWidth);
  ASSERT_EQ(scaler.Columns().size(), exact.size());
  for (std::size_t k = 0; k < exact.size(); ++k) {
    ASSERT_EQ(scaler.Columns()[k].near, exact[k].near) << "column " << k;
    ASSERT_EQ(scaler.Columns()[k].weight, exact[k].weight) << "column " << k;
  }
}

TEST(PictureScaleTest, RowsWeighAsTheRendererRoundsThemInTheWindow) {
  // Read back from the renderer: 933 rows from a stage of 1050, each
  // source row three times, the picture at 7,0 and at 7,10 of a window of
  // 1300 x 1000, where two rows round the other way from the exact weight.
  struct Case {
    int top, row, near, far, weight;
  };
  for (const Case& c : {Case{0, 607, 227, 228, 46}, Case{0, 743, 278, 279, 60},
                        Case{10, 607, 227, 228, 46}, Case{10, 743, 278, 279, 60}}) {
    const PictureLayout layout{7, c.top, 1280, 933, 1280, 1050};
    const std::vector<ScaleTap> rows = WindowTaps(layout, 1300, 1000, kWidth, kHeight, false);
    ASSERT_EQ(rows.size(), 933U);
    const ScaleTap& tap = rows[static_cast<std::size_t>(c.row)];
    EXPECT_EQ(tap.near, c.near) << "row " << c.row << " from " << c.top;
    EXPECT_EQ(tap.far, c.far) << "row " << c.row << " from " << c.top;
    EXPECT_EQ(tap.weight, c.weight) << "row " << c.row << " from " << c.top;
  }
}

TEST(PictureScaleTest, AnAxisAtAWholeMultipleRepeatsEachPixelAndBlendsNothing) {
  // 1280 x 960: columns twice each; 1920 x 1080: 1050 rows, thrice each.
  const std::vector<std::uint8_t> source = Noise(1);
  PictureScaler wide;
  const std::vector<std::uint32_t> at960 = Scaled(wide, source, 1280, 960);
  const std::vector<ScaleTap> rows = ScaleTaps(960, 1050, kHeight);
  for (int y = 0; y < 960; ++y) {
    const ScaleTap& row = rows[static_cast<std::size_t>(y)];
    if (row.weight != 0) continue;
    for (int x = 0; x < 1280; ++x)
      ASSERT_EQ(at960[static_cast<std::size_t>(y * 1280 + x)],
                ColorOf(source[static_cast<std::size_t>(row.near * kWidth + x / 2)]))
          << x << "," << y;
  }
  const std::vector<ScaleTap> tall = ScaleTaps(1050, 1050, kHeight);
  for (int y = 0; y < 1050; ++y) {
    EXPECT_EQ(tall[static_cast<std::size_t>(y)].near, y / 3);
    EXPECT_EQ(tall[static_cast<std::size_t>(y)].weight, 0);
  }
}

TEST(PictureScaleTest, OneColourStaysOneColourAndTheBarsAreBlack) {
  const std::vector<std::uint8_t> source(kWidth * kHeight, 3);
  Colors colors = kColors;
  colors[3] = 0xFF55AAFFU;
  for (const Size& size : kSizes) {
    PictureScaler scaler;
    const std::vector<std::uint32_t> target =
        Scaled(scaler, source, size.width, size.height, colors);
    const PictureLayout& layout = scaler.Layout();
    EXPECT_LE(std::abs(layout.width * 3 - layout.height * 4), 1) << "4:3 at " << size.width;
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) {
        const bool inside = x >= layout.x && x < layout.x + layout.width && y >= layout.y &&
                            y < layout.y + layout.height;
        ASSERT_EQ(target[static_cast<std::size_t>(y * size.width + x)],
                  inside ? 0xFF55AAFFU : 0xFF000000U)
            << x << "," << y << " at " << size.width << " x " << size.height;
      }
  }
}

TEST(PictureScaleTest, BlendsOnlyWherePixelEdgesFall) {
  // Columns of two colours: a target pixel is a mix only where its two
  // source columns differ, and then lies between them in every channel.
  std::vector<std::uint8_t> source(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      source[static_cast<std::size_t>(y * kWidth + x)] = x / 5 % 2 ? 15 : 0;
  PictureScaler scaler;
  const std::vector<std::uint32_t> target = Scaled(scaler, source, 1920, 1080);
  const std::vector<ScaleTap> taps = ScaleTaps(1400, 1920, kWidth);
  const int y = 540;
  for (int k = 0; k < 1400; ++k) {
    const std::uint32_t got = target[static_cast<std::size_t>(y * 1920 + 260 + k)];
    const ScaleTap& tap = taps[static_cast<std::size_t>(k)];
    const bool edge = tap.near / 5 % 2 != tap.far / 5 % 2;
    if (!edge) {
      EXPECT_TRUE(got == 0xFFFFFFFFU || got == 0xFF000000U) << "column " << k;
    } else {
      const std::uint32_t grey = got & 0xFF;
      EXPECT_EQ(got, 0xFF000000U | grey * 0x010101U) << "column " << k;
    }
  }
}

TEST(PictureScaleTest, RedrawingWhatChangedGivesTheSamePixelsAsRedrawingAll) {
  struct Change {
    int left, top, right, bottom;
  };
  const Change changes[] = {{0, 0, 0, 0},        {639, 349, 639, 349}, {100, 50, 116, 61},
                            {5, 200, 5, 349},    {300, 0, 639, 1},     {0, 100, 639, 100},
                            {321, 173, 322, 174}};
  for (const Size& size : kSizes) {
    std::vector<std::uint8_t> source = Noise(2);
    PictureScaler scaler;
    std::vector<std::uint32_t> target = Scaled(scaler, source, size.width, size.height);
    std::uint32_t seed = 3;
    for (const Change& c : changes) {
      for (int y = c.top; y <= c.bottom; ++y)
        for (int x = c.left; x <= c.right; ++x) {
          seed = seed * 1664525U + 1013904223U;
          source[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(seed >> 24);
        }
      const TargetRect rect = scaler.Reach(c.left, c.top, c.right, c.bottom);
      EXPECT_FALSE(rect.Empty());
      scaler.Draw(source, kColors, target.data(), size.width, rect);
      PictureScaler fresh;
      const std::vector<std::uint32_t> whole = Scaled(fresh, source, size.width, size.height);
      ASSERT_TRUE(target == whole) << "after a change at " << c.left << "," << c.top << " at "
                                   << size.width << " x " << size.height;
    }
  }
}

TEST(PictureScaleTest, FittingAgainToTheSameSizeIsNoChange) {
  PictureScaler scaler;
  EXPECT_TRUE(scaler.Fit(800, 600, kWidth, kHeight));
  EXPECT_FALSE(scaler.Fit(800, 600, kWidth, kHeight));
  EXPECT_TRUE(scaler.Fit(801, 600, kWidth, kHeight));
  EXPECT_TRUE(scaler.Reach(5, 5, 4, 4).Empty());
}

}  // namespace
}  // namespace haybop
